// Sprays and sand paintings: where samples come from, the identities at reach
// 1, the angle spray's limits, the uniform-picture results and repeatability.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "PrintEffectsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Labels a spray call that takes only the reach, so the tests can loop over every spray kind; the
// angle and point kinds get their extra arguments fixed in the list below.
struct Member {
    std::string name;
    std::function<void(CFwImage&, int)> run;
};

std::vector<Member> sprays()
{
    // MoveFromOutside starts from (-40, 90), a point outside every picture these tests build, so
    // the starting point may lie off the picture.
    return {
        {"Uniform", [](CFwImage& i, int R) { i.SprayUniform(R); }},
        {"Horizontal", [](CFwImage& i, int R) { i.SprayHorizontal(R); }},
        {"Vertical", [](CFwImage& i, int R) { i.SprayVertical(R); }},
        {"RisingRight", [](CFwImage& i, int R) { i.SprayRisingRight(R); }},
        {"RisingLeft", [](CFwImage& i, int R) { i.SprayRisingLeft(R); }},
        {"AtAngle30", [](CFwImage& i, int R) { i.SprayAtAngle(R, 30); }},
        {"AtAngle-70", [](CFwImage& i, int R) { i.SprayAtAngle(R, -70); }},
        {"MoveLeftToRight", [](CFwImage& i, int R) { i.SprayMoveLeftToRight(R); }},
        {"MoveRightToLeft", [](CFwImage& i, int R) { i.SprayMoveRightToLeft(R); }},
        {"MoveTopToBottom", [](CFwImage& i, int R) { i.SprayMoveTopToBottom(R); }},
        {"MoveBottomToTop", [](CFwImage& i, int R) { i.SprayMoveBottomToTop(R); }},
        {"MoveFromCentre", [](CFwImage& i, int R) { i.SprayMoveFromCentre(R); }},
        {"MoveFromPoint", [](CFwImage& i, int R) { i.SprayMoveFromPoint(R, 3, 11); }},
        {"MoveFromOutside", [](CFwImage& i, int R) { i.SprayMoveFromPoint(R, -40, 90); }},
    };
}

// Each pixel encodes its position: blue = column, green = row.
void setPositions(CFwImage& img, int w, int h)
{
    // Blue and green record the column and the row, and red is a constant 99, so a sampled pixel
    // shows where it came from; this holds only while w and h stay at most 256.
    setPicture(img, w, h, [](int x, int y, int c) { return c == 0 ? x : (c == 1 ? y : 99); });
}

} // namespace

// With reach 1, 0 or -7, every member must copy the background into a display that starts as
// zeros, and move the host's progress to 9, one step per row.
TEST(Spray, ReachOneAndBelowCopiesThePicture)
{
    for (const auto& m : sprays()) {
        for (int R : {1, 0, -7}) {
            SCOPED_TRACE(m.name + " R" + std::to_string(R));
            InstalledFakes fakes;
            CFwImage img;
            setNoise(img, 13, 9, 2);
            img.dispPixels = Plane::allocate(13, 9, true);
            m.run(img, R);
            Plane expected = img.backPixels.clone();
            if (m.name == "MoveFromCentre") // the centre pixel itself is left as it was
                for (int c = 0; c < 3; ++c)
                    expected.row(4)[3 * 6 + c] = 0;
            EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(expected));
            EXPECT_EQ(fakes.host.pos, 9);
        }
    }
}

