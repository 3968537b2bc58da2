// The sketch and ink, resize, smooth-shrink, glass and crystal dialogs: their
// controls per mode, their previews on small pictures as the screen shows
// them, and the commands run through them end to end.
#include "SettingsDialogFixture.h"
#include "CCrystalDlg.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "DialogRecord.h"
#include "CGlassDlg.h"
#include "CResizeDlg.h"
#include "CSketchDlg.h"
#include "CSmoothShrinkDlg.h"
#include "EffectCommandsFrame.h"
#include "EffectRunnerTestSupport.h"
#include "Fakes.h"
#include "SettingsDialogs.h"
#include "SizeBoxes.h"
#include "VelloqSettingsDialogs.h"

#include "Profile.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dialog_testing::bottomLeftArea;
using dialog_testing::child;
using dialog_testing::clickCancel;
using dialog_testing::clickOk;
using dialog_testing::flat;
using dialog_testing::greyPixels;
using dialog_testing::mouse;
using dialog_testing::onScreen;
using dialog_testing::runDialog;
using dialog_testing::shown;

// ---- Pictures -----------------------------------------------------------------------

std::unique_ptr<CFwImage> noisy(int w, int h, std::uint32_t seed = 7)
{
    return dialog_testing::noisy(w, h, seed);
}

// The screen's rows 0 to h / 2 - 1 white, the rest black.
std::unique_ptr<CFwImage> whiteOverBlack(int w, int h)
{
    auto image = std::make_unique<CFwImage>(w, h, 0, 0, 0);
    for (int y = 0; y < h / 2; ++y)
        std::fill_n(image->dispPixels.row(h - 1 - y), 3 * w, BYTE{255});
    return image;
}

// Soft diagonal bands in each channel: outlines that the ink styles keep
// apart from a flipped or shifted area, where noise would saturate.
std::unique_ptr<CFwImage> bands(int w, int h)
{
    auto image = std::make_unique<CFwImage>(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                image->dispPixels.row(y)[3 * x + c] = static_cast<BYTE>((2 * x + 5 * y + 60 * c) % 256);
    return image;
}

int at(const PreviewPixels& p, int x, int y, int c = 0)
{
    return p.row(y)[3 * x + c];
}

// ---- Dialogs --------------------------------------------------------------------------

class SketchFamilyDialog : public dialog_testing::SettingsDialogTest {
protected:
    SketchFamilyDialog() : SettingsDialogTest(7) {}
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        platform::setMessageSink(&sink);
    }
    testing_support::RecordingMessageSink sink;
};

// The commands with the real dialogs in front of them.
class SketchFamilyCommands : public dialog_testing::DialogCommandsTest {
protected:
    SketchFamilyCommands() : DialogCommandsTest(7) {}

    // The display after command id ran on a copy of picture with the dialog
    // answered by dialog.
    effect_testing::Bytes displayAfter(int id, const CFwImage& picture,
                                       std::function<bool(const EffectDialogSpec&, DialogValues&)> dialog)
    {
        doc->m_pImage.reset();
        auto image = std::make_unique<CFwImage>(picture.width, picture.height, 0, 0, 0);
        image->dispPixels = picture.dispPixels.clone();
        doc->m_pImage = std::move(image);
        effects.dialog = std::move(dialog);
        run(id);
        return display();
    }

    // The command through the real dialog driven by act against the command
    // with the values given straight.
    void expectSameAs(int id, int mode, const CFwImage& picture, const std::function<void(QDialog&)>& act,
                      std::vector<int> values)
    {
        SCOPED_TRACE(id);
        const effect_testing::Bytes throughDialog =
            displayAfter(id, picture, [&](const EffectDialogSpec& desc, DialogValues& v) {
                EXPECT_EQ(v.mode, mode);
                return runDialog(desc.className, v, act);
            });
        const effect_testing::Bytes straight = displayAfter(id, picture, [&](const EffectDialogSpec&, DialogValues& v) {
            v.values = values;
            return true;
        });
        EXPECT_EQ(throughDialog, straight);
    }
};

} // namespace

