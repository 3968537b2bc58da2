#include "LayoutFrame.h"

#include "CDextrelDoc.h"
#include "CShapePropertiesDlg.h"
#include "CDextrelView.h"
#include "CustomFileDialog.h"
#include "EffectRunner.h"
#include "LayoutDocumentCommands.h"
#include "LayoutRegionCommands.h"
#include "LayoutSteps.h"
#include "LayoutView.h"
#include "Placement.h"
#include "PlakettIds.h"
#include "ProgramStarter.h"
#include "ShapeListCommands.h"
#include "ShapeModel.h"
#include "WorkFolder.h"
#include "WorkImageEffects.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListWidget>
#include <QWindow>

void CLayoutFrame::OnSelchangeList()
{
    if (ShapeModel* model = ShapeModel::of(g_pDoc))
        model->OnSelchangeList();
}

namespace {

// Lets the window manager finish maximising: events are delivered until the
// window is shown and exposed and its size has held still for a moment (at
// most about a second, for platforms that never report a change).
void settleWindow(QWidget* window)
{
    QElapsedTimer clock;
    clock.start();
    QSize last = window->size();
    qint64 stableSince = 0;
    while (clock.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (window->size() != last) {
            last = window->size();
            stableSince = clock.elapsed();
            continue;
        }
        const QWindow* handle = window->windowHandle();
        const bool exposed = window->isVisible() && handle && handle->isExposed();
        if (exposed && clock.elapsed() - stableSince >= 100)
            return;
    }
}

} // namespace

void CLayoutFrame::OnInitialUpdate()
{
    registerScreenCommands();
    const bool first = firstInitialUpdate_;
    if (first)
        settleWindow(this);
    CMainFrame::OnInitialUpdate();
    firstInitialUpdate_ = false;
    ShapeModel* model = ShapeModel::of(g_pDoc);
    if (!model)
        return;
    CDextrelDoc& doc = model->doc();
    // The steps of the document before New or Open are not this one's: undo
    // must not bring back its pictures.
    DiscardAllSteps(doc);
    // A document file loaded just before (also the one named on the command
    // line, which is how the desktop opens a layout) is what the user asked
    // to see: only an update without one resets the shape set.
    if (doc.m_bLoadedFromFile == 0)
        ResetShapeSetAndPointFiles(*model, true);
    doc.m_bLoadedFromFile = 0;
    // The fish imported now starts unturned and unmirrored: neither the turns
    // and mirrors the placement record reports of the fish before it, nor a
    // wheel transform still pending on that fish, carry over to it.
    doc.m_bFlipHorizontal = doc.m_bFlipVertical = 0;
    if (g_pView) {
        g_pView->m_dTotalRotation = 0.0;
        g_pView->m_dPendingAngle = 0.0;
        g_pView->m_dPendingScale = 1.0;
        g_pView->m_bWheelSnapshotDue = 1;
    }
    model->ImportFish();
    // What New or Open has just made is nothing the user could lose.
    doc.SetModifiedFlag(false);
}

