// The desktop's pixels: a rectangle of the screen as a picture. The programs
// use the Qt grabber; tests install a fake that paints known pixels.
#pragma once

#include "Geometry.h"

#include <QImage>

namespace platform {

class ScreenGrabber {
public:
    virtual ~ScreenGrabber();
    // The screen inside rect (screen coordinates, right and bottom outside);
    // a null picture where the platform has none.
    virtual QImage grab(const Rect& rect) = 0;
};

// The installed grabber; without one, the primary screen's.
ScreenGrabber& screenGrabber();
void setScreenGrabber(ScreenGrabber* grabber);

// rect's pixels from the installed grabber as RGB32 of exactly rect's size;
// all black when the grabber gave no picture of that size. An empty rect gives a null picture.
QImage grabScreenRect(const Rect& rect);

} // namespace platform
