// Halftone screens: the ordered screen's phase, the diffusion screens against a
// literal per-pixel evaluation of their rule, the three inks, the border band
// and pictures too small for the screen.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "Numeric.h"
#include "PrintEffectsSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The 4 x 4 matrix the printed-matter commands pass.
std::array<int, 16> commandMatrix()
{
    // Each entry times 16 gives thresholds from 0 to 240 in steps of 16; row 0, column 3 holds 10,
    // which becomes the threshold 160 that the tests below rely on.
    std::array<int, 16> m{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    for (int& v : m)
        v *= 16;
    return m;
}

using Ink = std::array<int, 3>; // blue, green, red

// The diffusion rule evaluated literally: every error recomputed from the two
// planes at every pixel, as the rule states it.
struct LiteralDiffusion {
    // Either 2 or 3: two levels split at 128, three levels split at 86 and 171.
    int levels;
    // A channel from 0 to 2 screens that byte alone and leaves the other two untouched; -1 screens
    // the grey and writes a whole ink.
    int channel; // -1 grey
    Ink light, middle, dark;
    // When true, the border copies the source pixel's blue byte into all three bytes instead of
    // copying the pixel as it is.
    bool monoBorder;

    // Works in place on disp, so every error is read from the display as it stands. Neighbours to
    // the left and above hold values already screened, while the two-pixel margin still holds the
    // display's starting bytes. That is why the callers seed disp with the display plane before
    // running.
    void run(const Plane& back, Plane& disp) const
    {
        const int w = back.width(), h = back.height();
        // Byte order within a pixel is blue, green, red, as for Ink.
        auto B = [&](int x, int y, int c) { return static_cast<double>(back.row(y)[3 * x + c]); };
        auto D = [&](int x, int y, int c) { return static_cast<double>(disp.row(y)[3 * x + c]); };
        // The grey error adds green and red first and then blue, while the grey value below adds
        // blue and green first; the two groupings are kept because the double results can differ
        // in the last bit.
        auto e = [&](int x, int y) {
            if (channel >= 0)
                return B(x, y, channel) - D(x, y, channel);
            const double gb = (0.59 * B(x, y, 1) + 0.30 * B(x, y, 2)) + 0.11 * B(x, y, 0);
            const double gd = (0.59 * D(x, y, 1) + 0.30 * D(x, y, 2)) + 0.11 * D(x, y, 0);
            return gb - gd;
        };
        // Only pixels with two neighbours on every side are screened; with h = 5 only row 2 is
        // screened, and below 5 in either direction nothing is.
        if (h >= 5)
            for (int y = 2; y <= h - 3; ++y)
                if (w >= 5)
                    for (int x = 2; x <= w - 3; ++x) {
                        const double g = channel >= 0 ? B(x, y, channel)
                                                      : (0.11 * B(x, y, 0) + 0.59 * B(x, y, 1)) + 0.30 * B(x, y, 2);
                        // Row y weighs x-1 and x-2 by 7 and 5, row y-1 weighs x-2..x+2 by
                        // 3,5,7,5,3, and row y-2 weighs them by 1,3,5,3,1; the weights total 48,
                        // which is why the sum is later multiplied by 1/48.
                        double s = 7 * e(x - 1, y) + 5 * e(x - 2, y) + 3 * e(x + 2, y - 1) + 5 * e(x + 1, y - 1) +
                                   7 * e(x, y - 1) + 5 * e(x - 1, y - 1) + 3 * e(x - 2, y - 1) +
                                   3 * e(x + 1, y - 2) + 5 * e(x, y - 2) + 3 * e(x - 1, y - 2);
                        // The two weight-1 corners are added last, one at a time, to follow the
                        // same order of double additions as the screen under test.
                        s = s + e(x + 2, y - 2);
                        s = s + e(x - 2, y - 2);
                        // The cast truncates toward zero. Example: g = 100 and s = 1440 give 100 +
                        // 30 = 130, which is light at two levels and middle at three.
                        const int v = static_cast<int>(g + s * 0.020833333333333332);
                        // Two levels never yield level 1, so the middle ink is unused there; a
                        // negative v always falls to dark.
                        int level = levels == 2 ? (v < 128 ? 0 : 2) : (v >= 171 ? 2 : (v >= 86 ? 1 : 0));
                        BYTE* o = disp.row(y) + 3 * x;
                        if (channel >= 0) {
                            o[channel] = static_cast<BYTE>(level == 2 ? 255 : (level == 1 ? 128 : 0));
                        } else {
                            // Level 2 takes the light ink, 1 the middle ink and 0 the dark ink.
                            const Ink& ink = level == 2 ? light : (level == 1 ? middle : dark);
                            for (int c = 0; c < 3; ++c)
                                o[c] = static_cast<BYTE>(ink[c]);
                        }
                    }
        // Reads from disp, so border pixels receive screened values rather than source values.
        auto copy = [&](int tx, int ty, int sx, int sy) {
            BYTE* d = disp.row(ty) + 3 * tx;
            const BYTE* s = disp.row(sy) + 3 * sx;
            if (channel >= 0) {
                d[channel] = s[channel];
            } else {
                const BYTE b = s[0], g = s[1], r = s[2];
                d[0] = b;
                d[1] = monoBorder ? b : g;
                d[2] = monoBorder ? b : r;
            }
        };
        // Top and bottom rows are filled first, then the left and right columns read those already
        // filled rows. Each corner therefore repeats the pixel two inward on both axes, for
        // example (0,0) takes (2,0), which came from (2,2).
        for (int x = 0; x < w; ++x) {
            copy(x, 0, x, 2);
            copy(x, 1, x, 3);
        }
        for (int x = 0; x < w; ++x) {
            copy(x, h - 2, x, h - 4);
            copy(x, h - 1, x, h - 3);
        }
        for (int y = 0; y < h; ++y) {
            copy(0, y, 2, y);
            copy(1, y, 3, y);
        }
        for (int y = 0; y < h; ++y) {
            copy(w - 2, y, w - 4, y);
            copy(w - 1, y, w - 3, y);
        }
    }
};

// Splits 0xBBGGRR into blue, green, red; for example 0x3080C0 becomes {0x30, 0x80, 0xC0}.
Ink inkOf(std::uint32_t c)
{
    return {static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255), static_cast<int>(c & 255)};
}

