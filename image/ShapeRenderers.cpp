// The shape renderers of the layout program and the shape colour rule.
//
// Each row of the box is cut into runs at the span ends of the region above
// and of the shape region, and every run is copied or painted in one piece:
// no pixel is tested against a region on its own.
#include "ShapePaint.h"

#include "PolygonRegion.h"
#include "RegionScan.h"

#include <algorithm>
#include <cstring>
#include <span>

using platform::PolygonRegion;
using platform::Span;

// ---- The shape colour rule ------------------------------------------------------

namespace {

using Paint = CFwImage::ShapePaint;

// Circular and spreading linear gradients: rings (bands) by the distance e.
inline void ringColour(const Paint& p, double e, BYTE* out)
{
    if (e <= p.d01) {
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = platform::toByte(p.c[0][ch] + e * p.s01[ch]);
    } else if (e <= p.d02) {
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = platform::toByte(p.c[2][ch] - (p.d02 - e) * p.s12[ch]);
    } else {
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = static_cast<BYTE>(p.c[2][ch]);
    }
}

// The linear gradient; false where the pixel keeps its value (e0 = e2 with
// none of the bands holding).
inline bool linearColour(const Paint& p, double e0, double e1, double e2, BYTE* out)
{
    if (e0 <= p.d01 && e1 < p.d01) {
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = platform::toByte(p.c[0][ch] + e0 * p.s01[ch]);
    } else if (e0 <= p.d02 && e0 > p.d01 && e0 > e1) {
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = platform::toByte(p.c[2][ch] - (p.d02 - e0) * p.s12[ch]);
    } else if (e0 < e2) {
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = static_cast<BYTE>(p.c[0][ch]);
    } else if (e0 > e2) {
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = static_cast<BYTE>(p.c[2][ch]);
    } else {
        return false;
    }
    return true;
}

// Distance of (x, r) from gradient point i's line, as PointToLineDistance
// with a = m, b = -1, c = ci (the divisor computed once per shape).
inline double lineDistance(const Paint& p, int i, int x, int r)
{
    switch (p.axis) {
    case Paint::Axis::Horizontal:
        return std::abs(static_cast<double>(x) - p.g[i].x);
    case Paint::Axis::Vertical:
        return std::abs(static_cast<double>(r) - p.g[i].y);
    case Paint::Axis::Sloped:
        break;
    }
    const long long n = platform::truncToInt(p.m * x + -1.0 * r + p.ci[i]);
    return static_cast<double>(n < 0 ? -n : n) / p.norm;
}

} // namespace

void CFwImage::ShapePaint::paintRun(BYTE* row, int x0, int x1, int r, const BYTE fill[3]) const
{
    switch (kind) {
    case Kind::Nothing:
        return;
    case Kind::Plain:
        region_tools::fillRun(row, x0, x1, fill);
        return;
    case Kind::Circular:
        for (int x = x0; x < x1; ++x)
            ringColour(*this, SegmentLength(g[0].x, g[0].y, x, r), row + 3 * static_cast<std::size_t>(x));
        return;
    case Kind::SpreadingLinear:
        for (int x = x0; x < x1; ++x)
            ringColour(*this, lineDistance(*this, 0, x, r), row + 3 * static_cast<std::size_t>(x));
        return;
    case Kind::Linear:
        for (int x = x0; x < x1; ++x) {
            BYTE bgr[3];
            if (linearColour(*this, lineDistance(*this, 0, x, r), lineDistance(*this, 1, x, r),
                             lineDistance(*this, 2, x, r), bgr))
                std::memcpy(row + 3 * static_cast<std::size_t>(x), bgr, 3);
        }
        return;
    }
}

// ---- The renderers -------------------------------------------------------------------

