// Pieces the light-source and roll dialogs share.
#pragma once

#include <QWidget>

#include <cstdint>

namespace light_family {

using COLORREF = std::uint32_t;

// The colour static "1048": the colour inside a one-pixel black frame. It
// shows the dialog's COLORREF member as it is at each paint.
class ColourSwatch final : public QWidget {
public:
    ColourSwatch(const COLORREF& colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const COLORREF& colour_;
};

// The overview static's place with the picture's proportions at (at, at): a
// landscape picture keeps the static's width, any other its height (products
// first, then the integer division).
QRect fittedOverview(QSize overview, int at, int pictureWidth, int pictureHeight);

} // namespace light_family
