/*
 * Builds the row runs of square, disc and diamond cells, averages the background pixels under a
 * cell's runs and paints the display pixels of the same runs. A caller builds a cell's Runs, and
 * for shaded cells its Terms, once; then for each cell it calls cellMean and passes the result to
 * paintShaded or paintFlat. paintShaded reads terms.index with runs.r as the stride, so both must
 * be built with the same r.
 */
#include "ShadedCells.h"

#include <algorithm>

namespace shaded_cells {

Runs squareRuns(int r)
{
    Runs runs;
    runs.r = r;
    runs.halfWidth.assign(static_cast<std::size_t>(2 * r + 1), r);
    return runs;
}

// hw grows while the next column is still strictly inside the limit, capped at r; a row where even
// dx = 0 fails keeps -1. Example r = 2, limit = 5: dy = 0 gives 2, dy = ±1 gives 1 (4 + 1 is not
// below 5), dy = ±2 gives 0.
Runs discRuns(int r, long long limit)
{
    Runs runs;
    runs.r = r;
    runs.halfWidth.assign(static_cast<std::size_t>(2 * r + 1), -1);
    for (int dy = -r; dy <= r; ++dy) {
        int hw = -1;
        while (hw < r && static_cast<long long>(hw + 1) * (hw + 1) + static_cast<long long>(dy) * dy < limit)
            ++hw;
        runs.halfWidth[static_cast<std::size_t>(dy + r)] = hw;
    }
    return runs;
}

Runs diamondRuns(int r)
{
    Runs runs;
    runs.r = r;
    runs.halfWidth.resize(static_cast<std::size_t>(2 * r + 1));
    for (int dy = -r; dy <= r; ++dy)
        runs.halfWidth[static_cast<std::size_t>(dy + r)] = r - (dy < 0 ? -dy : dy);
    return runs;
}

namespace {

// The columns of a run clipped to the picture; false when nothing is left.
inline bool clipRun(int cx, int hw, int width, int& lo, int& hi)
{
    // A -1 half width gives lo > hi for any centre, so rows without a run are skipped.
    lo = std::max(cx - hw, 0);
    hi = std::min(cx + hw, width - 1);
    return lo <= hi;
}

} // namespace

Mean cellMean(const CFwImage& img, int cx, int cy, const Runs& runs)
{
    const int r = runs.r;
    int s0 = 0, s1 = 0, s2 = 0, count = 0;
    // Rows are clipped to the picture first, so row() is only asked for rows 0 .. height - 1.
    const int dyLo = std::max(-r, -cy), dyHi = std::min(r, img.height - 1 - cy);
    for (int dy = dyLo; dy <= dyHi; ++dy) {
        int lo, hi;
        if (!clipRun(cx, runs.halfWidth[static_cast<std::size_t>(dy + r)], img.width, lo, hi))
            continue;
        const BYTE* p = img.backPixels.row(cy + dy) + 3 * static_cast<std::size_t>(lo);
        for (int x = lo; x <= hi; ++x, p += 3) {
            s0 += p[0];
            s1 += p[1];
            s2 += p[2];
        }
        count += hi - lo + 1;
    }
    Mean m;
    m.count = count;
    // With no pixel inside the picture the mean stays 0 in every channel.
    if (count > 0) {
        m.c[0] = s0 / static_cast<double>(count);
        m.c[1] = s1 / static_cast<double>(count);
        m.c[2] = s2 / static_cast<double>(count);
    }
    return m;
}

void paintShaded(CFwImage& img, int cx, int cy, const Runs& runs, const Terms& terms, const Mean& mean,
                 double light, std::vector<std::uint8_t>& lut)
{
    const int r = runs.r;
    const int dyLo = std::max(-r, -cy), dyHi = std::min(r, img.height - 1 - cy);
    // A cell wholly outside the picture returns before the table is rebuilt.
    if (dyLo > dyHi || cx + r < 0 || cx - r >= img.width)
        return;
    const double base[3] = {mean.c[0] + light, mean.c[1] + light, mean.c[2] + light};
    // Four bytes per distinct term, three used; rebuilt per cell because base depends on this
    // cell's mean.
    lut.resize(terms.values.size() * 4);
    for (std::size_t k = 0; k < terms.values.size(); ++k) {
        const double t = terms.values[k];
        lut[4 * k] = platform::toByte(base[0] - t);
        lut[4 * k + 1] = platform::toByte(base[1] - t);
        lut[4 * k + 2] = platform::toByte(base[2] - t);
    }
    const int n = 2 * r + 1;
    for (int dy = dyLo; dy <= dyHi; ++dy) {
        int lo, hi;
        if (!clipRun(cx, runs.halfWidth[static_cast<std::size_t>(dy + r)], img.width, lo, hi))
            continue;
        // Starts at the clipped run's first column inside the square. Example cx = 1, r = 3, lo =
        // 0: column 2 of row dy + 3.
        const int* idx = terms.index.data() + static_cast<std::size_t>(dy + r) * n + (lo - cx + r);
        BYTE* p = img.dispPixels.row(cy + dy) + 3 * static_cast<std::size_t>(lo);
        for (int x = lo; x <= hi; ++x, p += 3, ++idx) {
            const std::uint8_t* c = lut.data() + 4 * static_cast<std::size_t>(*idx);
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
        }
    }
}

void paintFlat(CFwImage& img, int cx, int cy, const Runs& runs, const Mean& mean)
{
    const int r = runs.r;
    // There is no early return; a cell outside the picture just runs zero rows or skips every run.
    const BYTE c0 = platform::toByte(mean.c[0]), c1 = platform::toByte(mean.c[1]), c2 = platform::toByte(mean.c[2]);
    const int dyLo = std::max(-r, -cy), dyHi = std::min(r, img.height - 1 - cy);
    for (int dy = dyLo; dy <= dyHi; ++dy) {
        int lo, hi;
        if (!clipRun(cx, runs.halfWidth[static_cast<std::size_t>(dy + r)], img.width, lo, hi))
            continue;
        BYTE* p = img.dispPixels.row(cy + dy) + 3 * static_cast<std::size_t>(lo);
        for (int x = lo; x <= hi; ++x, p += 3) {
            p[0] = c0;
            p[1] = c1;
            p[2] = c2;
        }
    }
}

} // namespace shaded_cells
