// The kernel filter, shake and draw-outline dialogs: their previews against
// the full-size methods as the screen shows the picture, their captions and
// ranges, and the commands run through them end to end.
#include "SettingsDialogFixture.h"
#include "CBlurDlg.h"
#include "CBrightnessMaxMinDlg.h"
#include "CCustomFilterDlg.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "COutlineDlg.h"
#include "CShakeDirectionDlg.h"
#include "CShakeDlg.h"
#include "EffectCommandsFrame.h"
#include "EffectRunnerTestSupport.h"
#include "Fakes.h"
#include "SettingsDialogs.h"

#include "Profile.h"
#include "effects/DirectionalKernel.h"
#include "effects/Kernels.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using dialog_testing::at;
using dialog_testing::bottomLeftArea;
using dialog_testing::child;
using dialog_testing::clickOk;
using dialog_testing::expectInsideWhiteBand;
using dialog_testing::flat;
using dialog_testing::fullSize;
using dialog_testing::mouse;
using dialog_testing::onScreen;
using dialog_testing::runDialog;
using dialog_testing::shown;

// w x h of pseudo-random bytes.
std::unique_ptr<CFwImage> noisy(int w, int h, std::uint32_t seed = 2024)
{
    return dialog_testing::noisy(w, h, seed);
}

class KernelDialog : public dialog_testing::SettingsDialogTest {
protected:
    KernelDialog() : SettingsDialogTest(2024) {}
};

class KernelCommandsThroughTheDialogs : public dialog_testing::DialogCommandsTest {
protected:
    KernelCommandsThroughTheDialogs() : DialogCommandsTest(2024) {}
};

} // namespace

// ---- Blur dialog --------------------------------------------------------------------

TEST(BlurPreview, KernelModesMatchTheEffectInsideTheirWhiteBand)
{
    const auto picture = noisy(29, 23);
    // The preview methods take pixels as the screen shows them, so the picture is turned into that
    // form once and reused for every mode.
    const PreviewPixels area = onScreen(*picture);
    // Strengths 1 to 5 are the whole slider range of the kernel modes, and each strength checks
    // both mode 1 and mode 2.
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        const kernels::ConeKernel cone = kernels::coneKernel(s);
        // The centre is 14 - s against eight -1 neighbours, so the sum is 6 - s, which is the
        // divisor used below. For s = 1 that is centre 13 and divisor 5; for s = 5 it is centre 9
        // and divisor 1.
        short sharpen[9] = {-1, -1, -1, -1, static_cast<short>(14 - s), -1, -1, -1, -1};
        PreviewPixels got;
        ASSERT_TRUE(CBlurDlg::PreviewBlur(1, s, area, got));
        // Pixels within s of the edge are white in the preview and are not compared, so the band
        // grows with the cone's half width.
        expectInsideWhiteBand(got, fullSize(*picture, [&](CFwImage& i) { i.Convolve(cone.data(), cone.n, cone.divisor); }),
                              s);
        ASSERT_TRUE(CBlurDlg::PreviewBlur(2, s, area, got));
        expectInsideWhiteBand(got, fullSize(*picture, [&](CFwImage& i) { i.Convolve(sharpen, 3, 6 - s); }), 1);
    }
    // One in-place pass of the strong blur is the effect's pass, the rows
    // taken from the bottom of the screen upward as the effect takes them.
    const kernels::ConeKernel cone = kernels::coneKernel(5);
    PreviewPixels once;
    // A repeat count of 1 with the 11-wide strong kernel must equal a single in-place pass of the
    // effect.
    ASSERT_TRUE(CBlurDlg::PreviewConvolveRepeated(area, once, cone.data(), 11, 472, 1));
    CFwImage image(29, 23, 0, 0, 0);
    // The effect's pass is rebuilt by hand: the picture's displayed pixels are copied to the over
    // plane and convolved there, and that plane is then compared in screen order.
    image.dispPixels = picture->dispPixels.clone();
    image.CopyDispToOver();
    image.ConvolveOverInPlace(cone.data(), 11, 472);
    expectInsideWhiteBand(once, onScreen(image.overPixels, 29, 23), 5);
}

TEST(BlurPreview, GaussianModesMatchTheEffectsPasses)
{
    const auto picture = noisy(31, 26);
    const PreviewPixels area = onScreen(*picture);
    // 3 and 30 are the ends of the Gaussian slider range, and 7 lies between them.
    for (const int sigma : {3, 7, 30}) {
        SCOPED_TRACE(sigma);
        PreviewPixels both, horizontal, vertical, thenVertical;
        ASSERT_TRUE(CBlurDlg::PreviewBlur(4, sigma, area, both));
        ASSERT_TRUE(CBlurDlg::PreviewBlur(5, sigma, area, horizontal));
        ASSERT_TRUE(CBlurDlg::PreviewBlur(6, sigma, area, vertical));
        // The Gaussian modes are compared exactly, with no white band.
        EXPECT_EQ(both.bgr, fullSize(*picture, [&](CFwImage& i) { i.GaussianBlur(sigma); }).bgr);
        // The effect leaves its horizontal pass in the background.
        CFwImage image(31, 26, 0, 0, 0);
        image.dispPixels = picture->dispPixels.clone();
        // The background plane is compared after GaussianBlur, so the horizontal preview must
        // match the intermediate pass the effect leaves there.
        image.CopyDispToBack();
        image.GaussianBlur(sigma);
        EXPECT_EQ(horizontal.bgr, onScreen(image.backPixels, 31, 26).bgr);
        // Running the vertical pass on the horizontal preview must reproduce mode 4. This shows
        // mode 4 is the two passes in that order.
        ASSERT_TRUE(CBlurDlg::PreviewGaussianBlurVertical(horizontal, thenVertical, sigma));
        EXPECT_EQ(thenVertical.bgr, both.bgr);
        // Mode 6 alone runs only the vertical pass, so it has to differ from the chained result.
        EXPECT_NE(vertical.bgr, both.bgr);
    }
}

