// Colour adjustments: exact bytes on tiny pictures, the planes each method
// reads and writes, its row steps and the degenerate inputs.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// A one-row picture whose background pixels are (blue, green, red) triples.
void setBackPixels(CFwImage& img, const std::vector<std::array<int, 3>>& pixels)
{
    // bytesPerPixel is set along with the size, since the background plane alone does not set it.
    const int w = static_cast<int>(pixels.size());
    img.width = w;
    img.height = 1;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(w, 1, [&](int x, int, int c) { return pixels[x][c]; });
}

// A one-row picture of grey background pixels.
void setGreyBack(CFwImage& img, const std::vector<int>& greys)
{
    std::vector<std::array<int, 3>> px;
    for (int g : greys)
        px.push_back({g, g, g});
    setBackPixels(img, px);
}

std::vector<int> channelOf(const Plane& p, int channel)
{
    std::vector<int> out;
    for (int x = 0; x < p.width(); ++x)
        out.push_back(px(p, x, 0, channel));
    return out;
}

// Display values, one channel (default red), after op on a grey row.
std::vector<int> afterOnGreys(const std::vector<int>& greys, const std::function<void(CFwImage&)>& op,
                              int channel = 2)
{
    // A fresh picture per call, so every op starts without a display.
    CFwImage img;
    setGreyBack(img, greys);
    op(img);
    return channelOf(img.dispPixels, channel);
}

} // namespace

TEST(ColourAdjustments, GreyValueAddsItsProductsInEachOperationsOrder)
{
    InstalledFakes fakes;
    // (0.11 B + 0.59 G) + 0.30 R: 128 stays, 23 loses a level.
    EXPECT_EQ(afterOnGreys({128, 23, 0, 255}, [](CFwImage& i) { i.Grayscale(); }),
              (std::vector<int>{128, 22, 0, 255}));
    // A grey pixel has equal channels, so each of the three must come out at 22.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(afterOnGreys({23}, [](CFwImage& i) { i.Grayscale(); }, c), std::vector<int>{22});
    // TwoTone compares the untruncated grey value with the threshold.
    EXPECT_EQ(afterOnGreys({128, 129, 0, 255}, [](CFwImage& i) { i.TwoTone(128); }),
              (std::vector<int>{0, 255, 0, 255}));
    // ChangeHSB adds (0.30 R + 0.59 G) + 0.11 B: a grey 128 comes out 127.
    EXPECT_EQ(afterOnGreys({128}, [](CFwImage& i) { i.ChangeHSB(0, 0, 0); }), std::vector<int>{127});
}

TEST(ColourAdjustments, IntegerShiftsClampTheSixteenBitSum)
{
    InstalledFakes fakes;
    CFwImage img;
    setBackPixels(img, {{10, 20, 30}, {250, 0, 200}});
    // Worked: red 30 + 300 and 200 + 300 clamp to 255, blue 10 - 300 and 250 - 300 clamp to 0,
    // green is untouched.
    img.ChangeRGB(300, 0, -300);
    EXPECT_EQ(channelOf(img.dispPixels, 2), (std::vector<int>{255, 255}));
    EXPECT_EQ(channelOf(img.dispPixels, 1), (std::vector<int>{20, 0}));
    EXPECT_EQ(channelOf(img.dispPixels, 0), (std::vector<int>{0, 0}));
    // Only the low 16 bits of an argument count.
    img.ChangeRGB(0x10000 + 5, -0x10000, 0);
    // Red is 30 + 5 and 200 + 5, not 255 + 5. Each call reads the background, not the previous
    // display.
    EXPECT_EQ(channelOf(img.dispPixels, 2), (std::vector<int>{35, 205}));
    EXPECT_EQ(channelOf(img.dispPixels, 1), (std::vector<int>{20, 0}));
    // Again from the background: blue 10 - 20 clamps to 0 and 250 - 20 = 230, red 30 - 20 = 10 and
    // 200 - 20 = 180.
    img.ChangeBrightness(-20);
    EXPECT_EQ(channelOf(img.dispPixels, 0), (std::vector<int>{0, 230}));
    EXPECT_EQ(channelOf(img.dispPixels, 1), (std::vector<int>{0, 0}));
    EXPECT_EQ(channelOf(img.dispPixels, 2), (std::vector<int>{10, 180}));
    EXPECT_EQ(img.dispPixels.row(0)[6], 0) << "fill bytes of a new display are zero and stay so";
}

