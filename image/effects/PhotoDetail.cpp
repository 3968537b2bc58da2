// The filter program's detail kernel: an unsharp mask of the background
// against the tent-blurred work plane, weakened where the neighbourhood
// already has contrast; with its preview twin.
#include "CFwImage.h"

#include "Numeric.h"
#include "PhotoSharpenSupport.h"

#include <cmath>
#include <optional>

namespace {

using photo_edit::PixelRect;
using photo_edit::Reach;
using photo_edit::windowAlong;

// Per channel f = (255 - sd) / 255 of the window's population standard
// deviation sd, the squares summed in a second pass after the mean, row by row
// from the lowest stored row and left to right (the order fixes the last bit).
void contrastFactors(const Plane& back, int w, int h, int x, int y, int radius, double f[3])
{
    const Reach rows = windowAlong(y, radius, h), cols = windowAlong(x, radius, w);
    const double n = static_cast<double>(rows.count()) * cols.count();
    double mean[3] = {}, squares[3] = {};
    for (int yy = rows.lo; yy <= rows.hi; ++yy) {
        const BYTE* row = back.row(yy);
        for (int xx = cols.lo; xx <= cols.hi; ++xx)
            for (int c = 0; c < 3; ++c)
                mean[c] += row[3 * xx + c];
    }
    for (double& m : mean)
        m /= n;
    for (int yy = rows.lo; yy <= rows.hi; ++yy) {
        const BYTE* row = back.row(yy);
        for (int xx = cols.lo; xx <= cols.hi; ++xx)
            for (int c = 0; c < 3; ++c) {
                const double d = mean[c] - row[3 * xx + c];
                squares[c] += d * d;
            }
    }
    for (int c = 0; c < 3; ++c)
        f[c] = (255 - std::sqrt(squares[c] / n)) * photo_edit::kInv255;
}

void adaptiveSharpen(CFwImage& img, double amount, int radius, const std::optional<PixelRect>& a)
{
    if (!a || radius < 0 || !photo_edit::planesFit(img, {&img.backPixels, &img.workPixels, &img.dispPixels}))
        return;
    for (int y = a->y0; y < a->y1; ++y) {
        const BYTE* b = img.backPixels.row(y);
        const BYTE* w = img.workPixels.row(y);
        BYTE* out = img.dispPixels.row(y);
        for (int x = a->x0; x < a->x1; ++x) {
            double f[3];
            contrastFactors(img.backPixels, img.width, img.height, x, y, radius, f);
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = 3 * static_cast<std::size_t>(x) + c;
                out[i] = photo_edit::strengthMix(b[i], w[i], f[c], amount);
            }
        }
    }
    photo_edit::clearPlane(img.workPixels);
}

} // namespace

void CFwImage::AdaptiveSharpen(double amount, int radius)
{
    adaptiveSharpen(*this, amount, radius, photo_edit::wholePicture(*this));
}

void CFwImage::AdaptiveSharpenPreview(double amount, int radius, int x, int y, int width, int height)
{
    adaptiveSharpen(*this, amount, radius, photo_edit::previewRect(*this, x, y, width, height));
}
