// Fills, inversion, mosaics and spray inside a polygon region.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "Numeric.h"
#include "PolygonRegion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace testing_support;
using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

int pattern(int x, int row, int ch)
{
    return (x * 29 + row * 13 + ch * 53) & 255;
}

void makeImage(CFwImage& img, int w, int h, int (*value)(int, int, int) = pattern)
{
    setDisplay(img, w, h, [](int, int, int) { return 0; });
    img.backPixels = makePlane(w, h, value);
}

PolygonRegion triangle()
{
    const std::vector<Point> pts{{1, 1}, {14, 3}, {4, 11}};
    return PolygonRegion(pts);
}

struct RegionToolsTest : ::testing::Test {
    InstalledFakes fakes;
};

} // namespace

TEST_F(RegionToolsTest, FillColorWritesBlueGreenRedOnlyInsideTheRegion)
{
    CFwImage img;
    makeImage(img, 15, 12);
    const PolygonRegion region = triangle();
    Rect box{0, 0, 15, 12};
    ASSERT_TRUE(img.RegionFillColor(&region, &box, 0x0000FF));
    int inside = 0;
    for (int row = 0; row < 12; ++row) {
        for (int x = 0; x < 15; ++x) {
            const bool in = region.contains(x, row);
            inside += in;
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(px(img.dispPixels, x, row, ch), in ? (ch == 2 ? 255 : 0) : pattern(x, row, ch))
                    << x << "," << row << " ch " << ch;
        }
        // Fill bytes come from the background.
        EXPECT_EQ(img.dispPixels.row(row)[45], 0xEE);
    }
    EXPECT_GT(inside, 20);

    // The colour is a COLORREF 0x00BBGGRR.
    ASSERT_TRUE(img.RegionFillColor(&region, &box, 0xFF112233));
    EXPECT_EQ(px(img.dispPixels, 4, 4, 0), 0x11);
    EXPECT_EQ(px(img.dispPixels, 4, 4, 1), 0x22);
    EXPECT_EQ(px(img.dispPixels, 4, 4, 2), 0x33);
}

TEST_F(RegionToolsTest, FillsAndInversionStayInsideTheBox)
{
    CFwImage img;
    makeImage(img, 16, 12);
    const PolygonRegion region = PolygonRegion::fromRect({0, 0, 16, 12});
    Rect box{3, 2, 9, 7};
    ASSERT_TRUE(img.RegionInvert(&region, &box));
    for (int row = 0; row < 12; ++row)
        for (int x = 0; x < 16; ++x) {
            const bool in = x >= 3 && x < 9 && row >= 2 && row < 7;
            EXPECT_EQ(px(img.dispPixels, x, row, 1), in ? 255 - pattern(x, row, 1) : pattern(x, row, 1));
        }
}

TEST_F(RegionToolsTest, FillBestColorPaintsTheTruncatedMeanOfTheRegionInTheBox)
{
    // Blue 10 * x, green 7 * row + 1, red 200: over x 1..3, rows 0..1 the
    // means are 20, 4.5 -> 4, 200.
    CFwImage img;
    makeImage(img, 6, 4, [](int x, int row, int ch) { return ch == 0 ? 10 * x : ch == 1 ? 7 * row + 1 : 200; });
    const PolygonRegion region = PolygonRegion::fromRect({1, 0, 4, 5}); // rows 2.. lie outside the box
    Rect box{0, 0, 6, 2};
    ASSERT_TRUE(img.RegionFillBestColor(&region, &box));
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 1 && x < 4 && row < 2;
            EXPECT_EQ(px(img.dispPixels, x, row, 0), in ? 20 : 10 * x);
            EXPECT_EQ(px(img.dispPixels, x, row, 1), in ? 4 : 7 * row + 1);
            EXPECT_EQ(px(img.dispPixels, x, row, 2), 200);
        }
    EXPECT_EQ(fakes.host.pumps, 4); // two scans of two rows
}