TEST(BlurPreview, FlatAreasBandsAndStrengthsOutsideTheRange)
{
    // Each divisor is its kernel's sum: a flat area keeps its value inside
    // the white band; the band is s wide in mode 1, 1 in mode 2, 5 in mode 3.
    const PreviewPixels grey = flat(16, 14, 131);
    const struct {
        int mode, s, band;
    } cases[] = {{1, 1, 1}, {1, 4, 4}, {1, 5, 5}, {2, 1, 1}, {2, 5, 1}, {3, 1, 5}, {3, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " s " << c.s);
        PreviewPixels got;
        ASSERT_TRUE(CBlurDlg::PreviewBlur(c.mode, c.s, grey, got));
        expectInsideWhiteBand(got, grey, c.band);
    }
    // An area not wider than 2d computes no pixel: all white.
    PreviewPixels narrow;
    // Width 6 with s = 3 gives 6 <= 2 * 3, so no column has room for the kernel and every pixel
    // stays white.
    ASSERT_TRUE(CBlurDlg::PreviewBlur(1, 3, flat(6, 20, 10), narrow));
    EXPECT_EQ(narrow.bgr, flat(6, 20, 255).bgr);
    // Sharpen at 5 divides by 1: an edge overshoots and is clamped.
    PreviewPixels edge(3, 3), sharp;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            std::fill_n(edge.row(y) + 3 * x, 3, BYTE(x == 2 ? 200 : 100));
    ASSERT_TRUE(CBlurDlg::PreviewBlur(2, 5, edge, sharp));
    EXPECT_EQ(at(sharp, 1, 1)[0], 0);  // 9 * 100 - 5 * 100 - 3 * 200 < 0
    // Strengths outside 1 to 5 and unknown modes compute nothing.
    for (const auto& [mode, s] : {std::pair{1, 0}, std::pair{2, 6}, std::pair{3, 0}, std::pair{7, 3}, std::pair{0, 3}}) {
        // The output starts as a copy of grey, and only the false return value is checked for
        // these strengths and modes.
        PreviewPixels untouched = grey;
        EXPECT_FALSE(CBlurDlg::PreviewBlur(mode, s, grey, untouched)) << mode << " " << s;
    }
}

TEST(BlurPreview, GaussianCarryBrightensAFlatAreaAlongEachPass)
{
    // The first pixel of a row is a plain average; the carried quotient
    // makes every later one brighter, up to 255 at the far end.
    PreviewPixels row;
    // A single row of 40 pixels at 200 with sigma 3: the first pixel stays 200, the middle passes
    // 220 and the last saturates at 255.
    ASSERT_TRUE(CBlurDlg::PreviewGaussianBlurHorizontal(flat(40, 1, 200), row, 3));
    EXPECT_EQ(at(row, 0, 0)[0], 200);
    EXPECT_GT(at(row, 20, 0)[0], 220);
    EXPECT_EQ(at(row, 39, 0)[0], 255);
    // Columns start at the bottom row, where the effect starts on the screen.
    PreviewPixels column;
    ASSERT_TRUE(CBlurDlg::PreviewGaussianBlurVertical(flat(1, 40, 200), column, 3));
    // Row 39, the bottom on screen, is where the column pass starts, so it keeps the plain 200
    // while the top row reaches 255.
    EXPECT_EQ(at(column, 0, 39)[0], 200);
    EXPECT_EQ(at(column, 0, 0)[0], 255);
}

TEST_F(KernelDialog, BlurCaptionAndSliderFollowTheMode)
{
    const struct {
        int mode;
        int stored;  // "bokashi"/"gauss_ar"; -1: none
        const char* caption;
        int low, high, start;
    } cases[] = {
        {1, 12, "ぼかし", 1, 5, 1},      {2, -1, "シャープ", 1, 5, 1},  {3, -1, "ぼかし強", 1, 5, 1},
        {4, -1, "ぼかし", 3, 30, 5},     {4, 12, "ぼかし", 3, 30, 12},  {4, 50, "ぼかし", 3, 30, 30},
        {5, 1, "水平ぼかし", 3, 30, 3},  {6, 9, "垂直ぼかし", 3, 30, 9}, {9, 12, "ぼかし", 1, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stored " << c.stored);
        platform::MemoryProfile own;
        // A fresh profile per case keeps each stored value apart. The fixture's profile is put
        // back at the end of the loop.
        platform::setProfile(&own);
        if (c.stored >= 0)
            own.writeInt("bokashi", "gauss_ar", c.stored);
        DialogValues values;
        values.mode = c.mode;
        runDialog("CBlurDlg", values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            auto* slider = child<QSlider>(d, "1066");
            EXPECT_EQ(slider->minimum(), c.low);
            EXPECT_EQ(slider->maximum(), c.high);
            EXPECT_EQ(slider->value(), c.start);
            EXPECT_EQ(child<QLineEdit>(d, "1055")->text(), QString::number(c.start));
            // The progress bar is hidden when the dialog has just opened.
            EXPECT_FALSE(child<QProgressBar>(d, "1186")->isVisible());
            d.reject();
        });
        // The dialog only reads the profile.
        EXPECT_EQ(own.getInt("bokashi", "gauss_ar", -1), c.stored);
        platform::setProfile(&profile);
    }
}

