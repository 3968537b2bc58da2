// What the photo-edit kernels of the sharpening, detail and rank families
// share beyond PhotoEditCommon.h: the square window cut at the picture's
// edges, moved along a row over per-channel byte histograms, and the per-byte
// strength mix.
#pragma once

#include "CFwImage.h"
#include "PhotoEditCommon.h"

#include "Numeric.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace photo_edit {

// The double nearest to 1/255 (0.00392156862745098).
inline constexpr double kInv255 = 1.0 / 255;

// The positions pos - radius .. pos + radius that lie in 0 .. size - 1
// (radius >= 0, 0 <= pos < size); written so that no sum can overflow.
struct Reach {
    int lo;
    int hi;
    int count() const { return hi - lo + 1; }
};
inline Reach windowAlong(int pos, int radius, int size)
{
    return {pos - std::min(radius, pos), pos + std::min(radius, size - 1 - pos)};
}

// The byte counts of one channel's window: the 256 fine counts, and per 16
// values a coarse count and sum, so a rank or a one-sided sum takes at most
// 32 steps.
class ByteHistogram {
public:
    void clear()
    {
        std::fill(std::begin(fine_), std::end(fine_), 0);
        std::fill(std::begin(coarseCount_), std::end(coarseCount_), 0);
        std::fill(std::begin(coarseSum_), std::end(coarseSum_), 0);
    }
    void add(BYTE v, int times)
    {
        fine_[v] += times;
        coarseCount_[v >> 4] += times;
        coarseSum_[v >> 4] += static_cast<long long>(times) * v;
    }
    // The value at position rank (0-based) in ascending order; rank < count.
    BYTE at(long long rank) const
    {
        int b = 0;
        long long below = 0;
        while (below + coarseCount_[b] <= rank)
            below += coarseCount_[b++];
        int v = 16 * b;
        while (below + fine_[v] <= rank)
            below += fine_[v++];
        return static_cast<BYTE>(v);
    }
    // Adds the number and the sum of the counted bytes at least p (Above) or
    // at most p.
    template <bool Above>
    void addSide(BYTE p, long long& count, long long& sum) const
    {
        const int b = p >> 4;
        const int from = Above ? p : 16 * b, to = Above ? 16 * b + 15 : p;
        for (int v = from; v <= to; ++v) {
            count += fine_[v];
            sum += static_cast<long long>(fine_[v]) * v;
        }
        for (int k = Above ? b + 1 : 0; k < (Above ? 16 : b); ++k) {
            count += coarseCount_[k];
            sum += coarseSum_[k];
        }
    }

private:
    long long fine_[256] = {};
    long long coarseCount_[16] = {};
    long long coarseSum_[16] = {};
};

// Moves the window of half-size radius (cut at the edges) along row y over
// the columns x0 .. x1 - 1: count(column, rows, +1 or -1) adds or removes a
// column of the window's rows, so that the caller's counts hold the window
// of x when visit(x, rows, cols) runs.
template <class Count, class Visit>
void slideWindowAlongRow(int y, int x0, int x1, int radius, int w, int h, Count&& count, Visit&& visit)
{
    if (x0 >= x1)
        return;
    const Reach rows = windowAlong(y, radius, h);
    Reach cols = windowAlong(x0, radius, w);
    for (int j = cols.lo; j <= cols.hi; ++j)
        count(j, rows, 1);
    for (int x = x0; x < x1; ++x) {
        const Reach next = windowAlong(x, radius, w);
        for (int j = cols.lo; j < next.lo; ++j)
            count(j, rows, -1);
        for (int j = cols.hi + 1; j <= next.hi; ++j)
            count(j, rows, 1);
        cols = next;
        visit(x, rows, cols);
    }
}

// One column of the window's rows added to (times 1) or taken from (times
// -1) the three channels' histograms.
inline void countColumn(const Plane& back, int x, const Reach& rows, int times, ByteHistogram hist[3])
{
    for (int y = rows.lo; y <= rows.hi; ++y) {
        const BYTE* p = back.row(y) + 3 * x;
        for (int c = 0; c < 3; ++c)
            hist[c].add(p[c], times);
    }
}

// Every byte of the plane, fill bytes included.
inline void clearPlane(Plane& p)
{
    std::memset(p.data(), 0, p.size());
}

// b * (1 + t * k) - w * t * k, the products formed in that order, clamped and
// truncated: the background byte pushed away from the work byte by the share
// t * k (toward it when t * k < 0).
inline BYTE strengthMix(int b, int w, double t, double k)
{
    return platform::toByte(b * (1 + t * k) - w * t * k);
}

} // namespace photo_edit
