// Blinds, button and picture frame.
#include "Fakes.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace testing_support;

namespace {

int noise(int x, int y, int c)
{
    return (x * 73 + y * 151 + c * 37 + x * y * 11) % 256;
}

void makePicture(CFwImage& img, int w, int h, const std::function<int(int, int, int)>& value)
{
    setDisplay(img, w, h, [](int, int, int) { return 7; });
    img.backPixels = makePlane(w, h, value);
}

// One character per pixel of channel 0, top row first, rows ended by '/'.
std::string picture(const CFwImage& img, const std::function<char(int)>& symbol)
{
    std::string s;
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x)
            s += symbol(px(img.dispPixels, x, y, 0));
        s += '/';
    }
    return s;
}

} // namespace

TEST(Blinds, SawToothOverOddAndEvenPeriods)
{
    // Offsets per slat coordinate k = 0 .. a - 1 with s = 1.
    struct Case {
        int a;
        int first, last;
    };
    for (const Case& k : {Case{11, -5, 5}, Case{10, -5, 4}, Case{1, 0, 0}}) {
        CFwImage img;
        makePicture(img, 2 * k.a + 1, 3, [](int, int, int) { return 100; });
        img.BlindsVertical(k.a, 1.0);
        EXPECT_EQ(px(img.dispPixels, 0, 1, 0), 100 + k.first) << k.a;
        EXPECT_EQ(px(img.dispPixels, k.a - 1, 1, 2), 100 + k.last) << k.a;
        EXPECT_EQ(px(img.dispPixels, k.a, 2, 1), 100 + k.first) << k.a; // the next slat
    }
}

TEST(Blinds, SlatCoordinatesOfEachDirection)
{
    // Period 4, s = 10: offsets -20, -10, 0, 10 -> symbols a, b, c, d.
    auto sym = [](int v) { return static_cast<char>('a' + (v - 80) / 10); };
    const int w = 6, h = 5;
    struct Case {
        const char* name;
        std::function<void(CFwImage&)> run;
        const char* expected;
    };
    const Case cases[] = {
        {"vertical", [](CFwImage& i) { i.BlindsVertical(4, 10.0); }, "abcdab/abcdab/abcdab/abcdab/abcdab/"},
        // The top row is the first (darkest) row of a slat.
        {"horizontal", [](CFwImage& i) { i.BlindsHorizontal(4, 10.0); }, "aaaaaa/bbbbbb/cccccc/dddddd/aaaaaa/"},
        // k = x + y.
        {"left diagonal", [](CFwImage& i) { i.BlindsLeftDiagonal(4, 10.0); }, "abcdab/dabcda/cdabcd/bcdabc/abcdab/"},
        // k = (w - 1 - x) + y: the left pattern mirrored.
        {"right diagonal", [](CFwImage& i) { i.BlindsRightDiagonal(4, 10.0); }, "badcba/adcbad/dcbadc/cbadcb/badcba/"},
    };
    for (const Case& k : cases) {
        CFwImage img;
        makePicture(img, w, h, [](int, int, int) { return 100; });
        k.run(img);
        EXPECT_EQ(picture(img, sym), k.expected) << k.name;
    }
}

