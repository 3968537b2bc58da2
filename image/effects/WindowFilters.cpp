// Window filters in the busy-poll frame: the adaptive median, the impulse
// noise filter and the cancellable hue/saturation/brightness shift.
//
// The medians come from the column histograms of RankFinder.h, which give the
// same values as gathering each window and sorting it (the window rule there:
// positions outside the picture mirrored through the pixel, else in the
// column, else in the row, else the pixel itself).
#include "CFwImage.h"

#include "HsbMap.h"
#include "Numeric.h"
#include "RankFinder.h"

#include <cstdlib>
#include <vector>

namespace {

// Runs body(y, medians of row y) for every row, each after a cancel poll.
template <class Body>
bool forEachMedianRow(CFwImage& img, int r, Body&& body)
{
    const long long side = 2LL * r + 1;
    const int rank = static_cast<int>((side * side - 1) / 2);
    std::vector<BYTE> medians(3 * static_cast<std::size_t>(img.width));
    const int w = img.width, h = img.height;
    if (r == 1 && w >= 2 && h >= 2) {
        // Every window position then has a mirror inside: the plain 3 x 3 median
        // of the picture mirrored about its edge pixels.
        std::vector<BYTE> scratch(9 * (static_cast<std::size_t>(w) + 2));
        return CFwImage::pollRows(h, [&](int y) {
            const Plane& b = img.backPixels;
            rank_windows::median3x3Row(b.row(y == 0 ? 1 : y - 1), b.row(y), b.row(y == h - 1 ? h - 2 : y + 1), w,
                                       medians.data(), scratch.data());
            body(y, medians.data());
        });
    }
    if (r <= rank_windows::kLargestHistogramRadius) {
        rank_windows::RankFinder finder(img.backPixels, img.width, img.height, r, rank);
        return CFwImage::pollRows(img.height, [&](int y) {
            finder.row(y, medians.data());
            body(y, medians.data());
        });
    }
    rank_windows::SortedWindows windows(img.backPixels, img.width, img.height, r, rank);
    return CFwImage::pollRows(img.height, [&](int y) {
        windows.row(y, medians.data());
        body(y, medians.data());
    });
}

} // namespace

bool CFwImage::AdaptiveMedian(int r, double L)
{
    if (r < 0 || !(L > 0) || !beginEffect())
        return true;
    // The result depends on the pixel's byte and its median alone.
    std::vector<BYTE> table(256 * 256);
    for (int p = 0; p < 256; ++p)
        for (int m = 0; m < 256; ++m) {
            const int d = std::abs(p - m);
            table[static_cast<std::size_t>(p) * 256 + m] = platform::toByte((1 - d / L) * m + (d / L) * p);
        }
    const std::size_t bytes = 3 * static_cast<std::size_t>(width);
    return forEachMedianRow(*this, r, [&](int y, const BYTE* medians) {
        const BYTE* own = backPixels.row(y);
        BYTE* out = dispPixels.row(y);
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = table[static_cast<std::size_t>(own[i]) * 256 + medians[i]];
    });
}

bool CFwImage::RemoveImpulseNoise(int r, double T)
{
    if (r < 0 || !beginEffect())
        return true;
    const int w = width;
    return forEachMedianRow(*this, r, [&](int y, const BYTE* medians) {
        const BYTE* own = backPixels.row(y);
        BYTE* out = dispPixels.row(y);
        for (int x = 0; x < w; ++x) {
            const BYTE* p = own + 3 * x;
            const BYTE* m = medians + 3 * x;
            const BYTE* from = p;
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - m[c]) > T) {
                    from = m;
                    break;
                }
            out[3 * x] = from[0];
            out[3 * x + 1] = from[1];
            out[3 * x + 2] = from[2];
        }
    });
}

bool CFwImage::ChangeHSBCancelable(short hue, short sat, short bri)
{
    if (!beginEffect())
        return true;
    HsbMap map(hue, sat, bri, HsbMap::BlueDifference::LeftToRight);
    const int w = width;
    return pollRows(height, [&](int y) { map.applyRow(backPixels.row(y), dispPixels.row(y), w); });
}