TEST_F(KernelDialog, BlurPreviewShowsTheModeOnTheBottomLeftAreaAndOkHandsBackTheSlider)
{
    for (const auto& [mode, s] : {std::pair{1, 3}, std::pair{3, 2}, std::pair{4, 8}}) {
        SCOPED_TRACE(mode);
        DialogValues values;
        values.mode = mode;
        // The init-captures copy the pair's two members into the lambda as plain ints.
        ASSERT_TRUE(runDialog("CBlurDlg", values, [&, mode = mode, s = s](QDialog& d) {
            auto& dlg = static_cast<CBlurDlg&>(d);
            dlg.m_sliderStrength->setValue(s);
            PreviewPixels want;
            // The preview must show PreviewBlur of the area the dialog opens on, recomputed after
            // the slider moved.
            CBlurDlg::PreviewBlur(mode, s, bottomLeftArea(dlg, *doc.m_pImage), want);
            EXPECT_EQ(shown(dlg).bgr, want.bgr);
            clickOk(d);
        }));
        // OK hands back the slider position only, as a one-element list.
        EXPECT_EQ(values.values, std::vector<int>{s});
    }
    DialogValues values;
    values.mode = 2;
    // Button "2" closes the dialog without accepting, so runDialog is false and no values are
    // handed back.
    EXPECT_FALSE(runDialog("CBlurDlg", values, [](QDialog& d) { child<QPushButton>(d, "2")->click(); }));
    EXPECT_TRUE(values.values.empty());
}

TEST_F(KernelCommandsThroughTheDialogs, BlurCommandsRunWithTheSlidersPosition)
{
    // Builds an action that moves the strength slider and presses OK, so each command below can be
    // driven at a chosen strength.
    const auto slideTo = [](int s) {
        return [s](QDialog& d) {
            child<QSlider>(d, "1066")->setValue(s);
            clickOk(d);
        };
    };
    const kernels::ConeKernel cone2 = kernels::coneKernel(2), cone5 = kernels::coneKernel(5);
    // Strength 2 must run the 5-wide cone kernel with divisor 156 over the picture.
    expectCommand(ID_FILTER_BLUR, "ぼかし", slideTo(2), [&](CFwImage& i) { i.Convolve(cone2.data(), 5, 156); });
    // At slider 4 the formula above gives centre 14 - 4 = 10 and divisor 6 - 4 = 2.
    expectCommand(ID_FILTER_SHARPEN, "シャープ", slideTo(4), [](CFwImage& i) {
        const short k[9] = {-1, -1, -1, -1, 10, -1, -1, -1, -1};
        i.Convolve(k, 3, 2);
    });
    // With the slider at 1, the strong blur must run two in-place passes on the over plane and
    // then copy the result back to the displayed plane.
    expectCommand(ID_FILTER_BLUR_STRONG, "ぼかし強", slideTo(1), [&](CFwImage& i) {
        i.CopyDispToOver();
        i.ConvolveOverInPlace(cone5.data(), 11, 472);
        i.ConvolveOverInPlace(cone5.data(), 11, 472);
        i.CopyOverToDisp();
    });
    // The stored 11 lies inside 3 to 30, so the dialog opens at 11, and OK, left untouched, must
    // blur with sigma 11.
    profile.writeInt("bokashi", "gauss_ar", 11);
    expectCommand(ID_FILTER_GAUSSIAN_BLUR, "ガウスぼかし", clickOk, [](CFwImage& i) { i.GaussianBlur(11.0); });
    // Cancel records nothing.
    act = [](QDialog& d) { d.reject(); };
    run(ID_FILTER_BLUR);
    // rows, the records made so far, must be all that is recorded after the cancelled run.
    expectRecorded(rows);
}

// ---- Draw-outline dialog --------------------------------------------------------------

