/*
 * Builds Scalmark's main frame and lets the document talk to Qt windows. OnCreateClient reads the
 * split type from the profile and lays out PaneSplitters: the photo pane on the left, then the
 * cut-out and remainder panes, either as two more columns or stacked on the right. It then hands
 * the document the CutoutQtUi the frame owns, and the destructor takes it back. registerCommands
 * routes the document's command ids through CCutoutDoc::OnCommand and IsCommandEnabled, adds the
 * frame's own commands, and builds the menus last. CutoutQtUi works through the global frame and
 * pane pointers; most of its members do nothing for a window that is missing.
 */
#include "CustomFileDialog.h"
#include "CCutoutFrame.h"

#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CPaneView.h"
#include "CutoutOtherCommands.h"
#include "CutoutRegionCommands.h"
#include "MessageSink.h"
#include "PointAddCommands.h"
#include "Profile.h"
#include "ProgramStarter.h"
#include "ResourceIds.h"
#include "ScalmarkIds.h"
#include "StringTable.h"
#include "WorkIds.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

// ---- Split ----------------------------------------------------------------------------

std::optional<PaneSplit> PaneSplit::forDesktop(int type, int width, int height)
{
    // Columns take half the desktop width, and in type 12 the right column's top row takes half
    // the height less 52. Example 1920×1080: half 960, top 488, so type 13 asks for {960, 480, 0}.
    // The last size is a placeholder because sizesFor gives the last pane whatever remains. Any
    // type other than 12 or 13 gives nothing, and OnCreateClient then fails.
    const int half = width / 2;
    const int top = height / 2 - 52;
    if (type == 13)
        return PaneSplit{13, {half, half / 2, 0}, {}};
    if (type == 12)
        return PaneSplit{12, {half, 0}, {top, 0}};
    return std::nullopt;
}

PaneSplitter::PaneSplitter(Qt::Orientation orientation, std::vector<int> wanted, QWidget* parent)
    : QSplitter(orientation, parent), wanted_(std::move(wanted))
{
    setChildrenCollapsible(false);
    // A moved handle stores the new sizes of every pane but the last, so later resizes keep the
    // user's split; the last pane's entry is never used.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        const QList<int> now = sizes();
        for (std::size_t i = 0; i + 1 < wanted_.size() && i < static_cast<std::size_t>(now.size()); ++i)
            wanted_[i] = now[static_cast<qsizetype>(i)];
    });
}

// Handles are subtracted first. Each pane but the last then gets its wanted size clamped to 0 and
// to what is left, and the last takes the rest. Example: wanted {960, 480, 0}, 3 panes, length
// 1000, handle 5: left 990, sizes 960, 30, 0. A missing wanted entry counts as 0.
QList<int> PaneSplitter::sizesFor(const std::vector<int>& wanted, int panes, int length, int handle)
{
    QList<int> sizes;
    int left = std::max(0, length - handle * std::max(0, panes - 1));
    for (int i = 0; i < panes; ++i) {
        if (i + 1 == panes) {
            sizes.append(left);
            break;
        }
        const int want = static_cast<std::size_t>(i) < wanted.size() ? std::max(0, wanted[static_cast<std::size_t>(i)]) : 0;
        const int size = std::min(want, left);
        sizes.append(size);
        left -= size;
    }
    return sizes;
}

void PaneSplitter::applyWanted()
{
    const int length = orientation() == Qt::Horizontal ? width() : height();
    setSizes(sizesFor(wanted_, count(), length, handleWidth()));
}

// Reapplying after every resize keeps the leading panes at their pixel sizes instead of
// QSplitter's proportional scaling.
void PaneSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    applyWanted();
}

// ---- Frame ----------------------------------------------------------------------------

std::function<QSize()>& CCutoutFrame::desktopSize()
{
    // The size source is a function returned by reference, so a caller can replace it. By default
    // it is the primary screen, or 1024×768 when there is no screen.
    static std::function<QSize()> size = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().size() : QSize(1024, 768);
    };
    return size;
}

CCutoutFrame::CCutoutFrame(FrameTraits traits) : CMainFrame(std::move(traits)), ui_(std::make_unique<CutoutQtUi>())
{
}

// The document must not keep a pointer to ui_, which dies with the frame.
CCutoutFrame::~CCutoutFrame()
{
    if (CCutoutDoc* doc = cutoutDoc())
        doc->SetUi(nullptr);
}

