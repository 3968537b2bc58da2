/*
 * Tests the painting row that ranks a window's values channel by channel. The fixture installs
 * filterPaintingRow into imageTraits before each test and clears it afterwards. One test checks
 * that installing FilterProgram sets the same row. The others check which value of the window
 * Painting stores, and that a rank past the window allocates no display.
 */
#include "FilterPainting.h"
#include "FilterProgram.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct FilterPaintingFixture : ::testing::Test {
    void SetUp() override { imageTraits().paintingRow = filterPaintingRow; }
    void TearDown() override { imageTraits().paintingRow = nullptr; }
};

} // namespace

TEST(FilterPainting, IsInstalledAtStartUp)
{
    FilterProgram().install();
    EXPECT_EQ(imageTraits().paintingRow, &filterPaintingRow);
    imageTraits().paintingRow = nullptr;
    imageTraits().resetBytesPerPixel = 0;
}

TEST_F(FilterPaintingFixture, StoresTheRankValueOfTheWindow)
{
    // A 3 x 3 picture of values 10 .. 90 (blue), reversed in red, with a
    // spike of 200 in the green centre among 20s.
    CFwImage img;
    setBackground(img, 3, 3, [](int x, int y, int c) {
        const int v = 10 * (1 + x + 3 * y);
        return c == 0 ? v : (c == 2 ? 100 - v : (x == 1 && y == 1 ? 200 : 20));
    });
    struct Case {
        int rank, blue, green, red;
    } cases[] = {{0, 10, 20, 10}, {4, 50, 20, 50}, {8, 90, 200, 90}};
    for (const Case& t : cases) {
        img.dispPixels = Plane();
        img.Painting(1, t.rank);
        EXPECT_EQ(px(img.dispPixels, 1, 1, 0), t.blue) << "rank " << t.rank;
        EXPECT_EQ(px(img.dispPixels, 1, 1, 1), t.green) << "rank " << t.rank;
        EXPECT_EQ(px(img.dispPixels, 1, 1, 2), t.red) << "rank " << t.rank;
    }
}

TEST_F(FilterPaintingFixture, RankAtOrBeyondTheWindowLeavesTheDisplayUnallocated)
{
    CFwImage img;
    setGreyBackground(img, 3, 3, 10);
    // Radius 1 gives 9 values, ranks 0 to 8, so rank 9 is past the end.
    img.Painting(1, 9);
    EXPECT_TRUE(img.IsDispEmpty());
}
