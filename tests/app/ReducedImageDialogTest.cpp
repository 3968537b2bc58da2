// The dialog the reduced-image commands open, as each program registers it:
// Plakett's and Scalmark's point-add sensitivity dialog (the factor is stored
// as the sensitivity), Velloq's own reduction dialog (2 to 30 from 10, its
// caption by mode, nothing stored).
#include "EffectCommandsFrame.h"
#include "ProgramTraits.h"
#include "Profile.h"
#include "SensitivityDlg.h"
#include "TestEnvironment.h"
#include "VelloqReducedImageDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Seen {
    QString caption, edit;
    int minimum = -1, maximum = -1, position = -1;
};

// Runs the registered "CPointSensitivityDlg" in mode; while it is modal
// records what it shows, moves the slider to `choose` (0: leaves it) and
// accepts or rejects.
bool runDialog(int mode, int choose, bool accept, Seen& seen, DialogValues& values)
{
    QObject scope; // the timer goes with this run, never into a later one
    QTimer::singleShot(0, &scope, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        QCoreApplication::processEvents();
        auto* slider = dialog->findChild<QSlider*>(QStringLiteral("slider1066"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edit1055"));
        if (!slider || !edit) {
            ADD_FAILURE() << "no slider 1066 or edit 1055";
            dialog->reject();
            return;
        }
        seen = {dialog->windowTitle(), edit->text(), slider->minimum(), slider->maximum(), slider->value()};
        if (choose)
            slider->setValue(choose);
        QCoreApplication::processEvents();
        accept ? dialog->accept() : dialog->reject();
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            w->done(QDialog::Rejected);
    });
    failsafe.start(5000);
    values.mode = mode;
    values.values.clear();
    const char* name = "CPointSensitivityDlg";
    return FrameEffectUi().runSettingsDialog({name, mode}, values);
}

struct ReducedImageDialog : ::testing::Test {
    platform::MemoryProfile profile;
    testing_support::TestEnvironment env;
    ReducedImageDialog() { platform::setProfile(&profile); }
};

TEST_F(ReducedImageDialog, VelloqAsksForTheFractionWithACaptionPerMode)
{
    registerVelloqReducedImageDialog();
    const struct {
        int mode;
        const char* caption;
    } modes[] = {{1, "縮小画像（織り込む）"}, {2, "縮小画像（万華鏡）"}, {0, "縮小画像"}};
    for (const auto& m : modes) {
        Seen seen;
        DialogValues values;
        ASSERT_TRUE(runDialog(m.mode, 4, true, seen, values));
        EXPECT_EQ(seen.caption, QString::fromUtf8(m.caption));
        EXPECT_EQ(seen.position, 10);
        EXPECT_EQ(seen.edit, QStringLiteral("10分の１"));
        EXPECT_EQ(seen.minimum, 2);
        EXPECT_EQ(seen.maximum, 30);
        EXPECT_EQ(values.values, std::vector<int>{4});
    }
    Seen seen;
    DialogValues values;
    EXPECT_FALSE(runDialog(2, 7, false, seen, values));
    EXPECT_TRUE(values.values.empty());
    EXPECT_EQ(profile.getInt("c_limit_distance", "c_limit_distance", -1), -1);
}

TEST_F(ReducedImageDialog, PlakettOpensTheSensitivityDialogAndKeepsTheFactor)
{
    registerPointSensitivityDialog(PointSensitivityLook::layoutProgram());
    profile.writeInt("c_limit_distance", "c_limit_distance", 6);
    Seen seen;
    DialogValues values;
    ASSERT_TRUE(runDialog(1, 4, true, seen, values));
    EXPECT_EQ(seen.caption, QStringLiteral("ライン上にポイントを追加するときの感度"));
    EXPECT_EQ(seen.position, 6);
    EXPECT_EQ(seen.maximum, 20);
    EXPECT_EQ(values.values, std::vector<int>{4});
    EXPECT_EQ(profile.getInt("c_limit_distance", "c_limit_distance", -1), 4);
}

} // namespace
