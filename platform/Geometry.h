// Plain integer points and rectangles of the platform layer.
#pragma once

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

} // namespace platform