// ---- Sketch and ink -------------------------------------------------------------------

TEST_F(SketchFamilyDialog, SketchCaptionsRangesAndVisibleSlidersFollowTheMode)
{
    struct SliderStart {
        int low, high, value;  // low > high: hidden
    };
    const struct {
        int mode;
        const char* caption;
        SliderStart blur, brightness, sharpness;
        const char *blurLabel, *brightnessLabel, *brightnessEcho;
    } cases[] = {
        {0, "カラーインク", {0, 5, 2}, {10, 70, 30}, {0, 100, 50}, "曖昧さ", "明るさ", "20"},
        {1, "水墨画", {0, 5, 2}, {10, 70, 30}, {0, 100, 50}, "曖昧さ", "明るさ", "20"},
        {2, "黒インク", {0, 5, 2}, {10, 70, 30}, {1, 254, 128}, "曖昧さ", "明るさ", "20"},
        {3, "トレース", {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, "", "", ""},
        {4, "色鉛筆", {1, 5, 5}, {0, 254, 200}, {1, 0, 0}, "筆圧", "濃度", "200"},
        {6, "ペン", {1, 5, 5}, {0, 254, 250}, {1, 0, 0}, "筆圧", "濃度", "250"},
        {7, "パステル画", {1, 15, 5}, {0, 254, 200}, {1, 0, 0}, "粗さ", "濃度", "200"},
        {9, "コンテ画", {1, 15, 5}, {0, 254, 250}, {1, 0, 0}, "粗さ", "濃度", "250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values{c.mode, {}};
        EXPECT_FALSE(runDialog("CSketchDlg", values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            const struct {
                const char *slider, *edit, *label;
                SliderStart start;
            } sliders[] = {{"1066", "1055", "1207", {1, 5, 3}}, {"1067", "1056", "1206", {1, 3, 2}},
                           {"1068", "1057", "1208", c.blur},     {"1069", "1102", "1209", c.brightness},
                           {"1070", "1103", "1210", c.sharpness}};
            for (const auto& s : sliders) {
                auto* slider = child<QSlider>(d, s.slider);
                const bool visible = s.start.low <= s.start.high;
                EXPECT_EQ(slider->isVisible(), visible) << s.slider;
                EXPECT_EQ(child<QLineEdit>(d, s.edit)->isVisible(), visible) << s.edit;
                EXPECT_EQ(child<QLabel>(d, s.label)->isVisible(), visible) << s.label;
                if (!visible)
                    continue;
                EXPECT_EQ(slider->minimum(), s.start.low) << s.slider;
                EXPECT_EQ(slider->maximum(), s.start.high) << s.slider;
                EXPECT_EQ(slider->value(), s.start.value) << s.slider;
            }
            if (c.mode != 3) {
                EXPECT_EQ(child<QLabel>(d, "1208")->text(), QString::fromUtf8(c.blurLabel));
                EXPECT_EQ(child<QLabel>(d, "1209")->text(), QString::fromUtf8(c.brightnessLabel));
                EXPECT_EQ(child<QLineEdit>(d, "1102")->text(), QString::fromUtf8(c.brightnessEcho));
            }
            const char* ids[] = {"1059", "1060", "1061", "1062", "1187", "1188", "1193", "1194", "1195"};
            for (int i = 0; i < 9; ++i) {
                EXPECT_EQ(child<QRadioButton>(d, ids[i])->isChecked(), i == 0) << ids[i];
                EXPECT_EQ(child<QRadioButton>(d, ids[i])->isVisible(), i != 4) << ids[i];
            }
            clickCancel(d);
        }));
        EXPECT_TRUE(values.values.empty());
    }
    // Trace hands back the hidden sliders' untouched positions.
    DialogValues trace{3, {}};
    ASSERT_TRUE(runDialog("CSketchDlg", trace, clickOk));
    EXPECT_EQ(trace.values, (std::vector<int>{0, 3, 2, 0, 0, 0}));
}

TEST_F(SketchFamilyDialog, SketchEchoesSensitivityReleaseAndPreviewOfTheControls)
{
    doc.m_pImage = bands(300, 260);
    DialogValues values{0, {}};
    ASSERT_TRUE(runDialog("CSketchDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CSketchDlg&>(d);
        // The inks' brightness reads the position minus 10.
        dlg.m_sliderBrightness->setValue(10);
        EXPECT_EQ(dlg.m_editBrightness->text(), QStringLiteral("0"));
        dlg.m_sliderBrightness->setValue(70);
        EXPECT_EQ(dlg.m_editBrightness->text(), QStringLiteral("60"));
        // Sensitivity let go at 2 with the strength at 3: range 1..2, position 2.
        dlg.m_sliderSensitivity->setValue(5);
        emit dlg.m_sliderSensitivity->sliderReleased();
        dlg.m_sliderStrength->setValue(3);
        dlg.m_sliderSensitivity->setValue(2);
        emit dlg.m_sliderSensitivity->sliderReleased();
        EXPECT_EQ(dlg.m_sliderStrength->maximum(), 2);
        EXPECT_EQ(dlg.m_sliderStrength->value(), 2);
        // The preview shows the controls' settings, a direction at once.
        child<QRadioButton>(d, "1194")->click();
        CSketchDlg::Settings st{7, 2, 2, 2, 70, 50};
        PreviewPixels want;
        const PreviewPixels area = bottomLeftArea(dlg, *doc.m_pImage);
        ASSERT_TRUE(CSketchDlg::PreviewSketch(0, st, area, want));
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        PreviewPixels otherDirection;
        ASSERT_TRUE(CSketchDlg::PreviewSketch(0, {1, 2, 2, 2, 70, 50}, area, otherDirection));
        EXPECT_NE(otherDirection.bgr, want.bgr);
        clickOk(d);
    }));
    EXPECT_EQ(readRecord<SketchValues>(values), (SketchValues{7, 2, 2, 2, 70, 50}));
}

