// Metal and illustration: the tone curve at its characteristic depths
// (including the wrap above 70), the planes each method changes and an exact
// illustration blend.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "PrintEffectsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace testing_support;

namespace {

// The curve for depth a, read through MetallizeColor on a ramp of all tones.
std::vector<int> curveOf(int a)
{
    // The ramp puts x in every channel of column x, so channel 1 of the display at column i is the
    // curve's value for tone i.
    CFwImage img;
    setPicture(img, 256, 1, [](int x, int, int) { return x; });
    img.MetallizeColor(a);
    std::vector<int> out;
    for (int i = 0; i < 256; ++i)
        out.push_back(px(img.dispPixels, i, 0, 1));
    return out;
}

} // namespace

TEST(Metal, ToneCurveAtCharacteristicDepths)
{
    InstalledFakes fakes;
    // Depth 0 scales every distance to nothing, so each tone maps to 255.
    EXPECT_EQ(curveOf(0), std::vector<int>(256, 255));

    const auto c10 = curveOf(10); // the base curve
    // A triangle wave of period 73: tone 36 peaks at 255, and tones 0, 72 and 73 sit 36 away at
    // the trough of 219.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(c10[i], 255 - std::abs(i % 73 - 36)) << i;
    EXPECT_EQ(c10[36], 255);
    EXPECT_EQ(c10[72], 219);
    EXPECT_EQ(c10[73], 219);

    const auto c70 = curveOf(70);
    // Depth 70 multiplies the distance by 7, the deepest depth at which the trough stays at or
    // above 0.
    EXPECT_EQ(c70[0], 3); // 255 - 36 * 7
    EXPECT_EQ(c70[36], 255);

    // Above 70 the deepest tones wrap round modulo 256.
    const auto c80 = curveOf(80);
    // 255 - 288 = -33, and modulo 256 that gives 223.
    EXPECT_EQ(c80[0], 223); // q = 288
    EXPECT_EQ(c80[4], 255); // distance 32: q = 256
    EXPECT_EQ(c80[5], 7);   // distance 31: q = 248
    EXPECT_EQ(c80[36], 255);
    // 145 % 73 = 72, which is 36 from the peak like tone 0, so it gives the same 223.
    EXPECT_EQ(c80[145], 223);
}

TEST(Metal, GreyTurnsTheBackgroundGreyAndColourLeavesItAlone)
{
    InstalledFakes fakes;
    CFwImage grey;
    setPicture(grey, 3, 2, [](int x, int y, int c) { return 40 * x + 17 * y + 60 * c; });
    grey.MetallizeGray(30);
    // The fake host's pos is 4 here for a 3 x 2 picture and again for the 5 x 4 colour picture
    // below, so it does not follow the row count.
    EXPECT_EQ(fakes.host.pos, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const int b = 40 * x + 17 * y, g = b + 60, r = b + 120;
            // At (0, 0): b = 0, g = 60 and r = 120 give v = 35.4 + 36 = 71.4, which truncates to
            // 71; the distance |71 - 36| = 35 times 3 is 105, so the display is 150.
            const int v = static_cast<int>((0.11 * b + 0.59 * g) + 0.30 * r);
            const int q = std::abs(v % 73 - 36) * 30 / 10;
            for (int c = 0; c < 3; ++c) {
                // The grey run also rewrites the background, with v in all three channels.
                ASSERT_EQ(px(grey.backPixels, x, y, c), v);
                ASSERT_EQ(px(grey.dispPixels, x, y, c), 255 - q);
            }
        }

    CFwImage colour;
    setNoise(colour, 5, 4, 2);
    const auto before = pixelsOf(colour.backPixels);
    fakes.host.pos = 0;
    colour.MetallizeColor(50);
    // The colour run leaves the background byte for byte as it was.
    EXPECT_EQ(pixelsOf(colour.backPixels), before);
    EXPECT_EQ(fakes.host.pos, 4);
}

TEST(Illustration, BlendsTheMetalToneWithTheOwnColourAndKeepsWhite)
{
    InstalledFakes fakes;
    CFwImage img;
    setPicture(img, 2, 1, [](int x, int, int c) { return x == 0 ? 10 + 10 * c : 255; });
    img.Illustration(10, 100);
    // Grey 21.9 -> 21, tone 255 - 15 = 240; (100 * 240 + 155 * own) / 255.
    EXPECT_EQ(px(img.dispPixels, 0, 0, 0), 100);
    // (24000 + 3100) / 255 = 106.3, which truncates to 106; channel 2 gives 28650 / 255 = 112.35,
    // so 112.
    EXPECT_EQ(px(img.dispPixels, 0, 0, 1), 106);
    EXPECT_EQ(px(img.dispPixels, 0, 0, 2), 112);
    EXPECT_EQ(fakes.host.pos, 2);
    for (int a : {10, 30, 50})
        for (int effect : {31, 150}) {
            CFwImage white;
            setUniform(white, 3, 3, 255, 255, 255);
            white.Illustration(a, effect);
            // Every depth and blend strength tried keeps pure white at 255.
            EXPECT_TRUE(allPixels(white.dispPixels, 255, 255, 255));
        }
}
