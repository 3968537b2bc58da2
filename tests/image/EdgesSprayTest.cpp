// Whole-picture noise, diagonal edges, the spray outline, own-colour edges and
// the white spray.
#include "EffectTestSupport.h"
#include "Fakes.h"

#include "Numeric.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Fills the background with pseudo-random bytes. s is captured by reference, so each byte the
// plane asks for advances one linear congruential step. A given seed gives the same bytes as long
// as the plane is filled in the same order.
void setNoisy(CFwImage& img, int w, int h, unsigned seed)
{
    unsigned s = seed;
    setBackground(img, w, h, [&](int, int, int) {
        s = s * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state. The low bits of a generator with a power-of-two
        // modulus cycle with short periods and would give poorly mixed bytes.
        return static_cast<int>((s >> 16) & 0xFF);
    });
}

// The saturation the expected values assume: 250 + 10 gives 255, and 5 − 10 gives 0.
int clamp(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

} // namespace

// The expectation replays the effect's draws with a platform::Random seeded 0, so it passes only
// if the effect draws from an equal stream in the same order: rows, then columns, then channels 0
// to 2. Colour noise draws once per channel, grey noise once per pixel.
TEST(Noise, ColourAndGreyFollowTheSignDrawsExactly)
{
    for (bool grey : {false, true})
        for (int amount : {1, 10, 7}) {
            SCOPED_TRACE((grey ? "grey " : "colour ") + std::to_string(amount));
            InstalledFakes fakes;
            CFwImage img;
            const int w = 9, h = 4;
            setNoisy(img, w, h, 6);
            if (grey)
                img.NoiseGray(amount);
            else
                img.NoiseColor(amount);
            platform::Random rng(0);
            // The sign is carried: a draw only flips the current sign, so each offset is plus or
            // minus the amount, with the sign set by every earlier draw. For amount 10, a draw of
            // 13 gives 13 % 10 = 3, which is odd, so the sign flips.
            int s = amount;
            auto step = [&] {
                if ((rng.next() % std::abs(s)) % 2 == 1)
                    s = -s;
                return s;
            };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Grey noise takes its one draw before the channels and adds that same offset
                    // to all three.
                    int pixelStep = grey ? step() : 0;
                    for (int c = 0; c < 3; ++c) {
                        const int d = grey ? pixelStep : step();
                        ASSERT_EQ(px(img.dispPixels, x, y, c), clamp(px(img.backPixels, x, y, c) + d)) << x << "," << y;
                        if (amount == 1) {
                            ASSERT_EQ(d, 1);
                        }
                    }
                }
            // One progress step per row, 4 here.
            EXPECT_EQ(fakes.host.pos, h);
        }
}

// A flat grey makes every outcome visible: 100 ± 10 can only give 90 or 110, and with 400 pixels
// both signs appear. At 250 the positive step clamps to 255, while the negative one gives 240.
TEST(Noise, OnlyTheTwoShiftedValuesAndAClampAtTheTop)
{
    InstalledFakes fakes;
    CFwImage img;
    setGreyBackground(img, 20, 20, 100);
    img.NoiseGray(10);
    std::set<Rgb> seen;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            seen.insert(rgbAt(img.dispPixels, x, y));
    EXPECT_EQ(seen, (std::set<Rgb>{{90, 90, 90}, {110, 110, 110}}));

    setGreyBackground(img, 20, 20, 250);
    img.NoiseColor(10);
    std::set<int> values;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c)
                values.insert(px(img.dispPixels, x, y, c));
    EXPECT_EQ(values, (std::set<int>{240, 255}));

    // Emptying the display first shows whether the call creates one; with an amount of 0 it stays
    // empty, so nothing is written.
    img.dispPixels.reset();
    img.NoiseColor(0);
    EXPECT_FALSE(img.dispPixels);
}

// The display starts at 9 so untouched pixels stay visible. On a flat background, each pixel that
// has a diagonal neighbour at (x + 1, y + 1) becomes 0 with the black base and 255 with the white
// base. The last row and the last column have no such neighbour and keep 9.
TEST(DiagonalEdges, XorBasesLeaveTheTopRowAndRightColumn)
{
    for (bool white : {false, true}) {
        InstalledFakes fakes;
        CFwImage img;
        setGreyBackground(img, 5, 4, 77);
        img.dispPixels = makePlane(5, 4, [](int, int, int) { return 9; });
        white ? img.EdgesWhiteBase() : img.EdgesBlackBase();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const int v = (y == 3 || x == 4) ? 9 : (white ? 255 : 0);
                ASSERT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{v, v, v})) << x << "," << y;
            }
        // One progress step per row that has a row below it: h − 1 = 3.
        EXPECT_EQ(fakes.host.pos, 3);
    }
}

