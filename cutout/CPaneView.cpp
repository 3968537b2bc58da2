/*
 * The three editing panes of Scalmark (photo, cut and remainder) share this view class, and a
 * PaneSpec picks what differs: which document picture a pane zooms and scrolls over, its command
 * ids and menus, and the order of its point menu. Mouse and arrow-key events become calls on an
 * OutlineEditor that edit() builds for each event. It works over the document, the three panes'
 * EditPane adapters, and the drag state of the main view or, with no main view, a spare state.
 * Drawing paints the picture, then the point handles and the outline in XOR. Dragging one pane's
 * scroll thumb moves the other panes that are not in fit mode.
 */
#include "CPaneView.h"

#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "ClippedLine.h"
#include "CommandTable.h"
#include "Numeric.h"
#include "OutlineGeometry.h"
#include "PolygonRegion.h"
#include "ResourceIds.h"
#include "ScalmarkIds.h"
#include "WorkIds.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

// Set by the CCenterView and CDKPView constructors, and cleared by their destructors only while
// they still point at that object. cutoutPanes reads them together with g_pView.
CCenterView* g_pCenterView = nullptr;
CDKPView* g_pDKPView = nullptr;

namespace {

// The handle box reaches this far each way from the point, so it is 10 pixels wide, end-exclusive.
constexpr int kHandleHalf = 5;

int trunc(float v)
{
    return platform::truncToInt(static_cast<double>(v));
}

// Scalmark's document, or null; every drawing and editing path below checks for null first.
CCutoutDoc* doc()
{
    return cutoutDoc();
}

// The pane's texts: the same in all three panes.
struct PaneText {
    // A member pointer lets one table serve all three panes: desc_.*id yields the id that belongs
    // to the pane at hand.
    int PaneSpec::*id;
    const char* text;
};
// Seven commands; registerCommands adds each pane's own id for each entry and gives it this text.
const PaneText kPaneTexts[] = {
    {&PaneSpec::fitId, "画面にフィット"},
    {&PaneSpec::actualId, "等倍で表示"},
    {&PaneSpec::showPointsId, "ポイントを表示する"},
    {&PaneSpec::hidePointsId, "ポイントを表示しない"},
    {&PaneSpec::refreshId, "表示の更新"},
    {&PaneSpec::deleteId, "削除"},
    {&PaneSpec::colourId, "色変更"},
};

// A handle's four corner circles of the selected point, in this order.
struct Corner {
    // Edges in zoomed coordinates, kept as floats and truncated only when drawn.
    float l, t, r, b;
};

} // namespace

// ---- Pane table ---------------------------------------------------------------------

const PaneSpec& PaneSpec::photo()
{
    // Each spec is built on the first call and the same object is returned afterwards.
    static const PaneSpec s{Kind::Photo, ID_VIEW_FIT, ID_VIEW_ACTUAL_SIZE, ID_PHOTO_POINTS_SHOW, ID_PHOTO_POINTS_HIDE,
                            ID_PHOTO_REFRESH, 170, 215, ID_PHOTO_POINT_DELETE, ID_POINT_COLOR, true};
    return s;
}

const PaneSpec& PaneSpec::cut()
{
    static const PaneSpec s{Kind::Cut, ID_CUT_VIEW_FIT, ID_CUT_VIEW_ACTUAL_SIZE, ID_CUT_POINTS_SHOW, ID_CUT_POINTS_HIDE,
                            ID_CUT_REFRESH, 216, 218, ID_CUT_POINT_DELETE, ID_CUT_POINT_COLOR, false};
    return s;
}

const PaneSpec& PaneSpec::remainder()
{
    static const PaneSpec s{Kind::Remainder, ID_REMAINDER_VIEW_FIT, ID_REMAINDER_VIEW_ACTUAL_SIZE,
                            ID_REMAINDER_POINTS_SHOW, ID_REMAINDER_POINTS_HIDE, ID_REMAINDER_REFRESH, 207, 217,
                            ID_REMAINDER_POINT_DELETE, ID_REMAINDER_POINT_COLOR, false};
    return s;
}

// Fixed order: the main view (only when it is a CPaneView), then the cut pane, then the remainder
// pane. Any entry may be null, and edit() builds its pane array in this order.
std::array<CPaneView*, 3> cutoutPanes()
{
    return {dynamic_cast<CPaneView*>(g_pView), g_pCenterView, g_pDKPView};
}

// ---- XOR segment ----------------------------------------------------------------------

