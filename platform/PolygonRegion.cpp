#include "PolygonRegion.h"

#include "Ik5.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

struct Edge {
    std::int64_t x0, y0, x1, y1; // y0 < y1
};

__extension__ using Wide = __int128;

// ceil(a / b) for b > 0.
Wide ceilDiv(Wide a, Wide b)
{
    Wide q = a / b;
    if ((a % b) != 0 && a > 0)
        ++q;
    return q;
}

// Every region is cut to this rectangle before its spans are built: no plane
// is larger than the picture library's largest side, and a margin of one such
// side on each side keeps whatever a view or a shape can place around a
// picture. Rows outside it would only cost time and memory, however far the
// points reach.
constexpr Rect kRegionLimits{-kIk5MaxSide, -kIk5MaxSide, 2 * kIk5MaxSide, 2 * kIk5MaxSide};

Rect withinLimits(const Rect& r)
{
    return {std::max(r.left, kRegionLimits.left), std::max(r.top, kRegionLimits.top),
            std::min(r.right, kRegionLimits.right), std::min(r.bottom, kRegionLimits.bottom)};
}

} // namespace

PolygonRegion::PolygonRegion(std::span<const Point> polygon) : PolygonRegion(polygon, kRegionLimits) {}

PolygonRegion::PolygonRegion(std::span<const Point> polygon, const Rect& clipRect)
{
    const std::size_t n = polygon.size();
    const Rect clip = withinLimits(clipRect);
    if (n < 3 || clip.isEmpty())
        return;
    std::vector<Edge> edges;
    edges.reserve(n);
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
        return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    top_ = static_cast<int>(ymin);
    const std::int64_t rows = ymax - ymin;
    rowStart_.reserve(static_cast<std::size_t>(rows) + 1);
    std::vector<const Edge*> active;
    std::vector<std::int64_t> xs;
    std::size_t next = 0;
    for (std::int64_t y = ymin; y < ymax; ++y) {
        rowStart_.push_back(spans_.size());
        while (next < edges.size() && edges[next].y0 <= y)
            active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }),
                     active.end());
        xs.clear();
        for (const Edge* e : active) {
            // Exact crossing x0 + (y - y0)(x1 - x0)/(y1 - y0), rounded up to a pixel.
            // Wide products: the points may lie anywhere in the int range.
            xs.push_back(e->x0 + static_cast<std::int64_t>(ceilDiv(Wide{y - e->y0} * (e->x1 - e->x0), e->y1 - e->y0)));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int x0 = static_cast<int>(std::clamp<std::int64_t>(xs[i], clip.left, clip.right));
            const int x1 = static_cast<int>(std::clamp<std::int64_t>(xs[i + 1], clip.left, clip.right));
            if (x0 >= x1)
                continue;
            if (!spans_.empty() && spans_.size() > rowStart_.back() && spans_.back().x1 >= x0)
                spans_.back().x1 = std::max(spans_.back().x1, x1);
            else
                spans_.push_back({x0, x1});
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
