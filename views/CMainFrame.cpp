/*
 * Builds the program's main window from FrameTraits and wires it up. Create first adds command
 * texts and icons and builds the bars, the list dock and the central view. It then registers every
 * handler, builds the menus and shortcuts, and starts idle updates of the command states. The
 * single-selection list box is driven through index-based calls. A selecting_ flag keeps
 * programmatic changes from reaching OnSelchangeList, and shape rows are shown in reverse order.
 * Progress calls go to the row host. Bar visibility is kept in the profile's frame section. A
 * close is put off while an operation runs and polled until that operation ends.
 */
#include "CMainFrame.h"
#include "PhotoMosaicCommands.h"

#include "ToolBarIcons.h"

#include "CCaptureRangeDlg.h"
#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CaptureCommands.h"
#include "CommandScope.h"
#include "DialogUnits.h"
#include "EffectCommandsFrame.h"
#include "FrameDocumentUi.h"
#include "ManualWindow.h"
#include "MessageSink.h"
#include "Profile.h"
#include "ProgramStarter.h"
#include "ResourceIds.h"
#include "RowHost.h"
#include "StringTable.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QResizeEvent>
#include <QToolBar>
#include <QUrl>

#include <unistd.h>

// Set by the constructor. The destructor clears it only while it still points to this frame.
CMainFrame* g_pMainFrame = nullptr;

namespace {

// False when there is no document.
bool busy()
{
    return g_pDoc && g_pDoc->m_bBusy != 0;
}

// The maker's pages.
const QString kMakerHome = QStringLiteral("https://quenvale.example/");
const QString kMakerSite = QStringLiteral("https://quenvale.example/products/");

// The return after the switch covers enum values outside the three named edges.
Qt::ToolBarArea areaOf(ToolBarSpec::Edge edge)
{
    switch (edge) {
    case ToolBarSpec::Edge::Left:
        return Qt::LeftToolBarArea;
    case ToolBarSpec::Edge::Right:
        return Qt::RightToolBarArea;
    case ToolBarSpec::Edge::Top:
        return Qt::TopToolBarArea;
    }
    return Qt::TopToolBarArea;
}

// A second button of the same command on one tool bar: a widget holds an
// action only once, so the second button is a mirror that follows it.
QAction* mirrorAction(QAction* command, QObject* parent)
{
    auto* mirror = new QAction(command->text(), parent);
    // Copies the command's state onto the mirror. It runs once now and again on each changed
    // signal, so the two buttons never differ.
    auto follow = [command, mirror] {
        mirror->setText(command->text());
        mirror->setIcon(command->icon());
        mirror->setIconVisibleInMenu(command->isIconVisibleInMenu());
        mirror->setToolTip(command->toolTip());
        mirror->setEnabled(command->isEnabled());
        mirror->setCheckable(command->isCheckable());
        mirror->setChecked(command->isChecked());
    };
    follow();
    QObject::connect(command, &QAction::changed, mirror, follow);
    // A click on the mirror triggers the real command, so its handler runs once. The changed
    // signal then brings the mirror's check state back in line with the command.
    QObject::connect(mirror, &QAction::triggered, command, [command] { command->trigger(); });
    return mirror;
}

} // namespace

std::function<bool(const QString&)>& CMainFrame::pageOpener()
{
    // A static function returned by reference so that tests can swap the page opener.
    static std::function<bool(const QString&)> opener = [](const QString& page) { return platform::openPage(page); };
    return opener;
}

std::function<bool()>& CMainFrame::runsAsRoot()
{
    // Checks the effective user id, so a program started through sudo counts as root.
    static std::function<bool()> root = [] { return geteuid() == 0; };
    return root;
}

CMainFrame::CMainFrame(FrameTraits traits) : traits_(std::move(traits)), docUi_(std::make_unique<FrameDocumentUi>())
{
    g_pMainFrame = this;
    setDocumentUi(docUi_.get());
    setAcceptDrops(true);
    // Bars are shown and hidden by the program's commands only.
    setContextMenuPolicy(Qt::NoContextMenu);
}

