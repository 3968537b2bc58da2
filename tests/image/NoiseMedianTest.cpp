// Noise dots, the 3 x 3 median, shake and the neighbourhood extremes.
#include "EffectTestSupport.h"
#include "Fakes.h"

#include "Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// A linear congruential generator, one draw per channel value in the order setBackground asks for
// them, so a seed always yields the same picture.
void setNoisy(CFwImage& img, int w, int h, unsigned seed)
{
    unsigned s = seed;
    setBackground(img, w, h, [&](int, int, int) {
        s = s * 1103515245u + 12345u;
        return static_cast<int>((s >> 16) & 0xFF);
    });
}

bool isDot(const Plane& p, int x, int y)
{
    // 10, 20, 30 is the dot colour that every noise call in this file uses.
    return rgbAt(p, x, y) == Rgb{10, 20, 30};
}

} // namespace

TEST(AddNoise, UniformGridClipsDotsAtTheRightAndTopEdges)
{
    struct Case {
        int stepX;
        std::vector<int> dotColumns;
    };
    // With a step of 12, the dot starting at column 24 keeps only that column, since the 25-pixel
    // picture ends there.
    for (const Case& cs : {Case{10, {0, 1, 2, 10, 11, 12, 20, 21, 22}}, Case{12, {0, 1, 2, 12, 13, 14, 24}}}) {
        InstalledFakes fakes;
        CFwImage img;
        setGreyBackground(img, 25, 25, 200);
        img.AddNoiseUniform(10, 20, 30, cs.stepX, 10, 3, 3);
        const std::vector<int> dotRows = {0, 1, 2, 10, 11, 12, 20, 21, 22};
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) {
                const bool dot = std::count(cs.dotColumns.begin(), cs.dotColumns.end(), x) &&
                                 std::count(dotRows.begin(), dotRows.end(), y);
                ASSERT_EQ(isDot(img.dispPixels, x, y), dot) << x << "," << y;
                if (!dot) {
                    // Every pixel that is not a dot must still show the grey background copied
                    // into the display.
                    ASSERT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{200, 200, 200}));
                }
            }
        // Copy pass: one step per row; dot pass: the row step per grid row.
        EXPECT_EQ(fakes.host.pos, 25 + 3 * 10);
    }
}

TEST(AddNoise, RandomDotsFollowTheGeneratorOneDrawPerPosition)
{
    for (int roughness : {1, 3, 7}) {
        SCOPED_TRACE(roughness);
        InstalledFakes fakes;
        CFwImage img;
        const int w = 12, h = 9, dw = 2, dh = 3;
        setGreyBackground(img, w, h, 200);
        img.AddNoiseRandom(10, 20, 30, dw, dh, roughness);
        std::vector<bool> expected(static_cast<std::size_t>(w * h), false);
        // The expectation replays a generator seeded with 0, one draw per possible top-left corner
        // in row-major order, so any extra or skipped draw in the effect shifts every later dot.
        platform::Random rng(0);
        // Corners stop at h - dh and w - dw, so a dot never runs past the picture; roughness 1
        // places a dot at every corner.
        for (int y = 0; y < h - dh; ++y)
            for (int x = 0; x < w - dw; ++x)
                if (rng.next() % roughness == 0)
                    for (int yy = y; yy < y + dh; ++yy)
                        for (int xx = x; xx < x + dw; ++xx)
                            expected[static_cast<std::size_t>(yy * w + xx)] = true;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(isDot(img.dispPixels, x, y), expected[static_cast<std::size_t>(y * w + x)]) << x << "," << y;
        // The topmost row and the rightmost column never receive a dot.
        for (int x = 0; x < w; ++x)
            EXPECT_FALSE(isDot(img.dispPixels, x, h - 1));
        for (int y = 0; y < h; ++y)
            EXPECT_FALSE(isDot(img.dispPixels, w - 1, y));
        // 9 copy rows plus 6 corner rows gives 15.
        EXPECT_EQ(fakes.host.pos, h + (h - dh));
    }
}