TEST(OutlinePreview, MatchesTheCommandsMethodInsideABandOfTheSensitivity)
{
    const auto picture = noisy(27, 21);
    const PreviewPixels area = onScreen(*picture);
    // The preview is checked against the command's own method, run with the same values the dialog
    // would hand back.
    const EffectCommand* row = effectProgram().find(ID_OUTLINE_DRAW);
    ASSERT_NE(row, nullptr);
    // Each tuple is direction, sensitivity and strength, with the strength never above the
    // sensitivity; direction 4 is left out.
    for (const auto& [direction, s, t] : {std::tuple{0, 3, 2}, std::tuple{1, 1, 1}, std::tuple{2, 5, 5},
                                          std::tuple{3, 2, 1}, std::tuple{5, 4, 3}, std::tuple{6, 5, 2},
                                          std::tuple{7, 3, 3}, std::tuple{8, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << direction << " " << s << " " << t);
        PreviewPixels got;
        ASSERT_TRUE(COutlineDlg::PreviewOutline(area, got, direction, s, t));
        DialogValues values;
        values.values = {direction, s, t};
        // The band equals the sensitivity s, so the kernel's reach is taken to grow with it.
        expectInsideWhiteBand(got, fullSize(*picture, [&](CFwImage& i) { row->run(i, values); }), s);
    }
    // A flat area turns black inside the band.
    PreviewPixels black;
    ASSERT_TRUE(COutlineDlg::PreviewOutline(flat(12, 12, 90), black, 0, 3, 2));
    expectInsideWhiteBand(black, flat(12, 12, 0), 3);
    // No kernel, no preview: the centre, a strength above the sensitivity.
    for (const auto& [direction, s, t] : {std::tuple{4, 3, 2}, std::tuple{0, 1, 3}, std::tuple{-1, 3, 2}}) {
        PreviewPixels untouched = area;
        // All three rows return false: direction 4 is the centre, 3 is above sensitivity 1, and -1
        // is out of range.
        EXPECT_FALSE(COutlineDlg::PreviewOutline(area, untouched, direction, s, t));
    }
}

TEST_F(KernelDialog, OutlineOpensOnUpperLeftAndTheStrengthFollowsTheSensitivity)
{
    DialogValues values;
    ASSERT_TRUE(runDialog("COutlineDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<COutlineDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("輪郭を描く"));
        // The nine radios are the direction grid in order. Only the first is checked, and the
        // fifth, the centre, is hidden.
        const char* ids[] = {"1059", "1060", "1061", "1062", "1187", "1188", "1193", "1194", "1195"};
        for (int i = 0; i < 9; ++i) {
            auto* radio = child<QRadioButton>(d, ids[i]);
            EXPECT_EQ(radio->isChecked(), i == 0) << ids[i];
            EXPECT_EQ(radio->isVisible(), i != 4) << ids[i];
        }
        const struct {
            const char *slider, *edit;
            int low, high, value;
        } sliders[] = {{"1066", "1055", 1, 5, 3}, {"1067", "1057", 1, 3, 2}};
        for (const auto& s : sliders) {
            auto* slider = child<QSlider>(d, s.slider);
            EXPECT_EQ(slider->minimum(), s.low) << s.slider;
            EXPECT_EQ(slider->maximum(), s.high) << s.slider;
            EXPECT_EQ(slider->value(), s.value) << s.slider;
            EXPECT_EQ(child<QLineEdit>(d, s.edit)->text(), QString::number(s.value)) << s.edit;
        }
        const PreviewPixels area = bottomLeftArea(dlg, *doc.m_pImage);
        PreviewPixels want;
        COutlineDlg::PreviewOutline(area, want, 0, 3, 2);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // Letting go of the sensitivity narrows the strength's range.
        dlg.m_sliderSensitivity->setValue(1);
        emit dlg.m_sliderSensitivity->sliderReleased();
        EXPECT_EQ(dlg.m_sliderStrength->maximum(), 1);
        EXPECT_EQ(dlg.m_sliderStrength->value(), 1);
        // Raising the sensitivity widens the range back to 5, but the strength keeps the 1 it was
        // clamped to.
        dlg.m_sliderSensitivity->setValue(5);
        emit dlg.m_sliderSensitivity->sliderReleased();
        EXPECT_EQ(dlg.m_sliderStrength->maximum(), 5);
        EXPECT_EQ(dlg.m_sliderStrength->value(), 1);
        dlg.m_sliderStrength->setValue(4);
        // Another direction shows at once.
        child<QRadioButton>(d, "1194")->click();
        COutlineDlg::PreviewOutline(area, want, 7, 5, 4);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // A strength above the sensitivity, set from the keyboard, shows the
        // area unfiltered and is handed over as it is.
        dlg.m_sliderSensitivity->setValue(2);
        EXPECT_EQ(shown(dlg).bgr, area.bgr);
        clickOk(d);
    }));
    // The values are handed back in the order direction, sensitivity, strength, without any
    // clamping at OK.
    EXPECT_EQ(values.values, (std::vector<int>{7, 2, 4}));
}

TEST_F(KernelCommandsThroughTheDialogs, DrawOutlineRunsTheChosenKernelWithItsRowsReversed)
{
    expectCommand(
        ID_OUTLINE_DRAW, "輪郭を描く",
        [](QDialog& d) {
            child<QRadioButton>(d, "1195")->click();
            child<QSlider>(d, "1067")->setValue(3);
            clickOk(d);
        },
        [](CFwImage& i) {
            // Radio 1195 is direction 8 and the strength is 3, with the sensitivity left at 3. The
            // kernel's rows are reversed because the effect convolves bottom-up planes, and the
            // divisor is 1.
            const DirectionalKernel k = reversedRows(*MakeDirectionalKernel(8, 3, 3));
            i.Convolve(k.data(), k.n, 1);
        });
    // Opened and left as it is: upper left, 3, 2.
    expectCommand(ID_OUTLINE_DRAW, "輪郭を描く", clickOk, [](CFwImage& i) {
        // The defaults are direction 0, sensitivity 3 and strength 2.
        const DirectionalKernel k = reversedRows(*MakeDirectionalKernel(0, 3, 2));
        i.Convolve(k.data(), k.n, 1);
    });
}

// ---- Shake direction dialog -----------------------------------------------------------

TEST(ShakeDirectionPreview, EachDirectionMatchesTheCommandsMethodAsTheScreenShowsIt)
{
    const auto picture = noisy(26, 24);
    const PreviewPixels area = onScreen(*picture);
    const EffectCommand* row = effectProgram().find(ID_FILTER_SHAKE_DIRECTION);
    ASSERT_NE(row, nullptr);
    // Directions 0 to 5 are all the valid ones; -1 and 6 are refused at the end.
    for (int direction = 0; direction < 6; ++direction) {
        SCOPED_TRACE(direction);
        PreviewPixels got;
        ASSERT_TRUE(CShakeDirectionDlg::PreviewShake(area, got, direction));
        DialogValues values;
        values.values = {direction};
        // The band is 5 for every direction, half of the 11-wide kernel.
        expectInsideWhiteBand(got, fullSize(*picture, [&](CFwImage& i) { row->run(i, values); }), 5);
        // A flat area keeps its value.
        ASSERT_TRUE(CShakeDirectionDlg::PreviewShake(flat(14, 13, 77), got, direction));
        expectInsideWhiteBand(got, flat(14, 13, 77), 5);
    }
    // A vertical edge becomes two half steps ten pixels apart with 水平 and
    // stays sharp with 垂直.
    PreviewPixels edge = flat(30, 11, 0), horizontal, vertical;
    for (int y = 0; y < 11; ++y)
        std::fill_n(edge.row(y) + 3 * 15, 3 * 15, BYTE(200));
    // The edge runs from column 15, where the pixels jump from 0 to 200.
    CShakeDirectionDlg::PreviewShake(edge, horizontal, 0);
    CShakeDirectionDlg::PreviewShake(edge, vertical, 1);
    std::vector<int> across, sharp;
    for (int x = 5; x < 25; ++x) {
        across.push_back(at(horizontal, x, 5)[0]);
        sharp.push_back(at(vertical, x, 5)[0]);
    }
    // The result averages the pixels five to each side. At x = 12, column 7 is 0 and column 17 is
    // 200, giving 100. At x = 9, columns 4 and 14 are both 0.
    EXPECT_EQ(across, (std::vector<int>{0, 0, 0, 0, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 200, 200,
                                        200, 200, 200}));
    EXPECT_EQ(sharp, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}));
    PreviewPixels untouched = area;
    EXPECT_FALSE(CShakeDirectionDlg::PreviewShake(area, untouched, -1));
    EXPECT_FALSE(CShakeDirectionDlg::PreviewShake(area, untouched, 6));
}