CMainFrame::~CMainFrame()
{
    // Idle updates are stopped first, before the frame's members are destroyed.
    commands_.stopIdleUpdates();
    // The document UI is removed only if it is still this frame's own, so one installed by someone
    // else stays.
    if (&documentUi() == docUi_.get())
        setDocumentUi(nullptr);
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

bool CMainFrame::Create()
{
    // OnCreate must run before OnCreateClient and registerCommands. The view commands are added
    // only when m_pView exists, and the tool bars already hold the actions that get handlers here.
    if (!OnCreate() || !OnCreateClient())
        return false;
    registerCommands();
    for (const MenuSpec& desc : traits_.menus)
        addMenu(desc);
    for (const AcceleratorSpec& a : traits_.accelerators) {
        commands_.setShortcut(a.id, a.keys);
        // Adding each action to the frame itself makes its shortcut work even where no menu shows
        // the command.
        addAction(commands_.action(a.id));
    }
    // The first updateAll sets enable and check states before the window appears. The idle updates
    // keep them current after that.
    commands_.updateAll();
    commands_.startIdleUpdates();
    // The size message of the window's creation: the first one, which leaves
    // the list as the template placed it. Showing the frame sends the next.
    OnSize();
    return true;
}

QMenu* CMainFrame::addMenu(const MenuSpec& desc, QMenu* parent)
{
    QMenu* menu = parent ? parent->addMenu(desc.title) : menuBar()->addMenu(desc.title);
    // Each kSubmenu marker takes the next entry of desc.submenus in order. Markers beyond the list
    // are skipped, and so are other negative ids.
    std::size_t nextSubmenu = 0;
    for (int id : desc.commands) {
        if (id == 0)
            menu->addSeparator();
        else if (id == MenuSpec::kSubmenu && nextSubmenu < desc.submenus.size())
            addMenu(desc.submenus[nextSubmenu++], menu);
        else if (id > 0)
            menu->addAction(commands_.add(id));
    }
    commands_.watchMenu(menu);
    return menu;
}

bool CMainFrame::OnCreate()
{
    // Command texts go in before icons and menus, so every later add of the same id returns an
    // action that already has its caption.
    for (const CommandText& t : traits_.commandTexts)
        commands_.add(t.id, t.text);
    for (const ToolIcon& icon : traits_.toolIcons) {
        QAction* command = commands_.add(icon.id);
        command->setIcon(toolIcon(icon.file));
        command->setIconVisibleInMenu(false);  // the menus stay text only
    }
    if (!traits_.keepCaption)
        setWindowFlag(Qt::FramelessWindowHint, true);
    if (traits_.reBar) {
        m_wndReBar = new QToolBar(QStringLiteral("rebar"), this);
        m_wndReBar->setObjectName(QStringLiteral("rebar"));
        m_wndReBar->setMovable(true);  // the band's gripper
        m_wndReBar->setFloatable(false);
        m_wndReBar->setMinimumHeight(24);
        addToolBar(Qt::TopToolBarArea, m_wndReBar);
    }
    // With a dock widget the bottom bar is made after the tool bars; otherwise it is made before
    // them. That choice sets its place in the layout.
    if (!traits_.bottomBarBetweenSideBars)
        createBottomBar();
    for (const ToolBarSpec& desc : traits_.toolBars)
        toolBars_[desc.resourceId] = createToolBar(desc);
    if (traits_.bottomBarBetweenSideBars)
        createBottomBar();
    createListBar();
    applyProfileVisibility();
    return true;
}

QToolBar* CMainFrame::createToolBar(const ToolBarSpec& desc)
{
    auto* bar = new QToolBar(QString::number(desc.resourceId), this);
    bar->setObjectName(QStringLiteral("toolbar%1").arg(desc.resourceId));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(24, 24));
    if (desc.edge != ToolBarSpec::Edge::Top)
        bar->setOrientation(Qt::Vertical);
    for (int id : desc.buttons) {
        if (id == 0)
            bar->addSeparator();
        else if (!bar->actions().contains(commands_.add(id)))
            bar->addAction(commands_.add(id));
        else
            bar->addAction(mirrorAction(commands_.add(id), bar));
    }
    addToolBar(areaOf(desc.edge), bar);
    return bar;
}