TEST(SketchPreview, TraceMatchesTheCommandInsideTheBandAndFollowsTheScreensOrientation)
{
    // Checked through the command below: here the orientation alone. With
    // 上 the edge under a white band darkens the black rows just below it.
    const auto picture = whiteOverBlack(40, 40);
    PreviewPixels got;
    ASSERT_TRUE(CSketchDlg::PreviewSketch(3, {1, 2, 2}, onScreen(*picture), got));
    EXPECT_EQ(at(got, 20, 20), 0);
    EXPECT_EQ(at(got, 20, 22), 255);  // beyond the kernel's reach
    EXPECT_EQ(at(got, 20, 19), 255);
    PreviewPixels down;
    ASSERT_TRUE(CSketchDlg::PreviewSketch(3, {7, 2, 2}, onScreen(*picture), down));
    EXPECT_EQ(at(down, 20, 20), 255);
}

TEST(SketchPreview, BandsSkippedOutlinesAndTheFinalStages)
{
    // No outline pass (the centre, no button, t above s): trace shows the
    // screen blend of each pixel with its own grey; 100 gives 160.
    for (const CSketchDlg::Settings st : {CSketchDlg::Settings{4, 3, 2}, CSketchDlg::Settings{-1, 3, 2},
                                          CSketchDlg::Settings{0, 2, 3}}) {
        PreviewPixels got;
        ASSERT_TRUE(CSketchDlg::PreviewSketch(3, st, flat(30, 30, 100), got));
        EXPECT_EQ(at(got, 15, 15), 160) << st.direction;
        EXPECT_EQ(at(got, 9, 15), 255);
    }
    // Areas under 21 pixels lie wholly in the band.
    for (int mode : {0, 1, 2, 3, 6, 9}) {
        PreviewPixels got;
        ASSERT_TRUE(CSketchDlg::PreviewSketch(mode, {0, 3, 2, 2, 30, 50}, flat(20, 40, 90), got));
        EXPECT_EQ(got.bgr, flat(20, 40, 255).bgr) << mode;
    }
    // A flat area is white after the outline and the blend; the final stages
    // keep it so, and a mode outside 0 to 9 leaves the screen alone.
    for (int mode = 0; mode <= 9; ++mode) {
        PreviewPixels got;
        ASSERT_TRUE(CSketchDlg::PreviewSketch(mode, {0, 3, 2, mode < 3 ? 2 : 5, mode < 3 ? 30 : 200, 50},
                                              flat(40, 40, 90), got));
        EXPECT_EQ(at(got, 20, 20), 255) << mode;
    }
    PreviewPixels untouched;
    EXPECT_FALSE(CSketchDlg::PreviewSketch(10, {0, 3, 2}, flat(40, 40, 90), untouched));
}

