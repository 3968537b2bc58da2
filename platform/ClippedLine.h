// The window system's one-pixel line, walked only where it is drawn.
//
// The line from a to b covers the pixels the all-octant Bresenham walk steps
// on from a up to, not including, b: max(|dx|, |dy|) pixels, each once, so
// that the segments of a closed outline drawn in turn meet without covering a
// corner twice. Clipping changes which of those pixels are visited, never
// where they lie: the walk starts at the first pixel it would reach inside the
// clip, found in closed form, so a segment reaching far outside costs what the
// clip costs, not what its end points ask. Any int end points are allowed.
#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// The part of a line inside a clip rectangle: count pixels from start,
// stepping as the whole line steps from there.
struct LineRun {
    Point start;
    std::int64_t count = 0;
    // The walk's state at start: |dx|, -|dy|, the step directions and the error.
    std::int64_t dx = 0, dy = 0, err = 0;
    int sx = 1, sy = 1;

    template <class Plot>
    void forEach(Plot&& plot) const
    {
        int x = start.x, y = start.y;
        std::int64_t e = err;
        for (std::int64_t i = 0; i < count; ++i) {
            plot(x, y);
            const std::int64_t e2 = 2 * e;
            if (e2 >= dy) {
                e += dy;
                x += sx;
            }
            if (e2 <= dx) {
                e += dx;
                y += sy;
            }
        }
    }
};

// The pixels of the line from a to b (b left out) that lie inside clip.
LineRun clipLine(Point a, Point b, const Rect& clip);

// XORs white onto the 32-bit pixels of the line from a to b inside clip.
// Pixel (x, y) lies in row y - origin.y, column x - origin.x of bits, rows
// bytesPerLine apart; clip must lie within those rows and columns.
void xorLine(std::uint8_t* bits, std::ptrdiff_t bytesPerLine, Point origin, Point a, Point b, const Rect& clip);

// XORs white onto the outline of box r, its right column and bottom row left
// out, each pixel once, inside clip; pixels laid out as for xorLine.
void xorRectOutline(std::uint8_t* bits, std::ptrdiff_t bytesPerLine, Point origin, const Rect& r, const Rect& clip);

} // namespace platform