void XorSegment(ViewDC& dc, platform::Point a, platform::Point b)
{
    // The line is written straight into the target image's pixels, offset by the DC's origin and
    // kept within its clip box.
    QImage& target = dc.target();
    const QPoint o = dc.origin();
    platform::xorLine(target.bits(), target.bytesPerLine(), {o.x(), o.y()}, a, b, dc.clipBox());
}

// ---- The pane as the editing sees it ----------------------------------------------------

namespace {

// Gives OutlineEditor a pane's handle boxes, edge region, invalidation, zoom, scroll and key-move
// flag. Each pane owns one through editPane_.
class PaneEditAdapter final : public EditPane {
public:
    explicit PaneEditAdapter(CPaneView& view) : v_(view) {}

    platform::Rect GetPointHandleRect(int index) const override { return v_.GetPointHandleRect(index); }
    void SetEdgeRegion(int edge, int halfWidth) override { v_.SetEdgeRegion(edge, halfWidth); }
    // The client-space region that SetEdgeRegion built last.
    platform::PolygonRegion edgeRegion() const override { return v_.m_rgnEdgeClient; }
    void invalidateRect(const platform::Rect& rect) override { v_.InvalidateRect(rect, true); }
    void invalidateRegion(const platform::PolygonRegion& region) override
    {
        // Strips of a few rows, each as wide as its widest span: a long band
        // becomes a few hundred rectangles instead of one per row.
        constexpr int kStrip = 8;
        // Example: rows 0 to 19 give the strips [0,8), [8,16) and [16,20). Each strip invalidates
        // one rectangle, from the smallest x0 to the largest x1 of all its spans. A strip with no
        // spans is skipped.
        for (int y = region.firstRow(); y < region.endRow(); y += kStrip) {
            int x0 = 0, x1 = 0;
            bool any = false;
            const int end = std::min(y + kStrip, region.endRow());
            for (int row = y; row < end; ++row)
                for (const platform::Span& span : region.rowSpans(row)) {
                    x0 = any ? std::min(x0, span.x0) : span.x0;
                    x1 = any ? std::max(x1, span.x1) : span.x1;
                    any = true;
                }
            if (any)
                v_.InvalidateRect({x0, y, x1, end}, true);
        }
    }
    void invalidateAll() override { v_.Invalidate(true); }
    // m_bFit is an int flag; any value other than 0 means fit.
    bool isFit() const override { return v_.m_bFit != 0; }
    float zoom() const override { return v_.m_fZoom; }
    platform::Point scrollPosition() const override
    {
        const QPoint s = v_.GetScrollPosition();
        return {s.x(), s.y()};
    }
    void xorLine(platform::Point a, platform::Point b) override
    {
        // Only where the outline itself is drawn, and in the same logical
        // coordinates, so that the lines cancel the outline's segments.
        if (!v_.drawsOutline())
            return;
        // Image point to zoomed coordinates with no scroll subtracted, the same mapping
        // DrawOutline uses.
        auto at = [this](platform::Point p) {
            return platform::Point{trunc(static_cast<float>(p.x) * v_.m_fZoom), trunc(static_cast<float>(p.y) * v_.m_fZoom)};
        };
        // Draws outside a paint event, then flushes only the segment's bounding box in surface
        // coordinates. Example: pa (10,20) and pb (30,5) with origin (0,0) flush the box from
        // (10,5) to (30,20).
        ViewDC dc = v_.surfaceDC();
        const platform::Point pa = at(a), pb = at(b);
        XorSegment(dc, pa, pb);
        const QPoint o = dc.origin();
        v_.flushSurface(QRect(QPoint(std::min(pa.x, pb.x) - o.x(), std::min(pa.y, pb.y) - o.y()),
                              QPoint(std::max(pa.x, pb.x) - o.x(), std::max(pa.y, pb.y) - o.y())));
    }
    void viewActualSize() override { v_.OnViewActualSize(); }
    // Returned by reference so the editor can change the view's flag itself.
    int& keyMove() override { return v_.m_bKeyMove; }

private:
    CPaneView& v_;
};

// The drag state while there is no main view (panes made on their own).
struct SpareEditState {
    platform::Point oldPoint;
    int afterDblClk = 0, outlineClosed = 0;
    EditPane* capture = nullptr;
} g_spareEditState;

// The editor over the three panes with the main view's drag state; nothing
// without Scalmark's document.
template <class F> void edit(F f)
{
    // A new editor is built for every event. Its state comes from the main view's drag fields, or
    // from the spare state when there is no main view.
    CCutoutDoc* d = doc();
    if (!d)
        return;
    auto* main = dynamic_cast<CPaneView*>(g_pView);
    SpareEditState& spare = g_spareEditState;
    OutlineEditState state{main ? main->m_ptOldPoint : spare.oldPoint, main ? main->m_bAfterDblClk : spare.afterDblClk,
                           main ? main->m_bOutlineClosed : spare.outlineClosed, main ? main->m_pCapture : spare.capture};
    std::array<EditPane*, 3> panes{};
    const std::array<CPaneView*, 3> views = cutoutPanes();
    // A pane that does not exist is passed as null.
    for (std::size_t k = 0; k < 3; ++k)
        panes[k] = views[k] ? &views[k]->editPane() : nullptr;
    OutlineEditor editor(*d, state, panes);
    f(editor);
}

} // namespace

