#include "Numeric.h"
#include "PolygonRegion.h"

#include <QPolygon>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

PolygonRegion poly(std::vector<Point> pts)
{
    return PolygonRegion(pts);
}

// 3 to 11 points in -5 .. 35, as ours and as Qt's.
void randomPolygon(platform::Random& rng, std::vector<Point>& pts, QPolygon& qp)
{
    const int n = 3 + rng.next() % 9;
    for (int i = 0; i < n; ++i) {
        Point p{rng.next() % 41 - 5, rng.next() % 41 - 5};
        pts.push_back(p);
        qp << QPoint(p.x, p.y);
    }
}

// The pixels of -6 .. 36 in both, one by one.
void expectSamePixels(const PolygonRegion& r, const QRegion& q)
{
    for (int y = -6; y <= 36; ++y)
        for (int x = -6; x <= 36; ++x)
            ASSERT_EQ(r.contains(x, y), q.contains(QPoint(x, y))) << "at " << x << "," << y;
}

// The spans as the first builder made them, testing every edge that has
// started against every row: rows from top, untrimmed.
struct RowsOfSpans {
    std::int64_t top = 0;
    std::vector<std::vector<platform::Span>> rows;
};

RowsOfSpans spansRowByRow(const std::vector<Point>& polygon, Rect clip)
{
    __extension__ using Wide = __int128;
    struct Edge {
        std::int64_t x0, y0, x1, y1;
    };
    auto ceilDiv = [](Wide a, Wide b) {
        Wide q = a / b;
        if ((a % b) != 0 && a > 0)
            ++q;
        return q;
    };
    constexpr int side = 30000;
    clip = {std::max(clip.left, -side), std::max(clip.top, -side), std::min(clip.right, 2 * side),
            std::min(clip.bottom, 2 * side)};
    RowsOfSpans out;
    const std::size_t n = polygon.size();
    if (n < 3 || clip.isEmpty())
        return out;
    std::vector<Edge> edges;
    std::int64_t ymin = std::numeric_limits<std::int64_t>::max();
    std::int64_t ymax = std::numeric_limits<std::int64_t>::min();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        if (a.y == b.y)
            continue;
        Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y};
        ymin = std::min(ymin, e.y0);
        ymax = std::max(ymax, e.y1);
        edges.push_back(e);
    }
    ymin = std::max<std::int64_t>(ymin, clip.top);
    ymax = std::min<std::int64_t>(ymax, clip.bottom);
    if (edges.empty() || ymin >= ymax)
        return out;
    out.top = ymin;
    std::vector<std::int64_t> xs;
    for (std::int64_t y = ymin; y < ymax; ++y) {
        std::vector<platform::Span>& row = out.rows.emplace_back();
        xs.clear();
        for (const Edge& e : edges)
            if (e.y0 <= y && y < e.y1)
                xs.push_back(e.x0 + static_cast<std::int64_t>(ceilDiv(Wide{y - e.y0} * (e.x1 - e.x0), e.y1 - e.y0)));
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int x0 = static_cast<int>(std::clamp<std::int64_t>(xs[i], clip.left, clip.right));
            const int x1 = static_cast<int>(std::clamp<std::int64_t>(xs[i + 1], clip.left, clip.right));
            if (x0 >= x1)
                continue;
            if (!row.empty() && row.back().x1 >= x0)
                row.back().x1 = std::max(row.back().x1, x1);
            else
                row.push_back({x0, x1});
        }
    }
    return out;
}

void expectSameSpans(const PolygonRegion& r, const RowsOfSpans& expected)
{
    const std::int64_t end = expected.top + static_cast<std::int64_t>(expected.rows.size());
    if (!r.isEmpty()) {
        ASSERT_GE(r.firstRow(), expected.top);
        ASSERT_LE(r.endRow(), end);
    }
    for (std::int64_t y = expected.top; y < end; ++y) {
        const auto row = r.rowSpans(static_cast<int>(y));
        ASSERT_EQ(std::vector<platform::Span>(row.begin(), row.end()), expected.rows[static_cast<std::size_t>(y - expected.top)])
            << "row " << y;
    }
}

} // namespace