// On position-coded pixels with reach 10, each shown pixel must come from at most R / 2 = 5
// columns and rows away, horizontal kinds must keep the row and vertical kinds the column.
TEST(Spray, SamplesComeFromWithinReachAndAlongTheMembersDirection)
{
    const int w = 31, h = 23, R = 10;
    struct Case {
        std::string name;
        std::function<void(CFwImage&)> run;
        bool sameRow, sameColumn;
    };
    const std::vector<Case> cases = {
        {"Uniform", [](CFwImage& i) { i.SprayUniform(R); }, false, false},
        {"Horizontal", [](CFwImage& i) { i.SprayHorizontal(R); }, true, false},
        {"Vertical", [](CFwImage& i) { i.SprayVertical(R); }, false, true},
        {"MoveLeftToRight", [](CFwImage& i) { i.SprayMoveLeftToRight(R); }, true, false},
        {"MoveBottomToTop", [](CFwImage& i) { i.SprayMoveBottomToTop(R); }, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        InstalledFakes fakes;
        CFwImage img;
        setPositions(img, w, h);
        k.run(img);
        int moved = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = px(img.dispPixels, x, y, 0), sy = px(img.dispPixels, x, y, 1);
                ASSERT_LE(std::abs(sx - x), R / 2);
                ASSERT_LE(std::abs(sy - y), R / 2);
                if (k.sameRow) {
                    ASSERT_EQ(sy, y);
                }
                if (k.sameColumn) {
                    ASSERT_EQ(sx, x);
                }
                moved += sx != x || sy != y;
            }
        // More than 31 * 23 / 3 = 237 pixels must have moved, so a spray that copied the picture
        // unchanged would fail.
        EXPECT_GT(moved, w * h / 3);
    }
    // The moving spray from the left has no reach in column 0.
    CFwImage img;
    setPositions(img, w, h);
    img.SprayMoveLeftToRight(R);
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(px(img.dispPixels, 0, y, 0), 0);
}

TEST(Spray, AngleOfNinetyIsVerticalAndZeroHorizontal)
{
    InstalledFakes fakes;
    // Each run builds a fresh picture from seed 5, so the three results start from identical
    // pixels and compare byte for byte.
    auto run = [](const std::function<void(CFwImage&)>& op) {
        CFwImage img;
        setNoise(img, 17, 12, 5);
        op(img);
        return pixelsOf(img.dispPixels);
    };
    const auto vertical = run([](CFwImage& i) { i.SprayVertical(9); });
    const auto horizontal = run([](CFwImage& i) { i.SprayHorizontal(9); });
    EXPECT_EQ(run([](CFwImage& i) { i.SprayAtAngle(9, 90); }), vertical);
    EXPECT_EQ(run([](CFwImage& i) { i.SprayAtAngle(9, -90); }), vertical);
    EXPECT_EQ(run([](CFwImage& i) { i.SprayAtAngle(9, 0); }), horizontal);
}

TEST(Spray, FortyFiveDegreesFallsOneStepShortOfTheDiagonal)
{
    // With the short pi, tan 45 is a hair below 1: dx is drawn and dy one
    // step shorter, so no pixel moves by more rows than columns.
    InstalledFakes fakes;
    CFwImage img;
    setPositions(img, 30, 30);
    img.SprayAtAngle(12, 45);
    // Keeping to columns and rows 8..21 keeps every sample within 0..29 even at the largest offset
    // of 6, so no edge clipping bends the offsets.
    for (int y = 8; y < 22; ++y)
        for (int x = 8; x < 22; ++x) {
            const int dx = px(img.dispPixels, x, y, 0) - x, dy = px(img.dispPixels, x, y, 1) - y;
            // dy is dx moved one step toward zero: dx 3 gives dy 2, dx -2 gives dy -1, and dx 0
            // gives dy 0.
            ASSERT_EQ(dy, dx == 0 ? 0 : (dx > 0 ? dx - 1 : dx + 1)) << x << "," << y;
        }
}

