/*
 * Writes into a view's QImage in logical coordinates. Each call subtracts the origin to reach
 * target pixels and clips to clip_, which the constructor fixes once inside the image. putBlock
 * turns 24-bit bottom-up rows into opaque 32-bit pixels, FillSolidRect writes one colour, and
 * preparePainter gives a QPainter the same clip and shift.
 */
#include "ViewDC.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

ViewDC::ViewDC(QImage& target, QPoint origin, QRect clip) : target_(target), origin_(origin)
{
    // A null clip means the whole image; otherwise the intersection keeps every later scanLine
    // write inside the image.
    clip_ = clip.isNull() ? target.rect() : clip.intersected(target.rect());
}

platform::Rect ViewDC::clipBox() const
{
    // Clip (10,20) sized 100x50 with origin (5,5) gives {15,25,115,75}, with right and bottom
    // excluded.
    return {clip_.left() + origin_.x(), clip_.top() + origin_.y(), clip_.left() + clip_.width() + origin_.x(),
            clip_.top() + clip_.height() + origin_.y()};
}

void ViewDC::putBlock(int x, int y, const std::uint8_t* rows, int width, int height, std::size_t stride)
{
    // Device coordinates of the block.
    const long long dx = static_cast<long long>(x) - origin_.x();
    // Working in long long keeps y - origin and dy + height from overflowing int.
    const long long dy = static_cast<long long>(y) - origin_.y();
    const long long x0 = std::max<long long>(dx, clip_.left());
    const long long x1 = std::min<long long>(dx + width, clip_.left() + clip_.width());
    const long long y0 = std::max<long long>(dy, clip_.top());
    const long long y1 = std::min<long long>(dy + height, clip_.top() + clip_.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    for (long long ty = y0; ty < y1; ++ty) {
        // Block rows run bottom-up.
        const std::uint8_t* src = rows + static_cast<std::size_t>(height - 1 - (ty - dy)) * stride +
                                  3 * static_cast<std::size_t>(x0 - dx);
        auto* dst = reinterpret_cast<QRgb*>(target_.scanLine(static_cast<int>(ty))) + x0;
        const long long n = x1 - x0;
        // Source pixels are stored blue, green, red and are written with full alpha. Target row dy
        // reads block row height-1.
        for (long long i = 0; i < n; ++i, src += 3)
            dst[i] = 0xFF000000u | (static_cast<QRgb>(src[2]) << 16) | (static_cast<QRgb>(src[1]) << 8) | src[0];
    }
}

void ViewDC::FillSolidRect(const platform::Rect& rect, QRgb colour)
{
    const long long l = std::max<long long>(static_cast<long long>(rect.left) - origin_.x(), clip_.left());
    const long long t = std::max<long long>(static_cast<long long>(rect.top) - origin_.y(), clip_.top());
    const long long r = std::min<long long>(static_cast<long long>(rect.right) - origin_.x(), clip_.left() + clip_.width());
    const long long b = std::min<long long>(static_cast<long long>(rect.bottom) - origin_.y(), clip_.top() + clip_.height());
    if (l >= r || t >= b)
        return;
    // Setting every alpha bit makes the fill opaque, whatever alpha the colour carried.
    const QRgb value = 0xFF000000u | colour;
    for (long long y = t; y < b; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(target_.scanLine(static_cast<int>(y)));
        std::fill(dst + l, dst + r, value);
    }
}

void ViewDC::preparePainter(QPainter& painter) const
{
    painter.setClipRect(clip_);
    // The clip is set before the translate, so it stays in target pixels.
    painter.translate(-origin_);
}
