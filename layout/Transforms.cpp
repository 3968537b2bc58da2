#include "Transforms.h"

#include "CFwImage.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "PolygonRegion.h"
#include "ShapeHost.h"
#include "ShapeLayers.h"
#include "ShapeModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace shape_transform {

using platform::clampToInt;
using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

const char kNotOneFixedPoint[] = "固定ポイントの数が１ではありません。";

// Truncation toward zero of an extended-precision value, without a rounding
// to double first (which could carry x.99999... up to the next integer); NaN
// gives 0, values beyond the int range saturate.
int truncExtended(long double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0L)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0L)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int canvasHeightOf(const ShapeModel& model)
{
    const CDextrelDoc& d = const_cast<ShapeModel&>(model).doc();
    if (d.m_pImage && d.m_pImage->height > 0)
        return d.m_pImage->height;
    return shapeHost().canvasHeight();
}

bool hasCurrentShape(const ShapeModel& model)
{
    return model.isShape(const_cast<ShapeModel&>(model).doc().m_nCurShape);
}

bool isFixed(const ShapeModel& model, std::size_t k)
{
    return k < model.m_outlineFixed.size() && model.m_outlineFixed[k] != 0;
}

// The current shape's gradient type when it has its three gradient points,
// else 0 (a plain fill).
int threePointGradientType(const ShapeModel& model)
{
    const int cur = const_cast<ShapeModel&>(model).doc().m_nCurShape;
    if (model.m_gradientPoints.size() != 3 || !model.isShape(cur))
        return 0;
    return model.m_shapeGradientType[static_cast<std::size_t>(cur)];
}

// The gradient points follow a whole-shape transform for every gradient type
// but the plain fill, negative types included.
bool gradientFollows(const ShapeModel& model)
{
    return threePointGradientType(model) != 0;
}

// A picture box as the client rectangle the view repaints: grown by the
// handle half + 1 and moved by minus the scroll position (zoom 1.0).
void invalidatePictureBox(const Rect& box)
{
    ShapeHost& host = shapeHost();
    host.InvalidateRect(shape_layers::clientBox(box, host.handleHalf() + 1, host.scrollPosition()), true);
}

// The old place of the shape, taken before its points move.
struct OldPlace {
    PolygonRegion region;
    std::optional<Rect> planeBox;
    std::optional<Rect> pictureBox;
};

OldPlace takeOldPlace(const ShapeModel& model)
{
    const Point canvas = shape_layers::canvasSizeOf(model);
    const std::vector<Point> plane = shape_layers::planePolygon(model.m_outline, canvas.y);
    return {shape_layers::canvasRegion(plane, canvas.x, canvas.y), shape_layers::boundsOf(plane),
            shape_layers::boundsOf(model.m_outline)};
}

// Steps 2 (before) and 2 (after) of the common frame for the gradient points.
struct GradientRepaint {
    std::optional<Rect> oldBox;
    bool active = false;
};

GradientRepaint beginGradientMove(const ShapeModel& model, bool follows)
{
    GradientRepaint g;
    g.active = follows;
    if (follows)
        g.oldBox = shape_layers::boundsOf(model.m_gradientPoints);
    return g;
}

void endGradientMove(const GradientRepaint& g)
{
    if (!g.active)
        return;
    // The old handles and the old bar all lie inside the box of the old
    // gradient points grown by a handle.
    if (g.oldBox)
        invalidatePictureBox(*g.oldBox);
    shapeHost().InvalidateGradientBar();
}

// Steps 4 to 6 of the common frame.
void saveRenderInvalidate(ShapeModel& model, const OldPlace& old, bool newBoxToo)
{
    model.WritePointSetFile(model.doc().m_nCurShape);
    const Rect* planeBox = old.planeBox ? &*old.planeBox : nullptr;
    model.RenderAfterTransform(&old.region, planeBox);
    if (old.pictureBox)
        invalidatePictureBox(*old.pictureBox);
    if (newBoxToo)
        if (const std::optional<Rect> box = shape_layers::boundsOf(model.m_outline))
            invalidatePictureBox(*box);
}

// The snapshot for a transform: taken now when due, or when none of the
// outline's length exists (a stale snapshot would be read out of range).
void ensureSnapshot(ShapeModel& model, int& snapshotDue)
{
    if (snapshotDue || model.m_previewOutline.size() != model.m_outline.size()) {
        model.m_previewOutline = model.m_outline;
        snapshotDue = 0;
    }
}

