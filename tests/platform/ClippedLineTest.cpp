#include "ClippedLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

using platform::Point;
using platform::Rect;

namespace {

bool inside(const Rect& r, std::int64_t x, std::int64_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The line as the views stepped it before it was clipped: every pixel from a
// up to b, tested against the clip one by one.
std::vector<Point> wholeWalk(Point a, Point b, const Rect& clip)
{
    std::vector<Point> out;
    const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
    const long long dy = -std::llabs(static_cast<long long>(b.y) - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    long long err = dx + dy;
    int x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        if (inside(clip, x, y))
            out.push_back({x, y});
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return out;
}

std::vector<Point> clipped(Point a, Point b, const Rect& clip)
{
    std::vector<Point> out;
    platform::clipLine(a, b, clip).forEach([&out](int x, int y) { out.push_back({x, y}); });
    return out;
}

// The clipped pixels XORed into a buffer covering just the clip (its
// top-left corner as the origin) invert exactly the expected pixels.
void expectXorInverts(Point a, Point b, const Rect& clip, const std::vector<Point>& expected)
{
    const int w = clip.width(), h = clip.height();
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF102030u);
    platform::xorLine(reinterpret_cast<std::uint8_t*>(buffer.data()), static_cast<std::ptrdiff_t>(w) * 4,
                      {clip.left, clip.top}, a, b, clip);
    std::vector<std::uint32_t> want(buffer.size(), 0xFF102030u);
    for (Point p : expected)
        want[static_cast<std::size_t>(p.y - clip.top) * static_cast<std::size_t>(w) +
             static_cast<std::size_t>(p.x - clip.left)] ^= 0x00FFFFFFu;
    EXPECT_EQ(buffer, want);
}

std::string describe(Point a, Point b, const Rect& c)
{
    return testing::PrintToString(std::vector<long long>{a.x, a.y, b.x, b.y, c.left, c.top, c.right, c.bottom});
}

} // namespace

// Short and medium segments anywhere in the int range, each against clips
// around points of its walk, across its ends and elsewhere: the same pixels
// in the same order as the whole walk gives.
TEST(ClippedLine, GivesThePixelsOfTheWholeWalkInsideTheClip)
{
    struct Case {
        Point a, b;
        Rect clip;
    };
    std::vector<Case> cases = {
        {{0, 0}, {0, 0}, {-5, -5, 5, 5}},                // a single point draws nothing
        {{0, 0}, {1, 0}, {-5, -5, 5, 5}},                // one pixel
        {{3, -20}, {3, 40}, {0, 0, 10, 10}},             // vertical down
        {{3, 40}, {3, -20}, {0, 0, 10, 10}},             // vertical up
        {{-30, 4}, {30, 4}, {0, 0, 10, 10}},             // horizontal
        {{30, 4}, {-30, 4}, {0, 0, 10, 10}},
        {{-20, -20}, {20, 20}, {0, 0, 10, 10}},          // diagonal
        {{20, -20}, {-20, 20}, {0, 0, 10, 10}},
        {{0, 0}, {9, 4}, {9, 0, 12, 10}},                // the end point itself left out
        {{0, 0}, {100, 37}, {200, 0, 300, 100}},         // entirely outside
        {{0, 0}, {100, 37}, {50, 50, 50, 60}},           // empty clip
        {{INT_MAX, INT_MAX}, {INT_MAX - 40, INT_MAX - 17}, {INT_MAX - 30, INT_MAX - 30, INT_MAX, INT_MAX}},
        {{INT_MIN, INT_MIN}, {INT_MIN + 40, INT_MIN + 17}, {INT_MIN, INT_MIN, INT_MIN + 30, INT_MIN + 30}},
    };
    std::mt19937_64 rng(7);
    auto uniform = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    // A coordinate near 0 or near either end of the int range, and an extent
    // up to 4096 (mostly short) that keeps the other end in range.
    auto coordinate = [&]() -> int {
        switch (uniform(0, 2)) {
        case 0: return static_cast<int>(uniform(-3000, 3000));
        case 1: return static_cast<int>(INT_MAX - uniform(0, 5000));
        default: return static_cast<int>(INT_MIN + uniform(0, 5000));
        }
    };
    auto other = [&](int from) -> int {
        const std::int64_t extent = uniform(0, 1) ? uniform(0, 12) : std::int64_t{1} << uniform(0, 12);
        std::int64_t to = uniform(0, 1) ? from + extent : from - extent;
        if (to > INT_MAX || to < INT_MIN)
            to = 2 * std::int64_t{from} - to;
        return static_cast<int>(to);
    };
    for (int i = 0; i < 3000; ++i) {
        const Point a{coordinate(), coordinate()};
        const Point b{uniform(0, 4) ? other(a.x) : a.x, uniform(0, 4) ? other(a.y) : a.y};
        const Rect all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        const std::vector<Point> walk = wholeWalk(a, b, all);
        // Clips round a pixel of the walk (or round a when it has none),
        // sometimes round the end point, sometimes as wide as the segment.
        for (int j = 0; j < 3; ++j) {
            Point c = walk.empty() ? a : walk[static_cast<std::size_t>(uniform(0, static_cast<std::int64_t>(walk.size()) - 1))];
            if (j == 2)
                c = b;
            const std::int64_t l = std::max<std::int64_t>(INT_MIN, c.x - uniform(-3, 40));
            const std::int64_t t = std::max<std::int64_t>(INT_MIN, c.y - uniform(-3, 40));
            const std::int64_t r = std::min<std::int64_t>(INT_MAX, l + uniform(0, 64));
            const std::int64_t bt = std::min<std::int64_t>(INT_MAX, t + uniform(0, 64));
            cases.push_back({a, b, Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(bt)}});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.a, c.b, c.clip));
        const std::vector<Point> expected = wholeWalk(c.a, c.b, c.clip);
        ASSERT_EQ(clipped(c.a, c.b, c.clip), expected);
        if (!c.clip.isEmpty())
            expectXorInverts(c.a, c.b, c.clip, expected);
    }
}

