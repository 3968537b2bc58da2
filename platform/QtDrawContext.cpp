#include "QtDrawContext.h"

#include <algorithm>

namespace platform {

QImageDrawContext::QImageDrawContext(QImage& target, QRect clip) : target_(target)
{
    clip_ = clip.isNull() ? target.rect() : clip.intersected(target.rect());
}

Rect QImageDrawContext::clipBox() const
{
    return {clip_.left(), clip_.top(), clip_.left() + clip_.width(), clip_.top() + clip_.height()};
}

void QImageDrawContext::putBlock(int x, int y, const std::uint8_t* rows, int width, int height, std::size_t stride)
{
    const int x0 = std::max(x, clip_.left()), x1 = std::min(x + width, clip_.left() + clip_.width());
    const int y0 = std::max(y, clip_.top()), y1 = std::min(y + height, clip_.top() + clip_.height());
    for (int ty = y0; ty < y1; ++ty) {
        // Block rows run bottom-up.
        const std::uint8_t* src = rows + static_cast<std::size_t>(height - 1 - (ty - y)) * stride;
        auto* dst = reinterpret_cast<QRgb*>(target_.scanLine(ty));
        for (int tx = x0; tx < x1; ++tx) {
            const std::uint8_t* p = src + 3 * static_cast<std::size_t>(tx - x);
            dst[tx] = qRgb(p[2], p[1], p[0]);
        }
    }
}

} // namespace platform