// ---- Construction -------------------------------------------------------------------

CPaneView::CPaneView(const PaneSpec& desc, const ViewTraits& traits, QWidget* parent)
    : CDextrelView(traits, parent), desc_(desc)
{
    init();
}

CPaneView::CPaneView(const PaneSpec& desc, const ViewTraits& traits, QWidget* parent, PaneTag tag)
    : CDextrelView(tag, traits, parent), desc_(desc)
{
    init();
}

// Clears any capture pointer that still names this pane's adapter, so that a later edit() never
// reaches the adapter once it has been destroyed with this view.
CPaneView::~CPaneView()
{
    if (auto* main = dynamic_cast<CPaneView*>(g_pView); main && main->m_pCapture == editPane_.get())
        main->m_pCapture = nullptr;
    if (g_spareEditState.capture == editPane_.get())
        g_spareEditState.capture = nullptr;
}

void CPaneView::init()
{
    // Panes start at actual size. Strong focus lets arrow keys reach the pane. sliderMoved fires
    // only while the thumb is dragged, so scrolling with the arrows or by page is not
    // synchronised.
    editPane_ = std::make_unique<PaneEditAdapter>(*this);
    m_bFit = 0;
    setFocusPolicy(Qt::StrongFocus);
    connect(horizontalScrollBar(), &QScrollBar::sliderMoved, this, [this](int pos) { OnHScroll(pos); });
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int pos) { OnVScroll(pos); });
}

CCutoutView::CCutoutView(QWidget* parent) : CPaneView(PaneSpec::photo(), ViewTraits(), parent)
{
    setObjectName(QStringLiteral("CDextrelView"));
}

CCutoutView::~CCutoutView() = default;

CCenterView::CCenterView(QWidget* parent) : CPaneView(PaneSpec::cut(), ViewTraits(), parent, PaneTag{})
{
    setObjectName(QStringLiteral("CCenterView"));
    g_pCenterView = this;
}

CCenterView::~CCenterView()
{
    // Only clears the pointer while it still names this pane, so a newer cut pane stays
    // registered.
    if (g_pCenterView == this)
        g_pCenterView = nullptr;
}

CDKPView::CDKPView(QWidget* parent) : CPaneView(PaneSpec::remainder(), ViewTraits(), parent, PaneTag{})
{
    setObjectName(QStringLiteral("CDKPView"));
    g_pDKPView = this;
}

CDKPView::~CDKPView()
{
    if (g_pDKPView == this)
        g_pDKPView = nullptr;
}

void CDKPView::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    // No tracked mosaic cell after the initial update.
    m_nMosaicCell = -1;
}

// ---- Pictures -----------------------------------------------------------------------

CFwImage* CPaneView::zoomImage() const
{
    // The photo pane zooms on the photo; the cut and remainder panes zoom on the work picture.
    if (!g_pDoc)
        return nullptr;
    return desc_.kind == PaneSpec::Kind::Photo ? g_pDoc->m_pImage.get() : g_pDoc->m_pWorkImage.get();
}

CFwImage* CPaneView::scrollImage() const
{
    // Only the remainder pane scrolls over the work picture; the photo and cut panes take their
    // scroll range from the photo.
    if (!g_pDoc)
        return nullptr;
    return desc_.kind == PaneSpec::Kind::Remainder ? g_pDoc->m_pWorkImage.get() : g_pDoc->m_pImage.get();
}

bool CPaneView::hasPicture() const
{
    return zoomImage() != nullptr;
}

// ---- Coordinates --------------------------------------------------------------------

