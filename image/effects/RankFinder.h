// Rank values (the k-th smallest byte) of each pixel's square window, per
// channel, for the neighbourhood filters (painting, medians).
//
// The rank is found with per-column histograms instead of sorting every
// window. The window's positions outside the picture are replaced by mirrored
// ones (through the centre, left-right, up-down, in that order of preference).
// Whatever the order, the window then holds, as a multiset, every pairing of
// the column list C(x) with the row list R(y), where C(x) takes x + dx when it
// lies in the picture, else x - dx, else nothing (likewise R(y)); pairings
// with nothing are the pixel itself. The k-th smallest value of a multiset
// does not depend on the order, so the result equals sorting each window.
#pragma once

#include "CFwImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace rank_windows {

// A histogram of byte values: 16 coarse counts (one per 16 values) followed by
// the 256 fine counts.
constexpr int kCoarse = 16;
constexpr int kHistLength = kCoarse + 256;
// A column counts up to 2r + 1 values in 8 bits (half the memory that the
// row-by-row updates stream through), a window up to (2r + 1)^2 in 16 bits.
using ColumnCount = std::uint8_t;
using Count = std::uint16_t;
constexpr int kLargestHistogramRadius = 127;

inline void addValue(ColumnCount* h, unsigned v)
{
    ++h[v >> 4];
    ++h[kCoarse + v];
}

inline void removeValue(ColumnCount* h, unsigned v)
{
    --h[v >> 4];
    --h[kCoarse + v];
}

// Mirrored positions along one axis for a centre at pos: pos + d when inside
// 0 .. size - 1, else pos - d, else none (-1).
inline int mirrored(int pos, int d, int size)
{
    if (pos + d >= 0 && pos + d < size)
        return pos + d;
    if (pos - d >= 0 && pos - d < size)
        return pos - d;
    return -1;
}

// The value at position rank (0-based) of the counted values. sum counts the
// values below the coarse segment reached.
inline int coarseSegment(const Count* coarse, int rank, int& sum)
{
    int b = 0;
    while (sum + coarse[b] <= rank)
        sum += coarse[b++];
    return b;
}

inline int fineValue(const Count* segment, int base, int rank, int sum)
{
    int i = 0;
    while (sum + segment[i] <= rank)
        sum += segment[i++];
    return base + i;
}

// The rank values of one picture, row by row.
class RankFinder {
public:
    RankFinder(const Plane& back, int width, int height, int radius, int rank)
        : back_(back), w_(width), h_(height), r_(radius), side_(2 * radius + 1), rank_(rank),
          columns_(static_cast<std::size_t>(width) * 3 * kHistLength), columnList_(static_cast<std::size_t>(side_))
    {
    }

    // ranked[3x + c] := the rank value of channel c's window at (x, y).
    // Rows must come in order 0, 1, 2, ...
    void row(int y, BYTE* ranked)
    {
        prepareColumns(y);
        const BYTE* own = back_.row(y);
        for (int c = 0; c < 3; ++c) {
            slidingAt_ = -2;
            for (int x = 0; x < w_; ++x) {
                const bool slides = rowNone_ == 0 && x >= r_ && x < w_ - r_;
                ranked[3 * x + c] = static_cast<BYTE>(slides ? sliding(c, x) : fromColumnList(c, x, own[3 * x + c]));
            }
        }
    }

private:
    ColumnCount* column(int c, int j) { return &columns_[(static_cast<std::size_t>(c) * w_ + j) * kHistLength]; }

    // Column histograms of the row list R(y): moved on by one row between two
    // rows whose windows lie inside the picture, rebuilt otherwise.
    void prepareColumns(int y)
    {
        const bool inside = y >= r_ && y + r_ < h_;
        if (inside && y > r_ && lastRow_ == y - 1) {
            const BYTE* leaving = back_.row(y - r_ - 1);
            const BYTE* entering = back_.row(y + r_);
            for (int c = 0; c < 3; ++c)
                for (int j = 0; j < w_; ++j) {
                    const unsigned out = leaving[3 * j + c], in = entering[3 * j + c];
                    if (out != in) {
                        ColumnCount* h = column(c, j);
                        removeValue(h, out);
                        addValue(h, in);
                    }
                }
        } else {
            std::fill(columns_.begin(), columns_.end(), ColumnCount(0));
            int valid = 0;
            for (int dy = -r_; dy <= r_; ++dy) {
                const int src = mirrored(y, dy, h_);
                if (src < 0)
                    continue;
                ++valid;
                const BYTE* p = back_.row(src);
                for (int c = 0; c < 3; ++c)
                    for (int j = 0; j < w_; ++j)
                        addValue(column(c, j), p[3 * j + c]);
            }
            rowNone_ = side_ - valid;
        }
        lastRow_ = y;
    }