TEST(DiagonalEdges, ShadedAndInColourAtTheThreshold)
{
    // P at (0, 0), Q at (1, 1); the display starts at 9.
    struct Case {
        const char* name;
        int p, q;      // grey levels
        int threshold;
        Rgb shaded;    // offset 5
        Rgb coloured;  // colour (1, 2, 3)
    };
    // In every edge case the shaded value is the smaller of p and q plus the offset 5: 0 + 5 in
    // the first two cases and 100 + 5 just above. Below the threshold both effects leave the 9 in
    // place.
    const Case cases[] = {
        {"white on black", 255, 0, 10, {5, 5, 5}, {1, 2, 3}},
        {"black on white", 0, 255, 10, {5, 5, 5}, {1, 2, 3}},
        {"below threshold", 100, 108, 10, {9, 9, 9}, {9, 9, 9}},
        // grey 100 vs 110 with weights summing to 1.03: a difference of exactly 10.3
        {"just above", 100, 110, 10, {105, 105, 105}, {1, 2, 3}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        InstalledFakes fakes;
        CFwImage img;
        // Only pixel (0, 0) is checked, as it is the one pixel of a 2 x 2 picture that has a
        // diagonal neighbour.
        setBackground(img, 2, 2, [&](int x, int y, int) { return x == 1 && y == 1 ? cs.q : cs.p; });
        img.dispPixels = makePlane(2, 2, [](int, int, int) { return 9; });
        img.EdgesShaded(cs.threshold, 5);
        EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), cs.shaded);
        img.dispPixels = makePlane(2, 2, [](int, int, int) { return 9; });
        // colorRef puts red in the low byte, so (1, 2, 3) reads back through rgbAt as red 1, green
        // 2, blue 3.
        img.EdgesInColor(cs.threshold, colorRef(1, 2, 3));
        EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), cs.coloured);
    }
    // Equality counts: blue 0 against blue 100 differ by exactly 11 (0.11 * 100).
    InstalledFakes fakes;
    CFwImage img;
    // Channel 0 is blue: Q has blue 100, and every other byte is 0.
    setBackground(img, 2, 2, [](int x, int y, int c) { return x == 1 && y == 1 && c == 0 ? 100 : 0; });
    img.dispPixels = makePlane(2, 2, [](int, int, int) { return 9; });
    img.EdgesInColor(11, colorRef(1, 2, 3));
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{1, 2, 3}));
    img.dispPixels = makePlane(2, 2, [](int, int, int) { return 9; });
    // A threshold of 12 lies above the difference, so the display keeps its 9.
    img.EdgesInColor(12, colorRef(1, 2, 3));
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{9, 9, 9}));
    // Negative offsets clamp at 0.
    setBackground(img, 2, 2, [](int x, int y, int) { return x == 1 && y == 1 ? 0 : 200; });
    // setBackground has just emptied the display, so this call must create it. The darker pixel is
    // 0, and 0 − 7 clamps to 0.
    img.EdgesShaded(10, -7);
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{0, 0, 0}));
}

// With reach 1 each offset is rng % 1 − 0 = 0, so every pixel is compared with the background
// pixel under it. The display starts as a copy of the background. With c = 0, grey > grey + 0
// never holds, so every pixel turns white; with c = −1, grey > grey − 1 always holds, so every
// pixel keeps the background.
TEST(SprayOutline, ReachOneWhitensOrKeepsAndSamplesFollowTheDraws)
{
    InstalledFakes fakes;
    CFwImage img;
    setNoisy(img, 7, 6, 3);
    img.dispPixels = img.backPixels.clone();
    img.SprayOutline(1, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{255, 255, 255}));
    img.dispPixels = img.backPixels.clone();
    img.SprayOutline(1, -1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(rgbAt(img.dispPixels, x, y), rgbAt(img.backPixels, x, y));

    // R = 6: every pixel against the sample its two draws name.
    const int w = 13, h = 11, R = 6, c = 4;
    setNoisy(img, w, h, 21);
    // A display pattern unlike the background shows that the comparison reads the display as it
    // was before the call (kept in before) against the background at the sampled place.
    img.dispPixels = makePlane(w, h, [](int x, int y, int ch) { return (x * 20 + y * 3 + ch * 60) & 0xFF; });
    const Plane before = img.dispPixels.clone();
    img.SprayOutline(R, c);
    platform::Random rng(0);
    // Weights 0.11, 0.59 and 0.3 apply to channels 0, 1 and 2, added in this order. Another order
    // can change the last bit of a double and flip a comparison that sits on the edge.
    auto grey = [](const Plane& p, int x, int y) {
        return (0.11 * px(p, x, y, 0) + 0.59 * px(p, x, y, 1)) + 0.3 * px(p, x, y, 2);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Two draws per pixel, dy first, each in −3..2 for R = 6 (0..5 minus 3). A pixel whose
            // sample lies outside the picture turns white.
            const int dy = rng.next() % R - R / 2;
            const int dx = rng.next() % R - R / 2;
            Rgb expected{255, 255, 255};
            if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h &&
                grey(before, x, y) > grey(img.backPixels, x + dx, y + dy) + c)
                expected = rgbAt(img.backPixels, x + dx, y + dy);
            ASSERT_EQ(rgbAt(img.dispPixels, x, y), expected) << x << "," << y;
        }
}

