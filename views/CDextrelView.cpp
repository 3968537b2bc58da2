/*
 * Shows the document's current image in a scroll area through an off-screen RGB32 surface the size
 * of the viewport. Invalidation collects a region, and before each paint renderInvalid redraws its
 * bounding box through OnDraw; paintEvent then copies the asked region out. OnDraw fills the
 * ground, then draws one plane of the image at m_fZoom, chosen by the display mode. Fit mode
 * derives the zoom from the viewport, and the scroll ranges follow the zoomed image. Printing
 * renders through the same OnDraw, and screen capture replaces the document's image with a
 * bottom-up 24-bit copy of m_rcCapture.
 */
#include "CDextrelView.h"

#include "CCaptureRangeDlg.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandTable.h"
#include "CProcessingDlg.h"
#include "CustomFileDialog.h"
#include "Geometry.h"
#include "Numeric.h"
#include "PrintToFile.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "ScreenGrabber.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <vector>

// Set only by the non-pane constructor, and cleared by a destructor only while it still points at
// that view.
CDextrelView* g_pView = nullptr;

namespace {

// trunc(size * zoom) in double, saturated.
int zoomed(int size, float zoom)
{
    // Example: size 101 at zoom 1.5 gives 151.5, truncated to 151.
    return platform::truncToInt(static_cast<double>(size) * static_cast<double>(zoom));
}

// The part of r inside `within`, cut before the sides are taken: a rectangle
// round far points (from a damaged file) may be wider than an int can say.
QRect intersectedQRect(const platform::Rect& r, const QRect& within)
{
    const platform::Rect in = platform::intersect(
        r, {within.left(), within.top(), within.left() + within.width(), within.top() + within.height()});
    if (in.isEmpty())
        return {};
    // The intersection lies inside `within`, so its sides and extent fit the QRect.
    return QRect(in.left, in.top, in.width(), in.height());
}

} // namespace

// One static function object shared by every view; OnSize and the capture-range handlers wait
// through it, so replacing it changes all those waits at once.
std::function<void(int)>& CDextrelView::sleeper()
{
    static std::function<void(int)> sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    return sleep;
}

// The main view: it owns the range window and processing dialog and becomes g_pView; the pane
// constructor below creates neither and leaves g_pView alone.
CDextrelView::CDextrelView(const ViewTraits& traits, QWidget* parent) : QAbstractScrollArea(parent), traits_(traits)
{
    setFrameShape(QFrame::NoFrame);
    // The surface covers every pixel of the viewport: nothing is erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    m_pCaptureRangeDlg = new CCaptureRangeDlg(this);
    m_pProcessingDlg = new CProcessingDlg(this);
    g_pView = this;
}

CDextrelView::CDextrelView(PaneTag, const ViewTraits& traits, QWidget* parent)
    : QAbstractScrollArea(parent), traits_(traits)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
}

CDextrelView::~CDextrelView()
{
    // Only the main view's constructor creates these two dialogs.
    delete m_pCaptureRangeDlg;
    delete m_pProcessingDlg;
    // Destroying a pane view therefore leaves the main view's global untouched.
    if (g_pView == this)
        g_pView = nullptr;
}

CFwImage* CDextrelView::currentImage()
{
    return g_pDoc ? g_pDoc->m_pImage.get() : nullptr;
}

// ---- Initial update ---------------------------------------------------------

void CDextrelView::OnInitialUpdate()
{
    // Only the first call sizes the scroll area and records the canvas size; every call resets
    // zoom and all capture settings to their defaults.
    const bool first = firstInitialUpdate_;
    if (first) {
        SetScrollSizes(10, 10);
        m_nCanvasWidth = viewport()->width();
        m_nCanvasHeight = viewport()->height();
    }
    m_fZoom = 1.0f;
    m_rcCapture = {0, 0, 300, 240};
    m_nCaptureInterval = 1000;
    m_nStopMinutes = 10;
    m_nStopCount = 1000;
    m_nStopFreeGB = 1;
    m_bStopByMinutes = m_bStopByCount = m_bStopByFreeDisk = 1;
    ResetCaptureClock();
    m_bFirstTick = 1;
    m_strCapturePrefix = QStringLiteral("pic_");
    m_bCaptureRunning = m_bCaptureTimer = m_bRangeWindowShown = m_bCaptureRangeSet = 0;
    m_nCaptureCount = m_nCountAtStart = 0;
    InitialUpdateContent(first);
    // Cleared after InitialUpdateContent, so that call still sees whether this is the first
    // update.
    firstInitialUpdate_ = false;
    Invalidate();
}