    // Windows of the same row list and consecutive columns: the coarse counts
    // move on by one column per pixel, each fine segment only when the rank
    // falls into it (brought up to date then, or rebuilt when that is cheaper).
    int sliding(int c, int x)
    {
        if (slidingAt_ != x - 1) {
            std::fill(std::begin(coarse_), std::end(coarse_), Count(0));
            for (int j = x - r_; j <= x + r_; ++j) {
                const ColumnCount* h = column(c, j);
                for (int b = 0; b < kCoarse; ++b)
                    coarse_[b] += h[b];
            }
            std::fill(std::begin(segmentAt_), std::end(segmentAt_), -(1 << 30));
        } else {
            const ColumnCount* in = column(c, x + r_);
            const ColumnCount* out = column(c, x - r_ - 1);
            for (int b = 0; b < kCoarse; ++b)
                coarse_[b] = static_cast<Count>(coarse_[b] + in[b] - out[b]);
        }
        slidingAt_ = x;

        int sum = 0;
        const int b = coarseSegment(coarse_, rank_, sum);
        Count* seg = fine_ + 16 * b;
        const int at = segmentAt_[b];
        if ((static_cast<long long>(x) - at) * 2 > side_) {
            std::fill(seg, seg + 16, Count(0));
            for (int j = x - r_; j <= x + r_; ++j) {
                const ColumnCount* h = column(c, j) + kCoarse + 16 * b;
                for (int i = 0; i < 16; ++i)
                    seg[i] += h[i];
            }
        } else {
            for (int s = at + 1; s <= x; ++s) {
                const ColumnCount* in = column(c, s + r_) + kCoarse + 16 * b;
                const ColumnCount* out = column(c, s - r_ - 1) + kCoarse + 16 * b;
                for (int i = 0; i < 16; ++i)
                    seg[i] = static_cast<Count>(seg[i] + in[i] - out[i]);
            }
        }
        segmentAt_[b] = x;
        return fineValue(seg, 16 * b, rank_, sum);
    }

    // Any window: the columns of C(x) summed, and the pairings with nothing
    // counted as the pixel's own value.
    int fromColumnList(int c, int x, unsigned own)
    {
        int valid = 0;
        for (int dx = -r_; dx <= r_; ++dx) {
            const int j = mirrored(x, dx, w_);
            if (j >= 0)
                columnList_[static_cast<std::size_t>(valid++)] = j;
        }
        const int none = side_ * side_ - valid * (side_ - rowNone_);
        Count coarse[kCoarse] = {};
        for (int k = 0; k < valid; ++k) {
            const ColumnCount* h = column(c, columnList_[static_cast<std::size_t>(k)]);
            for (int b = 0; b < kCoarse; ++b)
                coarse[b] += h[b];
        }
        coarse[own >> 4] = static_cast<Count>(coarse[own >> 4] + none);
        int sum = 0;
        const int b = coarseSegment(coarse, rank_, sum);
        Count seg[16] = {};
        for (int k = 0; k < valid; ++k) {
            const ColumnCount* h = column(c, columnList_[static_cast<std::size_t>(k)]) + kCoarse + 16 * b;
            for (int i = 0; i < 16; ++i)
                seg[i] += h[i];
        }
        if (static_cast<int>(own >> 4) == b)
            seg[own & 15] = static_cast<Count>(seg[own & 15] + none);
        return fineValue(seg, 16 * b, rank_, sum);
    }

    const Plane& back_;
    const int w_, h_, r_, side_, rank_;
    std::vector<ColumnCount> columns_;
    std::vector<int> columnList_;
    int lastRow_ = -2;
    int rowNone_ = 0;
    int slidingAt_ = -2;
    Count coarse_[kCoarse] = {};
    Count fine_[256] = {};
    int segmentAt_[kCoarse] = {};
};

// The window gathered as written (the four candidate positions in order, the
// pixel itself when none is inside) and sorted: for radii whose counts do not
// fit the histograms.
class SortedWindows {
public:
    SortedWindows(const Plane& back, int width, int height, int radius, int rank)
        : back_(back), w_(width), h_(height), r_(radius), rank_(rank)
    {
        const std::size_t n = static_cast<std::size_t>(2 * radius + 1) * (2 * radius + 1);
        for (auto& b : buffers_)
            b.resize(n);
    }

    void row(int y, BYTE* ranked)
    {
        for (int x = 0; x < w_; ++x)
            pixel(x, y, ranked);
    }

    // ranked[3x + c] for the one pixel (x, y).
    void pixel(int x, int y, BYTE* ranked)
    {
        const BYTE* ownRow = back_.row(y);
        std::size_t i = 0;
        for (int dx = -r_; dx <= r_; ++dx)
            for (int dy = -r_; dy <= r_; ++dy, ++i) {
                const BYTE* p = candidate(x, y, dx, dy);
                if (!p)
                    p = ownRow + 3 * x;
                for (int c = 0; c < 3; ++c)
                    buffers_[c][i] = p[c];
            }
        for (int c = 0; c < 3; ++c) {
            CFwImage::QuickSortBytes(buffers_[c].data(), 0, static_cast<int>(i) - 1);
            ranked[3 * x + c] = buffers_[c][static_cast<std::size_t>(rank_)];
        }
    }

private:
    const BYTE* candidate(int x, int y, int dx, int dy) const
    {
        const std::pair<int, int> tries[4] = {{y + dy, x + dx}, {y - dy, x - dx}, {y + dy, x - dx}, {y - dy, x + dx}};
        for (const auto& [row, col] : tries)
            if (row >= 0 && row < h_ && col >= 0 && col < w_)
                return back_.row(row) + 3 * col;
        return nullptr;
    }

    const Plane& back_;
    const int w_, h_, r_, rank_;
    std::vector<BYTE> buffers_[3];
};

// 3 x 3 medians of one row, per channel, with the columns beyond either end
// mirrored about the end column (-1 reads 1, w reads w - 2); w >= 2. below,
// own and above are the three source rows. Each column's three values are
// sorted once; the median of the nine is then the median of the highest low,
// the middle middle and the lowest high. scratch holds 9 * (w + 2) bytes.
void median3x3Row(const BYTE* below, const BYTE* own, const BYTE* above, int w, BYTE* out, BYTE* scratch);

} // namespace rank_windows