TEST_F(SketchFamilyCommands, SketchCommandsRunTheDialogsValuesAndTheTracePreviewMatches)
{
    const auto picture = noisy(40, 30);
    // Ink: 右下, strength 3, blur 1, brightness 40, contrast 20.
    expectSameAs(
        ID_OUTLINE_COLOR_INK, 0, *picture,
        [](QDialog& d) {
            child<QRadioButton>(d, "1195")->click();
            child<QSlider>(d, "1067")->setValue(3);
            child<QSlider>(d, "1068")->setValue(1);
            child<QSlider>(d, "1069")->setValue(40);
            child<QSlider>(d, "1070")->setValue(20);
            clickOk(d);
        },
        {8, 3, 3, 1, 40, 20});
    // 鉛筆 left at its opening values.
    expectSameAs(ID_SKETCH_PENCIL, 5, *picture, clickOk, {0, 3, 2, 5, 200, 0});
    // Cancel applies nothing.
    const effect_testing::Bytes before = displayAfter(ID_SKETCH_TRACE, *picture,
                                                      [](const EffectDialogSpec&, DialogValues&) {
        return false;
    });
    EXPECT_EQ(before, effect_testing::plane(picture->dispPixels));

    // The trace command's display matches the preview inside the band.
    const auto stripes = whiteOverBlack(40, 40);
    const effect_testing::Bytes full = displayAfter(ID_SKETCH_TRACE, *stripes,
                                                    [](const EffectDialogSpec&, DialogValues& v) {
        v.values = {1, 2, 2};
        return true;
    });
    CFwImage result(40, 40, 0, 0, 0);
    for (int y = 0; y < 40; ++y)
        std::copy_n(full.begin() + 120 * y, 120, result.dispPixels.row(y));
    const PreviewPixels want = onScreen(result);
    PreviewPixels got;
    ASSERT_TRUE(CSketchDlg::PreviewSketch(3, {1, 2, 2}, onScreen(*stripes), got));
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            ASSERT_EQ(at(got, x, y), at(want, x, y)) << x << "," << y;
}