void CLayoutFrame::registerScreenCommands()
{
    if (screenCommandsRegistered_)
        return;
    screenCommandsRegistered_ = true;
    platform::CommandTable& table = commands();
    // First, so that a command of the program's own below keeps its handler
    // where its number is an effect row's too.
    registerLayoutHistoryCommands(table);
    registerShapePropertiesCommand(*this);
    registerWorkImageCommands(table);
    registerLayoutRegionCommands(table);
    registerShapeListCommands(table);
    registerLayoutDocumentCommands(table);
    // The canvas's planes are the layout's layers (the shapes below and above
    // the current one), its display their rendering. The effect rows that
    // change planes without a step (on no menu here) would put over the
    // shapes a picture that no step records and no render gives back, at once
    // or at the next drawing of the canvas (a settings dialog's overview, even
    // one cancelled): they stay disabled. The rows that record a step keep
    // their handlers.
    for (const EffectCommand& row : effectProgram().commands())
        if (row.kind == EffectKind::Planes)
            table.setUpdate(row.id, [](platform::CmdUI& ui) { ui.Enable(false); });
    table.setHandler(ID_GO_TO_EDIT_SCREEN, [this] {
        ShapeModel* model = ShapeModel::of(g_pDoc);
        if (!model)
            return;
        // A wheel transform still pending is the place the user sees: it is
        // confirmed, so that the record's turn agrees with its outline.
        shapeHost().confirmPendingEdit();
        PlacementView view;
        if (g_pView) {
            view.totalRotation = g_pView->m_dTotalRotation;
            view.canvasWidth = g_pView->m_nCanvasWidth;
            view.canvasHeight = g_pView->m_nCanvasHeight;
        }
        const QString startDir = m_strStartDir;
        OnGoToEditScreen(*model, view, [startDir] {
            QDir::setCurrent(startDir);
            return platform::startProgram(startDir, QStringLiteral("Velloq"));
        });
    });
    table.setUpdate(ID_GO_TO_EDIT_SCREEN,
                    [](platform::CmdUI& ui) { ui.Enable(g_pDoc && OnUpdateGoToEditScreen(*g_pDoc)); });
    // Main menu 128: the screen changes, as on tool bar 239.
    addMenu({QStringLiteral("画面遷移"), {ID_GO_TO_CUTOUT_SCREEN, ID_GO_TO_EDIT_SCREEN}});
    table.setHandler(ID_GO_TO_CUTOUT_SCREEN, [this] {
        // A changed layout is asked about before the other program starts.
        if (g_pDoc && !g_pDoc->SaveModified())
            return;
        const QString startDir = m_strStartDir;
        OnBackToCutOutScreen(
            [startDir] {
                QDir::setCurrent(startDir);
                return platform::startProgram(startDir, QStringLiteral("Scalmark"));
            },
            [this] { CloseWithoutQuestion(); });
    });
}

// ---- List box 1199 ----------------------------------------------------------------

int FrameShapeHost::GetListItemCount() const
{
    return g_pMainFrame ? g_pMainFrame->GetListItemCount() : 0;
}

void FrameShapeHost::InsertListItem(const std::string& text, int row)
{
    if (g_pMainFrame)
        g_pMainFrame->InsertListItem(QString::fromStdString(text), row);
}

void FrameShapeHost::DeleteListItem(int row)
{
    if (g_pMainFrame)
        g_pMainFrame->DeleteListItem(row);
}

void FrameShapeHost::ResetList()
{
    if (g_pMainFrame)
        g_pMainFrame->ResetList();
}

void FrameShapeHost::SetListSel(int row)
{
    if (g_pMainFrame)
        g_pMainFrame->SetListSel(row);
}

int FrameShapeHost::GetListSel() const
{
    return g_pMainFrame ? g_pMainFrame->listBox()->currentRow() : -1;
}

void FrameShapeHost::SelectShapeFromList()
{
    if (g_pMainFrame)
        g_pMainFrame->SelectShapeFromList();
}

// ---- The view -----------------------------------------------------------------------

int FrameShapeHost::canvasWidth() const
{
    return g_pView ? g_pView->m_nCanvasWidth : 0;
}

int FrameShapeHost::canvasHeight() const
{
    return g_pView ? g_pView->m_nCanvasHeight : 0;
}

platform::Rect FrameShapeHost::clientRect() const
{
    return g_pView ? g_pView->GetClientRect() : platform::Rect{};
}

platform::Point FrameShapeHost::scrollPosition() const
{
    if (!g_pView)
        return {};
    const QPoint p = g_pView->GetScrollPosition();
    return {p.x(), p.y()};
}

int FrameShapeHost::handleHalf() const
{
    return g_pView ? g_pView->m_nHandleHalf : 5;
}

float FrameShapeHost::zoom() const
{
    return g_pView ? g_pView->m_fZoom : 1.0f;
}

void FrameShapeHost::setDisplayMode(int mode)
{
    if (g_pView)
        g_pView->m_nDisplayMode = mode;
}

void FrameShapeHost::setOutlineClosed(int closed)
{
    if (g_pView)
        g_pView->m_bOutlineClosed = closed;
}

