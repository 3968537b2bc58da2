/*
 * Checks the five fade effects, which blend the background picture toward a target colour along an
 * axis or outward from a point and write the result to the display. A local dispatcher picks the
 * edge form. A reader collects display bytes along that axis, reading vertical forms from the
 * shown top, so each case is one vector of expected bytes. The cases cover the blend values, each
 * channel meeting its own colour byte, the bias at 0 and 1, and pictures one pixel long. They also
 * check one progress step per row, and that nothing is written when the background is missing.
 */
#include "EffectTestSupport.h"
#include "Fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// colorRef stores red in the low byte, so white has all three bytes at 255 and black is 0.
constexpr std::uint32_t kWhite = colorRef(255, 255, 255);
constexpr std::uint32_t kBlack = 0;

enum class Edge { Right, Left, Down, Up };

// Arguments follow the effects' order: the target colour first, then a second colour. In these
// tests the second colour is (1, 2, 3) or white, and no expected value shows it.
void fade(CFwImage& img, Edge edge, std::uint32_t colour2, std::uint32_t colour1, double bias)
{
    switch (edge) {
    case Edge::Right: img.FadeOutRight(colour2, colour1, bias); break;
    case Edge::Left: img.FadeOutLeft(colour2, colour1, bias); break;
    case Edge::Down: img.FadeOutDown(colour2, colour1, bias); break;
    case Edge::Up: img.FadeOutUp(colour2, colour1, bias); break;
    }
}

// The values along the fade's axis: columns left to right, or stored rows
// top to bottom (as the picture is shown).
std::vector<int> alongAxis(const CFwImage& img, Edge edge, int channel = 0)
{
    std::vector<int> out;
    const bool horizontal = edge == Edge::Right || edge == Edge::Left;
    const int n = horizontal ? img.width : img.height;
    for (int i = 0; i < n; ++i)
        out.push_back(horizontal ? px(img.dispPixels, i, 0, channel) : px(img.dispPixels, 0, img.height - 1 - i, channel));
    return out;
}

} // namespace

TEST(FadeOuts, EdgeFormsBlendThePictureIntoTheColour)
{
    struct Case {
        Edge edge;
        int length, grey;
        std::uint32_t colour;
        double bias;
        std::vector<int> want;
    } cases[] = {
        {Edge::Right, 3, 200, kBlack, 0.5, {200, 100, 0}},
        {Edge::Right, 4, 200, kBlack, 0.5, {255, 200, 100, 0}}, // 300 clamped: weights 1.5 divided by 1
        {Edge::Right, 5, 0, kWhite, 0.25, {0, 191, 191, 255, 255}},
        {Edge::Left, 5, 0, kWhite, 0.25, {255, 191, 63, 31, 0}},
        // The vertical forms, listed from the top row down.
        {Edge::Down, 3, 200, kBlack, 0.5, {200, 100, 0}},
        {Edge::Up, 3, 200, kBlack, 0.5, {0, 100, 200}},
        {Edge::Up, 5, 0, kWhite, 0.25, {255, 191, 63, 31, 0}},
    };
    // In the table, Down repeats the Right values and Up the Left ones, read from the top. The far
    // end of Right and Down shows the colour, e.g. 200 fading to 0 over three pixels with 100
    // between.
    for (const Case& t : cases) {
        const bool horizontal = t.edge == Edge::Right || t.edge == Edge::Left;
        CFwImage img;
        // The cross axis is 2 pixels wide, and only its first column or row is read.
        setGreyBackground(img, horizontal ? t.length : 2, horizontal ? 2 : t.length, t.grey);
        fade(img, t.edge, t.colour, colorRef(1, 2, 3), t.bias);
        EXPECT_EQ(alongAxis(img, t.edge), t.want) << int(t.edge) << " " << t.length;
        // A grey picture and a grey target give equal channels, so channel 2 must match channel 0.
        EXPECT_EQ(alongAxis(img, t.edge, 2), t.want);
    }
}