TEST_F(SketchFamilyCommands, ColourInkPreviewMatchesItsCommandAwayFromTheBand)
{
    // The preview's white bands (5 pixels after the blur, then the
    // outline's) feed the later passes near the edge where the command
    // reads the picture's own edge pixels: compared beyond their reach.
    // One blur pass only: from the second on, the preview's blur reads the
    // unfiltered band where the command has filtered its edge, and the
    // in-place passes carry that into every pixel. The sketches' blend
    // takes the unrounded grey in single precision, so only the inks are
    // expected to agree exactly.
    const auto picture = bands(60, 50);
    const struct {
        int id, mode;
        std::vector<int> values;
        int margin;
    } cases[] = {{ID_OUTLINE_COLOR_INK, 0, {8, 3, 2, 0, 40, 30}, 12},
                 {ID_OUTLINE_COLOR_INK, 0, {8, 3, 2, 1, 40, 0}, 12},
                 {ID_OUTLINE_COLOR_INK, 0, {1, 5, 5, 1, 70, 100}, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sensitivity " << c.values[1] << " blur " << c.values[3]);
        const effect_testing::Bytes full = displayAfter(c.id, *picture, [&](const EffectDialogSpec&, DialogValues& v) {
            v.values = c.values;
            return true;
        });
        CFwImage result(60, 50, 0, 0, 0);
        for (int y = 0; y < 50; ++y)
            std::copy_n(full.begin() + 180 * y, 180, result.dispPixels.row(y));
        const PreviewPixels want = onScreen(result);
        const auto& v = c.values;
        PreviewPixels got;
        ASSERT_TRUE(CSketchDlg::PreviewSketch(c.mode, {v[0], v[1], v[2], v[3], v[4], v[5]}, onScreen(*picture), got));
        int wrong = 0;
        for (int y = c.margin; y < 50 - c.margin; ++y)
            for (int x = c.margin; x < 60 - c.margin; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    if (at(got, x, y, ch) != at(want, x, y, ch) && ++wrong <= 5)
                        ADD_FAILURE() << x << "," << y << " channel " << ch << ": " << at(got, x, y, ch) << " instead of "
                                      << at(want, x, y, ch);
    }
}

// ---- Resize and smooth shrink ----------------------------------------------------------

TEST_F(SketchFamilyDialog, ResizeKeepsTheAspectAndRefusesSizesOutsideTheRange)
{
    doc.m_pImage = std::make_unique<CFwImage>(640, 480, 0, 0, 0);
    DialogValues values{0, recordValues(ResizeValues::start(640, 480))};
    ASSERT_TRUE(runDialog("CResizeDlg", values, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("拡大・縮小"));
        EXPECT_EQ(child<QPushButton>(d, "2")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        auto* width = child<QLineEdit>(d, "1218");
        auto* height = child<QLineEdit>(d, "1219");
        auto* ok = child<QPushButton>(d, "1");
        EXPECT_EQ(width->text(), QStringLiteral("640"));
        EXPECT_EQ(height->text(), QStringLiteral("480"));
        EXPECT_TRUE(child<QCheckBox>(d, "1192")->isChecked());
        EXPECT_EQ(child<QComboBox>(d, "1214")->currentText(), QStringLiteral("バイリニア法"));
        EXPECT_FALSE(ok->isEnabled());
        width->setText(QStringLiteral("100"));
        EXPECT_EQ(height->text(), QStringLiteral("75"));
        EXPECT_TRUE(ok->isEnabled());
        height->setText(QStringLiteral("100"));
        EXPECT_EQ(width->text(), QStringLiteral("133"));
        // Emptied: the height follows to 0, which OK refuses.
        width->setText(QString());
        EXPECT_EQ(height->text(), QStringLiteral("0"));
        ok->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(sink.messages, std::vector<std::string>{"1 から 30000 までの整数を入力してください。"});
        sink.messages.clear();
        // Unchecked, the boxes are independent; a text that is no number is refused.
        child<QCheckBox>(d, "1192")->setChecked(false);
        height->setText(QStringLiteral("50"));
        EXPECT_EQ(width->text(), QString());
        width->setText(QStringLiteral("1x"));
        ok->click();
        EXPECT_EQ(sink.messages, std::vector<std::string>{"整数を入力してください。"});
        width->setText(QStringLiteral("30000"));
        child<QComboBox>(d, "1214")->setCurrentIndex(0);
        child<QPushButton>(d, "1057")->click();
        ok->click();
    }));
    EXPECT_EQ(readRecord<ResizeValues>(values), (ResizeValues{30000, 50, 0}));
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[1].rfind("「補間アルゴリズム」は", 0), 0u);
}

