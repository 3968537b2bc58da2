// The work-plane Gaussian blur and the swimming gyotaku kernel: the integer
// weights at an impulse, the left-out taps at the edges against a tap-by-tap
// reference, the preview twins, the jittered and ramped swimming blur in exact
// bytes, its directions and its fallback for narrow pictures.
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace testing_support;

namespace {

int pattern(int x, int y, int c)
{
    // Each channel follows its own formula in x and y, so a mixed-up channel or position shows in
    // the bytes; % 256 wraps the larger sums.
    const int v[3] = {x * 37 + y * 11, x * x * 7 + y * 29, 250 - x * 13 + y * 17};
    return v[c] % 256;
}

// Background from pattern(), work plane 9 and display 5 everywhere.
void setPicture(CFwImage& img, int w, int h, int (*value)(int, int, int) = pattern)
{
    setBackground(img, w, h, value);
    // Work 9 and display 5 are values no blur of the pattern is meant to give, so a byte left
    // untouched, or cleared, can be told apart.
    img.workPixels = makePlane(w, h, [](int, int, int) { return 9; });
    img.dispPixels = makePlane(w, h, [](int, int, int) { return 5; });
}

std::vector<int> pixelBytes(const Plane& p, int x0, int y0, int x1, int y1)
{
    // Collects the three bytes of each pixel in the half-open rectangle, row by row, without fill
    // bytes, so planes with different fill bytes compare equal.
    std::vector<int> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                out.push_back(px(p, x, y, c));
    return out;
}

bool pixelsAre(const Plane& p, int w, int h, int value)
{
    // Only pixel bytes are checked; the fill bytes are not read.
    for (int v : pixelBytes(p, 0, 0, w, h))
        if (v != value)
            return false;
    return true;
}

// The blur as described tap by tap: every pixel of both passes sums the taps
// inside the picture and divides by their weights.
std::vector<int> referenceBlur(const CFwImage& img, double s)
{
    // e = trunc(3 s) and weight i = trunc(64 exp(-i² / (2 s²))); for s = 1 that gives 64, 38, 8
    // and 0. e is not cut to the picture's size, because taps outside it are skipped below.
    const int e = static_cast<int>(3 * s), W = img.width, H = img.height;
    std::vector<int> w;
    for (int i = 0; i <= e; ++i)
        w.push_back(static_cast<int>(64 * std::exp(-static_cast<double>(i * i) / (2 * (s * s)))));
    // Indexes a packed buffer of W pixels a row with no fill: pixel (x, y), channel c sits at (y W
    // + x) 3 + c.
    const auto at = [W](std::vector<int>& v, int x, int y, int c) -> int& {
        return v[static_cast<std::size_t>((y * W + x) * 3 + c)];
    };
    std::vector<int> src = pixelBytes(img.backPixels, 0, 0, W, H), mid(src.size()), out(src.size());
    // Pass 0 blurs along rows from the background into mid, pass 1 down columns from mid into out;
    // each pass truncates its own quotient.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int>& from = pass == 0 ? src : mid;
        std::vector<int>& to = pass == 0 ? mid : out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0, weights = 0;
                    // A tap outside the picture drops out of both the sum and the weights, so an
                    // edge pixel divides by fewer weights; the divisor is never 0, since tap 0 is
                    // always inside and weighs 64.
                    for (int d = -e; d <= e; ++d) {
                        const int tx = pass == 0 ? x + d : x, ty = pass == 0 ? y : y + d;
                        if (tx >= 0 && tx < W && ty >= 0 && ty < H) {
                            sum += w[static_cast<std::size_t>(std::abs(d))] * at(from, tx, ty, c);
                            weights += w[static_cast<std::size_t>(std::abs(d))];
                        }
                    }
                    at(to, x, y, c) = sum / weights;
                }
    }
    return out;
}

} // namespace

