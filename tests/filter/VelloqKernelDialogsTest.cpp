// Velloq's blur, unsharp-mask and colour adjustment dialogs: their captions,
// ranges and echoes per mode, their previews against the full-size methods
// as the screen shows the picture, and the commands run through them.
#include "CFwImage.h"
#include "DialogRecord.h"
#include "DialogTestSupport.h"
#include "EffectCommandsFrame.h"
#include "EffectRunner.h"
#include "KernelValues.h"
#include "VelloqDocFixture.h"
#include "VelloqKernelDialogs.h"

#include "effects/Kernels.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dialog_testing::child;
using dialog_testing::clickOk;
using dialog_testing::expectInsideWhiteBand;
using dialog_testing::fullSize;
using dialog_testing::noisy;
using dialog_testing::onScreen;
using dialog_testing::shown;

// The display after Velloq's row of command id ran with values.
PreviewPixels byCommand(const CFwImage& picture, int id, const PhotoFilterValues& values)
{
    // Runs Velloq's registered row for id on a full-size copy of picture, with values packed by
    // recordValues and mode 0. A missing row fails the expectation and returns the picture
    // unprocessed.
    const EffectCommand* row = effectProgram().find(id);
    EXPECT_NE(row, nullptr) << id;
    return fullSize(picture, [&](CFwImage& i) {
        if (row)
            row->run(i, DialogValues{0, recordValues(values)});
    });
}

// The part of a screen picture the preview area shows when it sits at the
// bottom-left corner: the static's size clipped to the picture.
PreviewPixels bottomLeftArea(const CPreviewFilterDlg& d, const PreviewPixels& screen)
{
    // Takes the static's size clipped to the screen picture from the last h rows: for a screen 310
    // rows high and a static 303 high, rows 7 to 309, first w pixels of each.
    const int w = std::min(d.previewStatic()->width(), screen.width);
    const int h = std::min(d.previewStatic()->height(), screen.height);
    PreviewPixels p(w, h);
    for (int y = 0; y < h; ++y)
        std::copy_n(screen.row(screen.height - h + y), 3 * w, p.row(y));
    return p;
}

// Runs the real dialogs through FrameEffectUi on a document whose picture is larger than the
// preview static.
class VelloqKernelDialogs : public VelloqDocFixture<FrameEffectUi> {
protected:
    // Larger than the preview static, as in use.
    std::unique_ptr<CFwImage> firstPicture() const override { return noisy(280, 310); }

    // Runs the dialog registered as className in mode; act ends it.
    bool runDialog(const char* className, int mode, DialogValues& values, const std::function<void(QDialog&)>& act)
    {
        // The mode goes into both values and the spec. act is handed to onModalDialog together
        // with the call that opens the dialog, and ok is what runSettingsDialog returned.
        values.mode = mode;
        bool ok = false;
        EXPECT_TRUE(dialog_testing::onModalDialog(act, [&] { ok = effects.runSettingsDialog({className, mode}, values); }))
            << className;
        return ok;
    }

    // Runs command id on a fresh copy of picture through its dialog driven
    // by act; the display as the screen shows it afterwards.
    PreviewPixels runCommand(int id, const CFwImage& picture, const std::function<void(QDialog&)>& act)
    {
        // A fresh image of the picture's size with its display cloned, so each command starts from
        // the same pixels and earlier runs never carry over.
        doc->m_pImage = std::make_unique<CFwImage>(picture.width, picture.height, 0, 0, 0);
        doc->m_pImage->dispPixels = picture.dispPixels.clone();
        // The command runs through runEffectCommand on the document while act answers its dialog.
        EXPECT_TRUE(dialog_testing::onModalDialog(act, [&] { EXPECT_TRUE(runEffectCommand(*doc, id)) << id; })) << id;
        return onScreen(*doc->m_pImage);
    }
};

