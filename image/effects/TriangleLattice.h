// The triangular lattice of vertices that the shape mosaics, the disc and
// sphere patterns and the hexagon hue gradient cut their cells from, in stored
// coordinates (row 0 at the bottom).
//
// Band r runs from its apex line P[r] up to its base line L[r], R[r]; band 0
// from y = -a to y0, every later band h rows high, and the apexes of band r sit
// alternately on the right and left base points of band r - 1, so neighbouring
// bands are shifted by half a side. With an odd side the first cell of each
// row is one pixel narrower (half is rounded down).
#pragma once

#include "BandProgress.h"
#include "CellPolygon.h"
#include "Geometry.h"
#include "Numeric.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace effects {

struct TriangleLattice {
    int a = 0;    // side
    int h = 0;    // band height, trunc(0.87 a)
    int y0 = 0;   // base line of band 0, trunc(0.87 a - a)
    int half = 0; // a / 2
    int n = 0;    // vertex columns
    int f = 0;    // vertex rows
    std::vector<platform::Point> P, L, R;

    const platform::Point& p(int r, int i) const { return P[index(r, i)]; }
    const platform::Point& l(int r, int i) const { return L[index(r, i)]; }
    const platform::Point& rt(int r, int i) const { return R[index(r, i)]; }

    // side >= 2. Columns: ceil(width / a) + 1 + extraColumns; rows:
    // ceil((height + a) / h) + extraRows.
    TriangleLattice(int side, int width, int height, int extraColumns, int extraRows) : a(side)
    {
        h = -platform::truncToInt(a * (-0.87));
        y0 = platform::truncToInt(0.87 * a - a);
        half = a / 2;
        int c = 0;
        while (-static_cast<long long>(a) + static_cast<long long>(c) * a < width)
            ++c;
        int r0 = 0;
        while (-static_cast<long long>(a) + static_cast<long long>(r0) * h < height)
            ++r0;
        n = c + extraColumns;
        f = r0 + extraRows;
        const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(f);
        P.resize(cells);
        L.resize(cells);
        R.resize(cells);
        for (int i = 0; i < n; ++i)
            P[index(0, i)] = {-a + i * a, -a};
        L[index(0, 0)] = {-a - half, y0};
        R[index(0, 0)] = {-a + half, y0};
        for (int i = 1; i < n; ++i) {
            L[index(0, i)] = R[index(0, i - 1)];
            R[index(0, i)] = {R[index(0, i - 1)].x + a, R[index(0, i - 1)].y};
        }
        for (int r = 1; r < f; ++r) {
            for (int i = 0; i < n; ++i)
                P[index(r, i)] = (r % 2 == 1) ? R[index(r - 1, i)] : L[index(r - 1, i)];
            const platform::Point p0 = P[index(r, 0)];
            L[index(r, 0)] = {p0.x - half, p0.y + h};
            R[index(r, 0)] = {p0.x + half, p0.y + h};
            for (int i = 1; i < n; ++i) {
                L[index(r, i)] = R[index(r, i - 1)];
                R[index(r, i)] = {L[index(r, i)].x + a, L[index(r, i)].y};
            }
        }
    }

private:
    std::size_t index(int r, int i) const
    {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
    }
};

// A cell: its corners in order and its pixel box (inclusive bounds).
struct LatticeCell {
    platform::Point corners[6];
    int count = 0;
    int boxLeft = 0, boxBottom = 0, boxRight = 0, boxTop = 0;
    int band = 0, column = 0; // r and i of the lattice
    CellPolygon polygon() const { return CellPolygon(corners, count); }
};

// The hexagon over bands r and r + 1 (corners P[r][i], L[r][i], P[r+2][i],
// P[r+2][i+1], R[r][i+1], P[r][i+1]), its box rows P[r][i].y .. P[r+2][i].y
// and columns L[r][i].x .. R[r][i+1].x.
inline LatticeCell hexagonCell(const TriangleLattice& t, int r, int i)
{
    LatticeCell c;
    c.count = 6;
    c.corners[0] = t.p(r, i);
    c.corners[1] = t.l(r, i);
    c.corners[2] = t.p(r + 2, i);
    c.corners[3] = t.p(r + 2, i + 1);
    c.corners[4] = t.rt(r, i + 1);
    c.corners[5] = t.p(r, i + 1);
    c.boxBottom = t.p(r, i).y;
    c.boxTop = t.p(r + 2, i).y;
    c.boxLeft = t.l(r, i).x;
    c.boxRight = t.rt(r, i + 1).x;
    c.band = r;
    c.column = i;
    return c;
}

