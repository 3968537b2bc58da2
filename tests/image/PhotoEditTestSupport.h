// Pictures for the photo-edit kernel tests: background, work plane and
// display of one size, each from its own byte function (fill bytes 0xEE).
#pragma once

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace testing_support {

using ByteFn = std::function<int(int, int, int)>;

inline void setPhotoPlanes(CFwImage& img, int w, int h, const ByteFn& back, const ByteFn& work, const ByteFn& disp)
{
    setBackground(img, w, h, back);
    img.workPixels = makePlane(w, h, work);
    img.dispPixels = makePlane(w, h, disp);
}

inline ByteFn constantBytes(int v)
{
    return [v](int, int, int) { return v; };
}

// Bytes that differ from pixel to pixel and channel to channel, the same for
// the same seed.
inline ByteFn noiseBytes(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    auto bytes = std::make_shared<std::vector<int>>(static_cast<std::size_t>(w) * h * 3);
    for (int& b : *bytes)
        b = static_cast<int>(gen() % 256);
    return [bytes, w](int x, int row, int c) { return (*bytes)[(static_cast<std::size_t>(row) * w + x) * 3 + c]; };
}

// Every byte of the plane, fill bytes included.
inline std::vector<BYTE> allBytes(const Plane& p)
{
    return std::vector<BYTE>(p.data(), p.data() + p.size());
}

inline bool allZero(const Plane& p)
{
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// A twin's result: inside the rectangle (columns x .. x + width - 1, rows
// y .. y + height - 1) the pixels of the whole-picture result, every other
// pixel byte still the value it had.
inline void expectRectangleOnly(const Plane& got, const Plane& whole, int x, int y, int width, int height,
                                int untouched)
{
    for (int r = 0; r < got.height(); ++r)
        for (int col = 0; col < got.width(); ++col) {
            const bool inside = col >= x && col < x + width && r >= y && r < y + height;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(px(got, col, r, c), inside ? px(whole, col, r, c) : untouched) << col << "," << r;
        }
}

} // namespace testing_support