// Sets the slider id to value.
std::function<void(QDialog&)> slide(const char* id, int value, std::function<void(QDialog&)> then = clickOk)
{
    // Captures by value so the returned action outlives its arguments; then defaults to clickOk,
    // so slide confirms unless told otherwise.
    return [=](QDialog& d) {
        child<QSlider>(d, id)->setValue(value);
        then(d);
    };
}

} // namespace

// ---- Blur dialog --------------------------------------------------------------------

TEST_F(VelloqKernelDialogs, BlurCaptionAndRangeFollowTheModeAndNoProfileIsRead)
{
    // A stored Gaussian radius is the shared dialog's; this one opens at 3.
    profile.writeInt("bokashi", "gauss_ar", 12);
    // Each mode gives a caption, a slider range and a start. Only mode 4 uses 3 to 100 starting at
    // 3, and modes 0 and 5 show the mode-1 form.
    const struct {
        int mode;
        const char* caption;
        int low, high, start;
    } cases[] = {{1, "ぼかし", 1, 5, 1},          {2, "シャープ", 1, 5, 1}, {3, "ぼかし強", 1, 5, 1},
                 {4, "ガウスぼかし", 3, 100, 3}, {5, "ぼかし", 1, 5, 1},   {0, "ぼかし", 1, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        // Every dialog is rejected, so runDialog returns false and no values come back.
        EXPECT_FALSE(runDialog("CBlurDlg", c.mode, values, [&](QDialog& d) {
            ASSERT_NE(dynamic_cast<velloq::CBlurDlg*>(&d), nullptr);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            auto* slider = child<QSlider>(d, "1066");
            EXPECT_EQ(slider->minimum(), c.low);
            EXPECT_EQ(slider->maximum(), c.high);
            EXPECT_EQ(slider->value(), c.start);
            EXPECT_EQ(child<QLineEdit>(d, "1055")->text(), QString::number(c.start));
            d.reject();
        }));
        EXPECT_TRUE(values.values.empty());
    }
    // The stored 12 was neither used as the start nor overwritten.
    EXPECT_EQ(profile.getInt("bokashi", "gauss_ar", -1), 12);
}

// This build's template: a preview area of 176 x 187 units beside an
// overview of 111 x 106, and the preview computed over the whole area.
TEST_F(VelloqKernelDialogs, BlurDialogShowsItsLargerPreviewBesideASmallerOverview)
{
    // With the 280 x 310 picture, the whole 264 x 303 static is covered, so the clipped area has
    // the static's full size.
    const PreviewPixels picture = onScreen(*doc->m_pImage);
    DialogValues values;
    runDialog("CBlurDlg", 1, values, [&](QDialog& d) {
        auto& dlg = static_cast<velloq::CBlurDlg&>(d);
        EXPECT_EQ(dlg.previewStatic()->geometry(), QRect(10, 11, 264, 303));
        EXPECT_EQ(dlg.overviewStatic()->geometry(), QRect(286, 11, 166, 172));
        // The expected preview is worked out for strength 2 after the slider has moved.
        dlg.m_sliderStrength->setValue(2);
        const PreviewPixels area = bottomLeftArea(dlg, picture);
        EXPECT_EQ(area.width, 264);
        EXPECT_EQ(area.height, 303);
        PreviewPixels want;
        ASSERT_TRUE(::CBlurDlg::PreviewBlur(1, 2, area, want));
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        d.reject();
    });
}

TEST_F(VelloqKernelDialogs, BlurPreviewShowsItsFourModesOnlyAndOkHandsBackTheSlider)
{
    const PreviewPixels picture = onScreen(*doc->m_pImage);
    // Modes 1, 3, 4 and 5 each run with one strength, and OK must hand back that position as the
    // only value.
    for (const auto& [mode, s] : {std::pair{1, 4}, std::pair{3, 5}, std::pair{4, 45}, std::pair{5, 3}}) {
        SCOPED_TRACE(mode);
        DialogValues values;
        ASSERT_TRUE(runDialog("CBlurDlg", mode, values, [&, mode = mode, s = s](QDialog& d) {
            auto& dlg = static_cast<velloq::CBlurDlg&>(d);
            dlg.m_sliderStrength->setValue(s);
            const PreviewPixels area = bottomLeftArea(dlg, picture);
            PreviewPixels want = area;  // mode 5 shows the area unprocessed
            if (mode != 5) {
                ASSERT_TRUE(::CBlurDlg::PreviewBlur(mode, s, area, want));
            }
            EXPECT_EQ(shown(dlg).bgr, want.bgr);
            // The strong blur's progress covers all s + 1 passes.
            if (mode == 3) {
                // For s = 5 and the 303-row area, that is 6 * 303 = 1818.
                EXPECT_EQ(dlg.m_progress->maximum(), (s + 1) * area.height);
            }
            clickOk(d);
        }));
        EXPECT_EQ(values.values, std::vector<int>{s});
    }
    // Strength 4 divides by the weight sum 376: a flat area keeps its colour.
    PreviewPixels grey(20, 20), got;
    // A flat grey of 93 goes through the 9 x 9 kernel; the band width 4 is that kernel's reach
    // from its centre.
    std::fill(grey.bgr.begin(), grey.bgr.end(), BYTE{93});
    ASSERT_TRUE(::CBlurDlg::PreviewBlur(1, 4, grey, got));
    expectInsideWhiteBand(got, grey, 4);
}

TEST_F(VelloqKernelDialogs, BlurCommandsTakeTheSlidersPositionUpToSigma100)
{
    // Strength 4 from the blur command equals the 9 x 9 convolution, and the Gaussian command
    // takes sigma 60 from the slider. OK without moving the slider gives the start value 3.
    const auto picture = noisy(40, 30, 5);
    const kernels::ConeKernel cone4 = kernels::coneKernel(4);
    EXPECT_EQ(runCommand(ID_FILTER_BLUR, *picture, slide("1066", 4)).bgr,
              fullSize(*picture, [&](CFwImage& i) { i.Convolve(cone4.data(), 9, 376); }).bgr);
    // Beyond the shared dialog's 30: the effect takes what the preview showed.
    EXPECT_EQ(runCommand(ID_FILTER_GAUSSIAN_BLUR, *picture, slide("1066", 60)).bgr,
              fullSize(*picture, [](CFwImage& i) { i.GaussianBlur(60.0); }).bgr);
    EXPECT_EQ(runCommand(ID_FILTER_GAUSSIAN_BLUR, *picture, clickOk).bgr,
              fullSize(*picture, [](CFwImage& i) { i.GaussianBlur(3.0); }).bgr);
    // One history row is recorded per accepted command.
    EXPECT_EQ(ui.rows, (std::vector<std::string>{"ぼかし", "ガウスぼかし", "ガウスぼかし"}));
    // Cancel records nothing and leaves the picture.
    EXPECT_EQ(runCommand(ID_FILTER_SHARPEN, *picture, [](QDialog& d) { d.reject(); }).bgr, onScreen(*picture).bgr);
    // Still three rows after the cancelled sharpen.
    EXPECT_EQ(ui.rows.size(), 3u);
}

// ---- Unsharp-mask dialog --------------------------------------------------------------

TEST_F(VelloqKernelDialogs, UnsharpAndFlowModesShowTheirLabelsRangesAndEchoes)
{
    // In unsharp mode the amount echo shows ten percent per slider step and m_fAmount a tenth per
    // step, so 40 shows 400% and 4.0. OK hands back the radius and amount slider positions, not
    // the float.
    DialogValues values;
    ASSERT_TRUE(runDialog("CPhotoFilterDlg", 4, values, [](QDialog& d) {
        auto& dlg = dynamic_cast<velloq::CPhotoFilterDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("アンシャープマスク"));
        EXPECT_EQ(child<QLabel>(d, "1185")->text(), QStringLiteral("半径"));
        EXPECT_EQ(child<QLabel>(d, "1184")->text(), QStringLiteral("適用"));
        EXPECT_EQ(dlg.m_sliderRadius->minimum(), 1);
        EXPECT_EQ(dlg.m_sliderRadius->maximum(), 5);
        EXPECT_EQ(dlg.m_sliderAmount->minimum(), 1);
        EXPECT_EQ(dlg.m_sliderAmount->maximum(), 40);
        EXPECT_EQ(child<QLineEdit>(d, "1055")->text(), QStringLiteral("1"));
        EXPECT_EQ(child<QLineEdit>(d, "1056")->text(), QStringLiteral("10%"));
        EXPECT_EQ(dlg.m_fAmount, 0.1f);
        dlg.m_sliderAmount->setValue(40);
        EXPECT_EQ(child<QLineEdit>(d, "1056")->text(), QStringLiteral("400%"));
        EXPECT_EQ(dlg.m_fAmount, 4.0f);
        dlg.m_sliderRadius->setValue(3);
        clickOk(d);
    }));
    EXPECT_EQ(readRecord<PhotoFilterValues>(values), (PhotoFilterValues{3, 40}));

    // In flow mode the radius slider chooses one of nine angle texts, and the amount slider shows
    // its plain position.
    ASSERT_TRUE(runDialog("CPhotoFilterDlg", 5, values, [](QDialog& d) {
        auto& dlg = dynamic_cast<velloq::CPhotoFilterDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("流れるように"));
        EXPECT_EQ(child<QLabel>(d, "1185")->text(), QStringLiteral("角度"));
        EXPECT_EQ(child<QLabel>(d, "1184")->text(), QStringLiteral("強度"));
        EXPECT_EQ(dlg.m_sliderRadius->maximum(), 9);
        EXPECT_EQ(dlg.m_sliderAmount->maximum(), 5);
        auto* angle = child<QLineEdit>(d, "1055");
        EXPECT_EQ(angle->text(), QStringLiteral("0°"));
        const char* texts[] = {"0°", "25°", "45°", "75°", "90°", "115°", "135°", "165°", "180°"};
        // Counts down from 9 because the slider starts at position 1, and QSlider signals only a
        // real change, so each step updates the echo.
        for (int a = 9; a >= 1; --a) {
            dlg.m_sliderRadius->setValue(a);
            EXPECT_EQ(angle->text(), QString::fromUtf8(texts[a - 1])) << a;
        }
        EXPECT_EQ(child<QLineEdit>(d, "1056")->text(), QStringLiteral("1"));
        dlg.m_sliderRadius->setValue(7);
        dlg.m_sliderAmount->setValue(4);
        clickOk(d);
    }));
    EXPECT_EQ(readRecord<PhotoFilterValues>(values), (PhotoFilterValues{7, 4}));

    // Another mode keeps the resource's texts and previews nothing.
    ASSERT_FALSE(runDialog("CPhotoFilterDlg", 2, values, [&](QDialog& d) {
        auto& dlg = dynamic_cast<velloq::CPhotoFilterDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("アンシャープマスク"));
        EXPECT_EQ(child<QLabel>(d, "1184")->text(), QStringLiteral("明るさ"));
        EXPECT_EQ(shown(dlg).bgr, bottomLeftArea(dlg, onScreen(*doc->m_pImage)).bgr);
        d.reject();
    }));
}

