// The colour rule of the layout program's shapes: what a plain or gradient
// shape paints at one pixel. The compositor's passes and the shape renderers
// of the image class share it. All points are in plane rows: a picture point
// (x, y) becomes (x, height - 1 - y), and a pixel is (column x, plane row r).
//
// The layout program prepares one ShapePaint per shape (the gradient's
// distances, slopes and line intercepts, once); paintRun evaluates it along a
// run of one row.
#pragma once

#include "CFwImage.h"
#include "Geometry.h"
#include "Numeric.h"

#include <cmath>
#include <cstdint>

// The length of the segment between two points. The sum of squares is formed
// in 64-bit integers, so far-apart points (hidden shapes lie 20000 units off)
// cannot overflow it; where a 32-bit sum fits the result is the same. Sides
// of 2^31 and more (a damaged file's points anywhere in the int range) take
// 128 bits.
inline double SegmentLength(int x1, int y1, int x2, int y2)
{
    const long long dx = static_cast<long long>(x1) - x2, dy = static_cast<long long>(y1) - y2;
    constexpr long long kSide = 1LL << 31;
    if (dx > -kSide && dx < kSide && dy > -kSide && dy < kSide)
        return std::sqrt(static_cast<double>(dx * dx + dy * dy));
    __extension__ using Wide = __int128;
    return std::sqrt(static_cast<double>(Wide{dx} * dx + Wide{dy} * dy));
}

// The distance of (x, y) from the line a x + b y + c = 0 in whole steps:
// |trunc(a x + b y + c)| / sqrt(a^2 + b^2), the numerator truncated toward
// zero to a 32-bit integer (saturating) before its absolute value is taken.
inline double PointToLineDistance(int x, int y, double a, double b, double c)
{
    const long long n = platform::truncToInt(a * x + b * y + c);
    return static_cast<double>(n < 0 ? -n : n) / std::sqrt(a * a + b * b);
}

struct CFwImage::ShapePaint {
    // What the shape paints: the absolute value of its gradient type.
    // Gradients need exactly three gradient points; without them, and for a
    // type above 3, the shape paints nothing (its pixels keep their value).
    enum class Kind { Plain, Circular, Linear, SpreadingLinear, Nothing };
    // How the linear gradients measure the distance from the line through a
    // gradient point perpendicular to the axis G0 -> G2.
    enum class Axis { Sloped, Horizontal, Vertical };

    Kind kind = Kind::Plain;
    // Gradient set-up: points G0..G2 (plane rows), their colours C0..C2 as
    // blue, green, red; d01 = |G0G1|, d12 = |G1G2|, d02 = |G0G2|; per channel
    // s01 = (C1 - C0) / d01 and s12 = (C2 - C1) / d12 (infinite or undefined
    // when a length is 0: the channel then clamps to 0 or 255, or becomes 0).
    platform::Point g[3] = {};
    int c[3][3] = {};
    double d01 = 0.0, d12 = 0.0, d02 = 0.0;
    double s01[3] = {}, s12[3] = {};
    // Linear gradients: the normal slope m of the axis and each point's line
    // r = m x + ci[i]; norm = sqrt(m^2 + 1), the divisor of PointToLineDistance.
    Axis axis = Axis::Sloped;
    double m = 0.0;
    double ci[3] = {};
    double norm = 1.0;

    bool paintsNothing() const { return kind == Kind::Nothing; }
    bool isGradient() const { return kind != Kind::Plain && kind != Kind::Nothing; }

    // Writes the colour of the pixels x0 <= x < x1 of plane row r into row
    // (pixel x at byte 3 x, blue first); fill (blue, green, red) is the plain
    // colour. Pixels the rule leaves alone are not written.
    void paintRun(BYTE* row, int x0, int x1, int r, const BYTE fill[3]) const;
};