TEST(PolygonRegion, RectangleKeepsLeftTopEdgesAndDropsRightBottom)
{
    const auto r = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(r.boundingBox(), (Rect{0, 0, 10, 10}));
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(9, 9));
    EXPECT_FALSE(r.contains(10, 5));
    EXPECT_FALSE(r.contains(5, 10));
    EXPECT_FALSE(r.contains(-1, 5));
    EXPECT_EQ(r, PolygonRegion::fromRect({0, 0, 10, 10}));
}

TEST(PolygonRegion, EvenOddLeavesTheOverlapOfASelfCrossingOutlineOut)
{
    // Two overlapping squares drawn as one outline: the shared part is covered
    // twice and so lies outside.
    const auto r = poly({{0, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 10}, {30, 10}, {30, 30}, {0, 30}});
    // Path crosses itself; check a point covered once and a point covered twice.
    QRegion q(QPolygon({QPoint(0, 0), QPoint(20, 0), QPoint(20, 20), QPoint(10, 20), QPoint(10, 10),
                        QPoint(30, 10), QPoint(30, 30), QPoint(0, 30)}),
              Qt::OddEvenFill);
    for (int y = -1; y <= 31; ++y)
        for (int x = -1; x <= 31; ++x)
            ASSERT_EQ(r.contains(x, y), q.contains(QPoint(x, y))) << x << "," << y;
}

TEST(PolygonRegion, DegenerateOutlinesAreEmpty)
{
    EXPECT_TRUE(poly({}).isEmpty());
    EXPECT_TRUE(poly({{1, 1}, {5, 5}}).isEmpty());
    EXPECT_TRUE(poly({{0, 3}, {5, 3}, {9, 3}}).isEmpty()); // flat
    EXPECT_TRUE(poly({{0, 0}, {0, 9}, {0, 4}}).isEmpty()); // zero width
    EXPECT_TRUE(poly({}).boundingBox().isEmpty());
    EXPECT_TRUE(PolygonRegion::fromRect({5, 5, 5, 9}).isEmpty());
}

TEST(PolygonRegion, UnionMergesSpans)
{
    const auto a = PolygonRegion::fromRect({0, 0, 4, 4});
    const auto b = PolygonRegion::fromRect({2, 2, 8, 6});
    const auto u = a.united(b);
    EXPECT_EQ(u.boundingBox(), (Rect{0, 0, 8, 6}));
    ASSERT_EQ(u.rowSpans(3).size(), 1u);
    EXPECT_EQ(u.rowSpans(3)[0], (platform::Span{0, 8}));
    EXPECT_TRUE(u.contains(1, 1));
    EXPECT_FALSE(u.contains(6, 1));
    EXPECT_TRUE(u.contains(7, 5));
    EXPECT_EQ(u.united(PolygonRegion()), u);
    EXPECT_EQ(PolygonRegion().united(u), u);
}

// The union of many regions in one pass is the union of uniting them one by
// one: overlapping, touching, disjoint and empty regions, in any number.
TEST(PolygonRegion, UnionOfManyIsTheUnionOneByOne)
{
    platform::Random rng(3);
    for (int round = 0; round < 40; ++round) {
        std::vector<PolygonRegion> regions;
        const int n = rng.next() % 12;
        for (int i = 0; i < n; ++i) {
            std::vector<Point> pts;
            QPolygon qp;
            randomPolygon(rng, pts, qp);
            regions.push_back(rng.next() % 5 == 0 ? PolygonRegion() : PolygonRegion(pts));
        }
        regions.push_back(PolygonRegion::fromRect({36, 2, 40, 4}));   // touches nothing
        regions.push_back(PolygonRegion::fromRect({40, 3, 44, 9}));   // touches the one before
        PolygonRegion oneByOne;
        for (const PolygonRegion& r : regions)
            oneByOne.unite(r);
        const PolygonRegion all = PolygonRegion::unionOf(regions);
        EXPECT_EQ(all, oneByOne) << "round " << round;
        EXPECT_EQ(all.boundingBox(), oneByOne.boundingBox()) << "round " << round;
    }
    EXPECT_TRUE(PolygonRegion::unionOf({}).isEmpty());
}

