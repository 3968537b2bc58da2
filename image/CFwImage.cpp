/*
 * Builds and clears images, recomposes the display from background, over plane and mask, writes
 * mask ramps, and copies, fills and frees planes. Plane::allocate gives a plane of a stated size
 * (zero-filled when its third argument is true), clone gives a copy, and hasPlane counts a plane
 * of another size than width x height as absent. Compose and ComposeRegions write only the
 * display, allocating it when it is absent, and leave their input planes alone. The mask writers
 * set maskChanged, the flag the display methods check before they recompose. imageTraits() holds
 * the one ImageTraits shared by every image of the process.
 */
#include "CFwImage.h"

#include "Numeric.h"
#include "PolygonRegion.h"
#include "RowHost.h"
#include "VectorPaths.h"

#include <algorithm>
#include <cstring>

// A function-local static is built on its first call, so the traits exist before any constructor's
// Reset reads them.
ImageTraits& imageTraits()
{
    static ImageTraits traits;
    return traits;
}

CFwImage::CFwImage()
{
    Reset();
}

CFwImage::CFwImage(int w, int h, int red, int green, int blue)
{
    Reset();
    backPixels = Plane::allocate(w, h, true);
    // With background-only traits the display stays empty, and the *p test in the fill loop below
    // then skips it.
    if (!imageTraits().solidColourBackgroundOnly)
        dispPixels = Plane::allocate(w, h, true);
    // Pixels are stored blue first, so red lands in byte 2; each argument keeps only its low byte.
    const BYTE px[3] = {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red)};
    for (Plane* p : {&backPixels, &dispPixels}) {
        for (int r = 0; *p && r < h; ++r) {
            BYTE* row = p->row(r);
            for (int x = 0; x < w; ++x)
                std::memcpy(row + 3 * static_cast<std::size_t>(x), px, 3);
        }
    }
    width = w;
    height = h;
    bytesPerPixel = 3;
    name = "ベタ画像";
    bitCount = 24;
}

CFwImage::~CFwImage()
{
    ReleaseDib();
}

void CFwImage::Reset()
{
    backPixels.reset();
    dispPixels.reset();
    overPixels.reset();
    maskPixels.reset();
    workPixels.reset();
    savePixels.reset();
    previewBackPixels.reset();
    previewDispPixels.reset();
    maskChanged = 0;
    overChanged = 0;
    drawOffsetX = 0;
    drawOffsetY = 0;
    width = 0;
    height = 0;
    // This is read from the traits, so a program that sets its traits before it creates images
    // gets 0 or 3 here.
    bytesPerPixel = imageTraits().resetBytesPerPixel;
    bitCount = 0;
    name.clear();
    opacity = 1.0;
}

// ---- Composition -------------------------------------------------------------

namespace {

// One row of the blend. The sum is at most 255 * 255 = 65025 and
// (x + 1 + (x >> 8)) >> 8 equals x / 255 for every such x, so the whole row
// stays in 16-bit lanes and vectorises.
GYO_AVX2_CLONES void blendRow(const BYTE* __restrict b, const BYTE* __restrict o, const BYTE* __restrict m, BYTE* __restrict d,
              std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t mm = m[i];
        // The weights (255 - mm) and mm always add up to 255, so x is at most 65025 and the
        // narrowing to 16 bits loses nothing.
        const std::uint16_t x = static_cast<std::uint16_t>(b[i] * (255 - mm) + o[i] * mm);
        // Example: b = 200, o = 100, m = 51 gives x = 40800 + 5100 = 45900, and (45900 + 1 + 179)
        // >> 8 = 46080 >> 8 = 180, which equals 45900 / 255.
        d[i] = static_cast<BYTE>(static_cast<std::uint16_t>(x + 1 + (x >> 8)) >> 8);
    }
}

} // namespace

void CFwImage::Compose()
{
    // A display that is absent or of another size is allocated again here, so it is never blended
    // at a stale size.
    if (!hasPlane(backPixels) || !hasPlane(overPixels) || !hasPlane(maskPixels))
        return;
    if (!hasPlane(dispPixels))
        dispPixels = Plane::allocate(width, height, true);
    platform::RowHost& host = platform::rowHost();
    // n counts only the 3 * width pixel bytes of a row, so the fill bytes of the stride are never
    // blended.
    const std::size_t n = 3 * static_cast<std::size_t>(width);
    for (int r = 0; r < height; ++r) {
        platform::stepProgress(host);
        blendRow(backPixels.row(r), overPixels.row(r), maskPixels.row(r), dispPixels.row(r), n);
    }
}