TEST_F(VelloqKernelDialogs, UnsharpPreviewRepeatsVelloqsUnsharpMaskInsideItsBand)
{
    // For each radius and amount position, the preview is given the position and position * 0.1.
    // It must agree with the command's full-size result inside a band as wide as the radius.
    const auto picture = noisy(33, 27, 11);
    const PreviewPixels area = onScreen(*picture);
    for (const auto& [r, position] : {std::pair{1, 1}, std::pair{2, 13}, std::pair{4, 25}, std::pair{5, 40}}) {
        SCOPED_TRACE(r);
        PreviewPixels got;
        ASSERT_TRUE(velloq::CPhotoFilterDlg::PreviewPhotoFilter(4, r, position, static_cast<float>(position) * 0.1f,
                                                                area, got));
        expectInsideWhiteBand(got, byCommand(*picture, ID_FILTER_UNSHARP_MASK, PhotoFilterValues{r, position}), r);
    }
    PreviewPixels untouched;
    // Radius 6 is past the slider's maximum of 5 and is refused.
    EXPECT_FALSE(velloq::CPhotoFilterDlg::PreviewPhotoFilter(4, 6, 1, 0.1f, area, untouched));
}

TEST_F(VelloqKernelDialogs, FlowPreviewRepeatsTheFlowCommandOnTheScreensOrientation)
{
    // A noisy patch on black: its traces fade to 0 before they reach the
    // band, where the preview keeps its input and the effect reflects; inside
    // it the two must agree pixel for pixel.
    // The passes carry values upward and to the right on the screen, so the
    // patch sits low and to the left.
    CFwImage picture(81, 101, 0, 0, 0);
    // The 11 x 9 patch is copied 33 bytes per row into columns 20 to 30 of rows 22 to 30.
    const auto patch = noisy(11, 9, 3);
    for (int y = 0; y < 9; ++y)
        std::copy_n(patch->dispPixels.row(y), 33, picture.dispPixels.row(22 + y) + 3 * 20);
    const PreviewPixels area = onScreen(picture);
    // All nine angles run at strengths 1 and 2, each compared inside a band of 5.
    for (int angle = 1; angle <= 9; ++angle)
        for (const int strength : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " strength " << strength);
            PreviewPixels got;
            ASSERT_TRUE(velloq::CPhotoFilterDlg::PreviewPhotoFilter(5, angle, strength, 0.0f, area, got));
            expectInsideWhiteBand(got, byCommand(picture, ID_FILTER_FLOW, PhotoFilterValues{angle, strength}), 5);
        }
    PreviewPixels untouched;
    // Angle 10 and strength 6 lie past the sliders' maxima of 9 and 5 and are refused.
    EXPECT_FALSE(velloq::CPhotoFilterDlg::PreviewPhotoFilter(5, 10, 1, 0.0f, area, untouched));
    EXPECT_FALSE(velloq::CPhotoFilterDlg::PreviewPhotoFilter(5, 1, 6, 0.0f, area, untouched));
}

