// Every registered settings dialog as a user meets it: shown on the screen,
// its texts whole at the default font and at two larger desktop fonts, its
// preview ticked, its sliders and overview worked by the mouse, the paints
// let through. And the mouse lets go of a slider in the groove as well as on
// the thumb.
#include "CDextrelDoc.h"
#include "CHistogramDlg.h"
#include "CLightDiffusionDlg.h"
#include "CFwImage.h"
#include "CPreviewFilterDlg.h"
#include "SettingsDialogFixture.h"
#include "EffectCommandsFrame.h"
#include "EffectRunner.h"
#include "SettingsDialogs.h"
#include "TextFit.h"

#include "CCompositeImageDlg.h"
#include "CFillDlg.h"
#include "CShapePropertiesDlg.h"
#include "SensitivityDlg.h"
#include "COutlineDlg.h"
#include "CPhotoMosaicDlg.h"
#include "CToneDlg.h"
#include "GyotakuSettingsDialog.h"
#include "PhotoEditCommands.h"
#include "PhotoEditDialog.h"
#include "VelloqEffectCommands.h"
#include "VelloqSettingsDialogs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace dialog_testing;

namespace {

// The modes each dialog class is opened in: the rows of the effect tables,
// and the callers outside them (the layout screen's region blurs and
// work-picture effects, the gyotaku and photo-edit commands, the noise
// colour).
std::map<std::string, std::set<int>> modesByClass()
{
    std::map<std::string, std::set<int>> modes;
    VelloqEffectProgram velloq;
    for (const auto* table : {&sharedEffectCommands(), &velloq.commands()})
        for (const EffectCommand& row : *table)
            if (row.dialog.className)
                modes[row.dialog.className].insert(row.dialog.mode);
    modes["CBlurDlg"].insert({5, 6});
    modes["CPhotoFilterDlg"].insert({6, 7, 8, 9});  // the layout screen's work-picture effects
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

// Labels, buttons and value boxes; a spin box counts as a whole.
bool isTextControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()));
}

QString textOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->text();
    return {};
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

class ShownDialog : public DocumentPictureTest {
protected:
    void SetUp() override
    {
        usePicture(noisy(180, 140, 11));
        doc.m_pImage->CopyDispToBack();
    }
    void TearDown() override
    {
        registerSettingsDialogs();
        DocumentPictureTest::TearDown();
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
};

// Where a label's text lies in it, by its alignment.
QRect textRect(const QLabel* label)
{
    const int width = std::min(textWidthNeeded(label), label->width());
    const Qt::Alignment a = label->alignment();
    const int left = a & Qt::AlignRight    ? label->width() - width
                     : a & Qt::AlignHCenter ? (label->width() - width) / 2
                                            : 0;
    return QRect(label->x() + left, label->y(), width, label->height());
}

// Every label, radio button, check box, button and value box of a shown
// dialog is as wide and as high as its text, stays inside the dialog and
// covers no other; no label's text runs into a control beside it.
void expectTextsWhole(QDialog& d)
{
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible() || !isTextControl(w))
            continue;
        const std::string text = (w->objectName() + QLatin1Char(' ') + textOf(w)).toStdString();
        EXPECT_GE(w->width(), textWidthNeeded(w)) << text;
        EXPECT_GE(w->height(), textHeightNeeded(w)) << text;
        const QPoint end = w->mapTo(&d, QPoint(w->width(), w->height()));
        EXPECT_LE(end.x(), d.width()) << text;
        EXPECT_LE(end.y(), d.height()) << text;
        auto* label = qobject_cast<QLabel*>(w);
        for (QObject* o : w->parent()->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == w || !other->isVisible() || other->isWindow())
                continue;
            if (isTextControl(other)) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << text << " / " << other->objectName().toStdString();
            } else if (auto* group = qobject_cast<QGroupBox*>(other); label && group) {
                // A text outside a group box stays clear of its title.
                const QRect title(group->pos(), QSize(group->width(), group->fontMetrics().height()));
                if (!group->geometry().contains(w->geometry())) {
                    EXPECT_FALSE(textRect(label).intersects(title)) << text << " touches " << group->title().toStdString();
                }
            } else if (label) {
                EXPECT_FALSE(textRect(label).intersects(other->geometry()))
                    << text << " runs into " << other->metaObject()->className() << ' '
                    << other->objectName().toStdString();
            }
        }
    }
}

