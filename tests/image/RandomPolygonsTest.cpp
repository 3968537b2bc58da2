// Random triangles and rectangles.
#include "CFwImage.h"
#include "EffectTestSupport.h"
#include "Fakes.h"
#include "Numeric.h"
#include "PolygonRegion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace testing_support;
using platform::Point;

namespace {

// The background varies by pixel and channel while the display is a flat 5, so any display pixel
// still 5 5 5 afterwards was written by no tile.
void setPattern(CFwImage& img, int w, int h)
{
    setBackground(img, w, h, [](int x, int y, int c) { return (x * 23 + y * 57 + c * 89 + x * y) % 256; });
    img.dispPixels = makePlane(w, h, [](int, int, int) { return 5; });
}

// Compares only the 3 * w pixel bytes of each row, so any bytes a row keeps past them are not
// checked.
bool samePixels(const Plane& a, const Plane& b, int w, int h)
{
    for (int y = 0; y < h; ++y)
        if (std::memcmp(a.row(y), b.row(y), 3 * static_cast<std::size_t>(w)) != 0)
            return false;
    return true;
}

// The tiles by the literal rule: the grid drawn from a generator seeded 0,
// each cell's box scanned position by position with region hit tests.
Plane literalTiles(const CFwImage& img, int n, int m, bool triangles)
{
    Plane out = img.dispPixels.clone();
    // Cell size is one more than the whole quotient: 40 x 30 with n = 4 and m = 3 gives cells of
    // 11 x 11.
    const int w = img.width, h = img.height, cw = w / n + 1, ch = h / m + 1;
    platform::Random random(0);
    std::vector<std::vector<Point>> grid(static_cast<std::size_t>(n + 2));
    for (int c = 0; c < n + 2; ++c)
        for (int r = 0; r < m + 2; ++r) {
            // A local generator seeded 0 is drawn x then y, rows inside columns; column c jitters
            // within [(c - 1) * cw, c * cw), so with cw = 11 column 0 lies in -11..-1 and column 5
            // in 44..54, past the 40-pixel width, and the grid spans the picture.
            const int x = (c - 1) * cw + random.next() % cw;
            const int y = (r - 1) * ch + random.next() % ch;
            grid[c].push_back({x, y});
        }
    for (int c = 0; c <= n; ++c)
        for (int r = 0; r <= m; ++r) {
            const Point p00 = grid[c][r], p10 = grid[c + 1][r], p11 = grid[c + 1][r + 1], p01 = grid[c][r + 1];
            // Triangles split each cell along the diagonal from p10 to p01; rectangles use the
            // whole four-corner cell and leave the second region empty.
            const std::vector<Point> a = triangles ? std::vector<Point>{p10, p01, p11} : std::vector<Point>{p00, p10, p11, p01};
            const std::vector<Point> b = triangles ? std::vector<Point>{p00, p10, p01} : std::vector<Point>{};
            const platform::PolygonRegion t1(a), t2(b);
            double sum[2][3] = {};
            int count[2] = {0, 0};
            auto tileOf = [&](int x, int y) {
                if (x < 0 || x >= w || y < 0 || y >= h)
                    return -1;
                // A pixel inside both regions goes to the first, so the shared diagonal is counted
                // in one tile only.
                return t1.contains(x, y) ? 0 : t2.contains(x, y) ? 1 : -1;
            };
            // Jitter keeps every corner of the cell within 2 * cw - 1 of p00 across and 2 * ch - 1
            // down, and within cw - 1 or ch - 1 back, so this box of 4 cw by 4 ch holds the whole
            // cell.
            for (int y = p00.y - 2 * ch; y < p00.y + 2 * ch; ++y)
                for (int x = p00.x - 2 * cw; x < p00.x + 2 * cw; ++x)
                    if (const int t = tileOf(x, y); t >= 0) {
                        for (int k = 0; k < 3; ++k)
                            sum[t][k] += px(img.backPixels, x, y, k);
                        ++count[t];
                    }
            // The second scan writes only once both sums are complete; a pixel that a later cell's
            // regions also reach is overwritten by that later cell.
            for (int y = p00.y - 2 * ch; y < p00.y + 2 * ch; ++y)
                for (int x = p00.x - 2 * cw; x < p00.x + 2 * cw; ++x)
                    if (const int t = tileOf(x, y); t >= 0)
                        for (int k = 0; k < 3; ++k)
                            out.row(y)[3 * x + k] = static_cast<BYTE>(static_cast<int>(sum[t][k] / count[t]));
        }
    return out;
}

} // namespace

