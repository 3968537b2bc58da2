// Velloq's spray dialog: mode 0 opens as "スプレー（均等）" at radius 10
// whatever the region spray left in the profile; the modes its menu reaches
// open as the shared dialog does.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "DialogRecord.h"
#include "Profile.h"
#include "SettingsDialogFixture.h"
#include "SettingsDialogs.h"
#include "SprayValues.h"
#include "VelloqSettingsDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture supplies the profile, the picture set by usePicture and the readRecord helper used
// below.
class VelloqSprayDialog : public dialog_testing::SettingsDialogTest {};

TEST_F(VelloqSprayDialog, UniformModeIgnoresTheRegionSpraysRadiusOtherModesAsShared)
{
    // A radius of 37 is stored before the dialog opens, so mode 0 still showing 10 proves that it
    // ignores this stored value.
    profile.writeInt("spray", "delta", 37);
    usePicture(std::make_unique<CFwImage>(64, 48, 10, 20, 30));
    // Registration comes after the profile and picture are set, and before runDialog looks the
    // dialog up by the name "CSprayDlg".
    registerVelloqSettingsDialogs();

    const struct {
        int mode;
        const char* caption;
        // Per case: the mode passed in, the expected window title, and the radius expected both on
        // slider "1066" and in the stored record.
        int radius;
    } cases[] = {{0, "スプレー（均等）", 10}, {3, "砂絵", 100}, {22, "パール", 10}, {25, "ほんのり光る", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        QString caption;
        int shown = -1;
        DialogValues values;
        values.mode = c.mode;
        // The callback reads the title and the radius slider before pressing OK, and runDialog
        // must report success.
        EXPECT_TRUE(dialog_testing::runDialog("CSprayDlg", values, [&](QDialog& d) {
            caption = d.windowTitle();
            shown = dialog_testing::slider(d, "1066")->value();
            dialog_testing::clickOk(d);
        }));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(shown, c.radius);
        // After OK the record holds the case's radius, with 0 and 0xFFFFFF as its other two
        // fields, whatever the mode.
        EXPECT_EQ(readRecord<SprayValues>(values), (SprayValues{c.radius, 0, 0xFFFFFF}));
    }
}

} // namespace