std::function<CaptureClock()>& CDextrelView::captureTimeOfDay()
{
    // UTC time of day as hour, minute, second and millisecond; replaceable like sleeper.
    static std::function<CaptureClock()> now = [] {
        const QTime t = QDateTime::currentDateTimeUtc().time();
        return CaptureClock{t.hour(), t.minute(), t.second(), t.msec()};
    };
    return now;
}

void CDextrelView::ResetCaptureClock()
{
    // Two separate reads, so the two ticks may differ by a few milliseconds.
    m_tmLastTick = captureTimeOfDay()();
    m_tmTickStart = captureTimeOfDay()();
}

// ---- Drawing ----------------------------------------------------------------

void CDextrelView::OnDraw(ViewDC& dc)
{
    // The ground covers the visible client area once; the picture's own ground
    // (out to the larger of picture and client) is the same colour and lies
    // within it wherever it can be seen.
    const QPoint o = dc.origin();
    const platform::Rect client = GetClientRect();
    // The client rectangle moved by the dc's origin, so the fill lands on what is visible: an
    // origin of (40, 0) with an 800-wide client fills x from 40 to 840.
    const platform::Rect visible{client.left + o.x(), client.top + o.y(), client.right + o.x(), client.bottom + o.y()};
    dc.FillSolidRect(visible, traits_.ground);
    CFwImage* image = currentImage();
    // Without an image neither the picture nor the overlays are drawn, only the ground.
    if (!image)
        return;
    // A mode other than these four draws nothing but the ground and the overlays.
    switch (m_nDisplayMode) {
    case kDisplayBackground:
        if (!image->IsBackEmpty())
            image->DrawBack(dc, m_fZoom);
        break;
    case kDisplayOver:
        if (!image->IsOverEmpty())
            image->DrawOver(dc, m_fZoom);
        break;
    case kDisplayMask:
        if (!image->IsMaskEmpty())
            image->DrawMask(dc, m_fZoom);
        break;
    case kDisplayComposed:
        // Fit mode draws the whole picture; otherwise only the part under the client area at the
        // current scroll position is drawn.
        if (m_bFit) {
            image->Draw(dc, m_fZoom);
        } else {
            const QPoint s = GetScrollPosition();
            image->DrawVisiblePart(dc, {client.left + s.x(), client.top + s.y(), client.right + s.x(), client.bottom + s.y()},
                                   m_fZoom);
        }
        break;
    default:
        break;
    }
    DrawOverlays(dc);
}

void CDextrelView::renderInvalid()
{
    // A null surface or nothing invalid leaves the surface as it is.
    if (invalid_.isEmpty() || surface_.isNull())
        return;
    // The bounding box is drawn whole, so two small areas far apart redraw everything between
    // them.
    const QRect area = invalid_.boundingRect().intersected(surface_.rect());
    // Emptied before drawing, so anything invalidated during OnDraw starts a new region.
    invalid_ = QRegion();
    if (area.isEmpty())
        return;
    // The third argument limits drawing to the invalid area; the origin is the scroll position.
    ViewDC dc(surface_, GetScrollPosition(), area);
    OnDraw(dc);
}

void CDextrelView::paintEvent(QPaintEvent* event)
{
    renderInvalid();
    QPainter painter(viewport());
    // Source mode copies surface pixels as they are; with the opaque-paint attribute nothing is
    // erased under them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : event->region())
        painter.drawImage(r.topLeft(), surface_, r);
}