void CMainFrame::createBottomBar()
{
    // Template 128: 778 x 12 dialog units.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("bottomBarPanel"));
    panel->setFixedHeight(dluY(12));
    panel->setMinimumWidth(dluX(160));
    // The bar spans the frame's width; its statics stand where the template
    // puts them.
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The idle text and the operation name share the panel's width and overlap on the right. The
    // progress bar sits at the left and stays hidden at 0 of 0–100.
    m_idleText = new QLabel(panel);
    m_idleText->setObjectName(QStringLiteral("1063"));
    m_idleText->setGeometry(dluX(9), 0, dluX(768), dluY(12));
    m_operationName = new QLabel(panel);
    m_operationName->setObjectName(QStringLiteral("1048"));
    m_operationName->setGeometry(dluX(451), 0, dluX(326), dluY(12));
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("1186"));
    m_progress->setGeometry(dluX(6), 0, dluX(146), dluY(12));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->hide();
    // m_wndBottomBar is either a dock without title and features or a fixed tool bar. The toggle
    // and update handlers treat it only as a widget.
    if (traits_.bottomBarBetweenSideBars) {
        auto* dock = new QDockWidget(this);
        dock->setObjectName(QStringLiteral("bottomBar"));
        dock->setTitleBarWidget(new QWidget(dock));
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        dock->setWidget(panel);
        addDockWidget(Qt::BottomDockWidgetArea, dock);
        m_wndBottomBar = dock;
    } else {
        auto* bar = new QToolBar(QStringLiteral("bottom"), this);
        bar->setObjectName(QStringLiteral("bottomBar"));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->addWidget(panel);
        addToolBar(Qt::BottomToolBarArea, bar);
        m_wndBottomBar = bar;
    }
}

void CMainFrame::createListBar()
{
    // Template 163: 64 x 284 dialog units, list box 1199 at (7, 7), 50 x 242.
    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("rightBar"));
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* panel = new QWidget(dock);
    // With listFitWidth 120 the panel is max(dluX(64), 123) wide. The extra 3 pixels match the 3
    // that FitListToBar takes off when there is no fit width.
    panel->setFixedWidth(std::max(dluX(64), traits_.listFitWidth > 0 ? traits_.listFitWidth + 3 : 0));
    panel->setMinimumHeight(dluY(284) / 2);
    m_listBox = new QListWidget(panel);
    m_listBox->setObjectName(QStringLiteral("1199"));
    m_listBox->setGeometry(dluX(7), dluY(7), dluX(50), dluY(242));
    m_listBox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dock->setWidget(panel);
    addDockWidget(traits_.listBarEdge == ToolBarSpec::Edge::Left ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea,
                  dock);
    m_wndRightBar = dock;
    connect(m_listBox, &QListWidget::currentRowChanged, this, [this](int) {
        // Every programmatic change sets selecting_ around itself, so only a change the user makes
        // reaches OnSelchangeList.
        if (!selecting_)
            OnSelchangeList();
    });
    connect(m_listBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnDblclkList(); });
}

void CMainFrame::applyProfileVisibility()
{
    platform::Profile& profile = platform::profile();
    const std::string reBar = profile.getString("frame", "re_bar", "TRUE");
    const std::string dlgBar = profile.getString("frame", "dlg_bar", "TRUE");
    const std::string rightBar = profile.getString("frame", "right_bar", traits_.listBarDefault);
    // Only the exact text "HIDE" hides a bar, so "TRUE" and "SHOW" both leave it visible.
    if (reBar == "HIDE" && m_wndReBar)
        m_wndReBar->hide();
    if (dlgBar == "HIDE")
        m_wndBottomBar->hide();
    // If the traits say not to read the list bar from the profile, it always starts hidden.
    if (!traits_.listBarFromProfile || rightBar == "HIDE")
        m_wndRightBar->hide();
}

bool CMainFrame::OnCreateClient()
{
    m_pView = new CDextrelView(traits_.view, this);
    setCentralWidget(m_pView);
    return true;
}

QToolBar* CMainFrame::toolBar(int resourceId) const
{
    auto it = toolBars_.find(resourceId);
    // Returns null for an id that no tool bar spec named.
    return it == toolBars_.end() ? nullptr : it->second;
}

void CMainFrame::OnInitialUpdate()
{
    if (m_pView)
        m_pView->OnInitialUpdate();
}

// ---- Progress -----------------------------------------------------------------

