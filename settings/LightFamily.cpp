/*
 * Draws a framed colour swatch that follows a referenced COLORREF, and fits the overview static to
 * a picture's proportions.
 */
#include "LightFamily.h"

#include <QPainter>

namespace light_family {

ColourSwatch::ColourSwatch(const COLORREF& colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    setObjectName(QStringLiteral("1048"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // COLORREF keeps red in the low byte, then green, then blue; a swatch 2 pixels or less across
    // shows only black.
    const QColor fill(static_cast<int>(colour_ & 0xFF), static_cast<int>((colour_ >> 8) & 0xFF),
                      static_cast<int>((colour_ >> 16) & 0xFF));
    if (width() > 2 && height() > 2)
        painter.fillRect(QRect(1, 1, width() - 2, height() - 2), fill);
}

QRect fittedOverview(QSize overview, int at, int pictureWidth, int pictureHeight)
{
    // A 400 x 300 picture in a 120 x 90 static gives 120 x 90, and a 300 x 400 picture gives 67 x
    // 90; the products are 64-bit, so large sides do not overflow.
    const long long W = pictureWidth, H = pictureHeight, w = overview.width(), h = overview.height();
    if (W < 1 || H < 1)
        return QRect(at, at, overview.width(), overview.height());
    if (W > H)
        return QRect(at, at, static_cast<int>(w), static_cast<int>(H * w / W));
    return QRect(at, at, static_cast<int>(W * h / H), static_cast<int>(h));
}

} // namespace light_family