bool CCutoutFrame::OnCreateClient()
{
    const QSize desktop = desktopSize()();
    // The split is read once here, so the split commands take effect only at the next start.
    const int type = platform::profile().getInt("frame", "split_type", 12);
    const std::optional<PaneSplit> split = PaneSplit::forDesktop(type, desktop.width(), desktop.height());
    if (!split) {
        platform::messageSink().message("ウィンドウの分割に失敗");
        return false;
    }
    auto* outer = new PaneSplitter(Qt::Horizontal, split->columns, this);
    outer->setObjectName(QStringLiteral("m_wndSplitter"));
    m_wndSplitter = outer;
    auto* main = new CCutoutView(outer);
    m_pView = main;
    outer->addWidget(main);
    // Type 13 puts all three panes in one horizontal splitter; type 12 nests a vertical splitter
    // with the cut-out pane above the remainder pane.
    if (split->type == 13) {
        outer->addWidget(new CCenterView(outer));
        outer->addWidget(new CDKPView(outer));
    } else {
        auto* inner = new PaneSplitter(Qt::Vertical, split->rightRows, outer);
        inner->setObjectName(QStringLiteral("m_wndSplitter2"));
        m_wndSplitter2 = inner;
        inner->addWidget(new CCenterView(inner));
        inner->addWidget(new CDKPView(inner));
        outer->addWidget(inner);
    }
    setCentralWidget(outer);
    // The UI is handed over only after the panes it repaints exist.
    if (CCutoutDoc* doc = cutoutDoc())
        doc->SetUi(ui_.get());
    return true;
}

void CCutoutFrame::OnInitialUpdate()
{
    const CDextrelDoc* doc = g_pDoc;
    const std::array<CPaneView*, 3> panes = cutoutPanes();
    for (std::size_t k = 0; k < panes.size(); ++k) {
        if (!panes[k])
            continue;
        panes[k]->OnInitialUpdate();
        // A file opened while a photo is shown (dropped on the window) may
        // not replace it: the panes keep fitting and scrolling over the
        // pictures they show.
        const CFwImage* shown = !doc ? nullptr : k == 0 ? doc->m_pImage.get() : doc->m_pWorkImage.get();
        if (shown)
            refitPane(panes[k]);
    }
}

void CCutoutFrame::registerCommands()
{
    using platform::CmdUI;
    // The base commands come first and the panes' commands next, so the entries set below are
    // registered after theirs.
    CMainFrame::registerCommands();
    platform::CommandTable& table = commands();
    for (CPaneView* pane : {static_cast<CPaneView*>(g_pCenterView), static_cast<CPaneView*>(g_pDKPView)})
        if (pane)
            pane->registerCommands(table);

    // The document's commands: open the catch photo, the sample photo, cut out;
    // the hand-over, the point set files, background colour, fine-tune mode
    // and the picture saves.
    for (int id : {ID_FILE_OPEN_CATCH_PHOTO, ID_CUTOUT_OPEN_SAMPLE_PHOTO, ID_REGION_CUT_OUT, ID_CUTOUT_GO_TO_LAYOUT,
                   ID_POINT_SET_SAVE, ID_POINT_SET_LOAD, ID_BACKGROUND_COLOR, ID_FINE_TUNE_MODE, ID_SAVE_CUT_AWAY_IMAGE,
                   ID_SAVE_CUT_IMAGE, ID_CUTOUT_SAVE_REMAINDER_PNG, ID_CUTOUT_SAVE_CUT_PNG, ID_CUTOUT_SAVE_CROP_JPEG,
                   ID_CUTOUT_SAVE_CROP_PNG_PROCESSED, ID_CUTOUT_SAVE_CROP_PNG}) {
        // Each handler and update looks up the document when it runs, so a command does nothing,
        // and its update disables it, while the running document is not Scalmark's.
        table.setHandler(id, [id] {
            if (CCutoutDoc* doc = cutoutDoc())
                doc->OnCommand(id);
        });
        table.setUpdate(id, [id](CmdUI& ui) {
            const CCutoutDoc* doc = cutoutDoc();
            ui.Enable(doc && doc->IsCommandEnabled(id));
        });
    }

    table.setHandler(ID_SPLIT_TWO_COLUMNS, [this] { OnSplitTwoColumns(); });
    // The check shows the profile setting for the next start, not the current layout.
    table.setUpdate(ID_SPLIT_TWO_COLUMNS,
                    [](CmdUI& ui) { ui.SetCheck(platform::profile().getInt("frame", "split_type", 12) == 12); });
    table.setHandler(ID_SPLIT_THREE_COLUMNS, [this] { OnSplitThreeColumns(); });
    table.setUpdate(ID_SPLIT_THREE_COLUMNS,
                    [](CmdUI& ui) { ui.SetCheck(platform::profile().getInt("frame", "split_type", 12) == 13); });
    table.setHandler(ID_HELP_VIDEO, [this] { OnHelpVideo(); });
    table.setUpdate(ID_HELP_VIDEO, [this](CmdUI& ui) {
        // Disabled while the capture timer runs or the document is busy; OnHelpVideo checks busy
        // again for calls that skip the update.
        ui.Enable(!(m_pView && m_pView->m_bCaptureTimer) && !(g_pDoc && g_pDoc->m_bBusy));
    });
    table.setHandler(ID_START_OTHER_LAYOUTER, [this] { OnStartOtherLayouter(); });
    table.setHandler(ID_NEXT_PANE, [this] { OnNextPane(); });
    table.setHandler(ID_PREV_PANE, [this] { OnPrevPane(); });
    registerCutoutOtherCommands(table);
    registerCutoutWorkImageCommands(table);
    // The point-add commands read the outline live from the document, as an empty span without a
    // Scalmark document; the span views the document's vector as it is at the call.
    registerPointAddCommands(table, PointSensitivityLook::cutoutProgram(), []() -> std::span<const platform::Point> {
        if (const CCutoutDoc* doc = cutoutDoc())
            return doc->m_outline;
        return {};
    });
    // The tool button of ID_FILE_OPEN_CATCH_PHOTO keeps its short text; the
    // menu says more.
    table.add(ID_FILE_OPEN_CATCH_PHOTO)->setIconText(QStringLiteral("開く"));
    buildMenus();
}