bool CDextrelView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const QSize size = viewport()->size();
        if (surface_.size() != size) {
            // At least 1 by 1, so a collapsed viewport still gets a non-null surface; a new
            // image's pixels are undefined, hence the whole of it is invalidated.
            surface_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            invalid_ = QRegion(surface_.rect());
        }
        // The page size changed, so the scroll ranges are recomputed before OnSize refits the
        // zoom.
        applyScrollRanges();
        OnSize();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CDextrelView::OnSize()
{
    if (!currentImage())
        return;
    // Every resize with an image waits 100 ms through sleeper before refitting.
    sleeper()(100);
    UpdateFitZoom();
    UpdateScrollSizes();
}

void CDextrelView::scrollContentsBy(int, int)
{
    // The surface is redrawn, not shifted: any scroll invalidates the whole viewport.
    Invalidate();
}

// The argument is ignored; Invalidate(true) and Invalidate() do the same.
void CDextrelView::Invalidate(bool)
{
    invalid_ = QRegion(viewport()->rect());
    viewport()->update();
}

void CDextrelView::InvalidateRect(const platform::Rect& rect, bool)
{
    // Clipped to the viewport first; a rectangle wholly outside adds nothing and schedules no
    // paint.
    const QRect r = intersectedQRect(rect, viewport()->rect());
    if (r.isEmpty())
        return;
    invalid_ += r;
    viewport()->update(r);
}

ViewDC CDextrelView::surfaceDC()
{
    // No clip: callers draw straight onto the surface and then call flushSurface.
    return ViewDC(surface_, GetScrollPosition());
}

void CDextrelView::flushSurface(const QRect& deviceRect)
{
    // Only schedules a paint; deviceRect is not added to invalid_, so the drawn pixels are copied
    // as they stand.
    viewport()->update(deviceRect);
}

// ---- Scrolling ----------------------------------------------------------------

void CDextrelView::SetScrollSizes(int cx, int cy)
{
    // Negative sizes become 0, which leaves no scroll range.
    total_ = QSize(std::max(cx, 0), std::max(cy, 0));
    applyScrollRanges();
}

void CDextrelView::applyScrollRanges()
{
    const QSize page = viewport()->size();
    // Range is total minus page, never below 0: a total of 1200 in an 800-wide viewport gives 0 to
    // 400, a page step of 800 and a single step of 80.
    horizontalScrollBar()->setRange(0, std::max(0, total_.width() - page.width()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, total_.height() - page.height()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 10));
}

QPoint CDextrelView::GetScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CDextrelView::ScrollToPosition(QPoint pos)
{
    horizontalScrollBar()->setValue(pos.x());
    verticalScrollBar()->setValue(pos.y());
}

platform::Rect CDextrelView::GetClientRect() const
{
    return {0, 0, viewport()->width(), viewport()->height()};
}

// ---- Zoom -------------------------------------------------------------------

float CDextrelView::fitZoom(int clientWidth, int clientHeight, int imageWidth, int imageHeight)
{
    const float zx = static_cast<float>(clientWidth) / static_cast<float>(imageWidth);
    const float zy = static_cast<float>(clientHeight) / static_cast<float>(imageHeight);
    // The smaller ratio keeps the whole image visible: client 800x600 and image 1600x900 give 0.5
    // and 0.667, so 0.5.
    return zy < zx ? zy : zx;
}

void CDextrelView::UpdateFitZoom()
{
    if (!m_bFit)
        return;
    const CFwImage* image = currentImage();
    // A picture without pixels has no fit zoom; the zoom stays.
    if (!image || image->width <= 0 || image->height <= 0)
        return;
    m_fZoom = fitZoom(viewport()->width(), viewport()->height(), image->width, image->height);
}

void CDextrelView::UpdateScrollSizes()
{
    const CFwImage* image = currentImage();
    // Fit mode and no image both leave no scrolling.
    if (m_bFit || !image) {
        SetScrollSizes(0, 0);
        return;
    }
    // Zoomed size minus one, truncated: 1000 pixels at zoom 1.5 give 1499.
    SetScrollSizes(platform::truncToInt(static_cast<double>(image->width) * static_cast<double>(m_fZoom) - 1.0),
                   platform::truncToInt(static_cast<double>(image->height) * static_cast<double>(m_fZoom) - 1.0));
}

platform::Rect CDextrelView::GetImageRect() const
{
    const CFwImage* image = currentImage();
    if (!image)
        return {};
    // Measured from the client's top-left, without the scroll position, and clipped to the client.
    return intersect({0, 0, zoomed(image->width, m_fZoom), zoomed(image->height, m_fZoom)}, GetClientRect());
}

