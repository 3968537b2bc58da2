// What every photo-edit kernel checks before it touches a plane, the pixel
// walk they share and the blur's integer weights.
#pragma once

#include "CFwImage.h"

#include "Numeric.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>

namespace photo_edit {

// Columns x0 .. x1 - 1 of stored rows y0 .. y1 - 1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

inline bool planesFit(const CFwImage& img, std::initializer_list<const Plane*> planes)
{
    for (const Plane* p : planes)
        if (!img.hasPlane(*p))
            return false;
    return true;
}

inline PixelRect wholePicture(const CFwImage& img)
{
    return {0, 0, img.width, img.height};
}

// A twin's rectangle; nothing when a non-empty one reaches outside the picture.
// An empty one walks no pixel but still counts as valid, so the whole-plane
// steps after the loop happen.
inline std::optional<PixelRect> previewRect(const CFwImage& img, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return PixelRect{};
    if (x < 0 || y < 0 || static_cast<long long>(x) + w > img.width || static_cast<long long>(y) + h > img.height)
        return std::nullopt;
    return PixelRect{x, y, x + w, y + h};
}

// fn(offset, x, row) for every pixel, rows upward and columns rightward; offset
// is the pixel's first byte in any plane of the image's size.
template <class Fn>
void forEachPixel(const CFwImage& img, const PixelRect& r, Fn&& fn)
{
    const std::size_t stride = img.stride();
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            fn(static_cast<std::size_t>(y) * stride + 3 * static_cast<std::size_t>(x), x, y);
}

// The weight of the tap at distance i of the work-plane blur with standard
// deviation s: trunc(64 exp(-i^2 / (2 s^2))).
inline int blurWeight(double s, int i)
{
    return platform::truncToInt(64 * std::exp(-(static_cast<double>(i) * i) / (2 * (s * s))));
}

} // namespace photo_edit
