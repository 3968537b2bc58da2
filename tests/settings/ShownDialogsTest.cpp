// Every registered settings dialog as a user meets it: shown on the screen,
// its texts whole at the font in use, its preview ticked, its sliders and
// overview worked by the mouse, the paints let through. And the mouse lets
// go of a slider in the groove as well as on the thumb.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CPreviewFilterDlg.h"
#include "DialogTestSupport.h"
#include "EffectCommandsFrame.h"
#include "EffectRunner.h"
#include "SettingsDialogs.h"
#include "TextFit.h"

#include "COutlineDlg.h"
#include "CPhotoMosaicDlg.h"
#include "CToneDlg.h"
#include "GyotakuSettingsDialog.h"
#include "PhotoEditCommands.h"
#include "PhotoEditDialog.h"
#include "VelloqEffectCommands.h"
#include "VelloqSettingsDialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace dialog_testing;

namespace {

// The modes each dialog class is opened in: the rows of the effect tables,
// and the callers outside them (the layout screen's region blurs, the
// gyotaku and photo-edit commands, the noise colour).
std::map<std::string, std::set<int>> modesByClass()
{
    std::map<std::string, std::set<int>> modes;
    VelloqEffectProgram velloq;
    for (const auto* table : {&sharedEffectCommands(), &velloq.commands()})
        for (const EffectCommand& row : *table)
            if (row.dialog.className)
                modes[row.dialog.className].insert(row.dialog.mode);
    modes["CBlurDlg"].insert({5, 6});
    for (int mode = 1; mode <= 12; ++mode)
        modes["CGyotakuSettingsDialog"].insert(mode);
    for (const PhotoEditCommand& command : photoEditCommands())
        modes["CPhotoEditDialog"].insert(command.mode);
    return modes;
}

// Each program's set of dialogs: the shared ones, and Velloq's over them.
enum class Build { Shared, Velloq };

void registerBuild(Build build)
{
    registerSettingsDialogs();
    if (build == Build::Velloq) {
        registerVelloqSettingsDialogs();
        registerGyotakuSettingsDialog();
        registerPhotoEditDialog();
    }
}

struct Case {
    Build build;
    std::string className;
    int mode;
};

std::vector<Case> everyDialogAndMode()
{
    const auto modes = modesByClass();
    std::vector<Case> cases;
    for (Build build : {Build::Shared, Build::Velloq}) {
        registerBuild(build);
        for (const std::string& name : registeredSettingsDialogs()) {
            if (name == "CColorDialog")  // the framework's own, laid out by Qt
                continue;
            const auto it = modes.find(name);
            if (it == modes.end() || it->second.empty())
                cases.push_back({build, name, 0});
            else
                for (int mode : it->second)
                    cases.push_back({build, name, mode});
        }
    }
    registerSettingsDialogs();
    return cases;
}

std::string describe(const Case& c)
{
    return (c.build == Build::Velloq ? "Velloq " : "") + c.className + " mode " + std::to_string(c.mode);
}

bool isTextControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w);
}

void processPaints()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void cancel(QDialog& d)
{
    if (auto* button = d.findChild<QPushButton*>(QStringLiteral("2")); button && button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    if (d.isVisible())
        d.reject();
}

class ShownDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.m_pImage = noisyPicture(180, 140, 11).release();
        doc.m_pImage->CopyDispToBack();
    }
    void TearDown() override
    {
        registerSettingsDialogs();
        delete doc.m_pImage;
        doc.m_pImage = nullptr;
    }
    // Opens the case's dialog shown and modal; act works on it, then it is
    // cancelled.
    void open(const Case& c, const std::function<void(QDialog&)>& act)
    {
        registerBuild(c.build);
        DialogValues values;
        values.mode = c.mode;
        runDialog(c.className.c_str(), values, [&](QDialog& d) {
            EXPECT_TRUE(d.isVisible());
            processPaints();
            act(d);
            cancel(d);
        });
    }
    CDextrelDoc doc;
};

