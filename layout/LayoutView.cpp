/*
 * Implements the layout view, which edits the current shape of the shape model found through
 * g_pDoc. Mode commands set exactly one of the view's mode flags. The left button then picks,
 * moves, inserts, fixes or deletes outline points, drags the whole shape, moves gradient points,
 * or selects another shape on release. The wheel modes add up a pending angle or scale and preview
 * it against a snapshot of the outline; OnConfirmEdit applies it to the shape, OnCancelEdit
 * restores the snapshot, and both mark a new snapshot as due. Line, rectangle and ellipse overlays
 * are drawn by XOR, so drawing the same figures twice erases them, which the move and wheel
 * handlers rely on.
 */
#include "LayoutView.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "ClippedLine.h"
#include "CommandTable.h"
#include "LayoutSteps.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "OutlineGeometry.h"
#include "PlakettIds.h"
#include "ShapeHost.h"
#include "ShapeLayers.h"
#include "ShapeModel.h"
#include "Transforms.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <optional>

using platform::Point;
using platform::Rect;
namespace st = shape_transform;

namespace {

// The first message appears while wheeling in the fixed-point rotate mode; the second on
// confirming or cancelling that mode. Both cover the case where the fixed point cannot be found.
const char kNotOneFixedPoint[] = "固定ポイントの数が１ではありません。";
const char kBadFixedPoints[] = "固定ポイントの数が不正です。";

// The window system's line: every pixel from the start up to, not including,
// the end point, each once.
void xorLine(QImage& img, const QRect& clip, int x0, int y0, int x1, int y1)
{
    // Qt's clip has inclusive right and bottom edges, the platform call exclusive ones: a clip 100
    // pixels wide from 0 passes right = 100.
    platform::xorLine(img.bits(), img.bytesPerLine(), {}, {x0, y0}, {x1, y1},
                      {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
}

// The outline of box (right column and bottom row left out), each pixel once.
void xorRectOutline(QImage& img, const QRect& clip, const Rect& r)
{
    platform::xorRectOutline(img.bits(), img.bytesPerLine(), {}, r,
                             {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
}

} // namespace

void paintOverlayFigures(QImage& target, const OverlayFigures& figures, int ox, int oy, QRect clip)
{
    // A null clip means the whole image; any other clip is cut to the image's bounds.
    clip = clip.isNull() ? target.rect() : clip.intersected(target.rect());
    // One painter for the ellipses of the list; the other figures are
    // written straight into the pixels, each pixel once.
    std::optional<QPainter> painter;
    for (const OverlayFigure& f : figures) {
        // Box moved into client coordinates by (ox, oy), with no growth.
        const Rect b = shape_layers::clientBox(f.box, 0, {ox, oy});
        // Nothing of a box wholly off the clip shows; the handles of far points
        // lie far off it, where their sides would pass the int range.
        if (f.kind != OverlayFigure::Kind::Line &&
            (b.right < clip.left() - 1 || b.left > clip.right() + 1 || b.bottom < clip.top() - 1 ||
             b.top > clip.bottom() + 1))
            continue;
        switch (f.kind) {
        case OverlayFigure::Kind::Line:
            // For a line the box's corners are its two end points, not its bounds, which is why
            // the off-clip test above leaves lines out.
            xorLine(target, clip, b.left, b.top, b.right, b.bottom);
            break;
        case OverlayFigure::Kind::HollowRect:
            xorRectOutline(target, clip, b);
            break;
        case OverlayFigure::Kind::HollowEllipse:
        case OverlayFigure::Kind::FilledEllipse: {
            // Ellipses less than 2 pixels wide or high are not drawn.
            if (b.right - b.left < 2 || b.bottom - b.top < 2)
                break;
            // The painter is opened only at the first drawable ellipse, so lists without one never
            // put a painter on the target.
            if (!painter) {
                painter.emplace(&target);
                painter->setClipRect(clip);
                // XOR composition makes a second draw of the same ellipse erase it, as with the
                // pixel-written figures.
                painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            }
            if (f.kind == OverlayFigure::Kind::HollowEllipse) {
                // Qt's ellipse outline covers one pixel more than the box.
                painter->setPen(QPen(Qt::white, 0));
                painter->setBrush(Qt::NoBrush);
                // For a box from 10 to 20 the rect has width 9, so the outline ends at pixel 19,
                // the last one inside the box's exclusive right edge.
                painter->drawEllipse(QRect(b.left, b.top, b.right - b.left - 1, b.bottom - b.top - 1));
            } else {
                painter->setPen(Qt::NoPen);
                painter->setBrush(Qt::white);
                // With no pen the fill covers exactly the box width.
                painter->drawEllipse(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top));
            }
            break;
        }
        case OverlayFigure::Kind::SolidRect: {
            // Solid rectangles overwrite the pixels and do not XOR, so a second draw does not
            // erase them. Rows are treated as 32-bit pixels.
            const QRgb c = qRgb(f.red, f.green, f.blue);
            // Bounded by both box and clip, with exclusive right and bottom: a box 0..4 inside the
            // clip fills x = 0 to 3.
            for (int y = std::max(b.top, clip.top()); y < std::min(b.bottom, clip.bottom() + 1); ++y) {
                auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
                for (int x = std::max(b.left, clip.left()); x < std::min(b.right, clip.right() + 1); ++x)
                    row[x] = c;
            }
            break;
        }
        }
    }
}

CLayoutView::CLayoutView(const ViewTraits& traits, QWidget* parent) : CDextrelView(traits, parent) {}

ShapeModel* CLayoutView::model() const
{
    return ShapeModel::of(g_pDoc);
}

bool CLayoutView::anyWheelMode() const
{
    // The five modes that turn the wheel into a pending transform.
    return m_bModeRotate || m_bModeRotateFixed || m_bModeZoom || m_bModeZoomH || m_bModeZoomV;
}

bool CLayoutView::transformPending() const
{
    // A rotate mode is pending only with a nonzero angle, a zoom mode only with a scale other than
    // 1.
    if (m_bModeRotate || m_bModeRotateFixed)
        return m_dPendingAngle != 0.0;
    if (m_bModeZoom || m_bModeZoomH || m_bModeZoomV)
        return m_dPendingScale != 1.0;
    return false;
}

// ---- Mode commands ---------------------------------------------------------------

bool CLayoutView::selectedRowAllows(bool baseAllowed) const
{
    ShapeModel* m = model();
    ShapeHost& host = shapeHost();
    if (!m)
        return false;
    // The list row is mapped to a shape index; a negative index means no shape, and the command is
    // refused.
    const int index = m->shapeOfRow(host.GetListSel());
    // Shape 0 is allowed only when baseAllowed, which only the gradient mode passes.
    if (index < 0 || (!baseAllowed && index == 0))
        return false;
    // The selected shape must also be visible.
    return m->m_shapeVisible[static_cast<std::size_t>(index)] != 0;
}

void CLayoutView::setMode(int& flag)
{
    // Leaving a wheel mode confirms: what is pending is applied (nothing
    // moves when nothing is), and a turn about the fixed point without its
    // one fixed point is refused with its message, as the confirm command
    // refuses it.
    if (anyWheelMode())
        OnConfirmEdit();
    // Every mode flag is cleared, so exactly one is set once flag is raised.
    m_bModeZoomV = m_bModeZoomH = m_bModeZoom = m_bModePoints = m_bModeGradient = m_bModeRotate = m_bModeDrag =
        m_bModeSelect = m_bModeRotateFixed = m_bModeFix = m_bModeDelete = 0;
    flag = 1;
    // Entering a wheel mode starts from no pending turn or scale and asks for a fresh snapshot, so
    // the first wheel step takes one.
    if (anyWheelMode()) {
        m_bWheelSnapshotDue = 1;
        m_dPendingAngle = 0.0;
        m_dPendingScale = 1.0;
    }
}

void CLayoutView::OnModeDrag() { if (selectedRowAllows(false)) setMode(m_bModeDrag); }
void CLayoutView::OnModeRotate() { if (selectedRowAllows(false)) setMode(m_bModeRotate); }
void CLayoutView::OnModeZoom() { if (selectedRowAllows(false)) setMode(m_bModeZoom); }
void CLayoutView::OnModeZoomH() { if (selectedRowAllows(false)) setMode(m_bModeZoomH); }
void CLayoutView::OnModeZoomV() { if (selectedRowAllows(false)) setMode(m_bModeZoomV); }
// Fixed-point rotation and select mode skip the list-row test.
void CLayoutView::OnModeRotateFixed() { setMode(m_bModeRotateFixed); }
void CLayoutView::OnModePoints() { if (selectedRowAllows(false)) setMode(m_bModePoints); }
void CLayoutView::OnModeFix() { if (selectedRowAllows(false)) setMode(m_bModeFix); }
void CLayoutView::OnModeDelete() { if (selectedRowAllows(false)) setMode(m_bModeDelete); }
void CLayoutView::OnModeGradient() { if (selectedRowAllows(true)) setMode(m_bModeGradient); }
void CLayoutView::OnModeSelect() { setMode(m_bModeSelect); }

void CLayoutView::CaptureRangePreview()
{
    // A rectangle without area grabs nothing: the picture stays.
    const bool grabs = g_pDoc && !m_rcCapture.isEmpty();
    CDextrelView::CaptureRangePreview();
    if (grabs)
        RecordCapturedPicture(*g_pDoc, "試し撮り");
}

void CLayoutView::registerCommands(platform::CommandTable& commands)
{
    CDextrelView::registerCommands(commands);
    // Kept so the context menu can later reuse this table's actions.
    commands_ = &commands;
    // curShape yields the model only when the current shape is not shape 0 and is a valid shape.
    auto curShape = [this]() -> ShapeModel* {
        ShapeModel* m = model();
        return m && m->doc().m_nCurShape != 0 && m->isShape(m->doc().m_nCurShape) ? m : nullptr;
    };
    auto freeAtLeast = [curShape](int n) {
        ShapeModel* m = curShape();
        return m && st::freePointCount(*m) >= n;
    };
    // Each row gives the handler, the flag whose value is the check mark, and the enable test.
    // Drag needs one free point, rotation and the zooms two. Fixed rotation needs exactly one
    // fixed point, deletion at least four outline points so that three remain, gradient a positive
    // gradient type, and select at least two shapes.
    const struct {
        int id;
        void (CLayoutView::*handler)();
        int CDextrelView::*flag;
        std::function<bool()> enabled;
    } modes[] = {
        {ID_MODE_DRAG, &CLayoutView::OnModeDrag, &CDextrelView::m_bModeDrag, [=] { return freeAtLeast(1); }},
        {ID_MODE_ROTATE, &CLayoutView::OnModeRotate, &CDextrelView::m_bModeRotate, [=] { return freeAtLeast(2); }},
        {ID_MODE_ZOOM, &CLayoutView::OnModeZoom, &CDextrelView::m_bModeZoom, [=] { return freeAtLeast(2); }},
        {ID_MODE_ZOOM_H, &CLayoutView::OnModeZoomH, &CDextrelView::m_bModeZoomH, [=] { return freeAtLeast(2); }},
        {ID_MODE_ZOOM_V, &CLayoutView::OnModeZoomV, &CDextrelView::m_bModeZoomV, [=] { return freeAtLeast(2); }},
        {ID_MODE_ROTATE_FIXED, &CLayoutView::OnModeRotateFixed, &CDextrelView::m_bModeRotateFixed,
         [=] { ShapeModel* m = curShape(); return m && m->CountFixedPoints() == 1; }},
        {ID_MODE_POINTS, &CLayoutView::OnModePoints, &CDextrelView::m_bModePoints,
         [=] { return curShape() != nullptr; }},
        {ID_MODE_FIX, &CLayoutView::OnModeFix, &CDextrelView::m_bModeFix, [=] { return curShape() != nullptr; }},
        {ID_MODE_DELETE, &CLayoutView::OnModeDelete, &CDextrelView::m_bModeDelete,
         [=] { ShapeModel* m = curShape(); return m && m->m_outline.size() >= 4; }},
        {ID_MODE_GRADIENT, &CLayoutView::OnModeGradient, &CDextrelView::m_bModeGradient,
         [this] {
             ShapeModel* m = model();
             return m && m->isShape(m->doc().m_nCurShape) &&
                    m->m_shapeGradientType[static_cast<std::size_t>(m->doc().m_nCurShape)] > 0;
         }},
        {ID_MODE_SELECT, &CLayoutView::OnModeSelect, &CDextrelView::m_bModeSelect,
         [this] { ShapeModel* m = model(); return m && m->shapeCount() >= 2; }},
    };
    for (const auto& mode : modes) {
        commands.setHandler(mode.id, [this, h = mode.handler] { (this->*h)(); });
        // Flag and enable test are both read at update time, through the member pointer and the
        // stored function.
        commands.setUpdate(mode.id, [this, flag = mode.flag, en = mode.enabled](platform::CmdUI& ui) {
            ui.SetCheck(this->*flag);
            ui.Enable(en());
        });
    }
    commands.setHandler(ID_EDIT_CONFIRM, [this] { OnConfirmEdit(); });
    commands.setHandler(ID_EDIT_CANCEL, [this] { OnCancelEdit(); });
    commands.setHandler(ID_POINT_DELETE, [this] { OnDeletePoint(); });
    commands.setHandler(ID_VIEW_ZOOM_QUARTER, [this] { OnViewZoomQuarter(); });

    // The document's transform commands act on the current shape. A pending
    // wheel transform is applied first: they move the outline as it shows,
    // and a later confirm or cancel, which starts again from the snapshot,
    // must not drop what they did. With nothing pending there is nothing to
    // confirm (confirming a turn about the fixed point would complain about
    // their number), but the snapshot is stale all the same.
    const struct {
        int id;
        void (*handler)(ShapeModel&);
        bool fixedPoint;
    } transforms[] = {
        {ID_SHAPE_FLIP_HORIZONTAL, &st::OnFlipShapeHorizontal, false},
        {ID_SHAPE_FLIP_VERTICAL, &st::OnFlipShapeVertical, false},
        {ID_SHAPE_ROTATE_90, &st::OnRotate90, false},
        {ID_SHAPE_ROTATE_MINUS_90, &st::OnRotateMinus90, false},
        {ID_POINTS_FIX_ALL, &st::OnFixAllPoints, false},
        {ID_POINTS_UNFIX_ALL, &st::OnUnfixAllPoints, false},
        {ID_SHAPE_ROTATE_90_AT_FIXED_POINT, &st::OnRotate90AtFixedPoint, true},
        {ID_SHAPE_ROTATE_MINUS_90_AT_FIXED_POINT, &st::OnRotateMinus90AtFixedPoint, true},
        {ID_SHAPE_FLIP_HORIZONTAL_AT_FIXED_POINT, &st::OnFlipHorizontalAtFixedPoint, true},
        {ID_SHAPE_FLIP_VERTICAL_AT_FIXED_POINT, &st::OnFlipVerticalAtFixedPoint, true},
    };
    // afterPendingEdit wraps each transform: a pending wheel edit is confirmed first, the
    // transform runs, and a new snapshot is marked due. Nothing happens without a model.
    const auto afterPendingEdit = [this](void (*handler)(ShapeModel&)) {
        return [this, handler] {
            if (ShapeModel* m = model()) {
                if (transformPending())
                    OnConfirmEdit();
                handler(*m);
                m_bWheelSnapshotDue = 1;
            }
        };
    };
    for (const auto& t : transforms) {
        commands.setHandler(t.id, afterPendingEdit(t.handler));
        commands.setUpdate(t.id, [this, fp = t.fixedPoint](platform::CmdUI& ui) {
            ShapeModel* m = model();
            ui.Enable(m && (fp ? st::OnUpdateFixedPointCommand(*m) : st::OnUpdateShapeTransform(*m)));
        });
    }
    // The minus-30 turn has no update handler of its own.
    commands.setHandler(ID_SHAPE_ROTATE_MINUS_30, afterPendingEdit(&st::OnRotateMinus30));
}

// ---- Confirm and cancel ----------------------------------------------------------

void CLayoutView::OnConfirmEdit()
{
    ShapeModel* m = model();
    if (m) {
        CDextrelDoc& d = m->doc();
        if (m_bModeRotate) {
            // A point index of -1 turns the shape without a fixed point.
            st::RotateCurrentShape(*m, m_dPendingAngle, -1, true, true);
            // When exactly one flip is on, the shape is mirrored and its total rotation runs the
            // other way: with only horizontal flip set, a pending 0.1 lowers m_dTotalRotation by
            // 0.1.
            if ((d.m_bFlipHorizontal != 0) == (d.m_bFlipVertical != 0))
                m_dTotalRotation += m_dPendingAngle;
            else
                m_dTotalRotation -= m_dPendingAngle;
            m_dPendingAngle = 0.0;
        } else if (m_bModeRotateFixed) {
            // A negative index refuses the turn with its message; the pending angle is cleared
            // either way.
            const int k = st::singleFixedPoint(*m);
            if (k >= 0)
                st::RotateCurrentShape(*m, m_dPendingAngle, k, true, true);
            else
                platform::messageSink().message(kBadFixedPoints);
            m_dPendingAngle = 0.0;
        } else if (m_bModeZoom || m_bModeZoomH || m_bModeZoomV) {
            // f is the scale minus one. ZoomV zeroes the first factor and ZoomH the second: a
            // pending 1.0201 in plain zoom passes 0.0201 for both.
            const double f = m_dPendingScale - 1;
            st::ScaleCurrentShape(*m, m_bModeZoomV ? 0.0 : f, m_bModeZoomH ? 0.0 : f, true, true);
            m_dPendingScale = 1.0;
        }
    }
    // A new snapshot is due even without a model, so the next wheel step starts from the outline
    // as it then is.
    m_bWheelSnapshotDue = 1;
}

void CLayoutView::OnCancelEdit()
{
    ShapeModel* m = model();
    // With no wheel step since the last confirm or cancel the snapshot is an
    // older outline: putting it back would undo a confirmed transform.
    const bool pending = !m_bWheelSnapshotDue;
    // The outline's box is taken before the restore, so the area it covered is repainted
    // afterwards.
    std::optional<Rect> box;
    if (const std::optional<Rect> b = m ? shape_layers::boundsOf(m->m_outline) : std::nullopt) {
        const QPoint s = GetScrollPosition();
        box = shape_layers::clientBox(*b, m_nHandleHalf, {s.x(), s.y()});
    }
    if (m_bModeRotate || m_bModeRotateFixed) {
        m_dPendingAngle = 0.0;
        // -1 for free rotation; the single fixed point for fixed rotation, negative when it cannot
        // be found.
        const int k = m_bModeRotate ? -1 : (m ? st::singleFixedPoint(*m) : -1);
        if (m_bModeRotateFixed && k < 0)
            platform::messageSink().message(kBadFixedPoints);
        else if (m && pending)
            st::RotateCurrentShape(*m, 0.0, k, false, true);
    } else if (m_bModeZoom || m_bModeZoomH || m_bModeZoomV) {
        m_dPendingScale = 1.0;
        if (m && pending)
            st::ScaleCurrentShape(*m, 0.0, 0.0, false, true);
    }
    // Only the area the outline covered before the cancel is repainted.
    if (box)
        InvalidateRect(*box, true);
    m_bWheelSnapshotDue = 1;
}

void CLayoutView::OnViewZoomQuarter()
{
    // A fixed quarter zoom turns fit off. The fit zoom, the scroll sizes and the saved setting
    // then follow the new zoom, with a full repaint between them.
    m_bFit = 0;
    m_fZoom = 0.25f;
    UpdateFitZoom();
    UpdateScrollSizes();
    Invalidate(true);
    SaveFitSetting();
}

void CLayoutView::OnDeletePoint()
{
    ShapeModel* m = model();
    if (!m || !m->isOutlinePoint(m->doc().m_nSelPoint))
        return;
    CDextrelDoc& d = m->doc();
    const int s = d.m_nSelPoint;
    const int n = static_cast<int>(m->m_outline.size());
    // Neighbours wrap around the closed outline: for s = 0, A is the last point. With fewer than
    // three points A and B stay at D.
    const Point D = m->m_outline[static_cast<std::size_t>(s)];
    Point A = D, B = D;
    if (n >= 3) {
        A = m->m_outline[static_cast<std::size_t>(s == 0 ? n - 1 : s - 1)];
        B = m->m_outline[static_cast<std::size_t>(s == n - 1 ? 0 : s + 1)];
    }
    // The midpoint of A and B is passed to the render that runs after deletion.
    const Point M{platform::midpoint(A.x, B.x), platform::midpoint(A.y, B.y)};
    // The deleted point's handle and the edges around it.
    const QPoint sc = GetScrollPosition();
    auto around = [&](Point p, Point q) {
        // The margin covers the edge bands and the handle: half-width 2 and handle half 4 give 8.
        const int g = 2 * d.m_nBandHalfWidth + m_nHandleHalf;
        InvalidateRect(shape_layers::clientBox({std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x),
                                                std::max(p.y, q.y)},
                                               g, {sc.x(), sc.y()}),
                       true);
    };
    // The two edges through D are repainted before deletion, and the new edge A-B after it.
    around(A, D);
    around(D, B);
    m->DeleteOutlinePoint(s);
    around(A, B);
    // The deleted area is re-rendered only when auto render is exactly 1.
    if (d.m_bAutoRender == 1)
        m->RenderAfterPointDelete(A.x, A.y, M.x, M.y, B.x, B.y, D.x, D.y);
}

// ---- Drawing ---------------------------------------------------------------------

void CLayoutView::DrawOverlays(ViewDC& dc)
{
    ShapeModel* m = model();
    if (!m)
        return;
    OverlayFigures figures;
    overlays::currentShape(figures, *m, m_fZoom, m_nHandleHalf);
    // A repaint renews only its clip box: figures outside it stay as drawn.
    const platform::Rect c = dc.clipBox();
    // The clip box is moved into the target's coordinates by subtracting the origin; its exclusive
    // edges give width and height.
    const QRect clip(c.left - dc.origin().x(), c.top - dc.origin().y(), c.right - c.left, c.bottom - c.top);
    paintOverlayFigures(dc.target(), figures, dc.origin().x(), dc.origin().y(), clip);
}

void CLayoutView::drawOnSurface(const OverlayFigures& figures)
{
    // Drawn across the whole surface, which is then flushed whole.
    paintOverlayFigures(surface(), figures);
    flushSurface(surface().rect());
}

OverlayFigures CLayoutView::wheelFigures() const
{
    OverlayFigures figures;
    ShapeModel* m = model();
    if (!m)
        return figures;
    const QPoint s = GetScrollPosition();
    // At places the figures by the scroll position with no offset; Moved below adds the drag
    // offset.
    overlays::Placement at{overlays::Placement::Mode::At, s.x(), s.y(), 0, 0};
    overlays::outline(figures, *m, at, m_fZoom);
    overlays::pointHandles(figures, *m, at, m_fZoom, m_nHandleHalf);
    return figures;
}

OverlayFigures CLayoutView::dragFigures(Point offset) const
{
    OverlayFigures figures;
    ShapeModel* m = model();
    if (!m)
        return figures;
    const QPoint s = GetScrollPosition();
    overlays::Placement moved{overlays::Placement::Mode::Moved, s.x(), s.y(), offset.x, offset.y};
    overlays::outline(figures, *m, moved, m_fZoom);
    overlays::pointHandles(figures, *m, moved, m_fZoom, m_nHandleHalf);
    return figures;
}

// ---- Positions ---------------------------------------------------------------------

Point CLayoutView::clampToCanvas(Point client) const
{
    const QPoint s = GetScrollPosition();
    // The canvas size is used, or the picture's size when either canvas side is not positive. The
    // point is clamped in content coordinates and then moved back: with scroll x 50, client x -60
    // becomes content 0 and client -50.
    int w = m_nCanvasWidth, h = m_nCanvasHeight;
    if (const CFwImage* img = g_pDoc ? g_pDoc->m_pImage.get() : nullptr; (w <= 0 || h <= 0) && img)
        w = img->width, h = img->height;
    const int x = std::clamp(client.x + s.x(), 0, std::max(w - 1, 0)) - s.x();
    const int y = std::clamp(client.y + s.y(), 0, std::max(h - 1, 0)) - s.y();
    return {x, y};
}

Point CLayoutView::toImage(Point client) const
{
    const QPoint s = GetScrollPosition();
    // Truncates after dividing by the zoom: client x 101 at scroll 0 and zoom 0.25 is image x 404.
    return {platform::truncToInt((client.x + s.x()) / m_fZoom), platform::truncToInt((client.y + s.y()) / m_fZoom)};
}

Rect CLayoutView::handleRect(Point image) const
{
    const QPoint s = GetScrollPosition();
    // The image point is scaled and scrolled into client coordinates, then grown by the handle's
    // half size.
    const int X = platform::truncToInt(image.x * m_fZoom - s.x());
    const int Y = platform::truncToInt(image.y * m_fZoom - s.y());
    return shape_layers::clientBox({X, Y, X, Y}, m_nHandleHalf, {0, 0});
}

void CLayoutView::invalidateHandle(int i)
{
    ShapeModel* m = model();
    if (m && m->isOutlinePoint(i))
        InvalidateRect(handleRect(m->m_outline[static_cast<std::size_t>(i)]), true);
}

Rect CLayoutView::GetPointHandleRect(int i) const
{
    ShapeModel* m = model();
    if (!m || !m->isOutlinePoint(i))
        return {};
    return handleRect(m->m_outline[static_cast<std::size_t>(i)]);
}

void CLayoutView::InvalidatePointHandle(int i)
{
    invalidateHandle(i);
}

void CLayoutView::InvalidatePointHandles()
{
    if (ShapeModel* m = model())
        for (std::size_t i = 0; i < m->m_outline.size(); ++i)
            InvalidateRect(handleRect(m->m_outline[i]), true);
}

void CLayoutView::InvalidateGradientBar()
{
    ShapeModel* m = model();
    if (!m)
        return;
    const int cur = m->doc().m_nCurShape;
    // Only a valid current shape with three gradient points and a positive gradient type has a
    // bar.
    if (!m->isShape(cur) || m->m_gradientPoints.size() != 3 ||
        m->m_shapeGradientType[static_cast<std::size_t>(cur)] <= 0)
        return;
    for (const Point& g : m->m_gradientPoints)
        InvalidateRect(handleRect(g), true);
    // m_ptEdge is read straight after this call, so the region must be rebuilt first.
    m->BuildGradientBarRegion();
    const QPoint s = GetScrollPosition();
    std::array<Point, 6> edge;
    for (std::size_t i = 0; i < edge.size(); ++i) {
        const Point& p = m->doc().m_ptEdge[i];
        edge[i] = {platform::truncToInt(p.x * m_fZoom - s.x()), platform::truncToInt(p.y * m_fZoom - s.y())};
    }
    // The six edge points, in client coordinates, form the bar's region; its bounding box grown by
    // one pixel is repainted.
    m_rgnEdgeClient = platform::PolygonRegion(std::span<const Point>(edge));
    if (!m_rgnEdgeClient.isEmpty()) {
        InvalidateRect(shape_layers::clientBox(m_rgnEdgeClient.boundingBox(), 1, {0, 0}), true);
    }
}

void CLayoutView::collectOutlineArea()
{
    outlineArea_.reset();
    ShapeModel* m = model();
    if (!m)
        return;
    // The edges' bands reach one pixel beyond the outline, the handles further.
    if (const std::optional<Rect> box = outlineBoxGrownBy(m->m_outline, m_nHandleHalf + 1)) {
        const QPoint s = GetScrollPosition();
        outlineArea_ = Rect{platform::truncToInt(box->left * m_fZoom - s.x()),
                            platform::truncToInt(box->top * m_fZoom - s.y()),
                            platform::clampToInt(platform::truncToInt(box->right * m_fZoom - s.x()) + 1LL),
                            platform::clampToInt(platform::truncToInt(box->bottom * m_fZoom - s.y()) + 1LL)};
    }
}

void CLayoutView::repaintOutlineArea()
{
    // Repaints the recorded area once and then forgets it.
    if (outlineArea_)
        InvalidateRect(*outlineArea_, true);
    outlineArea_.reset();
}

static bool holds(const Rect& r, Point p)
{
    // Half-open test: right and bottom are outside.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// ---- Mouse -------------------------------------------------------------------------

static Point clientPos(const QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}

void CLayoutView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        onLeftDown(clientPos(event));
    else if (event->button() == Qt::RightButton)
        onRightDown(clientPos(event), event->globalPosition().toPoint());
    // The base handlers always run after the layout view's own handling.
    CDextrelView::mousePressEvent(event);
}

void CLayoutView::mouseMoveEvent(QMouseEvent* event)
{
    onMove(clientPos(event));
    CDextrelView::mouseMoveEvent(event);
}

void CLayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        onLeftUp(clientPos(event));
    CDextrelView::mouseReleaseEvent(event);
}

void CLayoutView::contextMenuEvent(QContextMenuEvent* event)
{
    // Context menu events are accepted and do nothing; the menu opens from the right-button press
    // instead.
    event->accept();
}

void CLayoutView::onLeftDown(Point pos)
{
    // The wheel modes own the mouse until confirm or cancel.
    if (m_bModeRotate || m_bModeZoom || m_bModeZoomH || m_bModeZoomV)
        return;
    ShapeModel* m = model();
    if (!m || m->doc().m_bBusy)
        return;
    CDextrelDoc& d = m->doc();
    // Press and last positions keep the raw client position; only the later hit tests use the
    // clamped one.
    m_ptPress = m_ptLast = pos;
    pos = clampToCanvas(pos);
    // With shape 0 current, only the gradient mode handles clicks.
    if (d.m_nCurShape == 0 && !m_bModeGradient)
        return;
    const int n = static_cast<int>(m->m_outline.size());
    // Returns the first outline point, in index order, whose handle holds the position, or -1.
    auto hitPoint = [&]() {
        for (int i = 0; i < n; ++i)
            if (holds(handleRect(m->m_outline[static_cast<std::size_t>(i)]), pos))
                return i;
        return -1;
    };
    bool picked = false;
    // Points mode: the old and new selected handles are both repainted, and the picked point's
    // position is kept as the drag start.
    if (m_bModePoints) {
        if (const int i = hitPoint(); i >= 0) {
            invalidateHandle(d.m_nSelPoint);
            d.m_nSelPoint = i;
            invalidateHandle(i);
            m_ptDragStart = m->m_outline[static_cast<std::size_t>(i)];
            picked = true;
        }
    }
    if (m_bModeGradient) {
        d.m_nSelGradPoint = -1;
        const QPoint s = GetScrollPosition();
        // Every gradient handle is repainted; when handles overlap, the last one holding the
        // position is selected.
        for (std::size_t g = 0; g < m->m_gradientPoints.size(); ++g) {
            const Rect r = handleRect(m->m_gradientPoints[g]);
            InvalidateRect(r, true);
            if (holds(r, pos)) {
                d.m_nSelGradPoint = static_cast<int>(g);
                m->UpdateGradientBarLengths();
            }
        }
        (void)s;
    }
    if (m_bModeFix) {
        if (const int i = hitPoint(); i >= 0) {
            int& f = m->m_outlineFixed[static_cast<std::size_t>(i)];
            // Each click toggles the fixed flag and writes the shape's point set file straight
            // away.
            f = f ? 0 : 1;
            invalidateHandle(i);
            m->WritePointSetFile(d.m_nCurShape);
        }
    }
    // Deletion by click only while more than three points remain.
    if (m_bModeDelete && n > 3) {
        if (const int i = hitPoint(); i >= 0) {
            d.m_nSelPoint = i;
            OnDeletePoint();
        }
    }
    // A click on no picked handle clears the selection. In points mode, with at least three points
    // and not right after a double click, a hit near edge e inserts a base-coloured point at index
    // e + 1.
    if (!picked) {
        invalidateHandle(d.m_nSelPoint);
        d.m_nSelPoint = -1;
        if (m_bModePoints && m->m_outline.size() >= 3 && !m_bAfterDblClk) {
            const Point img = toImage(pos);
            EdgeBand band;
            const int e = HitTestOutlineEdge(band, m->m_outline, d.m_nLimitDistance, img.x, img.y);
            if (e != -1) {
                const DocColor& c = d.m_pointBaseColor;
                m->InsertOutlinePoint(img.x, img.y, c.red, c.green, c.blue, 0, e + 1);
                invalidateHandle(d.m_nSelPoint);
                m_ptDragStart = img;
                Invalidate(true);
                // Marks the outline as closed, which stops double clicks from appending points.
                m_bOutlineClosed = 1;
            }
        }
    }
    // Without this, onMove ignores the mouse.
    captured_ = true;
}

void CLayoutView::onMove(Point pos)
{
    if (m_bModeRotate || m_bModeZoom || m_bModeZoomH || m_bModeZoomV)
        return;
    ShapeModel* m = model();
    if (!m || m->doc().m_bBusy || !captured_)
        return;
    CDextrelDoc& d = m->doc();
    pos = clampToCanvas(pos);
    if (d.m_nCurShape == 0 && !m_bModeGradient)
        return;
    const QPoint sc = GetScrollPosition();
    const overlays::Placement at{overlays::Placement::Mode::At, sc.x(), sc.y(), 0, 0};
    const int n = static_cast<int>(m->m_outline.size());
    // The two edges at the selected point are XOR-drawn before the move, which erases them, and
    // again after it, at the new position.
    if (m_bModePoints && m->isOutlinePoint(d.m_nSelPoint)) {
        const int s = d.m_nSelPoint;
        auto edges = [&] {
            OverlayFigures f;
            overlays::outlineEdge(f, *m, s, s == n - 1 ? 0 : s + 1, at, m_fZoom);
            overlays::outlineEdge(f, *m, s, s == 0 ? n - 1 : s - 1, at, m_fZoom);
            return f;
        };
        drawOnSurface(edges());
        invalidateHandle(s);
        const Point img = toImage(pos);
        m->MoveOutlinePoint(s, img.x, img.y);
        invalidateHandle(s);
        drawOnSurface(edges());
    } else if (m_bModeGradient && d.m_nSelGradPoint >= 0 && m->m_gradientPoints.size() == 3) {
        // The bar's proportions need all three points.
        const int s = d.m_nSelGradPoint;
        auto bar = [&] {
            OverlayFigures f;
            overlays::gradientLine(f, *m, 0, 2, at, m_fZoom);
            return f;
        };
        // Moving an end point (0 or 2) places the middle point by the lengths m_dGradLen01 and
        // m_dGradLen12. Moving the middle point slides it between the ends and recomputes those
        // lengths.
        const bool end = s == 0 || s == 2;
        if (end)
            drawOnSurface(bar());
        const Rect old = handleRect(m->m_gradientPoints[static_cast<std::size_t>(s)]);
        const Rect old1 = handleRect(m->m_gradientPoints[1]);
        const Point img = toImage(pos);
        if (end) {
            m->MoveGradientPoint(s, img.x, img.y);
            const Point g1 = st::middleGradientPoint(m->m_gradientPoints[0], m->m_gradientPoints[2], m_dGradLen01,
                                                     m_dGradLen12);
            m->MoveGradientPoint(1, g1.x, g1.y);
        } else {
            // The slide is given content coordinates (client plus scroll) together with the zoom,
            // not an image point.
            const Point g1 = st::slideMiddleGradientPoint(m->m_gradientPoints[0], m->m_gradientPoints[2],
                                                          pos.x + sc.x(), pos.y + sc.y(), m_fZoom);
            m->MoveGradientPoint(1, g1.x, g1.y);
            m->UpdateGradientBarLengths();
        }
        InvalidateRect(old, true);
        InvalidateRect(old1, true);
        InvalidateRect(handleRect(m->m_gradientPoints[static_cast<std::size_t>(s)]), true);
        InvalidateRect(handleRect(m->m_gradientPoints[1]), true);
        if (end)
            drawOnSurface(bar());
    } else if (m_bModeDrag && d.m_nSelPoint == -1 && d.m_nCurShape != 0) {
        const Point oldOffset{m_ptLast.x - m_ptPress.x, m_ptLast.y - m_ptPress.y};
        const Point newOffset{pos.x - m_ptPress.x, pos.y - m_ptPress.y};
        drawOnSurface(dragFigures(oldOffset));
        drawOnSurface(dragFigures(newOffset));
        m_ptLast = pos;
    }
}

void CLayoutView::selectShapeAtRelease(Point pos)
{
    ShapeModel* m = model();
    // Callers have already checked for a model.
    CDextrelDoc& d = m->doc();
    ShapeHost& host = shapeHost();
    const int former = d.m_nCurShape;
    InvalidateGradientBar();
    // The current outline's box is taken before the search replaces the working copy, so the
    // former shape's area can be repainted.
    const std::optional<Rect> box = outlineBoxGrownBy(m->m_outline, m_nHandleHalf + 1);
    const Point at = clampToCanvas(pos);
    const QPoint scroll = GetScrollPosition();
    const int s = m->SelectShapeAt(at.x, at.y, m_fZoom, scroll.x(), scroll.y(), false);
    if (s == -1) {
        // The search left the working copy empty: the current shape's own
        // geometry comes back, so that no later edit writes an empty outline.
        if (m->isShape(former))
            m->LoadShapeGeometry(former);
        return;
    }
    // The found shape's point set is read in, and the list row moved to it.
    m->ReadPointSetFile(m->GetPointSetFileName(s), false);
    host.SetListSel(m->rowOfShape(s));
    // Coming from shape 0, the list is asked to select only when a real shape was found.
    if (former == 0) {
        if (s != 0)
            host.SelectShapeFromList();
        return;
    }
    if (s != former) {
        host.SelectShapeFromList();
        // Switching shapes repaints the former shape's area.
        if (box)
            InvalidateRect(shape_layers::clientBox(*box, 0, {scroll.x(), scroll.y()}), true);
    }
}

void CLayoutView::onLeftUp(Point pos)
{
    if (m_bModeRotate || m_bModeZoom || m_bModeZoomH || m_bModeZoomV)
        return;
    ShapeModel* m = model();
    if (!m || m->doc().m_bBusy)
        return;
    CDextrelDoc& d = m->doc();
    m_ptRelease = pos;
    if (d.m_nCurShape != 0 && m->isShape(d.m_nCurShape)) {
        const int s = d.m_nSelPoint;
        const int n = static_cast<int>(m->m_outline.size());
        // After a point drag the area is re-rendered from the drag start, using the neighbours
        // with wrap-around.
        if (d.m_bAutoRender == 1 && m->isOutlinePoint(s) && m->m_shapeVisible[static_cast<std::size_t>(d.m_nCurShape)])
            m->RenderAfterPointDrag(s == 0 ? n - 1 : s - 1, s, s == n - 1 ? 0 : s + 1, m_ptDragStart.x,
                                    m_ptDragStart.y);
        if (m_bModeDrag && captured_)
            st::OffsetCurrentShape(*m, m_ptRelease.x - m_ptPress.x, m_ptRelease.y - m_ptPress.y, true);
        if (m_bModeGradient)
            m->RedrawCurrentShape();
        if (m_bModeSelect)
            selectShapeAtRelease(pos);
    } else {
        if (m_bModeSelect)
            selectShapeAtRelease(pos);
        if (m_bModeGradient)
            m->RedrawCurrentShape();
    }
    // Release ends the capture and clears the double-click flag, so the next click may insert
    // points again.
    captured_ = false;
    m_bAfterDblClk = 0;
}

void CLayoutView::mouseDoubleClickEvent(QMouseEvent* event)
{
    ShapeModel* m = model();
    // Double clicks are handled here only in select mode with a valid current shape other than
    // shape 0; the rest go to the base view.
    if (event->button() != Qt::LeftButton || !m_bModeSelect || !m || m->doc().m_bBusy || m->doc().m_nCurShape == 0 ||
        !m->isShape(m->doc().m_nCurShape)) {
        CDextrelView::mouseDoubleClickEvent(event);
        return;
    }
    CDextrelDoc& d = m->doc();
    const Point img = toImage(clampToCanvas(clientPos(event)));
    EdgeBand band;
    // A point is appended, and the point file written, only away from every edge and while the
    // outline is not closed.
    if (HitTestOutlineEdge(band, m->m_outline, d.m_nLimitDistance, img.x, img.y) == -1 && !m_bOutlineClosed) {
        const DocColor& c = d.m_pointBaseColor;
        m->AppendOutlinePoint(img.x, img.y, c.red, c.green, c.blue, 0);
        m->WritePointSetFile(d.m_nCurShape);
        Invalidate(true);
        m_ptDragStart = img;
    }
    // Stays set until the next left release; while it is set, onLeftDown inserts no point.
    m_bAfterDblClk = 1;
}

void CLayoutView::onRightDown(Point pos, QPoint global)
{
    ShapeModel* m = model();
    if (!m || !m->doc().m_pImage)
        return;
    // The first gradient handle under the cursor becomes the selected gradient point.
    for (std::size_t g = 0; g < m->m_gradientPoints.size(); ++g)
        if (holds(handleRect(m->m_gradientPoints[g]), pos)) {
            m->doc().m_nSelGradPoint = static_cast<int>(g);
            break;
        }
    // The menu opens only while a wheel transform is pending.
    if (!transformPending())
        return;
    // Built once, from this table's actions; ids with no action are left out.
    if (!contextMenu_) {
        contextMenu_ = new QMenu(this);
        for (int id : layoutContextMenu().commands) {
            QAction* a = commands_ ? commands_->action(id) : nullptr;
            if (a)
                contextMenu_->addAction(a);
        }
    }
    contextMenu_->popup(global);
}

// ---- Wheel -----------------------------------------------------------------------

void CLayoutView::wheelEvent(QWheelEvent* event)
{
    ShapeModel* m = model();
    // The wheel goes to the base view unless a wheel mode is on for a valid current shape other
    // than shape 0 and the document is not busy.
    if (!m || m->doc().m_bBusy || m->doc().m_nCurShape == 0 || !m->isShape(m->doc().m_nCurShape) ||
        !anyWheelMode()) {
        CDextrelView::wheelEvent(event);
        return;
    }
    event->accept();
    const QPoint delta = event->angleDelta();
    // The vertical delta is used when nonzero, otherwise the horizontal one.
    onWheel(delta.y() != 0 ? delta.y() : delta.x());
}

// One step per message whatever the size of its delta.
void CLayoutView::onWheel(int delta)
{
    ShapeModel* m = model();
    if (!m || delta == 0)
        return;
    const int s = delta > 0 ? 1 : -1;
    if (m_bModeRotate || m_bModeRotateFixed) {
        // One degree per message; a positive delta turns by -1 degree, in radians.
        m_dPendingAngle += -s * platform::kPi * (1.0 / 180);
        // The figures are XOR-drawn before the preview, which erases them, and again after it, at
        // the new outline.
        drawOnSurface(wheelFigures());
        if (m_bModeRotateFixed) {
            const int k = st::singleFixedPoint(*m);
            if (k < 0)
                platform::messageSink().message(kNotOneFixedPoint);
            else
                st::PreviewRotateOutline(*m, m_dPendingAngle, k, m_bWheelSnapshotDue);
        } else {
            st::PreviewRotateOutline(*m, m_dPendingAngle, -1, m_bWheelSnapshotDue);
        }
        drawOnSurface(wheelFigures());
    } else {
        // Downward steps multiply the scale by 1.01, upward ones divide by it: two downward steps
        // give 1.0201, so f is 0.0201.
        if (delta < 0)
            m_dPendingScale = m_dPendingScale * (1 + 0.01);
        else
            m_dPendingScale = m_dPendingScale / (1 + 0.01);
        const double f = m_dPendingScale - 1;
        drawOnSurface(wheelFigures());
        // The preview is passed the snapshot-due flag, as the rotate previews are.
        st::PreviewScaleOutline(*m, m_bModeZoomV ? 0.0 : f, m_bModeZoomH ? 0.0 : f, m_bWheelSnapshotDue);
        drawOnSurface(wheelFigures());
    }
}