// The rule is the one Qt uses for QRegion(polygon, Qt::OddEvenFill): random
// polygons, slanted edges and self-crossings included, give the same pixels.
// Cut to a rectangle, a region holds exactly those pixels inside it, the
// rectangle's own edges included.
TEST(PolygonRegion, MatchesQtOnRandomPolygons)
{
    platform::Random rng(0);
    for (int round = 0; round < 200; ++round) {
        std::vector<Point> pts;
        QPolygon qp;
        randomPolygon(rng, pts, qp);
        const PolygonRegion r(pts);
        const QRegion q(qp, Qt::OddEvenFill);
        ASSERT_NO_FATAL_FAILURE(expectSamePixels(r, q)) << "round " << round;

        const int left = rng.next() % 30 - 3, top = rng.next() % 30 - 3;
        const Rect clip{left, top, left + rng.next() % 20, top + rng.next() % 20};
        const PolygonRegion cut(pts, clip);
        ASSERT_NO_FATAL_FAILURE(
            expectSamePixels(cut, q & QRegion(clip.left, clip.top, clip.width(), clip.height())))
            << "round " << round << " cut to " << clip.left << "," << clip.top << " " << clip.width() << " x "
            << clip.height();
        if (!cut.isEmpty()) {
            const Rect box = cut.boundingBox();
            EXPECT_TRUE(box.left >= clip.left && box.top >= clip.top && box.right <= clip.right &&
                        box.bottom <= clip.bottom);
        }
    }
}

// The spans stay those of the first builder, which tested every edge against
// every row: random polygons of few to thousands of edges (so that rows hold
// a few crossings or many for their width), flat edges and repeated points,
// points far outside and at the ends of the int range, cut to rectangles
// around, across and far from them.
TEST(PolygonRegion, SpansMatchTheRowByRowBuilder)
{
    std::mt19937_64 rng(5);
    auto uniform = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    const int sizes[] = {3, 4, 7, 12, 40, 150, 600, 2500};
    for (int round = 0; round < 240; ++round) {
        const int n = sizes[round % 8];
        const int spread = static_cast<int>(uniform(4, 160));
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i) {
            Point p{static_cast<int>(uniform(-spread / 4, spread)), static_cast<int>(uniform(-spread / 4, spread))};
            // Few points far out in the large polygons: each of their
            // edges crosses every row.
            const std::int64_t pick = n <= 150 || i < 3 ? uniform(0, 11) : uniform(0, 1) + 4 * uniform(0, 1);
            switch (pick) {
            case 0: // a flat edge
                if (!pts.empty())
                    p.y = pts.back().y;
                break;
            case 1: // a repeated point
                if (!pts.empty())
                    p = pts.back();
                break;
            case 2: // far outside, sometimes at the ends of the range
                p.y = uniform(0, 1) ? static_cast<int>(uniform(-2000000000, 2000000000))
                                    : (uniform(0, 1) ? INT_MAX : INT_MIN);
                break;
            case 3:
                p.x = uniform(0, 1) ? static_cast<int>(uniform(-2000000000, 2000000000))
                                    : (uniform(0, 1) ? INT_MAX : INT_MIN);
                break;
            default:
                break;
            }
            pts.push_back(p);
        }
        // The canvas-like rectangle around the points, one across a part of
        // them, a thin one, one far away, none.
        Rect clip;
        switch (round % 5) {
        case 0: clip = {0, 0, spread, spread}; break;
        case 1: {
            const int l = static_cast<int>(uniform(-spread / 2, spread)), t = static_cast<int>(uniform(-spread / 2, spread));
            clip = {l, t, l + static_cast<int>(uniform(0, spread)), t + static_cast<int>(uniform(0, spread))};
            break;
        }
        case 2: clip = {static_cast<int>(uniform(0, spread)), -3000, static_cast<int>(uniform(0, spread)) + 2, 4000}; break;
        case 3: clip = {-5000000, 50000, 5000000, 50400}; break;
        default: clip = n <= 12 ? Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX} : Rect{-1000, -1000, 1000, 1000}; break;
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " points, cut to " << clip.left << ","
                                        << clip.top << " " << clip.right << "," << clip.bottom);
        ASSERT_NO_FATAL_FAILURE(expectSameSpans(PolygonRegion(pts, clip), spansRowByRow(pts, clip)));
        if (round % 5 == 4 && n <= 12) {
            ASSERT_NO_FATAL_FAILURE(expectSameSpans(PolygonRegion(pts), spansRowByRow(pts, clip)));
        }
    }
}