// Every label, radio button, check box and button of a shown dialog is as
// wide as its text, stays inside the dialog and covers no other.
void expectTextsWhole(QDialog& d)
{
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible() || !isTextControl(w))
            continue;
        const QString text = w->objectName() + QLatin1Char(' ') +
                             (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                       : qobject_cast<QAbstractButton*>(w)->text());
        EXPECT_GE(w->width(), textWidthNeeded(w)) << text.toStdString();
        EXPECT_LE(w->mapTo(&d, QPoint(w->width(), 0)).x(), d.width()) << text.toStdString();
        for (QObject* o : w->parent()->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (other && other != w && other->isVisible() && isTextControl(other))
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << text.toStdString() << " / " << other->objectName().toStdString();
        }
    }
}

TEST_F(ShownDialog, EveryTextFitsItsControlAndNoTextControlCoversAnother)
{
    for (const Case& c : everyDialogAndMode()) {
        SCOPED_TRACE(describe(c));
        open(c, expectTextsWhole);
    }
}

// The photo mosaic's dialog is opened by its command, not by class name.
TEST_F(ShownDialog, PhotoMosaicTextsAreWhole)
{
    CPhotoMosaicDlg dlg;
    bool acted = false;
    QTimer::singleShot(0, &dlg, [&] {
        acted = true;
        processPaints();
        expectTextsWhole(dlg);
        cancel(dlg);
    });
    dlg.exec();
    EXPECT_TRUE(acted);
}

// The preview ticked, every slider clicked in its groove, the area dragged
// across the overview: each paint that follows must go through, with the
// progress bar counting on screen where the dialog shows one.
TEST_F(ShownDialog, EveryDialogPreviewsWhileItsControlsAreWorkedByTheMouse)
{
    for (const Case& c : everyDialogAndMode()) {
        SCOPED_TRACE(describe(c));
        open(c, [&](QDialog& d) {
            if (auto* check = d.findChild<QCheckBox*>(QStringLiteral("1192"));
                check && check->isVisible() && !check->isChecked()) {
                QTest::mouseClick(check, Qt::LeftButton);
                processPaints();
                EXPECT_TRUE(check->isChecked());
            }
            for (QSlider* slider : d.findChildren<QSlider*>()) {
                if (!slider->isVisible() || !slider->isEnabled())
                    continue;
                // Far from the thumb: a page step each way.
                const int y = slider->height() / 2;
                QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, y));
                processPaints();
                QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(1, y));
                processPaints();
            }
            if (auto* dlg = qobject_cast<CPreviewFilterDlg*>(&d); dlg && dlg->overviewStatic()) {
                QWidget* overview = dlg->overviewStatic();
                const QPoint centre = overview->rect().center();
                QTest::mousePress(overview, Qt::LeftButton, {}, centre);
                QTest::mouseMove(overview, centre + QPoint(5, 3));
                processPaints();
                QTest::mouseRelease(overview, Qt::LeftButton, {}, centre + QPoint(5, 3));
                processPaints();
                EXPECT_FALSE(dlg->dragging());
            }
            EXPECT_TRUE(d.isVisible());
        });
    }
}

// ---- Letting go of a slider -------------------------------------------------------------------

class SliderLetGo : public ShownDialog {
protected:
    static QPoint grooveEnd(QSlider* s, bool right)
    {
        return QPoint(right ? s->width() - 2 : 1, s->height() / 2);
    }
    // The area as the screen shows it (not painted afresh, as a grab of the
    // widget would be).
    static PreviewPixels shown(CPreviewFilterDlg& d, const CFwImage& image)
    {
        QWidget* preview = d.previewStatic();
        const int w = std::min(preview->width(), image.width);
        const int h = std::min(preview->height(), image.height);
        const QPoint at = preview->mapTo(&d, QPoint(0, 0));
        return previewPixelsFrom(d.screen()->grabWindow(d.winId(), at.x(), at.y(), w, h).toImage());
    }
    static PreviewPixels unprocessed(CPreviewFilterDlg& d, const CFwImage& image)
    {
        const PreviewPixels all = screenPixels(image);
        const int w = std::min(d.previewStatic()->width(), image.width);
        const int h = std::min(d.previewStatic()->height(), image.height);
        PreviewPixels area(w, h);
        for (int y = 0; y < h; ++y)
            std::copy_n(all.row(image.height - d.m_nPreviewY - h + y) + 3 * d.m_nPreviewX, 3 * w, area.row(y));
        return area;
    }
};

