#include "SensitivityDlg.h"
#include "SensitivityProfile.h"
#include "Profile.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets a fresh profile: the stored value must not leak from one to
// the next.
struct SensitivityDialog : ::testing::Test {
    testing_support::TempDir dir;
    platform::MemoryProfile profile;
    testing_support::TestEnvironment env;
    SensitivityDialog()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.path().string()));
        platform::setProfile(&profile);
    }
};

// Runs the command with `act` applied to the dialog while it is modal; a
// failsafe rejects a dialog that the test left open.
bool runCommand(int& limit, const PointSensitivityLook& look, const std::function<void(CPointSensitivityDlg&)>& act)
{
    QObject scope; // the timer goes with this run, never into a later one
    QTimer::singleShot(0, &scope, [act] {
        auto* dlg = qobject_cast<CPointSensitivityDlg*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no modal sensitivity dialog";
            return;
        }
        QCoreApplication::processEvents();
        act(*dlg);
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            w->done(QDialog::Rejected);
    });
    failsafe.start(5000);
    return OnPointSensitivity(limit, look);
}

} // namespace

TEST_F(SensitivityDialog, OpensAtTheProfileValueClampedIntoItsRange)
{
    const struct {
        PointSensitivityLook look;
        int stored;
        int shown;
    } cases[] = {
        {PointSensitivityLook::layoutProgram(), 30, 20},
        {PointSensitivityLook::cutoutProgram(), 30, 30},
        {PointSensitivityLook::cutoutProgram(), 0, 1},
    };
    for (const auto& c : cases) {
        WriteLimitDistanceProfile(c.stored);
        CPointSensitivityDlg dlg(c.look);
        EXPECT_EQ(dlg.m_nValue, 0);
        dlg.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.m_wndSlider->minimum(), 1);
        EXPECT_EQ(dlg.m_wndSlider->maximum(), c.look.maximum);
        EXPECT_EQ(dlg.m_wndSlider->value(), c.shown);
        EXPECT_EQ(dlg.m_wndValueEdit->text(), QString::number(c.shown) + QStringLiteral("ピクセル"));
        EXPECT_TRUE(dlg.m_wndValueEdit->isReadOnly());
        // What the slider shows is in the profile.
        EXPECT_EQ(ReadLimitDistanceProfile(c.look.maximum), c.shown);
        dlg.reject();
    }
    EXPECT_EQ(PointSensitivityLook::layoutProgram().caption, QStringLiteral("ライン上にポイントを追加するときの感度"));
    EXPECT_EQ(PointSensitivityLook::cutoutProgram().caption, QStringLiteral("ライン上へのポイント追加の感度"));
}

TEST_F(SensitivityDialog, DefaultProfileValueIsTen)
{
    EXPECT_EQ(ReadLimitDistanceProfile(kLayoutSensitivityMaximum), 10);
}

TEST_F(SensitivityDialog, CommandTakesTheValueOnOkOnly)
{
    WriteLimitDistanceProfile(5);
    int limit = 10;
    EXPECT_TRUE(runCommand(limit, PointSensitivityLook::layoutProgram(), [](CPointSensitivityDlg& dlg) {
        dlg.m_wndSlider->setValue(13);
        dlg.accept();
    }));
    EXPECT_EQ(limit, 13);
    EXPECT_EQ(ReadLimitDistanceProfile(kLayoutSensitivityMaximum), 13);

    // Cancel keeps the document's value, but the profile keeps the position
    // the slider last showed.
    EXPECT_FALSE(runCommand(limit, PointSensitivityLook::layoutProgram(), [](CPointSensitivityDlg& dlg) {
        EXPECT_EQ(dlg.m_wndSlider->value(), 13);
        dlg.m_wndSlider->setValue(4);
        dlg.reject();
    }));
    EXPECT_EQ(limit, 13);
    EXPECT_EQ(ReadLimitDistanceProfile(kLayoutSensitivityMaximum), 4);
}