TEST_F(RegionToolsTest, MosaicPaintsWholeTilesOfGridPointsInTheRegion)
{
    // Blue = x, green = 10 * row. Tiles of 4 x 2 on the grid x = 0, 4, 8 by
    // rows 0, 2, 4; the region holds only the grid point (4, 2).
    CFwImage img;
    makeImage(img, 10, 6, [](int x, int row, int ch) { return ch == 0 ? x : ch == 1 ? 10 * row : 0; });
    const PolygonRegion region = PolygonRegion::fromRect({3, 2, 5, 3});
    Rect box{0, 0, 10, 6};
    ASSERT_TRUE(img.RegionMosaic(&region, &box, 4, 2));
    EXPECT_EQ(fakes.host.pumps, 3); // one poll per row of tiles
    // Its tile: columns 2..5, rows 1..2, also where the region does not reach.
    for (int row = 0; row < 6; ++row)
        for (int x = 0; x < 10; ++x) {
            const bool tile = x >= 2 && x <= 5 && row >= 1 && row <= 2;
            EXPECT_EQ(px(img.dispPixels, x, row, 0), tile ? 3 : x) << x << "," << row;  // (2+3+4+5)/4
            EXPECT_EQ(px(img.dispPixels, x, row, 1), tile ? 15 : 10 * row) << x << "," << row;
        }

    // A tile at the picture's corner is averaged over its pixels inside it:
    // grid point (0, 0) covers columns -2..1 and rows -1..0, of which (0, 0)
    // and (1, 0) lie inside; blue (0 + 1) / 2 = 0.
    const PolygonRegion corner = PolygonRegion::fromRect({0, 0, 1, 1});
    ASSERT_TRUE(img.RegionMosaic(&corner, &box, 4, 2));
    EXPECT_EQ(px(img.dispPixels, 1, 0, 0), 0);
    EXPECT_EQ(px(img.dispPixels, 2, 0, 0), 2);
    EXPECT_EQ(px(img.dispPixels, 1, 1, 0), 1);

    // A region between the grid points leaves the background.
    const PolygonRegion between = PolygonRegion::fromRect({1, 1, 3, 2});
    ASSERT_TRUE(img.RegionMosaic(&between, &box, 4, 2));
    EXPECT_EQ(std::memcmp(img.dispPixels.data(), img.backPixels.data(), img.backPixels.size()), 0);
}

TEST_F(RegionToolsTest, ShiftedMosaicStartsOddRowsHalfATileLeftAndKeepsGaps)
{
    // Tile value = the grid column the tile's mean lands on, blue = x.
    CFwImage img;
    makeImage(img, 20, 8, [](int x, int, int ch) { return ch == 0 ? x : 0; });
    const PolygonRegion all = PolygonRegion::fromRect({-10, -10, 30, 30});

    // c = d = 0: even rows of tiles (y = 0, 4) on x = 0, 4, ...; odd rows
    // (y = 2, 6) on x = -2, 2, 6, ...
    Rect box{0, 0, 20, 8};
    ASSERT_TRUE(img.RegionMosaicShifted(&all, &box, 4, 2, 0, 0));
    // Row 0 is in the tiles of y = 0 (rows -1..0): columns 2..5 belong to grid x = 4.
    EXPECT_EQ(px(img.dispPixels, 2, 0, 0), 3);
    EXPECT_EQ(px(img.dispPixels, 5, 0, 0), 3);
    // Row 2 is in the tiles of y = 2 (rows 1..2): columns 0..3 belong to grid x = 2.
    EXPECT_EQ(px(img.dispPixels, 0, 2, 0), 1);
    EXPECT_EQ(px(img.dispPixels, 3, 2, 0), 1);
    EXPECT_EQ(px(img.dispPixels, 4, 2, 0), 5);
    // Grid x = -2 covers columns -4..-1: nothing to paint, nothing divided.

    // Gaps c = 1, d = 1: tile rows step 3, columns step 5; gap pixels keep
    // the background.
    ASSERT_TRUE(img.RegionMosaicShifted(&all, &box, 4, 2, 1, 1));
    // Even rows y = 0, 6 (rows -1..0 and 5..6); odd rows y = 3 (rows 2..3).
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(px(img.dispPixels, x, 1, 0), x) << "row 1 is a gap row";
        EXPECT_EQ(px(img.dispPixels, x, 4, 0), x) << "row 4 is a gap row";
    }
    // Row 0: tiles of grid x = 0, 5, 10 cover columns -2..1, 3..6, 8..11; 2 and 7 are gaps.
    EXPECT_EQ(px(img.dispPixels, 2, 0, 0), 2);
    EXPECT_EQ(px(img.dispPixels, 7, 0, 0), 7);
    EXPECT_EQ(px(img.dispPixels, 3, 0, 0), 4); // (3+4+5+6)/4
    // Row 2: grid x = -2, 3, 8 covers columns -4..-1, 1..4, 6..9.
    EXPECT_EQ(px(img.dispPixels, 0, 2, 0), 0);
    EXPECT_EQ(px(img.dispPixels, 1, 2, 0), 2); // (1+2+3+4)/4
    EXPECT_EQ(px(img.dispPixels, 5, 2, 0), 5);
}

TEST_F(RegionToolsTest, BrickMosaicBevelsLightLeftAndTopDarkRightAndBottom)
{
    // Uniform 100 with light 20 and dark 20: M = 100, L = 120, D = 80. One
    // grid point, (20, 20), of a 10 x 10 tile with a bevel of 2.
    CFwImage img;
    makeImage(img, 40, 40, [](int, int, int) { return 100; });
    const PolygonRegion region = PolygonRegion::fromRect({20, 20, 21, 21});
    Rect box{20, 20, 21, 21};
    ASSERT_TRUE(img.RegionBrickMosaic(&region, &box, 10, 10, 2, 20, 20, 1));
    // Rows 15 (lowest) to 24, columns 15 to 24; left light band 2 wide, right
    // dark band 3 wide, the lowest 2 rows dark from the diagonal on, the
    // highest 2 rows light up to the diagonal.
    const char* expected[10] = {
        "DDDDDDDDDD", // row 15
        "LDDDDDDDDD", // row 16
        "LLMMMMMDDD", "LLMMMMMDDD", "LLMMMMMDDD", "LLMMMMMDDD", "LLMMMMMDDD", "LLMMMMMDDD",
        "LLLLLLLLDD", // row 23
        "LLLLLLLLLD", // row 24
    };
    for (int row = 0; row < 40; ++row)
        for (int x = 0; x < 40; ++x) {
            int want = 100;
            if (row >= 15 && row < 25 && x >= 15 && x < 25) {
                const char k = expected[row - 15][x - 15];
                want = k == 'L' ? 120 : k == 'D' ? 80 : 100;
            }
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(px(img.dispPixels, x, row, ch), want) << x << "," << row;
        }
}

