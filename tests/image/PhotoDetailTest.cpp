#include "PhotoEditTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

// A window of one colour (here a single pixel, whatever the radius) has no
// contrast, so the pixel takes the full unsharp mask b + amount * (b - w),
// clamped and truncated; amount 0 copies the background.
TEST(AdaptiveSharpen, FlatWindowTakesTheFullUnsharpMask)
{
    struct Case {
        int back, work;
        double amount;
        int radius, expected;
    };
    const Case cases[] = {
        {100, 90, 0.5, 2, 105},
        {232, 3, 0.1, 0, 254}, // 254.9 before truncation
        {250, 0, 1.0, 1, 255},
        {10, 200, 1.0, 1, 0},
        {77, 200, 0.0, 3, 77},
        {100, 200, -1.0, 0, 200},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.back) + " " + std::to_string(k.work) + " " + std::to_string(k.amount));
        CFwImage img;
        setPhotoPlanes(img, 1, 1, constantBytes(k.back), constantBytes(k.work), constantBytes(0x66));
        img.AdaptiveSharpen(k.amount, k.radius);
        EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{k.expected, k.expected, k.expected}));
        EXPECT_TRUE(allZero(img.workPixels));
    }
}

// A 2 x 2 picture with radius 1: every window holds all four pixels. Blue
// 0, 255 by column gives sd 127.5 and f = 0.5; green and red are flat (f = 1).
TEST(AdaptiveSharpen, ContrastHalvesTheAmount)
{
    CFwImage img;
    setPhotoPlanes(img, 2, 2, [](int x, int, int c) { return c == 0 ? 255 * x : 100; }, constantBytes(155),
                   constantBytes(0));
    img.AdaptiveSharpen(-1.0, 1);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(rgbAt(img.dispPixels, 0, r), (Rgb{155, 155, 77})); // 0 * 0.5 + 155 * 0.5
        EXPECT_EQ(rgbAt(img.dispPixels, 1, r), (Rgb{155, 155, 205})); // 255 * 0.5 + 155 * 0.5
    }
}

// The twin writes its rectangle only, with the whole-picture values, and
// clears the whole work plane, fill bytes included.
TEST(AdaptiveSharpen, PreviewWritesItsRectangleAndClearsTheWholeWorkPlane)
{
    const int w = 7, h = 6;
    CFwImage whole, preview;
    setPhotoPlanes(whole, w, h, noiseBytes(w, h, 5), noiseBytes(w, h, 6), constantBytes(0x66));
    setPhotoPlanes(preview, w, h, noiseBytes(w, h, 5), noiseBytes(w, h, 6), constantBytes(0x66));
    whole.AdaptiveSharpen(0.35, 2);
    preview.AdaptiveSharpenPreview(0.35, 2, 1, 2, 4, 3);
    expectRectangleOnly(preview.dispPixels, whole.dispPixels, 1, 2, 4, 3, 0x66);
    EXPECT_TRUE(allZero(whole.workPixels));
    EXPECT_TRUE(allZero(preview.workPixels));
}

// 33128 くっきり as the command runs it: the tent blur into the work plane,
// then the detail step into the display.
TEST(AdaptiveSharpen, AfterTheTentBlurSharpensAnEdge)
{
    CFwImage img;
    setPhotoPlanes(img, 4, 1, [](int x, int, int) { return x < 2 ? 100 : 200; }, constantBytes(0),
                   constantBytes(0));
    img.TentBlur(1, 1);
    // Tent weights 2, 1: work = 100, 125, 175, 200.
    img.AdaptiveSharpen(1.0, 0);
    EXPECT_EQ(px(img.dispPixels, 0, 0, 0), 100);
    EXPECT_EQ(px(img.dispPixels, 1, 0, 0), 75);
    EXPECT_EQ(px(img.dispPixels, 2, 0, 0), 225);
    EXPECT_EQ(px(img.dispPixels, 3, 0, 0), 200);
    EXPECT_TRUE(allZero(img.workPixels));
}
