// Running a registered settings dialog in a test (modally, with a function
// that works on the open dialog and ends it, and a failsafe that rejects a
// dialog left open), its controls, and the pictures and pixels the dialog
// tests compare.
#pragma once

#include "CFwImage.h"
#include "CPreviewFilterDlg.h"
#include "EffectCommandsFrame.h"
#include "ModalDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QDialog>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>

namespace dialog_testing {

// Runs the dialog class className modally in values.mode; act works on the
// open dialog and ends it. A dialog still open after a while is rejected.
inline bool runDialog(const char* className, DialogValues& values, const std::function<void(QDialog&)>& act)
{
    bool ok = false;
    const bool acted = onModalDialog(act, [&] {
        FrameEffectUi ui;
        ok = ui.runSettingsDialog({className, values.mode}, values);
    });
    EXPECT_TRUE(acted) << className;
    return ok;
}

// The dialog's control with the object name id.
template <class T = QWidget>
T* child(QWidget& d, const char* id)
{
    T* w = d.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

inline QSlider* slider(QWidget& d, const char* id)
{
    return child<QSlider>(d, id);
}

// The slider moved to value and let go, as by the user.
inline void letGo(QSlider* s, int value)
{
    s->setValue(value);
    emit s->sliderReleased();
}

inline void clickOk(QDialog& d)
{
    child<QPushButton>(d, "1")->click();
}

inline void clickCancel(QDialog& d)
{
    child<QPushButton>(d, "2")->click();
}

// The slider id's range and position, and the text of its number box edit.
inline void expectSlider(QDialog& d, const char* id, const char* edit, int low, int high, int start, const QString& text)
{
    SCOPED_TRACE(id);
    auto* slider = child<QSlider>(d, id);
    EXPECT_EQ(slider->minimum(), low);
    EXPECT_EQ(slider->maximum(), high);
    EXPECT_EQ(slider->value(), start);
    EXPECT_EQ(child<QLineEdit>(d, edit)->text(), text);
}

// A left-button (or button) press, move or release at the widget's point at,
// sent straight to it; a move carries no button, a release holds none.
inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// ---- Pictures -----------------------------------------------------------------------

// w x h of pseudo-random bytes from seed.
inline std::unique_ptr<CFwImage> noisy(int w, int h, std::uint32_t seed = 77)
{
    auto image = std::make_unique<CFwImage>(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < 3 * w; ++i) {
            seed = seed * 1103515245u + 12345u;
            image->dispPixels.row(y)[i] = static_cast<BYTE>(seed >> 16);
        }
    return image;
}

// A plane of w x h as the screen shows it: its top row first.
inline PreviewPixels onScreen(const Plane& plane, int w, int h)
{
    PreviewPixels p(w, h);
    for (int y = 0; y < h; ++y)
        std::copy_n(plane.row(h - 1 - y), 3 * w, p.row(y));
    return p;
}

inline PreviewPixels onScreen(const CFwImage& image)
{
    return onScreen(image.dispPixels, image.width, image.height);
}

// A picture whose display holds the pixels, the top row on top.
inline std::unique_ptr<CFwImage> pictureOf(const PreviewPixels& p)
{
    auto image = std::make_unique<CFwImage>(p.width, p.height, 0, 0, 0);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.row(y), 3 * p.width, image->dispPixels.row(p.height - 1 - y));
    return image;
}

// The picture after method ran on a copy of it (background filled).
inline std::unique_ptr<CFwImage> applied(const CFwImage& picture, const std::function<void(CFwImage&)>& method)
{
    auto image = std::make_unique<CFwImage>(picture.width, picture.height, 0, 0, 0);
    image->dispPixels = picture.dispPixels.clone();
    image->CopyDispToBack();
    method(*image);
    return image;
}

// What the full-size method makes of a copy of the picture, as shown.
inline PreviewPixels fullSize(const CFwImage& picture, const std::function<void(CFwImage&)>& method)
{
    return onScreen(*applied(picture, method));
}

// ---- Pixels -------------------------------------------------------------------------

inline PreviewPixels flat(int w, int h, BYTE v)
{
    PreviewPixels p(w, h);
    std::fill(p.bgr.begin(), p.bgr.end(), v);
    return p;
}

// w x h with every channel of pixel (x, y) (y from the top) at value(x, y).
inline PreviewPixels greyPixels(int w, int h, const std::function<int(int, int)>& value)
{
    PreviewPixels p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::fill_n(p.row(y) + 3 * x, 3, static_cast<BYTE>(value(x, y)));
    return p;
}

// The rows in the opposite order.
inline PreviewPixels upsideDown(const PreviewPixels& p)
{
    PreviewPixels q(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.row(p.height - 1 - y), 3 * p.width, q.row(y));
    return q;
}

// Pixel (x, y), y from the top: its blue, green and red.
inline BYTE* at(PreviewPixels& p, int x, int y)
{
    return p.row(y) + 3 * x;
}

inline const BYTE* at(const PreviewPixels& p, int x, int y)
{
    return p.row(y) + 3 * x;
}

// want inside the band of d pixels round the area, white in the band.
inline void expectInsideWhiteBand(const PreviewPixels& got, const PreviewPixels& want, int d)
{
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int wrong = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const bool band = x < d || y < d || x >= got.width - d || y >= got.height - d;
            for (int c = 0; c < 3; ++c) {
                const int expected = band ? 255 : at(want, x, y)[c];
                if (at(got, x, y)[c] != expected && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << int(at(got, x, y)[c])
                                  << " instead of " << expected;
            }
        }
}

// ---- The preview --------------------------------------------------------------------

// The preview static as shown (grabbing it paints it).
inline PreviewPixels shown(const CPreviewFilterDlg& d)
{
    return previewPixelsFrom(d.previewStatic()->grab().toImage());
}

// The preview static as shown, cut to the size of the area it shows of image.
inline PreviewPixels shownArea(const CPreviewFilterDlg& d, const CFwImage& image)
{
    const int w = std::min(d.previewStatic()->width(), image.width);
    const int h = std::min(d.previewStatic()->height(), image.height);
    return previewPixelsFrom(d.previewStatic()->grab().toImage().copy(0, 0, w, h));
}

// The unprocessed area at the bottom-left corner of the picture.
inline PreviewPixels bottomLeftArea(const CPreviewFilterDlg& d, const CFwImage& image)
{
    const int w = std::min(d.previewStatic()->width(), image.width);
    const int h = std::min(d.previewStatic()->height(), image.height);
    return onScreen(image.dispPixels, w, h);
}

} // namespace dialog_testing