// The pivot of a rotation: the centre of the free points of the snapshot, or
// outline point pivotIndex; none for an index that names no point.
std::optional<Point> pivotOf(const ShapeModel& model, int pivotIndex)
{
    if (pivotIndex == -1)
        return freeCentre(model.m_previewOutline, model.m_outlineFixed, canvasHeightOf(model));
    if (!model.isOutlinePoint(pivotIndex))
        return std::nullopt;
    return model.m_outline[static_cast<std::size_t>(pivotIndex)];
}

// Outline points from the snapshot, free ones turned about the pivot.
void turnFromSnapshot(ShapeModel& model, double angle, Point pivot)
{
    for (std::size_t k = 0; k < model.m_outline.size(); ++k) {
        if (isFixed(model, k) || model.m_outline[k] == pivot)
            continue;
        model.m_outline[k] = turnPoint(model.m_previewOutline[k], pivot, angle);
    }
}

void scaleFromSnapshot(ShapeModel& model, double fx, double fy, Point c)
{
    for (std::size_t k = 0; k < model.m_outline.size(); ++k) {
        if (isFixed(model, k))
            continue;
        const Point p = model.m_previewOutline[k];
        model.m_outline[k] = {truncExtended((static_cast<long double>(p.x) - c.x) * fx + p.x),
                              truncExtended(p.y + fy * (static_cast<long double>(p.y) - c.y))};
    }
}

// The mirrors and quarter turns are taken in 64 bits and saturate at the ends
// of the int range: a point near one end may land beyond it.

// The mirror axis over all outline points: middle column, or middle row on
// rows counted from the bottom.
int middleColumn(const std::vector<Point>& pts)
{
    const Rect b = *shape_layers::boundsOf(pts);
    return platform::midpoint(b.left, b.right);
}

int middleRow(const std::vector<Point>& pts, int canvasHeight)
{
    const Rect b = *shape_layers::boundsOf(pts);
    const int h1 = canvasHeight - 1;
    return static_cast<int>(h1 - ((static_cast<long long>(h1) - b.bottom) + (static_cast<long long>(h1) - b.top)) / 2);
}

Point offsetPoint(Point p, int dx, int dy)
{
    return {clampToInt(static_cast<long long>(p.x) + dx), clampToInt(static_cast<long long>(p.y) + dy)};
}

template <typename Move>
void moveAll(ShapeModel& model, bool withGradient, bool newBoxToo, Move move)
{
    const OldPlace old = takeOldPlace(model);
    const GradientRepaint g = beginGradientMove(model, withGradient && gradientFollows(model));
    if (g.active)
        for (Point& p : model.m_gradientPoints)
            p = move(p);
    endGradientMove(g);
    for (Point& p : model.m_outline)
        p = move(p);
    saveRenderInvalidate(model, old, newBoxToo);
}

void flipAboutColumn(ShapeModel& model, int ax, bool withGradient)
{
    moveAll(model, withGradient, false, [ax](Point p) { return Point{clampToInt(2LL * ax - p.x), p.y}; });
}

void flipAboutRow(ShapeModel& model, int ay, bool withGradient)
{
    moveAll(model, withGradient, false, [ay](Point p) { return Point{p.x, clampToInt(2LL * ay - p.y)}; });
}

void quarterTurn(ShapeModel& model, Point c, bool clockwise, bool withGradient)
{
    moveAll(model, withGradient, true, [c, clockwise](Point p) {
        const long long dx = static_cast<long long>(p.x) - c.x, dy = static_cast<long long>(p.y) - c.y;
        return clockwise ? Point{clampToInt(c.x - dy), clampToInt(c.y + dx)}
                         : Point{clampToInt(c.x + dy), clampToInt(c.y - dx)};
    });
}

// The shape of the selected list row when a command may act on it.
bool selectedShapeAllows(ShapeModel& model, bool needVisible)
{
    const int index = model.shapeOfRow(shapeHost().GetListSel());
    if (index <= 0)
        return false;
    if (needVisible && !model.m_shapeVisible[static_cast<std::size_t>(index)])
        return false;
    return hasCurrentShape(model);
}

} // namespace