TEST_F(KernelDialog, ShakeDirectionOpensOnHorizontalAndMovesTheAreaWhereTheButtonIsLetGo)
{
    DialogValues values;
    ASSERT_TRUE(runDialog("CShakeDirectionDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CShakeDirectionDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ぶれ"));
        EXPECT_TRUE(child<QRadioButton>(d, "1059")->isChecked());
        // The radio group's checked id 0 matches the first radio, the horizontal direction.
        EXPECT_EQ(dlg.m_pDirectionRadio->checkedId(), 0);
        PreviewPixels want;
        CShakeDirectionDlg::PreviewShake(bottomLeftArea(dlg, *doc.m_pImage), want, 0);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);

        QWidget* overview = dlg.overviewStatic();
        // Overview positions divide by this scale to give picture coordinates.
        const double scale = dlg.overviewScale();
        const int W = doc.m_pImage->width, H = doc.m_pImage->height;
        const int pvW = dlg.previewStatic()->width(), pvH = dlg.previewStatic()->height();
        // Pressing and dragging moves nothing; letting go inside the overview
        // puts the area's lower-left corner there.
        mouse(overview, QEvent::MouseButtonPress, QPoint(10, 10));
        EXPECT_EQ(std::pair(dlg.m_nPreviewX, dlg.m_nPreviewY), std::pair(0, 0));
        // The overview's y grows downwards while m_nPreviewY counts from the bottom, so the
        // point's picture row is subtracted from H.
        mouse(overview, QEvent::MouseButtonRelease, QPoint(10, 170));
        EXPECT_EQ(dlg.m_nPreviewX, static_cast<int>(10 / scale));
        EXPECT_EQ(dlg.m_nPreviewY, H - static_cast<int>(170 / scale));
        EXPECT_GT(dlg.m_nPreviewY, 0);
        // Kept inside the picture.
        mouse(overview, QEvent::MouseButtonRelease, QPoint(overview->width() - 1, 0));
        EXPECT_EQ(std::pair(dlg.m_nPreviewX, dlg.m_nPreviewY), std::pair(W - pvW, H - pvH));
        // Outside the overview, or with the right button: nothing moves.
        mouse(&d, QEvent::MouseButtonRelease, overview->geometry().bottomRight() + QPoint(3, 3));
        mouse(overview, QEvent::MouseButtonRelease, QPoint(10, 170), Qt::RightButton);
        EXPECT_EQ(std::pair(dlg.m_nPreviewX, dlg.m_nPreviewY), std::pair(W - pvW, H - pvH));
        // Another direction shows at once, on the moved area.
        child<QRadioButton>(d, "1188")->click();
        PreviewPixels area(pvW, pvH);
        // Area row y takes stored row H - 1 - y from column W - pvW. With m_nPreviewY at H - pvH,
        // these are the stored rows H - pvH to H - 1, turned to screen order.
        for (int y = 0; y < pvH; ++y)
            std::copy_n(doc.m_pImage->dispPixels.row(H - 1 - y) + 3 * (W - pvW), 3 * pvW, area.row(y));
        CShakeDirectionDlg::PreviewShake(area, want, 5);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        clickOk(d);
    }));
    // OK hands back the checked direction only.
    EXPECT_EQ(values.values, std::vector<int>{5});
}

TEST_F(KernelCommandsThroughTheDialogs, ShakeRunsTheCheckedDirection)
{
    expectCommand(
        ID_FILTER_SHAKE_DIRECTION, "ぶれ",
        [](QDialog& d) {
            // Radio 1061 is the third in the grid, direction 2.
            child<QRadioButton>(d, "1061")->click();
            clickOk(d);
        },
        [](CFwImage& i) {
            // An 11x11 kernel with weight 1 at two opposite corners and divisor 2 averages two
            // pixels five steps apart diagonally.
            std::array<short, 121> k{};
            k[0] = k[120] = 1;  // 右斜め: stored row 0 is the bottom one
            i.Convolve(k.data(), 11, 2);
        });
}

// ---- Custom filter dialog ----------------------------------------------------------

namespace {

// An 11x11 grid with a single 1 at index 60, row 5 column 5, its centre.
std::array<int, 121> identity()
{
    std::array<int, 121> w{};
    w[60] = 1;
    return w;
}

} // namespace