TEST(ColourAdjustments, LevelsMapsLinearlyAndWidensAnEmptyInputRange)
{
    InstalledFakes fakes;
    const std::vector<int> greys{0, 99, 100, 101, 150, 254, 255};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float outLow, outHigh, inLow, inHigh;
        std::vector<int> expected;
    } cases[] = {
        {0, 255, 100, 100, {0, 0, 0, 255, 255, 255, 255}},        // inHigh becomes 101
        {0, 255, 255, 255, {0, 0, 0, 0, 0, 0, 255}},              // inLow becomes 254
        {0, 255, 0, 255, {0, 99, 100, 101, 150, 254, 255}},
        {255, 0, 0, 255, {255, 156, 155, 154, 105, 1, 0}},
        {0, 255, 1e30f, 1e30f, {0, 0, 0, 0, 0, 0, 0}},            // inLow + 1 == inLow: a step
        {0, 255, -1e30f, -1e30f, {255, 255, 255, 255, 255, 255, 255}},
        {nan, 255, 0, 255, {0, 0, 0, 0, 0, 0, 0}},
        {0, 255, -inf, inf, {0, 0, 0, 0, 0, 0, 0}},
    };
    // Worked for the inverted range 255 .. 0: grey 99 maps to 255 - 99 = 156, and 254 to 1.
    for (const auto& c : cases)
        EXPECT_EQ(afterOnGreys(greys, [&](CFwImage& i) { i.Levels(c.outLow, c.outHigh, c.inLow, c.inHigh, 0); }),
                  c.expected)
            << c.outLow << " " << c.outHigh << " " << c.inLow << " " << c.inHigh;
}

TEST(ColourAdjustments, LevelsOnOneChannelKeepsTheDisplaysOtherBytes)
{
    InstalledFakes fakes;
    const struct {
        int channel;
        int changed;  // byte of the pixel that is written, -1 none
    } cases[] = {{1, 2}, {2, 1}, {3, 0}, {4, -1}, {-1, -1}};
    for (const auto& c : cases) {
        CFwImage img;
        setGreyBack(img, {100});
        // A display filled with 7 beforehand shows which bytes Levels leaves alone.
        img.dispPixels = makePlane(1, 1, [](int, int, int) { return 7; });
        img.Levels(255, 0, 0, 255, c.channel);
        for (int byte = 0; byte < 3; ++byte)
            EXPECT_EQ(px(img.dispPixels, 0, 0, byte), byte == c.changed ? 155 : 7) << c.channel << " " << byte;
    }
}

