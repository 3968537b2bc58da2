// Running a registered settings dialog in a test: modally, with a function
// that works on the open dialog and ends it, and a failsafe that rejects a
// dialog left open.
#pragma once

#include "CFwImage.h"
#include "CPreviewFilterDlg.h"
#include "EffectCommandsFrame.h"
#include "ModalDialog.h"

#include <QApplication>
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
template <class T>
T* child(QDialog& d, const char* id)
{
    T* w = d.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

inline void clickOk(QDialog& d)
{
    child<QPushButton>(d, "1")->click();
}

// w x h of pseudo-random bytes from seed.
inline std::unique_ptr<CFwImage> noisyPicture(int w, int h, std::uint32_t seed)
{
    auto image = std::make_unique<CFwImage>(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < 3 * w; ++i) {
            seed = seed * 1103515245u + 12345u;
            image->dispPixels.row(y)[i] = static_cast<BYTE>(seed >> 16);
        }
    return image;
}

// The display as the screen shows it: top row first.
inline PreviewPixels screenPixels(const CFwImage& image)
{
    PreviewPixels p(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.dispPixels.row(image.height - 1 - y), 3 * image.width, p.row(y));
    return p;
}

// What the full-size method makes of a copy of the picture, as shown.
inline PreviewPixels fullSizeResult(const CFwImage& picture, const std::function<void(CFwImage&)>& method)
{
    CFwImage image(picture.width, picture.height, 0, 0, 0);
    image.dispPixels = picture.dispPixels.clone();
    image.CopyDispToBack();
    method(image);
    return screenPixels(image);
}

} // namespace dialog_testing