void CFwImage::FillMask(BYTE value)
{
    // The mask is reallocated on every call, so a mask of a stale size is replaced as well.
    maskPixels = Plane::allocate(width, height, true);
    const std::size_t n = 3 * static_cast<std::size_t>(width);
    for (int r = 0; r < height; ++r)
        std::memset(maskPixels.row(r), value, n);
    maskChanged = 1;
}

void CFwImage::SetMaskGradientV(int rowA, int rowB, BYTE valueA, BYTE valueB)
{
    setMaskRamp(true, rowA, rowB, valueA, valueB);
}

void CFwImage::SetMaskGradientH(int colA, int colB, BYTE valueA, BYTE valueB)
{
    setMaskRamp(false, colA, colB, valueA, valueB);
}

void CFwImage::setMaskRamp(bool alongRows, int posA, int posB, BYTE valueA, BYTE valueB)
{
    // Equal positions would put a zero under the slope's division, so the mask and its flag are
    // left as they are.
    if (posA == posB)
        return;
    const int lowPos = std::min(posA, posB), highPos = std::max(posA, posB);
    // The values at the lower and the higher position do not depend on the argument order, so
    // positions past either end take the value of the nearer end.
    const BYTE lowValue = posA < posB ? valueA : valueB;
    const BYTE highValue = posA < posB ? valueB : valueA;
    // Example: posA = 10, posB = 0, valueA = 200, valueB = 0 gives a slope of 20, and p = 5 gives
    // 200 + 20 * (5 - 10) = 100. The same formula works from either end.
    const double slope = (static_cast<double>(valueB) - valueA) / (static_cast<double>(posB) - posA);
    auto valueAt = [&](int p) -> BYTE {
        if (p < lowPos)
            return lowValue;
        if (p > highPos)
            return highValue;
        return platform::toByte(valueA + slope * (static_cast<double>(p) - posA));
    };

    maskPixels = Plane::allocate(width, height, true);
    const std::size_t n = 3 * static_cast<std::size_t>(width);
    // Along rows, each mask row holds one value. Along columns, only row 0 is built pixel by
    // pixel, and every other row is a copy of it.
    if (alongRows) {
        for (int r = 0; r < height; ++r)
            std::memset(maskPixels.row(r), valueAt(r), n);
    } else if (height > 0) {
        BYTE* first = maskPixels.row(0);
        for (int x = 0; x < width; ++x)
            std::memset(first + 3 * static_cast<std::size_t>(x), valueAt(x), 3);
        for (int r = 1; r < height; ++r)
            std::memcpy(maskPixels.row(r), first, n);
    }
    maskChanged = 1;
}

void CFwImage::InvertMask()
{
    if (!maskPixels)
        return;
    // This uses the mask's own size, not the image's, so a mask of a stale size is inverted too.
    const std::size_t n = 3 * static_cast<std::size_t>(maskPixels.width());
    for (int r = 0; r < maskPixels.height(); ++r) {
        BYTE* m = maskPixels.row(r);
        for (std::size_t i = 0; i < n; ++i)
            m[i] = static_cast<BYTE>(255 - m[i]);
    }
    maskChanged = 1;
}

namespace {

// Walks the spans of one region row left to right alongside increasing x.
class SpanCursor {
public:
    explicit SpanCursor(std::span<const platform::Span> spans) : spans_(spans) {}
    // x must not decrease between calls, and the spans must be in ascending order. The index only
    // moves forward past spans that end at or before x, and a span holds x0 <= x < x1.
    bool contains(int x)
    {
        while (i_ < spans_.size() && spans_[i_].x1 <= x)
            ++i_;
        return i_ < spans_.size() && spans_[i_].x0 <= x;
    }

private:
    std::span<const platform::Span> spans_;
    std::size_t i_ = 0;
};

} // namespace