Point turnPoint(Point p, Point c, double angle)
{
    const long long dx = static_cast<long long>(p.x) - c.x;
    const long long dy = static_cast<long long>(p.y) - c.y;
    if (dx == 0 && dy == 0)
        return p;
    // Extended precision throughout; theta and r are stored as doubles.
    double theta, r;
    if (std::abs(dx) < std::abs(dy)) {
        theta = static_cast<double>(platform::kPi * 0.5 - std::atan(static_cast<long double>(dx) / dy));
        r = static_cast<double>(static_cast<long double>(dy) / std::sin(static_cast<long double>(theta)));
    } else {
        theta = static_cast<double>(std::atan(static_cast<long double>(dy) / dx));
        r = static_cast<double>(static_cast<long double>(dx) / std::cos(static_cast<long double>(theta)));
    }
    const long double turned = static_cast<long double>(theta) + angle;
    return {truncExtended(r * std::cos(turned) + c.x), truncExtended(r * std::sin(turned) + c.y)};
}

Point freeCentre(const std::vector<Point>& points, const std::vector<int>& fixed, int canvasHeight)
{
    bool any = false;
    int minX = 0, maxX = 0;
    // Rows counted from the bottom lie beyond the int range for points near its ends.
    long long minY = 0, maxY = 0;
    const long long h1 = static_cast<long long>(canvasHeight) - 1;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k < fixed.size() && fixed[k] != 0)
            continue;
        const int x = points[k].x;
        const long long y = h1 - points[k].y;
        if (!any)
            minX = maxX = x, minY = maxY = y, any = true;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    if (!any)
        return {};
    return {platform::midpoint(minX, maxX), clampToInt(h1 - (minY + maxY) / 2)};
}

Point middleGradientPoint(Point g0, Point g2, double len01, double len12)
{
    const double sum = len01 + len12;
    if (!(sum > 0.0))
        return g0;
    return {platform::truncToInt((g0.x * len12 + g2.x * len01) / sum),
            platform::truncToInt((g0.y * len12 + g2.y * len01) / sum)};
}

Point slideMiddleGradientPoint(Point g0, Point g2, int px, int py, double zoom)
{
    const bool hasA = g0.x != g2.x, hasC = g0.y != g2.y;
    if (!hasC)
        return {platform::truncToInt(px / zoom), g0.y};
    if (!hasA)
        return {g0.x, platform::truncToInt(py / zoom)};
    const double a = (static_cast<double>(g2.y) - g0.y) / (static_cast<double>(g2.x) - g0.x);
    const double b = g2.y - g2.x * a;
    const double c = (static_cast<double>(g2.x) - g0.x) / (static_cast<double>(g2.y) - g0.y);
    const double d = g2.x - g2.y * c;
    if (std::abs(platform::truncToInt(a)) > std::abs(platform::truncToInt(c)))
        return {platform::truncToInt(py * c / zoom + d), platform::truncToInt(py / zoom)};
    return {platform::truncToInt(px / zoom), platform::truncToInt(px * a / zoom + b)};
}

int freePointCount(const ShapeModel& model)
{
    int n = 0;
    for (std::size_t k = 0; k < model.m_outline.size(); ++k)
        n += isFixed(model, k) ? 0 : 1;
    return n;
}

int singleFixedPoint(const ShapeModel& model)
{
    int last = -1, count = 0;
    for (std::size_t k = 0; k < model.m_outline.size(); ++k)
        if (isFixed(model, k))
            last = static_cast<int>(k), ++count;
    return count == 1 ? last : -1;
}

void OffsetCurrentShape(ShapeModel& model, int dx, int dy, bool render)
{
    if (!hasCurrentShape(model))
        return;
    ShapeHost& host = shapeHost();
    // Only the positive types have their old handles repainted before a drag.
    if (threePointGradientType(model) > 0)
        host.InvalidateGradientBar();
    const OldPlace old = takeOldPlace(model);
    for (std::size_t k = 0; k < model.m_outline.size(); ++k)
        if (!isFixed(model, k))
            model.m_outline[k] = offsetPoint(model.m_outline[k], dx, dy);
    for (Point& g : model.m_gradientPoints)
        g = offsetPoint(g, dx, dy);
    model.WritePointSetFile(model.doc().m_nCurShape);
    if (render) {
        model.RenderAfterTransform(&old.region, old.planeBox ? &*old.planeBox : nullptr);
        if (old.pictureBox)
            invalidatePictureBox(*old.pictureBox);
    }
    host.InvalidateGradientBar();
}

