// Square cells of the cell mosaics (beads, circle mosaic, crystal, weave): a
// cell centred at (cx, cy) covers the offsets dx, dy = -r .. r; only offsets
// inside the picture are read or written, dy outer and dx inner, and a later
// cell overwrites an earlier one.
//
// Every region these effects average over or paint is symmetric and convex
// along each row, so it is stored as one run dx = -hw .. hw per row of the
// cell. A shaded pixel is toByte((mean + light) - term) per channel, where the
// term depends only on the offset; the distinct terms are kept once, so a cell
// computes its colours once per distinct term and then copies bytes.
#pragma once

#include "CFwImage.h"
#include "Numeric.h"
#include "RowHost.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace shaded_cells {

// The rows of a cell's region: halfWidth[dy + r] is the largest |dx| of the
// run on that row, -1 when the row holds none.
struct Runs {
    int r = 0;
    std::vector<int> halfWidth;
};

// The square itself.
Runs squareRuns(int r);
// The offsets with dx * dx + dy * dy < limit.
Runs discRuns(int r, long long limit);
// The diamond |dx| + |dy| <= r.
Runs diamondRuns(int r);

// term(dx, dy) for every offset of the square, stored as an index into the
// distinct values.
struct Terms {
    int r = 0;
    std::vector<int> index;     // (2r + 1)^2, row dy + r, column dx + r
    std::vector<double> values; // the distinct terms
};

template <class TermOf>
Terms makeTerms(int r, TermOf&& termOf);

// Per channel (blue, green, red) the integer sum of the background pixels of
// the runs that lie inside the picture divided by their count in double
// precision; 0 when there are none. count receives the number of pixels.
struct Mean {
    double c[3] = {0.0, 0.0, 0.0};
    int count = 0;
};
Mean cellMean(const CFwImage& img, int cx, int cy, const Runs& runs);

// Paints the runs with toByte((mean + light) - term). lut is scratch space.
void paintShaded(CFwImage& img, int cx, int cy, const Runs& runs, const Terms& terms, const Mean& mean,
                 double light, std::vector<std::uint8_t>& lut);

// Paints the runs with the truncated mean.
void paintFlat(CFwImage& img, int cx, int cy, const Runs& runs, const Mean& mean);

// The row step of one row of cells that advances the progress bar by amount
// (at least 1): the whole advance is made before the events are delivered.
template <class Body>
void cellRow(int amount, Body&& body)
{
    platform::RowHost& host = platform::rowHost();
    platform::RowStep step(host, amount);
    body();
}

// ---- template definitions --------------------------------------------------

template <class TermOf>
Terms makeTerms(int r, TermOf&& termOf)
{
    Terms t;
    t.r = r;
    const int n = 2 * r + 1;
    std::vector<double> all(static_cast<std::size_t>(n) * n);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            all[static_cast<std::size_t>(dy + r) * n + (dx + r)] = termOf(dx, dy);
    t.values = all;
    std::sort(t.values.begin(), t.values.end());
    t.values.erase(std::unique(t.values.begin(), t.values.end()), t.values.end());
    t.index.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        t.index[i] = static_cast<int>(std::lower_bound(t.values.begin(), t.values.end(), all[i]) - t.values.begin());
    return t;
}

} // namespace shaded_cells
