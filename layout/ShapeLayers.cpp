#include "ShapeLayers.h"

#include "OutlineGeometry.h"
#include "ShapeHost.h"
#include "ShapeModel.h"
#include "ShapePaint.h"

#include <algorithm>

namespace shape_layers {

int planeRow(int canvasHeight, int y)
{
    return platform::clampToInt(static_cast<long long>(canvasHeight) - 1 - y);
}

platform::Point toPlane(int canvasHeight, platform::Point p)
{
    return {p.x, planeRow(canvasHeight, p.y)};
}

std::vector<platform::Point> planePolygon(const std::vector<platform::Point>& outline, int canvasHeight)
{
    std::vector<platform::Point> out;
    out.reserve(outline.size());
    for (const platform::Point& p : outline)
        out.push_back(toPlane(canvasHeight, p));
    return out;
}

platform::PolygonRegion canvasRegion(const std::vector<platform::Point>& planePoints, int canvasWidth,
                                     int canvasHeight)
{
    return platform::PolygonRegion(planePoints, platform::Rect{0, 0, canvasWidth, canvasHeight});
}

platform::Point canvasSizeOf(const ShapeModel& model)
{
    const CFwImage* canvas = model.doc().m_pImage.get();
    if (canvas && canvas->height > 0)
        return {canvas->width, canvas->height};
    const ShapeHost& host = shapeHost();
    return {host.canvasWidth(), host.canvasHeight()};
}

std::optional<platform::Rect> boundsOf(const std::vector<platform::Point>& points)
{
    if (points.empty())
        return std::nullopt;
    platform::Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const platform::Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

platform::Rect clientBox(const platform::Rect& box, int grow, platform::Point scroll)
{
    using platform::clampToInt;
    return {clampToInt(static_cast<long long>(box.left) - grow - scroll.x),
            clampToInt(static_cast<long long>(box.top) - grow - scroll.y),
            clampToInt(static_cast<long long>(box.right) + grow - scroll.x),
            clampToInt(static_cast<long long>(box.bottom) + grow - scroll.y)};
}

CFwImage::ShapePaint paintFor(int gradientType, const std::vector<platform::Point>& gradientPoints,
                              const std::vector<std::uint8_t>& red, const std::vector<std::uint8_t>& green,
                              const std::vector<std::uint8_t>& blue, int canvasHeight)
{
    using Paint = CFwImage::ShapePaint;
    Paint p;
    // |type| in 64 bits: the most negative int has no 32-bit absolute value.
    const long long t = gradientType < 0 ? -static_cast<long long>(gradientType) : gradientType;
    if (t == 0) {
        p.kind = Paint::Kind::Plain;
        return p;
    }
    if (t > 3 || gradientPoints.size() != 3 || red.size() < 3 || green.size() < 3 || blue.size() < 3) {
        p.kind = Paint::Kind::Nothing;
        return p;
    }
    p.kind = t == 1 ? Paint::Kind::Circular : (t == 2 ? Paint::Kind::Linear : Paint::Kind::SpreadingLinear);
    for (int i = 0; i < 3; ++i) {
        const auto at = static_cast<std::size_t>(i);
        p.g[i] = toPlane(canvasHeight, gradientPoints[at]);
        p.c[i][0] = blue[at];
        p.c[i][1] = green[at];
        p.c[i][2] = red[at];
    }
    p.d01 = SegmentLength(p.g[0].x, p.g[0].y, p.g[1].x, p.g[1].y);
    p.d12 = SegmentLength(p.g[1].x, p.g[1].y, p.g[2].x, p.g[2].y);
    p.d02 = SegmentLength(p.g[0].x, p.g[0].y, p.g[2].x, p.g[2].y);
    for (int ch = 0; ch < 3; ++ch) {
        p.s01[ch] = static_cast<double>(p.c[1][ch] - p.c[0][ch]) / p.d01;
        p.s12[ch] = static_cast<double>(p.c[2][ch] - p.c[1][ch]) / p.d12;
    }
    if (p.kind != Paint::Kind::Circular) {
        p.m = NormalSlope(p.g[0].x, p.g[0].y, p.g[2].x, p.g[2].y);
        for (int i = 0; i < 3; ++i)
            p.ci[i] = LineIntercept(p.m, p.g[i].x, p.g[i].y);
        p.norm = std::sqrt(p.m * p.m + -1.0 * -1.0);
        if (p.m == 0.0 && p.g[0].y == p.g[2].y)
            p.axis = Paint::Axis::Horizontal;
        else if (p.m == 0.0 && p.g[0].x == p.g[2].x)
            p.axis = Paint::Axis::Vertical;
        else
            p.axis = Paint::Axis::Sloped;
    }
    return p;
}

CFwImage::ShapePaint paintOfWorkingCopy(const ShapeModel& model, int k, int canvasHeight)
{
    const int type = model.isShape(k) ? model.m_shapeGradientType[static_cast<std::size_t>(k)] : 0;
    return paintFor(type, model.m_gradientPoints, model.m_gradientRed, model.m_gradientGreen, model.m_gradientBlue,
                    canvasHeight);
}

} // namespace shape_layers