void CDextrelView::SaveFitSetting()
{
    // Stored as the text TRUE or FALSE under view/sFit.
    platform::profile().writeString("view", "sFit", m_bFit ? "TRUE" : "FALSE");
}

void CDextrelView::afterZoomChange()
{
    // Fit is cleared first, so the UpdateFitZoom that follows returns at once and the new zoom
    // stands.
    m_bFit = 0;
    UpdateFitZoom();
    UpdateScrollSizes();
    Invalidate();
    SaveFitSetting();
}

void CDextrelView::OnViewFit()
{
    // Already in fit mode: nothing is redrawn or saved.
    if (m_bFit)
        return;
    m_bFit = 1;
    UpdateFitZoom();
    UpdateScrollSizes();
    Invalidate(true);
    SaveFitSetting();
}

void CDextrelView::OnViewActualSize()
{
    m_fZoom = 1.0f;
    afterZoomChange();
}

void CDextrelView::OnZoomIn()
{
    // Relative to the current zoom, which is the fit zoom when fit was on: 1.0 becomes 1.5, then
    // 2.25.
    m_fZoom = static_cast<float>(m_fZoom * 1.5);
    afterZoomChange();
}

void CDextrelView::OnZoomOut()
{
    // Roughly the inverse of zoom in: 1.5 becomes about 1.0.
    m_fZoom = m_fZoom * 0.6666667f;
    afterZoomChange();
}

// ---- Display modes ------------------------------------------------------------

void CDextrelView::setDisplayMode(int mode)
{
    // The mode is kept even without an image and applies at the next draw.
    m_nDisplayMode = mode;
    if (!currentImage())
        return;
    // Other modes invalidate only the zoomed picture area; composed mode invalidates the whole
    // viewport.
    InvalidateRect(GetImageRect(), true);
    if (mode == kDisplayComposed)
        Invalidate(true);
}

void CDextrelView::OnDisplayComposed()
{
    setDisplayMode(kDisplayComposed);
}

void CDextrelView::OnDisplayOver()
{
    setDisplayMode(kDisplayOver);
}

void CDextrelView::OnDisplayMask()
{
    setDisplayMode(kDisplayMask);
}

void CDextrelView::OnDisplayBackground()
{
    setDisplayMode(kDisplayBackground);
}

void CDextrelView::updateDisplayMode(platform::CmdUI& ui, int mode) const
{
    ui.SetCheck(m_nDisplayMode == mode);
    // The display-mode commands work only in composite mode.
    ui.Enable(g_pDoc && g_pDoc->m_bComposite);
}

void CDextrelView::ClearEditModes()
{
    // Only the rotate and zoom modes cancel a pending edit; every mode flag is then cleared.
    if (m_bModeRotate || m_bModeRotateFixed || m_bModeZoom || m_bModeZoomH || m_bModeZoomV)
        CancelEdit();
    m_bModeZoomV = m_bModeZoomH = m_bModeZoom = m_bModePoints = m_bModeGradient = m_bModeRotate = m_bModeDrag =
        m_bModeSelect = m_bModeRotateFixed = m_bModeFix = m_bModeDelete = 0;
}

