// Pictures for the effect tests of the halftone, painting, spray, metal, glow
// and gyotaku families: the command's starting point (display = background).
#pragma once

#include "CFwImage.h"
#include "ImageFixtures.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

// An image whose background and display both hold value(x, row, channel).
inline void setPicture(CFwImage& img, int w, int h, const std::function<int(int, int, int)>& value)
{
    setDisplay(img, w, h, value);
    img.backPixels = makePlane(w, h, value);
}

inline void setUniform(CFwImage& img, int w, int h, int blue, int green, int red)
{
    setPicture(img, w, h, [=](int, int, int c) { return c == 0 ? blue : (c == 1 ? green : red); });
}

// A fixed pseudo-random picture (its own generator, not the effects' one).
inline void setNoise(CFwImage& img, int w, int h, std::uint32_t salt = 1, int levels = 256)
{
    std::vector<int> bytes(static_cast<std::size_t>(w * h * 3));
    std::uint32_t s = salt * 2654435761u + 12345u;
    for (int& b : bytes) {
        s = s * 1103515245u + 12345u;
        b = static_cast<int>((s >> 16) % static_cast<std::uint32_t>(levels)) * (255 / (levels - 1 > 0 ? levels - 1 : 1));
    }
    setPicture(img, w, h, [&](int x, int r, int c) { return bytes[static_cast<std::size_t>((r * w + x) * 3 + c)]; });
}

// The pixel bytes of a plane (fill bytes left out), row by row.
inline std::vector<int> pixelsOf(const Plane& p)
{
    std::vector<int> out;
    for (int r = 0; r < p.height(); ++r)
        for (int i = 0; i < 3 * p.width(); ++i)
            out.push_back(p.row(r)[i]);
    return out;
}

inline bool allPixels(const Plane& p, int blue, int green, int red)
{
    for (int r = 0; r < p.height(); ++r)
        for (int x = 0; x < p.width(); ++x)
            if (px(p, x, r, 0) != blue || px(p, x, r, 1) != green || px(p, x, r, 2) != red)
                return false;
    return true;
}

} // namespace testing_support
