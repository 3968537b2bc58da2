#include "OutlineGeometry.h"

#include "Numeric.h"
#include "PolygonRegion.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using platform::Point;
using platform::PolygonRegion;

TEST(OutlineGeometry, LineFunctions)
{
    EXPECT_EQ(LineSlope(0, 0, 10, 20), 2.0);
    EXPECT_EQ(LineSlope(5, 1, 5, 9), 0.0); // vertical: 0, not infinity
    EXPECT_EQ(LineSlope(1, 5, 9, 5), 0.0);
    EXPECT_EQ(PerpendicularSlope(0, 0, 10, 20), -0.5);
    EXPECT_EQ(PerpendicularSlope(5, 1, 5, 9), 0.0);
    EXPECT_EQ(PerpendicularSlope(1, 5, 9, 5), 0.0);
    EXPECT_EQ(NormalSlope(0, 0, 10, 20), -0.5);  // direct form
    EXPECT_EQ(NormalSlope(0, 0, 20, 10), -2.0);  // through the slope
    EXPECT_EQ(NormalSlope(0, 0, 0, 7), 0.0);
    EXPECT_EQ(NormalSlope(3, 7, 9, 7), 0.0);
    EXPECT_EQ(LineIntercept(-0.5, 4, 10), 12.0);
    // Differences beyond the int range stay exact.
    EXPECT_EQ(LineSlope(-2000000000, 2000000000, 2000000000, -2000000000), -1.0);
}

TEST(OutlineGeometry, EdgeHexagonVertices)
{
    const struct {
        const char* name;
        Point from, to;
        int halfWidth;
        EdgeHexagon want;
    } cases[] = {
        {"horizontal", {10, 10}, {20, 10}, 3, {{{20, 6}, {20, 10}, {20, 14}, {10, 14}, {10, 10}, {10, 6}}}},
        {"vertical", {5, 5}, {5, 25}, 2, {{{2, 25}, {5, 25}, {8, 25}, {8, 5}, {5, 5}, {2, 5}}}},
        {"diagonal, stepping y", {0, 0}, {10, 10}, 2, {{{12, 8}, {10, 10}, {8, 12}, {-2, 2}, {0, 0}, {2, -2}}}},
        {"steep, stepping x", {0, 0}, {10, 20}, 2, {{{8, 21}, {10, 20}, {12, 19}, {2, -1}, {0, 0}, {-2, 1}}}},
        {"length 0", {4, 4}, {4, 4}, 1, {{{4, 2}, {4, 4}, {4, 6}, {4, 6}, {4, 4}, {4, 2}}}},
    };
    for (const auto& c : cases) {
        const std::vector<Point> outline{c.from, c.to, {-50, -50}};
        EXPECT_EQ(EdgeHexagonVertices(outline, 0, c.halfWidth), c.want) << c.name;
    }
    // The last edge runs from the last point back to the first.
    const std::vector<Point> outline{{10, 10}, {-3, 40}, {20, 10}};
    EXPECT_EQ(EdgeHexagonVertices(outline, 2, 3),
              (EdgeHexagon{{{10, 6}, {10, 10}, {10, 14}, {20, 14}, {20, 10}, {20, 6}}}));
}

TEST(OutlineGeometry, PolygonHoldsFollowsTheRegionRule)
{
    // Hexagons of many edge directions and widths, tested at every pixel
    // around them against the region built from the same vertices.
    platform::Random random(7);
    for (int n = 0; n < 60; ++n) {
        const std::vector<Point> outline{{random.next() % 41 - 20, random.next() % 41 - 20},
                                         {random.next() % 41 - 20, random.next() % 41 - 20}};
        const EdgeHexagon hex = EdgeHexagonVertices(outline, 0, 1 + random.next() % 6);
        const PolygonRegion region(hex);
        for (int y = -32; y <= 32; ++y)
            for (int x = -32; x <= 32; ++x)
                ASSERT_EQ(PolygonHolds(hex, x, y), region.contains(x, y)) << n << ": " << x << "," << y;
    }
    // Bands of edges whose ends lie at the ends of the int range: the
    // crossings' products pass 2^63.
    const struct {
        const char* name;
        Point from, to;
    } far[] = {
        {"diagonal through the range", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
        {"anti-diagonal", {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}},
        {"steep", {-1000, INT_MIN}, {1000, INT_MAX}},
        {"shallow", {INT_MAX, 7}, {INT_MIN, -9}},
    };
    for (const auto& c : far) {
        const std::vector<Point> outline{c.from, c.to, {0, 0}};
        const EdgeHexagon hex = EdgeHexagonVertices(outline, 0, 9);
        const PolygonRegion region(hex);
        for (int y = -40; y <= 40; ++y)
            for (int x = -40; x <= 40; ++x)
                ASSERT_EQ(PolygonHolds(hex, x, y), region.contains(x, y)) << c.name << ": " << x << "," << y;
    }
}

namespace {

// Ten points on a long horizontal run: edge e runs from (10e, 0) to
// (10e + 10, 0); the last edge closes the outline far below.
std::vector<Point> staircase()
{
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i)
        pts.push_back({10 * i, 0});
    return pts;
}

} // namespace

