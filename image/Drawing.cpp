// Drawing of the image's planes onto a DrawContext.
#include "CFwImage.h"

#include "Geometry.h"
#include "DrawContext.h"
#include "Numeric.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using platform::Rect;

// trunc(size * zoom), computed in double and kept within int.
int scaledSize(int size, float zoom)
{
    // The max with 0 turns a product below zero into an empty size; for example, size 100 at zoom
    // 0.75 gives 75.
    return std::max(0, platform::truncToInt(static_cast<double>(size) * static_cast<double>(zoom)));
}

// Source index of target index i for a picture of `size` shown as `shown` pixels.
// Reduction: trunc(i / zoom) in single precision, as the zoom is; enlargement:
// i * size / shown. Clamped into the picture.
int sourceIndex(int i, int size, int shown, float zoom)
{
    // For example, at zoom 0.5 target index 3 reads source 6 (3 / 0.5); at zoom 2 with size 10
    // shown as 20, index 7 reads 7 * 10 / 20 = 3. The product is taken in long long so that i *
    // size cannot overflow int, and max(shown, 1) keeps the divisor from being zero.
    int s;
    if (zoom < 1.0f)
        s = platform::truncToInt(static_cast<float>(i) / zoom);
    else
        s = static_cast<int>(static_cast<long long>(i) * size / std::max(shown, 1));
    return std::clamp(s, 0, size - 1);
}

// A bottom-up buffer of 3-byte pixels with rows of strideFor(w) bytes, zero-filled, in the layout
// that putBlock takes.
struct Block {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::vector<BYTE> bytes;
    Block(int w, int h) : width(w), height(h), stride(strideFor(w)), bytes(stride * static_cast<std::size_t>(h), 0) {}
    // Block rows run bottom-up; top is counted downwards from the block's top.
    BYTE* rowFromTop(int top) { return bytes.data() + static_cast<std::size_t>(height - 1 - top) * stride; }
};

} // namespace

void CFwImage::recomposeIfChanged()
{
    // Compose runs only when all three planes exist, and the flags are cleared only after it has
    // run, so a change stays pending until a later draw finds every plane present.
    if ((maskChanged || overChanged) && hasPlane(backPixels) && hasPlane(overPixels) && hasPlane(maskPixels)) {
        Compose();
        maskChanged = 0;
        overChanged = 0;
    }
}

// The plane scaled by zoom, its top-left corner at (x0, y0) of the target, only
// what lies inside limit and the target's clip box.
void CFwImage::drawScaled(platform::DrawContext& dc, const Plane& plane, float zoom, Rect limit, int x0, int y0)
{
    // Writing the test as !(zoom > 0) also rejects a NaN zoom, which would otherwise reach the
    // size and index arithmetic.
    if (!hasPlane(plane) || !(zoom > 0.0f))
        return;
    const int dw = scaledSize(width, zoom), dh = scaledSize(height, zoom);
    const Rect picture{x0, y0, x0 + dw, y0 + dh};
    // vis is in target coordinates: the part of the scaled picture that lies inside both limit and
    // the clip box.
    const Rect vis = intersect(intersect(picture, limit), dc.clipBox());
    if (vis.isEmpty())
        return;
    Block block(vis.width(), vis.height());
    // Every row samples the same source columns, so their byte offsets are computed once here
    // rather than for each row.
    std::vector<std::size_t> columnOffset(static_cast<std::size_t>(vis.width()));
    for (int i = 0; i < vis.width(); ++i)
        columnOffset[static_cast<std::size_t>(i)] =
            3 * static_cast<std::size_t>(sourceIndex(vis.left - x0 + i, width, dw, zoom));
    for (int t = 0; t < vis.height(); ++t) {
        // Target rows count downwards but plane rows count from the bottom, so the picture's top
        // target row maps to fromBottom = dh - 1. For example, with dh = 10 and vis.top == y0, row
        // t = 0 reads scaled row 9.
        const int fromBottom = dh - 1 - (vis.top - y0 + t);
        const BYTE* src = plane.row(sourceIndex(fromBottom, height, dh, zoom));
        BYTE* dst = block.rowFromTop(t);
        for (int i = 0; i < vis.width(); ++i)
            std::memcpy(dst + 3 * static_cast<std::size_t>(i), src + columnOffset[static_cast<std::size_t>(i)], 3);
    }
    dc.putBlock(vis.left, vis.top, block.bytes.data(), block.width, block.height, block.stride);
}

namespace {
// Its corners are about half the int range, so its width and height (0x7FFFFFFE) still fit in int;
// only the picture and the clip box then bound the drawing.
constexpr Rect kEverywhere{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};
}