platform::Rect CPaneView::HandleRect(platform::Point p, bool fit, float zoom, QPoint scroll)
{
    // A point near an end of the int range keeps a handle that ends there.
    auto shifted = [](int v, int by) { return platform::clampToInt(static_cast<long long>(v) + by); };
    // In fit mode the zoom is applied and the scroll ignored; otherwise the scroll is subtracted
    // and no zoom is applied. Example: p (100,50) at fit zoom 0.5 gives the box (45,20,55,30).
    // Unfitted with scroll (30,10), it gives (65,35,75,45).
    platform::Point c;
    if (fit)
        c = {trunc(static_cast<float>(p.x) * zoom), trunc(static_cast<float>(p.y) * zoom)};
    else
        c = {shifted(p.x, -scroll.x()), shifted(p.y, -scroll.y())};
    return {shifted(c.x, -kHandleHalf), shifted(c.y, -kHandleHalf), shifted(c.x, kHandleHalf), shifted(c.y, kHandleHalf)};
}

// Divides by the zoom, so zoom must not be 0. Example: client (40,30), zoom 2 and scroll (5,0)
// give (25,15). At zoom 1 this and ImageToClient undo each other.
platform::Point CPaneView::ClientToImage(QPoint client, float zoom, QPoint scroll)
{
    return {trunc(static_cast<float>(client.x()) / zoom + static_cast<float>(scroll.x())),
            trunc(static_cast<float>(client.y()) / zoom + static_cast<float>(scroll.y()))};
}

QPoint CPaneView::ImageToClient(platform::Point p, float zoom, QPoint scroll)
{
    return {trunc(static_cast<float>(p.x) * zoom - static_cast<float>(scroll.x())),
            trunc(static_cast<float>(p.y) * zoom - static_cast<float>(scroll.y()))};
}

// An out-of-range index or a missing document gives an empty box, which HitSelectedPoint treats as
// a miss.
platform::Rect CPaneView::GetPointHandleRect(int index) const
{
    const CCutoutDoc* d = doc();
    if (!d || index < 0 || static_cast<std::size_t>(index) >= d->m_outline.size())
        return {};
    return HandleRect(d->m_outline[static_cast<std::size_t>(index)], m_bFit != 0, m_fZoom, GetScrollPosition());
}

// Builds the six-vertex hexagon around outline edge `edge` in image coordinates and stores it in
// the document. It then maps the vertices to this pane's client coordinates for the region used
// for invalidation.
void CPaneView::SetEdgeRegion(int edge, int halfWidth)
{
    CCutoutDoc* d = doc();
    if (!d || edge < 0 || static_cast<std::size_t>(edge) >= d->m_outline.size())
        return;
    const EdgeHexagon hexagon = EdgeHexagonVertices(d->m_outline, edge, halfWidth);
    std::copy(hexagon.begin(), hexagon.end(), d->m_ptEdge);
    d->m_rgnEdge = platform::PolygonRegion(std::span<const platform::Point>(hexagon));
    const QPoint scroll = GetScrollPosition();
    for (std::size_t k = 0; k < 6; ++k) {
        const QPoint c = ImageToClient(hexagon[k], m_fZoom, scroll);
        m_ptEdgeClient[k] = {c.x(), c.y()};
    }
    m_rgnEdgeClient = platform::PolygonRegion(std::span<const platform::Point>(m_ptEdgeClient));
}

