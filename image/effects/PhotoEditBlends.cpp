// The photo edits' own planes and the strength blends that turn a kernel's
// work plane into the display.
#include "CFwImage.h"
#include "PhotoEditCommon.h"

#include "Numeric.h"

#include <cstring>

using photo_edit::PixelRect;

// Drops the old work plane, then gives it a fresh block of the picture's size.
void CFwImage::ClearWork()
{
    workPixels.reset(); // before the new block, so the two never coexist
    workPixels = Plane::allocate(width, height, true);
}

void CFwImage::ClearSave()
{
    savePixels.reset();
    savePixels = Plane::allocate(width, height, true);
}

// Copies only when both planes fit the image; otherwise the save plane is left as it was.
void CFwImage::CopyDispToSave()
{
    if (photo_edit::planesFit(*this, {&dispPixels, &savePixels}))
        std::memcpy(savePixels.data(), dispPixels.data(), savePixels.size());
}

void CFwImage::CopySaveToDisp()
{
    if (photo_edit::planesFit(*this, {&dispPixels, &savePixels}))
        std::memcpy(dispPixels.data(), savePixels.data(), dispPixels.size());
}

namespace {

// Plain applies strength k evenly; Bright and Dark scale k per pixel by a factor t taken from the
// background pixel's grey.
enum class BlendWeight { Plain, Bright, Dark };

// The blend of one rectangle, then the whole work plane cleared.
void blend(CFwImage& img, BlendWeight weight, double k, const PixelRect& r)
{
    const BYTE* back = img.backPixels.data();
    const BYTE* work = img.workPixels.data();
    BYTE* disp = img.dispPixels.data();
    photo_edit::forEachPixel(img, r, [&](std::size_t o, int, int) {
        const BYTE* b = back + o;
        const BYTE* w = work + o;
        BYTE* d = disp + o;
        // d = b + k (b - w) pushes the background away from the work plane; for example b = 100, w
        // = 80, k = 0.5 gives 150 - 40 = 110.
        if (weight == BlendWeight::Plain) {
            for (int c = 0; c < 3; ++c)
                d[c] = platform::toByte(b[c] * (1 + k) - w[c] * k);
            return;
        }
        double t;
        // Bright uses t = grey / 255 and Dark uses t = (255 - grey) / 255, each from its own
        // channel order, so d = b + t k (b - w).
        if (weight == BlendWeight::Bright)
            t = platform::greySum(b[2], b[1], b[0], platform::GreyOrder::GBR) * (1 / 255.0);
        else
            t = (255 - platform::greySum(b[2], b[1], b[0], platform::GreyOrder::GRB)) * (1 / 255.0);
        for (int c = 0; c < 3; ++c)
            d[c] = platform::toByte(b[c] * (1 + t * k) - (w[c] * t) * k);
    });
    // The whole work plane is zeroed even after a preview rectangle, so the next kernel starts
    // from an empty plane.
    std::memset(img.workPixels.data(), 0, img.workPixels.size());
}

void blendWhole(CFwImage& img, BlendWeight weight, double k)
{
    // Does nothing unless the background, work and display planes all fit the image.
    if (photo_edit::planesFit(img, {&img.backPixels, &img.workPixels, &img.dispPixels}))
        blend(img, weight, k, photo_edit::wholePicture(img));
}

void blendPreview(CFwImage& img, BlendWeight weight, double k, int x, int y, int w, int h)
{
    const auto r = photo_edit::previewRect(img, x, y, w, h);
    // A rectangle reaching outside the picture skips the blend and keeps the work plane; an empty
    // one still reaches the clear.
    if (r && photo_edit::planesFit(img, {&img.backPixels, &img.workPixels, &img.dispPixels}))
        blend(img, weight, k, *r);
}

} // namespace

void CFwImage::BlendWithStrength(double k) { blendWhole(*this, BlendWeight::Plain, k); }
void CFwImage::BlendBrightWithStrength(double k) { blendWhole(*this, BlendWeight::Bright, k); }
void CFwImage::BlendDarkWithStrength(double k) { blendWhole(*this, BlendWeight::Dark, k); }

void CFwImage::BlendWithStrengthPreview(double k, int x, int y, int w, int h)
{
    blendPreview(*this, BlendWeight::Plain, k, x, y, w, h);
}

void CFwImage::BlendBrightWithStrengthPreview(double k, int x, int y, int w, int h)
{
    blendPreview(*this, BlendWeight::Bright, k, x, y, w, h);
}

void CFwImage::BlendDarkWithStrengthPreview(double k, int x, int y, int w, int h)
{
    blendPreview(*this, BlendWeight::Dark, k, x, y, w, h);
}