bool CFwImage::ComposeRegions(const platform::PolygonRegion* overRegion, const platform::PolygonRegion* sourceRegion,
                              const platform::Rect* bounds, const BYTE* sourceRows, int sourceWidth,
                              int sourceHeight)
{
    if (!bounds || !hasPlane(backPixels) || !hasPlane(overPixels) || !hasPlane(dispPixels))
        return true;
    // The source is centred, and the offsets are truncated toward zero. Example: width 64 and
    // sourceWidth 60 give xOffset 2; a larger source gives a negative offset.
    const int xOffset = (width - sourceWidth) / 2;
    const int yOffset = (height - sourceHeight) / 2;
    const std::size_t sourceStride = strideFor(sourceWidth);
    // Columns that pass every test of the loop below, whatever the row.
    const int xFrom = std::max({bounds->left, 0, -xOffset});
    // With width 64, sourceWidth 60 and a box from 0 to 100, xTo = min(100, 59, 63, 61) = 59, so
    // the source column and both display columns stay inside their planes.
    const int xTo = std::min({bounds->right, sourceWidth - 1, width - 1, width - 1 - xOffset});
    const int yFrom = std::max({bounds->top, 0, -yOffset});
    const int yTo = std::min({bounds->bottom, sourceHeight - 1, height - 1, height - 1 - yOffset});
    for (int y = yFrom; y <= yTo; ++y) {
        // A null region gives an empty span list, so it never holds a pixel.
        SpanCursor inOver(overRegion ? overRegion->rowSpans(y) : std::span<const platform::Span>());
        SpanCursor inSource(sourceRegion ? sourceRegion->rowSpans(y) : std::span<const platform::Span>());
        BYTE* disp = dispPixels.row(y);
        const BYTE* over = overPixels.row(y);
        const BYTE* back = backPixels.row(y);
        for (int x = xFrom; x <= xTo; ++x) {
            const std::size_t at = 3 * static_cast<std::size_t>(x);
            if (inOver.contains(x)) {
                std::memcpy(disp + at, over + at, 3);
            } else if (inSource.contains(x)) {
                // Without source rows, a source pixel keeps whatever the display already held.
                if (!sourceRows)
                    continue;
                // Source pixel (x, y) is read with the source's own stride and written at (x +
                // xOffset, y + yOffset). The over plane and background branches write at (x, y).
                std::memcpy(dispPixels.row(y + yOffset) + 3 * static_cast<std::size_t>(x + xOffset),
                            sourceRows + static_cast<std::size_t>(y) * sourceStride + at, 3);
            } else {
                std::memcpy(disp + at, back + at, 3);
            }
        }
    }
    return true;
}

bool CFwImage::beginEffect()
{
    if (!hasPlane(backPixels))
        return false;
    if (!hasPlane(dispPixels))
        dispPixels = Plane::allocate(width, height, true);
    return true;
}

// ---- Plane copies, fills and frees ---------------------------------------------

void CFwImage::CopyDispToBack()
{
    // The test is the plane's existence, not hasPlane, so a source of another size is copied and
    // the target takes that size.
    if (dispPixels)
        backPixels = dispPixels.clone();
}

void CFwImage::CopyDispToOver()
{
    if (dispPixels)
        overPixels = dispPixels.clone();
}

void CFwImage::CopyDispToMask()
{
    if (dispPixels)
        maskPixels = dispPixels.clone();
}

void CFwImage::CopyOverToDisp()
{
    if (overPixels)
        dispPixels = overPixels.clone();
}

void CFwImage::CopyOverToBack()
{
    if (overPixels)
        backPixels = overPixels.clone();
}

void CFwImage::CopyBackToMask()
{
    if (backPixels)
        maskPixels = backPixels.clone();
}

void CFwImage::CopyBackToOver()
{
    if (!backPixels)
        return;
    // An existing over plane of the same size is overwritten in place; one of
    // another size is replaced.
    if (overPixels.fits(backPixels.width(), backPixels.height())) {
        if (backPixels.size() != 0)
            std::memcpy(overPixels.data(), backPixels.data(), backPixels.size());
    } else {
        overPixels = backPixels.clone();
    }
}

void CFwImage::SetDisp(int w, int h, const BYTE* rows)
{
    Plane p = Plane::allocate(w, h, false);
    // rows must hold height * strideFor(width) bytes, fill bytes included, because the whole plane
    // size is copied. A null rows pointer gives a black display.
    if (p.size() != 0 && rows)
        std::memcpy(p.data(), rows, p.size());
    else if (p.size() != 0)
        std::memset(p.data(), 0, p.size());
    // The other planes keep their old size, so hasPlane counts them as absent until they are
    // reallocated.
    width = w;
    height = h;
    dispPixels = std::move(p);
}

void CFwImage::FillBack(BYTE blue, BYTE green, BYTE red)
{
    // The plane is allocated at the current size and only 3 * width bytes of each row are written,
    // so the fill bytes stay zero.
    backPixels = Plane::allocate(width, height, true);
    const BYTE px[3] = {blue, green, red};
    for (int r = 0; r < height; ++r) {
        BYTE* row = backPixels.row(r);
        for (int x = 0; x < width; ++x)
            std::memcpy(row + 3 * static_cast<std::size_t>(x), px, 3);
    }
}

void CFwImage::FreeBack()
{
    backPixels.reset();
}

void CFwImage::FreeOver()
{
    overPixels.reset();
}

void CFwImage::FreeMask()
{
    maskPixels.reset();
}