TEST(FadeOuts, BlendsEachChannelWithItsOwnByte)
{
    CFwImage img;
    // Each channel meets its own target byte at the midpoint: red (90 + 250) / 2 = 170, green (60
    // + 0) / 2 = 30, blue (30 + 10) / 2 = 20.
    setBackground(img, 3, 1, [](int, int, int c) { return c == 0 ? 30 : (c == 1 ? 60 : 90); }); // (r, g, b) = (90, 60, 30)
    img.FadeOutRight(colorRef(250, 0, 10), kWhite, 0.5);
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{90, 60, 30}));
    EXPECT_EQ(rgbAt(img.dispPixels, 1, 0), (Rgb{170, 30, 20}));
    EXPECT_EQ(rgbAt(img.dispPixels, 2, 0), (Rgb{250, 0, 10}));
}

TEST(FadeOuts, CircumferenceKeepsThePictureAtThePoint)
{
    CFwImage img;
    setGreyBackground(img, 5, 5, 200);
    // The centre (2, 2) keeps 200; one pixel out gives 100, and two out gives black. The corner,
    // about 2.83 away, lies beyond that distance and stays 0.
    img.FadeOutCircumference(kBlack, kWhite, 2, 2, 1.0);
    std::vector<int> middle;
    for (int x = 0; x < 5; ++x)
        middle.push_back(px(img.dispPixels, x, 2, 1));
    EXPECT_EQ(middle, (std::vector<int>{0, 100, 200, 100, 0}));
    EXPECT_EQ(px(img.dispPixels, 4, 4, 1), 0) << "past the colour, clamped";
}

TEST(FadeOuts, SliderEndsAndTinyPicturesNeverDivideByZero)
{
    // At bias 0 the whole axis shows the colour, at bias 1 the picture, the
    // end positions included; a picture of one pixel along the axis keeps the
    // picture.
    struct Case {
        Edge edge;
        int length;
        double bias;
        int want;
    } cases[] = {
        {Edge::Right, 4, 0.0, 0}, {Edge::Right, 4, 1.0, 200}, {Edge::Left, 4, 0.0, 200}, {Edge::Left, 4, 1.0, 0},
        {Edge::Down, 4, 0.0, 0},  {Edge::Up, 4, 1.0, 0},      {Edge::Right, 1, 0.5, 200}, {Edge::Up, 1, 0.0, 200},
        {Edge::Left, 2, 1.0, 0},
    };
    // Right and Down show the colour at bias 0 and the picture at 1. Left shows the picture at 0
    // and the colour at 1, and Up shows the colour at 1. Axes one pixel long keep 200 at any bias.
    for (const Case& t : cases) {
        const bool horizontal = t.edge == Edge::Right || t.edge == Edge::Left;
        CFwImage img;
        setGreyBackground(img, horizontal ? t.length : 1, horizontal ? 1 : t.length, 200);
        fade(img, t.edge, kBlack, kWhite, t.bias);
        EXPECT_EQ(alongAxis(img, t.edge), std::vector<int>(static_cast<std::size_t>(t.length), t.want))
            << int(t.edge) << " " << t.length << " bias " << t.bias;
    }
    CFwImage one;
    setGreyBackground(one, 1, 1, 200);
    // A one-pixel picture with the point on it keeps the picture's 200.
    one.FadeOutCircumference(kBlack, kWhite, 0, 0, 1.0);
    EXPECT_EQ(px(one.dispPixels, 0, 0, 0), 200);
}

TEST(FadeOuts, OneProgressStepPerRowAndNothingWithoutABackground)
{
    InstalledFakes fakes;
    const std::vector<std::function<void(CFwImage&)>> all = {
        [](CFwImage& i) { i.FadeOutRight(kBlack, kWhite, 0.5); }, [](CFwImage& i) { i.FadeOutLeft(kBlack, kWhite, 0.5); },
        [](CFwImage& i) { i.FadeOutDown(kBlack, kWhite, 0.5); }, [](CFwImage& i) { i.FadeOutUp(kBlack, kWhite, 0.5); },
        [](CFwImage& i) { i.FadeOutCircumference(kBlack, kWhite, 1, 1, 1.0); },
    };
    // Without a background each effect leaves the display empty and makes no progress step.
    for (const auto& run : all) {
        CFwImage none;
        none.width = 2;
        none.height = 2;
        run(none);
        EXPECT_TRUE(none.IsDispEmpty());
        EXPECT_EQ(fakes.host.pos, 0);
    }
    for (const auto& run : all) {
        fakes.host.pos = 0;
        CFwImage img;
        setGreyBackground(img, 3, 4, 100);
        run(img);
        // Every form, the vertical ones included, steps once per row: height 4.
        EXPECT_EQ(fakes.host.pos, 4);
    }
}