// The hexagon cells in their two passes: bands 0, 2, 4, ... with cells
// i = 0, 3, 6, ..., then bands 1, 3, 5, ... with cells i = 1, 4, 7, ..., both
// while i < n - 2. The passes stand three sides apart and together tile the
// plane, but the last columns stop where i < n - 2 ends, which can leave
// pixels at the picture's right edge in no cell. One band step (progress + h)
// before each band's cells, also for a band without cells.
template <class CellFn>
void forEachHexagonCell(const TriangleLattice& t, CellFn&& cellFn)
{
    platform::RowHost& host = platform::rowHost();
    if (t.f >= 3) {
        for (int k = 0; k < (t.f - 1) / 2; ++k) {
            BandStep step(host, t.h);
            for (int i = 0; t.n >= 3 && i < t.n - 2; i += 3)
                cellFn(hexagonCell(t, 2 * k, i));
        }
    }
    if (t.f >= 4) {
        for (int k = 0; k < (t.f - 2) / 2; ++k) {
            BandStep step(host, t.h);
            for (int i = 1; t.n >= 4 && i < t.n - 2; i += 3)
                cellFn(hexagonCell(t, 2 * k + 1, i));
        }
    }
}

inline LatticeCell makeCell(std::initializer_list<platform::Point> corners, int left, int bottom, int right, int top)
{
    LatticeCell c;
    for (const platform::Point& p : corners)
        c.corners[c.count++] = p;
    c.boxLeft = left;
    c.boxBottom = bottom;
    c.boxRight = right;
    c.boxTop = top;
    return c;
}

// The triangle cells: bands r = 0 .. f - 2, in each for i = 0 .. n - 2 the
// upward cell (P[r][i], L[r][i], R[r][i]) and the downward cell (P[r][i],
// P[r][i+1], R[r][i]). One band step (progress + h) per band.
template <class CellFn>
void forEachTriangleCell(const TriangleLattice& t, CellFn&& cellFn)
{
    platform::RowHost& host = platform::rowHost();
    for (int r = 0; r + 1 < t.f; ++r) {
        BandStep step(host, t.h);
        for (int i = 0; i + 1 < t.n; ++i) {
            const platform::Point p = t.p(r, i), l = t.l(r, i), rt = t.rt(r, i), next = t.p(r, i + 1);
            cellFn(makeCell({p, l, rt}, l.x, p.y, rt.x, l.y));
            cellFn(makeCell({p, next, rt}, p.x, p.y, next.x, rt.y));
        }
    }
}

// The diamond cells: the triangle (P, L, R) of band r joined with the lattice
// point D of band r + 1 opposite its apex. Even bands with D = R[r+1][i-1]
// for i = 1 .. n - 2 (cell 0 lies wholly left of the picture and has no such
// point), then odd bands with D = R[r+1][i] for i = 0 .. n - 2. One band step
// per band.
template <class CellFn>
void forEachDiamondCell(const TriangleLattice& t, CellFn&& cellFn)
{
    platform::RowHost& host = platform::rowHost();
    auto diamond = [&](int r, int i, platform::Point d) {
        const platform::Point p = t.p(r, i), l = t.l(r, i), rt = t.rt(r, i);
        cellFn(makeCell({p, l, d, rt}, l.x, p.y, rt.x, d.y));
    };
    if (t.f >= 2) {
        for (int k = 0; k < t.f / 2; ++k) {
            BandStep step(host, t.h);
            const int r = 2 * k;
            for (int i = 1; i + 1 < t.n; ++i)
                diamond(r, i, t.rt(r + 1, i - 1));
        }
    }
    if (t.f >= 3) {
        for (int k = 0; k < (t.f - 1) / 2; ++k) {
            BandStep step(host, t.h);
            const int r = 2 * k + 1;
            for (int i = 0; i + 1 < t.n; ++i)
                diamond(r, i, t.rt(r + 1, i));
        }
    }
}

// Runs fn(y, spans, count) for every row of the cell's box inside a picture of
// width x height, with the polygon's spans clipped to the box and the picture.
template <class RowFn>
void forEachCellRow(const CellPolygon& poly, int boxLeft, int boxBottom, int boxRight, int boxTop, int width,
                    int height, RowFn&& fn)
{
    const int y0 = std::max({boxBottom, poly.firstRow(), 0});
    const int y1 = std::min({boxTop + 1, poly.endRow(), height});
    const int left = std::max(boxLeft, 0);
    const int right = std::min(boxRight + 1, width);
    if (left >= right)
        return;
    Span spans[CellPolygon::kMaxSpans];
    for (int y = y0; y < y1; ++y) {
        int count = poly.rowSpans(y, spans);
        count = clipSpans(spans, count, left, right);
        if (count > 0)
            fn(y, spans, count);
    }
}

} // namespace effects