TEST(ColourAdjustments, PosterizeBands)
{
    InstalledFakes fakes;
    const std::vector<int> greys{0, 62, 63, 84, 85, 169, 170, 200, 255};
    const struct {
        int levels;
        std::vector<int> expected;
    } cases[] = {
        {4, {63, 63, 126, 126, 126, 189, 189, 255, 255}},
        {3, {85, 85, 85, 85, 170, 170, 255, 255, 255}},
        {1, {255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {256, {255, 255, 255, 255, 255, 255, 255, 255, 255}},  // q = 0: one band
        {0, greys},                                            // below 1: the background
        {-4, greys},
    };
    // Levels of 0 and below leave a plain copy of the background in the display.
    for (const auto& c : cases)
        EXPECT_EQ(afterOnGreys(greys, [&](CFwImage& i) { i.Posterize(c.levels); }), c.expected) << c.levels;
}

TEST(ColourAdjustments, GammaInvertAndFill)
{
    InstalledFakes fakes;
    const std::vector<int> greys{0, 64, 128, 255};
    // Gamma 1 keeps both ends of the range.
    EXPECT_EQ(afterOnGreys(greys, [](CFwImage& i) { i.Gamma(1.0, 1.0, 1.0); }, 0)[0], 0);
    EXPECT_EQ(afterOnGreys(greys, [](CFwImage& i) { i.Gamma(1.0, 1.0, 1.0); }, 0)[3], 255);
    // Per channel: red 2.0 brightens, blue 0.5 darkens; a gamma of 0 leaves only 255 lit.
    EXPECT_EQ(afterOnGreys(greys, [](CFwImage& i) { i.Gamma(2.0, 0.0, 0.5); }, 2),
              (std::vector<int>{0, 127, 180, 255}));
    EXPECT_EQ(afterOnGreys(greys, [](CFwImage& i) { i.Gamma(2.0, 0.0, 0.5); }, 1),
              (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(afterOnGreys(greys, [](CFwImage& i) { i.Gamma(2.0, 0.0, 0.5); }, 0),
              (std::vector<int>{0, 16, 64, 255}));
    const double nan = std::nan("");
    // A NaN gamma acts like gamma 0 here, lighting only 255; gamma -1 lights every pixel.
    EXPECT_EQ(afterOnGreys(greys, [&](CFwImage& i) { i.Gamma(nan, -1.0, 1e308); }, 2),
              (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(afterOnGreys(greys, [&](CFwImage& i) { i.Gamma(nan, -1.0, 1e308); }, 1),
              (std::vector<int>{255, 255, 255, 255}));
    // Invert is 255 - v: 64 gives 191.
    EXPECT_EQ(afterOnGreys(greys, [](CFwImage& i) { i.Invert(); }), (std::vector<int>{255, 191, 127, 0}));

    CFwImage img;  // FillDisp needs no background
    img.width = 2;
    img.height = 2;
    // Arguments are red, green, blue. Red 0x1FF keeps its low byte 0xFF, and blue 3 lands in
    // stored byte 0.
    img.FillDisp(0x1FF, 2, 3);
    ASSERT_TRUE(img.hasPlane(img.dispPixels));
    EXPECT_EQ(px(img.dispPixels, 1, 1, 0), 3);
    EXPECT_EQ(px(img.dispPixels, 1, 1, 1), 2);
    EXPECT_EQ(px(img.dispPixels, 1, 1, 2), 0xFF);
}

TEST(ColourAdjustments, ChangeHSBFollowsItsFormulaForEveryPixel)
{
    InstalledFakes fakes;
    // Every tenth colour of the cube twice over, so that the colour cache
    // both hits and evicts.
    std::vector<std::array<int, 3>> pixels;
    // Steps of 10 give 26 values per channel. The pass is repeated so that each colour is seen a
    // second time.
    for (int rep = 0; rep < 2; ++rep)
        for (int b = 0; b < 256; b += 10)
            for (int g = 0; g < 256; g += 10)
                for (int r = 0; r < 256; r += 10)
                    pixels.push_back({b, g, r});
    const short hue = 200, sat = -30, bri = 15;
    auto expected = [&](int R, int G, int B, int channel) {
        const double pi = 3.14159265358979;
        // Sums in the same order as ChangeHSB, so the double result matches bit for bit before
        // conversion.
        double Y = (0.3 * R + 0.59 * G) + 0.11 * B;
        Y = std::fmin(std::fmax(Y + bri, 0.0), 255.0);
        const double cr = (0.7 * R - 0.59 * G) - 0.11 * B, cb = 0.89 * B - (0.3 * R + 0.59 * G);
        const double S = std::fmin(std::fmax(std::sqrt(cb * cb + cr * cr) + sat, 0.0), 255.0);
        double a = std::atan2(cr, cb) * 180 / pi + hue;
        if (a < 0)
            a += 360;
        else if (a > 360)
            a -= 360;
        const double t = a * pi * (1.0 / 180);
        const double v = channel == 2 ? Y + S * std::sin(t)
                         : channel == 1 ? Y + S * (-0.3 * std::sin(t) - 0.11 * std::cos(t)) * (1 / 0.59)
                                        : Y + S * std::cos(t);
        return static_cast<int>(platform::toByte(v));
    };
    CFwImage img;
    setBackPixels(img, pixels);
    img.ChangeHSB(hue, sat, bri);
    // Copying the background to the over plane lets ChangeOverHSB be checked against the same
    // formula on the over path.
    img.CopyBackToOver();
    img.ChangeOverHSB(hue, sat, bri);
    int mismatches = 0;
    for (std::size_t x = 0; x < pixels.size(); ++x)
        for (int c = 0; c < 3; ++c) {
            const int want = expected(pixels[x][2], pixels[x][1], pixels[x][0], c);
            mismatches += px(img.dispPixels, static_cast<int>(x), 0, c) != want;
            mismatches += px(img.overPixels, static_cast<int>(x), 0, c) != want;
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(img.overChanged, 1);
}

TEST(ColourAdjustments, OverPlaneShifts)
{
    InstalledFakes fakes;
    CFwImage img;
    setBackPixels(img, {{0, 0, 0}, {100, 100, 100}});
    img.CopyBackToOver();
    // Cyan 10 shifts red by -30 (clamped to 0) and green and blue by +10;
    // magenta and yellow 0 change nothing further.
    img.ChangeOverCMY(10, 0, 0);
    EXPECT_EQ(px(img.overPixels, 0, 0, 0), 10);
    EXPECT_EQ(px(img.overPixels, 0, 0, 1), 10);
    EXPECT_EQ(px(img.overPixels, 0, 0, 2), 0);
    EXPECT_EQ(img.overChanged, 1);
    // Each colour clamps before the next: red 0 - 30 -> 0, then + 50 -> 50
    // (not 0 - 30 + 50 = 20).
    img.CopyBackToOver();
    img.ChangeOverCyan(10);
    img.ChangeOverMagenta(50);
    EXPECT_EQ(px(img.overPixels, 0, 0, 2), 50);
    EXPECT_EQ(px(img.overPixels, 0, 0, 1), 0);   // 0 + 10 - 150
    EXPECT_EQ(px(img.overPixels, 0, 0, 0), 60);  // 0 + 10 + 50
    img.CopyBackToOver();
    img.ChangeOverCMY(10, 50, 0);
    EXPECT_EQ(px(img.overPixels, 0, 0, 2), 50);
    EXPECT_EQ(px(img.overPixels, 1, 0, 2), 120);  // 100 - 30 + 50
    // Continues from the previous over values rather than the background, so the shifts accumulate
    // on the over plane.
    img.ChangeOverYellow(-10);                    // red and green -10, blue +30
    EXPECT_EQ(px(img.overPixels, 1, 0, 2), 110);
    EXPECT_EQ(px(img.overPixels, 1, 0, 0), 190);  // 100 + 10 + 50 + 30
    img.ChangeOverRGB(-200, 0, 200);
    EXPECT_EQ(px(img.overPixels, 1, 0, 2), 0);
    EXPECT_EQ(px(img.overPixels, 1, 0, 0), 255);
    // Successful over-plane shifts report nothing.
    EXPECT_TRUE(fakes.sink.messages.empty());
    // The background was only read.
    EXPECT_EQ(px(img.backPixels, 1, 0, 2), 100);
}

TEST(ColourAdjustments, OverPlaneOperationsWithoutAnOverPlaneOnlyReport)
{
    const std::string rgb = "void CFwImage::ChangeOverRGB(short red, short green, short blue) overPixelsが存在しません。";
    const std::string hsb = "void CFwImage::ChangeOverHSB(short hue, short sat, short bri) overPixelsが存在しません。";
    const std::string avg =
        "void CFwImage::ColorOverAverage(BYTE red, BYTE green, BYTE blue) overPixelsが存在しません。";
    const struct {
        std::function<void(CFwImage&)> op;
        std::string text;
    } cases[] = {
        {[](CFwImage& i) { i.ChangeOverRGB(1, 2, 3); }, rgb},
        {[](CFwImage& i) { i.ChangeOverCyan(1); }, rgb},
        {[](CFwImage& i) { i.ChangeOverMagenta(1); }, rgb},
        {[](CFwImage& i) { i.ChangeOverYellow(1); }, rgb},
        {[](CFwImage& i) { i.ChangeOverCMY(1, 2, 3); }, rgb},  // one message per call
        {[](CFwImage& i) { i.ChangeOverHSB(1, 2, 3); }, hsb},
        {[](CFwImage& i) { i.ColorOverAverage(1, 2, 3); }, avg},
    };
    // Each op runs twice: once with no over plane and once with a 3 x 1 plane on a 2 x 1 picture.
    for (bool staleOver : {false, true}) {
        for (const auto& c : cases) {
            InstalledFakes fakes;
            CFwImage img;
            setGreyBack(img, {50, 60});
            if (staleOver)  // an over plane of another size counts as absent
                img.overPixels = makePlane(3, 1, [](int, int, int) { return 9; });
            c.op(img);
            EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{c.text});
            EXPECT_EQ(img.overChanged, 0);
            // The stale plane is neither freed nor replaced, and its bytes keep their 9s.
            EXPECT_EQ(static_cast<bool>(img.overPixels), staleOver);
            if (staleOver) {
                EXPECT_EQ(px(img.overPixels, 2, 0, 0), 9);
            }
        }
    }
}

TEST(ColourAdjustments, AverageMatchingAndOverFromBackground)
{
    InstalledFakes fakes;
    CFwImage img;
    // Means: blue (0 + 255) / 2 = 127, green (10 + 21) / 2 = 15, red 100.
    setBackPixels(img, {{0, 10, 100}, {255, 21, 100}});
    img.ColorAverage(100, 15, 127);  // the background's own mean: a copy
    EXPECT_EQ(channelOf(img.overPixels, 0), (std::vector<int>{0, 255}));
    EXPECT_EQ(channelOf(img.overPixels, 1), (std::vector<int>{10, 21}));
    EXPECT_EQ(img.overChanged, 1);
    // Worked: green target 20 minus mean 15 adds 5, so 10 becomes 15 and 21 becomes 26. Red target
    // 0 minus mean 100 clamps both to 0. Blue matches its mean and stays. The result goes to the
    // over plane, from the background.
    img.ColorAverage(0, 20, 127);
    EXPECT_EQ(channelOf(img.overPixels, 1), (std::vector<int>{15, 26}));
    EXPECT_EQ(channelOf(img.overPixels, 2), (std::vector<int>{0, 0}));

    // The over plane's own mean (now green 20): + 30 - 20.
    img.ColorOverAverage(0, 30, 0);
    EXPECT_EQ(channelOf(img.overPixels, 1), (std::vector<int>{25, 36}));

    // R + M + Y - 3C, G + C + Y - 3M, B + C + M - 3Y.
    img.ChangeCMY(10, 20, 5);
    EXPECT_EQ(channelOf(img.overPixels, 2), (std::vector<int>{95, 95}));   // 100 + 25 - 30
    EXPECT_EQ(channelOf(img.overPixels, 1), (std::vector<int>{0, 0}));     // + 15 - 60
    EXPECT_EQ(channelOf(img.overPixels, 0), (std::vector<int>{15, 255}));  // + 30 - 15

    // Lighten: the larger byte; without an over plane the background.
    img.overPixels = makePlane(2, 1, [](int x, int, int c) { return x == 0 ? 50 : 10 * c; });
    img.overChanged = 0;
    img.LightenOverWithBack();
    EXPECT_EQ(channelOf(img.overPixels, 0), (std::vector<int>{50, 255}));
    EXPECT_EQ(channelOf(img.overPixels, 1), (std::vector<int>{50, 21}));
    EXPECT_EQ(channelOf(img.overPixels, 2), (std::vector<int>{100, 100}));
    EXPECT_EQ(img.overChanged, 1);
    img.FreeOver();
    // With the over plane freed, the result is a copy of the background: blue 0 and 255.
    img.LightenOverWithBack();
    EXPECT_EQ(channelOf(img.overPixels, 0), (std::vector<int>{0, 255}));
}

TEST(ColourAdjustments, AveragesOfAPictureWithoutPixelsDoNothing)
{
    InstalledFakes fakes;
    // A zero width or height gives no pixels to average, so there is no mean to divide out, and
    // nothing changes or is reported.
    for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}}) {
        CFwImage img;
        img.width = w;
        img.height = h;
        img.backPixels = Plane::allocate(w, h, true);
        img.overPixels = Plane::allocate(w, h, true);
        img.ColorAverage(1, 2, 3);
        img.ColorOverAverage(1, 2, 3);
        EXPECT_EQ(img.overChanged, 0) << w << "x" << h;
        EXPECT_TRUE(fakes.sink.messages.empty());
    }
}

TEST(ColourAdjustments, HistogramOfTheDisplay)
{
    InstalledFakes fakes;
    // The counters start at -1; the totals that follow show that Histogram overwrites them rather
    // than adding.
    std::vector<int> red(256, -1), green(256, -1), blue(256, -1);
    CFwImage img;
    setDisplay(img, 2, 1, [](int, int, int c) { return c == 2 ? 255 : 0; });
    img.Histogram(red.data(), green.data(), blue.data());
    EXPECT_EQ(red[255], 2);
    EXPECT_EQ(green[0], 2);
    EXPECT_EQ(blue[0], 2);
    int total = 0;
    for (int v = 0; v < 256; ++v)
        total += red[v] + green[v] + blue[v];
    EXPECT_EQ(total, 6);

    // Rows of five pixels (a stride with fill bytes after each row), every
    // value at a place of its own in each channel: each counted once.
    setDisplay(img, 5, 51, [](int x, int y, int c) { return (5 * y + x + 85 * c) % 256; });
    img.Histogram(red.data(), green.data(), blue.data());
    for (int v = 0; v < 256; ++v) {
        const int want = v == 255 ? 0 : 1;  // 255 places hold 0 .. 254, shifted per channel
        ASSERT_EQ(blue[v], want) << v;
        ASSERT_EQ(green[(v + 85) % 256], want) << v;
        ASSERT_EQ(red[(v + 170) % 256], want) << v;
    }

    // Without a display it is composed first: mask 255 shows the over plane.
    CFwImage composed;
    setGreyBack(composed, {10, 20, 30});
    composed.overPixels = makePlane(3, 1, [](int, int, int) { return 77; });
    composed.maskPixels = makePlane(3, 1, [](int, int, int) { return 255; });
    composed.Histogram(red.data(), green.data(), blue.data());
    EXPECT_EQ(red[77], 3);
    EXPECT_EQ(blue[77], 3);

    // Nothing to compose from: zero counters.
    CFwImage bare;
    // No over plane and no mask: nothing is composed and every counter is 0.
    setGreyBack(bare, {10, 20});
    bare.Histogram(red.data(), green.data(), blue.data());
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(red[v] + green[v] + blue[v], 0) << v;
}

TEST(ColourAdjustments, ReadBackgroundOnlyOfTheCurrentSizeAndStepRows)
{
    using Op = std::function<void(CFwImage&)>;
    const struct {
        const char* name;
        Op op;
        bool rowStep;
        bool writesDisp;  // else the over plane
    } cases[] = {
        {"ChangeRGB", [](CFwImage& i) { i.ChangeRGB(1, 2, 3); }, true, true},
        {"ChangeHSB", [](CFwImage& i) { i.ChangeHSB(1, 2, 3); }, true, true},
        {"Levels", [](CFwImage& i) { i.Levels(0, 255, 10, 20, 0); }, true, true},
        {"Gamma", [](CFwImage& i) { i.Gamma(2, 2, 2); }, true, true},
        {"Invert", [](CFwImage& i) { i.Invert(); }, true, true},
        {"Grayscale", [](CFwImage& i) { i.Grayscale(); }, true, true},
        {"Posterize", [](CFwImage& i) { i.Posterize(0); }, true, true},
        {"TwoTone", [](CFwImage& i) { i.TwoTone(5); }, true, true},
        {"LightenOverWithBack", [](CFwImage& i) { i.LightenOverWithBack(); }, true, false},
        {"ColorAverage", [](CFwImage& i) { i.ColorAverage(1, 2, 3); }, false, false},
        {"ChangeCMY", [](CFwImage& i) { i.ChangeCMY(1, 2, 3); }, false, false},
    };
    for (const auto& c : cases) {
        InstalledFakes fakes;
        CFwImage img;
        setGreyBack(img, {10, 20, 30});
        img.height = 1;
        // Stale background: another size.
        img.backPixels = makePlane(2, 1, [](int, int, int) { return 1; });
        c.op(img);
        EXPECT_FALSE(img.dispPixels) << c.name;
        EXPECT_FALSE(img.overPixels) << c.name;
        EXPECT_EQ(fakes.host.pos, 0) << c.name;

        // Current background of 3 x 4: one full row step per row.
        img.height = 4;
        img.backPixels = makePlane(3, 4, [](int x, int r, int) { return 10 * x + r; });
        c.op(img);
        EXPECT_EQ(img.hasPlane(c.writesDisp ? img.dispPixels : img.overPixels), true) << c.name;
        EXPECT_EQ(fakes.host.pos, c.rowStep ? 4 : 0) << c.name;
        // Each row step disables the frame once. Row-stepping ops end with it disabled, while the
        // others never touch it.
        EXPECT_EQ(fakes.host.frameDisables, c.rowStep ? 4 : 0) << c.name;
        EXPECT_EQ(fakes.host.waitDepth, 0) << c.name;
        EXPECT_EQ(fakes.host.frameEnabled, !c.rowStep) << c.name;
    }
}