void PreviewRotateOutline(ShapeModel& model, double angle, int pivotIndex, int& snapshotDue)
{
    if (!hasCurrentShape(model))
        return;
    if (snapshotDue)
        model.m_previewOutline.clear();
    if (freePointCount(model) < 2)
        return;
    ensureSnapshot(model, snapshotDue);
    const std::optional<Point> pivot = pivotOf(model, pivotIndex);
    if (!pivot)
        return;
    turnFromSnapshot(model, angle, *pivot);
    model.WritePointSetFile(model.doc().m_nCurShape);
}

void PreviewScaleOutline(ShapeModel& model, double fx, double fy, int& snapshotDue)
{
    if (!hasCurrentShape(model))
        return;
    if (snapshotDue)
        model.m_previewOutline.clear();
    if (freePointCount(model) < 2)
        return;
    ensureSnapshot(model, snapshotDue);
    model.m_outline = model.m_previewOutline;
    const Point c = freeCentre(model.m_outline, model.m_outlineFixed, canvasHeightOf(model));
    scaleFromSnapshot(model, fx, fy, c);
    model.WritePointSetFile(model.doc().m_nCurShape);
}

void RotateCurrentShape(ShapeModel& model, double angle, int pivotIndex, bool skipWhenZero, bool withGradient)
{
    if (!hasCurrentShape(model) || (skipWhenZero && angle == 0.0) || freePointCount(model) < 2)
        return;
    int due = 0;
    ensureSnapshot(model, due);
    model.m_outline = model.m_previewOutline;
    const OldPlace old = takeOldPlace(model);
    const std::optional<Point> pivot = pivotOf(model, pivotIndex);
    // Turning by 0 would still move points whose turned coordinates come out
    // just below a whole number: the cancel puts the snapshot back as it was.
    if (pivot && angle != 0.0) {
        const GradientRepaint g = beginGradientMove(model, withGradient && gradientFollows(model));
        if (g.active)
            for (Point& p : model.m_gradientPoints)
                if (!(p == *pivot))
                    p = turnPoint(p, *pivot, angle);
        endGradientMove(g);
        turnFromSnapshot(model, angle, *pivot);
    }
    saveRenderInvalidate(model, old, false);
}

void ScaleCurrentShape(ShapeModel& model, double fx, double fy, bool skipWhenZero, bool withGradient)
{
    if (!hasCurrentShape(model) || (skipWhenZero && fx == 0.0 && fy == 0.0) || freePointCount(model) < 2)
        return;
    int due = 0;
    ensureSnapshot(model, due);
    model.m_outline = model.m_previewOutline;
    const OldPlace old = takeOldPlace(model);
    const Point c = freeCentre(model.m_outline, model.m_outlineFixed, canvasHeightOf(model));
    if (fx != 0.0 || fy != 0.0) {
        const GradientRepaint g = beginGradientMove(model, withGradient && gradientFollows(model));
        if (g.active)
            for (Point& p : model.m_gradientPoints)
                p = {platform::truncToInt(p.x + fx * (static_cast<double>(p.x) - c.x)),
                     platform::truncToInt(p.y + fy * (static_cast<double>(p.y) - c.y))};
        endGradientMove(g);
        scaleFromSnapshot(model, fx, fy, c);
    }
    saveRenderInvalidate(model, old, false);
}

void FlipShapeHorizontal(ShapeModel& model, bool withGradient)
{
    if (!hasCurrentShape(model) || model.m_outline.empty())
        return;
    flipAboutColumn(model, middleColumn(model.m_outline), withGradient);
}

void FlipShapeVertical(ShapeModel& model, bool withGradient)
{
    if (!hasCurrentShape(model) || model.m_outline.empty())
        return;
    flipAboutRow(model, middleRow(model.m_outline, canvasHeightOf(model)), withGradient);
}

bool FlipShapeHorizontalAtFixedPoint(ShapeModel& model, bool withGradient)
{
    const int k = singleFixedPoint(model);
    if (k < 0 || !hasCurrentShape(model)) {
        platform::messageSink().message(kNotOneFixedPoint);
        return false;
    }
    flipAboutColumn(model, model.m_outline[static_cast<std::size_t>(k)].x, withGradient);
    return true;
}

