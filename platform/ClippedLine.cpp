#include "ClippedLine.h"

#include <algorithm>

namespace platform {

namespace {

__extension__ using Wide = __int128;

// The walk of a line with major extent M and minor extent m (M >= m, M > 0)
// takes one major step at every pixel; after k pixels it has taken
// floor((2mk + M) / 2M) minor steps. An axis's position after k pixels is
// offset(k) steps from the start, offset never decreasing.
struct Axis {
    std::int64_t major, minor; // M and this axis's extent
    bool isMajor;

    std::int64_t offset(std::int64_t k) const
    {
        if (isMajor)
            return k;
        return static_cast<std::int64_t>((Wide{2} * minor * k + major) / (Wide{2} * major));
    }
    // The first k with offset(k) >= c, or limit when there is none before it.
    std::int64_t firstReaching(std::int64_t c, std::int64_t limit) const
    {
        if (c <= 0)
            return 0;
        if (isMajor)
            return std::min(c, limit);
        if (minor == 0)
            return limit;
        // floor((2mk + M) / 2M) >= c  <=>  k >= M(2c - 1) / 2m
        const Wide num = Wide{major} * (Wide{2} * c - 1), den = Wide{2} * minor;
        const Wide k = (num + den - 1) / den;
        return k < limit ? static_cast<std::int64_t>(k) : limit;
    }
};

} // namespace

LineRun clipLine(Point a, Point b, const Rect& clip)
{
    LineRun run;
    const std::int64_t adx = b.x > a.x ? std::int64_t{b.x} - a.x : std::int64_t{a.x} - b.x;
    const std::int64_t ady = b.y > a.y ? std::int64_t{b.y} - a.y : std::int64_t{a.y} - b.y;
    run.dx = adx;
    run.dy = -ady;
    run.sx = a.x < b.x ? 1 : -1;
    run.sy = a.y < b.y ? 1 : -1;
    const std::int64_t n = std::max(adx, ady);
    if (n == 0 || clip.isEmpty())
        return run;
    const bool xMajor = adx >= ady;
    const Axis ax{n, adx, xMajor}, ay{n, ady, !xMajor};
    // The steps at which an axis lies in [lo, hi) of the clip, as offsets
    // from the start in the direction of travel.
    auto steps = [n](const Axis& axis, std::int64_t from, int step, std::int64_t lo, std::int64_t hi,
                     std::int64_t& first, std::int64_t& end) {
        const std::int64_t near = step > 0 ? lo - from : from - (hi - 1);
        const std::int64_t far = step > 0 ? hi - 1 - from : from - lo;
        first = axis.firstReaching(near, n);
        end = axis.firstReaching(far + 1, n);
    };
    std::int64_t x0, x1, y0, y1;
    steps(ax, a.x, run.sx, clip.left, clip.right, x0, x1);
    steps(ay, a.y, run.sy, clip.top, clip.bottom, y0, y1);
    const std::int64_t k0 = std::max(x0, y0), k1 = std::min(x1, y1);
    if (k0 >= k1)
        return run;
    const std::int64_t i = ax.offset(k0), j = ay.offset(k0);
    run.start = {static_cast<int>(a.x + run.sx * i), static_cast<int>(a.y + run.sy * j)};
    run.count = k1 - k0;
    // The error after i steps across and j steps down, as the walk keeps it;
    // it stays within a few times the extents.
    run.err = static_cast<std::int64_t>(Wide{adx} * (1 + j) - Wide{ady} * (1 + i));
    return run;
}

void xorLine(std::uint8_t* bits, std::ptrdiff_t bytesPerLine, Point origin, Point a, Point b, const Rect& clip)
{
    clipLine(a, b, clip).forEach([&](int x, int y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::ptrdiff_t>(y - origin.y) * bytesPerLine);
        row[x - origin.x] ^= 0x00FFFFFFu;
    });
}

void xorRectOutline(std::uint8_t* bits, std::ptrdiff_t bytesPerLine, Point origin, const Rect& r, const Rect& clip)
{
    const auto xorPixel = [&](int x, int y) {
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
            return;
        auto* row = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::ptrdiff_t>(y - origin.y) * bytesPerLine);
        row[x - origin.x] ^= 0x00FFFFFFu;
    };
    const int right = r.right - 1, bottom = r.bottom - 1;
    if (right < r.left || bottom < r.top)
        return;
    for (int x = r.left; x <= right; ++x) {
        xorPixel(x, r.top);
        if (bottom != r.top)
            xorPixel(x, bottom);
    }
    for (int y = r.top + 1; y < bottom; ++y) {
        xorPixel(r.left, y);
        if (right != r.left)
            xorPixel(right, y);
    }
}

} // namespace platform
