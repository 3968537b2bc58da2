// The filter program's sharpening kernels: the separable tent blur and the
// means of the brighter or darker neighbours, each with its preview twin.
//
// The whole-picture kernels and the twins share one routine over an area, so
// a twin gives exactly the pixels of the whole-picture result.
#include "CFwImage.h"
#include "IntegerBlur.h"

#include "Numeric.h"
#include "PhotoSharpenSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

using photo_edit::ByteHistogram;
using photo_edit::PixelRect;
using photo_edit::Reach;
using photo_edit::windowAlong;

// w[j] = (divisor + radius - j) / divisor for the distances j a pass can
// reach: no pass reaches further than the picture's longer side.
std::vector<std::int64_t> tentWeights(int radius, int divisor, int longestSide)
{
    const int reach = std::min(radius, std::max(longestSide - 1, 0));
    std::vector<std::int64_t> w(static_cast<std::size_t>(reach) + 1);
    for (int j = 0; j <= reach; ++j)
        w[static_cast<std::size_t>(j)] = (static_cast<std::int64_t>(divisor) + radius - j) / divisor;
    return w;
}

// A divisor below 1 or a negative radius has no tent.
bool tentReady(const CFwImage& img, int radius, int divisor, std::initializer_list<const Plane*> planes)
{
    return radius >= 0 && divisor >= 1 && photo_edit::planesFit(img, planes);
}

void tentRows(CFwImage& img, int radius, int divisor, const std::optional<PixelRect>& a)
{
    if (!a || !tentReady(img, radius, divisor, {&img.backPixels, &img.workPixels}))
        return;
    photo_edit::integerBlurRows(img.backPixels, img.workPixels, img.width,
                                tentWeights(radius, divisor, std::max(img.width, img.height)), *a);
}

// The blurred area goes through the display, which is then copied whole into
// the work plane and cleared whole.
void tentColumns(CFwImage& img, int radius, int divisor, const std::optional<PixelRect>& a)
{
    if (!a || !tentReady(img, radius, divisor, {&img.workPixels, &img.dispPixels}))
        return;
    photo_edit::integerBlurColumnsThroughDisplay(img, tentWeights(radius, divisor, std::max(img.width, img.height)),
                                                 *a);
}

// Per channel, the mean of the window bytes on one side of the centre byte,
// over the squares of half-size radius, radius - step, ... (a neighbour in
// several squares counts once for each). The counts and sums are whole
// numbers, gathered exactly in integers; only the quotient is a double.
template <bool Brighter>
void sideMeans(const Plane& back, Plane& work, int w, int h, int radius, int step, const PixelRect& a)
{
    const std::size_t first = 3 * static_cast<std::size_t>(a.x0), bytes = 3 * static_cast<std::size_t>(a.x1 - a.x0);
    std::vector<long long> n(bytes), s(bytes);
    ByteHistogram hist[3];
    for (int y = a.y0; y < a.y1; ++y) {
        const BYTE* own = back.row(y);
        std::fill(n.begin(), n.end(), 0LL);
        std::fill(s.begin(), s.end(), 0LL);
        for (long long i = 0; i * step < radius; ++i) {
            for (ByteHistogram& hc : hist)
                hc.clear();
            photo_edit::slideWindowAlongRow(
                y, a.x0, a.x1, static_cast<int>(radius - i * step), w, h,
                [&](int column, const Reach& rows, int times) {
                    photo_edit::countColumn(back, column, rows, times, hist);
                },
                [&](int x, const Reach&, const Reach&) {
                    const std::size_t at = 3 * static_cast<std::size_t>(x);
                    for (int c = 0; c < 3; ++c)
                        hist[c].addSide<Brighter>(own[at + c], n[at - first + c], s[at - first + c]);
                });
        }
        BYTE* out = work.row(y) + first;
        for (std::size_t k = 0; k < bytes; ++k)
            out[k] = platform::toByte(static_cast<double>(s[k]) / static_cast<double>(n[k]));
    }
}

// radius and step of at least 1: the first square then holds the centre
// itself, so no count is 0 (and the squares end).
template <bool Brighter>
void sideMeans(CFwImage& img, int radius, int step, const std::optional<PixelRect>& a)
{
    if (!a || radius < 1 || step < 1 || !photo_edit::planesFit(img, {&img.backPixels, &img.workPixels}))
        return;
    sideMeans<Brighter>(img.backPixels, img.workPixels, img.width, img.height, radius, step, *a);
}

} // namespace

void CFwImage::TentBlur(int radius, int divisor)
{
    if (!tentReady(*this, radius, divisor, {&backPixels, &workPixels, &dispPixels}))
        return;
    TentBlurRows(radius, divisor);
    TentBlurColumns(radius, divisor);
}

void CFwImage::TentBlurRows(int radius, int divisor)
{
    tentRows(*this, radius, divisor, photo_edit::wholePicture(*this));
}

void CFwImage::TentBlurColumns(int radius, int divisor)
{
    tentColumns(*this, radius, divisor, photo_edit::wholePicture(*this));
}

// The rows pass also covers the rows the columns pass reaches above and below
// the rectangle, so the preview shows the whole-picture result at its edges.
void CFwImage::TentBlurPreview(int radius, int divisor, int x, int y, int width, int height)
{
    const auto a = photo_edit::previewRect(*this, x, y, width, height);
    if (!a || !tentReady(*this, radius, divisor, {&backPixels, &workPixels, &dispPixels}))
        return;
    if (a->x1 > a->x0 && a->y1 > a->y0) {
        const int below = std::min(radius, a->y0);
        const int above = std::min(radius, this->height - a->y1);
        TentBlurRowsPreview(radius, divisor, x, y - below, width, below + height + above);
    }
    TentBlurColumnsPreview(radius, divisor, x, y, width, height);
}

void CFwImage::TentBlurRowsPreview(int radius, int divisor, int x, int y, int width, int height)
{
    tentRows(*this, radius, divisor, photo_edit::previewRect(*this, x, y, width, height));
}

void CFwImage::TentBlurColumnsPreview(int radius, int divisor, int x, int y, int width, int height)
{
    tentColumns(*this, radius, divisor, photo_edit::previewRect(*this, x, y, width, height));
}

void CFwImage::MeanOfBrighterNeighbours(int radius, int step)
{
    sideMeans<true>(*this, radius, step, photo_edit::wholePicture(*this));
}

void CFwImage::MeanOfDarkerNeighbours(int radius, int step)
{
    sideMeans<false>(*this, radius, step, photo_edit::wholePicture(*this));
}

void CFwImage::MeanOfBrighterNeighboursPreview(int radius, int step, int x, int y, int width, int height)
{
    sideMeans<true>(*this, radius, step, photo_edit::previewRect(*this, x, y, width, height));
}

void CFwImage::MeanOfDarkerNeighboursPreview(int radius, int step, int x, int y, int width, int height)
{
    sideMeans<false>(*this, radius, step, photo_edit::previewRect(*this, x, y, width, height));
}
