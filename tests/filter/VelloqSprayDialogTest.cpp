// Velloq's spray dialog: mode 0 opens as "スプレー（均等）" at radius 10
// whatever the region spray left in the profile; the modes its menu reaches
// open as the shared dialog does.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "ModalDialog.h"
#include "Profile.h"
#include "SettingsDialogs.h"
#include "VelloqSettingsDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(VelloqSprayDialog, UniformModeIgnoresTheRegionSpraysRadiusOtherModesAsShared)
{
    platform::MemoryProfile profile;
    platform::setProfile(&profile);
    profile.writeInt("spray", "delta", 37);
    CDextrelDoc doc;
    doc.m_pImage = new CFwImage(64, 48, 10, 20, 30);
    registerSettingsDialogs();
    registerVelloqSettingsDialogs();

    const struct {
        int mode;
        const char* caption;
        int radius;
    } cases[] = {{0, "スプレー（均等）", 10}, {3, "砂絵", 100}, {22, "パール", 10}, {25, "ほんのり光る", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        QString caption;
        int shown = -1;
        DialogValues values;
        values.mode = c.mode;
        EXPECT_TRUE(dialog_testing::onModalDialog(
            [&](QDialog& d) {
                caption = d.windowTitle();
                shown = d.findChild<QSlider*>(QStringLiteral("1066"))->value();
                d.findChild<QPushButton*>(QStringLiteral("1"))->click();
            },
            [&] {
                FrameEffectUi ui;
                EXPECT_TRUE(ui.runSettingsDialog({"CSprayDlg", c.mode}, values));
            }));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(shown, c.radius);
        EXPECT_EQ(values.values, (std::vector<int>{c.radius, 0, 0xFFFFFF}));
    }
    delete doc.m_pImage;
    doc.m_pImage = nullptr;
    platform::setProfile(nullptr);
}

} // namespace
