#include "OutlineGeometry.h"

#include "Numeric.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

using platform::Point;

double LineSlope(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2)
        return 0.0;
    // Differences of ints are exact in double, also where they would overflow an int.
    return (static_cast<double>(y1) - y2) / (static_cast<double>(x1) - x2);
}

double PerpendicularSlope(int x1, int y1, int x2, int y2)
{
    const double m = LineSlope(x1, y1, x2, y2);
    return m == 0.0 ? 0.0 : -1.0 / m;
}

double NormalSlope(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2)
        return 0.0;
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    if (std::abs(dx) >= std::abs(dy))
        return -1.0 / LineSlope(x1, y1, x2, y2);
    return -dx / dy;
}

double LineIntercept(double m, int x, int y)
{
    return y - m * x;
}

namespace {

int clampToInt(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Whether (x, y) lies beyond distance a of p, in exact integers.
bool beyond(const Point& p, std::int64_t x, std::int64_t y, std::int64_t a)
{
    const __int128 dx = x - p.x, dy = y - p.y;
    return dx * dx + dy * dy > static_cast<__int128>(a) * a;
}

// ceil(a / b) for b > 0, as the region's scan conversion rounds crossings.
// Wide: a is a product of two differences of ints, which passes 2^63.
__int128 ceilDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b) != 0 && a > 0)
        ++q;
    return q;
}

} // namespace

EdgeHexagon EdgeHexagonVertices(std::span<const Point> outline, int edge, int halfWidth)
{
    const std::size_t n = outline.size();
    const Point pi = outline[static_cast<std::size_t>(edge)];
    const Point pj = outline[static_cast<std::size_t>(edge) + 1 == n ? 0 : static_cast<std::size_t>(edge) + 1];
    const std::int64_t a = halfWidth;
    const double m = PerpendicularSlope(pj.x, pj.y, pi.x, pi.y);
    const double c = LineIntercept(m, pi.x, pi.y);

    std::int64_t qpx, qpy, qmx, qmy; // Q+ and Q-
    if (pj.y == pi.y) {
        qpx = qmx = pi.x;
        qpy = pi.y + a + 1;
        qmy = pi.y - a - 1;
    } else if (pj.x == pi.x) {
        qpy = qmy = pi.y;
        qpx = pi.x + a + 1;
        qmx = pi.x - a - 1;
    } else if (m > -1.0 && m < 1.0) {
        auto yAt = [&](std::int64_t x) { return static_cast<std::int64_t>(platform::truncToInt(m * x + c)); };
        std::int64_t x = pi.x;
        while (!beyond(pi, x, yAt(x), a))
            ++x;
        qpx = x;
        qpy = yAt(x);
        x = pi.x;
        while (!beyond(pi, x, yAt(x), a))
            --x;
        qmx = x;
        qmy = yAt(x);
    } else {
        auto xAt = [&](std::int64_t y) { return static_cast<std::int64_t>(platform::truncToInt((y - c) / m)); };
        std::int64_t y = pi.y;
        while (!beyond(pi, xAt(y), y, a))
            ++y;
        qpx = xAt(y);
        qpy = y;
        y = pi.y;
        while (!beyond(pi, xAt(y), y, a))
            --y;
        qmx = xAt(y);
        qmy = y;
    }
    const std::int64_t dx = static_cast<std::int64_t>(pj.x) - pi.x, dy = static_cast<std::int64_t>(pj.y) - pi.y;
    auto pt = [](std::int64_t x, std::int64_t y) { return Point{clampToInt(x), clampToInt(y)}; };
    return {pt(qmx + dx, qmy + dy), pj, pt(qpx + dx, qpy + dy), pt(qpx, qpy), pi, pt(qmx, qmy)};
}

bool PolygonHolds(std::span<const Point> polygon, int x, int y)
{
    const std::size_t n = polygon.size();
    if (n < 3)
        return false;
    // Inside when an odd number of the row's crossings lie at or left of x.
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        Point a = polygon[i], b = polygon[(i + 1) % n];
        if (a.y == b.y)
            continue;
        if (a.y > b.y)
            std::swap(a, b);
        if (y < a.y || y >= b.y)
            continue;
        // a.y <= y < b.y: the crossing lies between a.x and b.x.
        const __int128 crossing =
            a.x + ceilDiv(static_cast<__int128>(static_cast<std::int64_t>(y) - a.y) *
                              (static_cast<std::int64_t>(b.x) - a.x),
                          static_cast<std::int64_t>(b.y) - a.y);
        if (crossing <= x)
            inside = !inside;
    }
    return inside;
}

void EdgeBand::BuildEdgeHexagon(std::span<const Point> outline, int edge, int halfWidth, bool buildRegion)
{
    if (edge < 0 || static_cast<std::size_t>(edge) >= outline.size())
        return;
    m_ptEdge = EdgeHexagonVertices(outline, edge, halfWidth);
    if (buildRegion)
        m_rgnEdge = platform::PolygonRegion(m_ptEdge);
}

namespace {

// False only when (x, y) certainly lies outside the edge's hexagon of
// half-width a: every vertex lies within a + 4 of an end of the edge (the
// stepping stops at the first point beyond a, at most one diagonal step and
// two truncations further out).
bool mayHit(const Point& p, const Point& q, int a, int x, int y)
{
    const std::int64_t reach = static_cast<std::int64_t>(std::abs(static_cast<std::int64_t>(a))) + 5;
    return x >= std::min(p.x, q.x) - reach && x <= std::max(p.x, q.x) + reach && y >= std::min(p.y, q.y) - reach &&
           y <= std::max(p.y, q.y) + reach;
}

} // namespace

int HitTestOutlineEdge(EdgeBand& band, std::span<const Point> outline, int limitDistance, int x, int y)
{
    const int n = static_cast<int>(std::min<std::size_t>(outline.size(), std::numeric_limits<int>::max()));
    if (n == 0)
        return -1;
    int a = 1;
    do {
        for (int e = 0; e < n; ++e) {
            const Point& p = outline[static_cast<std::size_t>(e)];
            const Point& q = outline[e + 1 == n ? 0 : static_cast<std::size_t>(e) + 1];
            if (!mayHit(p, q, a, x, y))
                continue;
            const EdgeHexagon hex = EdgeHexagonVertices(outline, e, a);
            if (PolygonHolds(hex, x, y)) {
                band.BuildEdgeHexagon(outline, e, a, true);
                return e;
            }
        }
    } while (++a < limitDistance);
    // No hit: the band is that of the last edge at the largest half-width tried.
    band.BuildEdgeHexagon(outline, n - 1, a - 1, true);
    return -1;
}

void OnDrawRegionPoints(EdgeBand& band, std::span<const Point> outline, int selectedPoint)
{
    band.BuildEdgeHexagon(outline, selectedPoint, 50, true);
}