TEST_F(SketchFamilyDialog, ShrinkOnlyOkNeedsBothSidesBelowThePicture)
{
    doc.m_pImage = std::make_unique<CFwImage>(64, 48, 0, 0, 0);
    const struct {
        const char *width, *height;
        bool enabled;
    } cases[] = {{"64", "48", false}, {"63", "48", false}, {"64", "47", false}, {"63", "47", true}, {"1", "1", true}};
    // Resize mode 1 and the smooth-shrink dialog share the rule.
    for (const char* dialog : {"CResizeDlg", "CSmoothShrinkDlg"}) {
        DialogValues values{dialog[1] == 'R' ? 1 : 0, recordValues(ResizeValues::start(64, 48))};
        runDialog(dialog, values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("綺麗に縮小"));
            if (dialog[1] == 'R') {
                EXPECT_FALSE(child<QComboBox>(d, "1214")->isVisible());
            }
            child<QCheckBox>(d, "1192")->setChecked(false);
            for (const auto& c : cases) {
                child<QLineEdit>(d, "1218")->setText(QString::fromLatin1(c.width));
                child<QLineEdit>(d, "1219")->setText(QString::fromLatin1(c.height));
                EXPECT_EQ(child<QPushButton>(d, "1")->isEnabled(), c.enabled) << dialog << c.width << c.height;
            }
            clickCancel(d);
        });
    }
}

TEST_F(SketchFamilyDialog, SmoothShrinkPicksAColourOnlyWhenTickedAndOnThePicture)
{
    doc.m_pImage = noisy(60, 50);  // smaller than the preview static
    DialogValues values{0, recordValues(SmoothShrinkValues::start(60, 50))};
    ASSERT_TRUE(runDialog("CSmoothShrinkDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CSmoothShrinkDlg&>(d);
        QWidget* preview = dlg.previewStatic();
        EXPECT_EQ(dlg.m_crIgnore, 0xFFFFFFu);
        EXPECT_FALSE(dlg.m_pIgnoreColor->isChecked());
        EXPECT_FALSE(child<QPushButton>(d, "1")->isEnabled());
        const auto pixelRef = [&](int x, int y) {
            const BYTE* p = doc.m_pImage->dispPixels.row(49 - y) + 3 * x;
            return static_cast<std::uint32_t>(p[2] | (p[1] << 8) | (p[0] << 16));
        };
        // Unticked: nothing is picked.
        mouse(preview, QEvent::MouseButtonPress, {5, 6});
        mouse(preview, QEvent::MouseButtonRelease, {5, 6});
        EXPECT_EQ(dlg.m_crIgnore, 0xFFFFFFu);
        dlg.m_pIgnoreColor->setChecked(true);
        // Released outside the static, or pressed beside the picture: nothing.
        mouse(preview, QEvent::MouseButtonPress, {5, 6});
        mouse(preview, QEvent::MouseButtonRelease, {5, -3});
        EXPECT_EQ(dlg.m_crIgnore, 0xFFFFFFu);
        mouse(preview, QEvent::MouseButtonPress, {70, 6});
        mouse(preview, QEvent::MouseButtonRelease, {5, 6});
        EXPECT_EQ(dlg.m_crIgnore, 0xFFFFFFu);
        // Ticked, on the picture: the pixel under the pointer, top row first.
        mouse(preview, QEvent::MouseButtonPress, {5, 6});
        mouse(preview, QEvent::MouseButtonRelease, {5, 6});
        EXPECT_EQ(dlg.m_crIgnore, pixelRef(5, 6));
        EXPECT_EQ(dlg.m_wndColorSample->palette().color(QPalette::Window).red(),
                  static_cast<int>(pixelRef(5, 6) & 0xFF));
        // Unticking keeps the picked colour.
        dlg.m_pIgnoreColor->setChecked(false);
        dlg.m_sizes->width()->setText(QStringLiteral("30"));
        EXPECT_EQ(dlg.m_sizes->height()->text(), QStringLiteral("25"));
        clickOk(d);
    }));
    const BYTE* p = doc.m_pImage->dispPixels.row(49 - 6) + 15;
    EXPECT_EQ(readRecord<SmoothShrinkValues>(values), (SmoothShrinkValues{30, 25, p[2] | (p[1] << 8) | (p[0] << 16)}));
}

