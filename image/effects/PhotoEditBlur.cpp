// Work-plane Gaussian blur: integer weights, a horizontal pass from the
// background into the work plane and a vertical pass from the work plane into
// the display, which is then moved into the work plane.
//
// Every pixel sums exactly the taps that lie inside the picture and divides by
// those taps' weights, so the interior/edge split and the tap-by-tap tested
// variant give the same bytes; one implementation (IntegerBlur.h, shared with
// the tent blur) serves both.
#include "CFwImage.h"
#include "IntegerBlur.h"
#include "PhotoEditCommon.h"

#include "Numeric.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using photo_edit::PixelRect;

namespace {

// w[i] = trunc(64 exp(-i^2 / (2 s^2))) for i = 0 .. e, e = trunc(3 s); taps
// farther than the line is long never meet it, so the table stops there.
std::vector<std::int64_t> blurWeights(double s, int lineLength)
{
    const int e = std::clamp(platform::truncToInt(3 * s), 0, std::max(lineLength - 1, 0));
    std::vector<std::int64_t> w(static_cast<std::size_t>(e) + 1);
    for (int i = 0; i <= e; ++i)
        w[static_cast<std::size_t>(i)] = photo_edit::blurWeight(s, i);
    return w;
}

// Background -> work plane on the rectangle's pixels.
void blurRows(CFwImage& img, double s, const PixelRect& r)
{
    photo_edit::integerBlurRows(img.backPixels, img.workPixels, img.width, blurWeights(s, img.width), r);
}

// Work plane -> display on the rectangle's pixels, then the whole display
// moved into the work plane.
void blurColumns(CFwImage& img, double s, const PixelRect& r)
{
    photo_edit::integerBlurColumnsThroughDisplay(img, blurWeights(s, img.height), r);
}

bool rowsReady(const CFwImage& img, double s)
{
    return s > 0 && photo_edit::planesFit(img, {&img.backPixels, &img.workPixels});
}

bool columnsReady(const CFwImage& img, double s)
{
    return s > 0 && photo_edit::planesFit(img, {&img.workPixels, &img.dispPixels});
}

} // namespace

void CFwImage::WorkGaussianBlur(double s)
{
    if (!rowsReady(*this, s) || !columnsReady(*this, s))
        return;
    blurRows(*this, s, photo_edit::wholePicture(*this));
    blurColumns(*this, s, photo_edit::wholePicture(*this));
}

void CFwImage::WorkGaussianBlurRows(double s)
{
    if (rowsReady(*this, s))
        blurRows(*this, s, photo_edit::wholePicture(*this));
}

void CFwImage::WorkGaussianBlurColumns(double s)
{
    if (columnsReady(*this, s))
        blurColumns(*this, s, photo_edit::wholePicture(*this));
}

void CFwImage::WorkGaussianBlurRowsChecked(double s) { WorkGaussianBlurRows(s); }
void CFwImage::WorkGaussianBlurColumnsChecked(double s) { WorkGaussianBlurColumns(s); }

void CFwImage::WorkGaussianBlurPreview(double s, int x, int y, int w, int h)
{
    const auto r = photo_edit::previewRect(*this, x, y, w, h);
    if (!r || !rowsReady(*this, s) || !columnsReady(*this, s))
        return;
    // The vertical taps reach e rows beyond the rectangle; blurring those rows
    // too gives the rectangle the full-size bytes instead of reading the stale
    // work plane there.
    if (r->y1 > r->y0) {
        const int e = static_cast<int>(blurWeights(s, height).size()) - 1;
        blurRows(*this, s, {r->x0, std::max(0, r->y0 - e), r->x1, std::min(height, r->y1 + e)});
    }
    blurColumns(*this, s, *r);
}
