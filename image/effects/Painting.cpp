// Painting: a rank of each pixel's square neighbourhood, per channel, pushed
// away from the pixel's own value; and the byte sort of the neighbourhood
// filters.
//
// The rank is found by a comparison network for 5 x 5 windows
// (WindowNetwork.h), otherwise with the column histograms of RankFinder.h.
#include "CFwImage.h"

#include "Numeric.h"
#include "RankFinder.h"
#include "WindowNetwork.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using rank_windows::RankFinder;
using rank_windows::kLargestHistogramRadius;
using rank_windows::SortedWindows;

// The shared last step: v = (1 - F / 15) * E + D * F / 15 with F = |D - E|,
// clamped. It depends on the byte pair alone, so it is tabulated once.
void blendRow(const BYTE* ranked, const BYTE* own, BYTE* out, std::size_t bytes)
{
    static const std::vector<BYTE> table = [] {
        constexpr double c = 1.0 / 15;
        std::vector<BYTE> t(256 * 256);
        for (int d = 0; d < 256; ++d)
            for (int e = 0; e < 256; ++e) {
                const int f = std::abs(d - e);
                t[static_cast<std::size_t>(d) * 256 + e] = platform::toByte((1 - f * c) * e + (d * f) * c);
            }
        return t;
    }();
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = table[static_cast<std::size_t>(own[i]) * 256 + ranked[i]];
}

} // namespace

void CFwImage::QuickSortBytes(unsigned char* data, int first, int last)
{
    while (first < last) {
        const unsigned char pivot = data[first + (last - first) / 2];
        int i = first - 1;
        int j = last + 1;
        for (;;) {
            do
                ++i;
            while (data[i] < pivot);
            do
                --j;
            while (data[j] > pivot);
            if (i >= j)
                break;
            std::swap(data[i], data[j]);
        }
        // first .. i - 1 and j + 1 .. last remain; the sorted bytes are the
        // same whichever comes first, so the smaller one is recursed into and
        // the stack stays logarithmic.
        if (i - 1 - first < last - (j + 1)) {
            QuickSortBytes(data, first, i - 1);
            first = j + 1;
        } else {
            QuickSortBytes(data, j + 1, last);
            last = i - 1;
        }
    }
}

void CFwImage::Painting(int radius, int rank)
{
    if (radius < 0 || rank < 0)
        return;
    const long long side = 2LL * radius + 1;
    if (rank >= side * side)
        return;
    if (!beginEffect())
        return;
    auto finish = imageTraits().paintingRow ? imageTraits().paintingRow : blendRow;
    const std::size_t bytes = static_cast<std::size_t>(width) * 3;
    std::vector<BYTE> ranked(bytes);
    if (radius == 2 && width >= 5 && height >= 5) {
        rank_windows::WindowNetwork network(backPixels, width, height, rank);
        platform::forEachRow(height, [&](int y) {
            network.row(y, ranked.data());
            finish(ranked.data(), backPixels.row(y), dispPixels.row(y), bytes);
        });
    } else if (radius <= kLargestHistogramRadius) {
        RankFinder finder(backPixels, width, height, radius, rank);
        platform::forEachRow(height, [&](int y) {
            finder.row(y, ranked.data());
            finish(ranked.data(), backPixels.row(y), dispPixels.row(y), bytes);
        });
    } else {
        SortedWindows windows(backPixels, width, height, radius, rank);
        platform::forEachRow(height, [&](int y) {
            windows.row(y, ranked.data());
            finish(ranked.data(), backPixels.row(y), dispPixels.row(y), bytes);
        });
    }
}