bool CPaneView::HitSelectedPoint(int x, int y, int selected) const
{
    // -1 means no selected point. The test is end-exclusive: x equal to r.right misses.
    if (selected == -1)
        return false;
    const platform::Rect r = GetPointHandleRect(selected);
    return !r.isEmpty() && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

platform::Rect CPaneView::GetVisibleImageRect() const
{
    // Always uses the photo, whatever the pane: the zoomed photo rectangle cut to the client area.
    // It is empty when there is no photo.
    const CFwImage* photo = g_pDoc ? g_pDoc->m_pImage.get() : nullptr;
    if (!photo)
        return {};
    return intersect({0, 0, platform::truncToInt(photo->width * static_cast<double>(m_fZoom)),
                      platform::truncToInt(photo->height * static_cast<double>(m_fZoom))},
                     GetClientRect());
}

// ---- Zoom and scrolling -------------------------------------------------------------

void CPaneView::UpdateFitZoom()
{
    // Unfitted panes always show at zoom 1. A fitted pane with no picture, or one with a zero
    // side, keeps its current zoom.
    if (!m_bFit) {
        m_fZoom = 1.0f;
        return;
    }
    const CFwImage* image = zoomImage();
    if (!image || image->width <= 0 || image->height <= 0)
        return;
    m_fZoom = fitZoom(viewport()->width(), viewport()->height(), image->width, image->height);
}

void CPaneView::UpdateScrollSizes()
{
    // Fit mode has no scroll range. Otherwise the range is one less than the picture: 800x600
    // gives 799 and 599.
    const CFwImage* image = scrollImage();
    if (m_bFit || !image) {
        SetScrollSizes(0, 0);
        return;
    }
    SetScrollSizes(image->width - 1, image->height - 1);
}

void CPaneView::OnInitialUpdate()
{
    if (desc_.kind == PaneSpec::Kind::Photo) {
        // Capture defaults and the clock; Scalmark loads nothing here.
        CDextrelView::OnInitialUpdate();
        SetScrollSizes(10, 10);
        return;
    }
    // The cut and remainder panes start at zoom 1 with a 100x100 range until UpdateScrollSizes
    // sets the picture's range.
    SetScrollSizes(100, 100);
    m_fZoom = 1.0f;
    Invalidate();
}

void CPaneView::OnSize()
{
    // Without a picture, a resize changes neither zoom nor scroll range.
    if (!hasPicture())
        return;
    sleeper()(100);
    // The zoom comes first; the scroll sizes then follow the fit flag.
    UpdateFitZoom();
    UpdateScrollSizes();
}

void CPaneView::OnHScroll(int position)
{
    syncScroll(Qt::Horizontal, position);
}

void CPaneView::OnVScroll(int position)
{
    syncScroll(Qt::Vertical, position);
}

void CPaneView::syncScroll(Qt::Orientation bar, int position)
{
    // A drag to position 0 is not passed on to the other panes.
    if (position == 0)
        return;
    // Fitted panes have no scroll range and are skipped. setValue does not emit sliderMoved, so
    // the other panes do not echo the change back.
    for (CPaneView* pane : cutoutPanes()) {
        if (!pane || pane == this || pane->m_bFit)
            continue;
        QScrollBar* other = bar == Qt::Horizontal ? pane->horizontalScrollBar() : pane->verticalScrollBar();
        other->setValue(position);
        pane->Invalidate(true);
    }
}

// ---- Drawing --------------------------------------------------------------------------

void CPaneView::OnDraw(ViewDC& dc)
{
    if (desc_.kind == PaneSpec::Kind::Photo) {
        // The photo as the shared view draws it (display mode 4), then the
        // overlays of this pane.
        CDextrelView::OnDraw(dc);
        if (zoomImage()) {
            for (std::size_t i = 0, n = doc() ? doc()->m_outline.size() : 0; i < n; ++i)
                DrawPointHandle(dc, static_cast<int>(i));
            DrawOutline(dc);
        }
        return;
    }
    const QPoint o = dc.origin();
    const platform::Rect client = GetClientRect();
    // The ground of the visible client area; the picture's ground beyond it
    // is the same grey and never seen.
    dc.FillSolidRect({client.left + o.x(), client.top + o.y(), client.right + o.x(), client.bottom + o.y()},
                     traits().ground);
    CFwImage* work = zoomImage();
    if (!work)
        return;
    // These early returns skip the handles and the outline as well, the same cases in which
    // drawsOutline answers false.
    if (desc_.kind == PaneSpec::Kind::Cut && work->IsOverEmpty())
        return;
    if (desc_.kind == PaneSpec::Kind::Remainder && work->IsDispEmpty())
        return;
    const QPoint s = GetScrollPosition();
    // The client area moved by the scroll into picture coordinates. Example: client (0,0,400,300)
    // with scroll (120,40) gives (120,40,520,340).
    const platform::Rect visible{client.left + s.x(), client.top + s.y(), client.right + s.x(), client.bottom + s.y()};
    if (desc_.kind == PaneSpec::Kind::Cut) {
        if (m_bFit)
            work->DrawOver(dc, m_fZoom);
        else
            work->DrawOverVisiblePart(dc, visible);
    } else {
        if (m_bFit)
            work->Draw(dc, m_fZoom);
        else
            work->DrawVisiblePart(dc, visible, m_fZoom);
    }
    for (std::size_t i = 0, n = doc() ? doc()->m_outline.size() : 0; i < n; ++i)
        DrawPointHandle(dc, static_cast<int>(i));
    DrawOutline(dc);
}

void CPaneView::DrawPointHandle(ViewDC& dc, int index)
{
    const CCutoutDoc* d = doc();
    // Nothing is drawn while points are hidden or the index is out of range.
    if (!m_bShowPoints || !d || index < 0 || static_cast<std::size_t>(index) >= d->m_outline.size())
        return;
    const auto i = static_cast<std::size_t>(index);
    const float px = static_cast<float>(d->m_outline[i].x) * m_fZoom;
    const float py = static_cast<float>(d->m_outline[i].y) * m_fZoom;
    // Each edge is truncated on its own. Example: px 12.7 gives left trunc(7.7) = 7 and right
    // trunc(17.7) = 17.
    const platform::Rect box{trunc(px - 5), trunc(py - 5), trunc(px + 5), trunc(py + 5)};
    // A handle outside the area being repainted costs no painter.
    if (platform::intersect(box, dc.clipBox()).isEmpty())
        return;
    QPainter painter(&dc.target());
    dc.preparePainter(painter);
    // The circles stay inside their end-exclusive box, as the system draws
    // them: Qt's outline covers one pixel more to the right and below.
    painter.setClipRect(QRect(box.left, box.top, box.width(), box.height()), Qt::IntersectClip);
    painter.setPen(QPen(QColor(d->m_outlineRed[i], d->m_outlineGreen[i], d->m_outlineBlue[i]), 1));
    painter.setBrush(Qt::NoBrush);
    // Example: the box 7..17 becomes QRect(7, t, 9, h), whose outline covers pixels 7 to 16,
    // exactly the end-exclusive box.
    auto ellipse = [&painter](int l, int t, int r, int b) { painter.drawEllipse(QRect(l, t, r - l - 1, b - t - 1)); };
    ellipse(box.left, box.top, box.right, box.bottom);
    // Only the selected point gets the four extra circles.
    if (index != d->m_nSelPoint)
        return;
    // Four 4x4 quadrants of the handle box, with a gap about two pixels wide around the point's
    // own row and column.
    const Corner corners[] = {{px - 5, py - 5, px - 1, py - 1},
                              {px + 1, py - 5, px + 5, py - 1},
                              {px - 5, py + 1, px - 1, py + 5},
                              {px + 1, py + 1, px + 5, py + 5}};
    for (const Corner& c : corners)
        ellipse(trunc(c.l), trunc(c.t), trunc(c.r), trunc(c.b));
}

void CPaneView::DrawOutline(ViewDC& dc)
{
    const CCutoutDoc* d = doc();
    if (!d)
        return;
    const std::vector<platform::Point>& outline = d->m_outline;
    const std::size_t n = outline.size();
    // Fewer than two points draw nothing.
    if (n < 2)
        return;
    auto at = [this, &outline](std::size_t i) {
        return platform::Point{trunc(static_cast<float>(outline[i].x) * m_fZoom),
                               trunc(static_cast<float>(outline[i].y) * m_fZoom)};
    };
    // XOR drawing means that drawing the same outline again erases it; xorLine relies on this when
    // the editor moves segments.
    platform::Point prev = at(0);
    for (std::size_t i = 1; i < n; ++i) {
        const platform::Point cur = at(i);
        XorSegment(dc, prev, cur);
        prev = cur;
    }
    // Two points make one segment, not a segment drawn there and back.
    if (n > 2)
        XorSegment(dc, prev, at(0));
}

// ---- Commands -------------------------------------------------------------------------

void CPaneView::invalidateAllHandles()
{
    // Used after points are shown or hidden, so that only the handle boxes are repainted.
    const CCutoutDoc* d = doc();
    for (std::size_t i = 0, n = d ? d->m_outline.size() : 0; i < n; ++i)
        InvalidateRect(GetPointHandleRect(static_cast<int>(i)), true);
}

void CPaneView::OnViewFit()
{
    // Does nothing when already fitted. Only the photo pane saves the fit setting; the other two
    // panes do not keep theirs.
    if (m_bFit)
        return;
    m_bFit = 1;
    UpdateFitZoom();
    UpdateScrollSizes();
    Invalidate(true);
    if (desc_.kind == PaneSpec::Kind::Photo)
        SaveFitSetting();
}

void CPaneView::OnViewActualSize()
{
    if (!m_bFit)
        return;
    m_bFit = 0;
    UpdateFitZoom();
    UpdateScrollSizes();
    Invalidate(true);
    if (desc_.kind == PaneSpec::Kind::Photo)
        SaveFitSetting();
}

void CPaneView::OnShowPoints()
{
    m_bShowPoints = 1;
    invalidateAllHandles();
}

void CPaneView::OnHidePoints()
{
    m_bShowPoints = 0;
    invalidateAllHandles();
}

void CPaneView::OnRefreshDisplay()
{
    Invalidate(true);
}

void CPaneView::registerCommands(platform::CommandTable& commands)
{
    using platform::CmdUI;
    // Only the photo pane registers the shared view's commands and the outline commands below, so
    // each of them is registered once.
    if (desc_.kind == PaneSpec::Kind::Photo)
        CDextrelView::registerCommands(commands);
    // Each pane adds its own ids and gives them the shared texts.
    for (const PaneText& t : kPaneTexts) {
        commands.add(desc_.*t.id);
        commands.setText(desc_.*t.id, QString::fromUtf8(t.text));
    }
    commands.setHandler(desc_.fitId, [this] { OnViewFit(); });
    commands.setUpdate(desc_.fitId, [this](CmdUI& ui) {
        ui.SetCheck(m_bFit != 0);
        ui.Enable(hasPicture());
    });
    commands.setHandler(desc_.actualId, [this] { OnViewActualSize(); });
    commands.setUpdate(desc_.actualId, [this](CmdUI& ui) {
        ui.SetCheck(m_bFit == 0);
        ui.Enable(hasPicture());
    });
    commands.setHandler(desc_.showPointsId, [this] { OnShowPoints(); });
    commands.setUpdate(desc_.showPointsId, [this](CmdUI& ui) { ui.SetCheck(m_bShowPoints == 1); });
    commands.setHandler(desc_.hidePointsId, [this] { OnHidePoints(); });
    commands.setUpdate(desc_.hidePointsId, [this](CmdUI& ui) { ui.SetCheck(m_bShowPoints == 0); });
    commands.setHandler(desc_.refreshId, [this] { OnRefreshDisplay(); });
    commands.setHandler(desc_.deleteId, [this] { OnDeletePoint(); });
    if (desc_.kind == PaneSpec::Kind::Photo) {
        // The outline commands of the main menu and the pane menus.
        commands.add(ID_POINT_ADD);
        commands.setHandler(ID_POINT_ADD, [] {
            if (CCutoutDoc* d = doc())
                d->OnAddPoint();
        });
        commands.setHandler(ID_POINTS_DELETE_ALL, [] { edit([](OutlineEditor& e) { e.OnClearPoints(); }); });
        commands.setHandler(ID_POINT_BASE_COLOR, [] {
            CCutoutDoc* d = doc();
            // The panes are repainted only when the document reports that the base colour changed.
            if (!d || !d->OnPointBaseColor())
                return;
            for (CPaneView* pane : cutoutPanes())
                if (pane)
                    pane->Invalidate(true);
        });
    }
    // The id is copied into the handler, which passes it to the document.
    commands.setHandler(desc_.colourId, [id = desc_.colourId] {
        if (CCutoutDoc* d = doc())
            d->OnCommand(id);
    });
}

// 0 means no menu: there is no document, the document is busy, or there is no photo. A click on
// the selected point's handle opens the point menu; any other click opens the view menu.
int CPaneView::ContextMenuAt(QPoint c) const
{
    const CCutoutDoc* d = doc();
    if (!d || d->m_bBusy || !d->m_pImage)
        return 0;
    return HitSelectedPoint(c.x(), c.y(), d->m_nSelPoint) ? desc_.pointMenuId : desc_.viewMenuId;
}

// A fresh menu is built each time from the frame's command table. With no main frame, or for a
// menu id this pane does not own, the result is null.
QMenu* CPaneView::MakePaneMenu(int menuId, QWidget* parent) const
{
    if (!g_pMainFrame)
        return nullptr;
    platform::CommandTable& commands = g_pMainFrame->commands();
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::number(menuId));
    if (menuId == desc_.pointMenuId) {
        // deleteFirst decides whether Delete or Colour comes first in this pane's point menu.
        const int first = desc_.deleteFirst ? desc_.deleteId : desc_.colourId;
        const int second = desc_.deleteFirst ? desc_.colourId : desc_.deleteId;
        menu->addAction(commands.add(first));
        menu->addAction(commands.add(second));
    } else if (menuId == desc_.viewMenuId) {
        menu->addAction(commands.add(desc_.fitId));
        menu->addAction(commands.add(desc_.actualId));
        menu->addSeparator();
        QMenu* points = menu->addMenu(QStringLiteral("ポイント"));
        points->addAction(commands.add(desc_.showPointsId));
        points->addAction(commands.add(desc_.hidePointsId));
        points->addSeparator();
        points->addAction(commands.add(ID_POINT_SET_SAVE));
        points->addAction(commands.add(ID_POINT_SET_LOAD));
        points->addSeparator();
        points->addAction(commands.add(ID_POINTS_DELETE_ALL));
        commands.watchMenu(points);
        menu->addAction(commands.add(desc_.refreshId));
    } else {
        delete menu;
        return nullptr;
    }
    commands.watchMenu(menu);
    return menu;
}