TEST_F(RegionToolsTest, BrickMosaicShiftsEveryOtherRowAndClampsItsShades)
{
    // f = 2: the row of tiles at y = 10 (10 / 10 = 1, odd) starts a / 2 = 5
    // further left, at x = 5 for a box from 10. Shades are signed 16-bit:
    // 0x1FFFF is -1 as light, so L = M - 1; dark 300 clamps D to 0.
    CFwImage img;
    makeImage(img, 40, 30, [](int, int, int) { return 200; });
    const PolygonRegion region = PolygonRegion::fromRect({5, 10, 6, 11});
    Rect box{10, 10, 40, 11};
    ASSERT_TRUE(img.RegionBrickMosaic(&region, &box, 10, 10, 1, 0x1FFFF, 300, 2));
    // Tile of grid x = 5: columns 0..9, rows 5..14.
    EXPECT_EQ(px(img.dispPixels, 0, 10, 0), 199);  // left band, light
    EXPECT_EQ(px(img.dispPixels, 9, 10, 0), 0);    // right band, dark
    EXPECT_EQ(px(img.dispPixels, 5, 10, 0), 200);  // middle
    EXPECT_EQ(px(img.dispPixels, 10, 10, 0), 200); // beyond the tile
}

TEST_F(RegionToolsTest, SprayIsTheSameOnEveryRunAndTakesNearbyBackgroundPixels)
{
    CFwImage img;
    makeImage(img, 24, 18);
    const std::vector<Point> pts{{2, 2}, {21, 4}, {12, 16}};
    const PolygonRegion region(pts);
    Rect box{0, 0, 24, 18};
    ASSERT_TRUE(img.RegionSpray(&region, &box, 7));
    const Plane first = img.dispPixels.clone();
    ASSERT_TRUE(img.RegionSpray(&region, &box, 7));
    EXPECT_EQ(std::memcmp(first.data(), img.dispPixels.data(), first.size()), 0);

    int moved = 0;
    for (int row = 0; row < 18; ++row)
        for (int x = 0; x < 24; ++x) {
            const BYTE* got = img.dispPixels.row(row) + 3 * x;
            if (!region.contains(x, row)) {
                EXPECT_EQ(std::memcmp(got, img.backPixels.row(row) + 3 * x, 3), 0);
                continue;
            }
            // Some background pixel within 3 (= 7 / 2) in each direction.
            bool found = false;
            for (int dy = -3; dy <= 3 && !found; ++dy)
                for (int dx = -3; dx <= 3 && !found; ++dx) {
                    const int sx = x + dx, sy = row + dy;
                    found = sx >= 0 && sx < 24 && sy >= 0 && sy < 18 &&
                            std::memcmp(got, img.backPixels.row(sy) + 3 * sx, 3) == 0;
                }
            EXPECT_TRUE(found) << x << "," << row;
            moved += std::memcmp(got, img.backPixels.row(row) + 3 * x, 3) != 0;
        }
    EXPECT_GT(moved, 30);
}

TEST_F(RegionToolsTest, SprayDrawsTwiceForEveryRegionPixelInScanOrder)
{
    // Spread 2 gives dy, dx in {-1, 0}; on a 1-pixel-high picture a source
    // row of -1 is outside, so the (x + dx, y - dy) candidate (row 1) is
    // outside as well and (x - dx, y + dy) is taken when dy = -1.
    CFwImage img;
    makeImage(img, 8, 1, [](int x, int, int) { return x * 10; });
    const PolygonRegion region = PolygonRegion::fromRect({0, 0, 8, 1});
    Rect box{0, 0, 8, 1};
    ASSERT_TRUE(img.RegionSpray(&region, &box, 2));
    platform::Random random(0);
    for (int x = 0; x < 8; ++x) {
        const int dy = random.next() % 2 - 1;
        const int dx = random.next() % 2 - 1;
        int sx = x; // no candidate inside: the background stays
        const int cand[4][2] = {{x + dx, dy}, {x + dx, -dy}, {x - dx, dy}, {x - dx, -dy}};
        for (const auto& c : cand)
            if (c[0] >= 0 && c[0] < 8 && c[1] == 0) {
                sx = c[0];
                break;
            }
        EXPECT_EQ(px(img.dispPixels, x, 0, 0), sx * 10) << x;
    }
}