QRect inDialog(const QWidget* w, const QDialog& d)
{
    return QRect(w->mapTo(&d, QPoint(0, 0)), w->size());
}

// The arrangement survives the fitting of the texts: no push button lies
// across a group box's edge; a control in a group box lies in its contents
// area, clear of its title and frame lines; a label's text keeps clear of the
// groove of a slider beside it; OK stays before ｷｬﾝｾﾙ, left of it on its row
// or above it in its column; and the dialog is not much wider than its
// template.
void expectArrangementKept(QDialog& d)
{
    const auto buttons = d.findChildren<QAbstractButton*>();
    for (QGroupBox* group : d.findChildren<QGroupBox*>()) {
        if (!group->isVisible())
            continue;
        const QRect box = inDialog(group, d);
        const QRect inner = groupBoxContents(group).translated(box.topLeft());
        for (QWidget* w : d.findChildren<QWidget*>()) {
            const QRect r = inDialog(w, d);
            const bool placed = w->parentWidget() == group || w->parentWidget() == group->parentWidget();
            if (!w->isVisible() || !placed || qobject_cast<QGroupBox*>(w) || !r.intersects(box))
                continue;
            const std::string text =
                (w->objectName() + QLatin1Char(' ') + textOf(w) + QStringLiteral(" / ") + group->title()).toStdString();
            if (qobject_cast<QPushButton*>(w)) {
                EXPECT_TRUE(box.contains(r)) << text << ": across the group's edge";
            } else {
                EXPECT_TRUE(inner.contains(r)) << text << ": on the frame line";
            }
        }
    }
    for (QLabel* label : d.findChildren<QLabel*>()) {
        if (!label->isVisible() || textWidthNeeded(label) == 0)
            continue;
        const QRect text = textRect(label).adjusted(-3, 0, 3, 0);
        for (QObject* o : label->parent()->children())
            if (auto* slider = qobject_cast<QSlider*>(o); slider && slider->isVisible()) {
                EXPECT_FALSE(text.intersects(slider->geometry()))
                    << label->text().toStdString() << " runs into slider " << slider->objectName().toStdString();
            }
    }
    const QPushButton *ok = nullptr, *cancel = nullptr;
    for (QAbstractButton* b : buttons)
        if (auto* push = qobject_cast<QPushButton*>(b); push && push->isVisible()) {
            if (push->text() == QStringLiteral("OK"))
                ok = push;
            else if (push->text() == QStringLiteral("ｷｬﾝｾﾙ"))
                cancel = push;
        }
    if (ok && cancel) {
        const QRect o = inDialog(ok, d), c = inDialog(cancel, d);
        const bool row = o.top() == c.top() && o.right() < c.left();
        const bool column = o.left() == c.left() && o.bottom() < c.top();
        EXPECT_TRUE(row || column) << "OK at " << o.x() << ',' << o.y() << ", ｷｬﾝｾﾙ at " << c.x() << ',' << c.y();
    }
    if (const QSize laidOut = templateSize(&d); laidOut.isValid()) {
        EXPECT_LE(d.width(), laidOut.width() * 5 / 4) << "template " << laidOut.width();
    }
}

