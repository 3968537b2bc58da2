// Work-plane Gaussian blur: integer weights, a horizontal pass from the
// background into the work plane and a vertical pass from the work plane into
// the display, which is then moved into the work plane.
//
// Every pixel sums exactly the taps that lie inside the picture and divides by
// those taps' weights, so the interior/edge split and the tap-by-tap tested
// variant give the same bytes; one implementation serves both. A pass runs tap
// by tap over a whole line segment (an accumulator per byte), which keeps the
// inner loop free of edge tests and lets it vectorise.
#include "CFwImage.h"
#include "PhotoEditCommon.h"

#include "Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using photo_edit::PixelRect;

namespace {

// w[i] = trunc(64 exp(-i^2 / (2 s^2))) for i = 0 .. e, e = trunc(3 s); taps
// farther than the line is long never meet it, so the table stops there.
struct BlurWeights {
    int e = 0;
    std::vector<int> w;
    std::vector<std::int64_t> prefix; // prefix[i] = w[0] + ... + w[i]

    BlurWeights(double s, int lineLength)
    {
        e = std::clamp(platform::truncToInt(3 * s), 0, std::max(lineLength - 1, 0));
        w.resize(static_cast<std::size_t>(e) + 1);
        prefix.resize(w.size());
        std::int64_t sum = 0;
        for (int i = 0; i <= e; ++i) {
            w[i] = photo_edit::blurWeight(s, i);
            prefix[i] = sum += w[i];
        }
    }
    int at(int d) const { return w[static_cast<std::size_t>(std::abs(d))]; }
    // The weights of the taps -before .. after that exist.
    std::int64_t total(int before, int after) const
    {
        return prefix[std::min(e, before)] + prefix[std::min(e, after)] - w[0];
    }
    // Whether 32-bit channel sums cannot overflow.
    bool fitsInt32() const { return 255 * (2 * prefix[e] - w[0]) <= INT32_MAX; }
};

template <class Acc>
void blurRowsAs(CFwImage& img, const BlurWeights& wt, const PixelRect& r)
{
    const int W = img.width;
    const int n = r.x1 - r.x0;
    std::vector<Acc> acc(3 * static_cast<std::size_t>(n));
    for (int y = r.y0; y < r.y1; ++y) {
        std::fill(acc.begin(), acc.end(), Acc(0));
        const BYTE* src = img.backPixels.row(y);
        for (int t = -wt.e; t <= wt.e; ++t) {
            const int lo = std::max(r.x0, -t), hi = std::min(r.x1, W - t);
            const Acc weight = wt.at(t);
            if (lo >= hi || weight == 0)
                continue;
            Acc* a = acc.data() + 3 * static_cast<std::size_t>(lo - r.x0);
            const BYTE* p = src + 3 * static_cast<std::ptrdiff_t>(lo + t);
            for (std::size_t i = 0, m = 3 * static_cast<std::size_t>(hi - lo); i < m; ++i)
                a[i] += weight * p[i];
        }
        BYTE* out = img.workPixels.row(y);
        for (int x = r.x0; x < r.x1; ++x) {
            const std::int64_t T = wt.total(x, W - 1 - x);
            if (T == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<BYTE>(acc[3 * static_cast<std::size_t>(x - r.x0) + c] / T);
        }
    }
}

template <class Acc>
void blurColumnsAs(CFwImage& img, const BlurWeights& wt, const PixelRect& r)
{
    const int H = img.height;
    const std::size_t m = 3 * static_cast<std::size_t>(r.x1 - r.x0);
    std::vector<Acc> acc(m);
    for (int y = r.y0; y < r.y1; ++y) {
        std::fill(acc.begin(), acc.end(), Acc(0));
        for (int t = std::max(-wt.e, -y); t <= std::min(wt.e, H - 1 - y); ++t) {
            const Acc weight = wt.at(t);
            if (weight == 0)
                continue;
            const BYTE* p = img.workPixels.row(y + t) + 3 * static_cast<std::size_t>(r.x0);
            for (std::size_t i = 0; i < m; ++i)
                acc[i] += weight * p[i];
        }
        const std::int64_t T = wt.total(y, H - 1 - y);
        if (T == 0)
            continue;
        BYTE* out = img.dispPixels.row(y) + 3 * static_cast<std::size_t>(r.x0);
        for (std::size_t i = 0; i < m; ++i)
            out[i] = static_cast<BYTE>(acc[i] / T);
    }
}

// Background -> work plane on the rectangle's pixels.
void blurRows(CFwImage& img, double s, const PixelRect& r)
{
    const BlurWeights wt(s, img.width);
    if (wt.fitsInt32())
        blurRowsAs<std::int32_t>(img, wt, r);
    else
        blurRowsAs<std::int64_t>(img, wt, r);
}

// Work plane -> display on the rectangle's pixels, then the whole display
// moved into the work plane.
void blurColumns(CFwImage& img, double s, const PixelRect& r)
{
    const BlurWeights wt(s, img.height);
    if (wt.fitsInt32())
        blurColumnsAs<std::int32_t>(img, wt, r);
    else
        blurColumnsAs<std::int64_t>(img, wt, r);
    std::memcpy(img.workPixels.data(), img.dispPixels.data(), img.workPixels.size());
    std::memset(img.dispPixels.data(), 0, img.dispPixels.size());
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
        const int e = BlurWeights(s, height).e;
        blurRows(*this, s, {r->x0, std::max(0, r->y0 - e), r->x1, std::min(height, r->y1 + e)});
    }
    blurColumns(*this, s, *r);
}

void CFwImage::WorkGaussianBlurRowsPreview(double s, int x, int y, int w, int h)
{
    const auto r = photo_edit::previewRect(*this, x, y, w, h);
    if (r && rowsReady(*this, s))
        blurRows(*this, s, *r);
}

void CFwImage::WorkGaussianBlurColumnsPreview(double s, int x, int y, int w, int h)
{
    const auto r = photo_edit::previewRect(*this, x, y, w, h);
    if (r && columnsReady(*this, s))
        blurColumns(*this, s, *r);
}