TEST(AddNoise, BadStepsSizesOrRoughnessChangeNothing)
{
    InstalledFakes fakes;
    CFwImage img;
    setGreyBackground(img, 5, 5, 1);
    // A column step of 0, a negative row step, roughness 0 and a dot width of 0 are each rejected
    // before a display plane is made.
    img.AddNoiseUniform(1, 2, 3, 0, 1, 1, 1);
    img.AddNoiseUniform(1, 2, 3, 1, -1, 1, 1);
    img.AddNoiseRandom(1, 2, 3, 1, 1, 0);
    img.AddNoiseRandom(1, 2, 3, 0, 1, 1);
    EXPECT_FALSE(img.dispPixels);
}

TEST(RemoveNoise, MedianOfNineInsideAndTheBorderLeftAlone)
{
    InstalledFakes fakes;
    CFwImage img;
    const int w = 23, h = 7;
    setNoisy(img, w, h, 9);
    // The display is filled with 77 beforehand, so any border pixel the filter skips shows up as
    // 77.
    img.dispPixels = makePlane(w, h, [](int, int, int) { return 77; });
    img.RemoveNoise();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                    ASSERT_EQ(px(img.dispPixels, x, y, c), 77);
                    continue;
                }
                // The median is taken per channel, so an output pixel can mix channels from
                // different neighbours.
                std::vector<int> v;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        v.push_back(px(img.backPixels, x + dx, y + dy, c));
                std::sort(v.begin(), v.end());
                ASSERT_EQ(px(img.dispPixels, x, y, c), v[4]) << x << "," << y << "," << c;
            }
    // Only the h - 2 interior rows count as steps.
    EXPECT_EQ(fakes.host.pos, h - 2);

    // A single bright pixel on a dark field disappears.
    setBackground(img, 5, 5, [](int x, int y, int) { return x == 2 && y == 2 ? 255 : 10; });
    img.RemoveNoise();
    // Eight of the nine samples are 10, so the median removes the spike completely.
    EXPECT_EQ(rgbAt(img.dispPixels, 2, 2), (Rgb{10, 10, 10}));
}