// The value boxes show their slider's ends whole as well.
void expectTextsWholeAtSliderEnds(QDialog& d)
{
    expectTextsWhole(d);
    for (QSlider* slider : d.findChildren<QSlider*>()) {
        if (!slider->isVisible())
            continue;
        const int start = slider->value();
        for (const int end : {slider->minimum(), slider->maximum()}) {
            SCOPED_TRACE(slider->objectName().toStdString() + " at " + std::to_string(end));
            slider->setValue(end);
            for (QLineEdit* box : d.findChildren<QLineEdit*>())
                if (box->isVisible()) {
                    EXPECT_GE(box->width(), textWidthNeeded(box)) << box->objectName().toStdString() << ' '
                                                                  << box->text().toStdString();
                }
        }
        slider->setValue(start);
    }
}

// The photo-edit dialog's value boxes stand in two columns of three, each
// column's boxes of one width.
void expectValueBoxColumnsOfOneWidth(QDialog& d)
{
    for (const auto& column : {std::array{"1055", "1056", "1057"}, std::array{"1061", "1062", "1119"}}) {
        std::set<int> widths;
        for (const char* id : column)
            if (auto* box = d.findChild<QLineEdit*>(QString::fromLatin1(id)); box && box->isVisible())
                widths.insert(box->width());
        EXPECT_LE(widths.size(), 1u) << column[0] << " column: " << ::testing::PrintToString(widths);
    }
}

// With GYO_DIALOG_SHOTS naming a folder: a picture of the dialog as shown,
// to look at.
void saveShot(QDialog& d, const std::string& name)
{
    const QString folder = qEnvironmentVariable("GYO_DIALOG_SHOTS");
    if (folder.isEmpty())
        return;
    d.grab().save(QStringLiteral("%1/%2-%3pt.png")
                      .arg(folder, QString::fromStdString(name).replace(QLatin1Char(' '), QLatin1Char('-')))
                      .arg(QApplication::font().pointSize()));
}

// The default font, the 11-point desktop font common on Japanese desktops
// and a larger one chosen for reading (point size 0: the default).
class ShownDialogAtFont : public ShownDialog, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ShownDialog::SetUp();
        defaultFont = QApplication::font();
        if (GetParam() > 0) {
            QFont font = defaultFont;
            font.setPointSize(GetParam());
            QApplication::setFont(font);
        }
    }
    void TearDown() override
    {
        QApplication::setFont(defaultFont);
        ShownDialog::TearDown();
    }
    QFont defaultFont;
};

TEST_P(ShownDialogAtFont, EveryTextFitsItsControlAndNoTextControlCoversAnother)
{
    for (const Case& c : everyDialogAndMode()) {
        SCOPED_TRACE(describe(c));
        open(c, [&](QDialog& d) {
            saveShot(d, describe(c));
            expectTextsWholeAtSliderEnds(d);
            expectArrangementKept(d);
            if (c.className == "CPhotoEditDialog")
                expectValueBoxColumnsOfOneWidth(d);
        });
    }
}

// The light dialogs' progress bar, hidden while the texts were fitted,
// stands beside "プレビュー" once the box is ticked: on its line, right of
// the box, clear of every other control, whatever the font.
TEST_P(ShownDialogAtFont, TheProgressBarStandsBesideTheTickedPreviewBox)
{
    for (const char* name : {"CCloudDlg", "CLineLightDlg", "CCrossLightDlg", "CSnowLightDlg"}) {
        SCOPED_TRACE(name);
        open({Build::Shared, name, 0}, [&](QDialog& d) {
            auto& dlg = static_cast<CLightDiffusionDlg&>(d);
            QTest::mouseClick(dlg.m_chkPreview, Qt::LeftButton);
            processPaints();
            ASSERT_TRUE(dlg.m_progress->isVisible());
            const QRect box = dlg.m_chkPreview->geometry(), bar = dlg.m_progress->geometry();
            EXPECT_GE(box.width(), textWidthNeeded(dlg.m_chkPreview));
            EXPECT_GT(bar.left(), box.right());
            EXPECT_TRUE(bar.top() <= box.bottom() && box.top() <= bar.bottom());
            EXPECT_GE(bar.width(), 20);
            EXPECT_LE(bar.right(), d.width());
            for (QWidget* other : d.findChildren<QWidget*>())
                if (other != dlg.m_progress && other->parentWidget() == &d && other->isVisible()) {
                    EXPECT_FALSE(bar.intersects(other->geometry())) << other->objectName().toStdString();
                }
            saveShot(d, std::string(name) + " ticked");
        });
    }
}

