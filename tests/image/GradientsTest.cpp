/*
 * Checks the twelve gradient effects, which mix two colours over a grey background into the
 * display. The forms are linear left-to-right and top-to-bottom, circles and squares round a
 * point, and axis forms measured from a centre column or row, each over a black or a white base.
 * Small worked pictures pin the mixing arithmetic, the bias slider at its ends, one- and two-pixel
 * pictures that must not divide by zero, the pairing of colour bytes and one progress step per
 * row. allGradients puts all twelve behind one signature so the property tests can loop over them
 * by name.
 */
#include "EffectTestSupport.h"
#include "Fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr std::uint32_t kWhite = colorRef(255, 255, 255);
constexpr std::uint32_t kBlack = 0;

// Every gradient behind one signature: (image, colour2, colour1, cx, cy, bias).
using Gradient = std::function<void(CFwImage&, std::uint32_t, std::uint32_t, int, int, double)>;
struct Named {
    std::string name;
    Gradient run;
};

// The linear forms ignore cx and cy. Each wrapper passes colour2 before colour1, the order the
// methods take them.
std::vector<Named> allGradients()
{
    return {
        {"LeftToRightBlack", [](CFwImage& i, auto c2, auto c1, int, int, double b) { i.GradientLeftToRightBlackBase(c2, c1, b); }},
        {"LeftToRightWhite", [](CFwImage& i, auto c2, auto c1, int, int, double b) { i.GradientLeftToRightWhiteBase(c2, c1, b); }},
        {"TopToBottomBlack", [](CFwImage& i, auto c2, auto c1, int, int, double b) { i.GradientTopToBottomBlackBase(c2, c1, b); }},
        {"TopToBottomWhite", [](CFwImage& i, auto c2, auto c1, int, int, double b) { i.GradientTopToBottomWhiteBase(c2, c1, b); }},
        {"CircleBlack", [](CFwImage& i, auto c2, auto c1, int x, int y, double b) { i.GradientCircleBlackBase(c2, c1, x, y, b); }},
        {"CircleWhite", [](CFwImage& i, auto c2, auto c1, int x, int y, double b) { i.GradientCircleWhiteBase(c2, c1, x, y, b); }},
        {"SidewaysBlack", [](CFwImage& i, auto c2, auto c1, int x, int y, double b) { i.GradientCentreSidewaysBlackBase(c2, c1, x, y, b); }},
        {"SidewaysWhite", [](CFwImage& i, auto c2, auto c1, int x, int y, double b) { i.GradientCentreSidewaysWhiteBase(c2, c1, x, y, b); }},
        {"UpDownBlack", [](CFwImage& i, auto c2, auto c1, int x, int y, double b) { i.GradientCentreUpDownBlackBase(c2, c1, x, y, b); }},
        {"UpDownWhite", [](CFwImage& i, auto c2, auto c1, int x, int y, double b) { i.GradientCentreUpDownWhiteBase(c2, c1, x, y, b); }},
        {"FromPointBlack", [](CFwImage& i, auto c2, auto c1, int x, int y, double b) { i.GradientFromPointBlackBase(c2, c1, x, y, b); }},
        {"FromPointWhite", [](CFwImage& i, auto c2, auto c1, int x, int y, double b) { i.GradientFromPointWhiteBase(c2, c1, x, y, b); }},
    };
}

// Reads stored row 0, the bottom of the picture: the top-to-bottom test finds the top in the last
// stored row.
std::vector<int> bottomRow(const CFwImage& img, int channel = 0)
{
    std::vector<int> out;
    for (int x = 0; x < img.width; ++x)
        out.push_back(px(img.dispPixels, x, 0, channel));
    return out;
}

} // namespace

TEST(Gradients, LinearMixesOverTheGreyValue)
{
    struct Case {
        bool white;
        int w, grey;
        std::uint32_t colour1;
        std::vector<int> want;
    } cases[] = {
        {false, 3, 200, kWhite, {200, 100, 0}},
        {true, 3, 200, kWhite, {255, 227, 200}},
        // Weights adding up to 1.5 are divided by 1: the mix overshoots.
        {false, 4, 255, colorRef(100, 100, 100), {150, 100, 50, 0}},
    };
    // On a black base with w = 3 and grey 200, colour1 white shows the grey 200 at the left,
    // colour2 black shows 0 at the right, and 100 sits between. On the white base the same mix
    // runs from 255 to 200, with 227 in the middle.
    for (const Case& t : cases) {
        CFwImage img;
        setGreyBackground(img, t.w, 2, t.grey);
        if (t.white)
            img.GradientLeftToRightWhiteBase(kBlack, t.colour1, 0.5);
        else
            img.GradientLeftToRightBlackBase(kBlack, t.colour1, 0.5);
        EXPECT_EQ(bottomRow(img), t.want) << t.white << " " << t.w;
        EXPECT_EQ(bottomRow(img, 2), t.want);
        // The last pixel of row 1 matches row 0, so the left-to-right form does not vary by row.
        EXPECT_EQ(px(img.dispPixels, t.w - 1, 1, 1), t.want.back());
    }
}