TEST(CustomFilterPreview, TheGridAsShownMatchesTheCommandsMethod)
{
    const auto picture = noisy(25, 22);
    const PreviewPixels area = onScreen(*picture);
    const EffectCommand* row = effectProgram().find(ID_FILTER_CUSTOM);
    ASSERT_NE(row, nullptr);
    // Lopsided kernels catch a grid taken upside down or mirrored.
    std::array<int, 121> top = {}, spread = {}, box;
    top[5] = 3;  // the pixel five above on the screen
    top[60] = -1;
    for (int i = 0; i < 121; ++i)
        spread[static_cast<std::size_t>(i)] = (i * 37) % 11 - 4;
    box.fill(1);
    const struct {
        const char* name;
        std::array<int, 121> weights;
        int divisor;
    } cases[] = {{"identity", identity(), 1}, {"top", top, 2}, {"spread", spread, 7}, {"box", box, 121}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewPixels got;
        ASSERT_TRUE(CCustomFilterDlg::PreviewCustom(area, got, c.weights, c.divisor));
        DialogValues values;
        // The command takes the 121 weights in grid order followed by the divisor, the same layout
        // the dialog hands back.
        values.values.assign(c.weights.begin(), c.weights.end());
        values.values.push_back(c.divisor);
        expectInsideWhiteBand(got, fullSize(*picture, [&](CFwImage& i) { row->run(i, values); }), 5);
    }
    // The identity shows the area itself; a weight beyond 16 bits counts
    // with its low 16 bits (65537 is 1); the box over 1 clamps to white.
    PreviewPixels got;
    std::array<int, 121> wide = identity();
    wide[60] = 65537;
    CCustomFilterDlg::PreviewCustom(area, got, wide, 1);
    expectInsideWhiteBand(got, area, 5);
    // 121 * 3 = 363 over divisor 1 exceeds 255, so every computed pixel clamps to white.
    CCustomFilterDlg::PreviewCustom(flat(12, 12, 3), got, box, 1);
    expectInsideWhiteBand(got, flat(12, 12, 255), 5);
    // Narrower than 11 pixels: all white. A divisor of 0: nothing computed.
    CCustomFilterDlg::PreviewCustom(flat(10, 30, 3), got, identity(), 1);
    EXPECT_EQ(got.bgr, flat(10, 30, 255).bgr);
    PreviewPixels untouched = area;
    EXPECT_FALSE(CCustomFilterDlg::PreviewCustom(area, untouched, identity(), 0));
}

TEST(CustomFilterPreview, TextsAreReadAsTheSystemsAtoiReadsThem)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12},  {"  -7", -7},   {"+5x", 5},          {"3 4", 3},         {"", 0},
                 {"abc", 0},  {"-", 0},       {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(CCustomFilterDlg::leadingInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(KernelDialog, CustomFilterOpensOnTheIdentityAndResetRestoresIt)
{
    DialogValues values;
    runDialog("CCustomFilterDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CCustomFilterDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("カスタムフィルタ"));
        EXPECT_EQ(dlg.overviewStatic()->objectName(), QStringLiteral("1177"));
        EXPECT_EQ(dlg.previewStatic()->objectName(), QStringLiteral("1178"));
        // The grid's ids row by row, the centre 1119.
        const std::vector<std::pair<int, const char*>> ids = {
            {0, "1055"}, {2, "1057"}, {3, "1061"}, {10, "1068"}, {11, "1070"}, {60, "1119"},
            {109, "1168"}, {110, "1169"}, {117, "1176"}, {118, "1179"}, {120, "1181"}};
        for (const auto& [index, id] : ids)
            EXPECT_EQ(dlg.m_editWeight[static_cast<std::size_t>(index)], child<QLineEdit>(d, id)) << id;
        for (int i = 0; i < 121; ++i)
            EXPECT_EQ(dlg.m_editWeight[static_cast<std::size_t>(i)]->text(), i == 60 ? "1" : "0") << i;
        EXPECT_EQ(dlg.m_editDivisor->text(), QStringLiteral("1"));
        // Box 1192 is ticked at opening, and the preview shows the identity filter.
        EXPECT_TRUE(child<QCheckBox>(d, "1192")->isChecked());
        const PreviewPixels area = bottomLeftArea(dlg, *doc.m_pImage);
        PreviewPixels want;
        CCustomFilterDlg::PreviewCustom(area, want, identity(), 1);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // Typed texts show at once; unticked, the area stays unfiltered.
        dlg.m_editWeight[0]->setText(QStringLiteral("300"));
        dlg.m_editDivisor->setText(QStringLiteral("3"));
        std::array<int, 121> typed = identity();
        typed[0] = 300;
        CCustomFilterDlg::PreviewCustom(area, want, typed, 3);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // Divisor 0 makes PreviewCustom refuse, so the preview falls back to the plain area.
        dlg.m_editDivisor->setText(QStringLiteral("0"));
        EXPECT_EQ(shown(dlg).bgr, area.bgr);
        // Once box 1192 is unticked, even a valid divisor leaves the area unfiltered.
        child<QCheckBox>(d, "1192")->click();
        dlg.m_editDivisor->setText(QStringLiteral("3"));
        EXPECT_EQ(shown(dlg).bgr, area.bgr);
        // Button 1183 puts back the identity grid and divisor 1.
        child<QPushButton>(d, "1183")->click();
        for (int i = 0; i < 121; ++i)
            EXPECT_EQ(dlg.m_editWeight[static_cast<std::size_t>(i)]->text(), i == 60 ? "1" : "0") << i;
        EXPECT_EQ(dlg.m_editDivisor->text(), QStringLiteral("1"));
        // The members change only at OK.
        EXPECT_EQ(dlg.m_nWeight[0], 0);
        d.reject();
    });
}

TEST_F(KernelDialog, CustomFilterOkRefusesTextsOutsideTheRangesAndStaysOpen)
{
    // The fakes are local here because KernelDialog installs none.
    testing_support::InstalledFakes fakes;
    const struct {
        int index;  // -1: the divisor
        const char* text;
        const char* message;
        const char* focus;
    } cases[] = {
        {-1, "x", "整数を入力してください。", "1182"},
        {-1, "", "整数を入力してください。", "1182"},
        {-1, "0", "1 から 3200 までの整数を入力してください。", "1182"},
        {-1, "3201", "1 から 3200 までの整数を入力してください。", "1182"},
        {7, "1.5", "整数を入力してください。", "1065"},
        {60, "256", "-255 から 255 までの整数を入力してください。", "1119"},
        {120, "-256", "-255 から 255 までの整数を入力してください。", "1181"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fakes.sink.messages.clear();
        DialogValues values;
        EXPECT_FALSE(runDialog("CCustomFilterDlg", values, [&](QDialog& d) {
            auto& dlg = static_cast<CCustomFilterDlg&>(d);
            // Each case edits either the divisor or one weight, leaving every other box at its
            // opening text.
            QLineEdit* edit = c.index < 0 ? dlg.m_editDivisor : dlg.m_editWeight[static_cast<std::size_t>(c.index)];
            edit->setText(QString::fromUtf8(c.text));
            clickOk(d);
            EXPECT_TRUE(d.isVisible());
            // The focus must move to the box that was refused, named by its object name.
            EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, c.focus));
            d.reject();
        }));
        // Each refusal reports exactly one message.
        EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{c.message});
    }
    // A later weight's bad text is reported before an earlier weight's range.
    fakes.sink.messages.clear();
    DialogValues values;
    runDialog("CCustomFilterDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CCustomFilterDlg&>(d);
        dlg.m_editWeight[1]->setText(QStringLiteral("999"));
        // leadingInt reads "-" as 0, but OK still refuses it as not an integer.
        dlg.m_editWeight[100]->setText(QStringLiteral("-"));
        clickOk(d);
        d.reject();
    });
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"整数を入力してください。"});
}

