// Glass cells (triangles, diamonds, hexagons) and the square pyramid: cells
// refilled with the sorted colours gathered round them, so that each turns
// into a smooth gradient.
#include "CFwImage.h"

#include "effects/BandProgress.h"
#include "effects/CellPolygon.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using effects::CellPolygon;
using effects::Span;
using platform::Point;

// The three channel buffers of one value group.
struct ChannelBuffers {
    std::vector<BYTE> c[3];
    explicit ChannelBuffers(std::size_t n = 0)
    {
        for (auto& v : c)
            v.assign(n, 0);
    }
    void sort()
    {
        for (auto& v : c)
            sortBytes(v.data(), v.size());
    }
    // Bytes in ascending order are the same whatever sorts them, so the
    // larger buffers take a counting sort instead of CFwImage::QuickSortBytes.
    static void sortBytes(BYTE* data, std::size_t n)
    {
        if (n < 64) {
            if (n > 1)
                CFwImage::QuickSortBytes(data, 0, static_cast<int>(n) - 1);
            return;
        }
        std::size_t count[256] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++count[data[i]];
        for (int v = 0; v < 256; ++v) {
            std::memset(data, v, count[v]);
            data += count[v];
        }
    }
};

enum class GlassShape { Triangles, Diamonds, Hexagons };

struct GlassGeometry {
    int firstY, stepY;       // band origins
    int gatherOffset, gatherRows;
    int paintRows;
};

GlassGeometry geometryOf(GlassShape shape, int b)
{
    switch (shape) {
    case GlassShape::Triangles: return {0, b, 0, b, b};
    case GlassShape::Diamonds: return {-b, b, -2 * b, 2 * b, b + b / 2};
    case GlassShape::Hexagons: return {-(b / 3), (4 * b / 3) - 1, -b, 2 * b, b + (2 * b / 3)};
    }
    return {};
}

// Polygon 1 (painted in rising order) and polygon 2 (falling) of the cell with
// origin (x, y).
std::array<CellPolygon, 2> glassPolygons(GlassShape shape, int a, int b, int x, int y)
{
    switch (shape) {
    case GlassShape::Triangles:
        return {CellPolygon{{x, y}, {x + a, y}, {x + a / 2, y + b}},
                CellPolygon{{x, y}, {x + a / 2, y + b}, {x - a / 2, y + b}}};
    case GlassShape::Diamonds:
        return {CellPolygon{{x + a / 2, y}, {x + a, y + b / 2}, {x + a / 2, y + b}, {x, y + b / 2}},
                CellPolygon{{x, y + b / 2}, {x + a / 2, y + b}, {x, y + b + b / 2}, {x - a / 2, y + b}}};
    case GlassShape::Hexagons: {
        Point p[6] = {{x + a / 2, y}, {x + a, y + b / 3}, {x + a, y + 2 * b / 3},
                      {x + a / 2, y + b}, {x, y + 2 * b / 3}, {x, y + b / 3}};
        const CellPolygon first(p, 6);
        for (Point& q : p) {
            q.x -= a / 2;
            q.y += 2 * b / 3;
        }
        return {first, CellPolygon(p, 6)};
    }
    }
    return {};
}

// Gathers the window rows gy .. gy + rows - 1, columns x - a .. x + a - 1 in
// row-major order. A position outside the picture takes the first of its
// reflection through the origin (x, y), its left-right and its up-down mirror
// that lies inside; with none inside, the nearest picture pixel.
void gather(const CFwImage& img, ChannelBuffers& buf, int x, int y, int a, int gy, int rows)
{
    const int w = img.width, h = img.height;
    const int x0 = x - a, cols = 2 * a;
    std::size_t e = 0;
    const bool whole = x0 >= 0 && x0 + cols <= w && gy >= 0 && gy + rows <= h;
    for (int r = gy; r < gy + rows; ++r) {
        if (whole) {
            const BYTE* p = img.backPixels.row(r) + 3 * static_cast<std::size_t>(x0);
            for (int i = 0; i < cols; ++i, ++e, p += 3) {
                buf.c[0][e] = p[0];
                buf.c[1][e] = p[1];
                buf.c[2][e] = p[2];
            }
            continue;
        }
        for (int c = x0; c < x0 + cols; ++c, ++e) {
            const int tries[4][2] = {{r, c}, {2 * y - r, 2 * x - c}, {r, 2 * x - c}, {2 * y - r, c}};
            int row = std::clamp(r, 0, h - 1), col = std::clamp(c, 0, w - 1);
            for (const auto& t : tries)
                if (t[0] >= 0 && t[0] < h && t[1] >= 0 && t[1] < w) {
                    row = t[0];
                    col = t[1];
                    break;
                }
            const BYTE* p = img.backPixels.row(row) + 3 * static_cast<std::size_t>(col);
            buf.c[0][e] = p[0];
            buf.c[1][e] = p[1];
            buf.c[2][e] = p[2];
        }
    }
}

