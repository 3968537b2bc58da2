#include "PolygonRegion.h"

#include "Ik5.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

__extension__ using Wide = __int128;

// Every region is cut to this rectangle before its spans are built: no plane
// is larger than the picture library's largest side, and a margin of one such
// side on each side keeps whatever a view or a shape can place around a
// picture. Rows outside it would only cost time and memory, however far the
// points reach.
constexpr Rect kRegionLimits{-kIk5MaxSide, -kIk5MaxSide, 2 * kIk5MaxSide, 2 * kIk5MaxSide};

Rect withinLimits(const Rect& r)
{
    return intersect(r, kRegionLimits);
}

struct Edge {
    std::int64_t x0, y0, x1, y1; // y0 < y1
};

// An edge while rows cross it. Its exact crossing with row y is
// x0 + (y - y0)(x1 - x0) / (y1 - y0), kept as whole + rem / den with
// 0 <= rem < den and stepped from row to row without dividing; the pixel
// column is that value rounded up. Small, as rows of a crowded region step
// many of them.
struct ActiveEdge {
    std::int64_t whole, stepWhole;
    std::uint32_t rem, stepRem, den; // den = y1 - y0 < 2^32
    int y1;

    ActiveEdge(const Edge& e, std::int64_t y)
        : den(static_cast<std::uint32_t>(e.y1 - e.y0)), y1(static_cast<int>(e.y1))
    {
        const std::int64_t dx = e.x1 - e.x0, d = e.y1 - e.y0;
        // Wide products: the points may lie anywhere in the int range.
        const Wide num = Wide{y - e.y0} * dx;
        Wide q = num / d, r = num % d;
        if (r < 0)
            r += d, --q;
        whole = e.x0 + static_cast<std::int64_t>(q);
        rem = static_cast<std::uint32_t>(r);
        stepWhole = dx / d;
        std::int64_t sr = dx % d;
        if (sr < 0)
            sr += d, --stepWhole;
        stepRem = static_cast<std::uint32_t>(sr);
    }
    std::int64_t column() const { return whole + (rem != 0); }
    void nextRow()
    {
        // Without a branch: the carry is as likely as not on a crowded row.
        const std::uint64_t r = std::uint64_t{rem} + stepRem;
        const std::uint64_t carry = r >= den;
        whole += stepWhole + static_cast<std::int64_t>(carry);
        rem = static_cast<std::uint32_t>(r - (carry * den));
    }
};

} // namespace

PolygonRegion::PolygonRegion(std::span<const Point> polygon) : PolygonRegion(polygon, kRegionLimits) {}