TEST(OutlineGeometry, HitTestPrefersTheNarrowestBandThenTheLowestEdge)
{
    // Two crossing edges: 3 runs along y = 0 from x = 0 to 40, 7 runs along
    // x = 20 from y = -20 to 20.
    std::vector<Point> outline(10, Point{100, 100});
    outline[3] = {0, 0};
    outline[4] = {40, 0};
    outline[7] = {20, -20};
    outline[8] = {20, 20};
    EdgeBand band;
    // Within half-width 1 of edge 7 (1 right of it), 2 of edge 3 (2 below).
    EXPECT_EQ(HitTestOutlineEdge(band, outline, 10, 21, 2), 7);
    EXPECT_EQ(band.m_ptEdge, EdgeHexagonVertices(outline, 7, 1));
    EXPECT_TRUE(band.m_rgnEdge.contains(21, 2));
    // Within 2 of both (2 from each), within 1 of neither: the lower index.
    EXPECT_EQ(HitTestOutlineEdge(band, outline, 10, 22, 2), 3);
    EXPECT_EQ(band.m_ptEdge, EdgeHexagonVertices(outline, 3, 2));
}

TEST(OutlineGeometry, HitTestTriesHalfWidthsBelowTheLimitAndAtLeastOne)
{
    const std::vector<Point> outline = staircase();
    const struct {
        int limit, y;
        int want;
    } cases[] = {
        {10, 9, 0},  // half-width 9 is tried
        {10, 10, -1}, // 10 is not
        {2, 2, -1},  // only 1 is tried
        {2, 1, 0},
        {1, 1, 0},   // 1 is always tried
        {-5, 1, 0},
    };
    for (const auto& c : cases) {
        EdgeBand band;
        EXPECT_EQ(HitTestOutlineEdge(band, outline, c.limit, 5, c.y), c.want) << c.limit << " " << c.y;
    }
    // A miss leaves the last edge's band of the largest half-width tried.
    EdgeBand band;
    ASSERT_EQ(HitTestOutlineEdge(band, outline, 4, 500, 500), -1);
    EXPECT_EQ(band.m_ptEdge, EdgeHexagonVertices(outline, 9, 3));
    EXPECT_EQ(band.m_rgnEdge, PolygonRegion(band.m_ptEdge));
}

TEST(OutlineGeometry, HitTestOfDegenerateOutlines)
{
    EdgeBand band;
    EXPECT_EQ(HitTestOutlineEdge(band, {}, 10, 0, 0), -1);
    EXPECT_EQ(band.m_ptEdge, EdgeHexagon{});
    EXPECT_TRUE(band.m_rgnEdge.isEmpty());
    // One point: one edge of length 0, which nothing hits.
    const std::vector<Point> one{{5, 5}};
    EXPECT_EQ(HitTestOutlineEdge(band, one, 10, 5, 5), -1);
    // Two equal consecutive points: that edge is never hit, the next one is.
    const std::vector<Point> dup{{0, 0}, {0, 0}, {20, 0}};
    EXPECT_EQ(HitTestOutlineEdge(band, dup, 10, 0, 0), 1);
}

TEST(OutlineGeometry, DrawRegionPointsBuildsTheBandOfTheSelectedPoint)
{
    const std::vector<Point> outline{{0, 0}, {100, 0}, {100, 100}};
    EdgeBand band;
    OnDrawRegionPoints(band, outline, -1);
    OnDrawRegionPoints(band, outline, 3);
    EXPECT_EQ(band.m_ptEdge, EdgeHexagon{});
    OnDrawRegionPoints(band, outline, 1);
    EXPECT_EQ(band.m_ptEdge, EdgeHexagonVertices(outline, 1, 50));
    EXPECT_EQ(band.m_rgnEdge, PolygonRegion(band.m_ptEdge));
    EXPECT_TRUE(band.m_rgnEdge.contains(60, 50));
}