void FrameShapeHost::setGradientBarLengths(double len01, double len12)
{
    if (g_pView) {
        g_pView->m_dGradLen01 = len01;
        g_pView->m_dGradLen12 = len12;
    }
}

void FrameShapeHost::canvasSizeChanged()
{
    if (g_pView) {
        g_pView->UpdateFitZoom();
        g_pView->UpdateScrollSizes();
    }
}

void FrameShapeHost::InvalidateRect(const platform::Rect& rect, bool erase)
{
    if (g_pView)
        g_pView->InvalidateRect(rect, erase);
}

void FrameShapeHost::Invalidate(bool erase)
{
    if (g_pView)
        g_pView->Invalidate(erase);
}

// ---- Dialogs ----------------------------------------------------------------------------

std::optional<DocColor> FrameShapeHost::chooseColor(const DocColor& initial)
{
    const QColor c = QColorDialog::getColor(QColor(initial.red, initial.green, initial.blue), g_pMainFrame);
    if (!c.isValid())
        return std::nullopt;
    return DocColor{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                    static_cast<std::uint8_t>(c.blue())};
}

namespace {

std::optional<std::string> runFileDialog(bool open, const std::string& defaultExtension, const std::string& name,
                                         const std::string& filter, bool overwritePrompt)
{
    return askFilePath(g_pMainFrame, open, QString::fromStdString(defaultExtension), QString::fromStdString(name),
                       QString::fromStdString(filter), overwritePrompt);
}

} // namespace

std::optional<std::string> FrameShapeHost::askSaveFileName(const std::string& defaultExtension,
                                                           const std::string& initialName, const std::string& filter,
                                                           bool overwritePrompt)
{
    return runFileDialog(false, defaultExtension, initialName, filter, overwritePrompt);
}

std::optional<std::string> FrameShapeHost::askOpenFileName(const std::string& defaultExtension,
                                                           const std::string& filter)
{
    return runFileDialog(true, defaultExtension, std::string(), filter, false);
}

bool CLayoutFrame::OnCreateClient()
{
    m_pView = new CLayoutView(traits().view, this);
    setCentralWidget(m_pView);
    return true;
}

namespace {

CLayoutView* layoutView()
{
    return dynamic_cast<CLayoutView*>(g_pView);
}

template <class F>
void onLayoutView(F&& f)
{
    if (CLayoutView* view = layoutView())
        f(*view);
}

} // namespace

void FrameShapeHost::confirmPendingWheelEdit()
{
    onLayoutView([](CLayoutView& v) {
        if (v.m_bModeRotate || v.m_bModeZoom || v.m_bModeZoomH || v.m_bModeZoomV) {
            v.ConfirmEdit();
        } else if (v.m_bModeRotateFixed) {
            // A turn about the fixed point stays with the shape it was made
            // on, and the next shape's turns start from its own outline. A
            // shape without its one fixed point has no turn to confirm.
            if (v.transformPending())
                v.ConfirmEdit();
            v.m_bWheelSnapshotDue = 1;
        }
    });
}

void FrameShapeHost::confirmPendingEdit()
{
    onLayoutView([](CLayoutView& v) {
        if (v.transformPending())
            v.ConfirmEdit();
    });
}

void FrameShapeHost::InvalidateGradientBar()
{
    onLayoutView([](CLayoutView& v) { v.InvalidateGradientBar(); });
}

void FrameShapeHost::InvalidatePointHandles()
{
    onLayoutView([](CLayoutView& v) { v.InvalidatePointHandles(); });
}

void FrameShapeHost::InvalidatePointHandle(int index)
{
    onLayoutView([index](CLayoutView& v) { v.InvalidatePointHandle(index); });
}

platform::Rect FrameShapeHost::GetPointHandleRect(int index) const
{
    const CLayoutView* view = layoutView();
    return view ? view->GetPointHandleRect(index) : platform::Rect{};
}

void FrameShapeHost::collectOutlineArea()
{
    onLayoutView([](CLayoutView& v) { v.collectOutlineArea(); });
}

void FrameShapeHost::repaintOutlineArea()
{
    onLayoutView([](CLayoutView& v) { v.repaintOutlineArea(); });
}