void glassCells(CFwImage& img, GlassShape shape, int a, int b)
{
    if (a < 1 || b < (shape == GlassShape::Hexagons ? 2 : 1) || !img.beginEffect())
        return;
    const GlassGeometry g = geometryOf(shape, b);
    const int w = img.width, h = img.height;
    const int cols = 2 * a;
    const std::size_t n = static_cast<std::size_t>(g.gatherRows) * static_cast<std::size_t>(cols);
    ChannelBuffers buf(n);
    platform::RowHost& host = platform::rowHost();
    for (long long yl = g.firstY; yl < static_cast<long long>(h) + b; yl += g.stepY) {
        const int y = static_cast<int>(yl);
        effects::BandStep step(host, b);
        for (long long xl = 0; xl < static_cast<long long>(w) + a; xl += a) {
            const int x = static_cast<int>(xl);
            gather(img, buf, x, y, a, y + g.gatherOffset, g.gatherRows);
            buf.sort();
            const auto polys = glassPolygons(shape, a, b, x, y);
            // The paint rectangle: rows y .. y + paintRows - 1, columns
            // x - a .. x + a - 1; k counts every position of it.
            const int left = std::max(x - a, 0), right = std::min(x + a, w);
            const int bottom = std::max(y, 0), top = std::min(y + g.paintRows, h);
            if (left >= right)
                continue;
            for (int row = bottom; row < top; ++row) {
                Span s1[CellPolygon::kMaxSpans], s2[CellPolygon::kMaxSpans], rest[2 * CellPolygon::kMaxSpans];
                const int n1 = effects::clipSpans(s1, polys[0].rowSpans(row, s1), left, right);
                const int n2 = effects::clipSpans(s2, polys[1].rowSpans(row, s2), left, right);
                const int nr = effects::subtractSpans(s2, n2, s1, n1, rest);
                BYTE* dst = img.dispPixels.row(row);
                const std::ptrdiff_t rowIndex = static_cast<std::ptrdiff_t>(row - y) * cols - (x - a);
                for (int s = 0; s < n1; ++s)
                    for (int col = s1[s].x0; col < s1[s].x1; ++col) {
                        const auto k = static_cast<std::size_t>(rowIndex + col);
                        BYTE* p = dst + 3 * static_cast<std::size_t>(col);
                        p[0] = buf.c[0][k];
                        p[1] = buf.c[1][k];
                        p[2] = buf.c[2][k];
                    }
                for (int s = 0; s < nr; ++s)
                    for (int col = rest[s].x0; col < rest[s].x1; ++col) {
                        const std::size_t k = n - 1 - static_cast<std::size_t>(rowIndex + col);
                        BYTE* p = dst + 3 * static_cast<std::size_t>(col);
                        p[0] = buf.c[0][k];
                        p[1] = buf.c[1][k];
                        p[2] = buf.c[2][k];
                    }
            }
        }
    }
}

} // namespace

void CFwImage::GlassTriangles(int cellWidth, int cellLength)
{
    glassCells(*this, GlassShape::Triangles, cellWidth, cellLength);
}

void CFwImage::GlassDiamonds(int cellWidth, int cellLength)
{
    glassCells(*this, GlassShape::Diamonds, cellWidth, cellLength);
}

void CFwImage::GlassHexagons(int cellWidth, int cellLength)
{
    glassCells(*this, GlassShape::Hexagons, cellWidth, cellLength);
}

