/*
 * Grabs screen rectangles through a replaceable grabber, by default one that reads the primary
 * screen through Qt, and returns them as RGB32 of exactly the requested size.
 */
#include "ScreenGrabber.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

ScreenGrabber::~ScreenGrabber() = default;

namespace {

class QtScreenGrabber final : public ScreenGrabber {
public:
    QImage grab(const Rect& rect) override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen (no display) the grab gives a null picture, which
        // grabScreenRect turns into black.
        if (!screen)
            return {};
        // Window id 0 asks for the whole screen, cut to the rectangle.
        return screen->grabWindow(0, rect.left, rect.top, rect.width(), rect.height()).toImage();
    }
};

ScreenGrabber* g_installed = nullptr;

} // namespace

ScreenGrabber& screenGrabber()
{
    // Made on first call even when another grabber is installed.
    static QtScreenGrabber qtGrabber;
    return g_installed ? *g_installed : qtGrabber;
}

void setScreenGrabber(ScreenGrabber* grabber)
{
    g_installed = grabber;
}

QImage grabScreenRect(const Rect& rect)
{
    if (rect.isEmpty())
        return {};
    const QImage shot = screenGrabber().grab(rect);
    // A null shot has size 0 by 0, and rect is not empty here, so a null shot also falls to the
    // black fill.
    if (shot.size() == QSize(rect.width(), rect.height()))
        return shot.convertToFormat(QImage::Format_RGB32);
    // A picture of another size cannot be placed: the whole area is black.
    QImage black(rect.width(), rect.height(), QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
}

} // namespace platform