TEST(PhotoEditBlur, AnImpulseShowsTheIntegerWeights)
{
    struct Case {
        double s;
        std::vector<int> row; // the horizontal pass at distances 0, 1, 2, ...
    };
    // The row pass at distance d gives trunc(255 w(d) / total): for s = 1 the total is 64 + 2 * 38
    // + 2 * 8 = 156, and 255 * 64 / 156 = 104.6 gives 104.
    const Case cases[] = {
        {1.0, {104, 62, 13, 0}},         // 255 * (64, 38, 8, 0) / 156
        {2.0, {52, 45, 31, 16, 6, 1, 0}}, // 255 * (64, 56, 38, 20, 8, 2, 0) / 312
    };
    for (const Case& c : cases) {
        CFwImage img;
        setPicture(img, 15, 15, [](int x, int y, int) { return x == 7 && y == 7 ? 255 : 0; });
        // Only the horizontal pass runs, so the row above the impulse stays 0, as the last check
        // of the loop shows.
        img.WorkGaussianBlurRows(c.s);
        for (std::size_t d = 0; d < c.row.size(); ++d) {
            EXPECT_EQ(px(img.workPixels, 7 + static_cast<int>(d), 7, 1), c.row[d]) << c.s << " " << d;
            EXPECT_EQ(px(img.workPixels, 7 - static_cast<int>(d), 7, 1), c.row[d]) << c.s << " " << d;
        }
        EXPECT_EQ(px(img.workPixels, 7, 6, 0), 0);
    }

    CFwImage img;
    setPicture(img, 15, 15, [](int x, int y, int) { return x == 7 && y == 7 ? 255 : 0; });
    // The full blur feeds the row pass's 104 into the column pass: 104 * 64 / 156 = 42.7,
    // truncated to 42.
    img.WorkGaussianBlur(1.0);
    EXPECT_EQ(px(img.workPixels, 7, 7, 2), 42) << "104 * 64 / 156";
    EXPECT_TRUE(pixelsAre(img.dispPixels, 15, 15, 0));
    // A row of 15 pixels has pixel bytes 0 .. 44, so byte 45 is the first fill byte; the blur
    // zeroes it along with the pixels.
    EXPECT_EQ(img.dispPixels.row(0)[45], 0) << "the whole display cleared";

    // The first column: taps 0 .. 3 only, divided by 110.
    setPicture(img, 12, 1, [](int x, int, int) { return x == 0 ? 100 : (x == 1 ? 200 : (x == 2 ? 50 : 0)); });
    img.WorkGaussianBlurRows(1.0);
    // At column 0 the taps at distances -3 .. -1 are outside, so the divisor is 64 + 38 + 8 + 0 =
    // 110 rather than 156.
    EXPECT_EQ(px(img.workPixels, 0, 0, 0), (64 * 100 + 38 * 200 + 8 * 50) / 110);
}

TEST(PhotoEditBlur, EveryPictureSizeMatchesTheTapByTapRule)
{
    struct Case {
        int w, h;
        double s;
    };
    // Narrow and low pictures (9 s above the size), both regions, a reach
    // beyond the whole picture and a fractional deviation.
    const Case cases[] = {{8, 5, 1.0}, {20, 19, 1.0}, {1, 1, 3.0}, {3, 30, 2.0}, {30, 4, 2.5}, {25, 25, 3.0},
                          {6, 7, 40.0}};
    for (const Case& c : cases) {
        CFwImage img;
        setPicture(img, c.w, c.h);
        img.WorkGaussianBlur(c.s);
        // The reference reads only the background, so work 9 and display 5 must not leak into the
        // result.
        EXPECT_EQ(pixelBytes(img.workPixels, 0, 0, c.w, c.h), referenceBlur(img, c.s)) << c.w << "x" << c.h;
        EXPECT_TRUE(pixelsAre(img.dispPixels, c.w, c.h, 0));
    }

    CFwImage flat;
    // A flat picture stays flat exactly, because the sum of w times 173, divided by the sum of w,
    // is 173 with no remainder.
    setPicture(flat, 11, 10, [](int, int, int) { return 173; });
    flat.WorkGaussianBlur(2.0);
    EXPECT_TRUE(pixelsAre(flat.workPixels, 11, 10, 173)) << "a uniform picture stays uniform";
}