TEST(Blinds, ClampingAndZeroStrength)
{
    CFwImage img;
    makePicture(img, 12, 2, [](int x, int, int) { return x < 6 ? 3 : 250; });
    img.BlindsVertical(6, 25.5); // offsets -76 .. 51
    EXPECT_EQ(px(img.dispPixels, 0, 0, 0), 0);
    EXPECT_EQ(px(img.dispPixels, 11, 0, 0), 255);

    CFwImage same;
    makePicture(same, 9, 4, noise);
    same.BlindsRightDiagonal(5, 0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(px(same.dispPixels, x, y, 1), noise(x, y, 1));
}

TEST(Blinds, TwoPatternsClampBetweenPassesAndStepTwicePerRow)
{
    InstalledFakes fakes;
    CFwImage img;
    makePicture(img, 4, 3, [](int, int, int) { return 250; });
    // Vertical +-: offsets -20, 0 (s1 = 20), then horizontal offsets -10, 0.
    img.BlindsGrid(2, 20.0, 10.0);
    EXPECT_EQ(fakes.host.pos, 6);
    // The background holds the first pattern.
    EXPECT_EQ(px(img.backPixels, 0, 0, 0), 230);
    EXPECT_EQ(px(img.backPixels, 1, 0, 0), 250);
    // Top row (k = 0): -10 on top of the first pattern.
    EXPECT_EQ(px(img.dispPixels, 0, 2, 0), 220);
    EXPECT_EQ(px(img.dispPixels, 1, 2, 0), 240);
    EXPECT_EQ(px(img.dispPixels, 1, 1, 0), 250);

    CFwImage clamped;
    makePicture(clamped, 3, 2, [](int, int, int) { return 250; });
    clamped.BlindsBothDiagonals(2, -20.0, 10.0); // +20 clamps at 255 before -10
    EXPECT_EQ(px(clamped.dispPixels, 0, 0, 0), 245);
}

TEST(Button, CornersSplitAlongTheirDiagonals)
{
    // a = 3 on 8 x 8: L = left (+10), R = right (-10), T = top (+20),
    // B = bottom (-20). Pixel (0, 0) belongs to the left band.
    auto sym = [](int v) {
        switch (v) {
        case 110: return 'L';
        case 90: return 'R';
        case 120: return 'T';
        case 80: return 'B';
        default: return '.';
        }
    };
    CFwImage img;
    makePicture(img, 8, 8, [](int, int, int) { return 100; });
    img.Button(3, 10, 20);
    EXPECT_EQ(picture(img, sym), "LTTTTTTT/"
                                 "LLTTTTTR/"
                                 "LLL...RR/"
                                 "LLL...RR/"
                                 "LLL...RR/"
                                 "LLBBBBBR/"
                                 "LBBBBBBB/"
                                 "LBBBBBBB/");

    // Bands wider than the picture: the bottom band spans every row, so the
    // bottom-left corner takes precedence wherever it applies.
    CFwImage wide;
    makePicture(wide, 4, 3, [](int, int, int) { return 100; });
    wide.Button(3, 10, 20);
    EXPECT_EQ(picture(wide, sym), "LLBT/"
                                  "LBBR/"
                                  "LBBB/");
}

TEST(Button, ZeroEdgeOrStrengthCopiesAndOffsetsClamp)
{
    for (auto [a, b, c] : {std::tuple{0, 100, 100}, std::tuple{3, 0, 0}}) {
        CFwImage img;
        makePicture(img, 7, 6, noise);
        img.Button(a, b, c);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(px(img.dispPixels, x, y, 2), noise(x, y, 2)) << a << " " << b;
    }
    CFwImage img;
    makePicture(img, 8, 8, [](int x, int, int) { return x < 4 ? 250 : 5; });
    img.Button(3, 255, 255);
    EXPECT_EQ(px(img.dispPixels, 0, 4, 0), 255);
    EXPECT_EQ(px(img.dispPixels, 7, 4, 0), 0);
}

TEST(PictureFrame, FrameWidths)
{
    struct Case {
        int f;
        const char* expected;
    };
    const Case cases[] = {
        {0, "....../....../....../....../"},
        {1, "#...../#...../#...../######/"},
        {2, "######/##...#/######/######/"},
    };
    for (const Case& k : cases) {
        CFwImage img;
        makePicture(img, 6, 4, [](int, int, int) { return 1; });
        img.PictureFrame(k.f, 30, 20, 10);
        EXPECT_EQ(picture(img, [](int v) { return v == 10 ? '#' : '.'; }), k.expected) << k.f;
        if (k.f > 0) {
            EXPECT_EQ(px(img.dispPixels, 0, 0, 1), 20);
            EXPECT_EQ(px(img.dispPixels, 0, 0, 2), 30);
        }
    }
}