TEST_F(VelloqKernelDialogs, UnsharpCommandRunsThroughTheDialogWithItsPreviewsAmount)
{
    // Radius 2 and amount 17, that is 170%, are set in the dialog; the shown preview and its
    // source area are captured before OK.
    const auto picture = noisy(160, 200, 21);
    const PreviewPixels area = onScreen(*picture);
    PreviewPixels previewed, previewedArea;
    const PreviewPixels result = runCommand(ID_FILTER_UNSHARP_MASK, *picture, [&](QDialog& d) {
        auto& dlg = static_cast<velloq::CPhotoFilterDlg&>(d);
        dlg.m_sliderRadius->setValue(2);
        dlg.m_sliderAmount->setValue(17);
        previewed = shown(dlg);
        previewedArea = bottomLeftArea(dlg, area);
        clickOk(d);
    });
    // The preview at 170% is the result inside the band of the 5 x 5 kernel.
    ASSERT_EQ(previewed.width, previewedArea.width);
    PreviewPixels resultArea = previewedArea;
    // Cuts the result's bottom-left corner to the preview's size, as bottomLeftArea does for the
    // screen.
    for (int y = 0; y < resultArea.height; ++y)
        std::copy_n(result.row(result.height - resultArea.height + y), 3 * resultArea.width, resultArea.row(y));
    expectInsideWhiteBand(previewed, resultArea, 2);
    EXPECT_EQ(result.bgr, byCommand(*picture, ID_FILTER_UNSHARP_MASK, PhotoFilterValues{2, 17}).bgr);
    const kernels::ConeKernel cone2 = kernels::coneKernel(2);
    // The full result equals the 5 x 5 cone kernel with divisor 156 at amount 1.7.
    EXPECT_EQ(result.bgr, fullSize(*picture, [&](CFwImage& i) { i.UnsharpMask(cone2.data(), 5, 156, 1.7f); }).bgr);
    // At radius 1 and 10% a flat picture keeps its colour.
    CFwImage flat(12, 10, 90, 140, 200);
    // The defaults, radius 1 and 10%, leave a flat 12 x 10 picture unchanged, and the run still
    // records a row.
    EXPECT_EQ(runCommand(ID_FILTER_UNSHARP_MASK, flat, clickOk).bgr, onScreen(flat).bgr);
    EXPECT_EQ(ui.rows, (std::vector<std::string>{"アンシャープマスク", "アンシャープマスク"}));
    // Cancel records nothing.
    EXPECT_EQ(runCommand(ID_FILTER_UNSHARP_MASK, *picture, [](QDialog& d) { d.reject(); }).bgr, area.bgr);
    EXPECT_EQ(ui.rows.size(), 2u);
}