TEST_F(SketchFamilyDialog, VelloqSmoothShrinkHidesTheIgnoreColour)
{
    registerVelloqSettingsDialogs();
    doc.m_pImage = noisy(60, 50);
    DialogValues values{0, recordValues(SmoothShrinkValues::start(60, 50))};
    ASSERT_TRUE(runDialog("CSmoothShrinkDlg", values, [&](QDialog& d) {
        for (const char* id : {"1221", "1222", "1057"})
            EXPECT_FALSE(child<QWidget>(d, id)->isVisible()) << id;
        child<QLineEdit>(d, "1218")->setText(QStringLiteral("12"));
        clickOk(d);
    }));
    EXPECT_EQ(readRecord<SmoothShrinkValues>(values), (SmoothShrinkValues{12, 10, 0xFFFFFF}));
}

TEST_F(SketchFamilyCommands, SizeCommandsRunTheDialogsValues)
{
    const auto picture = noisy(40, 30);
    expectSameAs(
        ID_IMAGE_RESIZE, 0, *picture,
        [](QDialog& d) {
            child<QLineEdit>(d, "1218")->setText(QStringLiteral("13"));
            child<QComboBox>(d, "1214")->setCurrentIndex(0);
            clickOk(d);
        },
        {13, 9, 0});
    expectSameAs(
        ID_IMAGE_REDUCE_FINE, 0, *picture,
        [](QDialog& d) {
            child<QLineEdit>(d, "1219")->setText(QStringLiteral("20"));
            clickOk(d);
        },
        {26, 20, 0xFFFFFF});
}

// ---- Glass -----------------------------------------------------------------------------

TEST(GlassPreview, CellsSortTheirWindowRisingOverOneRegionAndFallingOverTheOther)
{
    // Rows 0, 10, 20, ... down the screen. The first triangle cell gathers
    // rows 0 to 3 in order, so region A keeps each row's value and region B
    // (left of the apex line) takes the rows mirrored.
    const PreviewPixels ramp = greyPixels(16, 16, [](int, int y) { return 10 * y; });
    PreviewPixels got;
    ASSERT_TRUE(CGlassDlg::PreviewGlass(0, ramp, got, 4, 4));
    EXPECT_EQ(at(got, 2, 1), 10);  // A
    EXPECT_EQ(at(got, 0, 1), 20);  // B: row 3 - 1
    EXPECT_EQ(at(got, 0, 2), 10);  // B: row 3 - 2
    // Triangles fill every slot of every cell: a flat area stays flat.
    ASSERT_TRUE(CGlassDlg::PreviewGlass(0, flat(40, 30, 77), got, 5, 6));
    EXPECT_EQ(got.bgr, flat(40, 30, 77).bgr);
    EXPECT_FALSE(CGlassDlg::PreviewGlass(3, ramp, got, 4, 4));
}

TEST_F(SketchFamilyDialog, GlassOpensOnTrianglesAndShowsTheChosenShape)
{
    // Larger than the preview static, so the static shows only the area.
    doc.m_pImage = noisy(400, 400);
    DialogValues values;
    ASSERT_TRUE(runDialog("CGlassDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CGlassDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ガラス効果"));
        for (const char* id : {"1066", "1067"}) {
            EXPECT_EQ(child<QSlider>(d, id)->minimum(), 3);
            EXPECT_EQ(child<QSlider>(d, id)->maximum(), 30);
            EXPECT_EQ(child<QSlider>(d, id)->value(), 10);
        }
        EXPECT_TRUE(child<QRadioButton>(d, "1059")->isChecked());
        const PreviewPixels area = bottomLeftArea(dlg, *doc.m_pImage);
        PreviewPixels want;
        CGlassDlg::PreviewGlass(0, area, want, 10, 10);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        dlg.m_sliderLength->setValue(7);
        child<QRadioButton>(d, "1061")->click();
        CGlassDlg::PreviewGlass(2, area, want, 10, 7);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        clickOk(d);
    }));
    EXPECT_EQ(values.values, (std::vector<int>{10, 7, 2}));
}

// ---- Crystal ---------------------------------------------------------------------------