TEST_F(KernelCommandsThroughTheDialogs, CustomFilterRunsTheTypedGridTopRowFirstAndTheDivisor)
{
    expectCommand(
        ID_FILTER_CUSTOM, "カスタムフィルタ",
        [](QDialog& d) {
            auto& dlg = static_cast<CCustomFilterDlg&>(d);
            // Spaces around a number are accepted, as leadingInt skips the leading ones.
            dlg.m_editWeight[5]->setText(QStringLiteral(" 4 "));
            dlg.m_editWeight[60]->setText(QStringLiteral("-2"));
            dlg.m_editWeight[66]->setText(QStringLiteral("255"));
            dlg.m_editDivisor->setText(QStringLiteral("3"));
            clickOk(d);
        },
        [](CFwImage& i) {
            // Rows reversed for the bottom-up planes: the top row's 4 weights
            // the stored row five above.
            std::array<short, 121> k{};
            k[10 * 11 + 5] = 4;
            k[60] = -2;
            // Index 66 is row 6, column 0 of the grid; reversed it becomes row 4, so 4 * 11 + 0.
            k[4 * 11 + 0] = 255;  // the grid's row 6, column 0
            i.Convolve(k.data(), 11, 3);
        });
}

// ---- Brightness maximum and minimum dialog ---------------------------------------------

TEST(MaxMinPreview, EveryShapeMatchesTheCommandsMethodWithoutABand)
{
    const auto picture = noisy(15, 12);
    const PreviewPixels area = onScreen(*picture);
    // Both commands are tried with every shape 0 to 8 and radii 0, 1, 3 and 20, and compared
    // exactly with no band.
    for (const int id : {ID_COLOR_BRIGHTNESS_MAX, ID_COLOR_BRIGHTNESS_MIN}) {
        const EffectCommand* row = effectProgram().find(id);
        ASSERT_NE(row, nullptr);
        for (int shape = 0; shape <= 8; ++shape)
            for (const int r : {0, 1, 3, 20}) {
                SCOPED_TRACE(testing::Message() << id << " shape " << shape << " r " << r);
                PreviewPixels got;
                ASSERT_TRUE(CBrightnessMaxMinDlg::PreviewMaxMin(area, got, id == ID_COLOR_BRIGHTNESS_MAX, r, shape));
                DialogValues values;
                values.values = {r, shape};
                EXPECT_EQ(got.bgr, fullSize(*picture, [&](CFwImage& i) { row->run(i, values); }).bgr);
            }
    }
    PreviewPixels untouched = area;
    // Shape 9 and radius -1 are refused.
    EXPECT_FALSE(CBrightnessMaxMinDlg::PreviewMaxMin(area, untouched, true, 3, 9));
    EXPECT_FALSE(CBrightnessMaxMinDlg::PreviewMaxMin(area, untouched, true, -1, 0));
}

TEST(MaxMinPreview, ShapesAsTheScreenShowsThemAndChannelsTakenApart)
{
    // A white dot on black: the maximum draws the shape, the minimum wipes it.
    PreviewPixels dot = flat(9, 9, 0);
    std::fill_n(dot.row(4) + 3 * 4, 3, BYTE(255));
    // Draws each row as '#' for a nonzero first channel and '.' otherwise, closing every row with
    // '/'.
    const auto white = [](const PreviewPixels& p) {
        std::string rows;
        for (int y = 0; y < p.height; ++y, rows += '/')
            for (int x = 0; x < p.width; ++x)
                rows += at(p, x, y)[0] ? '#' : '.';
        return rows;
    };
    PreviewPixels got;
    // Shape 5 at radius 2 is a diagonal from upper right to lower left through the dot.
    CBrightnessMaxMinDlg::PreviewMaxMin(dot, got, true, 2, 5);
    EXPECT_EQ(white(got), "........./........./......#../.....#.../....#..../...#...../..#....../........./........./");
    // Shape 6 at radius 1 is the other diagonal, three pixels long.
    CBrightnessMaxMinDlg::PreviewMaxMin(dot, got, true, 1, 6);
    EXPECT_EQ(white(got), "........./........./........./...#...../....#..../.....#.../........./........./........./");
    // Shape 0 at radius 2 is a diamond, every pixel with |dx| + |dy| <= 2.
    CBrightnessMaxMinDlg::PreviewMaxMin(dot, got, true, 2, 0);
    EXPECT_EQ(white(got), "........./........./....#..../...###.../..#####../...###.../....#..../........./........./");
    // The minimum over shape 1 picks up a black neighbour, so the lone dot vanishes.
    CBrightnessMaxMinDlg::PreviewMaxMin(dot, got, false, 2, 1);
    EXPECT_EQ(got.bgr, flat(9, 9, 0).bgr);
    // Red beside green: yellow at both with the maximum.
    PreviewPixels pair(2, 1);
    // The bytes are in blue, green, red order: the first pixel red, the second green.
    pair.bgr = {0, 0, 255, 0, 255, 0};
    CBrightnessMaxMinDlg::PreviewMaxMin(pair, got, true, 1, 1);
    // Each channel takes its own maximum, so both pixels become 0, 255, 255.
    EXPECT_EQ(got.bgr, (std::vector<BYTE>{0, 255, 255, 0, 255, 255}));
}