// ---- Colour adjustment dialog -----------------------------------------------------------

TEST_F(VelloqKernelDialogs, ColourAdjustmentKeepsTheFiveColourModesOnly)
{
    // Modes 1 to 5 build their own caption, labels, range and start, while modes 6 and 7 keep the
    // resource's placeholder texts and a 0 to 100 range. In every mode the labels are visible, the
    // range text repeats low and high, and the first extend button is disabled.
    const struct {
        int mode;
        const char* caption;
        const char* labels[3];
        int low, high, start;
        const char* echo;
    } cases[] = {
        {1, "カラーバランス", {"シアン～赤", "マゼンダ～緑", "黄色～青"}, -255, 255, 0, "0"},
        {2, "シアン・マゼンダ・イエロー　カラー調整", {"   C", "   M", "   Y"}, -100, 100, 0, "0"},
        {3, "色相・彩度・輝度", {"色相", "彩度", "輝度"}, -180, 180, 0, "0"},
        {4, "平均色調整", {"   R", "   G", "   B"}, 0, 255, 128, "128"},
        {5, "ガンマ補正", {"   R", "   G", "   B"}, 5, 50, 10, "1.0"},
        // The shared dialog's brightness and vividness forms are not built.
        {6, "ﾀﾞｲｱﾛｸﾞ", {"1234", "1234", "1234"}, 0, 100, 0, "0"},
        {7, "ﾀﾞｲｱﾛｸﾞ", {"1234", "1234", "1234"}, 0, 100, 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        runDialog("CColorAdjustDlg", c.mode, values, [&](QDialog& d) {
            auto& dlg = dynamic_cast<velloq::CColorAdjustDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            const char* labelIds[] = {"1069", "1070", "1071"};
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(child<QLabel>(d, labelIds[r])->text(), QString::fromUtf8(c.labels[r])) << r;
                EXPECT_TRUE(child<QLabel>(d, labelIds[r])->isVisibleTo(&d)) << r;
            }
            EXPECT_EQ(dlg.m_slider1->minimum(), c.low);
            EXPECT_EQ(dlg.m_slider1->maximum(), c.high);
            EXPECT_EQ(dlg.m_slider3->value(), c.start);
            EXPECT_EQ(dlg.m_edit1->text(), QString::fromUtf8(c.echo));
            EXPECT_EQ(dlg.m_staticRange1->text(),
                      QStringLiteral("( 入力範囲 %1～%2 )").arg(c.low).arg(c.high));
            EXPECT_FALSE(dlg.m_btnExtend1->isEnabled());
            // The placeholder modes preview nothing: moving a slider leaves the bottom-left area
            // as it was.
            if (c.mode >= 6) {
                dlg.m_slider1->setValue(60);
                EXPECT_EQ(shown(dlg).bgr, bottomLeftArea(dlg, onScreen(*doc->m_pImage)).bgr);
            }
            // Gamma echoes tenths: position 5 reads 0.5 and position 50 reads 5.0, just as the
            // start of 10 reads 1.0.
            if (c.mode == 5) {
                dlg.m_slider2->setValue(5);
                EXPECT_EQ(dlg.m_edit2->text(), QStringLiteral("0.5"));
                dlg.m_slider2->setValue(50);
                EXPECT_EQ(dlg.m_edit2->text(), QStringLiteral("5.0"));
            }
            d.reject();
        });
    }
}