// Segments reaching from one end of the int range towards the other. Their
// whole walk is too long to step, but a segment whose extents are g times
// (p, q) repeats the first max(p, q) pixels of its own walk every period, as
// its error returns to where it started: that stepped period, repeated,
// gives the pixels anywhere along it.
TEST(ClippedLine, FarReachingSegmentsKeepTheirWalkAnywhereAlongThem)
{
    std::mt19937_64 rng(11);
    auto uniform = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    std::vector<std::pair<int, int>> ratios = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {3, 2}, {7, 5}, {5, 7}, {2, 9}};
    for (int i = 0; i < 40; ++i)
        ratios.push_back({static_cast<int>(uniform(0, 60)), static_cast<int>(uniform(1, 60))});
    for (auto [p, q] : ratios) {
        const std::int64_t period = std::max(p, q);
        for (int variant = 0; variant < 4; ++variant) {
            const int sx = variant & 1 ? -1 : 1, sy = variant & 2 ? -1 : 1;
            const std::int64_t g = (std::int64_t{UINT32_MAX} - 100 - uniform(0, 1000)) / period;
            const std::int64_t ax = sx > 0 ? INT_MIN + uniform(0, 50) : INT_MAX - uniform(0, 50);
            const std::int64_t ay = sy > 0 ? INT_MIN + uniform(0, 50) : INT_MAX - uniform(0, 50);
            const Point a{static_cast<int>(ax), static_cast<int>(ay)};
            const Point b{static_cast<int>(ax + sx * g * p), static_cast<int>(ay + sy * g * q)};
            // One period of the walk, stepped as the views step it.
            std::vector<Point> offsets;
            {
                const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
                const long long dy = -std::llabs(static_cast<long long>(b.y) - a.y);
                long long err = dx + dy;
                long long x = 0, y = 0;
                for (std::int64_t k = 0; k < period; ++k) {
                    offsets.push_back({static_cast<int>(x), static_cast<int>(y)});
                    const long long e2 = 2 * err;
                    if (e2 >= dy)
                        err += dy, ++x;
                    if (e2 <= dx)
                        err += dx, ++y;
                }
                ASSERT_EQ(x, p);
                ASSERT_EQ(y, q);
                ASSERT_EQ(err, dx + dy) << "the walk of " << p << ":" << q << " does not repeat";
            }
            const std::int64_t n = g * period;
            auto pixel = [&](std::int64_t k) {
                const Point o = offsets[static_cast<std::size_t>(k % period)];
                const std::int64_t turns = k / period;
                return std::pair<std::int64_t, std::int64_t>{ax + sx * (turns * p + o.x), ay + sy * (turns * q + o.y)};
            };
            for (int j = 0; j < 12; ++j) {
                const std::int64_t kc = j == 0 ? 0 : j == 1 ? n - 1 : j == 2 ? n : uniform(0, n - 1);
                const auto [cx, cy] = pixel(std::min(kc, n - 1));
                const int size = static_cast<int>(uniform(1, 40));
                const std::int64_t l = std::clamp<std::int64_t>(cx - uniform(0, size), INT_MIN, INT_MAX - size);
                const std::int64_t t = std::clamp<std::int64_t>(cy - uniform(0, size), INT_MIN, INT_MAX - size);
                const Rect clip{static_cast<int>(l), static_cast<int>(t), static_cast<int>(l + size), static_cast<int>(t + size)};
                // Each pixel moves the major axis by one, so pixels in the
                // clip lie within `size` steps of kc.
                std::vector<Point> expected;
                for (std::int64_t k = std::max<std::int64_t>(0, kc - 2 * size); k < std::min(n, kc + 2 * size); ++k) {
                    const auto [x, y] = pixel(k);
                    if (inside(clip, x, y))
                        expected.push_back({static_cast<int>(x), static_cast<int>(y)});
                }
                SCOPED_TRACE(describe(a, b, clip));
                ASSERT_EQ(clipped(a, b, clip), expected);
                expectXorInverts(a, b, clip, expected);
            }
        }
    }
}
