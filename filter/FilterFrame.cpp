/*
 * Builds the filter program's main frame: a CFilterView as the central widget, command handlers
 * layered over the shared frame's, and the main menu with its captions. registerCommands runs the
 * base registration first, so the setText, setHandler and setUpdate calls that follow replace
 * shared entries. velloqMainMenu and velloqMenuTexts both walk velloqEffectMenuItems, so each
 * effect's menu place and its caption come from one list.
 */
#include "FilterFrame.h"

#include "CFilterDoc.h"
#include "DragComposite.h"
#include "FilterView.h"
#include "GyotakuCommands.h"
#include "PhotoEditDialog.h"
#include "ResourceIds.h"
#include "VelloqCanvasCommands.h"
#include "VelloqEffectCommands.h"
#include "VelloqFile.h"
#include "VelloqIds.h"

#include <QListWidget>

bool CFilterFrame::OnCreateClient()
{
    m_pView = new CFilterView(traits().view, this);
    setCentralWidget(m_pView);
    return true;
}

void CFilterFrame::registerCommands()
{
    // The base registration must come first: each later setHandler, setUpdate or setText for an ID
    // it already registered overwrites that entry.
    CMainFrame::registerCommands();
    registerGyotakuCommands(commands());
    registerPhotoEditDialog();
    registerDragCompositeCommands(commands());
    registerVelloqCanvasCommands(commands(), *this);
    // The over-plane reset stands under 色補正 with an empty caption.
    commands().setText(ID_OVER_RESET, QString());
    // Velloq's own save and open replace the shared ones.
    commands().setHandler(ID_FILE_SAVE_IMAGE_AS, [] {
        if (g_pDoc)
            velloqOnFileSaveImage(*g_pDoc);
    });
    commands().setHandler(ID_FILE_OPEN_WORK_IMAGE, [] {
        if (g_pDoc)
            velloqOnFileOpenImage(*g_pDoc);
    });
    commands().setUpdate(ID_FILE_OPEN_WORK_IMAGE, [](platform::CmdUI& ui) {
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
    // Recursion ends once every path element has been matched or made; an empty path returns root
    // itself.
    if (depth == path.size())
        return root;
    const QString title = QString::fromStdString(path[depth]);
    // The first pop-up with an equal title is reused, so items that share a path prefix end up in
    // one submenu.
    for (MenuSpec& m : root.submenus)
        if (m.title == title)
            return submenuAt(m, path, depth + 1);
    // A kSubmenu marker in commands keeps the pop-up's place among the commands, paired with the
    // entry appended to submenus. The returned reference points into a vector that a later
    // push_back on the same parent may reallocate, so use it before the next call.
    root.commands.push_back(MenuSpec::kSubmenu);
    root.submenus.push_back({title, {}, {}});
    return submenuAt(root.submenus.back(), path, depth + 1);
}

} // namespace

std::vector<MenuSpec> velloqMainMenu()
{
    MenuSpec file{QStringLiteral("ファイル"), {ID_FILE_SAVE_IMAGE_AS, 0, ID_APP_EXIT}, {}};
    MenuSpec edit{QStringLiteral("編集"), {ID_HISTORY_UNDO, ID_HISTORY_REDO, 0, ID_VIEW_TOGGLE_RIGHT_BAR, 0}, {}};
    // The gyotaku commands open the original gyotaku submenu.
    MenuSpec& original = submenuAt(edit, {"魚拓画像処理（オリジナル）"});
    original.commands.push_back(ID_GYOTAKU_TRANSPARENT);
    original.commands.push_back(ID_GYOTAKU_PAINTED);
    for (const VelloqMenuItem& item : velloqEffectMenuItems())
        submenuAt(edit, item.path).commands.push_back(item.id);
    return {file, edit};
}

std::vector<CommandText> velloqMenuTexts()
{
    std::vector<CommandText> texts = {{ID_GYOTAKU_TRANSPARENT, QStringLiteral("透明感のある魚拓")},
                                      {ID_GYOTAKU_PAINTED, QStringLiteral("絵画風の魚拓")},
                                      {ID_GYOTAKU_CRYSTAL, QStringLiteral("クリスタル")},
                                      {ID_GYOTAKU_BLACK_LIGHT, QStringLiteral("ブラックライト")},
                                      {ID_GYOTAKU_METALLIC, QStringLiteral("メタリックな魚拓")}};
    for (const VelloqMenuItem& item : velloqEffectMenuItems())
        if (!item.text.empty())
            texts.push_back({item.id, QString::fromStdString(item.text)});
    return texts;
}
