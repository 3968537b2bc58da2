// Shared by the oracle tests of the fast kernels: random pictures of many
// sizes (so rows of many lengths and fill widths) and a byte comparison of
// two planes.
#pragma once

#include "CFwImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace testing_support {

// Sizes from a single pixel up to rows longer than every block of the kernels.
inline const std::pair<int, int> kSizes[] = {{1, 1}, {2, 1},  {1, 3},  {3, 3},   {4, 5},   {5, 2},    {7, 9},
                                      {8, 8}, {9, 4},  {13, 6}, {31, 5},  {64, 3},  {65, 7},   {97, 12},
                                      {130, 33}, {257, 131}};

// Random bytes mixed with greys and a few repeated colours: greys sit where
// the colour arithmetic is closest to whole numbers, repeats exercise caches.
inline Plane randomPlane(int w, int h, std::uint32_t seed)
{
    std::uint32_t state = seed * 2654435761u + 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    static const BYTE palette[][3] = {{0, 0, 0}, {255, 255, 255}, {7, 7, 7}, {31, 31, 31}, {128, 128, 128},
                                      {10, 200, 30}, {255, 0, 0}, {0, 0, 255}};
    Plane p = Plane::allocate(w, h, false);
    for (int y = 0; y < h; ++y) {
        BYTE* row = p.row(y);
        std::fill(row, row + p.stride(), BYTE(0xEE));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t kind = next() % 8;
            BYTE* px3 = row + 3 * x;
            if (kind == 0) {
                const BYTE g = static_cast<BYTE>(next());
                px3[0] = px3[1] = px3[2] = g;
            } else if (kind == 1) {
                std::copy_n(palette[next() % 8], 3, px3);
            } else {
                for (int c = 0; c < 3; ++c)
                    px3[c] = static_cast<BYTE>(next());
            }
        }
    }
    return p;
}

inline void setBack(CFwImage& img, Plane p)
{
    img.width = p.width();
    img.height = p.height();
    img.bytesPerPixel = 3;
    img.backPixels = std::move(p);
    img.dispPixels = Plane::allocate(img.width, img.height, true);
}

// Pixel bytes of the two planes equal (fill bytes are not compared); on a
// difference, where the first one lies.
inline ::testing::AssertionResult samePixels(const Plane& want, const Plane& got)
{
    if (want.width() != got.width() || want.height() != got.height())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < want.height(); ++y)
        for (int i = 0; i < 3 * want.width(); ++i)
            if (want.row(y)[i] != got.row(y)[i])
                return ::testing::AssertionFailure() << "byte " << i << " of row " << y << ": want "
                                                     << int(want.row(y)[i]) << ", got " << int(got.row(y)[i]);
    return ::testing::AssertionSuccess();
}

} // namespace testing_support