// Per byte, the sum halved and rounded down; mid(inkOf(kColour), white) is {151, 191, 223}.
Ink mid(const Ink& a, const Ink& b)
{
    return {(a[0] + b[0]) >> 1, (a[1] + b[1]) >> 1, (a[2] + b[2]) >> 1};
}

constexpr std::uint32_t kColour = 0x3080C0; // blue 0x30, green 0x80, red 0xC0
constexpr std::uint32_t kColour1 = 0xE0F0A0;
constexpr std::uint32_t kColour2 = 0x402010;

// Pairs a call of the screen under test with the literal passes that must reproduce its display
// bytes.
struct DiffusionCase {
    std::string name;
    std::function<void(CFwImage&)> run;
    // Applied in order to the same plane; the colour screens have three passes, one per channel,
    // while the other screens have a single grey pass.
    std::vector<LiteralDiffusion> passes;
};

std::vector<DiffusionCase> diffusionCases()
{
    const Ink white{255, 255, 255}, black{0, 0, 0}, grey{128, 128, 128};
    const Ink c = inkOf(kColour), c1 = inkOf(kColour1), c2 = inkOf(kColour2);
    // One pass per channel; the inks stay empty because a channel pass never reads them.
    auto channels = [](int levels) {
        std::vector<LiteralDiffusion> p;
        for (int ch = 0; ch < 3; ++ch)
            p.push_back({levels, ch, {}, {}, {}, false});
        return p;
    };
    // The two-colour screens take colour2 before colour1, and the literal pass uses colour1 as its
    // light ink and colour2 as its dark ink.
    return {
        {"MonoDiffusion", [](CFwImage& i) { i.HalftoneMonoDiffusion(); }, {{2, -1, white, grey, black, true}}},
        {"ColorDiffusion", [](CFwImage& i) { i.HalftoneColorDiffusion(); }, channels(2)},
        {"SingleColorDiffusion", [](CFwImage& i) { i.HalftoneSingleColorDiffusion(kColour); },
         {{2, -1, white, mid(c, white), c, false}}},
        {"TwoColorDiffusion", [](CFwImage& i) { i.HalftoneTwoColorDiffusion(kColour2, kColour1); },
         {{2, -1, c1, mid(c1, c2), c2, false}}},
        {"MonoThreeLevel", [](CFwImage& i) { i.HalftoneMonoThreeLevel(); }, {{3, -1, white, grey, black, true}}},
        {"ColorThreeLevel", [](CFwImage& i) { i.HalftoneColorThreeLevel(); }, channels(3)},
        {"SingleColorThreeLevel", [](CFwImage& i) { i.HalftoneSingleColorThreeLevel(kColour); },
         {{3, -1, white, mid(c, white), c, false}}},
        {"TwoColorThreeLevel", [](CFwImage& i) { i.HalftoneTwoColorThreeLevel(kColour2, kColour1); },
         {{3, -1, c1, mid(c1, c2), c2, false}}},
    };
}

} // namespace