TEST(CrystalPreview, TheLastCellOverAPixelAndItsMeanFollowTheType)
{
    // 7 x 7, radius 3: the centre is painted last by the cell (3, 6) going
    // down (its square's rows 3 to 6 lie inside) and by the cell (3, 3) in
    // pass 1 going up, nothing of pass 2 reaching it.
    const PreviewPixels area = greyPixels(7, 7, [](int x, int y) { return 20 * y + x; });
    const auto mean = [&](int fromRow) {
        double sum = 0;
        int n = 0;
        for (int y = fromRow; y < 7; ++y)
            for (int x = 0; x < 7; ++x, ++n)
                sum += at(area, x, y);
        return sum / n;
    };
    PreviewPixels got;
    CCrystalDlg::PreviewUp(area, got, 3, 10.0, 1.0);
    EXPECT_EQ(at(got, 3, 3), static_cast<int>(mean(3) + 10 - 3));
    CCrystalDlg::PreviewDown(area, got, 3, 10.0, 1.0);
    EXPECT_EQ(at(got, 3, 3), static_cast<int>(mean(0) + 10));
    // Light 255 without shade: every diamond white.
    CCrystalDlg::PreviewUp(area, got, 3, 255.0, 0.0);
    EXPECT_EQ(got.bgr, flat(7, 7, 255).bgr);
    // A fall below 0 is clamped.
    CCrystalDlg::PreviewUp(flat(9, 9, 10), got, 3, 0.0, 25.5);
    EXPECT_EQ(at(got, 0, 0), 0);
}

TEST_F(SketchFamilyDialog, CrystalOpensUpwardWithItsSlidersAndHandsBackTheType)
{
    // Larger than the preview static, so the static shows only the area.
    doc.m_pImage = noisy(400, 400);
    DialogValues values;
    ASSERT_TRUE(runDialog("CCrystalDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CCrystalDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("結晶"));
        const struct {
            const char *slider, *edit;
            int low, high, value;
        } sliders[] = {{"1066", "1055", 3, 100, 10}, {"1067", "1056", 0, 255, 100}, {"1068", "1057", 0, 255, 100}};
        for (const auto& s : sliders) {
            EXPECT_EQ(child<QSlider>(d, s.slider)->minimum(), s.low);
            EXPECT_EQ(child<QSlider>(d, s.slider)->maximum(), s.high);
            EXPECT_EQ(child<QSlider>(d, s.slider)->value(), s.value);
            EXPECT_EQ(child<QLineEdit>(d, s.edit)->text(), QString::number(s.value));
        }
        EXPECT_TRUE(child<QRadioButton>(d, "1060")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(d, "1059")->isVisible());
        EXPECT_FALSE(child<QRadioButton>(d, "1062")->isVisible());
        const PreviewPixels area = bottomLeftArea(dlg, *doc.m_pImage);
        PreviewPixels want;
        CCrystalDlg::PreviewUp(area, want, 10, 100.0, 100 * 0.1);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        dlg.m_sliderShade->setValue(31);
        child<QRadioButton>(d, "1061")->click();
        CCrystalDlg::PreviewDown(area, want, 10, 100.0, 31 * 0.1);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        clickOk(d);
    }));
    EXPECT_EQ(values.values, (std::vector<int>{10, 100, 31, 1}));
}

TEST_F(SketchFamilyCommands, CellCommandsRunTheDialogsValues)
{
    const auto picture = noisy(40, 30);
    expectSameAs(
        ID_GLASS_EFFECT, 0, *picture,
        [](QDialog& d) {
            child<QRadioButton>(d, "1060")->click();
            child<QSlider>(d, "1066")->setValue(5);
            clickOk(d);
        },
        {5, 10, 1});
    expectSameAs(
        ID_MOSAIC_CRYSTAL, 0, *picture,
        [](QDialog& d) {
            child<QRadioButton>(d, "1061")->click();
            child<QSlider>(d, "1066")->setValue(4);
            clickOk(d);
        },
        {4, 100, 100, 1});
}