void CMainFrame::BeginProgress()
{
    // The frame keeps no progress state of its own; each progress call forwards to the row host.
    platform::rowHost().beginProgress();
}

void CMainFrame::SetProgressRange(int low, int high)
{
    platform::rowHost().setProgressRange(low, high);
}

void CMainFrame::SetProgressPos(int pos)
{
    platform::rowHost().setProgressPos(pos);
}

int CMainFrame::GetProgressPos() const
{
    return platform::rowHost().progressPos();
}

void CMainFrame::SetOperationName(const QString& text)
{
    platform::rowHost().setOperationName(text.toStdString());
}

void CMainFrame::EndProgress()
{
    platform::rowHost().endProgress();
}

// ---- List box ---------------------------------------------------------------------

void CMainFrame::InsertListItem(const QString& text, int index)
{
    const int count = m_listBox->count();
    // An index of -1 appends. With 3 rows, index 3 appends as well and index 4 is ignored.
    if (index == -1)
        index = count;
    if (index < 0 || index > count)
        return;
    selecting_ = true;
    m_listBox->insertItem(index, text);
    selecting_ = false;
}

void CMainFrame::DeleteListItem(int index)
{
    if (index < 0 || index >= m_listBox->count())
        return;
    selecting_ = true;
    // takeItem gives up ownership of the item, so it is deleted here.
    delete m_listBox->takeItem(index);
    selecting_ = false;
}

void CMainFrame::ResetList()
{
    selecting_ = true;
    m_listBox->clear();
    selecting_ = false;
}

QString CMainFrame::GetListItemText(int index) const
{
    const QListWidgetItem* item = m_listBox->item(index);
    return item ? item->text() : QString();
}

int CMainFrame::GetListItemCount() const
{
    return m_listBox->count();
}

bool CMainFrame::IsListItemSelected(int index) const
{
    const QListWidgetItem* item = m_listBox->item(index);
    return item && item->isSelected();
}

void CMainFrame::SetListSel(int index)
{
    selecting_ = true;
    // An out-of-range index, such as -1, leaves the list with no current row and no selection.
    if (index < 0 || index >= m_listBox->count()) {
        m_listBox->setCurrentRow(-1);
        m_listBox->clearSelection();
    } else {
        m_listBox->setCurrentRow(index);
    }
    selecting_ = false;
}

QString CMainFrame::MakeShapeRowText(int, int i, int visible) const
{
    QString name;
    if (g_pDoc && i >= 0 && static_cast<std::size_t>(i) < g_pDoc->m_shapeNames.size())
        name = QString::fromStdString(g_pDoc->m_shapeNames[static_cast<std::size_t>(i)]);
    // The first argument is not used. An index outside the document's names gives a row with only
    // the mark and three spaces.
    return (visible ? QStringLiteral("○") : QStringLiteral("×")) + QStringLiteral("   ") + name;
}

void CMainFrame::SelectShapeRow(int i)
{
    // Shapes are listed bottom-up: with 5 rows, shape 0 is row 4 and shape 4 is row 0.
    SetListSel(GetListItemCount() - i - 1);
}

int CMainFrame::GetSelectedShapeIndex() const
{
    // This reverses SelectShapeRow. With no current row (-1), it returns the row count, one past
    // the last shape.
    return GetListItemCount() - m_listBox->currentRow() - 1;
}

int CMainFrame::FrameListRowCount() const
{
    return g_pDoc ? g_pDoc->FrameCount() : 0;
}

void CMainFrame::FitListToBar()
{
    QWidget* panel = m_wndRightBar->widget();
    const int width = traits_.listFitWidth > 0 ? traits_.listFitWidth : m_wndRightBar->width() - 3;
    // With listFitToFrameHeight the list is 4 pixels taller than the whole frame. Otherwise it
    // takes the panel's height; both sizes are clamped at 0.
    const int height = traits_.listFitToFrameHeight ? this->height() + 4 : panel->height();
    m_listBox->setGeometry(0, 0, std::max(width, 0), std::max(height, 0));
}

// ---- Size, drop -------------------------------------------------------------------

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    OnSize();
}