TEST(Halftone, OrderedMonoScreenOfGrey128IsACheckerboardFromTheBottomLeftPixel)
{
    InstalledFakes fakes;
    CFwImage img;
    setUniform(img, 8, 8, 128, 128, 128);
    auto m = commandMatrix();
    img.HalftoneMonoOrdered(m.data(), 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int expected = (x + y) % 2 == 0 ? 255 : 0;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(px(img.dispPixels, x, y, c), expected) << x << "," << y;
        }
    // fakes.host.pos counts progress steps, one for each of the 8 rows.
    EXPECT_EQ(fakes.host.pos, 8); // one step per row
}

TEST(Halftone, OrderedScreensDecideEachInkAgainstTheSameThreshold)
{
    InstalledFakes fakes;
    auto m = commandMatrix();
    // Column 0 of row 0 meets threshold 0, column 3 threshold 160.
    auto picture = [](CFwImage& img) {
        setPicture(img, 4, 1, [](int x, int, int c) {
            // Pixel 0 against threshold 0 gives dark for byte 0 and light for 100 and 255, so a
            // byte must exceed its threshold. Pixel 3 against 160 gives light, light, dark,
            // because 160 is not above 160.
            const int pixel[4][3] = {{0, 100, 255}, {0, 0, 0}, {1, 1, 1}, {170, 161, 160}};
            return pixel[x][c];
        });
    };
    CFwImage colour;
    picture(colour);
    colour.HalftoneColorOrdered(m.data(), 4);
    EXPECT_EQ(pixelsOf(colour.dispPixels), (std::vector<int>{0, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 0}));

    // Two colours: dark ink colour2 first, light ink colour1 last. Grey of
    // the last pixel truncates to 161 > 160: light.
    CFwImage two;
    picture(two);
    two.HalftoneTwoColorOrdered(m.data(), 4, kColour2, kColour1);
    // Grey of pixel 0 is about 135.5 > 0, so it is light; pixels 1 and 2 have grey 0 and about 1,
    // below thresholds 128 and 32, so they are dark.
    const Ink l = inkOf(kColour1), d = inkOf(kColour2);
    EXPECT_EQ(pixelsOf(two.dispPixels), (std::vector<int>{l[0], l[1], l[2], d[0], d[1], d[2], d[0], d[1], d[2], l[0],
                                                          l[1], l[2]}));
}

TEST(Halftone, OrderedScreenWithoutAUsableMatrixChangesNothing)
{
    InstalledFakes fakes;
    CFwImage img;
    setNoise(img, 5, 4);
    const auto before = pixelsOf(img.dispPixels);
    auto m = commandMatrix();
    // A size of 0, a null matrix and a negative size each return without writing the display.
    img.HalftoneMonoOrdered(m.data(), 0);
    img.HalftoneColorOrdered(nullptr, 4);
    img.HalftoneSingleColorOrdered(m.data(), -3, kColour);
    EXPECT_EQ(pixelsOf(img.dispPixels), before);
    // A 1 x 1 matrix is a plain threshold.
    int one = 100;
    img.HalftoneMonoOrdered(&one, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const BYTE* s = img.backPixels.row(y) + 3 * x;
            // The grey is truncated and compared with a strict greater-than, the same rule as the
            // 4 x 4 screen.
            const int g = static_cast<int>((0.11 * s[0] + 0.59 * s[1]) + 0.30 * s[2]);
            ASSERT_EQ(px(img.dispPixels, x, y, 0), g > 100 ? 255 : 0);
        }
}

