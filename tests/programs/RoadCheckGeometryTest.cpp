// The road check's own geometry: where the placement carries a fish cell, and
// the polygon raster the outline comparisons rest on.
#include "RoadCheckGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace road;

namespace {

constexpr double kQuarter = 3.14159265358979 / 2;

std::vector<std::pair<int, int>> setCells(const Grid& g)
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.get(x, y))
                out.emplace_back(x, y);
    return out;
}

} // namespace

TEST(RoadCheckGeometry, PlacementCarriesTheTopRightCellWhereTheLayoutShowsIt)
{
    // A 4 x 2 fish with only its top-right cell set, centred at (10, 10).
    Grid fish(4, 2);
    fish.set(3, 0, true);
    using Cells = std::vector<std::pair<int, int>>;
    const struct {
        const char* name;
        double scale, clockwise;
        bool flipH, flipV;
        Cells cells;
    } cases[] = {
        {"as cut out", 1, 0, false, false, {{11, 9}}},
        {"mirrored left-right", 1, 0, true, false, {{8, 9}}},
        {"upside down", 1, 0, false, true, {{11, 10}}},
        // A clockwise quarter turn on the screen takes the top edge to the right.
        {"quarter turn clockwise", 1, kQuarter, false, false, {{10, 11}}},
        {"quarter turn anticlockwise", 1, -kQuarter, false, false, {{9, 8}}},
        // Turned first, then mirrored.
        {"turned then mirrored", 1, kQuarter, true, false, {{9, 11}}},
        {"doubled", 2, 0, false, false, {{12, 8}, {13, 8}, {12, 9}, {13, 9}}},
    };
    for (const auto& c : cases) {
        Placement p;
        p.scale = c.scale;
        p.clockwise = c.clockwise;
        p.flipH = c.flipH;
        p.flipV = c.flipV;
        p.centreX = p.centreY = 10;
        EXPECT_EQ(setCells(placeOnCanvas(fish, p, 20, 20)), c.cells) << c.name;
    }
}

TEST(RoadCheckGeometry, RasterHoldsThePixelCentresInsideByTheEvenOddRule)
{
    // A rectangle, and a square drawn twice over itself, which even-odd empties.
    const std::vector<Pt> rect{{2, 2}, {6, 2}, {6, 5}, {2, 5}};
    const Grid r = rasterise(rect, 10, 10);
    EXPECT_EQ(r.count(), 12);
    EXPECT_TRUE(r.get(2, 2) && r.get(5, 4));
    EXPECT_FALSE(r.get(6, 2) || r.get(2, 5));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(r.get(x, y), insidePolygon(rect, x + 0.5, y + 0.5)) << x << "," << y;
    const std::vector<Pt> twice{{2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
    EXPECT_EQ(rasterise(twice, 10, 10).count(), 0);
    // Moved by the origin.
    EXPECT_TRUE(rasterise(rect, 10, 10, 2, 2).get(0, 0));

    Grid dot(5, 5);
    dot.set(2, 2, true);
    EXPECT_EQ(dilate(dot, 1).count(), 9);
    EXPECT_DOUBLE_EQ(intersectionOverUnion(dot, dilate(dot, 1)), 1.0 / 9);
    EXPECT_DOUBLE_EQ(intersectionOverUnion(Grid(5, 5), Grid(5, 5)), 0.0);
}
