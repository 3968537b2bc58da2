// The filter program's rank kernel for its HDR-like, smoothing and colour
// gyotaku edits, and the colour-proximity blend; each with its preview twin.
//
// The rank value is the idx-th smallest byte of the window. Instead of sorting
// every window, a histogram per channel slides along the row: the k-th
// smallest value of a multiset does not depend on how it is found, so the
// result equals sorting the window's bytes.
#include "CFwImage.h"

#include "Numeric.h"
#include "PhotoSharpenSupport.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

using photo_edit::ByteHistogram;
using photo_edit::PixelRect;
using photo_edit::Reach;

// The double nearest to 1/151875 (6.584362139917696e-06); 151875 = 3 * 225^2.
constexpr double kProximityScale = 151875;
constexpr double kInvProximityScale = 1.0 / 151875;

// Each pixel takes, per channel, the window byte of rank (n - 1) * Y / 255
// (truncated) of its own luma Y, summed in the given order.
void lumaRank(CFwImage& img, int radius, const std::optional<PixelRect>& area, platform::GreyOrder order)
{
    if (!area || radius < 0 || !photo_edit::planesFit(img, {&img.backPixels, &img.workPixels}))
        return;
    const PixelRect& a = *area;
    const Plane& back = img.backPixels;
    ByteHistogram hist[3];
    for (int y = a.y0; y < a.y1; ++y) {
        const BYTE* own = back.row(y);
        BYTE* out = img.workPixels.row(y);
        for (ByteHistogram& h : hist)
            h.clear();
        photo_edit::slideWindowAlongRow(
            y, a.x0, a.x1, radius, img.width, img.height,
            [&](int column, const Reach& rows, int times) { photo_edit::countColumn(back, column, rows, times, hist); },
            [&](int x, const Reach& rows, const Reach& cols) {
                const long long n = static_cast<long long>(rows.count()) * cols.count();
                const BYTE* p = own + 3 * x;
                const double luma = platform::greySum(p[2], p[1], p[0], order);
                const long long idx =
                    std::clamp<long long>(platform::truncToInt((n - 1) * luma * photo_edit::kInv255), 0, n - 1);
                for (int c = 0; c < 3; ++c)
                    out[3 * x + c] = hist[c].at(idx);
            });
    }
}

// Pixels near the colour (range * squared distance below 151875) move by the
// share t * amount, t = 1 - range * d^2 / 151875 computed as below; the others
// keep the background. Then the whole work plane is cleared.
void colourProximityBlend(CFwImage& img, double amount, double range, double red, double green, double blue,
                          const std::optional<PixelRect>& a)
{
    if (!a || !photo_edit::planesFit(img, {&img.backPixels, &img.workPixels, &img.dispPixels}))
        return;
    for (int y = a->y0; y < a->y1; ++y) {
        const BYTE* b = img.backPixels.row(y) + 3 * static_cast<std::size_t>(a->x0);
        const BYTE* w = img.workPixels.row(y) + 3 * static_cast<std::size_t>(a->x0);
        BYTE* out = img.dispPixels.row(y) + 3 * static_cast<std::size_t>(a->x0);
        for (int x = a->x0; x < a->x1; ++x, b += 3, w += 3, out += 3) {
            const double dR = b[2] - red, dG = b[1] - green, dB = b[0] - blue;
            const double q = kProximityScale - range * (dB * dB + dG * dG + dR * dR);
            if (q <= 0) {
                std::copy(b, b + 3, out);
                continue;
            }
            const double t = q * kInvProximityScale;
            for (int c = 0; c < 3; ++c)
                out[c] = photo_edit::strengthMix(b[c], w[c], t, amount);
        }
    }
    photo_edit::clearPlane(img.workPixels);
}

} // namespace

void CFwImage::LumaRankFilter(int radius)
{
    lumaRank(*this, radius, photo_edit::wholePicture(*this), platform::GreyOrder::BGR);
}

void CFwImage::LumaRankFilterPreview(int radius, int x, int y, int width, int height)
{
    lumaRank(*this, radius, photo_edit::previewRect(*this, x, y, width, height), platform::GreyOrder::RGB);
}

void CFwImage::ColourProximityBlend(double amount, double range, double red, double green, double blue)
{
    colourProximityBlend(*this, amount, range, red, green, blue, photo_edit::wholePicture(*this));
}

void CFwImage::ColourProximityBlendPreview(double amount, double range, double red, double green, double blue, int x,
                                           int y, int width, int height)
{
    colourProximityBlend(*this, amount, range, red, green, blue, photo_edit::previewRect(*this, x, y, width, height));
}