void CPaneView::OnRButtonDown(QPoint c)
{
    const int id = ContextMenuAt(c);
    if (id == 0)
        return;
    // exec blocks until the menu closes; the menu is then deleted here.
    QMenu* menu = MakePaneMenu(id, this);
    if (!menu)
        return;
    menu->exec(viewport()->mapToGlobal(c));
    delete menu;
}

// Mirrors OnDraw's early returns, so xorLine only draws in a pane whose outline is already on
// screen, which keeps the XOR pairs matched.
bool CPaneView::drawsOutline() const
{
    CFwImage* image = zoomImage();
    if (!image)
        return false;
    if (desc_.kind == PaneSpec::Kind::Cut)
        return !image->IsOverEmpty();
    if (desc_.kind == PaneSpec::Kind::Remainder)
        return !image->IsDispEmpty();
    return true;
}

// ---- Point editing ---------------------------------------------------------------------

namespace {

platform::Point toPoint(QPoint c)
{
    return {c.x(), c.y()};
}

// Only the four arrow keys are mapped; 0 sends the key on to the base view.
int virtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    default: return 0;
    }
}

} // namespace

// Each mouse and key handler runs the editor with this pane's adapter as the pane being edited.
void CPaneView::OnLButtonDblClk(QPoint c)
{
    edit([&](OutlineEditor& e) { e.OnLButtonDblClk(editPane(), toPoint(c)); });
}

