#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

using Member = void (CFwImage::*)(int, double, int, int);

struct Named {
    const char* name;
    Member method;
    bool vertical; // bands of columns, runs along the rows
};

const Named kMembers[] = {
    {"PileLeftToRight", &CFwImage::PileLeftToRight, false},
    {"PileRightToLeft", &CFwImage::PileRightToLeft, false},
    {"PileTopToBottom", &CFwImage::PileTopToBottom, true},
    {"PileBottomToTop", &CFwImage::PileBottomToTop, true},
    {"BrightnessPileLeftToRight", &CFwImage::BrightnessPileLeftToRight, false},
    {"BrightnessPileRightToLeft", &CFwImage::BrightnessPileRightToLeft, false},
    {"BrightnessPileTopToBottom", &CFwImage::BrightnessPileTopToBottom, true},
    {"BrightnessPileBottomToTop", &CFwImage::BrightnessPileBottomToTop, true},
};

// A picture of 6 positions along the runs and `across` positions across
// them; channel c at position p, across position q holds 50 + 10 p + 3 q + c.
void setRamp(CFwImage& img, bool vertical, int across = 1)
{
    img.width = vertical ? across : 6;
    img.height = vertical ? 6 : across;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(img.width, img.height, [&](int x, int r, int c) {
        return 50 + 10 * (vertical ? r : x) + 3 * (vertical ? x : r) + c;
    });
}

int at(const CFwImage& img, bool vertical, int pos, int across, int channel)
{
    return vertical ? px(img.dispPixels, across, pos, channel) : px(img.dispPixels, pos, across, channel);
}

std::vector<BYTE> bytes(const Plane& p)
{
    return {p.data(), p.data() + p.size()};
}

} // namespace

// With L = 5 the draws from seed 0 (38, 7719, 21238) give a first run of 3
// positions whose ramp starts at A = 1 and whose colour is taken at position
// 1, then a run of 3 from position 3.
TEST(Piles, RunsRampFromTheEndTheMemberNames)
{
    InstalledFakes fakes;
    const struct {
        int member;
        double s;
        int gloss;
        int expected[6]; // channel 0, by position (column, or stored row)
    } cases[] = {
        {0, 1, 0, {57, 58, 59, 78, 79, 80}},      // ramp from the right end, darker to the left
        {1, 1, 1, {61, 62, 63, 80, 81, 82}},      // from the left end, brighter to the right
        {2, 1, 0, {59, 58, 57, 80, 79, 78}},      // from the lowest row, darker upwards
        {3, 1, 1, {63, 62, 61, 82, 81, 80}},      // from the highest row, brighter downwards
        {4, 1, 0, {47, 58, 69, 78, 89, 100}},     // own colours
        {5, 1, 1, {51, 62, 73, 80, 91, 102}},
        {6, 1, 0, {49, 58, 67, 80, 89, 98}},
        {7, 1, 1, {53, 62, 71, 82, 91, 100}},
        {0, 30, 0, {0, 0, 30, 20, 50, 80}},       // clamped at 0
        {1, 70, 1, {130, 200, 255, 80, 150, 220}}, // and at 255
        {5, 0, 1, {50, 60, 70, 80, 90, 100}},     // s = 0 copies the picture
    };
    for (const auto& c : cases) {
        const Named& m = kMembers[c.member];
        CFwImage img;
        setRamp(img, m.vertical);
        (img.*m.method)(5, c.s, 1, c.gloss);
        for (int p = 0; p < 6; ++p) {
            EXPECT_EQ(at(img, m.vertical, p, 0, 0), c.expected[p]) << m.name << " s " << c.s << " at " << p;
            if (c.expected[p] > 0 && c.expected[p] < 253) { // unclamped: channels kept apart
                EXPECT_EQ(at(img, m.vertical, p, 0, 2), c.expected[p] + 2) << m.name << " channel 2 at " << p;
            }
        }
    }
}

TEST(Piles, GlossSwapsDirectionAndSign)
{
    // The command "top to bottom" without gloss and with gloss: the same runs,
    // darkening upwards in the first, brightening downwards in the second.
    InstalledFakes fakes;
    CFwImage plain, gloss;
    setRamp(plain, true);
    setRamp(gloss, true);
    plain.PileTopToBottom(5, 1, 1, 0);
    gloss.PileBottomToTop(5, 1, 1, 1);
    EXPECT_NE(bytes(plain.dispPixels), bytes(gloss.dispPixels));
    // Per run, the ramps of the two add up to the run's length - 1 (first run:
    // plus twice A), and the source colour is the same.
    const int runColour[] = {60, 60, 60, 80, 80, 80};
    const int rampSum[] = {4, 4, 4, 2, 2, 2};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ((runColour[r] - px(plain.dispPixels, 0, r, 0)) + (px(gloss.dispPixels, 0, r, 0) - runColour[r]),
                  rampSum[r])
            << r;
}

TEST(Piles, BandsShareTheRunsAndPilesTheFirstLinesColour)
{
    InstalledFakes fakes;
    for (const Named& m : kMembers) {
        CFwImage img;
        setRamp(img, m.vertical, 3);
        (img.*m.method)(5, 1, 2, 0);
        const bool own = std::string(m.name).find("Brightness") == 0;
        for (int p = 0; p < 6; ++p) {
            // Line 1 of the first band has line 0's ramp; a pile also takes
            // line 0's colour, a brightness pile its own (3 brighter).
            EXPECT_EQ(at(img, m.vertical, p, 1, 0), at(img, m.vertical, p, 0, 0) + (own ? 3 : 0)) << m.name << " " << p;
        }
        // Progress + t per band: bands at 0 and 2 of the 3 lines.
        EXPECT_EQ(fakes.host.pos, 4 * static_cast<int>(&m - kMembers + 1)) << m.name;
    }
}

TEST(Piles, LengthTwoWithThicknessOneKeepsThePicture)
{
    InstalledFakes fakes;
    for (const Named& m : kMembers) {
        for (int gloss : {0, 1}) {
            CFwImage img;
            img.width = 7;
            img.height = 5;
            img.bytesPerPixel = 3;
            img.backPixels = makePlane(7, 5, [](int x, int r, int c) { return (x * 37 + r * 11 + c * 5) & 0xFF; });
            (img.*m.method)(2, 25.0, 1, gloss);
            for (int r = 0; r < 5; ++r)
                for (int x = 0; x < 7; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(px(img.dispPixels, x, r, c), px(img.backPixels, x, r, c)) << m.name << " " << gloss;
        }
    }
}

TEST(Piles, LengthBelowTwoOrThicknessBelowOneLeavesThePicture)
{
    InstalledFakes fakes;
    for (const Named& m : kMembers) {
        for (auto [L, t] : {std::pair{1, 1}, std::pair{0, 1}, std::pair{5, 0}}) {
            CFwImage img;
            setRamp(img, m.vertical);
            img.dispPixels = makePlane(img.width, img.height, [](int, int, int) { return 7; });
            (img.*m.method)(L, 1, t, 0);
            EXPECT_EQ(at(img, m.vertical, 2, 0, 0), 7) << m.name << " L " << L << " t " << t;
        }
    }
    EXPECT_EQ(fakes.host.pumps, 0);
}