TEST(Halftone, DiffusionScreensFollowTheirRuleOnAnEightByEightPicture)
{
    for (const auto& dc : diffusionCases()) {
        // Square, wide, tall and large sizes; the salt gives each size different noise.
        for (auto [w, h, salt] : {std::tuple{8, 8, 1u}, std::tuple{11, 7, 2u}, std::tuple{6, 9, 3u}, std::tuple{41, 33, 4u}}) {
            SCOPED_TRACE(dc.name + " " + std::to_string(w) + "x" + std::to_string(h));
            InstalledFakes fakes;
            CFwImage img;
            setNoise(img, w, h, salt);
            // The copy starts from the display bytes because the rule reads unscreened neighbours
            // from the display.
            Plane expected = img.dispPixels.clone();
            for (const auto& pass : dc.passes)
                pass.run(img.backPixels, expected);
            dc.run(img);
            EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(expected));
            // Rows 2 to h-3 are screened, which is h - 4 rows and one progress step each per pass;
            // the colour screens therefore count 3 * (h - 4).
            EXPECT_EQ(fakes.host.pos, static_cast<int>(dc.passes.size()) * (h - 4));
        }
    }
}

TEST(Halftone, DiffusionBorderRepeatsThePixelsTwoInward)
{
    InstalledFakes fakes;
    CFwImage img;
    setNoise(img, 7, 6, 5);
    img.HalftoneColorDiffusion();
    const Plane& d = img.dispPixels;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            // For width 7 the inner columns are 2..4, so columns 0 and 1 map to 2 and 3 and
            // columns 5 and 6 map to 3 and 4; rows work the same way with inner rows 2..3.
            int sx = x < 2 ? x + 2 : (x > 4 ? x - 2 : x);
            int sy = y < 2 ? y + 2 : (y > 3 ? y - 2 : y);
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(px(d, x, y, c), px(d, sx, sy, c)) << x << "," << y;
        }
}