TEST_F(KernelDialog, MaxMinOpensAtRadiusTenOnTheCircleAndHandsBackRadiusThenShape)
{
    const struct {
        int mode;
        const char* caption;
        int shape;  // the radio clicked, -1: none
        std::vector<int> values;
    } cases[] = {
        {0, "明るさの最大値", -1, {10, 0}},
        {1, "明るさの最小値", 5, {7, 5}},
        {2, "ﾀﾞｲｱﾛｸﾞ", 8, {7, 8}},
    };
    const char* ids[] = {"1059", "1060", "1061", "1062", "1187", "1188", "1193", "1194", "1195"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        ASSERT_TRUE(runDialog("CBrightnessMaxMinDlg", values, [&](QDialog& d) {
            auto& dlg = static_cast<CBrightnessMaxMinDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(child<QRadioButton>(d, ids[i])->isChecked(), i == 0) << ids[i];
            auto* slider = child<QSlider>(d, "1066");
            EXPECT_EQ(std::tuple(slider->minimum(), slider->maximum(), slider->value()), std::tuple(1, 20, 10));
            EXPECT_EQ(child<QLineEdit>(d, "1055")->text(), QStringLiteral("10"));
            const PreviewPixels area = bottomLeftArea(dlg, *doc.m_pImage);
            PreviewPixels want;
            if (c.shape >= 0) {
                // Moved to 7 before the click, so the preview reflects both the new radius and the
                // new shape.
                slider->setValue(7);
                child<QRadioButton>(d, ids[c.shape])->click();
            }
            // Any mode but 0 previews the minimum.
            CBrightnessMaxMinDlg::PreviewMaxMin(area, want, c.mode == 0, c.values[0], c.values[1]);
            EXPECT_EQ(shown(dlg).bgr, want.bgr);
            clickOk(d);
        }));
        EXPECT_EQ(values.values, c.values);
    }
}

// ---- Shake dialog ---------------------------------------------------------------------

TEST_F(KernelDialog, ShakeSlidersFollowThePicturesSizeAndHandBackSignedShifts)
{
    const struct {
        int w, h;
        int lowX, highX, startX, lowY, highY, startY;
    } cases[] = {
        {640, 480, -320, 320, 64, -240, 240, 48},
        {1, 7, 0, 0, 0, -3, 3, 0},
        {35, 19, -17, 17, 3, -9, 9, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        // Replaces the document's picture, so the sliders are built from this size.
        doc.m_pImage = std::make_unique<CFwImage>(c.w, c.h, 1, 2, 3);
        DialogValues values;
        ASSERT_TRUE(runDialog("CShakeDlg", values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("ぶれ"));
            auto& dlg = static_cast<CShakeDlg&>(d);
            EXPECT_EQ(dlg.overviewStatic(), nullptr);
            EXPECT_EQ(std::tuple(dlg.m_sliderShiftX->minimum(), dlg.m_sliderShiftX->maximum(),
                                 dlg.m_sliderShiftX->value()),
                      std::tuple(c.lowX, c.highX, c.startX));
            EXPECT_EQ(std::tuple(dlg.m_sliderShiftY->minimum(), dlg.m_sliderShiftY->maximum(),
                                 dlg.m_sliderShiftY->value()),
                      std::tuple(c.lowY, c.highY, c.startY));
            EXPECT_EQ(child<QLineEdit>(d, "1055")->text(), QString::number(c.startX));
            EXPECT_EQ(child<QLineEdit>(d, "1056")->text(), QString::number(c.startY));
            // Moving the slider updates its edit box to the same number.
            dlg.m_sliderShiftY->setValue(c.lowY);
            EXPECT_EQ(child<QLineEdit>(d, "1056")->text(), QString::number(c.lowY));
            clickOk(d);
        }));
        // OK hands back the horizontal shift first, then the vertical one.
        EXPECT_EQ(values.values, (std::vector<int>{c.startX, c.lowY}));
    }
}

TEST_F(KernelCommandsThroughTheDialogs, MaxMinAndShakeRunWithTheDialogsValues)
{
    expectCommand(
        ID_COLOR_BRIGHTNESS_MAX, "明るさの最大値",
        [](QDialog& d) {
            child<QSlider>(d, "1066")->setValue(2);
            // Radio 1060 is shape 1, run with radius 2.
            child<QRadioButton>(d, "1060")->click();
            clickOk(d);
        },
        [](CFwImage& i) { i.MaxBrightness(2, 1); });
    // Left untouched, the minimum runs with the opening radius 10 and shape 0.
    expectCommand(ID_COLOR_BRIGHTNESS_MIN, "明るさの最小値", clickOk, [](CFwImage& i) { i.MinBrightness(10, 0); });
    expectCommand(
        ID_COLOR_SHAKE, "ぶれ",
        [](QDialog& d) {
            // Only slider 1066 moves. The other shift keeps its opening value, which must be 3 for
            // the fixture's picture.
            child<QSlider>(d, "1066")->setValue(-3);
            clickOk(d);
        },
        [](CFwImage& i) { i.Shake(-3, 3); });
}
