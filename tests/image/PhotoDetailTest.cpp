#include "PhotoEditTestSupport.h"

#include "Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace testing_support;

namespace {

// The display byte by its definition: the window's mean, then the squared
// deviations summed row by row from the lowest row, left to right.
int sharpenedByDefinition(const CFwImage& img, int x, int y, int c, double amount, int radius)
{
    const int y0 = std::max(0, y - radius), y1 = std::min(img.height - 1, y + radius);
    const int x0 = std::max(0, x - radius), x1 = std::min(img.width - 1, x + radius);
    const double n = static_cast<double>((y1 - y0 + 1) * (x1 - x0 + 1));
    double mean = 0, squares = 0;
    for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx)
            mean += px(img.backPixels, xx, yy, c);
    mean /= n;
    for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx) {
            const double d = mean - px(img.backPixels, xx, yy, c);
            squares += d * d;
        }
    const double f = (255 - std::sqrt(squares / n)) * 0.00392156862745098;
    const int b = px(img.backPixels, x, y, c), w = px(img.workPixels, x, y, c);
    return platform::toByte(b * (1 + f * amount) - w * f * amount);
}

} // namespace

TEST(AdaptiveSharpen, EqualsTheDefinitionForEveryPixel)
{
    struct Size {
        int w, h, radius;
    };
    for (const Size k : {Size{6, 5, 0}, Size{6, 5, 1}, Size{9, 4, 2}, Size{3, 7, 4}}) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " r" + std::to_string(k.radius));
        CFwImage img, reference;
        setPhotoPlanes(img, k.w, k.h, noiseBytes(k.w, k.h, 31), noiseBytes(k.w, k.h, 32), constantBytes(0));
        setPhotoPlanes(reference, k.w, k.h, noiseBytes(k.w, k.h, 31), noiseBytes(k.w, k.h, 32), constantBytes(0));
        img.AdaptiveSharpen(0.8, k.radius);
        for (int r = 0; r < k.h; ++r)
            for (int x = 0; x < k.w; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(px(img.dispPixels, x, r, c), sharpenedByDefinition(reference, x, r, c, 0.8, k.radius))
                        << x << "," << r << " channel " << c;
    }
}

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
