// Small pictures for the effect tests: a background of given bytes, the
// display read back per pixel.
#pragma once

#include "ImageFixtures.h"

#include <array>
#include <cstdint>
#include <functional>

namespace testing_support {

// An image of w x h with a background from value(x, row, channel) and no display.
inline void setBackground(CFwImage& img, int w, int h, const std::function<int(int, int, int)>& value)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(w, h, value);
    img.dispPixels = Plane();
}

inline void setGreyBackground(CFwImage& img, int w, int h, int grey)
{
    setBackground(img, w, h, [grey](int, int, int) { return grey; });
}

// A pixel as (red, green, blue), the order the colour tables are written in.
using Rgb = std::array<int, 3>;
inline Rgb rgbAt(const Plane& p, int x, int row)
{
    return {px(p, x, row, 2), px(p, x, row, 1), px(p, x, row, 0)};
}

constexpr std::uint32_t colorRef(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

} // namespace testing_support