void CMainFrame::OnSize()
{
    // The first call, made from Create, skips the refit and the document's empty command. Every
    // later resize does both.
    if (!firstSize_) {
        FitListToBar();
        if (g_pDoc)
            g_pDoc->OnEmptyCommand();
    }
    firstSize_ = false;
    // When the traits ask for it, each size message, including the first, switches off the view's
    // editing modes.
    if (traits_.sizeClearsViewModes && m_pView)
        m_pView->ClearEditModes();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted, so the drop below always has a list, possibly of
    // non-local URLs.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Non-local URLs are skipped, and nothing opens if no open_ callback is set.
    for (const QUrl& url : urls)
        if (url.isLocalFile() && open_)
            open_(url.toLocalFile());
}

// ---- Commands ---------------------------------------------------------------------

void CMainFrame::toggleBar(QWidget* bar, const char* key)
{
    // A null bar, as when there is no re-bar, still writes SHOW to the profile.
    if (bar && bar->isVisible()) {
        bar->hide();
        platform::profile().writeString("frame", key, "HIDE");
    } else {
        if (bar)
            bar->show();
        platform::profile().writeString("frame", key, "SHOW");
    }
}

void CMainFrame::OnToggleRightBar()
{
    toggleBar(m_wndRightBar, "right_bar");
}

void CMainFrame::OnToggleBottomBar()
{
    toggleBar(m_wndBottomBar, "dlg_bar");
}

void CMainFrame::OnToggleReBar()
{
    toggleBar(m_wndReBar, "re_bar");
}

void CMainFrame::OnFullScreen()
{
    // Full screen takes caption and sizing border away; the toggle brings
    // them back.
    setWindowFlag(Qt::FramelessWindowHint, m_bFullScreen == 0);
    m_bFullScreen = m_bFullScreen == 0 ? 1 : 0;
    hide();
    showMaximized();
}

void CMainFrame::openStartFolderPage(int stringId, const char* failure)
{
    // The page name comes from the string table and is appended to the start folder as it stands.
    const QString path = m_strStartDir + QString::fromStdString(platform::loadString(stringId));
    // The shell fails on a file that is not there; so do we.
    if (!QFileInfo(path).isFile()) {
        platform::messageSink().message(failure);
        return;
    }
    // Help always opens: where the desktop cannot show the page, or would hand
    // it to a browser that refuses to run as root (a program started with
    // sudo), the program shows it in a window of its own. Only a failure the
    // desktop reported is said.
    if (!runsAsRoot()()) {
        if (pageOpener()(path))
            return;
        platform::messageSink().message(failure);
    }
    // The window is made on first use and reused for later pages.
    if (!manualWindow_)
        manualWindow_ = new ManualWindow(this);
    manualWindow_->showPage(path);
}

ManualWindow* CMainFrame::manualWindow() const
{
    // Null until a help page has needed the built-in window.
    return manualWindow_.data();
}

void CMainFrame::OnManual()
{
    openStartFolderPage(IDS_MANUAL_PAGE, "マニュアルを起動できません。");
}

void CMainFrame::OnExplanation()
{
    // The explanation page is ignored while the document is busy, but the manual is not.
    if (busy())
        return;
    openStartFolderPage(IDS_EXPLANATION_PAGE, "説明用ファイルを開けませんでした。");
}

void CMainFrame::OnMakerPage()
{
    if (platform::messageSink().question("作者のホームページに接続します。\nインターネットに接続してもよろしいですか？"))
        pageOpener()(kMakerHome);
}

void CMainFrame::OnMakerSite()
{
    if (!pageOpener()(kMakerSite))
        platform::messageSink().message("開けません。");
}