namespace {

enum class Run { Over, Shape, Back };

// Cuts [x0, x1) of one row into runs: over where `above` holds, shape where
// `shape` holds (and `above` does not), back elsewhere; f(run, from, to).
template <class F>
void forEachRun(std::span<const Span> above, std::span<const Span> shape, int x0, int x1, F&& f)
{
    std::size_t ia = 0, is = 0;
    int x = x0;
    while (x < x1) {
        while (ia < above.size() && above[ia].x1 <= x)
            ++ia;
        while (is < shape.size() && shape[is].x1 <= x)
            ++is;
        if (ia < above.size() && above[ia].x0 <= x) {
            const int to = std::min(above[ia].x1, x1);
            f(Run::Over, x, to);
            x = to;
            continue;
        }
        const int nextOver = ia < above.size() ? std::min(above[ia].x0, x1) : x1;
        if (is < shape.size() && shape[is].x0 <= x) {
            const int to = std::min(shape[is].x1, nextOver);
            f(Run::Shape, x, to);
            x = to;
        } else {
            const int to = is < shape.size() ? std::min(shape[is].x0, nextOver) : nextOver;
            f(Run::Back, x, to);
            x = to;
        }
    }
}

std::span<const Span> spansOf(const PolygonRegion* region, int y)
{
    return region ? region->rowSpans(y) : std::span<const Span>();
}

// The rows and columns [x0, x1) x [y0, y1) of the box, cut to the picture:
// with inclusive ends both bounds are taken, otherwise right and bottom are
// left out. Computed in 64 bits so that no bound can overflow.
region_tools::PixelRect boxPixels(const platform::Rect& box, bool inclusive, int width, int height)
{
    const long long extra = inclusive ? 1 : 0;
    return region_tools::clipToImage(box.left, static_cast<long long>(box.right) + extra, box.top,
                                     static_cast<long long>(box.bottom) + extra, width, height);
}

// The three-way composition of the box; shapeRun(disp, back, from, to, y)
// paints a run of the shape.
template <class ShapeRun>
void composeBox(CFwImage& img, const PolygonRegion* above, const PolygonRegion* shape,
                const region_tools::PixelRect& px, ShapeRun&& shapeRun)
{
    for (int y = px.y0; y < px.y1; ++y) {
        BYTE* disp = img.dispPixels.row(y);
        const BYTE* over = img.overPixels.row(y);
        const BYTE* back = img.backPixels.row(y);
        forEachRun(spansOf(above, y), spansOf(shape, y), px.x0, px.x1, [&](Run run, int from, int to) {
            const std::size_t at = 3 * static_cast<std::size_t>(from);
            const std::size_t bytes = 3 * static_cast<std::size_t>(to - from);
            switch (run) {
            case Run::Over:
                std::memcpy(disp + at, over + at, bytes);
                break;
            case Run::Back:
                std::memcpy(disp + at, back + at, bytes);
                break;
            case Run::Shape:
                shapeRun(disp, back, from, to, y);
                break;
            }
        });
    }
}

bool fillShape(CFwImage& img, const PolygonRegion* above, const PolygonRegion* shape, const platform::Rect* box,
               BYTE red, BYTE green, BYTE blue, const CFwImage::ShapePaint* paint, bool blend)
{
    if (!box || !img.hasPlane(img.backPixels) || !img.hasPlane(img.overPixels) || !img.hasPlane(img.dispPixels))
        return true;
    const CFwImage::ShapePaint plain;
    const CFwImage::ShapePaint& p = paint ? *paint : plain;
    if (p.paintsNothing())
        return true;
    const BYTE fill[3] = {blue, green, red};
    if (p.isGradient()) {
        composeBox(img, above, shape, boxPixels(*box, false, img.width, img.height),
                   [&](BYTE* disp, const BYTE*, int from, int to, int y) { p.paintRun(disp, from, to, y, fill); });
        return true;
    }
    const region_tools::PixelRect px = boxPixels(*box, true, img.width, img.height);
    if (!blend) {
        composeBox(img, above, shape, px,
                   [&](BYTE* disp, const BYTE*, int from, int to, int) { region_tools::fillRun(disp, from, to, fill); });
        return true;
    }
    // background * (1 - opacity) + fill * opacity for every background byte
    // value, once: the same doubles as per pixel.
    BYTE blended[3][256];
    for (int ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v)
            blended[ch][v] = platform::toByte(v * (1.0 - img.opacity) + fill[ch] * img.opacity);
    composeBox(img, above, shape, px, [&](BYTE* disp, const BYTE* back, int from, int to, int) {
        for (std::size_t i = 3 * static_cast<std::size_t>(from), end = 3 * static_cast<std::size_t>(to); i < end;
             i += 3) {
            disp[i] = blended[0][back[i]];
            disp[i + 1] = blended[1][back[i + 1]];
            disp[i + 2] = blended[2][back[i + 2]];
        }
    });
    return true;
}

} // namespace

bool CFwImage::FillShapeRegion(const PolygonRegion* below, const PolygonRegion* above, const PolygonRegion* shape,
                               const platform::Rect* box, BYTE red, BYTE green, BYTE blue, const ShapePaint* paint)
{
    (void)below;
    return fillShape(*this, above, shape, box, red, green, blue, paint, true);
}

bool CFwImage::FillShapeRegionInRect(const PolygonRegion* below, const PolygonRegion* above,
                                     const PolygonRegion* shape, const platform::Rect* box, BYTE red, BYTE green,
                                     BYTE blue, const ShapePaint* paint)
{
    (void)below;
    return fillShape(*this, above, shape, box, red, green, blue, paint, false);
}

bool CFwImage::ComposeRegionFromOver(const PolygonRegion* below, const PolygonRegion* above,
                                     const PolygonRegion* shape, const platform::Rect* box, BYTE red, BYTE green,
                                     BYTE blue)
{
    (void)below, (void)shape, (void)red, (void)green, (void)blue;
    if (!box || !hasPlane(backPixels) || !hasPlane(overPixels) || !hasPlane(dispPixels))
        return true;
    composeBox(*this, above, nullptr, boxPixels(*box, true, width, height),
               [](BYTE*, const BYTE*, int, int, int) {});
    return true;
}
