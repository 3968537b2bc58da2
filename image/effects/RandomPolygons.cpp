// Random triangles and rectangles: tiles between the points of a randomly
// jittered grid, each in the mean colour of the background it covers.
#include "CFwImage.h"

#include "effects/BandProgress.h"
#include "effects/CellPolygon.h"

#include "Numeric.h"

#include <algorithm>
#include <vector>

namespace {

using effects::CellPolygon;
using effects::Span;

struct Tile {
    double sum[3] = {0, 0, 0};
    int count = 0;
    BYTE mean[3] = {0, 0, 0};
};

// n x m cells; a count below 1 counts as 1 (the callers derive m from n and
// the picture's proportions, which gives 0 for wide pictures).
void randomPolygons(CFwImage& img, int n, int m, bool triangles)
{
    if (!img.beginEffect())
        return;
    n = std::max(n, 1);
    m = std::max(m, 1);
    const int w = img.width, h = img.height;
    const int cw = w / n + 1, ch = h / m + 1;
    const int rows = m + 2;
    platform::Random& random = platform::sharedRandom();
    random.seed(0);
    // Column by column, x before y: point (c, r) lies in grid cell (c - 1, r - 1).
    std::vector<platform::Point> grid(static_cast<std::size_t>(n + 2) * static_cast<std::size_t>(rows));
    for (int c = 0; c < n + 2; ++c)
        for (int r = 0; r < rows; ++r) {
            platform::Point& p = grid[static_cast<std::size_t>(c) * rows + r];
            p.x = (c - 1) * cw + random.next() % cw;
            p.y = (r - 1) * ch + random.next() % ch;
        }
    auto at = [&](int c, int r) { return grid[static_cast<std::size_t>(c) * rows + r]; };

    platform::RowHost& host = platform::rowHost();
    for (int c = 0; c <= n; ++c) {
        for (int r = 0; r <= m; ++r) {
            const platform::Point p00 = at(c, r), p10 = at(c + 1, r), p11 = at(c + 1, r + 1), p01 = at(c, r + 1);
            // The first polygon takes a pixel both hold.
            const CellPolygon first = triangles ? CellPolygon{p10, p01, p11} : CellPolygon{p00, p10, p11, p01};
            const CellPolygon second = triangles ? CellPolygon{p00, p10, p01} : CellPolygon{};
            const int left = std::max(p00.x - 2 * cw, 0), right = std::min(p00.x + 2 * cw, w);
            // Rows outside both polygons hold nothing to scan.
            const int firstRow = triangles ? std::min(first.firstRow(), second.firstRow()) : first.firstRow();
            const int endRow = triangles ? std::max(first.endRow(), second.endRow()) : first.endRow();
            const int bottom = std::max({p00.y - 2 * ch, 0, firstRow});
            const int top = std::min({p00.y + 2 * ch, h, endRow});
            Tile tiles[2];
            // fn(y, tile, spans, count) for the box's rows inside the plane.
            auto scan = [&](auto&& fn) {
                if (left >= right)
                    return;
                Span a[CellPolygon::kMaxSpans], b[CellPolygon::kMaxSpans];
                Span rest[2 * CellPolygon::kMaxSpans];
                for (int y = bottom; y < top; ++y) {
                    const int na = effects::clipSpans(a, first.rowSpans(y, a), left, right);
                    const int nb = effects::clipSpans(b, second.rowSpans(y, b), left, right);
                    const int nr = effects::subtractSpans(b, nb, a, na, rest);
                    if (na > 0)
                        fn(y, tiles[0], a, na);
                    if (nr > 0)
                        fn(y, tiles[1], rest, nr);
                }
            };
            scan([&](int y, Tile& tile, const Span* spans, int count) {
                const BYTE* row = img.backPixels.row(y);
                for (int s = 0; s < count; ++s) {
                    int sum[3] = {0, 0, 0};
                    for (int x = spans[s].x0; x < spans[s].x1; ++x) {
                        const BYTE* q = row + 3 * static_cast<std::size_t>(x);
                        sum[0] += q[0];
                        sum[1] += q[1];
                        sum[2] += q[2];
                    }
                    // A span's integer sum is exact and so is its double.
                    for (int k = 0; k < 3; ++k)
                        tile.sum[k] += sum[k];
                    tile.count += spans[s].x1 - spans[s].x0;
                }
            });
            for (Tile& tile : tiles)
                for (int k = 0; k < 3 && tile.count > 0; ++k)
                    tile.mean[k] = platform::toByte(tile.sum[k] / tile.count);
            scan([&](int y, Tile& tile, const Span* spans, int count) {
                BYTE* row = img.dispPixels.row(y);
                for (int s = 0; s < count; ++s)
                    for (int x = spans[s].x0; x < spans[s].x1; ++x) {
                        BYTE* q = row + 3 * static_cast<std::size_t>(x);
                        q[0] = tile.mean[0];
                        q[1] = tile.mean[1];
                        q[2] = tile.mean[2];
                    }
            });
            // One progress step and pump per grid cell, after its tiles.
            effects::BandStep step(host, 1);
        }
    }
}

} // namespace

void CFwImage::RandomTriangles(int n, int m)
{
    randomPolygons(*this, n, m, true);
}

void CFwImage::RandomRectangles(int n, int m)
{
    randomPolygons(*this, n, m, false);
}
