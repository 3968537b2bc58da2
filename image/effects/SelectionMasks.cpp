// The selection masks of the filter program's mouse-drag composite: ramps and
// regions written into the mask plane. None of them steps the progress: they
// run between a button release and the next repaint.
#include "CFwImage.h"

#include "Numeric.h"
#include "PolygonRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// value limited to lo..hi (NaN counts as lo), then truncated.
BYTE limitedByte(double value, BYTE lo, BYTE hi)
{
    if (!(value >= lo))
        return lo;
    if (value > hi)
        return hi;
    return platform::toByte(value);
}

// The radial ramp around P0 that reaches value1 at P1.
class RadialRamp {
public:
    RadialRamp(int x0, int y0, int x1, int y1, BYTE value0, BYTE value1)
        : x0_(x0), y0_(y0), value0_(value0), lo_(std::min(value0, value1)), hi_(std::max(value0, value1))
    {
        const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
        rate_ = (static_cast<double>(value1) - value0) / std::sqrt(static_cast<double>(dx * dx + dy * dy));
    }
    BYTE at(int x, int y) const
    {
        const long long dx = static_cast<long long>(x) - x0_, dy = static_cast<long long>(y) - y0_;
        return limitedByte(value0_ + rate_ * std::sqrt(static_cast<double>(dx * dx + dy * dy)), lo_, hi_);
    }

private:
    int x0_, y0_;
    BYTE value0_, lo_, hi_;
    double rate_ = 0.0;
};

// The region's pixels inside a width x height plane set to 0; the region's
// rows count from the top.
void zeroRegion(Plane& mask, const platform::PolygonRegion* region, int width, int height)
{
    if (!region || region->isEmpty() || !mask.fits(width, height))
        return;
    const int first = std::max(region->firstRow(), 0), end = std::min(region->endRow(), height);
    for (int y = first; y < end; ++y)
        for (const platform::Span& s : region->rowSpans(y)) {
            const int a = std::max(s.x0, 0), b = std::min(s.x1, width);
            if (a < b)
                std::memset(mask.row(height - 1 - y) + 3 * static_cast<std::size_t>(a), 0,
                            3 * static_cast<std::size_t>(b - a));
        }
}

} // namespace

void CFwImage::SetMaskGradientLinear(int x0, int y0, int x1, int y1, BYTE value0, BYTE value1)
{
    if (x0 == x1 && y0 == y1)
        return;
    if (x0 == x1) {
        SetMaskGradientV(y0, y1, value0, value1);
        return;
    }
    if (y0 == y1) {
        SetMaskGradientH(x0, x1, value0, value1);
        return;
    }
    // The smaller value belongs to P0.
    if (value0 > value1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        std::swap(value0, value1);
    }
    // The lines through P0 and P1 square to P0P1: y = c + s x.
    const double s = -(static_cast<double>(x1) - x0) / (static_cast<double>(y1) - y0);
    const double c0 = y0 - s * x0, c1 = y1 - s * x1;
    const double span = std::fabs(c0 - c1) * std::cos(std::atan(s));
    const double rate = (static_cast<double>(value1) - value0) / span;
    const bool rising = c0 < c1;
    maskPixels = Plane::allocate(width, height, true);
    for (int r = 0; r < height; ++r) {
        BYTE* row = maskPixels.row(r);
        const double y = r;
        for (int x = 0; x < width; ++x) {
            const double line0 = c0 + s * x, line1 = c1 + s * x;
            BYTE v;
            if (rising ? y <= line0 : y >= line0) {
                v = value0;
            } else if (rising ? y >= line1 : y <= line1) {
                v = value1;
            } else {
                // The distance from the P0 line through the right triangle of
                // its vertical and horizontal offsets.
                const double m = y - line0, o = x - (y - c0) / s;
                const double d = std::fabs(m * o) / std::sqrt(m * m + o * o);
                v = limitedByte(value0 + rate * d, value0, value1);
            }
            std::memset(row + 3 * static_cast<std::size_t>(x), v, 3);
        }
    }
    maskChanged = 1;
}

void CFwImage::SetMaskGradientRadial(int x0, int y0, int x1, int y1, BYTE value0, BYTE value1)
{
    if (x0 == x1 && y0 == y1)
        return;
    const RadialRamp ramp(x0, y0, x1, y1, value0, value1);
    maskPixels = Plane::allocate(width, height, true);
    for (int r = 0; r < height; ++r) {
        BYTE* row = maskPixels.row(r);
        for (int x = 0; x < width; ++x)
            std::memset(row + 3 * static_cast<std::size_t>(x), ramp.at(x, r), 3);
    }
    maskChanged = 1;
}

void CFwImage::AddMaskGradientRadial(int x0, int y0, int x1, int y1, BYTE value0, BYTE value1)
{
    if (!hasPlane(maskPixels)) {
        SetMaskGradientRadial(x0, y0, x1, y1, value0, value1);
        return;
    }
    if (x0 == x1 && y0 == y1)
        return;
    const RadialRamp ramp(x0, y0, x1, y1, value0, value1);
    for (int r = 0; r < height; ++r) {
        BYTE* row = maskPixels.row(r);
        for (int x = 0; x < width; ++x) {
            const BYTE v = ramp.at(x, r);
            BYTE* px = row + 3 * static_cast<std::size_t>(x);
            for (int c = 0; c < 3; ++c)
                px[c] = std::min(px[c], v);
        }
    }
    maskChanged = 1;
}

void CFwImage::SetMaskFromRegion(const platform::PolygonRegion* region)
{
    FillMask(255);
    zeroRegion(maskPixels, region, width, height);
}

void CFwImage::AddMaskFromRegion(const platform::PolygonRegion* region)
{
    if (!hasPlane(maskPixels)) {
        SetMaskFromRegion(region);
        return;
    }
    // Merging a 255 plane with zeros at the region keeps the smaller byte:
    // only the region's pixels change.
    zeroRegion(maskPixels, region, width, height);
    maskChanged = 1;
}
