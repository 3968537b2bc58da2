// The device context of a view's drawing: a QImage target (the view's screen
// surface or a printer page) seen through the scroll position. Logical
// coordinates are the view's scrolled coordinates; logical (x, y) lands on
// target pixel (x - origin.x, y - origin.y). Only the clip rectangle of the
// target is changed.
#pragma once

#include "DrawContext.h"
#include "Geometry.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

class QPainter;

class ViewDC final : public platform::DrawContext {
public:
    // target: Format_RGB32 / ARGB32; clip in target pixels (null: all of it).
    ViewDC(QImage& target, QPoint origin, QRect clip = QRect());

    // The clip rectangle in logical coordinates.
    platform::Rect clipBox() const override;
    void putBlock(int x, int y, const std::uint8_t* rows, int width, int height, std::size_t stride) override;

    // Fills a rectangle given in logical coordinates, right and bottom
    // excluded (as the system's rectangles are), clipped.
    void FillSolidRect(const platform::Rect& rect, QRgb colour);
    // A painter on the target translated to logical coordinates and clipped.
    // Qt's lines and rectangle outlines cover one pixel more than the
    // system's end-exclusive ones: callers shorten them themselves.
    void preparePainter(QPainter& painter) const;

    QPoint origin() const { return origin_; }
    QImage& target() { return target_; }

private:
    QImage& target_;
    QPoint origin_;
    QRect clip_;
};