// Main menu 128.
void CCutoutFrame::buildMenus()
{
    platform::CommandTable& table = commands();
    addMenu({QStringLiteral("ファイル"),
             {ID_FILE_OPEN_CATCH_PHOTO, ID_CUTOUT_OPEN_SAMPLE_PHOTO, 0, ID_POINT_SET_SAVE, ID_POINT_SET_LOAD, 0,
              ID_APP_EXIT}});
    addMenu({QStringLiteral("編集"), {ID_REGION_CUT_OUT, 0, ID_CUTOUT_GO_TO_LAYOUT}});
    addMenu({QStringLiteral("ポイント"), {ID_POINTS_DELETE_ALL}});
    QMenu* settings = addMenu({QStringLiteral("設定"), {ID_POINT_BASE_COLOR, ID_POINT_ADD_SENSITIVITY}});
    addMenu({QStringLiteral("ウィンドウ分割"), {ID_SPLIT_TWO_COLUMNS, ID_SPLIT_THREE_COLUMNS}}, settings);
    QMenu* help = addMenu({QStringLiteral("ヘルプ"), {ID_HELP_EXPLANATION}});
    addMenu({QStringLiteral("YouTube動画で解説"), {ID_HELP_VIDEO}}, help);
    help->addSeparator();
    help->addAction(table.add(ID_APP_ABOUT));
}

void CCutoutFrame::OnSplitTwoColumns()
{
    // Only the profile is written; the message tells the user the layout waits for the next start.
    platform::profile().writeInt("frame", "split_type", 12);
    platform::messageSink().message("Window分割の設定は、次回起動したときに適用されます。");
}

void CCutoutFrame::OnSplitThreeColumns()
{
    platform::profile().writeInt("frame", "split_type", 13);
    platform::messageSink().message("Window分割の設定は、次回起動したときに適用されます。");
}

void CCutoutFrame::OnHelpVideo()
{
    if (g_pDoc && g_pDoc->m_bBusy)
        return;
    // The address comes from the string table, and any failure of the opener ends in one message.
    if (!pageOpener()(QString::fromStdString(platform::loadString(IDS_HELP_VIDEO_URL))))
        platform::messageSink().message("開くことができませんでした。");
}

void CCutoutFrame::OnStartOtherLayouter()
{
    const QString path = m_strStartDir + QStringLiteral("/Marlequin.EXE");
    // A missing file and a failed start give the same message; the existence check runs first.
    if (!QFileInfo(path).isFile() || !platform::startProgram(m_strStartDir, QStringLiteral("Marlequin.EXE")))
        platform::messageSink().message("Marlequinを起動できません");
}

