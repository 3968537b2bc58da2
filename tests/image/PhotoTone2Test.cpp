#include "PhotoEditTestSupport.h"

#include "Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The rank value by its definition: the window cut at the picture's edges,
// gathered and sorted per channel, indexed by the centre's luma.
Rgb sortedWindowRank(const Plane& back, int w, int h, int x, int y, int radius, platform::GreyOrder order)
{
    std::vector<int> values[3];
    for (int yy = std::max(0, y - radius); yy <= std::min(h - 1, y + radius); ++yy)
        for (int xx = std::max(0, x - radius); xx <= std::min(w - 1, x + radius); ++xx)
            for (int c = 0; c < 3; ++c)
                values[c].push_back(px(back, xx, yy, c));
    const int n = static_cast<int>(values[0].size());
    const double luma = platform::greySum(px(back, x, y, 2), px(back, x, y, 1), px(back, x, y, 0), order);
    const int idx = static_cast<int>((n - 1) * luma * (1.0 / 255));
    for (auto& v : values)
        std::sort(v.begin(), v.end());
    return {values[2][idx], values[1][idx], values[0][idx]};
}

// 3 x 3: eight neighbours 10, 20, 30, 40, 50, 200, 210, 220 per channel, each
// channel in another arrangement, and the centre grey g.
auto ringAround(int g)
{
    return [g](int x, int r, int c) {
        if (x == 1 && r == 1)
            return g;
        static const int ring[8] = {10, 20, 30, 40, 50, 200, 210, 220};
        const int pos = r * 3 + x - (r * 3 + x > 4 ? 1 : 0);
        return ring[(pos + 3 * c) % 8];
    };
}

} // namespace

// Pictures narrower and lower than the window and every position of the
// window cut at the edges, against sorting each window.
TEST(LumaRankFilter, EqualsTheSortedWindowAtItsLumaRank)
{
    struct Size {
        int w, h, radius;
    };
    for (const Size s : {Size{6, 5, 0}, Size{6, 5, 1}, Size{6, 5, 2}, Size{9, 4, 3}, Size{3, 7, 5}, Size{1, 1, 4}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " r" + std::to_string(s.radius));
        CFwImage whole, preview;
        setPhotoPlanes(whole, s.w, s.h, noiseBytes(s.w, s.h, 11), constantBytes(0), constantBytes(0));
        setPhotoPlanes(preview, s.w, s.h, noiseBytes(s.w, s.h, 11), constantBytes(0), constantBytes(0));
        whole.LumaRankFilter(s.radius);
        preview.LumaRankFilterPreview(s.radius, 0, 0, s.w, s.h);
        for (int r = 0; r < s.h; ++r)
            for (int x = 0; x < s.w; ++x) {
                EXPECT_EQ(rgbAt(whole.workPixels, x, r),
                          sortedWindowRank(whole.backPixels, s.w, s.h, x, r, s.radius, platform::GreyOrder::BGR))
                    << x << "," << r;
                EXPECT_EQ(rgbAt(preview.workPixels, x, r),
                          sortedWindowRank(whole.backPixels, s.w, s.h, x, r, s.radius, platform::GreyOrder::RGB))
                    << x << "," << r;
            }
    }
}

// n = 9: grey 128 takes index 4, 127 index 3 (each channel from another
// neighbour); white index 8 and black index 0, themselves here.
TEST(LumaRankFilter, CentreLumaPicksTheRank)
{
    struct Case {
        int centre, expected;
    };
    for (const Case k : {Case{128, 50}, Case{127, 40}, Case{255, 255}, Case{0, 0}}) {
        SCOPED_TRACE(k.centre);
        CFwImage img;
        setPhotoPlanes(img, 3, 3, ringAround(k.centre), constantBytes(0), constantBytes(0));
        img.LumaRankFilter(1);
        EXPECT_EQ(rgbAt(img.workPixels, 1, 1), (Rgb{k.expected, k.expected, k.expected}));
    }
}