// Rows are built top to bottom with a list of the edges that cross the row,
// so a region costs its rows, its edges and its crossings. A row's pixels are
// those with an odd number of crossings at or left of them; its crossings are
// sorted, or, when there are many for the row's width, counted column by
// column.
PolygonRegion::PolygonRegion(std::span<const Point> polygon, const Rect& clipRect)
{
    const std::size_t n = polygon.size();
    const Rect clip = withinLimits(clipRect);
    if (n < 3 || clip.isEmpty())
        return;
    // Edges that cross a row of the clip; horizontal ones cross none.
    std::vector<Edge> edges;
    edges.reserve(n);
    std::int64_t ymax = std::numeric_limits<std::int64_t>::min();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        if (a.y == b.y)
            continue;
        const Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y};
        if (e.y1 <= clip.top || e.y0 >= clip.bottom)
            continue;
        ymax = std::max(ymax, e.y1);
        edges.push_back(e);
    }
    if (edges.empty())
        return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    const std::int64_t ymin = std::max<std::int64_t>(edges.front().y0, clip.top);
    ymax = std::min<std::int64_t>(ymax, clip.bottom);

    top_ = static_cast<int>(ymin);
    rowStart_.reserve(static_cast<std::size_t>(ymax - ymin) + 1);
    const std::int64_t width = std::int64_t{clip.right} - clip.left;
    std::vector<ActiveEdge> active;
    std::vector<int> xs;
    std::vector<std::uint8_t> toggles; // per column from clip.left to clip.right, while counting
    auto emit = [this](int x0, int x1) {
        if (spans_.size() > rowStart_.back() && spans_.back().x1 >= x0)
            spans_.back().x1 = std::max(spans_.back().x1, x1);
        else
            spans_.push_back({x0, x1});
    };
    std::size_t next = 0;
    for (std::int64_t y = ymin; y < ymax; ++y) {
        rowStart_.push_back(spans_.size());
        while (next < edges.size() && edges[next].y0 <= y)
            active.emplace_back(edges[next++], y);
        // Crossings, cut to the clip's columns (cutting keeps their order):
        // sorted, or toggled in their columns when the row has many for its
        // width. Edges that end above the row leave the list.
        const bool counting = static_cast<std::int64_t>(active.size()) * 16 >= width;
        if (counting)
            toggles.resize(static_cast<std::size_t>(width) + 1);
        xs.clear();
        for (std::size_t i = 0; i < active.size();) {
            ActiveEdge& e = active[i];
            if (e.y1 <= y) {
                e = active.back();
                active.pop_back();
                continue;
            }
            const int x = static_cast<int>(std::clamp<std::int64_t>(e.column(), clip.left, clip.right));
            if (counting)
                toggles[static_cast<std::size_t>(x - clip.left)] ^= 1;
            else
                xs.push_back(x);
            e.nextRow();
            ++i;
        }
        // A closed outline crosses every row an even number of times.
        if (!counting) {
            std::sort(xs.begin(), xs.end());
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
                if (xs[i] < xs[i + 1])
                    emit(xs[i], xs[i + 1]);
            continue;
        }
        bool in = false;
        int from = 0;
        for (std::int64_t i = 0; i <= width; ++i) {
            std::uint8_t& t = toggles[static_cast<std::size_t>(i)];
            if (t) {
                t = 0;
                const int x = static_cast<int>(clip.left + i);
                if (in)
                    emit(from, x);
                else
                    from = x;
                in = !in;
            }
        }
    }
    rowStart_.push_back(spans_.size());
    finish();
}

PolygonRegion PolygonRegion::fromRect(const Rect& rect)
{
    PolygonRegion region;
    const Rect r = withinLimits(rect);
    if (r.isEmpty())
        return region;
    region.top_ = r.top;
    for (int y = r.top; y < r.bottom; ++y) {
        region.rowStart_.push_back(region.spans_.size());
        region.spans_.push_back({r.left, r.right});
    }
    region.rowStart_.push_back(region.spans_.size());
    region.finish();
    return region;
}