void CCutoutFrame::moveFocus(int step)
{
    const std::array<CPaneView*, 3> panes = cutoutPanes();
    // The pane holding the focus, or containing its widget, is found, starting from pane 0 when
    // none does.
    int current = 0;
    for (int i = 0; i < 3; ++i)
        if (panes[static_cast<std::size_t>(i)] &&
            (panes[static_cast<std::size_t>(i)] == focusWidget() ||
             panes[static_cast<std::size_t>(i)]->isAncestorOf(focusWidget())))
            current = i;
    for (int k = 1; k <= 3; ++k) {
        // The index wraps in both directions: from 0 with step -1, ((-1 % 3) + 3) % 3 is 2.
        // Missing panes are skipped, and with k = 3 the current pane itself is the last try; with
        // no panes nothing moves.
        CPaneView* next = panes[static_cast<std::size_t>(((current + step * k) % 3 + 3) % 3)];
        if (next) {
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void CCutoutFrame::OnNextPane()
{
    moveFocus(1);
}

void CCutoutFrame::OnPrevPane()
{
    moveFocus(-1);
}

// ---- The document's windows ----------------------------------------------------------

std::optional<std::string> CutoutQtUi::askCatchPhotoPath()
{
    // The second argument true asks for an open dialog (askFileName passes !save there).
    return askFilePath(g_pMainFrame, true, QString(), QString(), QStringLiteral("Jpegファイル(*.jpg)|*.jpg||"));
}

std::optional<DocColor> CutoutQtUi::askColor(DocColor initial)
{
    const QColor chosen = QColorDialog::getColor(QColor(initial.red, initial.green, initial.blue), g_pMainFrame);
    // QColorDialog returns an invalid colour on Cancel.
    if (!chosen.isValid())
        return std::nullopt;
    return DocColor{static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                    static_cast<std::uint8_t>(chosen.blue())};
}

std::string CutoutQtUi::startFolder()
{
    // Without a main frame, the program's folder stands in for the start folder.
    return (g_pMainFrame ? g_pMainFrame->m_strStartDir : platform::programFolder()).toStdString();
}

void CutoutQtUi::insertListItemAtTop(const std::string& text)
{
    if (g_pMainFrame)
        g_pMainFrame->InsertListItemAtTop(QString::fromStdString(text));
}

void CutoutQtUi::clearOutlineClosed()
{
    if (g_pView)
        g_pView->m_bOutlineClosed = 0;
}

namespace {

// A missing pane is skipped, so the callers need not check.
void refit(CPaneView* pane)
{
    if (!pane)
        return;
    pane->UpdateFitZoom();
    pane->UpdateScrollSizes();
    pane->Invalidate(true);
}

} // namespace

void CutoutQtUi::photoViewChanged()
{
    if (auto* view = dynamic_cast<CPaneView*>(g_pView)) {
        // The main view is switched to the composed display before it refits.
        view->m_nDisplayMode = kDisplayComposed;
        refit(view);
    }
    // The cut-out pane scrolls over the photo's size.
    refit(g_pCenterView);
}

void CutoutQtUi::workViewsChanged()
{
    refit(g_pCenterView);
    refit(g_pDKPView);
}

void CutoutQtUi::invalidateRemainder()
{
    // Only the visible image rectangle is repainted, not the whole client area.
    if (g_pDKPView)
        g_pDKPView->InvalidateRect(g_pDKPView->GetVisibleImageRect(), true);
}

void CutoutQtUi::invalidateCut()
{
    if (g_pCenterView)
        g_pCenterView->InvalidateRect(g_pCenterView->GetVisibleImageRect(), true);
}

void CutoutQtUi::invalidateRecutBox(const platform::Rect& box)
{
    const CCutoutDoc* doc = cutoutDoc();
    if (!doc)
        return;
    // The box is in plane rows, so each pane turns it into client pixels with its own zoom and
    // scroll position.
    for (CPaneView* pane : {static_cast<CPaneView*>(g_pCenterView), static_cast<CPaneView*>(g_pDKPView)}) {
        if (!pane)
            continue;
        const QPoint s = pane->GetScrollPosition();
        pane->InvalidateRect(doc->ImageBoxToClientRect(box, pane->m_fZoom, {s.x(), s.y()}), true);
    }
}

void CutoutQtUi::invalidatePointHandle(int index)
{
    for (CPaneView* pane : cutoutPanes())
        if (pane)
            pane->InvalidateRect(pane->GetPointHandleRect(index), true);
}

// ---- Hand-over and files ------------------------------------------------------------

std::optional<std::string> CutoutQtUi::askFileName(const FileAsk& ask)
{
    // FileAsk's save flag is inverted into askFilePath's open flag.
    return askFilePath(g_pMainFrame, !ask.save, QString::fromStdString(ask.defaultExtension),
                       QString::fromStdString(ask.initialName), QString::fromStdString(ask.filter), ask.overwritePrompt);
}

bool CutoutQtUi::startProgram(const std::string& folder, const std::string& program)
{
    return platform::startProgram(QString::fromStdString(folder), QString::fromStdString(program));
}

void CutoutQtUi::minimiseFrame()
{
    if (g_pMainFrame) {
        // The frame is repainted at once after it is minimised.
        g_pMainFrame->showMinimized();
        g_pMainFrame->update();
    }
}

void CutoutQtUi::repaintPanes()
{
    for (CPaneView* pane : cutoutPanes())
        if (pane)
            pane->Invalidate(true);
}