TEST(Gradients, TopToBottomStartsAtTheTopRow)
{
    CFwImage img;
    setGreyBackground(img, 2, 3, 200);
    img.GradientTopToBottomBlackBase(kBlack, kWhite, 0.5);
    EXPECT_EQ(px(img.dispPixels, 0, 2, 0), 200); // stored row 2 is the top
    EXPECT_EQ(px(img.dispPixels, 1, 1, 1), 100);
    EXPECT_EQ(px(img.dispPixels, 0, 0, 2), 0);
}

TEST(Gradients, ColoursArePairedWithTheirBytes)
{
    // colour1 pure red at the left, colour2 pure blue at the right, white picture.
    CFwImage img;
    setGreyBackground(img, 3, 1, 255);
    img.GradientLeftToRightBlackBase(colorRef(0, 0, 255), colorRef(255, 0, 0), 0.5);
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{255, 0, 0}));
    // Each channel mixes its own byte: red falls from 255 to 0 while blue rises from 0, both at
    // 127 in the middle.
    EXPECT_EQ(rgbAt(img.dispPixels, 1, 0), (Rgb{127, 0, 127}));
    EXPECT_EQ(rgbAt(img.dispPixels, 2, 0), (Rgb{0, 0, 255}));
}

TEST(Gradients, CircleAndSquaresRoundAPoint)
{
    struct Case {
        bool circle;
        double bias;
        int x, y, want;
    } cases[] = {
        {true, 1.0, 2, 2, 255}, {true, 1.0, 3, 2, 127}, {true, 1.0, 4, 2, 0}, {true, 1.0, 4, 4, 0},
        {true, 0.5, 3, 2, 0},   {true, 1.5, 4, 2, 85},  {false, 1.0, 3, 3, 127}, {false, 1.0, 4, 3, 0},
        {false, 1.0, 2, 2, 255},
    };
    // With the centre at (2,2) and bias 1, the circle falls from 255 at the centre to 127 one
    // pixel away and 0 two pixels away. Bias 0.5 already reaches 0 at one pixel, and bias 1.5
    // leaves 85 at two. The square form gives the diagonal (3,3) the same 127 as a pixel beside
    // the centre.
    for (const Case& t : cases) {
        CFwImage img;
        setGreyBackground(img, 5, 5, 255);
        if (t.circle)
            img.GradientCircleBlackBase(kBlack, kWhite, 2, 2, t.bias);
        else
            img.GradientFromPointBlackBase(kBlack, kWhite, 2, 2, t.bias);
        EXPECT_EQ(px(img.dispPixels, t.x, t.y, 1), t.want) << t.circle << " " << t.bias << " " << t.x << "," << t.y;
    }
}

TEST(Gradients, AxisFormsIgnoreTheOtherCoordinate)
{
    CFwImage a, b;
    setGreyBackground(a, 5, 4, 180);
    setGreyBackground(b, 5, 4, 180);
    // a and b differ only in cy, and the byte comparison below requires identical output.
    a.GradientCentreSidewaysBlackBase(kBlack, kWhite, 2, 0, 1.0);
    b.GradientCentreSidewaysBlackBase(kBlack, kWhite, 2, 3, 1.0);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(std::vector<int>({px(a.dispPixels, 0, y, 0), px(a.dispPixels, 1, y, 0), px(a.dispPixels, 2, y, 0)}),
                  std::vector<int>({0, 90, 180}));
    EXPECT_EQ(a.dispPixels.clone().size(), b.dispPixels.size());
    EXPECT_TRUE(std::equal(a.dispPixels.data(), a.dispPixels.data() + a.dispPixels.size(), b.dispPixels.data()));

    CFwImage c;
    setGreyBackground(c, 3, 5, 180);
    c.GradientCentreUpDownWhiteBase(kWhite, kBlack, 0, 2, 1.0); // black at the centre row, white outward
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(px(c.dispPixels, x, 2, 0), 180 * 1); // 255 - 255 * (255 - 180) / 255 = 180
        EXPECT_EQ(px(c.dispPixels, x, 0, 0), 255);
    }
}

