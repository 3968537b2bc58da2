// The shape compositor: the canvas as a three-layer cache for editing the
// current shape. The back plane holds the visible shapes below it, the over
// plane those above it, each painted opaque in list order; m_rgnBelow and
// m_rgnAbove are their unions. The layers are built when a shape becomes
// current, so that an edit re-renders that one shape between them.
//
// Each shape is painted along the spans of its polygon region cut to the
// picture: the region's boundary rule decides every pixel, and a run of a
// plain fill or of the background picture is copied in one piece.
#include "ShapeModel.h"

#include "CFwImage.h"
#include "RowHost.h"
#include "ShapeLayers.h"
#include "ShapePaint.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using platform::PolygonRegion;

// The centred background picture of the base shape: its display rows and
// where its column 0 / plane row 0 lies on the canvas.
struct CentredPicture {
    const CFwImage* image = nullptr;
    int offX = 0, offY = 0;
};

// Paints the region pixels of [x0, x1) of plane row y: the picture where it
// covers them, the colour rule elsewhere.
void paintSpan(BYTE* row, int x0, int x1, int y, const CFwImage::ShapePaint& paint, const BYTE fill[3],
               const CentredPicture* picture)
{
    if (!picture) {
        paint.paintRun(row, x0, x1, y, fill);
        return;
    }
    const CFwImage& bg = *picture->image;
    const long long pictureRow = static_cast<long long>(y) - picture->offY;
    if (pictureRow < 0 || pictureRow >= bg.height) {
        paint.paintRun(row, x0, x1, y, fill);
        return;
    }
    // Columns covered by the picture: 0 <= x - offX < bgW.
    const long long c0 = std::clamp<long long>(picture->offX, x0, x1);
    const long long c1 = std::clamp<long long>(static_cast<long long>(picture->offX) + bg.width, x0, x1);
    paint.paintRun(row, x0, static_cast<int>(c0), y, fill);
    if (c0 < c1) {
        const BYTE* src = bg.dispPixels.row(static_cast<int>(pictureRow)) + 3 * (c0 - picture->offX);
        std::memcpy(row + 3 * c0, src, static_cast<std::size_t>(3 * (c1 - c0)));
    }
    paint.paintRun(row, static_cast<int>(c1), x1, y, fill);
}

// The steps for one shape k of a pass: skipped when hidden; otherwise its
// file is read into the working copy, its region painted into `plane` (cut
// to the picture) and added to `regions`, and the working copy emptied again.
// `inWorkingCopy`: the working copy holds shape k's file already.
void compositeShape(ShapeModel& model, int k, Plane* plane, std::vector<PolygonRegion>& regions,
                    const CentredPicture* picture, bool inWorkingCopy = false)
{
    const auto at = static_cast<std::size_t>(k);
    if (at >= model.m_shapeVisible.size() || model.m_shapeVisible[at] == 0)
        return;
    CFwImage& canvas = *model.doc().m_pImage;
    const int W = canvas.width, H = canvas.height;
    // A missing or damaged file paints nothing: the working copy must not
    // keep another shape's points in its place.
    if (!inWorkingCopy && !model.ReadShapePointFile(k, false)) {
        model.ClearCurrentOutline();
        model.ClearGradientPoints();
    }
    if (!model.m_outline.empty()) {
        const PolygonRegion region = shape_layers::canvasRegion(shape_layers::planePolygon(model.m_outline, H), W, H);
        if (plane) {
            const CFwImage::ShapePaint paint = shape_layers::paintOfWorkingCopy(model, k, H);
            const BYTE fill[3] = {model.m_shapeBlue[at], model.m_shapeGreen[at], model.m_shapeRed[at]};
            const int y0 = std::max(region.firstRow(), 0), y1 = std::min(region.endRow(), H);
            for (int y = y0; y < y1; ++y) {
                BYTE* row = plane->row(y);
                for (const platform::Span& s : region.rowSpans(y)) {
                    const int x0 = std::max(s.x0, 0), x1 = std::min(s.x1, W);
                    if (x0 < x1)
                        paintSpan(row, x0, x1, y, paint, fill, picture);
                }
            }
        }
        regions.push_back(region);
    }
    model.ClearCurrentOutline();
    model.ClearGradientPoints();
}

Plane* planeOfCanvas(CFwImage& canvas, Plane& plane)
{
    return canvas.hasPlane(plane) ? &plane : nullptr;
}

} // namespace

template <class Compose> void ShapeModel::composeStep(int k, Compose&& compose)
{
    const auto at = static_cast<std::size_t>(k);
    if (!loading_ || !loading_->stepComposed || at >= loading_->weights.size() || !isShape(k) ||
        m_shapeVisible[at] == 0) {
        compose();
        return;
    }
    platform::RowHost& rows = platform::rowHost();
    platform::RowStep step(rows, 0);
    compose();
    rows.advanceProgress(loading_->weights[at]);
}

void ShapeModel::CompositeShapes(int current)
{
    CDextrelDoc& d = doc_;
    d.m_rgnBelow = PolygonRegion();
    CFwImage* canvas = d.m_pImage.get();
    if (!canvas)
        return;
    Plane* back = planeOfCanvas(*canvas, canvas->backPixels);
    int k = 0;
    std::vector<PolygonRegion> regions;
    if (const CFwImage* bg = d.m_pBackgroundImage.get()) {
        CentredPicture picture{bg, (canvas->width - bg->width) / 2, (canvas->height - bg->height) / 2};
        // A background image without a display of its size shows no picture:
        // the base shape takes its own colour.
        const bool hasPicture = bg->hasPlane(bg->dispPixels) && bg->width > 0 && bg->height > 0;
        if (shapeCount() > 0)
            composeStep(0, [&] { compositeShape(*this, 0, back, regions, hasPicture ? &picture : nullptr); });
        canvas->CopyBackToMask();
        k = 1;
    }
    for (; k < current && k < shapeCount(); ++k)
        composeStep(k, [&] { compositeShape(*this, k, back, regions, nullptr); });
    d.m_rgnBelow = PolygonRegion::unionOf(regions);
}

void ShapeModel::CompositeShapesAbove(int current)
{
    CDextrelDoc& d = doc_;
    d.m_rgnAbove = PolygonRegion();
    CFwImage* canvas = d.m_pImage.get();
    if (!canvas)
        return;
    Plane* over = planeOfCanvas(*canvas, canvas->overPixels);
    std::vector<PolygonRegion> regions;
    for (int k = current < 0 ? 0 : current; k < shapeCount(); ++k)
        if (k > current)
            composeStep(k, [&] { compositeShape(*this, k, over, regions, nullptr); });
    d.m_rgnAbove = PolygonRegion::unionOf(regions);
}

void ShapeModel::AddShapeToBackLayer(int index)
{
    CFwImage* canvas = doc_.m_pImage.get();
    if (!canvas || index < 0 || index >= shapeCount())
        return;
    std::vector<PolygonRegion> notKept;
    compositeShape(*this, index, planeOfCanvas(*canvas, canvas->backPixels), notKept, nullptr, true);
}