void CFwImage::Draw(platform::DrawContext& dc, float zoom)
{
    // The display is recomposed first so that mask or overlay changes appear; the stored offset is
    // scaled by the zoom like the picture.
    recomposeIfChanged();
    drawScaled(dc, dispPixels, zoom, kEverywhere, platform::truncToInt(drawOffsetX * static_cast<double>(zoom)),
               platform::truncToInt(drawOffsetY * static_cast<double>(zoom)));
}

void CFwImage::DrawBack(platform::DrawContext& dc, float zoom)
{
    drawScaled(dc, backPixels, zoom, kEverywhere, platform::truncToInt(drawOffsetX * static_cast<double>(zoom)),
               platform::truncToInt(drawOffsetY * static_cast<double>(zoom)));
}

void CFwImage::DrawMask(platform::DrawContext& dc, float zoom)
{
    drawScaled(dc, maskPixels, zoom, kEverywhere, platform::truncToInt(drawOffsetX * static_cast<double>(zoom)),
               platform::truncToInt(drawOffsetY * static_cast<double>(zoom)));
}

void CFwImage::DrawOver(platform::DrawContext& dc, float zoom)
{
    drawScaled(dc, overPixels, zoom, kEverywhere, platform::truncToInt(drawOffsetX * static_cast<double>(zoom)),
               platform::truncToInt(drawOffsetY * static_cast<double>(zoom)));
}

void CFwImage::DrawVisiblePart(platform::DrawContext& dc, Rect rect, float zoom)
{
    recomposeIfChanged();
    // The picture sits at the target origin, and rect only limits what is drawn.
    drawScaled(dc, dispPixels, zoom, rect, 0, 0);
}

void CFwImage::DrawOverVisiblePart(platform::DrawContext& dc, Rect rect)
{
    drawScaled(dc, overPixels, 1.0f, rect, 0, 0);
}

void CFwImage::DrawPart(platform::DrawContext& dc, Rect rect)
{
    recomposeIfChanged();
    if (rect.isEmpty())
        return;
    Block block(rect.width(), rect.height());
    // The block starts white, so any part of rect outside the picture is drawn white.
    std::fill(block.bytes.begin(), block.bytes.end(), BYTE(255));
    if (hasPlane(dispPixels)) {
        const Rect inside = intersect(rect, GetRect());
        // Here rect is in plane rows, so block row r - rect.top and plane row r both count from
        // the bottom, and no flip is needed as in drawScaled.
        for (int r = inside.top; r < inside.bottom; ++r) {
            // Block row (r - rect.top), counted from the block's bottom row.
            BYTE* dst = block.bytes.data() + static_cast<std::size_t>(r - rect.top) * block.stride;
            std::memcpy(dst + 3 * static_cast<std::size_t>(inside.left - rect.left),
                        dispPixels.row(r) + 3 * static_cast<std::size_t>(inside.left),
                        3 * static_cast<std::size_t>(inside.width()));
        }
    }
    dc.putBlock(0, 0, block.bytes.data(), block.width, block.height, block.stride);
}

void CFwImage::drawRectVia(platform::DrawContext& dc, const Plane& plane, Plane& scratch, int x, int y, int w, int h)
{
    // The scratch plane is emptied first, so an empty request leaves it empty instead of holding
    // the previous rectangle.
    scratch.reset();
    if (w < 1 || h < 1)
        return;
    scratch = Plane::allocate(w, h, false);
    // Pixels outside the picture stay white.
    std::memset(scratch.data(), 255, scratch.size());
    // The caller may ask beyond the picture: only its inside is copied.
    const Rect inside = hasPlane(plane) ? intersect(Rect{x, y, x + w, y + h}, GetRect()) : Rect{};
    for (int r = inside.top; r < inside.bottom; ++r)
        std::memcpy(scratch.row(r - y) + 3 * static_cast<std::size_t>(inside.left - x),
                    plane.row(r) + 3 * static_cast<std::size_t>(inside.left),
                    3 * static_cast<std::size_t>(inside.width()));
    dc.putBlock(0, 0, scratch.data(), w, h, scratch.stride());
}

void CFwImage::DrawBackRect(platform::DrawContext& dc, int x, int y, int w, int h)
{
    // previewBackPixels keeps the last drawn rectangle until the next call replaces it.
    drawRectVia(dc, backPixels, previewBackPixels, x, y, w, h);
}

void CFwImage::DrawDispRect(platform::DrawContext& dc, int x, int y, int w, int h)
{
    drawRectVia(dc, dispPixels, previewDispPixels, x, y, w, h);
}
