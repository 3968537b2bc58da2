#include "FilterFrame.h"

#include "CFilterDoc.h"
#include "DragComposite.h"
#include "FilterView.h"
#include "GyotakuCommands.h"
#include "PhotoEditDialog.h"
#include "VelloqCanvasCommands.h"
#include "VelloqEffectCommands.h"
#include "VelloqFile.h"

#include <QListWidget>

bool CFilterFrame::OnCreateClient()
{
    m_pView = new CFilterView(traits().view, this);
    setCentralWidget(m_pView);
    return true;
}

void CFilterFrame::registerCommands()
{
    CMainFrame::registerCommands();
    registerGyotakuCommands(commands());
    registerPhotoEditDialog();
    registerDragCompositeCommands(commands());
    registerVelloqCanvasCommands(commands(), *this);
    // The over-plane reset stands under 色補正 with an empty caption.
    commands().setText(1, QString());
    // Velloq's own save and open replace the shared ones.
    commands().setHandler(32900, [] {
        if (g_pDoc)
            velloqOnFileSaveImage(*g_pDoc);
    });
    commands().setHandler(32899, [] {
        if (g_pDoc)
            velloqOnFileOpenImage(*g_pDoc);
    });
    commands().setUpdate(32899, [](platform::CmdUI& ui) {
        const CFilterDoc* doc = CFilterDoc::of(g_pDoc);
        ui.Enable(doc && doc->CanOpenImageFile());
    });
}

void CFilterFrame::OnSelchangeList()
{
    if (CFilterDoc* doc = CFilterDoc::of(g_pDoc))
        doc->OnJumpToStep(listBox()->currentRow());
}

namespace {

// The pop-up at path under root, made on first use.
MenuSpec& submenuAt(MenuSpec& root, const std::vector<std::string>& path, std::size_t depth = 0)
{
    if (depth == path.size())
        return root;
    const QString title = QString::fromStdString(path[depth]);
    for (MenuSpec& m : root.submenus)
        if (m.title == title)
            return submenuAt(m, path, depth + 1);
    root.commands.push_back(MenuSpec::kSubmenu);
    root.submenus.push_back({title, {}, {}});
    return submenuAt(root.submenus.back(), path, depth + 1);
}

} // namespace

std::vector<MenuSpec> velloqMainMenu()
{
    MenuSpec file{QStringLiteral("ファイル"), {32900, 0, 57665}, {}};
    MenuSpec edit{QStringLiteral("編集"), {32884, 32885, 0, 32979, 0}, {}};
    // The gyotaku commands open the original gyotaku submenu.
    MenuSpec& original = submenuAt(edit, {"魚拓画像処理（オリジナル）"});
    original.commands.push_back(33080);
    original.commands.push_back(33081);
    for (const VelloqMenuItem& item : velloqEffectMenuItems())
        submenuAt(edit, item.path).commands.push_back(item.id);
    return {file, edit};
}

std::vector<CommandText> velloqMenuTexts()
{
    std::vector<CommandText> texts = {{33080, QStringLiteral("透明感のある魚拓")},
                                      {33081, QStringLiteral("絵画風の魚拓")},
                                      {33082, QStringLiteral("クリスタル")},
                                      {33083, QStringLiteral("ブラックライト")},
                                      {33084, QStringLiteral("メタリックな魚拓")}};
    for (const VelloqMenuItem& item : velloqEffectMenuItems())
        if (!item.text.empty())
            texts.push_back({item.id, QString::fromStdString(item.text)});
    return texts;
}
