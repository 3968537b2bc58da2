// A region of pixels made from polygons with the even-odd (alternate) rule,
// kept as sorted spans per row.
//
// Boundary rule, the same everywhere in the system and the same as
// QRegion(polygon, Qt::OddEvenFill): pixel (x, y) is sampled at the lattice
// point (x, y); an edge counts for row y when y lies in [top, bottom) of the
// edge; on row y the pixels from ceil(entry) up to, but not including,
// ceil(exit) are inside. So left and top edges are in, right and bottom edges
// out: the polygon (0,0) (10,0) (10,10) (0,10) covers pixels 0..9 x 0..9.
//
// A region holds only pixels within one picture side of the largest picture
// (columns and rows from -kIk5MaxSide up to 2 * kIk5MaxSide): points from a
// damaged file may reach anywhere, but building the region costs at most
// those rows. A caller that knows the plane the region is used on passes its
// rectangle as the clip: the region then holds only the pixels there, and
// costs no more rows, and no more spans a row, than that plane has.
#pragma once

#include "Geometry.h"

#include <cstddef>
#include <span>
#include <vector>

namespace platform {

struct Span {
    int x0; // first pixel inside
    int x1; // first pixel after the span
    friend bool operator==(const Span&, const Span&) = default;
};

class PolygonRegion {
public:
    PolygonRegion() = default;
    explicit PolygonRegion(std::span<const Point> polygon);
    // The pixels of the polygon inside clip (itself cut to the range above);
    // inside clip they are the same as those of the region without it.
    PolygonRegion(std::span<const Point> polygon, const Rect& clip);
    static PolygonRegion fromRect(const Rect& r);

    bool isEmpty() const { return spans_.empty(); }
    bool contains(int x, int y) const;
    // The smallest rectangle holding every pixel; empty when the region is.
    Rect boundingBox() const;
    // Spans of row y, sorted and disjoint; empty outside the region's rows.
    std::span<const Span> rowSpans(int y) const;
    int firstRow() const { return top_; }
    int endRow() const { return top_ + static_cast<int>(rowStart_.empty() ? 0 : rowStart_.size() - 1); }

    PolygonRegion united(const PolygonRegion& other) const;
    void unite(const PolygonRegion& other) { *this = united(other); }
    // The union of many regions in one pass over their rows: the same as
    // uniting them one by one, at the cost of sorting each row's spans once.
    static PolygonRegion unionOf(std::span<const PolygonRegion> regions);

    friend bool operator==(const PolygonRegion& a, const PolygonRegion& b);

private:
    int top_ = 0;
    std::vector<std::size_t> rowStart_; // rows + 1 offsets into spans_
    std::vector<Span> spans_;
    int minX_ = 0, maxX_ = 0;           // bounding columns, maxX_ exclusive

    void finish();
};

} // namespace platform
