// The candidate order of the sprays: a pixel at (x, y) with a random offset
// (dx, dy) samples the first of (x + dx, y + dy), (x + dx, y - dy),
// (x - dx, y + dy), (x - dx, y - dy) that lies inside the picture.
#pragma once

#include "Plane.h"

#include <cstdint>

namespace spray_candidates {

inline bool inside(long long x, long long y, int w, int h)
{
    return x >= 0 && x < w && y >= 0 && y < h;
}

// The background pixel of the first candidate inside the picture; null when
// none is.
inline const std::uint8_t* firstInside(const Plane& back, int w, int h, int x, int y, long long dx, long long dy)
{
    const long long cand[4][2] = {{x + dx, y + dy}, {x + dx, y - dy}, {x - dx, y + dy}, {x - dx, y - dy}};
    for (const auto& c : cand)
        if (inside(c[0], c[1], w, h))
            return back.row(static_cast<int>(c[1])) + 3 * static_cast<int>(c[0]);
    return nullptr;
}

} // namespace spray_candidates