TEST(Gradients, BlackStaysBlackOnTheBlackBaseAndWhiteStaysWhiteOnTheWhite)
{
    for (const Named& g : allGradients()) {
        // A grey of 0 mixes to black on the black base whatever the colours, and a grey of 255
        // stays white on the white base.
        const bool white = g.name.find("White") != std::string::npos;
        CFwImage img;
        setGreyBackground(img, 4, 3, white ? 255 : 0);
        g.run(img, colorRef(10, 200, 90), colorRef(250, 3, 77), 1, 1, 0.7);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(rgbAt(img.dispPixels, x, y), (white ? Rgb{255, 255, 255} : Rgb{0, 0, 0})) << g.name;
    }
}

TEST(Gradients, SliderEndsAndTinyPicturesNeverDivideByZero)
{
    // colour1 white, colour2 black over grey 200: colour1 shows 200 (black
    // base) and colour2 0; on the white base colour1 255 and colour2 200.
    for (const Named& g : allGradients()) {
        const bool white = g.name.find("White") != std::string::npos;
        const int start = white ? 255 : 200, end = white ? 200 : 0;
        // Only the LeftToRight and TopToBottom names contain "To"; the circle, point and centre
        // forms get bias 1 below.
        const bool linear = g.name.find("To") != std::string::npos;
        const bool alongX = g.name.find("LeftToRight") != std::string::npos || g.name.find("Sideways") != std::string::npos;
        const bool alongY = g.name.find("TopToBottom") != std::string::npos || g.name.find("UpDown") != std::string::npos;
        for (auto [w, h] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 5}, {5, 1}}) {
            CFwImage img;
            setGreyBackground(img, w, h, 200);
            // A centre at w/2, h/2 falls on the single pixel or on the second of two.
            g.run(img, kBlack, kWhite, w / 2, h / 2, linear ? 0.5 : 1.0);
            // One pixel long on the gradient's axis: colour1.
            if ((alongX && w == 1) || (alongY && h == 1) || (w == 1 && h == 1)) {
                EXPECT_EQ(px(img.dispPixels, 0, h - 1, 0), start) << g.name << " " << w << "x" << h;
            }
            // Two pixels long on a linear axis: weight sums of 0.5 divide by
            // themselves, so the two ends show the two colours.
            if (linear && alongX && w == 2) {
                EXPECT_EQ(bottomRow(img), (std::vector<int>{start, end})) << g.name;
            }
            if (linear && alongY && h == 2) {
                EXPECT_EQ(px(img.dispPixels, 0, 1, 0), start) << g.name;
                EXPECT_EQ(px(img.dispPixels, 0, 0, 0), end) << g.name;
            }
        }
    }
    // Linear ends: at bias 0 the whole picture takes colour2 (its start column
    // too), at bias 1 colour1 (its end column too); a weight sum below 1 that
    // is not 0 divides by itself (0.75 at bias 0.25, 0.3 at 0.9), other sums
    // by their truncation (the overshoot of 2.7 / 2 at 0.9 is clamped).
    struct Case {
        double bias;
        std::vector<int> want;
    } cases[] = {{0.0, {0, 0, 0, 0}}, {1.0, {200, 200, 200, 200}}, {0.25, {200, 100, 50, 0}}, {0.9, {255, 255, 180, 0}}};
    for (const Case& t : cases) {
        CFwImage img;
        setGreyBackground(img, 4, 1, 200);
        img.GradientLeftToRightBlackBase(kBlack, kWhite, t.bias);
        EXPECT_EQ(bottomRow(img), t.want) << t.bias;
        // On this one-row picture every pixel takes colour1, which is 255 on the white base.
        img.GradientTopToBottomWhiteBase(kBlack, kWhite, t.bias); // one row: colour1 at every bias
        EXPECT_EQ(bottomRow(img), std::vector<int>(4, 255)) << t.bias;
    }
}

TEST(Gradients, OneProgressStepPerRowAndNothingWithoutABackground)
{
    InstalledFakes fakes;
    for (const Named& g : allGradients()) {
        CFwImage none;
        none.width = 3;
        none.height = 2;
        // Without a background no display is created, and the position check after the loop shows
        // no progress was reported.
        g.run(none, kBlack, kWhite, 1, 1, 1.0);
        EXPECT_TRUE(none.IsDispEmpty()) << g.name;
    }
    EXPECT_EQ(fakes.host.pos, 0);
    for (const Named& g : allGradients()) {
        fakes.host.pos = 0;
        CFwImage img;
        setGreyBackground(img, 3, 4, 100);
        g.run(img, kBlack, kWhite, 1, 1, 1.0);
        EXPECT_EQ(fakes.host.pos, 4) << g.name;
        // Byte 9 lies just past the 3 * 3 pixel bytes of row 0.
        EXPECT_EQ(img.dispPixels.row(0)[9], 0) << "fill bytes of the new display stay 0";
    }
}
