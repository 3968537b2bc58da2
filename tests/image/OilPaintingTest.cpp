// Oil painting against the pairwise counting rule it must reproduce, its tie
// and window-order cases, and the line mosaics' runs, bands and guards.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "PrintEffectsSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The oil painting evaluated literally: counts of later samples of the same
// class, first largest count wins, count 0 keeps the centre. Reads outside the
// plane are mirrored through the centre, then clamped (pictures smaller than
// the window).
Plane literalOilPainting(const Plane& back, int r, int roughness)
{
    const int w = back.width(), h = back.height();
    Plane out = Plane::allocate(w, h, true);
    auto mirror = [](int c, int off, int len) {
        int v = c + off;
        if (v < 0 || v >= len)
            v = c - off;
        return std::clamp(v, 0, len - 1);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::vector<std::array<int, 2>> pos;
            std::vector<int> cls;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int xx = mirror(x, dx, w), yy = mirror(y, dy, h);
                    const BYTE* s = back.row(yy) + 3 * xx;
                    pos.push_back({xx, yy});
                    cls.push_back(static_cast<int>(0.30 * s[2] + 0.59 * s[1] + 0.11 * s[0]) / roughness);
                }
            const int n = static_cast<int>(cls.size());
            int best = 0, bestCount = 0;
            for (int k = 0; k < n; ++k) {
                int count = 0;
                for (int j = k + 1; j < n; ++j)
                    count += cls[j] == cls[k];
                if (count > bestCount) {
                    bestCount = count;
                    best = k;
                }
            }
            const int sx = bestCount == 0 ? x : pos[best][0];
            const int sy = bestCount == 0 ? y : pos[best][1];
            for (int c = 0; c < 3; ++c)
                out.row(y)[3 * x + c] = back.row(sy)[3 * sx + c];
        }
    return out;
}

// A 5 x 5 picture whose 3 x 3 window round (2, 2) holds the given greys in
// window order (rows upward, columns left to right); the rest is a grey of its
// own class.
void setWindow(CFwImage& img, const std::array<int, 9>& greys)
{
    setPicture(img, 5, 5, [&](int x, int y, int) {
        if (x >= 1 && x <= 3 && y >= 1 && y <= 3)
            return greys[static_cast<std::size_t>((y - 1) * 3 + (x - 1))];
        return 205 + 2 * x + 10 * y % 40;
    });
}

} // namespace

TEST(OilPainting, MatchesThePairwiseCountingRule)
{
    struct Size {
        int w, h;
    };
    for (Size s : {Size{1, 1}, Size{2, 3}, Size{5, 5}, Size{12, 9}, Size{4, 13}, Size{16, 16}}) {
        for (int r : {0, 1, 2, 3}) {
            for (int roughness : {1, 10, 50}) {
                for (int levels : {4, 256}) {
                    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " r" + std::to_string(r) +
                                 " rough" + std::to_string(roughness) + " levels" + std::to_string(levels));
                    InstalledFakes fakes;
                    CFwImage img;
                    setNoise(img, s.w, s.h, static_cast<std::uint32_t>(r * 7 + levels), levels);
                    const Plane expected = literalOilPainting(img.backPixels, r, roughness);
                    img.OilPainting(r, roughness);
                    ASSERT_EQ(pixelsOf(img.dispPixels), pixelsOf(expected));
                    if (s.w >= 2 * r + 2 && s.h >= 2 * r + 2) {
                        EXPECT_EQ(fakes.host.pos, 3 * s.h);
                    }
                }
            }
        }
    }
}

TEST(OilPainting, TiesGoToTheClassSeenFirstInWindowOrderInItsFirstSamplesColour)
{
    InstalledFakes fakes;
    // Roughness 10: 15 and 16 share class 1, 25 to 27 class 2.
    struct Case {
        std::array<int, 9> window;
        int expected;
    };
    const Case cases[] = {
        {{45, 15, 25, 26, 55, 16, 65, 75, 85}, 15},  // classes 1 and 2 twice each: 1 is seen first
        {{45, 15, 25, 26, 55, 16, 65, 75, 27}, 25},  // class 2 three times wins
        {{45, 25, 15, 26, 55, 16, 65, 75, 85}, 25},  // the tie's order reversed
        {{45, 15, 25, 35, 55, 65, 75, 85, 95}, 55},  // every class once: the centre
        {{16, 16, 16, 16, 16, 16, 16, 16, 16}, 16},  // one colour
    };
    for (const auto& k : cases) {
        CFwImage img;
        setWindow(img, k.window);
        img.OilPainting(1, 10);
        EXPECT_EQ(px(img.dispPixels, 2, 2, 0), k.expected);
    }
}

TEST(OilPainting, RadiusZeroCopiesAndBadArgumentsAreTakenAtTheirLimit)
{
    InstalledFakes fakes;
    CFwImage img;
    setNoise(img, 6, 5, 3);
    img.dispPixels = Plane::allocate(6, 5, true);
    img.OilPainting(0, 10);
    EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(img.backPixels));
    img.OilPainting(-4, 10);
    EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(img.backPixels));

    // Roughness 0 or below would divide by zero: it counts as 1.
    img.OilPainting(1, 0);
    EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(literalOilPainting(img.backPixels, 1, 1)));
}

TEST(LineMosaic, RunsTakeTheColourOfABandsFirstRowNearby)
{
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        InstalledFakes fakes;
        CFwImage img;
        const int w = 23, h = 17, L = 6, t = 4;
        // Each pixel encodes its own position.
        setPicture(img, w, h, [](int x, int y, int c) { return c == 0 ? x : (c == 1 ? y : 77); });
        vertical ? img.LineMosaicVertical(L, t) : img.LineMosaicHorizontal(L, t);
        const int bands = vertical ? (w + t - 1) / t : (h + t - 1) / t;
        EXPECT_EQ(fakes.host.pos, bands * t);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = px(img.dispPixels, x, y, 0), sy = px(img.dispPixels, x, y, 1);
                const int along = vertical ? y : x, from = vertical ? sy : sx;
                const int across = vertical ? x : y, fromAcross = vertical ? sx : sy;
                ASSERT_EQ(fromAcross, across - across % t) << x << "," << y;  // the band's first line
                ASSERT_LT(std::abs(along - from), L) << x << "," << y;       // from the run's start
            }
        // The same again.
        const auto first = pixelsOf(img.dispPixels);
        vertical ? img.LineMosaicVertical(L, t) : img.LineMosaicHorizontal(L, t);
        EXPECT_EQ(pixelsOf(img.dispPixels), first);
    }
}

TEST(LineMosaic, BoundsBelowTheirMinimumEndAtTheMinimum)
{
    InstalledFakes fakes;
    CFwImage a, b;
    setNoise(a, 9, 7, 8);
    setNoise(b, 9, 7, 8);
    a.LineMosaicHorizontal(1, 0); // would never end
    b.LineMosaicHorizontal(2, 1);
    EXPECT_EQ(pixelsOf(a.dispPixels), pixelsOf(b.dispPixels));
    a.LineMosaicVertical(-5, -2);
    b.LineMosaicVertical(2, 1);
    EXPECT_EQ(pixelsOf(a.dispPixels), pixelsOf(b.dispPixels));
}
