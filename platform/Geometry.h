// Plain integer points and rectangles of the platform layer.
#pragma once

#include "Numeric.h"

#include <algorithm>
#include <limits>

namespace platform {

// The largest screen side the programs support. A canvas is a view's client
// area, so no canvas read from a file is larger; a file naming a larger one
// is damaged or hostile, and its canvas would cost gigabytes and minutes.
inline constexpr int kMaxScreenSide = 16384;

// (a + b) / 2 truncated toward zero, as the int expression gives it, without
// its overflow for points near the ends of the int range.
constexpr int midpoint(int a, int b) noexcept
{
    return static_cast<int>((static_cast<long long>(a) + b) / 2);
}

// A result of point arithmetic done in 64 bits brought back to an int: values
// beyond the int range stop at its ends. Points read from a file may lie
// anywhere in that range, so sums and differences of them are taken in 64
// bits and come back through here.
constexpr int clampToInt(long long v) noexcept
{
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// right and bottom are exclusive, as for the window system's rectangles.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The common part of two rectangles; an empty one when they do not overlap.
inline Rect intersect(const Rect& a, const Rect& b)
{
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? Rect{} : r;
}

// The preview area of a dialog with an overview: w by h picture pixels whose
// left column is corner.x and whose lowest row is corner.y, rows counted from
// the picture's bottom row. The overview shows the picture of height
// pictureHeight at scale s, its top-left corner at (0, 0).

// The lines of the frame the overview draws round the area (all four
// inclusive), one overview pixel inside the area's scaled edges.
struct FrameLines {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

constexpr FrameLines previewFrame(Point corner, int w, int h, int pictureHeight, double s) noexcept
{
    const int left = truncToInt(corner.x * s + 1);
    const int right = truncToInt((corner.x + w) * s - 1);
    const int bottom = truncToInt((pictureHeight - corner.y) * s - 1);
    const int top = truncToInt(bottom - h * s + 1);
    return {left, top, right, bottom};
}

// The corner of the area after a click or drag at overview pixel p: the
// area's top-left goes there, then it is moved back inside the picture of
// pictureWidth by pictureHeight (to its left and bottom edges where it is
// larger than the picture).
constexpr Point previewCornerAt(Point p, int w, int h, int pictureWidth, int pictureHeight, double s) noexcept
{
    Point c{truncToInt(p.x / s), pictureHeight - truncToInt(p.y / s)};
    if (c.x + w > pictureWidth)
        c.x = pictureWidth - w;
    if (c.y + h > pictureHeight)
        c.y = pictureHeight - h;
    return {std::max(c.x, 0), std::max(c.y, 0)};
}

} // namespace platform
