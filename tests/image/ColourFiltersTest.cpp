/*
 * Drives the colour filters on tiny backgrounds and compares the display bytes they write. Cases
 * are given as (red, green, blue), while planes store blue first, so helpers reverse the channel
 * order on the way in and rgbAt is compared on the way out. The pattern filters are checked
 * against the background copy on every pixel parity, and a shared run list checks one progress
 * step per row and the no-background case.
 */
#include "EffectTestSupport.h"
#include "Fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

CFwImage& onePixel(CFwImage& img, Rgb rgb)
{
    // Plane channel 0 is blue, so the stored channel c reads Rgb element 2 - c.
    setBackground(img, 1, 1, [rgb](int, int, int c) { return rgb[static_cast<std::size_t>(2 - c)]; });
    return img;
}

} // namespace

TEST(TwoColorFilter, MapsTheGreyValueBetweenTheColours)
{
    struct Case {
        Rgb pixel, first, second, want;
    } cases[] = {
        {{100, 150, 200}, {255, 255, 255}, {0, 0, 0}, {140, 140, 140}}, // Y = 140.5
        {{100, 150, 200}, {255, 0, 0}, {0, 0, 255}, {140, 0, 114}},
        {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {255, 0, 0}},
        {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 0, 255}},
        {{0, 0, 0}, {215, 218, 243}, {20, 20, 103}, {20, 20, 103}},
    };
    // Worked second case: grey 0.30 * 100 + 0.59 * 150 + 0.11 * 200 = 140.5. Red is 255 * 140.5 /
    // 255, truncated to 140. Blue is 255 * (1 - 140.5 / 255) = 114.5, truncated to 114. White maps
    // to the first colour and black to the second.
    for (const Case& t : cases) {
        CFwImage img;
        onePixel(img, t.pixel).TwoColorFilter(t.first[0], t.first[1], t.first[2], t.second[0], t.second[1], t.second[2]);
        EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), t.want);
    }
}

TEST(SingleHueFilter, TurnsEveryPixelToTheHue)
{
    struct Case {
        Rgb pixel;
        short hue;
        Rgb want;
    } cases[] = {
        {{255, 0, 0}, 0, {76, 40, 255}}, // blue clamped from about 270.7
        {{255, 0, 0}, 90, {255, 0, 76}},
        {{255, 0, 0}, 180, {76, 112, 0}},
        {{0, 0, 255}, -90, {0, 144, 28}},
        {{0, 128, 0}, 45, {151, 23, 151}},
    };
    for (const Case& t : cases) {
        CFwImage img;
        onePixel(img, t.pixel).SingleHueFilter(t.hue);
        EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), t.want) << t.hue;
    }
}

TEST(SingleHueFilter, GreyStaysGreyWithinOneLevel)
{
    CFwImage img;
    setBackground(img, 16, 16, [](int x, int y, int) { return x + 16 * y; });
    for (short hue : {-180, -37, 0, 90, 180}) {
        // Emptying the display makes each hue write a fresh display from the same background.
        img.dispPixels = Plane();
        img.SingleHueFilter(hue);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int v = x + 16 * y, got = px(img.dispPixels, x, y, c);
                    // One level below the grey is allowed for rounding in the hue arithmetic.
                    EXPECT_TRUE(got == v || got == v - 1) << "grey " << v << " hue " << hue << " got " << got;
                }
    }
}

TEST(ColorFilterPatterns, ColourThePatternAndCopyTheRest)
{
    // A 2 x 2 block at an even column and row: (x, stored row) lower-left
    // (0,0), lower-right (1,0), upper-left (0,1), upper-right (1,1).
    using Method = void (CFwImage::*)(std::uint32_t);
    struct Case {
        const char* name;
        Method method;
        std::vector<bool> coloured; // (0,0) (1,0) (0,1) (1,1)
    } cases[] = {
        {"StripeHorizontal", &CFwImage::ColorFilterStripeHorizontal, {false, false, true, true}},
        {"StripeVertical", &CFwImage::ColorFilterStripeVertical, {false, true, false, true}},
        {"High", &CFwImage::ColorFilterHigh, {false, true, true, true}},
        {"Medium", &CFwImage::ColorFilterMedium, {true, false, false, true}},
        {"Low", &CFwImage::ColorFilterLow, {false, false, false, true}},
    };
    const std::uint32_t colour = colorRef(200, 100, 50);
    for (const Case& t : cases) {
        // 5 x 3: the pattern repeats every two pixels; odd sizes end mid-block.
        CFwImage img;
        setBackground(img, 5, 3, [](int x, int y, int c) { return 10 * x + y + c; });
        (img.*t.method)(colour);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // The index comes from column and row parity. The 5 x 3 picture thus checks blocks
                // past the first, including the half blocks in the last column and top row.
                const bool isColoured = t.coloured[static_cast<std::size_t>((x & 1) + 2 * (y & 1))];
                const Rgb want = isColoured ? Rgb{200, 100, 50} : rgbAt(img.backPixels, x, y);
                EXPECT_EQ(rgbAt(img.dispPixels, x, y), want) << t.name << " at " << x << "," << y;
            }
        // Five pixels of 3 bytes fill bytes 0 .. 14 of a row, so byte 15 is the first fill byte.
        EXPECT_EQ(img.dispPixels.row(1)[15], 0) << t.name << ": fill bytes of the new display stay 0";
    }
}

TEST(ColourFilters, OneProgressStepPerRowAndNothingWithoutABackground)
{
    InstalledFakes fakes;
    const std::vector<std::function<void(CFwImage&)>> all = {
        [](CFwImage& i) { i.TwoColorFilter(1, 2, 3, 4, 5, 6); },
        [](CFwImage& i) { i.SingleHueFilter(30); },
        [](CFwImage& i) { i.ColorFilterStripeHorizontal(0); },
        [](CFwImage& i) { i.ColorFilterStripeVertical(0); },
        [](CFwImage& i) { i.ColorFilterHigh(0); },
        [](CFwImage& i) { i.ColorFilterMedium(0); },
        [](CFwImage& i) { i.ColorFilterLow(0); },
    };
    for (const auto& run : all) {
        CFwImage none;
        // Size set but no planes at all: each filter must leave the display empty.
        none.width = 2;
        none.height = 2;
        run(none);
        EXPECT_TRUE(none.IsDispEmpty());
    }
    EXPECT_EQ(fakes.host.pos, 0);
    for (const auto& run : all) {
        // pos is reset so each filter's count stands alone; 4 is one step per row of the 4-row
        // picture.
        fakes.host.pos = 0;
        CFwImage img;
        setGreyBackground(img, 3, 4, 100);
        run(img);
        EXPECT_EQ(fakes.host.pos, 4);
        EXPECT_EQ(fakes.host.waitDepth, 0);
    }
}