TEST(Halftone, UniformPicturesGiveTheirInk)
{
    InstalledFakes fakes;
    auto m = commandMatrix();
    const Ink c = inkOf(kColour), c2 = inkOf(kColour2);
    struct Case {
        std::string name;
        std::function<void(CFwImage&)> run;
        Ink onWhite, onBlack;
    };
    // The two-colour screens use white as colour1, so a white picture takes white ink and a black
    // picture takes colour2.
    const std::vector<Case> cases = {
        {"MonoOrdered", [&](CFwImage& i) { i.HalftoneMonoOrdered(m.data(), 4); }, {255, 255, 255}, {0, 0, 0}},
        {"ColorOrdered", [&](CFwImage& i) { i.HalftoneColorOrdered(m.data(), 4); }, {255, 255, 255}, {0, 0, 0}},
        {"SingleOrdered", [&](CFwImage& i) { i.HalftoneSingleColorOrdered(m.data(), 4, kColour); }, {255, 255, 255}, c},
        {"TwoOrdered", [&](CFwImage& i) { i.HalftoneTwoColorOrdered(m.data(), 4, kColour2, 0xFFFFFF); },
         {255, 255, 255}, c2},
        {"MonoDiffusion", [](CFwImage& i) { i.HalftoneMonoDiffusion(); }, {255, 255, 255}, {0, 0, 0}},
        {"ColorDiffusion", [](CFwImage& i) { i.HalftoneColorDiffusion(); }, {255, 255, 255}, {0, 0, 0}},
        {"SingleDiffusion", [](CFwImage& i) { i.HalftoneSingleColorDiffusion(kColour); }, {255, 255, 255}, c},
        {"TwoDiffusion", [](CFwImage& i) { i.HalftoneTwoColorDiffusion(kColour2, 0xFFFFFF); }, {255, 255, 255}, c2},
        {"MonoThree", [](CFwImage& i) { i.HalftoneMonoThreeLevel(); }, {255, 255, 255}, {0, 0, 0}},
        {"ColorThree", [](CFwImage& i) { i.HalftoneColorThreeLevel(); }, {255, 255, 255}, {0, 0, 0}},
        {"SingleThree", [](CFwImage& i) { i.HalftoneSingleColorThreeLevel(kColour); }, {255, 255, 255}, c},
        {"TwoThree", [](CFwImage& i) { i.HalftoneTwoColorThreeLevel(kColour2, 0xFFFFFF); }, {255, 255, 255}, c2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CFwImage white;
        setUniform(white, 9, 7, 255, 255, 255);
        k.run(white);
        EXPECT_TRUE(allPixels(white.dispPixels, k.onWhite[0], k.onWhite[1], k.onWhite[2]));
        CFwImage black;
        setUniform(black, 9, 7, 0, 0, 0);
        k.run(black);
        EXPECT_TRUE(allPixels(black.dispPixels, k.onBlack[0], k.onBlack[1], k.onBlack[2]));
    }
}

// At three levels grey 128 lands on the middle level, whose ink or channel value is 128.
TEST(Halftone, ThreeLevelsKeepGrey128AndOneColourScreensWithWhiteGiveWhite)
{
    InstalledFakes fakes;
    CFwImage grey;
    setUniform(grey, 8, 8, 128, 128, 128);
    grey.HalftoneMonoThreeLevel();
    EXPECT_TRUE(allPixels(grey.dispPixels, 128, 128, 128));

    CFwImage colour;
    setUniform(colour, 8, 8, 128, 128, 128);
    colour.HalftoneColorThreeLevel();
    EXPECT_TRUE(allPixels(colour.dispPixels, 128, 128, 128));

    // A single white colour makes all three inks white (mid of white and white is white), and two
    // equal colours make every ink that colour.
    for (int which = 0; which < 3; ++which) {
        CFwImage img;
        setNoise(img, 8, 7, 9);
        if (which == 0)
            img.HalftoneSingleColorDiffusion(0xFFFFFF);
        else if (which == 1)
            img.HalftoneSingleColorThreeLevel(0xFFFFFF);
        else
            img.HalftoneTwoColorThreeLevel(kColour, kColour);
        if (which < 2) {
            EXPECT_TRUE(allPixels(img.dispPixels, 255, 255, 255));
        } else {
            // kColour's bytes in blue, green, red order.
            EXPECT_TRUE(allPixels(img.dispPixels, 0x30, 0x80, 0xC0));
        }
    }
}

TEST(Halftone, PicturesTooSmallForTheScreenStayInsideTheirPlanes)
{
    // Under the address sanitizer any read or write outside a plane fails.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 3}, std::pair{4, 2}, std::pair{2, 7}, std::pair{4, 4},
                        std::pair{9, 3}, std::pair{3, 9}, std::pair{5, 5}, std::pair{4, 6}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        for (const auto& dc : diffusionCases()) {
            InstalledFakes fakes;
            CFwImage img;
            setNoise(img, w, h, 4);
            Plane expected = img.dispPixels.clone();
            // The literal rule copies borders from rows and columns up to four in, so it is only
            // applied when both sides are at least 4; smaller pictures are run only to show they
            // stay inside their planes.
            if (w >= 4 && h >= 4)
                for (const auto& pass : dc.passes)
                    pass.run(img.backPixels, expected);
            dc.run(img);
            if (w >= 4 && h >= 4) {
                EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(expected)) << dc.name;
            }
            // No row is screened below height 5, so no progress step is made.
            EXPECT_EQ(fakes.host.pos, h >= 5 ? static_cast<int>(dc.passes.size()) * (h - 4) : 0);
        }
    }
}

TEST(Halftone, WithoutADisplayTheScreenStartsFromZeros)
{
    InstalledFakes fakes;
    CFwImage img;
    setNoise(img, 7, 7, 6);
    // Drops the display plane, so the screen must build one itself before reading any errors from
    // it.
    img.dispPixels.reset();
    // A fresh 7 x 7 plane stands for the zeros the screen starts from.
    Plane expected = Plane::allocate(7, 7, true);
    LiteralDiffusion{2, -1, {255, 255, 255}, {128, 128, 128}, {0, 0, 0}, true}.run(img.backPixels, expected);
    img.HalftoneMonoDiffusion();
    EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(expected));
}