TEST_F(VelloqKernelDialogs, ColourCommandsRunWithTheThreeSlidersAndThePreviewMatches)
{
    const auto picture = noisy(280, 200, 9);
    // Sets all three sliders, runs the optional check on the open dialog, then confirms.
    const auto setSliders = [](int a, int b, int c, std::function<void(velloq::CColorAdjustDlg&)> check = {}) {
        return [=](QDialog& d) {
            auto& dlg = static_cast<velloq::CColorAdjustDlg&>(d);
            dlg.m_slider1->setValue(a);
            dlg.m_slider2->setValue(b);
            dlg.m_slider3->setValue(c);
            if (check)
                check(dlg);
            clickOk(d);
        };
    };
    const PreviewPixels screen = onScreen(*picture);
    // Hue and saturation at 40, -60 and 25: the preview must equal AdjustArea in mode 3 on the
    // clipped area, and the result must equal ChangeHSB with the same values.
    EXPECT_EQ(runCommand(ID_COLOR_HUE_SATURATION, *picture, setSliders(40, -60, 25, [&](velloq::CColorAdjustDlg& d) {
                  PreviewPixels want;
                  ASSERT_TRUE(::CColorAdjustDlg::AdjustArea(3, 40, -60, 25, bottomLeftArea(d, screen), want));
                  EXPECT_EQ(shown(d).bgr, want.bgr);
              })).bgr,
              fullSize(*picture, [](CFwImage& i) { i.ChangeHSB(40, -60, 25); }).bgr);
    EXPECT_EQ(runCommand(ID_COLOR_BALANCE, *picture, setSliders(200, -30, 7)).bgr,
              fullSize(*picture, [](CFwImage& i) { i.ChangeRGB(200, -30, 7); }).bgr);
    // Gamma positions become tenths: 5, 10 and 25 give 0.5, 1.0 and 2.5.
    EXPECT_EQ(runCommand(ID_COLOR_GAMMA, *picture, setSliders(5, 10, 25)).bgr,
              fullSize(*picture, [](CFwImage& i) { i.Gamma(0.1 * 5, 0.1 * 10, 0.1 * 25); }).bgr);
    // The first step name differs from the dialog's three-part caption.
    EXPECT_EQ(ui.rows, (std::vector<std::string>{"色相・彩度", "カラーバランス", "ガンマ補正"}));
    // The over-plane commands open the same dialog in their modes.
    for (const auto& [id, caption] : {std::pair{ID_COLOR_CMY_ADJUST, "シアン・マゼンダ・イエロー　カラー調整"},
                                      std::pair{ID_COLOR_AVERAGE_ADJUST, "平均色調整"}}) {
        // The CMY and average adjustment commands open the dialog in the modes their captions
        // show. Both confirm with the starting values and each records a step, making five rows in
        // all.
        QString title;
        runCommand(id, *picture, [&](QDialog& d) {
            title = d.windowTitle();
            clickOk(d);
        });
        EXPECT_EQ(title, QString::fromUtf8(caption)) << id;
    }
    EXPECT_EQ(ui.rows.size(), 5u);
}