void CMainFrame::registerCommands()
{
    using platform::CmdUI;
    commands_.setHandler(ID_VIEW_TOGGLE_RIGHT_BAR, [this] { OnToggleRightBar(); });
    commands_.setUpdate(ID_VIEW_TOGGLE_RIGHT_BAR, [this](CmdUI& ui) { ui.SetCheck(m_wndRightBar->isVisible()); });
    commands_.setHandler(ID_VIEW_TOGGLE_BOTTOM_BAR, [this] { OnToggleBottomBar(); });
    commands_.setUpdate(ID_VIEW_TOGGLE_BOTTOM_BAR, [this](CmdUI& ui) { ui.SetCheck(m_wndBottomBar->isVisible()); });
    commands_.setHandler(ID_VIEW_TOGGLE_REBAR, [this] { OnToggleReBar(); });
    commands_.setUpdate(ID_VIEW_TOGGLE_REBAR,
                        [this](CmdUI& ui) { ui.SetCheck(m_wndReBar && m_wndReBar->isVisible()); });
    commands_.setHandler(ID_VIEW_FULL_SCREEN, [this] { OnFullScreen(); });
    commands_.setUpdate(ID_VIEW_FULL_SCREEN, [this](CmdUI& ui) { ui.SetCheck(m_bFullScreen != 0); });
    commands_.setHandler(ID_HELP_MANUAL, [this] { OnManual(); });
    commands_.setHandler(ID_HELP_EXPLANATION, [this] { OnExplanation(); });
    // The command is disabled while the view's capture timer runs or the document is busy.
    auto idleAndNoCapture = [this](CmdUI& ui) { ui.Enable(!(m_pView && m_pView->m_bCaptureTimer) && !busy()); };
    commands_.setUpdate(ID_HELP_EXPLANATION, idleAndNoCapture);
    commands_.setUpdate(ID_APP_ABOUT, idleAndNoCapture);
    commands_.setHandler(ID_HELP_MAKER_PAGE, [this] { OnMakerPage(); });
    commands_.setHandler(ID_HELP_MAKER_SITE, [this] { OnMakerSite(); });
    commands_.setHandler(ID_APP_EXIT, [this] { close(); });
    commands_.setUpdate(ID_APP_EXIT, [](CmdUI& ui) { ui.Enable(!busy()); });
    const int tools[] = {ID_COMPOSITE_TOOL_HORIZONTAL, ID_COMPOSITE_TOOL_VERTICAL, ID_COMPOSITE_TOOL_DIAGONAL,
                         ID_COMPOSITE_TOOL_RADIAL, ID_COMPOSITE_TOOL_RECTANGLE, ID_COMPOSITE_TOOL_ELLIPSE,
                         ID_COMPOSITE_TOOL_ADD_RADIAL, ID_COMPOSITE_TOOL_ADD_RECTANGLE, ID_COMPOSITE_TOOL_ADD_ELLIPSE};
    // Each entry tools[n] selects tool n + 1, so the fourth, ID_COMPOSITE_TOOL_RADIAL, selects
    // tool 4. A tool can be chosen only in composite mode, and the current one is checked.
    for (int n = 0; n < 9; ++n) {
        commands_.setHandler(tools[n], [this, n] { SetCompositeTool(n + 1); });
        commands_.setUpdate(tools[n], [this, n](CmdUI& ui) {
            ui.Enable(g_pDoc && g_pDoc->m_bComposite);
            ui.SetCheck(m_nCompositeTool == n + 1);
        });
    }
    for (int id : {ID_FRAME_EMPTY_1, ID_FRAME_EMPTY_2, ID_FRAME_EMPTY_3, ID_FRAME_EMPTY_4})
        commands_.setHandler(id, [] {
            if (g_pDoc)
                g_pDoc->OnEmptyCommand();
        });
    commands_.setHandler(ID_LIST_DBLCLK, [this] { OnDblclkList(); });
    if (traits_.listBarCommands) {
        commands_.setHandler(ID_LIST_BAR_SHOW, [this] {
            m_wndRightBar->show();
            // The list is refitted on both show and hide, because its size follows the dock's
            // current width.
            FitListToBar();
        });
        commands_.setHandler(ID_LIST_BAR_HIDE, [this] {
            m_wndRightBar->hide();
            FitListToBar();
        });
    }
    // The view's commands are registered last, after the document, effect, capture and photo
    // mosaic families.
    registerDocumentCommands();
    registerEffectCommands(commands_);
    registerCaptureCommands(commands_);
    registerPhotoMosaicFrameCommands(commands_);
    if (m_pView)
        m_pView->registerCommands(commands_);
}

// ---- The document's history and image commands ------------------------------------

