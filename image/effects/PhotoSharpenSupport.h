// What the photo-edit kernels of the sharpening, detail and rank families
// share: the rectangle a kernel computes, the square window cut at the picture's
// edges, and the per-byte strength mix.
#pragma once

#include "CFwImage.h"

#include "Numeric.h"

#include <algorithm>
#include <cstring>

namespace photo_edit {

// The double nearest to 1/255 (0.00392156862745098).
inline constexpr double kInv255 = 1.0 / 255;

// Columns x .. x + width - 1 of stored rows y .. y + height - 1.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline Area wholePicture(const CFwImage& img)
{
    return {0, 0, img.width, img.height};
}

// A preview rectangle is taken as given, never clipped; one reaching outside
// the picture is refused instead of being read or written out of bounds. An
// empty rectangle inside the picture is accepted.
inline bool liesInside(const CFwImage& img, const Area& a)
{
    return a.x >= 0 && a.y >= 0 && a.width >= 0 && a.height >= 0 &&
           static_cast<long long>(a.x) + a.width <= img.width && static_cast<long long>(a.y) + a.height <= img.height;
}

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

// The display of a kernel that writes it: allocated zero-filled when it is
// absent or of another size.
inline void ensureDisplay(CFwImage& img)
{
    if (!img.hasPlane(img.dispPixels))
        img.dispPixels = Plane::allocate(img.width, img.height, true);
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