TEST(PhotoEditBlur, PreviewGivesTheRectangleTheFullSizeBytes)
{
    CFwImage whole, img;
    setPicture(whole, 24, 22);
    setPicture(img, 24, 22);
    whole.WorkGaussianBlur(2.0);
    // The rectangle at (5, 4), 10 by 12, covers columns 5 .. 14 and rows 4 .. 15, which are the
    // bounds compared below.
    img.WorkGaussianBlurPreview(2.0, 5, 4, 10, 12);
    EXPECT_EQ(pixelBytes(img.workPixels, 5, 4, 15, 16), pixelBytes(whole.workPixels, 5, 4, 15, 16));
    // Outside, the work plane takes what the display held; the display is 0.
    EXPECT_EQ(px(img.workPixels, 4, 4, 0), 5);
    EXPECT_EQ(px(img.workPixels, 5, 16, 0), 5);
    EXPECT_TRUE(pixelsAre(img.dispPixels, 24, 22, 0));
}

TEST(PhotoEditBlur, NoDeviationOrNoFittingPlaneDoesNothing)
{
    // Zero, negative and NaN deviations: every entry point, the checked single passes and the twin
    // included, returns with both planes untouched.
    for (double s : {0.0, -1.0, std::nan("")}) {
        CFwImage img;
        setPicture(img, 6, 6);
        img.WorkGaussianBlur(s);
        img.WorkGaussianBlurRowsChecked(s);
        img.WorkGaussianBlurColumnsChecked(s);
        img.WorkGaussianBlurPreview(s, 1, 1, 3, 3);
        EXPECT_TRUE(pixelsAre(img.workPixels, 6, 6, 9)) << s;
        EXPECT_TRUE(pixelsAre(img.dispPixels, 6, 6, 5)) << s;
    }
    CFwImage img;
    setPicture(img, 6, 6);
    // Only the display is one row short of the picture; that stops both the whole blur and a twin
    // whose rectangle lies inside.
    img.dispPixels = makePlane(6, 5, [](int, int, int) { return 5; });
    img.WorkGaussianBlur(1.0);
    img.WorkGaussianBlurPreview(1.0, 0, 0, 7, 1);
    EXPECT_TRUE(pixelsAre(img.workPixels, 6, 6, 9)) << "display of another size";
    setPicture(img, 6, 6);
    // With every plane fitting, a rectangle 7 wide on a 6-wide picture still stops the twin; it is
    // not clipped.
    img.WorkGaussianBlurPreview(1.0, 0, 0, 7, 1);
    EXPECT_TRUE(pixelsAre(img.workPixels, 6, 6, 9)) << "rectangle outside";
}