void CMainFrame::registerDocumentCommands()
{
    using platform::CmdUI;
    using Handler = void (CDextrelDoc::*)();
    using Test = bool (CDextrelDoc::*)() const;
    const struct {
        int id;
        Handler handler;
        Test enabled;
    } rows[] = {
        {ID_HISTORY_UNDO, &CDextrelDoc::OnEditUndo, &CDextrelDoc::CanEditUndo},
        {ID_HISTORY_REDO, &CDextrelDoc::OnEditRedo, &CDextrelDoc::CanEditRedo},
        {ID_COMPOSITE_MODE, &CDextrelDoc::OnCompositeMode, &CDextrelDoc::CanEnterCompositeMode},
        {ID_MASK_INVERT, &CDextrelDoc::OnInvertMask, &CDextrelDoc::IsCompositeOn},
        {ID_MASK_RESET, &CDextrelDoc::OnResetMask, &CDextrelDoc::IsCompositeOn},
        {ID_MASK_OPEN, &CDextrelDoc::OnOpenMask, &CDextrelDoc::IsCompositeOn},
        {ID_MASK_SAVE, &CDextrelDoc::OnSaveMask, &CDextrelDoc::IsCompositeOn},
        {ID_FILE_OPEN_WORK_IMAGE, &CDextrelDoc::OnOpenWorkImage, &CDextrelDoc::CanOpenWorkImage},
        {ID_FILE_SAVE_IMAGE_AS, &CDextrelDoc::OnSaveImageAs, &CDextrelDoc::CanSaveImageAs},
    };
    for (const auto& row : rows) {
        // Each handler does nothing without a document. Its update disables the command in that
        // case, so a table test never runs on null.
        commands_.setHandler(row.id, [h = row.handler] {
            if (g_pDoc)
                (g_pDoc->*h)();
        });
        commands_.setUpdate(row.id, [t = row.enabled](CmdUI& ui) { ui.Enable(g_pDoc && (g_pDoc->*t)()); });
    }
    // The open-work-image update also serves three commands of its own family.
    for (int id : {ID_FILE_OPEN_CATCH_PHOTO, ID_PHOTOMOSAIC_ADD_FOLDER, ID_PHOTOMOSAIC_CLEAR})
        commands_.setUpdate(id, [](CmdUI& ui) { ui.Enable(g_pDoc && g_pDoc->CanOpenWorkImage()); });
}

bool CMainFrame::operationRunning() const
{
    // An operation counts as running if the frame is disabled, the document is busy, or a
    // CommandScope is active.
    return !isEnabled() || busy() || CommandScope::running();
}

void CMainFrame::CloseWithoutQuestion()
{
    // Clearing askBeforeClose_ first matters. The closeEvent waiting in SaveModified sees it false
    // and closes even when the answer would have kept the window.
    askBeforeClose_ = false;
    // A close question already open goes unanswered; its close ends the window.
    if (asking_) {
        // The active modal widget is taken to be the close question that asking_ marks.
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
        return;
    }
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A second close while the question is open answers nothing.
    if (asking_) {
        event->ignore();
        return;
    }
    if (!operationRunning()) {
        // A close that goes through stops any deferred close still polling.
        if (pendingClose_)
            pendingClose_->stop();
        if (askBeforeClose_ && g_pDoc) {
            asking_ = true;
            const bool mayClose = g_pDoc->SaveModified();
            asking_ = false;
            // With askBeforeClose_ still set, a refusal from SaveModified keeps the window open.
            if (!mayClose && askBeforeClose_) {
                event->ignore();
                return;
            }
        }
        QMainWindow::closeEvent(event);
        // The program's other windows go with it: one left on screen would
        // hold back the end of the program.
        if (manualWindow_)
            manualWindow_->close();
        // The capture range window is closed through its own cancel, and only when its window
        // exists.
        if (m_pView && m_pView->m_pCaptureRangeDlg && m_pView->m_pCaptureRangeDlg->hasWindow())
            m_pView->m_pCaptureRangeDlg->OnCancel();
        return;
    }
    // Closing now would destroy the document and the frame under the running
    // operation (its loop delivers this very event): close once it has ended.
    event->ignore();
    // The timer is made once and reused. Each deferred close restarts it, and it checks every 50
    // ms until no operation runs.
    if (!pendingClose_) {
        pendingClose_ = new QTimer(this);
        pendingClose_->setInterval(50);
        connect(pendingClose_, &QTimer::timeout, this, [this] {
            if (operationRunning())
                return;
            pendingClose_->stop();
            close();
        });
    }
    pendingClose_->start();
}