TEST(Shake, AveragesWithTheShiftedPictureAndSkipsRowsWithoutPartner)
{
    InstalledFakes fakes;
    CFwImage img;
    const int w = 8, h = 12;
    setNoisy(img, w, h, 4);
    // Offsets of 0 average each pixel with itself, which gives a copy.
    img.Shake(0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(rgbAt(img.dispPixels, x, y), rgbAt(img.backPixels, x, y));

    img.dispPixels = makePlane(w, h, [](int, int, int) { return 1; });
    img.Shake(3, 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int expected = 1; // the top five rows are not written
                if (y + 5 < h)
                    expected = x - 3 >= 0 ? (px(img.backPixels, x, y, c) + px(img.backPixels, x - 3, y + 5, c)) / 2
                                          : px(img.backPixels, x, y, c);
                ASSERT_EQ(px(img.dispPixels, x, y, c), expected) << x << "," << y;
            }
}

TEST(Extremes, ShapesAroundASingleWhitePixel)
{
    // Which offsets (a columns right, b rows up) of radius 2 each shape holds.
    const char* shapes[9] = {
        // rows b = 2 .. -2 (top first), columns a = -2 .. 2
        "..#..|.###.|#####|.###.|..#..", // circle
        "#####|#####|#####|#####|#####", // square
        "..#..|.###.|#####|.###.|..#..", // diamond
        ".....|.....|#####|.....|.....", // horizontal
        "..#..|..#..|..#..|..#..|..#..", // vertical
        "....#|...#.|..#..|.#...|#....", // rising right
        "#....|.#...|..#..|...#.|....#", // rising left
        "..#..|..#..|#####|..#..|..#..", // cross
        "#...#|.#.#.|..#..|.#.#.|#...#", // diagonal cross
    };
    for (int shape = 0; shape < 9; ++shape) {
        SCOPED_TRACE(shape);
        InstalledFakes fakes;
        CFwImage img;
        setBackground(img, 9, 9, [](int x, int y, int) { return x == 4 && y == 4 ? 255 : 0; });
        // Only one pixel is white, so the maximum lights exactly those outputs whose shape holds
        // the offset leading to it; on the inverted picture the minimum must darken the same set.
        img.MaxBrightness(2, shape);
        CFwImage dark;
        setBackground(dark, 9, 9, [](int x, int y, int) { return x == 4 && y == 4 ? 0 : 255; });
        dark.MinBrightness(2, shape);
        for (int b = 2; b >= -2; --b)
            for (int a = -2; a <= 2; ++a) {
                // The output at (4 - a, 4 - b) reaches the white pixel through offset (a, b).
                const bool lit = shapes[shape][(2 - b) * 6 + a + 2] == '#';
                EXPECT_EQ(px(img.dispPixels, 4 - a, 4 - b, 0), lit ? 255 : 0) << a << "," << b;
                EXPECT_EQ(px(dark.dispPixels, 4 - a, 4 - b, 1), lit ? 0 : 255) << a << "," << b;
            }
    }
}

TEST(Extremes, AgainstEveryOffsetInsideThePicture)
{
    for (int r : {0, 1, 3, 20}) {
        for (int shape = 0; shape < 9; ++shape) {
            SCOPED_TRACE("r " + std::to_string(r) + " shape " + std::to_string(shape));
            InstalledFakes fakes;
            CFwImage img;
            const int w = 11, h = 6;
            setNoisy(img, w, h, 17);
            img.MaxBrightness(r, shape);
            // The clone is needed because MinBrightness writes into the same display plane.
            const Plane maxima = img.dispPixels.clone();
            img.MinBrightness(r, shape);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c) {
                        int hi = 0, lo = 255;
                        for (int b = -r; b <= r; ++b)
                            for (int a = -r; a <= r; ++a) {
                                // The nine membership tests follow the shape order of the table
                                // above: circle, square, diamond, horizontal, vertical, a == b, a
                                // == -b, cross and |a| == |b|.
                                const bool in[9] = {a * a + b * b <= r * r, true, std::abs(a) + std::abs(b) <= r,
                                                    b == 0, a == 0, a == b, a == -b, a == 0 || b == 0,
                                                    std::abs(a) == std::abs(b)};
                                // Offsets outside the picture are skipped and not mirrored, so
                                // radius 20 covers the whole 11 x 6 picture for every shape.
                                if (!in[shape] || x + a < 0 || x + a >= w || y + b < 0 || y + b >= h)
                                    continue;
                                hi = std::max(hi, static_cast<int>(px(img.backPixels, x + a, y + b, c)));
                                lo = std::min(lo, static_cast<int>(px(img.backPixels, x + a, y + b, c)));
                            }
                        ASSERT_EQ(px(maxima, x, y, c), hi) << x << "," << y;
                        ASSERT_EQ(px(img.dispPixels, x, y, c), lo) << x << "," << y;
                        // Radius 0 keeps only the centre in every shape, so both extremes equal
                        // the pixel itself.
                        if (r == 0) {
                            ASSERT_EQ(hi, px(img.backPixels, x, y, c));
                        }
                    }
        }
    }
}

TEST(Extremes, NegativeRadiusOrUnknownShapeWritesNothing)
{
    InstalledFakes fakes;
    CFwImage img;
    setGreyBackground(img, 4, 4, 3);
    // Radius -1 and shapes 9 and -1 fall outside the accepted ranges, so none of the three calls
    // creates a display.
    img.MaxBrightness(-1, 0);
    img.MinBrightness(2, 9);
    img.MaxBrightness(2, -1);
    EXPECT_FALSE(img.dispPixels);
}
