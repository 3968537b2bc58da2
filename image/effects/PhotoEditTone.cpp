// Tone kernels of the photo edits: lighter or darker merges and picks, the
// negative, grey and a flat colour into the work plane, and the display greyed
// in place.
#include "CFwImage.h"
#include "ColourRows.h"
#include "PhotoEditCommon.h"

#include "Numeric.h"

#include <algorithm>
#include <cstring>
#include <optional>

using photo_edit::PixelRect;
using platform::GreyOrder;

namespace {

// The bytes go in as px[2], px[1], px[0], so a pixel stored blue, green, red reaches greySum as
// red, green, blue; order says how the sum weighs them.
double lumaOf(const BYTE* px, GreyOrder order)
{
    return platform::greySum(px[2], px[1], px[0], order);
}

// fn(pixel offset) over the rectangle when the planes fit the picture.
template <class Fn>
void runWhole(CFwImage& img, std::initializer_list<const Plane*> planes, Fn&& fn)
{
    // Nothing runs when the planes don't fit; fn sees only the offset o of each pixel's first
    // byte.
    if (photo_edit::planesFit(img, planes))
        photo_edit::forEachPixel(img, photo_edit::wholePicture(img), [&](std::size_t o, int, int) { fn(o); });
}

template <class Fn>
void runPreview(CFwImage& img, int x, int y, int w, int h, std::initializer_list<const Plane*> planes, Fn&& fn)
{
    // An empty optional from previewRect means the preview was rejected, and then no pixel is
    // touched.
    const auto r = photo_edit::previewRect(img, x, y, w, h);
    if (r && photo_edit::planesFit(img, planes))
        photo_edit::forEachPixel(img, *r, [&](std::size_t o, int, int) { fn(o); });
}

auto merge(CFwImage& img, bool lighter)
{
    return [&img, lighter](std::size_t o) {
        // Each channel is chosen on its own, so the result can mix both pixels: lighter, work (10,
        // 200, 50) and back (100, 20, 60) give (100, 200, 60).
        for (std::size_t c = o; c < o + 3; ++c)
            img.workPixels[c] = lighter ? std::max(img.workPixels[c], img.backPixels[c])
                                        : std::min(img.workPixels[c], img.backPixels[c]);
    };
}

// Equal lumas take the work pixel.
auto pick(CFwImage& img, bool lighter, GreyOrder backOrder)
{
    return [&img, lighter, backOrder](std::size_t o) {
        const double yb = lumaOf(&img.backPixels[o], backOrder);
        const double yw = lumaOf(&img.workPixels[o], GreyOrder::GBR);
        // The whole pixel goes by luma, back's summed in backOrder and the work's always in GBR;
        // lighter with yb 120 and yw 90 copies the back pixel into the display.
        const bool back = lighter ? yb > yw : yb < yw;
        std::memcpy(&img.dispPixels[o], back ? &img.backPixels[o] : &img.workPixels[o], 3);
    };
}

void clearWork(CFwImage& img)
{
    // Every byte of the work plane is zeroed, not just a rectangle.
    std::memset(img.workPixels.data(), 0, img.workPixels.size());
}

auto negative(CFwImage& img)
{
    return [&img](std::size_t o) {
        for (std::size_t c = o; c < o + 3; ++c)
            img.workPixels[c] = static_cast<BYTE>(255 - img.backPixels[c]);
    };
}

// The grey of `from` into all three bytes of `to` over the rectangle, when
// the planes fit the picture (and the rectangle, if any, lies inside it).
void greyInto(CFwImage& img, const Plane& from, Plane& to, const std::optional<PixelRect>& r, GreyOrder order)
{
    if (!r || !photo_edit::planesFit(img, {&from, &to}))
        return;
    // greyRows takes the left column, the width and the row span; from and to may be one plane, as
    // in the display kernels.
    colour_rows::greyRows(from, to, r->x0, r->x1 - r->x0, r->y0, r->y1, order);
}

auto fill(CFwImage& img, BYTE red, BYTE green, BYTE blue)
{
    return [&img, red, green, blue](std::size_t o) {
        // Pixels are stored blue, green, red, so red lands in the third byte.
        img.workPixels[o] = blue;
        img.workPixels[o + 1] = green;
        img.workPixels[o + 2] = red;
    };
}

} // namespace

void CFwImage::MergeLighterOrDarker(bool lighter)
{
    runWhole(*this, {&backPixels, &workPixels}, merge(*this, lighter));
}

void CFwImage::MergeLighterOrDarkerPreview(bool lighter, int x, int y, int w, int h)
{
    runPreview(*this, x, y, w, h, {&backPixels, &workPixels}, merge(*this, lighter));
}

void CFwImage::PickLighterOrDarkerPixel(bool lighter)
{
    // runWhole gets an empty plane list below, so all three planes are checked here, which also
    // keeps clearWork off planes that don't fit.
    if (!photo_edit::planesFit(*this, {&backPixels, &workPixels, &dispPixels}))
        return;
    runWhole(*this, {}, pick(*this, lighter, GreyOrder::BGR));
    // Clearing comes after the pick, since the pick reads the work plane.
    clearWork(*this);
}

void CFwImage::PickLighterOrDarkerPixelPreview(bool lighter, int x, int y, int w, int h)
{
    // The rectangle is tested first so that a rejected preview returns before clearWork, which
    // would otherwise still empty the whole work plane.
    if (!photo_edit::previewRect(*this, x, y, w, h) ||
        !photo_edit::planesFit(*this, {&backPixels, &workPixels, &dispPixels}))
        return;
    runPreview(*this, x, y, w, h, {}, pick(*this, lighter, GreyOrder::GRB));
    clearWork(*this);
}

// Each work byte is 255 minus the back byte, e.g. 30 becomes 225.
void CFwImage::NegativeToWork() { runWhole(*this, {&backPixels, &workPixels}, negative(*this)); }

void CFwImage::NegativeToWorkPreview(int x, int y, int w, int h)
{
    runPreview(*this, x, y, w, h, {&backPixels, &workPixels}, negative(*this));
}

void CFwImage::GreyToWork()
{
    greyInto(*this, backPixels, workPixels, photo_edit::wholePicture(*this), GreyOrder::GRB);
}

void CFwImage::GreyToWorkPreview(int x, int y, int w, int h)
{
    greyInto(*this, backPixels, workPixels, photo_edit::previewRect(*this, x, y, w, h), GreyOrder::GRB);
}

void CFwImage::GreyDisplay()
{
    // Grey is written back into the plane it is read from.
    greyInto(*this, dispPixels, dispPixels, photo_edit::wholePicture(*this), GreyOrder::GBR);
}

void CFwImage::GreyDisplayPreview(int x, int y, int w, int h)
{
    greyInto(*this, dispPixels, dispPixels, photo_edit::previewRect(*this, x, y, w, h), GreyOrder::GRB);
}

void CFwImage::FillWork(BYTE red, BYTE green, BYTE blue)
{
    runWhole(*this, {&workPixels}, fill(*this, red, green, blue));
}

void CFwImage::FillWorkPreview(BYTE red, BYTE green, BYTE blue, int x, int y, int w, int h)
{
    runPreview(*this, x, y, w, h, {&workPixels}, fill(*this, red, green, blue));
}
