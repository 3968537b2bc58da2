// A DrawContext that paints into a QImage (a view's screen surface or a
// preview), clipped to the image and to an optional clip rectangle.
#pragma once

#include "DrawContext.h"

#include <QImage>
#include <QRect>

namespace platform {

class QImageDrawContext final : public DrawContext {
public:
    // target must be Format_RGB32 or Format_ARGB32(_Premultiplied).
    explicit QImageDrawContext(QImage& target, QRect clip = QRect());
    Rect clipBox() const override;
    void putBlock(int x, int y, const std::uint8_t* rows, int width, int height, std::size_t stride) override;

private:
    QImage& target_;
    QRect clip_;
};

} // namespace platform