TEST_F(SliderLetGo, AGrooveClickAndAPageDownByMouseRecomputeThePreview)
{
    open({Build::Shared, "CToneDlg", 2}, [&](QDialog& d) {
        auto& dlg = static_cast<CToneDlg&>(d);
        QSlider* slider = dlg.m_sliderValue;
        const PreviewPixels area = unprocessed(dlg, *doc.m_pImage);
        EXPECT_EQ(shown(dlg, *doc.m_pImage).bgr, area.bgr);  // brightness 0
        for (const bool right : {true, false, false}) {
            const int before = slider->value();
            QTest::mouseClick(slider, Qt::LeftButton, {}, grooveEnd(slider, right));
            processPaints();
            EXPECT_EQ(slider->value(), before + (right ? 1 : -1) * slider->pageStep());
            PreviewPixels want = area;
            CToneDlg::ToneArea(2, slider->value(), area, want);
            EXPECT_EQ(shown(dlg, *doc.m_pImage).bgr, want.bgr) << slider->value();
        }
    });
}

// The release handlers run as well: a groove click that lowers the outline's
// sensitivity lowers the strength with it, and the preview uses both.
TEST_F(SliderLetGo, AGrooveClickRunsTheDialogsOwnReleaseHandler)
{
    open({Build::Shared, "COutlineDlg", 0}, [&](QDialog& d) {
        auto& dlg = static_cast<COutlineDlg&>(d);
        EXPECT_EQ(dlg.m_sliderSensitivity->value(), 3);
        EXPECT_EQ(dlg.m_sliderStrength->value(), 2);
        QTest::mouseClick(dlg.m_sliderSensitivity, Qt::LeftButton, {}, grooveEnd(dlg.m_sliderSensitivity, false));
        processPaints();
        EXPECT_EQ(dlg.m_sliderSensitivity->value(), 1);
        EXPECT_EQ(dlg.m_sliderStrength->maximum(), 1);
        EXPECT_EQ(dlg.m_sliderStrength->value(), 1);
        const PreviewPixels area = unprocessed(dlg, *doc.m_pImage);
        PreviewPixels want = area;
        ASSERT_TRUE(COutlineDlg::PreviewOutline(area, want, dlg.m_pDirectionButtons->checkedId(), 1, 1));
        EXPECT_EQ(shown(dlg, *doc.m_pImage).bgr, want.bgr);
    });
}

// The keyboard moves the thumb without letting go of anything: the preview
// waits for the next reason to paint.
TEST_F(SliderLetGo, TheKeyboardDoesNotRecompute)
{
    open({Build::Shared, "CToneDlg", 2}, [&](QDialog& d) {
        auto& dlg = static_cast<CToneDlg&>(d);
        const PreviewPixels area = unprocessed(dlg, *doc.m_pImage);
        dlg.m_sliderValue->setFocus();
        QTest::keyClick(dlg.m_sliderValue, Qt::Key_PageUp);
        processPaints();
        EXPECT_EQ(dlg.m_sliderValue->value(), dlg.m_sliderValue->pageStep());
        EXPECT_EQ(shown(dlg, *doc.m_pImage).bgr, area.bgr);
    });
}

// A drag whose button-up goes elsewhere (another window took the focus)
// ends, and the preview is computed again.
TEST_F(SliderLetGo, ADragEndsWhenTheDialogLosesTheFocus)
{
    open({Build::Shared, "CToneDlg", 2}, [&](QDialog& d) {
        auto& dlg = static_cast<CToneDlg&>(d);
        dlg.m_sliderValue->setValue(40);
        QWidget* overview = dlg.overviewStatic();
        QTest::mousePress(overview, Qt::LeftButton, {}, QPoint(2, overview->height() / 2));
        QTest::mouseMove(overview, QPoint(3, overview->height() / 2));
        processPaints();
        ASSERT_TRUE(dlg.dragging());
        QWidget other(&d, Qt::Window);  // a window the modal dialog does not block
        other.show();
        other.activateWindow();
        processPaints();
        EXPECT_FALSE(dlg.dragging());
        const PreviewPixels area = unprocessed(dlg, *doc.m_pImage);
        PreviewPixels want = area;
        CToneDlg::ToneArea(2, 40, area, want);
        EXPECT_EQ(shown(dlg, *doc.m_pImage).bgr, want.bgr);
    });
}

} // namespace
