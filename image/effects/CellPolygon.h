// One small polygon of a cell effect (at most kMaxPoints corners), giving its
// pixels row by row as spans.
//
// The pixels are exactly those of platform::PolygonRegion built from the same
// points: even-odd rule, an edge counting for rows [lower y, upper y), the
// crossing x rounded up, so the edge at the lower row and the left edge are in
// and the opposite edges out. The cell effects build such polygons by the
// hundred thousand; this keeps the rule without the region's allocations.
// Coordinates are whatever the caller builds the polygon in (the effects use
// stored rows, row 0 at the bottom).
#pragma once

#include "Geometry.h"
#include "PolygonRegion.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace effects {

using platform::Span;

class CellPolygon {
public:
    static constexpr int kMaxPoints = 8;
    // Enough room for the spans of any row.
    static constexpr int kMaxSpans = kMaxPoints / 2;

    CellPolygon() = default;
    CellPolygon(std::initializer_list<platform::Point> points) : CellPolygon(points.begin(), static_cast<int>(points.size())) {}
    CellPolygon(const platform::Point* points, int count)
    {
        if (count < 3 || count > kMaxPoints)
            return;
        std::int64_t ymin = std::numeric_limits<std::int64_t>::max();
        std::int64_t ymax = std::numeric_limits<std::int64_t>::min();
        for (int i = 0; i < count; ++i) {
            const platform::Point& a = points[i];
            const platform::Point& b = points[(i + 1) % count];
            if (a.y == b.y)
                continue;
            edges_[edgeCount_++] = a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y};
            ymin = std::min<std::int64_t>(ymin, std::min(a.y, b.y));
            ymax = std::max<std::int64_t>(ymax, std::max(a.y, b.y));
        }
        if (edgeCount_ > 0) {
            top_ = static_cast<int>(ymin);
            end_ = static_cast<int>(ymax);
        }
    }

    // Rows that may hold pixels: firstRow() <= y < endRow().
    int firstRow() const { return top_; }
    int endRow() const { return end_; }

    // The spans of row y, sorted and disjoint (touching ones merged); returns
    // how many were written to out (room for kMaxSpans).
    int rowSpans(int y, Span* out) const
    {
        if (y < top_ || y >= end_)
            return 0;
        std::int64_t xs[kMaxPoints];
        int n = 0;
        for (int e = 0; e < edgeCount_; ++e) {
            const Edge& ed = edges_[e];
            if (y < ed.y0 || y >= ed.y1)
                continue;
            const std::int64_t num = (y - ed.y0) * (ed.x1 - ed.x0);
            const std::int64_t den = ed.y1 - ed.y0;
            std::int64_t q = num / den;
            if (num % den != 0 && num > 0)
                ++q;
            // Insertion keeps the few crossings sorted.
            int k = n++;
            const std::int64_t x = ed.x0 + q;
            while (k > 0 && xs[k - 1] > x) {
                xs[k] = xs[k - 1];
                --k;
            }
            xs[k] = x;
        }
        int count = 0;
        for (int i = 0; i + 1 < n; i += 2) {
            if (xs[i] >= xs[i + 1])
                continue;
            const int x0 = clampInt(xs[i]), x1 = clampInt(xs[i + 1]);
            if (count > 0 && out[count - 1].x1 >= x0)
                out[count - 1].x1 = std::max(out[count - 1].x1, x1);
            else
                out[count++] = {x0, x1};
        }
        return count;
    }

private:
    struct Edge {
        std::int64_t x0, y0, x1, y1; // y0 < y1
    };
    static int clampInt(std::int64_t v)
    {
        return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    }

    Edge edges_[kMaxPoints] = {};
    int edgeCount_ = 0;
    int top_ = 0, end_ = 0;
};

// Spans clipped to the columns [left, right).
inline int clipSpans(Span* spans, int count, int left, int right)
{
    int out = 0;
    for (int i = 0; i < count; ++i) {
        const int x0 = std::max(spans[i].x0, left), x1 = std::min(spans[i].x1, right);
        if (x0 < x1)
            spans[out++] = {x0, x1};
    }
    return out;
}

// The parts of spans a not covered by spans b (both sorted and disjoint):
// "in the second polygon unless in the first". Room for ca + cb spans in out.
inline int subtractSpans(const Span* a, int ca, const Span* b, int cb, Span* out)
{
    int count = 0;
    for (int i = 0; i < ca; ++i) {
        int x = a[i].x0;
        const int end = a[i].x1;
        for (int j = 0; j < cb && x < end; ++j) {
            if (b[j].x1 <= x || b[j].x0 >= end)
                continue;
            if (b[j].x0 > x)
                out[count++] = {x, b[j].x0};
            x = std::max(x, b[j].x1);
        }
        if (x < end)
            out[count++] = {x, end};
    }
    return count;
}

} // namespace effects
