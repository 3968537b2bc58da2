// The rendering of the current shape: after every change of its look or
// place, the current shape is put into the display between the compositor's
// layers (back plane below, over plane with m_rgnAbove above) inside a box,
// and the view repaints what changed. Five entries, one per kind of change.
#include "ShapeModel.h"

#include "CFwImage.h"
#include "Numeric.h"
#include "ShapeHost.h"
#include "ShapeLayers.h"
#include "ShapePaint.h"

#include <algorithm>

namespace {

using platform::PolygonRegion;
using platform::Rect;

using platform::clampToInt;

Rect united(const Rect& a, const Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The current outline as the renderers take it: its polygon region and its
// bounding box, both in plane rows; no box for an empty outline.
struct CurrentShape {
    PolygonRegion region;
    std::optional<Rect> box;
};

CurrentShape currentShape(const ShapeModel& model, const CFwImage& canvas)
{
    const std::vector<platform::Point> plane = shape_layers::planePolygon(model.m_outline, canvas.height);
    return {shape_layers::canvasRegion(plane, canvas.width, canvas.height), shape_layers::boundsOf(plane)};
}

struct Fill {
    BYTE red = 0, green = 0, blue = 0;
};

Fill fillOf(const ShapeModel& model, int k)
{
    if (!model.isShape(k))
        return {};
    const auto at = static_cast<std::size_t>(k);
    return {model.m_shapeRed[at], model.m_shapeGreen[at], model.m_shapeBlue[at]};
}

// The end of every entry: the work image's state and the busy flag.
void finishEntry(CDextrelDoc& d, bool autoRender)
{
    d.m_bShowingBefore = 0;
    d.m_bBusy = 0;
    d.m_nEditPending = 1;
    if (autoRender)
        d.m_bAutoRender = 1;
}

// Repaints the current outline's polygon as the view shows it: each point
// (x, y) at (trunc(x * zoom - scrollX), trunc(y * zoom - scrollY)). The
// polygon's bounding rectangle within the client area is invalidated.
void repaintPolygon(const std::vector<platform::Point>& outline)
{
    ShapeHost& host = shapeHost();
    const double zoom = host.zoom();
    const platform::Point scroll = host.scrollPosition();
    std::vector<platform::Point> client;
    client.reserve(outline.size());
    for (const platform::Point& p : outline)
        client.push_back({platform::truncToInt(p.x * zoom - scroll.x), platform::truncToInt(p.y * zoom - scroll.y)});
    const PolygonRegion region(client, host.clientRect());
    if (!region.isEmpty())
        host.InvalidateRect(region.boundingBox(), true);
}

} // namespace

Rect ShapeModel::ImageBoxToClientRect(const Rect& box, double zoom, int scrollX, int scrollY) const
{
    const long long H = doc_.m_pImage ? doc_.m_pImage->height : 0;
    auto scaled = [zoom](long long v) { return static_cast<long long>(platform::truncToInt(static_cast<double>(v) * zoom)); };
    return {clampToInt(scaled(box.left) - scrollX - 1), clampToInt(scaled(H - 1 - box.bottom) - scrollY - 1),
            clampToInt(scaled(box.right) - scrollX + 1), clampToInt(scaled(H - 1 - box.top) - scrollY + 1)};
}

void ShapeModel::RenderCurrentShape()
{
    CDextrelDoc& d = doc_;
    CFwImage* canvas = d.m_pImage.get();
    if (d.m_bBusy || !canvas || !isShape(d.m_nCurShape))
        return;
    const CurrentShape shape = currentShape(*this, *canvas);
    if (shape.box) {
        const CFwImage::ShapePaint paint = shape_layers::paintOfWorkingCopy(*this, d.m_nCurShape, canvas->height);
        const Fill f = fillOf(*this, d.m_nCurShape);
        canvas->FillShapeRegion(&d.m_rgnBelow, &d.m_rgnAbove, &shape.region, &*shape.box, f.red, f.green, f.blue,
                                &paint);
    }
    finishEntry(d, true);
    if (!shape.box || loading_)
        return;
    // The outline's box in picture coordinates, grown so that the point
    // handles round it are repainted too. That rectangle ignores the zoom;
    // at another zoom the box as the view shows it is repainted as well.
    ShapeHost& host = shapeHost();
    const int grow = host.handleHalf() + 1;
    const platform::Point scroll = host.scrollPosition();
    const Rect picture = *shape_layers::boundsOf(m_outline);
    Rect area = shape_layers::clientBox(picture, grow, scroll);
    const double zoom = host.zoom();
    if (zoom != 1.0)
        area = united(area,
                      shape_layers::clientBox(ImageBoxToClientRect(*shape.box, zoom, scroll.x, scroll.y), grow, {0, 0}));
    host.InvalidateRect(area, true);
}

void ShapeModel::RenderBaseShape(bool withPicture, const std::uint8_t* pictureRows, int pictureWidth,
                                 int pictureHeight)
{
    CDextrelDoc& d = doc_;
    CFwImage* canvas = d.m_pImage.get();
    if (!canvas)
        return;
    d.m_bBusy = 1;
    const CurrentShape shape = currentShape(*this, *canvas);
    if (shape.box) {
        if (withPicture) {
            canvas->ComposeRegions(&d.m_rgnAbove, &shape.region, &*shape.box, pictureRows, pictureWidth,
                                   pictureHeight);
        } else {
            // The base shape's fill, in the current shape's form.
            const CFwImage::ShapePaint paint = shape_layers::paintOfWorkingCopy(*this, d.m_nCurShape, canvas->height);
            const Fill f = fillOf(*this, 0);
            canvas->FillShapeRegion(&d.m_rgnBelow, &d.m_rgnAbove, &shape.region, &*shape.box, f.red, f.green,
                                    f.blue, &paint);
        }
    }
    finishEntry(d, true);
    repaintPolygon(m_outline);
}

void ShapeModel::RenderAfterTransform(const PolygonRegion* oldRegion, const Rect* oldBox)
{
    CDextrelDoc& d = doc_;
    CFwImage* canvas = d.m_pImage.get();
    if (!canvas)
        return;
    const Fill f = fillOf(*this, d.m_nCurShape);
    const CurrentShape shape = currentShape(*this, *canvas);
    canvas->ComposeRegionFromOver(&d.m_rgnBelow, &d.m_rgnAbove, oldRegion, oldBox, f.red, f.green, f.blue);
    if (shape.box) {
        const CFwImage::ShapePaint paint = shape_layers::paintOfWorkingCopy(*this, d.m_nCurShape, canvas->height);
        canvas->FillShapeRegion(&d.m_rgnBelow, &d.m_rgnAbove, &shape.region, &*shape.box, f.red, f.green, f.blue,
                                &paint);
    }
    finishEntry(d, true);
    repaintPolygon(m_outline);
}

namespace {

// The box of the point entries: render it with the unblended fill and repaint
// it as the view shows it.
Rect renderPointBox(ShapeModel& model, const std::vector<platform::Point>& planePoints)
{
    CDextrelDoc& d = model.doc();
    CFwImage* canvas = d.m_pImage.get();
    d.m_bBusy = 1;
    const Rect box = *shape_layers::boundsOf(planePoints);
    const PolygonRegion region =
        shape_layers::canvasRegion(shape_layers::planePolygon(model.m_outline, canvas->height), canvas->width,
                                   canvas->height);
    const CFwImage::ShapePaint paint = shape_layers::paintOfWorkingCopy(model, d.m_nCurShape, canvas->height);
    const Fill f = fillOf(model, d.m_nCurShape);
    canvas->FillShapeRegionInRect(&d.m_rgnBelow, &d.m_rgnAbove, &region, &box, f.red, f.green, f.blue, &paint);
    d.m_bShowingBefore = 0;
    ShapeHost& host = shapeHost();
    const platform::Point scroll = host.scrollPosition();
    host.InvalidateRect(model.ImageBoxToClientRect(box, host.zoom(), scroll.x, scroll.y), true);
    finishEntry(d, false);
    return box;
}

} // namespace

Rect ShapeModel::RenderAfterPointDrag(int prevIndex, int index, int nextIndex, int oldX, int oldY)
{
    CDextrelDoc& d = doc_;
    // An index that names no outline point renders nothing: there is no
    // point to take the box from.
    if (d.m_bBusy || !d.m_pImage || !isOutlinePoint(prevIndex) || !isOutlinePoint(index) ||
        !isOutlinePoint(nextIndex))
        return {0, 0, 0, 0};
    const int H = d.m_pImage->height;
    const std::vector<platform::Point> points = {
        shape_layers::toPlane(H, m_outline[static_cast<std::size_t>(prevIndex)]),
        shape_layers::toPlane(H, m_outline[static_cast<std::size_t>(index)]),
        shape_layers::toPlane(H, m_outline[static_cast<std::size_t>(nextIndex)]),
        shape_layers::toPlane(H, {oldX, oldY}),
    };
    return renderPointBox(*this, points);
}

Rect ShapeModel::RenderAfterPointDelete(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    CDextrelDoc& d = doc_;
    if (d.m_bBusy || !d.m_pImage)
        return {0, 0, 0, 0};
    const int H = d.m_pImage->height;
    const std::vector<platform::Point> points = {
        shape_layers::toPlane(H, {x1, y1}),
        shape_layers::toPlane(H, {x2, y2}),
        shape_layers::toPlane(H, {x3, y3}),
        shape_layers::toPlane(H, {x4, y4}),
    };
    return renderPointBox(*this, points);
}
