/*
 * Checks the cut-glass and block-glass effects by filling the background with position-coding
 * pixels and reading back, from each display pixel, which background pixel it was copied from. Cut
 * glass is compared with hand-worked sine offsets on both axes and on each single axis. Block
 * glass is checked for an identity copy at size 1, movement limited to even rows and columns at
 * size 2, repeatable output through the shared random generator, and no work below size 1. The
 * installed fakes count progress pumps, which the tests expect once per row.
 */
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "Numeric.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace testing_support;

namespace {

// Background pixel (x, row) holds blue = x, green = row, red = 200, so every
// display pixel tells where it was copied from.
void setPositions(CFwImage& img, int w, int h)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    // Blue and green hold x and row directly, so the coding holds only while the picture is at
    // most 256 pixels wide and tall.
    img.backPixels = makePlane(w, h, [](int x, int r, int ch) { return ch == 0 ? x : ch == 1 ? r : 200; });
}

struct Source {
    int x, row;
    bool operator==(const Source&) const = default;
};

// Reads the copied position from blue and green; red is checked separately.
Source sourceOf(const CFwImage& img, int x, int row)
{
    return {px(img.dispPixels, x, row, 0), px(img.dispPixels, x, row, 1)};
}

} // namespace

TEST(Glass, CutGlassFamilyTakesSineOffsets)
{
    InstalledFakes fakes;
    // size 2: trunc(2 sin n) for n = 0..4 is 0, 1, 1, 0, -1; with the mirror
    // candidates positions 0..4 of a 5 x 4 picture come from 0, 2, 3, 3, 3
    // (columns) and 0, 2, 3, 3 (rows). Row and column 0 copy themselves.
    const int fromCol[] = {0, 2, 3, 3, 3};
    const int fromRow[] = {0, 2, 3, 3};
    const struct {
        const char* name;
        std::function<void(CFwImage&)> run;
        bool moveColumns, moveRows;
    } cases[] = {
        {"both", [](CFwImage& i) { i.CutGlass(2); }, true, true},
        {"horizontal bands", [](CFwImage& i) { i.CutGlassHorizontal(2); }, false, true},
        {"vertical bands", [](CFwImage& i) { i.CutGlassVertical(2); }, true, false},
    };
    for (const auto& c : cases) {
        CFwImage img;
        setPositions(img, 5, 4);
        c.run(img);
        for (int r = 0; r < 4; ++r)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(sourceOf(img, x, r), (Source{c.moveColumns ? fromCol[x] : x, c.moveRows ? fromRow[r] : r}))
                    << c.name << " at " << x << "," << r;
        EXPECT_EQ(px(img.dispPixels, 4, 3, 2), 200);
        // The fakes live across all three cases, so pumps accumulate: 4 after the first case, 8
        // after the second and 12 after the third.
        EXPECT_EQ(fakes.host.pumps, 4 * (&c - cases + 1)) << "one row step per row";
    }
}

TEST(Glass, PixelsWithoutACandidateInsideKeepTheDisplay)
{
    InstalledFakes fakes;
    CFwImage img;
    setPositions(img, 5, 1);
    // Every byte starts at 0xAA, so positions the effect does not write stay recognisable. Column
    // 3 gets blue 4 because its offset of 1 points to column 4.
    img.dispPixels = makePlane(5, 1, [](int, int, int) { return 0xAA; });
    // size 10: offsets 0, 8, 9, 1, -7; only columns 0 and 3 find a source.
    img.CutGlass(10);
    const int expectedBlue[] = {0, 0xAA, 0xAA, 4, 0xAA};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(px(img.dispPixels, x, 0, 0), expectedBlue[x]) << x;
}

TEST(Glass, BlockGlassOfOneCopiesThePictureAndStillDraws)
{
    InstalledFakes fakes;
    CFwImage img;
    setPositions(img, 5, 3);
    // The generator is seeded with 12345 first, yet afterwards it matches a fresh one seeded 0
    // after 30 draws. The test thus requires BlockGlass to reseed with 0 and draw twice for each
    // of the 5 x 3 pixels.
    platform::sharedRandom().seed(12345);
    img.BlockGlass(1);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(sourceOf(img, x, r), (Source{x, r}));
    platform::Random expected(0);
    for (int i = 0; i < 2 * 5 * 3; ++i)
        expected.next();
    EXPECT_EQ(platform::sharedRandom().next(), expected.next()) << "two draws per pixel from seed 0";
}

TEST(Glass, BlockGlassOfTwoMovesOnlyEvenRowsAndColumns)
{
    InstalledFakes fakes;
    CFwImage img;
    setPositions(img, 9, 9);
    img.BlockGlass(2);
    int movedRows = 0, movedCols = 0;
    for (int r = 0; r < 9; ++r)
        for (int x = 0; x < 9; ++x) {
            const Source s = sourceOf(img, x, r);
            // Offsets 0 or 1 towards higher rows and columns, mirrored at the
            // last row and column; odd rows and columns never move.
            EXPECT_TRUE(s.row == r || (r % 2 == 0 && s.row == (r == 8 ? 7 : r + 1))) << x << "," << r;
            EXPECT_TRUE(s.x == x || (x % 2 == 0 && s.x == (x == 8 ? 7 : x + 1))) << x << "," << r;
            movedRows += s.row != r;
            movedCols += s.x != x;
        }
    EXPECT_GT(movedRows, 0);
    EXPECT_GT(movedCols, 0);

    // A second run on an identical picture must give byte-identical output, which rests on the
    // reseeding shown in the size-1 test.
    CFwImage again;
    setPositions(again, 9, 9);
    again.BlockGlass(2);
    EXPECT_EQ(std::vector<BYTE>(img.dispPixels.data(), img.dispPixels.data() + img.dispPixels.size()),
              std::vector<BYTE>(again.dispPixels.data(), again.dispPixels.data() + again.dispPixels.size()));
}

TEST(Glass, BlockGlassBelowOneLeavesThePicture)
{
    InstalledFakes fakes;
    CFwImage img;
    setPositions(img, 3, 3);
    img.BlockGlass(0);
    // No display plane is created and no pump happens.
    EXPECT_TRUE(img.IsDispEmpty());
    EXPECT_EQ(fakes.host.pumps, 0);
}