// A value box shows the whole of what its slider puts there: the cursor
// before the first character and after the last lie inside its frame (an
// edit scrolls a text it cannot hold, cutting its first characters off).
TEST_P(ShownDialogAtFont, ValueBoxesShowTheirWholeText)
{
    const struct {
        Case dialog;
        const char *slider, *box;
        int position;
        const char* text;
    } cases[] = {
        {{Build::Shared, "CPhotoFilterDlg", 9}, "1067", "1056", 255, "100%"},
        {{Build::Shared, "CPhotoFilterDlg", 7}, "1067", "1056", 255, "100%"},
        {{Build::Velloq, "CPhotoFilterDlg", 4}, "1067", "1056", 40, "400%"},
        {{Build::Shared, "CCylinderDlg", 0}, "1070", "1062", 1, "1分の１"},
        {{Build::Shared, "CCylinderDlg", 0}, "1070", "1062", 10, "10分の１"},
        {{Build::Shared, "CCrossLightDlg", 0}, "1068", "1057", -45, "-45°"},
        {{Build::Shared, "CSnowLightDlg", 0}, "1067", "1056", -90, "-90°"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.dialog) + " " + c.text);
        open(c.dialog, [&](QDialog& d) {
            auto* slider = d.findChild<QSlider*>(QString::fromLatin1(c.slider));
            auto* box = d.findChild<QLineEdit*>(QString::fromLatin1(c.box));
            ASSERT_TRUE(slider && box);
            slider->setValue(c.position);
            processPaints();
            EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
            box->setCursorPosition(0);
            const int first = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            box->setCursorPosition(static_cast<int>(box->text().size()));
            const int last = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            EXPECT_GE(first, box->contentsRect().left());
            EXPECT_LE(last, box->contentsRect().right());
            EXPECT_GE(last - first, box->fontMetrics().horizontalAdvance(box->text()) - 1);
        });
    }
}

// The dialogs their commands open by their own classes.
TEST_P(ShownDialogAtFont, PhotoMosaicAndCompositeImageTextsAreWhole)
{
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [] { return std::make_unique<CPhotoMosaicDlg>(); },
        [] { return std::make_unique<CCompositeImageDlg>(); },
    };
    for (const auto& make : makers) {
        const std::unique_ptr<QDialog> dlg = make();
        SCOPED_TRACE(dlg->metaObject()->className());
        bool acted = false;
        QTimer::singleShot(0, dlg.get(), [&] {
            acted = true;
            processPaints();
            saveShot(*dlg, dlg->metaObject()->className());
            expectTextsWhole(*dlg);
            expectArrangementKept(*dlg);
            cancel(*dlg);
        });
        dlg->exec();
        EXPECT_TRUE(acted);
    }
}