// The whole-picture luma (0.11 B + 0.59 G) + 0.3 R and the twin's
// (0.3 R + 0.59 G) + 0.11 B differ in the last bit for (1, 45, 65); with
// n - 1 = 15 that moves the rank from 1 to 2.
TEST(LumaRankFilter, PreviewSumsTheLumaInItsOwnOrder)
{
    auto picture = [](int x, int r, int c) {
        const int i = 4 * r + x;
        if (i == 0)
            return c == 0 ? 65 : (c == 1 ? 45 : 1);
        return 100 + 5 * i;
    };
    CFwImage whole, preview;
    setPhotoPlanes(whole, 4, 4, picture, constantBytes(0), constantBytes(0));
    setPhotoPlanes(preview, 4, 4, picture, constantBytes(0), constantBytes(0));
    whole.LumaRankFilter(3);
    preview.LumaRankFilterPreview(3, 0, 0, 1, 1);
    EXPECT_EQ(rgbAt(whole.workPixels, 0, 0), (Rgb{105, 105, 105}));
    EXPECT_EQ(rgbAt(preview.workPixels, 0, 0), (Rgb{110, 110, 110}));
    EXPECT_EQ(px(preview.workPixels, 1, 0, 0), 0); // outside the rectangle
}

// Radius 0 copies the background; the blend of 33131 then leaves the picture
// as it was whatever the strength.
TEST(LumaRankFilter, RadiusZeroCopiesTheBackground)
{
    CFwImage img;
    setPhotoPlanes(img, 5, 3, noiseBytes(5, 3, 2), constantBytes(0), constantBytes(0));
    img.LumaRankFilter(0);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(rgbAt(img.workPixels, x, r), rgbAt(img.backPixels, x, r));
}

// t = (151875 - range * d^2) / 151875; no change where that is not positive.
TEST(ColourProximityBlend, MovesNearColoursByTheirNearness)
{
    struct Case {
        Rgb back, work;
        double amount, range;
        Rgb key, expected;
    };
    const Case cases[] = {
        {{100, 100, 100}, {0, 0, 0}, -0.5, 10, {110, 100, 100}, {50, 50, 50}},         // t = 150875 / 151875
        {{100, 100, 100}, {200, 200, 200}, -0.5, 10, {110, 100, 100}, {149, 149, 149}},
        {{30, 60, 90}, {200, 10, 255}, -1.0, 0, {255, 255, 255}, {200, 10, 255}},      // range 0: t = 1
        {{30, 60, 90}, {200, 10, 255}, -0.25, 5, {30, 60, 90}, {72, 47, 131}},         // at the colour: t = 1
        {{30, 60, 90}, {200, 10, 255}, -5.0, 3, {255, 60, 90}, {30, 60, 90}},          // range * d^2 = 151875
        {{30, 60, 90}, {200, 10, 255}, -0.5, 2.99, {255, 60, 90}, {30, 59, 90}},       // just inside
        {{250, 5, 128}, {0, 255, 128}, 1.0, 0, {0, 0, 0}, {255, 0, 128}},              // clamped both ways
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.range);
        CFwImage img;
        auto bytes = [](Rgb v) { return [v](int, int, int c) { return v[static_cast<std::size_t>(2 - c)]; }; };
        setPhotoPlanes(img, 1, 1, bytes(k.back), bytes(k.work), constantBytes(0x66));
        img.ColourProximityBlend(k.amount, k.range, k.key[0], k.key[1], k.key[2]);
        EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), k.expected);
        EXPECT_TRUE(allZero(img.workPixels));
    }
}

TEST(ColourProximityBlend, PreviewWritesItsRectangleAndClearsTheWholeWorkPlane)
{
    const int w = 6, h = 5;
    CFwImage whole, preview;
    setPhotoPlanes(whole, w, h, noiseBytes(w, h, 8), noiseBytes(w, h, 9), constantBytes(0x66));
    setPhotoPlanes(preview, w, h, noiseBytes(w, h, 8), noiseBytes(w, h, 9), constantBytes(0x66));
    whole.ColourProximityBlend(-0.7, 4, 120, 130, 140);
    preview.ColourProximityBlendPreview(-0.7, 4, 120, 130, 140, 3, 0, 3, 2);
    expectRectangleOnly(preview.dispPixels, whole.dispPixels, 3, 0, 3, 2, 0x66);
    EXPECT_TRUE(allZero(preview.workPixels));
}

// 33133 カラー魚拓 as the command runs it: with range 0 and amount -1 the
// display becomes the rank picture itself.
TEST(ColourProximityBlend, AfterTheRankFilterWithRangeZeroShowsTheRankPicture)
{
    CFwImage img;
    setPhotoPlanes(img, 3, 3, ringAround(128), constantBytes(0), constantBytes(0));
    img.LumaRankFilter(1);
    const Plane ranked = img.workPixels.clone();
    img.ColourProximityBlend(-1.0, 0, 0, 0, 0);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rgbAt(img.dispPixels, x, r), rgbAt(ranked, x, r));
}
