// What the photo-edit kernels of the sharpening, detail and rank families
// share beyond PhotoEditCommon.h: the square window cut at the picture's
// edges and the per-byte strength mix.
#pragma once

#include "CFwImage.h"
#include "PhotoEditCommon.h"

#include "Numeric.h"

#include <algorithm>
#include <cstring>

namespace photo_edit {

// The double nearest to 1/255 (0.00392156862745098).
inline constexpr double kInv255 = 1.0 / 255;

// The positions pos - radius .. pos + radius that lie in 0 .. size - 1
// (radius >= 0, 0 <= pos < size); written so that no sum can overflow.
struct Reach {
    int lo;
    int hi;
    int count() const { return hi - lo + 1; }
};
inline Reach windowAlong(int pos, int radius, int size)
{
    return {pos - std::min(radius, pos), pos + std::min(radius, size - 1 - pos)};
}

// Every byte of the plane, fill bytes included.
inline void clearPlane(Plane& p)
{
    std::memset(p.data(), 0, p.size());
}

// b * (1 + t * k) - w * t * k, the products formed in that order, clamped and
// truncated: the background byte pushed away from the work byte by the share
// t * k (toward it when t * k < 0).
inline BYTE strengthMix(int b, int w, double t, double k)
{
    return platform::toByte(b * (1 + t * k) - w * t * k);
}

} // namespace photo_edit