// Faces 1 (B, R, P), 2 (R, T, P), 3 (T, L, P), 4 (L, B, P) of the diamond
// block B, R, T, L round the apex P. A pixel is gathered for the first face
// holding it in the order 1, 4, 2, 3; faces 1 and 4 are painted upward, 2 and
// 3 downward, each from its darkest value on, so every face brightens toward
// the apex.
void CFwImage::SquarePyramid(int blockWidth, int blockLength, int apexX, int apexY)
{
    const int a = blockWidth, b = blockLength;
    if (a < 1 || b < 2 || !beginEffect())
        return;
    const int w = width, h = height;
    const std::size_t n = static_cast<std::size_t>(a) * static_cast<std::size_t>(b);
    ChannelBuffers faces[4] = {ChannelBuffers(n), ChannelBuffers(n), ChannelBuffers(n), ChannelBuffers(n)};
    std::vector<signed char> label(static_cast<std::size_t>(a));
    platform::RowHost& host = platform::rowHost();
    const int step = b / 2;
    for (long long yl = -b; yl < h; yl += step) {
        const int y = static_cast<int>(yl);
        effects::BandStep band(host, step);
        const int x0 = (a / 2) * ((y / (-step)) % 2) - a;
        for (long long xl = x0; xl < w; xl += a) {
            const int x = static_cast<int>(xl);
            const Point B{x + a / 2, y}, R{x + a, y + b / 2}, T{x + a / 2, y + b}, L{x, y + b / 2};
            const Point P{x + apexX, y + apexY};
            const CellPolygon face[4] = {{B, R, P}, {R, T, P}, {T, L, P}, {L, B, P}};
            const int left = std::max(x, 0), right = std::min(x + a, w);
            const int bottom = std::max(y, 0), top = std::min(y + b, h);
            if (left >= right || bottom >= top)
                continue;
            // label[col - x] := 1 + the face the pixel goes to, among the faces
            // listed from the lowest priority to the highest; 0 for none.
            auto labelRow = [&](int row, std::initializer_list<int> order) {
                std::fill(label.begin(), label.end(), 0);
                for (int f : order) {
                    Span s[CellPolygon::kMaxSpans];
                    const int count = effects::clipSpans(s, face[f].rowSpans(row, s), left, right);
                    for (int k = 0; k < count; ++k)
                        std::fill(label.begin() + (s[k].x0 - x), label.begin() + (s[k].x1 - x),
                                  static_cast<signed char>(f + 1));
                }
            };
            for (ChannelBuffers& f : faces)
                for (auto& v : f.c)
                    std::fill(v.begin(), v.end(), BYTE{255});
            std::size_t next[4] = {0, 0, 0, 0};
            for (int row = bottom; row < top; ++row) {
                labelRow(row, {2, 1, 3, 0});
                const BYTE* src = backPixels.row(row);
                for (int col = left; col < right; ++col) {
                    const int f = label[static_cast<std::size_t>(col - x)] - 1;
                    if (f < 0)
                        continue;
                    const BYTE* p = src + 3 * static_cast<std::size_t>(col);
                    for (int c = 0; c < 3; ++c)
                        faces[f].c[c][next[f]] = p[c];
                    ++next[f];
                }
            }
            for (ChannelBuffers& f : faces)
                f.sort();
            std::fill(std::begin(next), std::end(next), std::size_t{0});
            auto paintRow = [&](int row) {
                BYTE* dst = dispPixels.row(row);
                for (int col = left; col < right; ++col) {
                    const int f = label[static_cast<std::size_t>(col - x)] - 1;
                    if (f < 0)
                        continue;
                    BYTE* p = dst + 3 * static_cast<std::size_t>(col);
                    for (int c = 0; c < 3; ++c)
                        p[c] = faces[f].c[c][next[f]];
                    ++next[f];
                }
            };
            for (int row = bottom; row < top; ++row) {
                labelRow(row, {3, 0});
                paintRow(row);
            }
            for (int row = top - 1; row >= bottom; --row) {
                labelRow(row, {2, 1});
                paintRow(row);
            }
        }
    }
}