TEST(PhotoEditSwimming, JitteredRampedBlurInExactBytes)
{
    // Length 2 (taps 64, 56, 38, 20, 8, 2, 0), angle 30 with range 15, the
    // left-facing ramp at acceleration 100: the smear grows as (x / 18)^2.
    CFwImage img;
    setPicture(img, 18, 6);
    img.SwimmingGyotakuKernel(2.0, 30, 15, 11, 100);
    // The recorded bytes of every row, three per pixel, 54 to a row of 18 pixels; any change to
    // the jitter, the ramp or the taps shows here.
    const std::vector<std::vector<int>> rows = {
        {0, 0, 250, 37, 7, 237, 74, 28, 224, 111, 63, 211, 148, 112, 198, 185, 175, 185, 222, 252, 172, 3, 87, 159, 40, 192, 146, 77, 55, 133, 114, 188, 120, 142, 105, 110, 179, 201, 97, 225, 159, 81, 58, 108, 71, 34, 51, 58, 71, 9, 45, 108, 175, 32},
        {11, 29, 11, 48, 36, 254, 85, 57, 241, 122, 92, 228, 159, 141, 215, 196, 204, 202, 233, 25, 189, 14, 116, 176, 51, 221, 163, 88, 84, 150, 125, 217, 137, 150, 127, 123, 190, 35, 114, 218, 138, 101, 82, 148, 88, 70, 96, 76, 80, 49, 63, 108, 7, 46},
        {22, 58, 28, 59, 65, 15, 96, 86, 2, 133, 121, 245, 170, 170, 232, 207, 233, 219, 244, 54, 206, 25, 145, 193, 62, 250, 180, 99, 113, 167, 136, 246, 154, 164, 163, 144, 201, 64, 131, 227, 161, 115, 91, 142, 102, 81, 114, 93, 88, 71, 76, 118, 46, 67},
        {33, 87, 45, 70, 94, 32, 107, 115, 19, 144, 150, 6, 181, 199, 249, 218, 6, 236, 255, 83, 223, 36, 174, 210, 73, 23, 197, 110, 142, 184, 147, 19, 171, 175, 130, 161, 212, 93, 148, 67, 196, 135, 50, 177, 122, 92, 143, 110, 99, 100, 93, 126, 68, 80},
        {44, 116, 62, 81, 123, 49, 118, 144, 36, 155, 179, 23, 192, 228, 10, 229, 35, 253, 10, 112, 240, 47, 203, 227, 84, 52, 214, 121, 171, 201, 158, 48, 188, 183, 152, 174, 220, 115, 161, 78, 52, 152, 58, 200, 136, 76, 172, 127, 110, 129, 110, 137, 105, 101},
        {55, 145, 79, 92, 152, 66, 129, 173, 53, 166, 208, 40, 203, 1, 27, 240, 64, 14, 21, 141, 1, 58, 232, 244, 95, 81, 231, 132, 200, 218, 169, 77, 205, 194, 181, 191, 234, 151, 182, 87, 75, 166, 72, 181, 156, 87, 173, 144, 110, 158, 127, 145, 126, 114},
    };
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(pixelBytes(img.workPixels, 0, y, 18, y + 1), rows[static_cast<std::size_t>(y)]) << "row " << y;

    // The twin draws its jitter in the rectangle's own order; the ramp (here
    // the top-facing one at acceleration 50) uses positions in the picture.
    setPicture(img, 18, 6);
    // The rectangle at (3, 1), 9 by 4, covers columns 3 .. 11 and rows 1 .. 4, the bounds compared
    // below.
    img.SwimmingGyotakuKernelPreview(2.0, 200, 10, 13, 50, 3, 1, 9, 4);
    const std::vector<std::vector<int>> rect = {
        {143, 115, 223, 169, 144, 210, 179, 163, 197, 164, 71, 184, 35, 142, 171, 72, 192, 158, 109, 115, 145, 146, 175, 132, 171, 99, 117},
        {149, 144, 239, 186, 170, 226, 194, 184, 213, 176, 95, 200, 41, 163, 187, 79, 194, 176, 115, 144, 161, 153, 203, 150, 161, 128, 137},
        {152, 161, 64, 189, 152, 245, 226, 24, 232, 202, 104, 219, 44, 137, 206, 81, 51, 193, 118, 112, 180, 155, 54, 167, 192, 143, 154},
        {155, 179, 23, 192, 228, 10, 229, 35, 253, 10, 112, 240, 47, 203, 227, 84, 52, 214, 121, 171, 201, 158, 48, 188, 195, 195, 175},
    };
    for (int y = 1; y < 5; ++y)
        EXPECT_EQ(pixelBytes(img.workPixels, 3, y, 12, y + 1), rect[static_cast<std::size_t>(y - 1)]) << "row " << y;
    // Pixels just left of, just right of and just below the rectangle keep the work plane's 9:
    // unlike the Gaussian twin, the swimming twin writes nothing outside its rectangle.
    EXPECT_EQ(rgbAt(img.workPixels, 2, 1), (Rgb{9, 9, 9}));
    EXPECT_EQ(rgbAt(img.workPixels, 12, 4), (Rgb{9, 9, 9}));
    EXPECT_EQ(rgbAt(img.workPixels, 3, 5), (Rgb{9, 9, 9}));
}