TEST(EdgesInOwnColor, ThresholdZeroCopiesAndAboveAByteWhitens)
{
    // t = 0 lets every XOR pass, so interior pixels copy the background. t = 256 is above any XOR
    // of two bytes (at most 255), so every interior pixel turns white. t = 40 gives a mix.
    for (int t : {0, 256, 40}) {
        SCOPED_TRACE(t);
        InstalledFakes fakes;
        CFwImage img;
        setNoisy(img, 6, 5, 12);
        img.dispPixels = makePlane(6, 5, [](int, int, int) { return 9; });
        img.EdgesInOwnColor(t);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                Rgb expected{9, 9, 9};
                // The last row and column have no diagonal neighbour and keep the display's 9.
                if (y < 4 && x < 5) {
                    bool all = true;
                    for (int c = 0; c < 3; ++c)
                        all = all && (px(img.backPixels, x, y, c) ^ px(img.backPixels, x + 1, y + 1, c)) >= t;
                    expected = all ? rgbAt(img.backPixels, x, y) : Rgb{255, 255, 255};
                    if (t == 0) {
                        ASSERT_EQ(expected, rgbAt(img.backPixels, x, y));
                    }
                }
                ASSERT_EQ(rgbAt(img.dispPixels, x, y), expected) << x << "," << y;
            }
    }
}

TEST(SprayWhite, AboutHalfWhiteTheRestFromTheCandidates)
{
    const int w = 30, h = 20, R = 9;
    InstalledFakes fakes;
    CFwImage img;
    setNoisy(img, w, h, 5);
    img.dispPixels = makePlane(w, h, [](int, int, int) { return 1; });
    img.SprayWhite(R);
    platform::Random rng(0);
    int whites = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Three draws per pixel whatever the outcome: dy, dx, then the coin. Offsets lie in
            // −4..4 for R = 9, and an even coin means white.
            const int dy = rng.next() % R - R / 2;
            const int dx = rng.next() % R - R / 2;
            const bool white = rng.next() % 2 == 0;
            Rgb expected{1, 1, 1};
            if (white) {
                expected = {255, 255, 255};
                ++whites;
            } else {
                // Otherwise the pixel copies the background at the first of the four mirrored
                // offsets that lies inside the picture; if none does, the display keeps its 1.
                const int tries[4][2] = {{x + dx, y + dy}, {x + dx, y - dy}, {x - dx, y + dy}, {x - dx, y - dy}};
                for (const auto& t : tries)
                    if (t[0] >= 0 && t[0] < w && t[1] >= 0 && t[1] < h) {
                        expected = rgbAt(img.backPixels, t[0], t[1]);
                        break;
                    }
            }
            ASSERT_EQ(rgbAt(img.dispPixels, x, y), expected) << x << "," << y;
        }
    // The seeded stream gives a fixed count. The bounds, 240 and 360 of 600 pixels, only check
    // that the coin splits about evenly.
    EXPECT_GT(whites, w * h * 4 / 10);
    EXPECT_LT(whites, w * h * 6 / 10);
    // A reach below 1 changes nothing.
    CFwImage other;
    setNoisy(other, 3, 3, 1);
    // A reach of 0 for SprayWhite and −2 for SprayOutline both leave the display empty, so neither
    // call writes anything.
    other.SprayWhite(0);
    other.SprayOutline(-2, 0);
    EXPECT_FALSE(other.dispPixels);
}