void CDextrelView::registerCommands(platform::CommandTable& commands)
{
    const struct {
        int id;
        int mode;
        void (CDextrelView::*handler)();
    } modes[] = {{ID_DISPLAY_COMPOSED, kDisplayComposed, &CDextrelView::OnDisplayComposed},
                 {ID_DISPLAY_OVER, kDisplayOver, &CDextrelView::OnDisplayOver},
                 {ID_DISPLAY_MASK, kDisplayMask, &CDextrelView::OnDisplayMask},
                 {ID_DISPLAY_BACKGROUND, kDisplayBackground, &CDextrelView::OnDisplayBackground}};
    for (const auto& m : modes) {
        // The member pointer is captured by value, so each command calls its own handler.
        commands.setHandler(m.id, [this, h = m.handler] { (this->*h)(); });
        commands.setUpdate(m.id, [this, mode = m.mode](platform::CmdUI& ui) { updateDisplayMode(ui, mode); });
    }
    commands.setHandler(ID_VIEW_FIT, [this] { OnViewFit(); });
    commands.setUpdate(ID_VIEW_FIT, [this](platform::CmdUI& ui) {
        ui.SetCheck(m_bFit != 0);
        ui.Enable(currentImage() != nullptr);
    });
    commands.setHandler(ID_VIEW_ACTUAL_SIZE, [this] { OnViewActualSize(); });
    commands.setUpdate(ID_VIEW_ACTUAL_SIZE, [this](platform::CmdUI& ui) {
        ui.SetCheck(m_bFit == 0);
        ui.Enable(currentImage() != nullptr);
    });
    commands.setHandler(ID_VIEW_ZOOM_IN, [this] { OnZoomIn(); });
    commands.setHandler(ID_VIEW_ZOOM_OUT, [this] { OnZoomOut(); });
    commands.setHandler(ID_FILE_PRINT, [this] { OnFilePrint(); });
    commands.setHandler(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    commands.setHandler(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    // All nine commands reach the same document handler.
    for (int id : {ID_VIEW_EMPTY_1, ID_VIEW_EMPTY_2, ID_VIEW_EMPTY_3, ID_VIEW_EMPTY_4, ID_VIEW_EMPTY_5, ID_VIEW_EMPTY_6,
                   ID_VIEW_EMPTY_7, ID_VIEW_EMPTY_8, ID_VIEW_EMPTY_9})
        commands.setHandler(id, [] {
            if (g_pDoc)
                g_pDoc->OnEmptyCommand();
        });
}

// ---- Printing -----------------------------------------------------------------

QRect CDextrelView::printTarget(QSize page, QSize printable)
{
    // Either size empty gives an empty target, and nothing is drawn.
    if (page.isEmpty() || printable.isEmpty())
        return {};
    const QSize fitted = page.scaled(printable, Qt::KeepAspectRatio);
    // Keeps the aspect ratio from the top-left: an 800x600 page onto 4800x6800 becomes 4800x3600.
    return {QPoint(0, 0), fitted.expandedTo(QSize(1, 1))};
}

void CDextrelView::printPages(QPrinter& printer)
{
    // The client area as the screen shows it (ground, zoom, picture), scaled
    // whole onto the printable area: a printer's pixels are much finer than
    // the screen's, so a one-to-one copy is a postage stamp or runs off the page.
    QImage page(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Seen through the scroll position, as the screen is: a scrolled view
    // prints the part it shows.
    ViewDC dc(page, GetScrollPosition());
    OnDraw(dc);
    QPainter painter(&printer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(printTarget(page.size(), QSize(printer.width(), printer.height())), page);
}

QPrinter& CDextrelView::printerSettings()
{
    // Made on first use and kept to the end of the process: a printer must
    // not outlive the application's connection to the print system, which
    // a static object destroyed after main() would.
    static QPrinter* const printer = new QPrinter;
    return *printer;
}

void CDextrelView::printTo(QPrinter& printer)
{
    // Printing to a file goes through print_to_file, with printPages drawing into the PDF printer
    // it supplies.
    if (print_to_file::printsToFile(printer))
        print_to_file::printIntoFile(printer, [this](QPrinter& pdf) { printPages(pdf); });
    else
        printPages(printer);
}

void CDextrelView::OnFilePrint()
{
    QPrintDialog dialog(&printerSettings(), this);
    print_to_file::guardPrintDialog(dialog);
    if (dialog.exec() == QDialog::Accepted)
        printTo(printerSettings());
}

void CDextrelView::OnFilePrintDirect()
{
    // Straight to the printer; a PDF file is always named anew, so that no
    // file is replaced without the question.
    if (!QPrinterInfo::availablePrinters().isEmpty() && !print_to_file::printsToFile(printerSettings()))
        return printPages(printerSettings());
    // No printer: the page goes to a PDF file the user names, laid out as set.
    const auto path = askFilePath(this, false, QStringLiteral("pdf"), QFileInfo(print_to_file::proposedFile()).fileName(),
                                  QStringLiteral("PDF (*.pdf)|*.pdf||"));
    if (!path)
        return;
    // A fresh printer that takes only the page layout from the shared settings.
    QPrinter printer;
    printer.setPageLayout(printerSettings().pageLayout());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(path->c_str()));
    printTo(printer);
}

void CDextrelView::OnFilePrintPreview()
{
    QPrintPreviewDialog dialog(&printerSettings(), this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { printTo(*printer); });
    // The preview's own print action is replaced: the print dialog asks, the page prints with the
    // shared settings, and the preview closes.
    print_to_file::replacePreviewPrint(dialog, [this, &dialog] {
        QPrintDialog print(&printerSettings(), &dialog);
        print_to_file::guardPrintDialog(print);
        if (print.exec() != QDialog::Accepted)
            return;
        printTo(printerSettings());
        dialog.accept();
    });
    dialog.exec();
}

// ---- Capture-range window and processing dialog -------------------------------

void CDextrelView::OnTestCapture()
{
    // The setting is restored afterwards, so a test grab leaves m_rcCapture as it was; the
    // document's image is still replaced.
    const platform::Rect kept = m_rcCapture;
    m_rcCapture = m_pCaptureRangeDlg->screenRect();
    m_pCaptureRangeDlg->hideWindow();
    // The grab happens 1000 ms after the range window is hidden.
    sleeper()(1000);
    CaptureRangePreview();
    m_pCaptureRangeDlg->showWindow();
    m_rcCapture = kept;
}

void CDextrelView::OnSetCaptureRange()
{
    m_rcCapture = m_pCaptureRangeDlg->screenRect();
    // Unlike the test, the window's rectangle stays and the window is not shown again.
    m_bCaptureRangeSet = 1;
    m_pCaptureRangeDlg->hideWindow();
    m_bRangeWindowShown = 0;
    sleeper()(1000);
    CaptureRangePreview();
}

void CDextrelView::OnCancelProcessing()
{
    // Clears the document's busy flag as well as hiding the dialog.
    if (g_pDoc)
        g_pDoc->m_bBusy = 0;
    if (m_pProcessingDlg)
        m_pProcessingDlg->hide();
}

void CDextrelView::ShowProcessingDlg()
{
    // Created on first use, only shown afterwards.
    if (!m_pProcessingDlg->IsCreated())
        m_pProcessingDlg->Create();
    else
        m_pProcessingDlg->show();
}

void CDextrelView::HideProcessingDlg(int, int)
{
    // The arguments are ignored; this also clears the document's busy flag.
    OnCancelProcessing();
}

QImage CDextrelView::grabScreen(const platform::Rect& rect)
{
    return platform::grabScreenRect(rect);
}

void CDextrelView::CaptureScreen()
{
    // A rectangle without area makes no picture; the current one stays.
    if (!g_pDoc || m_rcCapture.isEmpty())
        return;
    const QImage shot = grabScreen(m_rcCapture);
    const int w = m_rcCapture.width(), h = m_rcCapture.height();
    // Rows are padded to strideFor(w), and the padding stays zero.
    const std::size_t stride = strideFor(w);
    std::vector<BYTE> rows(stride * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        // Stored bottom-up: with h = 240, screen row 0 goes to row 239.
        BYTE* dst = rows.data() + static_cast<std::size_t>(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            // Three bytes per pixel in blue, green, red order.
            dst[3 * x] = static_cast<BYTE>(qBlue(src[x]));
            dst[3 * x + 1] = static_cast<BYTE>(qGreen(src[x]));
            dst[3 * x + 2] = static_cast<BYTE>(qRed(src[x]));
        }
    }
    auto image = std::make_unique<CFwImage>();
    image->SetDisp(w, h, rows.data());
    image->bytesPerPixel = 3;
    image->bitCount = 24;
    // The new image replaces the document's, so every plane of the old picture goes with it.
    g_pDoc->m_pImage = std::move(image);
}

void CDextrelView::CaptureRangePreview()
{
    if (!g_pDoc || m_rcCapture.isEmpty())
        return;
    CaptureScreen();
    // The zoom is refitted before the scroll sizes, which depend on it.
    UpdateFitZoom();
    m_nDisplayMode = kDisplayComposed;
    Invalidate();
    UpdateScrollSizes();
}