// Drops empty rows at both ends and computes the bounding columns.
void PolygonRegion::finish()
{
    if (spans_.empty()) {
        *this = PolygonRegion();
        return;
    }
    std::size_t first = 0, last = rowStart_.size() - 1;
    while (first < last && rowStart_[first] == rowStart_[first + 1])
        ++first;
    while (last > first && rowStart_[last - 1] == rowStart_[last])
        --last;
    if (first > 0 || last < rowStart_.size() - 1) {
        std::vector<std::size_t> trimmed(rowStart_.begin() + static_cast<std::ptrdiff_t>(first),
                                         rowStart_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        top_ += static_cast<int>(first);
        rowStart_ = std::move(trimmed);
    }
    minX_ = std::numeric_limits<int>::max();
    maxX_ = std::numeric_limits<int>::min();
    for (std::size_t r = 0; r + 1 < rowStart_.size(); ++r) {
        if (rowStart_[r] == rowStart_[r + 1])
            continue;
        minX_ = std::min(minX_, spans_[rowStart_[r]].x0);
        maxX_ = std::max(maxX_, spans_[rowStart_[r + 1] - 1].x1);
    }
}

std::span<const Span> PolygonRegion::rowSpans(int y) const
{
    if (spans_.empty() || y < top_ || y >= endRow())
        return {};
    const std::size_t r = static_cast<std::size_t>(y - top_);
    return std::span<const Span>(spans_.data() + rowStart_[r], rowStart_[r + 1] - rowStart_[r]);
}

bool PolygonRegion::contains(int x, int y) const
{
    const auto row = rowSpans(y);
    auto it = std::upper_bound(row.begin(), row.end(), x, [](int v, const Span& s) { return v < s.x1; });
    return it != row.end() && it->x0 <= x;
}

Rect PolygonRegion::boundingBox() const
{
    if (spans_.empty())
        return {};
    return {minX_, top_, maxX_, endRow()};
}

PolygonRegion PolygonRegion::united(const PolygonRegion& other) const
{
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    PolygonRegion out;
    const int top = std::min(top_, other.top_);
    const int end = std::max(endRow(), other.endRow());
    out.top_ = top;
    std::vector<Span> merged;
    for (int y = top; y < end; ++y) {
        out.rowStart_.push_back(out.spans_.size());
        const auto a = rowSpans(y), b = other.rowSpans(y);
        merged.assign(a.begin(), a.end());
        merged.insert(merged.end(), b.begin(), b.end());
        std::sort(merged.begin(), merged.end(), [](const Span& p, const Span& q) { return p.x0 < q.x0; });
        for (const Span& s : merged) {
            if (out.spans_.size() > out.rowStart_.back() && out.spans_.back().x1 >= s.x0)
                out.spans_.back().x1 = std::max(out.spans_.back().x1, s.x1);
            else
                out.spans_.push_back(s);
        }
    }
    out.rowStart_.push_back(out.spans_.size());
    out.finish();
    return out;
}

PolygonRegion PolygonRegion::unionOf(std::span<const PolygonRegion> regions)
{
    PolygonRegion out;
    int top = std::numeric_limits<int>::max(), end = std::numeric_limits<int>::min();
    for (const PolygonRegion& r : regions)
        if (!r.isEmpty()) {
            top = std::min(top, r.top_);
            end = std::max(end, r.endRow());
        }
    if (top >= end)
        return out;
    // The spans of every region sorted into their rows, then each row sorted
    // by its first pixel and merged as united() merges two rows.
    const auto rows = static_cast<std::size_t>(static_cast<std::int64_t>(end) - top);
    std::vector<std::size_t> start(rows + 1, 0);
    for (const PolygonRegion& r : regions)
        for (std::size_t i = 0; i + 1 < r.rowStart_.size(); ++i)
            start[static_cast<std::size_t>(r.top_ - top) + i + 1] += r.rowStart_[i + 1] - r.rowStart_[i];
    for (std::size_t i = 0; i < rows; ++i)
        start[i + 1] += start[i];
    std::vector<Span> all(start[rows]);
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (const PolygonRegion& r : regions)
        for (std::size_t i = 0; i + 1 < r.rowStart_.size(); ++i) {
            std::size_t& at = fill[static_cast<std::size_t>(r.top_ - top) + i];
            at = static_cast<std::size_t>(std::copy(r.spans_.begin() + static_cast<std::ptrdiff_t>(r.rowStart_[i]),
                                                    r.spans_.begin() + static_cast<std::ptrdiff_t>(r.rowStart_[i + 1]),
                                                    all.begin() + static_cast<std::ptrdiff_t>(at)) -
                                          all.begin());
        }
    out.top_ = top;
    out.rowStart_.reserve(rows + 1);
    out.spans_.reserve(all.size());
    for (std::size_t y = 0; y < rows; ++y) {
        out.rowStart_.push_back(out.spans_.size());
        const auto first = all.begin() + static_cast<std::ptrdiff_t>(start[y]);
        const auto last = all.begin() + static_cast<std::ptrdiff_t>(start[y + 1]);
        std::sort(first, last, [](const Span& p, const Span& q) { return p.x0 < q.x0; });
        for (auto s = first; s != last; ++s) {
            if (out.spans_.size() > out.rowStart_.back() && out.spans_.back().x1 >= s->x0)
                out.spans_.back().x1 = std::max(out.spans_.back().x1, s->x1);
            else
                out.spans_.push_back(*s);
        }
    }
    out.rowStart_.push_back(out.spans_.size());
    out.spans_.shrink_to_fit();
    out.finish();
    return out;
}

bool operator==(const PolygonRegion& a, const PolygonRegion& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    if (a.top_ != b.top_ || a.endRow() != b.endRow())
        return false;
    for (int y = a.top_; y < a.endRow(); ++y) {
        const auto ra = a.rowSpans(y), rb = b.rowSpans(y);
        if (!std::equal(ra.begin(), ra.end(), rb.begin(), rb.end()))
            return false;
    }
    return true;
}

} // namespace platform