// The fill, point-sensitivity and shape-properties dialogs, opened by their
// own commands, follow the desktop's font and keep their texts whole and
// their shape at it.
TEST_P(ShownDialogAtFont, DialogsOutsideTheTablesFollowTheDesktopFont)
{
    FillDialogValues fill;
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [&] { return std::make_unique<CFillDlg>(fill); },
        [] { return std::make_unique<CPointSensitivityDlg>(PointSensitivityLook::layoutProgram()); },
        [] { return std::make_unique<CPointSensitivityDlg>(PointSensitivityLook::cutoutProgram()); },
        [] { return std::make_unique<CShapePropertiesDlg>(); },
    };
    for (const auto& make : makers) {
        const std::unique_ptr<QDialog> dlg = make();
        SCOPED_TRACE(dlg->windowTitle().toStdString());
        bool acted = false;
        QTimer::singleShot(0, dlg.get(), [&] {
            acted = true;
            processPaints();
            saveShot(*dlg, dlg->metaObject()->className());
            EXPECT_EQ(dlg->font().pointSize(), QApplication::font().pointSize());
            expectTextsWhole(*dlg);
            expectArrangementKept(*dlg);
            cancel(*dlg);
            dlg->reject();
        });
        dlg->exec();
        EXPECT_TRUE(acted);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ShownDialogAtFont, ::testing::Values(0, 11, 13),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Points" + std::to_string(info.param) : std::string("Default");
                         });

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
        const PreviewPixels all = onScreen(image);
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

// ---- What a computation and a paint leave behind --------------------------------------------

// The grey lines of the histogram stand at the sliders' positions at every
// paint, also after the keyboard moved a slider: here the next paint comes
// with a drag of the area, which recomputes the preview with the new value.
TEST_F(SliderLetGo, TheHistogramLinesFollowAKeyboardChangeAtTheNextPaint)
{
    open({Build::Shared, "CHistogramDlg", 0}, [&](QDialog& d) {
        auto& dlg = static_cast<CHistogramDlg&>(d);
        QWidget* drawing = dlg.m_wndHistogram;
        const int m = (drawing->width() - 255) / 2;
        const auto greyRows = [&](int position) {
            const QPoint at = drawing->mapTo(&d, QPoint(0, 0));
            const QImage screen =
                d.screen()->grabWindow(d.winId(), at.x(), at.y(), drawing->width(), drawing->height()).toImage();
            int rows = 0;
            for (int y = 0; y < drawing->height(); ++y)
                rows += screen.pixel(m + position, y) == qRgb(128, 128, 128);
            return rows;
        };
        // The drawing is narrower than 256 bins: positions below 10 lie
        // left of it.
        EXPECT_EQ(greyRows(20), 0);
        dlg.m_sliderMin->setFocus();
        QTest::keyClick(dlg.m_sliderMin, Qt::Key_PageUp);
        QTest::keyClick(dlg.m_sliderMin, Qt::Key_PageUp);
        ASSERT_EQ(dlg.m_sliderMin->value(), 20);
        QWidget* overview = dlg.overviewStatic();
        QTest::mousePress(overview, Qt::LeftButton, {}, QPoint(2, overview->height() - 2));
        QTest::mouseRelease(overview, Qt::LeftButton, {}, QPoint(2, overview->height() - 2));
        processPaints();
        EXPECT_GT(greyRows(20), 0);
        EXPECT_EQ(greyRows(10), 0);
    });
}

// The dialog is disabled while it computes; the control that had the
// keyboard focus has it again afterwards and the keyboard goes on working.
TEST_F(SliderLetGo, TheFocusStaysOnTheControlThatHadItThroughAComputation)
{
    open({Build::Shared, "CCloudDlg", 0}, [&](QDialog& d) {
        auto& dlg = static_cast<CLightDiffusionDlg&>(d);
        dlg.m_sliderRadius->setValue(2);  // a quick computation
        QTest::mouseClick(dlg.m_chkPreview, Qt::LeftButton);
        QSlider* slider = dlg.m_sliderThreshold;
        slider->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), slider);
        const int before = slider->value();
        QTest::mouseClick(slider, Qt::LeftButton, {}, grooveEnd(slider, false));  // a page step, computed
        processPaints();
        EXPECT_EQ(dlg.m_progress->value(), dlg.m_progress->maximum());  // the computation ran
        EXPECT_EQ(QApplication::focusWidget(), slider);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        EXPECT_NE(slider->value(), before);
        EXPECT_EQ(slider->value(), slider->minimum());
    });
}

} // namespace