bool FlipShapeVerticalAtFixedPoint(ShapeModel& model, bool withGradient)
{
    const int k = singleFixedPoint(model);
    if (k < 0 || !hasCurrentShape(model)) {
        platform::messageSink().message(kNotOneFixedPoint);
        return false;
    }
    flipAboutRow(model, model.m_outline[static_cast<std::size_t>(k)].y, withGradient);
    return true;
}

void RotateShape90(ShapeModel& model, bool clockwise, bool withGradient)
{
    if (!hasCurrentShape(model) || model.m_outline.empty())
        return;
    const Rect b = *shape_layers::boundsOf(model.m_outline);
    const Point c{static_cast<int>(b.left + (static_cast<long long>(b.right) - b.left) / 2),
                  static_cast<int>(b.top + (static_cast<long long>(b.bottom) - b.top) / 2)};
    quarterTurn(model, c, clockwise, withGradient);
}

bool RotateShape90AtFixedPoint(ShapeModel& model, bool clockwise, bool withGradient)
{
    const int k = singleFixedPoint(model);
    if (k < 0 || !hasCurrentShape(model)) {
        platform::messageSink().message(kNotOneFixedPoint);
        return false;
    }
    quarterTurn(model, model.m_outline[static_cast<std::size_t>(k)], clockwise, withGradient);
    return true;
}

void SetAllPointsFixed(ShapeModel& model, int flag)
{
    for (int& f : model.m_outlineFixed)
        f = flag;
    model.WritePointSetFile(model.doc().m_nCurShape);
}

// ---- Commands ----------------------------------------------------------------------

void OnFlipShapeHorizontal(ShapeModel& model)
{
    if (!selectedShapeAllows(model, true))
        return;
    FlipShapeHorizontal(model, true);
    model.doc().m_bFlipHorizontal = !model.doc().m_bFlipHorizontal;
}

void OnFlipShapeVertical(ShapeModel& model)
{
    if (!selectedShapeAllows(model, true))
        return;
    FlipShapeVertical(model, true);
    model.doc().m_bFlipVertical = !model.doc().m_bFlipVertical;
}

void OnRotate90(ShapeModel& model)
{
    if (selectedShapeAllows(model, true))
        RotateShape90(model, true, true);
}

void OnRotateMinus90(ShapeModel& model)
{
    if (selectedShapeAllows(model, true))
        RotateShape90(model, false, true);
}

void OnRotate90AtFixedPoint(ShapeModel& model)
{
    if (selectedShapeAllows(model, true))
        RotateShape90AtFixedPoint(model, true, true);
}

void OnRotateMinus90AtFixedPoint(ShapeModel& model)
{
    if (selectedShapeAllows(model, true))
        RotateShape90AtFixedPoint(model, false, true);
}

// A refused mirror leaves the flip flag alone: the placement record reports
// the flags, and it must not claim a mirror that never happened.
void OnFlipHorizontalAtFixedPoint(ShapeModel& model)
{
    if (selectedShapeAllows(model, true) && FlipShapeHorizontalAtFixedPoint(model, true))
        model.doc().m_bFlipHorizontal = !model.doc().m_bFlipHorizontal;
}

void OnFlipVerticalAtFixedPoint(ShapeModel& model)
{
    if (selectedShapeAllows(model, true) && FlipShapeVerticalAtFixedPoint(model, true))
        model.doc().m_bFlipVertical = !model.doc().m_bFlipVertical;
}

void OnFixAllPoints(ShapeModel& model)
{
    if (!selectedShapeAllows(model, false))
        return;
    SetAllPointsFixed(model, 1);
    shapeHost().InvalidatePointHandles();
}

void OnUnfixAllPoints(ShapeModel& model)
{
    if (!selectedShapeAllows(model, false))
        return;
    SetAllPointsFixed(model, 0);
    shapeHost().InvalidatePointHandles();
}

// No wheel transform stands behind this turn, so it turns the outline as it
// is now rather than an older snapshot.
void OnRotateMinus30(ShapeModel& model)
{
    int due = 1;
    ensureSnapshot(model, due);
    RotateCurrentShape(model, -(platform::kPi * 0.16666666666666666), -1, true, true);
}

bool OnUpdateShapeTransform(const ShapeModel& model)
{
    const int cur = const_cast<ShapeModel&>(model).doc().m_nCurShape;
    return cur != 0 && model.isShape(cur);
}

bool OnUpdateFixedPointCommand(const ShapeModel& model)
{
    return OnUpdateShapeTransform(model) && model.CountFixedPoints() == 1;
}

} // namespace shape_transform