// A reach of 300 is far larger than every picture, down to 1 x 1; running a member twice on the
// same image must give the same bytes, and the run must stay inside the picture.
TEST(Spray, EveryMemberRepeatsItselfAndStaysInsideTinyPictures)
{
    for (const auto& m : sprays()) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 5}, std::pair{19, 14}}) {
            SCOPED_TRACE(m.name + " " + std::to_string(w) + "x" + std::to_string(h));
            InstalledFakes fakes;
            CFwImage img;
            setNoise(img, w, h, 6);
            m.run(img, 300);
            const auto first = pixelsOf(img.dispPixels);
            // Resetting the display from the background makes the second run start from the same
            // state as the first.
            img.dispPixels = img.backPixels.clone();
            m.run(img, 300);
            EXPECT_EQ(pixelsOf(img.dispPixels), first);
        }
    }
}

// On a uniform picture, at reach 1 and at reach 5, the plain and on-white paintings must turn
// every pixel white, and the on-black painting must fill every pixel with the colour.
TEST(SandPainting, UniformPicturesAndReachOne)
{
    InstalledFakes fakes;
    const std::uint32_t colour = 0x102030; // blue 0x10, green 0x20, red 0x30
    for (int R : {1, 5}) {
        CFwImage plain, onWhite, onBlack;
        setUniform(plain, 12, 9, 40, 90, 200);
        setUniform(onWhite, 12, 9, 40, 90, 200);
        setUniform(onBlack, 12, 9, 40, 90, 200);
        plain.SandPainting(R);
        onWhite.SandPaintingOnWhite(R, colour);
        onBlack.SandPaintingOnBlack(R, colour);
        EXPECT_TRUE(allPixels(plain.dispPixels, 255, 255, 255));
        EXPECT_TRUE(allPixels(onWhite.dispPixels, 255, 255, 255));
        EXPECT_TRUE(allPixels(onBlack.dispPixels, 0x10, 0x20, 0x30));
    }
    // Reach 1 turns any picture white.
    CFwImage noise;
    setNoise(noise, 10, 8, 3);
    noise.SandPainting(1);
    EXPECT_TRUE(allPixels(noise.dispPixels, 255, 255, 255));
}

TEST(SandPainting, BrighterSamplesPaintDarkerPixels)
{
    InstalledFakes fakes;
    // A black left half and a white right half: along the edge a black pixel
    // whose sample is white takes the sample (plain) or the colour (on
    // white); every other pixel is white.
    const std::uint32_t colour = 0x0000FF; // red
    // Cases 0, 1 and 2 run the plain, on-white and on-black paintings on the same half-black,
    // half-white picture with reach 6.
    for (int which = 0; which < 3; ++which) {
        CFwImage img;
        setPicture(img, 20, 10, [](int x, int, int) { return x < 10 ? 0 : 255; });
        if (which == 0)
            img.SandPainting(6);
        else if (which == 1)
            img.SandPaintingOnWhite(6, colour);
        else
            img.SandPaintingOnBlack(6, colour);
        int dark = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const int b = px(img.dispPixels, x, y, 0), r = px(img.dispPixels, x, y, 2);
                if (which == 0) {
                    ASSERT_EQ(b, 255);
                }
                if (which == 1) {
                    // On white, each pixel is either white or the red colour, with blue 0.
                    ASSERT_TRUE((b == 255 && r == 255) || (b == 0 && r == 255));
                }
                if (which == 2) {
                    // On black: cur >= s paints the colour, cur < s black.
                    ASSERT_TRUE((b == 0 && r == 255) || (b == 0 && r == 0));
                    // At column 13 and beyond every pixel must be the colour; with the current
                    // pixel white, cur >= s always holds there.
                    if (x >= 13) {
                        ASSERT_EQ(r, 255);
                    }
                }
                dark += b == 0;
                // Columns 7..12 are the band around the edge at column 10; outside it the plain
                // and on-white results must be white.
                if (x < 7 || x >= 13) {
                    ASSERT_TRUE(which == 2 || b == 255);
                }
            }
        if (which == 1) {
            // The on-white result must hold at least one pixel with blue 0, so the edge painted
            // the colour somewhere.
            EXPECT_GT(dark, 0);
        }
    }
}