void CPaneView::OnLButtonDown(QPoint c)
{
    edit([&](OutlineEditor& e) { e.OnLButtonDown(editPane(), toPoint(c)); });
}

void CPaneView::OnMouseMove(QPoint c)
{
    edit([&](OutlineEditor& e) { e.OnMouseMove(editPane(), toPoint(c)); });
}

void CPaneView::DragSelectedPoint(QPoint c)
{
    edit([&](OutlineEditor& e) { e.DragSelectedPoint(editPane(), toPoint(c)); });
}

void CPaneView::OnLButtonUp()
{
    edit([&](OutlineEditor& e) { e.OnLButtonUp(editPane()); });
}

void CPaneView::OnKeyDown(int key)
{
    edit([&](OutlineEditor& e) { e.OnKeyDown(editPane(), key); });
}

void CPaneView::OnKeyUp(int key)
{
    edit([&](OutlineEditor& e) { e.OnKeyUp(editPane(), key); });
}

void CPaneView::OnDeletePoint()
{
    edit([](OutlineEditor& e) { e.OnDeletePoint(); });
}

// The right button opens the menu on press. The left button goes to the editor. Any other button
// goes to the base view.
void CPaneView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(event->position().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(event->position().toPoint());
        event->accept();
        return;
    }
    CDextrelView::mousePressEvent(event);
}

void CPaneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        OnLButtonDblClk(event->position().toPoint());
        event->accept();
        return;
    }
    CDextrelView::mouseDoubleClickEvent(event);
}

void CPaneView::mouseMoveEvent(QMouseEvent* event)
{
    // Every move, with or without a button held, goes to the editor.
    OnMouseMove(event->position().toPoint());
    event->accept();
}

void CPaneView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        OnLButtonUp();
        event->accept();
        return;
    }
    CDextrelView::mouseReleaseEvent(event);
}

void CPaneView::keyPressEvent(QKeyEvent* event)
{
    const int key = virtualKey(event->key());
    if (key == 0) {
        CDextrelView::keyPressEvent(event);
        return;
    }
    // Arrow keys move the selected point; they never scroll the pane.
    OnKeyDown(key);
    event->accept();
}

void CPaneView::keyReleaseEvent(QKeyEvent* event)
{
    const int key = virtualKey(event->key());
    if (key == 0) {
        CDextrelView::keyReleaseEvent(event);
        return;
    }
    // A held key repeats as press/release pairs; only the real release ends
    // the move.
    if (!event->isAutoRepeat())
        OnKeyUp(key);
    event->accept();
}

void CPaneView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menus open on the button-down; the context-menu message does nothing.
    event->accept();
}