TEST(PhotoEditSwimming, DirectionsRampsAndTheNarrowFallback)
{
    // Range 1: no jitter. Length 1 (taps 64, 38, 8, 0); a row of 0, 10, 20, ...
    const auto ramp = [](int x, int y, int) { return 10 * x + 100 * y; };
    struct Case {
        const char* what;
        int angle, rampCode, acceleration;
        int x, y;
        int expected; // blue byte
    };
    // Values are read from the blue byte, 10 x + 100 y. Angle 0 at x 5 gives (64 * 50 + 38 * 40 +
    // 8 * 30) / 110 = 4960 / 110, truncated to 45. Angle 90 takes the rows of smaller y (2, 1, 0)
    // and 270 those of larger y. Under ramp 11 the reach m grows from 0 at column 0 to 2 at column
    // 8; ramp 2 leaves the right edge unblurred.
    const Case cases[] = {
        {"angle 0 averages leftward", 0, 0, 0, 5, 0, (64 * 50 + 38 * 40 + 8 * 30) / 110},
        {"first column keeps its value", 0, 0, 0, 0, 1, 100},
        {"second column: taps 0 and 1", 0, 0, 0, 1, 0, 640 / 102},
        {"angle 180 averages rightward", 180, 0, 0, 5, 0, (64 * 50 + 38 * 60 + 8 * 70) / 110},
        {"angle 90 averages the rows below", 90, 0, 0, 3, 2, (64 * 230 + 38 * 130 + 8 * 30) / 110},
        {"angle 270 averages the rows above", 270, 0, 0, 3, 0, (64 * 30 + 38 * 130 + 8 * 230) / 110},
        {"ramp 11: column 0 unblurred", 0, 11, 50, 0, 0, 0},
        {"ramp 11: column 3 gets m = 1", 0, 11, 50, 3, 0, (64 * 30 + 38 * 20) / 102},
        {"ramp 11: the last column m = 2", 0, 11, 50, 8, 0, (64 * 80 + 38 * 70 + 8 * 60) / 110},
        {"acceleration 0: the full length", 0, 14, 0, 5, 0, (64 * 50 + 38 * 40 + 8 * 30) / 110},
        {"ramp 2: the right edge unblurred", 0, 2, 0, 8, 1, 180},
    };
    for (const Case& c : cases) {
        CFwImage img;
        setPicture(img, 9, 4, ramp);
        img.SwimmingGyotakuKernel(1.0, c.angle, 1, c.rampCode, c.acceleration);
        EXPECT_EQ(px(img.workPixels, c.x, c.y, 0), c.expected) << c.what;
    }

    // 9 * length beyond the width: the horizontal blur of the whole picture,
    // whatever the direction, also from the twin.
    CFwImage blurred, img;
    setPicture(blurred, 8, 3);
    blurred.WorkGaussianBlurRows(1.0);
    // The fallback ignores the twin's small rectangle at (2, 1) and the direction: both runs give
    // the whole picture's horizontal blur.
    for (bool preview : {false, true}) {
        setPicture(img, 8, 3);
        if (preview)
            img.SwimmingGyotakuKernelPreview(1.0, 90, 5, 13, 50, 2, 1, 2, 1);
        else
            img.SwimmingGyotakuKernel(1.0, 90, 5, 13, 50);
        EXPECT_EQ(pixelBytes(img.workPixels, 0, 0, 8, 3), pixelBytes(blurred.workPixels, 0, 0, 8, 3)) << preview;
    }

    // A range below 1 or a length not above 0 does nothing.
    setPicture(img, 9, 4);
    img.SwimmingGyotakuKernel(1.0, 0, 0, 0, 0);
    img.SwimmingGyotakuKernel(0.0, 0, 1, 0, 0);
    img.SwimmingGyotakuKernelPreview(1.0, 0, 0, 0, 0, 0, 0, 2, 2);
    // Each call returned before writing, so every work byte is still 9.
    EXPECT_TRUE(pixelsAre(img.workPixels, 9, 4, 9));
}
