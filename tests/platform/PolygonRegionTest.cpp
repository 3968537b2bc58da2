#include "Numeric.h"
#include "PolygonRegion.h"

#include <QPolygon>
#include <QRegion>

#include <gtest/gtest.h>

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