TEST(RandomPolygons, EqualTheLiteralTilesAndCoverThePicture)
{
    InstalledFakes fakes;
    const struct {
        int w, h, n, m;
    } cases[] = {{40, 30, 4, 3}, {37, 23, 7, 2}, {25, 31, 1, 1}, {30, 30, 12, 15}};
    for (const auto& c : cases)
        for (bool triangles : {true, false}) {
            CFwImage img;
            setPattern(img, c.w, c.h);
            // Built from the starting planes before the effect changes the display.
            const Plane expected = literalTiles(img, c.n, c.m, triangles);
            if (triangles)
                img.RandomTriangles(c.n, c.m);
            else
                img.RandomRectangles(c.n, c.m);
            ASSERT_TRUE(samePixels(img.dispPixels, expected, c.w, c.h)) << c.w << "x" << c.h << " " << triangles;
            // Every pixel must have left the flat 5, so the tiles together cover the picture.
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    ASSERT_NE(rgbAt(img.dispPixels, x, y), (Rgb{5, 5, 5})) << "pixel in no tile " << x << "," << y;
        }
}

TEST(RandomPolygons, DeterministicWithOneStepPerGridCell)
{
    InstalledFakes fakes;
    for (bool triangles : {true, false}) {
        Plane first;
        for (int run = 0; run < 2; ++run) {
            CFwImage img;
            setPattern(img, 33, 21);
            // Each run reseeds the shared generator differently, yet both runs must match, so the
            // tiles must not depend on its state.
            platform::sharedRandom().seed(1234u + run); // whatever came before
            fakes.host.pos = 0;
            if (triangles)
                img.RandomTriangles(1, 1);
            else
                img.RandomRectangles(1, 1);
            EXPECT_EQ(fakes.host.pos, 4); // (n + 1) x (m + 1) cells
            if (run == 0)
                first = img.dispPixels.clone();
            else
                EXPECT_TRUE(samePixels(first, img.dispPixels, 33, 21));
        }
    }
}

TEST(RandomPolygons, FlatStaysFlatAndZeroCountsCountAsOne)
{
    InstalledFakes fakes;
    CFwImage flat;
    // Channel values 10, 110 and 210 everywhere: each tile's mean equals them, so no pixel may
    // change.
    setBackground(flat, 30, 20, [](int, int, int c) { return 10 + 100 * c; });
    flat.RandomTriangles(5, 3);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(rgbAt(flat.dispPixels, x, y), (Rgb{210, 110, 10}));

    // A wide picture with a small n gives m = 0 from the callers' formula.
    CFwImage zero, one;
    setPattern(zero, 40, 6);
    setPattern(one, 40, 6);
    fakes.host.pos = 0;
    zero.RandomRectangles(3, 0);
    // Eight steps is (3 + 1) x (1 + 1), the count for m = 1, and the pixels checked next match a
    // call with m = 1.
    EXPECT_EQ(fakes.host.pos, 4 * 2);
    one.RandomRectangles(3, 1);
    EXPECT_TRUE(samePixels(zero.dispPixels, one.dispPixels, 40, 6));
    // Both counts at zero must behave as both at one.
    zero.RandomTriangles(0, 0);
    one.RandomTriangles(1, 1);
    EXPECT_TRUE(samePixels(zero.dispPixels, one.dispPixels, 40, 6));
}
