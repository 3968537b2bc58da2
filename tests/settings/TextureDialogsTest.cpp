// The weave, cylinder, washi, random-polygon, polygon-mosaic and photo-filter
// dialogs: their previews against the full-size methods as the screen shows
// the picture, their captions, ranges and starts, and the commands run
// through them end to end.
#include "SettingsDialogFixture.h"
#include "CCylinderDlg.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CPhotoFilterDlg.h"
#include "CPolygonMosaicDlg.h"
#include "CRandomPolygonDlg.h"
#include "CWashiDlg.h"
#include "CWeaveDlg.h"
#include "DialogRecord.h"
#include "EffectCommandsFrame.h"
#include "EffectRunnerTestSupport.h"
#include "KernelValues.h"
#include "SettingsDialogs.h"

#include "Profile.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dialog_testing::bottomLeftArea;
using dialog_testing::child;
using dialog_testing::clickOk;
using dialog_testing::expectInsideWhiteBand;
using dialog_testing::expectSlider;
using dialog_testing::fullSize;
using dialog_testing::greyPixels;
using dialog_testing::noisy;
using dialog_testing::onScreen;
using dialog_testing::pictureOf;
using dialog_testing::runDialog;
using dialog_testing::shown;
using dialog_testing::upsideDown;

// ---- Pictures -----------------------------------------------------------------------

int blue(const PreviewPixels& p, int x, int y)
{
    // The first of each pixel's three bytes in the bgr order; the grey pictures in these tests
    // repeat one value across all three bytes, so one channel is enough.
    return p.row(y)[3 * x];
}

// The rows of got and want that keep is true for are equal.
void expectRowsEqual(const PreviewPixels& got, const PreviewPixels& want, const std::function<bool(int)>& keep)
{
    // Sizes are asserted first so the row walk below never reads past want's rows; a failed ASSERT
    // returns from this helper before any row is compared.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (int y = 0; y < got.height; ++y)
        if (keep(y)) {
            // Each row compares 3 * width bytes; rows for which keep returns false are not looked
            // at.
            EXPECT_TRUE(std::equal(got.row(y), got.row(y) + 3 * got.width, want.row(y))) << "row " << y;
        }
}

// ---- Dialogs --------------------------------------------------------------------------

class TextureDialog : public dialog_testing::SettingsDialogTest {};

// Adds expectCommand and expectCancelChangesNothing, which run a menu command through its dialog
// on the fixture's picture and compare the result with a method run directly.
class TextureCommandsThroughTheDialogs : public dialog_testing::DialogCommandsTest {};

} // namespace

// ---- Weave dialog ---------------------------------------------------------------------

// The weave command's type code for each type button.
constexpr int kWeaveCodes[] = {5, 4, 10, 9, 2, 3, 7, 8, 1, 6, 11, 12};

TEST(WeavePreview, SquareCellsMatchTheWeaveMethodOfEveryType)
{
    // Cell rows 6 apart from the top row and from the bottom row (25 rows):
    // the same cells, counted the same way for the knit patterns. The rows
    // two cells share go to the lower cell in the preview and to the upper
    // one in the method (it works from the bottom), so they are left out.
    const int r = 3;
    // With r = 3 a cell row is 2r = 6 pixels high, so the 25 rows hold four whole cell rows and
    // one partial row.
    const auto picture = noisy(29, 25);
    // The preview works on pixels as the screen shows them, top row first; the full-size method
    // gets the picture itself.
    const PreviewPixels src = onScreen(*picture);
    // The preview takes the type's index; the method takes kWeaveCodes[type], so index 0 runs code
    // 5 and index 8 runs code 1.
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        // The same k goes to both sides, so only the cell layout is under test, not how the shade
        // is derived.
        const double k = 140 * CWeaveDlg::shadeFactor(type);
        PreviewPixels got;
        ASSERT_TRUE(CWeaveDlg::PreviewWeave(src, got, 0, type, r, 30.0, k));
        // The kept rows are those with y % 6 != 3; rows 3, 9, 15 and 21 are the shared ones and
        // are skipped.
        expectRowsEqual(got, fullSize(*picture, [&](CFwImage& i) { i.Weave(r, 30.0, k, kWeaveCodes[type]); }),
                        [](int y) { return y % (2 * r) != r; });
    }
}

TEST(WeavePreview, DiamondsInStaggeredRowsAndTheCasesThatComputeNothing)
{
    // A flat 100 with light 0 and "右から" at k = 1: a pixel is 100 + dx of
    // the last diamond that holds it; odd rows of centres start at x = r.
    const PreviewPixels grey = greyPixels(12, 8, [](int, int) { return 100; });
    PreviewPixels got;
    // Mode 1, type 0, radius 3, light 0.0, k 1.0: the diamond case whose values the table below
    // lists.
    ASSERT_TRUE(CWeaveDlg::PreviewWeave(grey, got, 1, 0, 3, 0.0, 1.0));
    const struct {
        int x, y, value;
    } pixels[] = {{0, 0, 100}, {1, 0, 101}, {2, 1, 99}, {5, 0, 99}, {3, 3, 100}, {1, 3, 98}, {4, 4, 101}};
    // A diamond drawn later overwrites earlier ones, so each expected value is 100 plus the offset
    // of the last diamond covering that pixel.
    for (const auto& p : pixels)
        EXPECT_EQ(blue(got, p.x, p.y), p.value) << p.x << "," << p.y;
    // Light 0 and shade 0 in mode 0: each cell's plain mean, truncated.
    const PreviewPixels ramp = greyPixels(6, 3, [](int x, int) { return 10 * x; });
    // Mode 0 with type 10, radius 3 and light and k both 0 leaves only the averaging step.
    ASSERT_TRUE(CWeaveDlg::PreviewWeave(ramp, got, 0, 10, 3, 0.0, 0.0));
    // The first cell, centred on column 1, reaches column 4: 0..40 over 5
    // columns; the second, centred on 7, covers columns 4 and 5 last.
    EXPECT_EQ(blue(got, 0, 2), 20);
    // Columns 0 to 4 of the first cell hold 0, 10, 20, 30 and 40, so (0+10+20+30+40)/5 = 20 at
    // every row of those columns.
    EXPECT_EQ(blue(got, 3, 0), 20);
    // Column 4 is painted last by the second cell, whose visible columns 4 and 5 hold 40 and 50:
    // (40+50)/2 = 45.
    EXPECT_EQ(blue(got, 4, 1), 45);
    // No routine: another mode, no type checked.
    PreviewPixels untouched;
    // False means nothing was computed; the output is left as passed in.
    EXPECT_FALSE(CWeaveDlg::PreviewWeave(grey, untouched, 2, 0, 3, 0.0, 1.0));
    EXPECT_FALSE(CWeaveDlg::PreviewWeave(grey, untouched, 0, -1, 3, 0.0, 1.0));
}

TEST_F(TextureDialog, WeaveOpensPerModeAndHandsBackSlidersAndType)
{
    const struct {
        int mode;
        const char* caption;
        bool previews;
    } cases[] = {{0, "縦横組織", true}, {1, "斜め組織", true}, {3, "ツイル", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        // runDialog returns true only when the dialog is closed with OK and fills values from what
        // it hands back.
        ASSERT_TRUE(runDialog("CWeaveDlg", values, [&](QDialog& d) {
            auto& dlg = static_cast<CWeaveDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            // Radius slider 1066 with box 1055: range 3 to 100, starting at 10, box reading 10.
            expectSlider(d, "1066", "1055", 3, 100, 10, "10");
            expectSlider(d, "1067", "1056", 0, 255, 100, "100");
            expectSlider(d, "1068", "1057", 0, 255, 100, "100");
            EXPECT_TRUE(child<QRadioButton>(d, "1187")->isChecked());
            // The part of the document's picture that the preview static covers, before any
            // effect.
            const PreviewPixels raw = bottomLeftArea(dlg, *doc.m_pImage);
            // Starting want as a copy of raw means a mode whose PreviewWeave returns false expects
            // the untouched area on screen.
            PreviewPixels want = raw;
            // The opening values: type 0, radius 10, light 100 and k 10.0 from the shade slider at
            // 100.
            EXPECT_EQ(CWeaveDlg::PreviewWeave(raw, want, c.mode, 0, 10, 100.0, 10.0), c.previews);
            EXPECT_EQ(shown(dlg).bgr, want.bgr);
            // 球面 repaints at once with its own heights.
            child<QRadioButton>(d, "1073")->click();
            // After the switch, a shade of 40 arrives at the preview as k 4.0.
            dlg.m_sliderShade->setValue(40);
            if (c.previews) {
                CWeaveDlg::PreviewWeave(raw, want, c.mode, 10, 10, 100.0, 4.0);
                EXPECT_EQ(shown(dlg).bgr, want.bgr);
            }
            clickOk(d);
        }));
        // Handed back as radius, light, shade and type index, with the shade as the slider value,
        // not k.
        EXPECT_EQ(values.values, (std::vector<int>{10, 100, 40, 10}));
    }
    DialogValues values;
    // Button 2 cancels: runDialog reports false and no values are handed back.
    EXPECT_FALSE(runDialog("CWeaveDlg", values, [](QDialog& d) { child<QPushButton>(d, "2")->click(); }));
    EXPECT_TRUE(values.values.empty());
}

TEST_F(TextureCommandsThroughTheDialogs, WeaveRunsWithTheCheckedTypesCodeAndFactor)
{
    // Arguments: the command id, the caption the opened dialog must have, how to drive it, and the
    // method call its result must equal.
    expectCommand(ID_MOSAIC_WEAVE, "縦横組織",
                  [](QDialog& d) {
                      child<QSlider>(d, "1066")->setValue(4);
                      child<QSlider>(d, "1067")->setValue(70);
                      child<QSlider>(d, "1068")->setValue(255);
                      // Type button 1059 runs code 1, and with it a shade of 255 becomes k 1.0.
                      child<QRadioButton>(d, "1059")->click();
                      clickOk(d);
                  },
                  [](CFwImage& i) { i.Weave(4, 70.0, 1.0, 1); });
    // Untouched, the dialog runs the first type's code 5 with radius 10, light 100 and k 10.0.
    expectCommand(ID_MOSAIC_WEAVE, "縦横組織", clickOk, [](CFwImage& i) { i.Weave(10, 100.0, 10.0, 5); });
    // Cancelling the command's dialog must leave the picture as it was.
    expectCancelChangesNothing(ID_MOSAIC_WEAVE);
}

// ---- Cylinder dialog ------------------------------------------------------------------

TEST(CylinderPreview, MatchesTheCylinderMethodsWhereTheTilesLieAlike)
{
    // Pictures a whole number of tiles high whose staggered bands or
    // columns come out the same counted from the top or from the bottom.
    const struct {
        bool horizontalFeed;
        // N is the stagger step count, W and L the tile's two sides, and w and h the picture's
        // size.
        int N, roundness, W, L, w, h;
    } cases[] = {
        {false, 2, 1, 4, 6, 19, 18},
        {true, 1, 0, 7, 5, 23, 15},
        {true, 2, 1, 6, 4, 25, 12},
        {false, 1, 0, 5, 3, 17, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "feed " << c.horizontalFeed << " N " << c.N << " roundness " << c.roundness);
        const auto picture = noisy(c.w, c.h);
        PreviewPixels got;
        // The preview takes roundness as an int; the methods take it as a bool, hence roundness ==
        // 1 below.
        ASSERT_TRUE(CCylinderDlg::PreviewCylinder(onScreen(*picture), got, c.W, c.L, 40.0, 3.5, c.roundness, c.N,
                                                  c.horizontalFeed));
        // Whole pictures are compared here: in these sizes no row falls differently when counted
        // from the bottom.
        EXPECT_EQ(got.bgr, fullSize(*picture, [&](CFwImage& i) {
                      if (c.horizontalFeed)
                          i.CylinderHorizontalFeed(c.W, c.L, 40.0, 3.5, c.roundness == 1, c.N);
                      else
                          i.CylinderVerticalFeed(c.W, c.L, 40.0, 3.5, c.roundness == 1, c.N);
                  }).bgr);
    }
}

TEST(CylinderPreview, TilesStartAtTheAreasTopLeftAndStaggerToTheLeft)
{
    // Light 0 and shade 0: each tile in the plain mean of its visible part.
    const struct {
        int W, L, N;
        PreviewPixels src;
        std::vector<std::vector<int>> want;  // rows from the top
    } cases[] = {
        // The first band is the top two rows; the third row is a band alone.
        {1, 2, 1, greyPixels(1, 3, [](int, int y) { return y == 2 ? 60 : 10 + 10 * y; }), {{15}, {15}, {60}}},
        // Rows one pixel high, each a third of a tile further left.
        {3, 1, 3, greyPixels(6, 3, [](int x, int) { return 10 * x; }),
         {{10, 10, 10, 40, 40, 40}, {5, 5, 30, 30, 30, 50}, {0, 20, 20, 20, 45, 45}}},
    };
    // In the second case, row 0 has tiles at columns 0 to 2 (mean 10) and 3 to 5 (40). Row 1
    // starts one column left: columns 0 and 1 give 5, 2 to 4 give 30, and 5 alone gives 50. Row 2
    // starts two columns left: column 0 gives 0, 1 to 3 give 20, and 4 and 5 give 45.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.L);
        PreviewPixels got;
        // Light 0 and shade 0 with roundness 0 and horizontal feed, so only the tiling and
        // averaging take effect.
        ASSERT_TRUE(CCylinderDlg::PreviewCylinder(c.src, got, c.W, c.L, 0.0, 0.0, 0, c.N, true));
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x)
                EXPECT_EQ(blue(got, x, y), c.want[y][x]) << x << "," << y;
    }
    // Light raises the middle line, shade darkens the edges, both clamped.
    PreviewPixels got;
    // A 5-wide row at 200 with light 100, shade 150 and roundness 1 pushes values past both ends
    // of 0 to 255.
    ASSERT_TRUE(CCylinderDlg::PreviewCylinder(greyPixels(5, 1, [](int, int) { return 200; }), got, 5, 1, 100.0, 150.0, 1, 1,
                                              true));
    // 200 raised by the light passes 255 and is clamped at the top.
    EXPECT_EQ(blue(got, 2, 0), 255);
    // At the edge the shade takes more than 200 away, and the value stops at 0.
    EXPECT_EQ(blue(got, 0, 0), 0);
    EXPECT_EQ(blue(got, 1, 0), 150);
}

TEST_F(TextureDialog, CylinderOpensAtItsStartsAndHandsBackSlidersAndRadios)
{
    // Higher than the preview static, so the area fills it.
    usePicture(noisy(320, 400));
    // The dialog opens at its starting values whatever picture is loaded.
    DialogValues values;
    ASSERT_TRUE(runDialog("CCylinderDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CCylinderDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("円筒"));
        expectSlider(d, "1066", "1055", 1, 300, 100, "100");
        expectSlider(d, "1067", "1056", 1, 300, 50, "50");
        expectSlider(d, "1068", "1057", 0, 255, 100, "100");
        expectSlider(d, "1069", "1061", 0, 255, 50, "50");
        // Step slider from 1 to 10; its box shows the value in a worded form, not the bare number.
        expectSlider(d, "1070", "1062", 1, 10, 1, QStringLiteral("1分の１"));
        // Buttons 1059 and 1072 start checked: horizontal feed and roundness 0, as the
        // PreviewCylinder call below assumes.
        EXPECT_TRUE(child<QRadioButton>(d, "1059")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(d, "1072")->isChecked());
        const PreviewPixels raw = bottomLeftArea(dlg, *doc.m_pImage);
        PreviewPixels want;
        // The shade slider's 50 reaches the preview as 5.0, one tenth of its value.
        CCylinderDlg::PreviewCylinder(raw, want, 100, 50, 100.0, 5.0, 0, 1, true);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // 1060 switches to vertical feed and 1073 to roundness 1, matching the false feed and
        // roundness 1 in the next PreviewCylinder call.
        child<QRadioButton>(d, "1060")->click();
        child<QRadioButton>(d, "1073")->click();
        // Setting the step slider directly still rewrites its box, as the text check below shows.
        dlg.m_sliderStep->setValue(10);
        EXPECT_EQ(dlg.m_editStep->text(), QStringLiteral("10分の１"));
        CCylinderDlg::PreviewCylinder(raw, want, 100, 50, 100.0, 5.0, 1, 10, false);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        clickOk(d);
    }));
    // Handed back as the five slider values (shade as 50, not 5.0) followed by a 1 for each of the
    // two switched radio groups.
    EXPECT_EQ(values.values, (std::vector<int>{100, 50, 100, 50, 10, 1, 1}));
}

TEST_F(TextureCommandsThroughTheDialogs, CylinderRunsTheCheckedFeedWithTheSliders)
{
    // The defaults run the horizontal feed with shade 5.0 and no roundness.
    expectCommand(ID_MOSAIC_CYLINDER, "円筒", clickOk,
                  [](CFwImage& i) { i.CylinderHorizontalFeed(100, 50, 100.0, 5.0, false, 1); });
    expectCommand(ID_MOSAIC_CYLINDER, "円筒",
                  [](QDialog& d) {
                      child<QSlider>(d, "1066")->setValue(6);
                      child<QSlider>(d, "1067")->setValue(5);
                      child<QSlider>(d, "1068")->setValue(80);
                      child<QSlider>(d, "1069")->setValue(45);
                      child<QSlider>(d, "1070")->setValue(2);
                      child<QRadioButton>(d, "1060")->click();
                      child<QRadioButton>(d, "1073")->click();
                      clickOk(d);
                  },
                  [](CFwImage& i) { i.CylinderVerticalFeed(6, 5, 80.0, 45 * 0.1, true, 2); });
    expectCancelChangesNothing(ID_MOSAIC_CYLINDER);
}

// ---- Washi dialog ---------------------------------------------------------------------

TEST(WashiPreview, ScattersFromTheTopLeftPixelThenTakesTheRankOfEachWindow)
{
    // The picture's spray and painting with the rank shown as it is (the
    // filter program's last step) on the area stored top row first: the
    // draws then start at the area's top-left pixel, as the preview's do.
    auto& traits = imageTraits();
    // The painting hook is global; it is saved here and put back after the loop so later tests get
    // the real one.
    const auto saved = traits.paintingRow;
    // With a plain copy, the painting step's output is the ranked window value itself, which is
    // what the preview shows.
    traits.paintingRow = [](const BYTE* ranked, const BYTE*, BYTE* out, std::size_t bytes) {
        std::memcpy(out, ranked, bytes);
    };
    const auto picture = noisy(21, 17);
    const PreviewPixels src = onScreen(*picture);
    // Each triple is radius, rank and roughness. Radius 3 has a 7 x 7 window of 49 values, so rank
    // 24 is its median; radius 2 with rank 3 is a rank away from the median.
    for (const auto& [r, rank, a] : {std::tuple{3, 24, 6}, std::tuple{1, 4, 2}, std::tuple{2, 3, 5}}) {
        SCOPED_TRACE(testing::Message() << r << " " << rank << " " << a);
        PreviewPixels got;
        ASSERT_TRUE(CWashiDlg::PreviewWashi(src, got, r, rank, a));
        // Flipping the area before making a picture means that picture's bottom-up draws start
        // from the area's top-left pixel.
        const auto stored = pictureOf(upsideDown(src));
        // Flipped back, the result is compared in screen order with the preview.
        const PreviewPixels want = upsideDown(fullSize(*stored, [&](CFwImage& i) {
            i.SprayUniform(a);
            i.CopyDispToBack();
            i.Painting(r, rank);
        }));
        EXPECT_EQ(got.bgr, want.bgr);
    }
    traits.paintingRow = saved;
    // A rank outside the window computes nothing.
    PreviewPixels untouched;
    // Radius 1 has a 3 x 3 window with ranks 0 to 8, so rank 9 is outside it and the preview
    // returns false.
    EXPECT_FALSE(CWashiDlg::PreviewWashi(src, untouched, 1, 9, 2));
}

TEST_F(TextureDialog, WashiRangesFollowThePictureAndTheRankFollowsTheRadius)
{
    usePicture(noisy(640, 480));
    DialogValues values;
    ASSERT_TRUE(runDialog("CWashiDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CWashiDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("和紙"));
        // Radius slider from 1 to 7, starting at 3.
        expectSlider(d, "1066", "1055", 1, 7, 3, "3");
        // For a 640 x 480 picture the roughness range runs from 2 to 64 and starts at 6.
        expectSlider(d, "1068", "1057", 2, 64, 6, "6");
        auto* rank = child<QSlider>(d, "1067");
        // The rank slider is hidden and only follows the radius.
        EXPECT_FALSE(rank->isVisible());
        // Radius 3 has a 7 x 7 window, so the last rank is 49 - 1 = 48 and the median is 48 / 2 =
        // 24.
        EXPECT_EQ(rank->maximum(), 48);
        EXPECT_EQ(rank->value(), 24);
        PreviewPixels want;
        CWashiDlg::PreviewWashi(bottomLeftArea(dlg, *doc.m_pImage), want, 3, 24, 6);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // Every radius change, the keyboard's too, keeps the rank at the
        // window's median.
        for (const auto& [radius, last, middle] : {std::tuple{1, 8, 4}, std::tuple{7, 224, 112}}) {
            dlg.m_sliderRadius->setValue(radius);
            EXPECT_EQ(rank->maximum(), last);
            EXPECT_EQ(rank->value(), middle);
        }
        clickOk(d);
    }));
    // Handed back as radius, rank and roughness.
    EXPECT_EQ(values.values, (std::vector<int>{7, 112, 6}));
    // A picture under 20 pixels leaves the smallest roughness, 2.
    usePicture(noisy(15, 12));
    // values is reused; the dialog still opens at its starts, so the earlier 7 and 112 do not
    // carry over.
    EXPECT_TRUE(runDialog("CWashiDlg", values, [](QDialog& d) {
        expectSlider(d, "1068", "1057", 2, 2, 2, "2");
        clickOk(d);
    }));
    EXPECT_EQ(values.values, (std::vector<int>{3, 24, 2}));
}

TEST_F(TextureCommandsThroughTheDialogs, WashiSpraysThenPaintsWithTheDialogsValues)
{
    // Builds the command's expected steps in order: spray with roughness a, copy the display into
    // the back plane, then paint with radius and rank.
    const auto washi = [](int a, int r, int rank) {
        return [=](CFwImage& i) {
            i.SprayUniform(a);
            i.CopyDispToBack();
            i.Painting(r, rank);
        };
    };
    // 40 x 30: the roughness range collapses to 2 to 4 and opens at 2.
    expectCommand(ID_ART_WASHI, "和紙", clickOk, washi(2, 3, 24));
    // Radius 2 makes the hidden rank (5 * 5 - 1) / 2 = 12, as the expected call shows.
    expectCommand(ID_ART_WASHI, "和紙",
                  [](QDialog& d) {
                      child<QSlider>(d, "1066")->setValue(2);
                      child<QSlider>(d, "1068")->setValue(4);
                      clickOk(d);
                  },
                  washi(4, 2, 12));
    expectCancelChangesNothing(ID_ART_WASHI);
}

// ---- Random-polygon dialog ------------------------------------------------------------

TEST(RandomPolygonPreview, TheLatticeStartsAboveTheAreasTopLeftCorner)
{
    // The picture's methods start their lattice at the bottom row: on the
    // area turned upside down they give the preview turned upside down.
    const auto picture = noisy(23, 17);
    const PreviewPixels src = onScreen(*picture);
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        PreviewPixels got;
        // The last two arguments are the cell counts across and down, as in the dialog test below.
        ASSERT_TRUE(CRandomPolygonDlg::PreviewPolygons(src, got, mode, 3, 2));
        // The methods lay their lattice from the bottom row, so they run on the flipped area and
        // their result is flipped back.
        const auto turned = pictureOf(upsideDown(src));
        const PreviewPixels want = upsideDown(fullSize(*turned, [&](CFwImage& i) {
            if (mode == 0)
                i.RandomTriangles(3, 2);
            else
                i.RandomRectangles(3, 2);
        }));
        EXPECT_EQ(got.bgr, want.bgr);
        // Guards against a preview that changes nothing, since that would also match a method that
        // changes nothing.
        EXPECT_NE(got.bgr, src.bgr);
        // No cells count as one; a repaint gives the same picture.
        PreviewPixels none, one;
        // Zero counts are treated as one cell each, so both calls must give the same picture.
        ASSERT_TRUE(CRandomPolygonDlg::PreviewPolygons(src, none, mode, 0, 0));
        ASSERT_TRUE(CRandomPolygonDlg::PreviewPolygons(src, one, mode, 1, 1));
        EXPECT_EQ(none.bgr, one.bgr);
        PreviewPixels again;
        // The random lattice is repeatable: painting again with the same counts gives the same
        // pixels.
        CRandomPolygonDlg::PreviewPolygons(src, again, mode, 3, 2);
        EXPECT_EQ(again.bgr, got.bgr);
        // A flat area stays flat.
        const PreviewPixels grey = greyPixels(23, 17, [](int, int) { return 90; });
        // On a flat area every polygon's mean is the same value, so nothing may change.
        ASSERT_TRUE(CRandomPolygonDlg::PreviewPolygons(grey, got, mode, 4, 3));
        EXPECT_EQ(got.bgr, grey.bgr);
    }
    PreviewPixels untouched;
    // Mode 2 has no routine; the call returns false.
    EXPECT_FALSE(CRandomPolygonDlg::PreviewPolygons(src, untouched, 2, 3, 2));
}

TEST_F(TextureDialog, RandomPolygonRangeComesFromThePictureAndOkHandsBackSizeRangeAndFineness)
{
    usePicture(noisy(1000, 800));
    for (const auto& [mode, caption] : {std::pair{0, "ランダムな三角形"}, std::pair{1, "ランダムな四角形"}}) {
        SCOPED_TRACE(mode);
        DialogValues values;
        values.mode = mode;
        // Structured bindings are copied into named captures so the lambda can use them.
        ASSERT_TRUE(runDialog("CRandomPolygonDlg", values, [&, mode = mode, caption = caption](QDialog& d) {
            auto& dlg = static_cast<CRandomPolygonDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(caption));
            // For a 1000 x 800 picture the fineness range is 32 to 400 and starts at 216.
            expectSlider(d, "1066", "1055", 32, 400, 216, "216");
            // The preview's width gets as many cells as the picture's same width.
            dlg.m_sliderFineness->setValue(100);
            // Cells across scale with the width the preview shows. For example, a static 250 wide
            // gives 250 * 100 / 1000 = 25 across, then 25 * 800 / 1000 = 20 down.
            const int a = dlg.previewStatic()->width() * 100 / 1000;
            PreviewPixels want;
            CRandomPolygonDlg::PreviewPolygons(bottomLeftArea(dlg, *doc.m_pImage), want, mode, a, a * 800 / 1000);
            EXPECT_EQ(shown(dlg).bgr, want.bgr);
            clickOk(d);
        }));
        // Handed back as picture width, picture height, range low, range high and the chosen
        // fineness.
        EXPECT_EQ(values.values, (std::vector<int>{1000, 800, 32, 400, 100}));
    }
    // A picture under 25 pixels: the range starts at 0, which OK hands back.
    usePicture(noisy(20, 16));
    DialogValues values;
    ASSERT_TRUE(runDialog("CRandomPolygonDlg", values, [](QDialog& d) {
        // For a 20 x 16 picture the range runs from 0 to 8 and starts at 4.
        expectSlider(d, "1066", "1055", 0, 8, 4, "4");
        child<QSlider>(d, "1066")->setValue(0);
        clickOk(d);
    }));
    // A fineness of 0 is handed back as 0; only the preview treats it as one cell.
    EXPECT_EQ(values.values, (std::vector<int>{20, 16, 0, 8, 0}));
    // A rejected dialog reports false.
    EXPECT_FALSE(runDialog("CRandomPolygonDlg", values, [](QDialog& d) { d.reject(); }));
}

TEST_F(TextureCommandsThroughTheDialogs, RandomTrianglesRunWithTheChosenFineness)
{
    expectCommand(ID_MOSAIC_RANDOM_TRIANGLES, "ランダムな三角形",
                  [](QDialog& d) {
                      child<QSlider>(d, "1066")->setValue(3);
                      clickOk(d);
                  },
                  [](CFwImage& i) { i.RandomTriangles(3, 3 * i.height / i.width); });
    expectCancelChangesNothing(ID_MOSAIC_RANDOM_TRIANGLES);
}

// ---- Polygon mosaic dialog ------------------------------------------------------------

TEST(PolygonMosaicPreview, LatticeFromTheAreasTopLeftCorner)
{
    // By mode.
    void (CFwImage::*const methods[])(int) = {&CFwImage::TriangleMosaic, &CFwImage::DiamondMosaic,
                                              &CFwImage::HexagonMosaic};
    const auto picture = noisy(41, 33);
    const PreviewPixels src = onScreen(*picture);
    for (int mode = 0; mode < 3; ++mode)
        for (const int side : {5, 12}) {
            SCOPED_TRACE(testing::Message() << mode << " " << side);
            PreviewPixels got;
            // The mode comes first and the side is passed in a braced record.
            ASSERT_TRUE(CPolygonMosaicDlg::PreviewPolygonMosaic(mode, src, got, {side}));
            const auto turned = pictureOf(upsideDown(src));
            // The member pointer is picked by mode index, so 0, 1 and 2 line up with the methods
            // array.
            const auto method = methods[mode];
            EXPECT_EQ(got.bgr, upsideDown(fullSize(*turned, [&](CFwImage& i) { (i.*method)(side); })).bgr);
            const PreviewPixels grey = greyPixels(41, 33, [](int, int) { return 77; });
            // Flat in, flat out for every mode and side.
            CPolygonMosaicDlg::PreviewPolygonMosaic(mode, grey, got, {side});
            EXPECT_EQ(got.bgr, grey.bgr);
        }
    PreviewPixels untouched;
    // Mode 3 has no routine, and an empty record is enough to get false.
    EXPECT_FALSE(CPolygonMosaicDlg::PreviewPolygonMosaic(3, src, untouched, {}));
    // Hexagons of side 20 on an area 100 wide leave the strip right of the
    // last odd-row hexagons (right corner at x = 100, y = 15) unprocessed.
    const auto wide = noisy(100, 60);
    const PreviewPixels raw = onScreen(*wide);
    PreviewPixels hexagons;
    // Side 20 hexagons on the 100 x 60 area.
    CPolygonMosaicDlg::PreviewPolygonMosaic(2, raw, hexagons, {20});
    // These pixels lie in the strip right of the last odd-row hexagons and must equal the raw
    // area.
    for (const auto& [x, y] : {std::pair{99, 0}, std::pair{95, 5}, std::pair{98, 30}})
        EXPECT_TRUE(std::equal(hexagons.row(y) + 3 * x, hexagons.row(y) + 3 * x + 3, raw.row(y) + 3 * x)) << x << "," << y;
    // At (95, 15), beside that right corner, the hexagon does reach, so the pixel has changed.
    EXPECT_FALSE(std::equal(hexagons.row(15) + 3 * 95, hexagons.row(15) + 3 * 96, raw.row(15) + 3 * 95));
}

TEST_F(TextureDialog, PolygonMosaicCaptionPerModeAndOkHandsBackTheSide)
{
    usePicture(noisy(320, 300));
    // Mode 5 has no preview routine but still has its own caption.
    const std::pair<int, const char*> cases[] = {{0, "正三角形"}, {1, "ひし形"}, {2, "正六角形"}, {5, "ﾀﾞｲｱﾛｸﾞ"}};
    for (const auto& [mode, caption] : cases) {
        SCOPED_TRACE(mode);
        DialogValues values;
        values.mode = mode;
        ASSERT_TRUE(runDialog("CPolygonMosaicDlg", values, [&, mode = mode, caption = caption](QDialog& d) {
            auto& dlg = static_cast<CPolygonMosaicDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(caption));
            // Side slider from 5 to 100, starting at 20.
            expectSlider(d, "1066", "1055", 5, 100, 20, "20");
            dlg.m_sliderSide->setValue(9);
            const PreviewPixels raw = bottomLeftArea(dlg, *doc.m_pImage);
            // For mode 5, want stays raw, so its screen must show the area unchanged.
            PreviewPixels want = raw;
            if (mode <= 2)
                CPolygonMosaicDlg::PreviewPolygonMosaic(mode, raw, want, {9});
            EXPECT_EQ(shown(dlg).bgr, want.bgr);
            clickOk(d);
        }));
        // The record holds only the side.
        EXPECT_EQ(readRecord<PolygonMosaicValues>(values), PolygonMosaicValues{9});
    }
}

// ---- Photo-filter dialog --------------------------------------------------------------

namespace {

// The kernel with its rows reversed, as the picture's convolutions take a
// kernel meant for the screen.
std::vector<short> rowsReversed(const CPhotoFilterDlg::Kernel& k)
{
    // An n x n buffer; a kernel with n = 0 gives an empty vector.
    std::vector<short> out(static_cast<std::size_t>(k.n) * k.n);
    for (int r = 0; r < k.n; ++r)
        std::copy_n(k.data() + (k.n - 1 - r) * k.n, k.n, out.begin() + static_cast<std::ptrdiff_t>(r) * k.n);
    return out;
}

} // namespace

TEST(PhotoFilterKernels, FocusAndFlowKernelsFollowTheirTables)
{
    // The divisor for each strength p from 1 to 5.
    const int divisors[] = {116, 256, 473, 818, 1355};
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        const CPhotoFilterDlg::Kernel k = CPhotoFilterDlg::FocusKernel(p);
        // Strength p gives an odd side 2p + 1, so the kernel has a centre cell.
        EXPECT_EQ(k.n, 2 * p + 1);
        EXPECT_EQ(k.divisor, divisors[p - 1]);
        for (int r = 0; r < k.n; ++r)
            for (int c = 0; c < k.n; ++c) {
                // Each kernel is the same flipped top to bottom and left to right, so reversing
                // its rows leaves it unchanged.
                EXPECT_EQ(k.data()[r * k.n + c], k.data()[(k.n - 1 - r) * k.n + c]);
                EXPECT_EQ(k.data()[r * k.n + c], k.data()[r * k.n + k.n - 1 - c]);
            }
    }
    // Index 3 * 7 + 3 is the centre of the 7 x 7 kernel for strength 3.
    EXPECT_EQ(CPhotoFilterDlg::FocusKernel(3).data()[3 * 7 + 3], 45);
    // Strength 6 is past the table, and the kernel comes back empty with n = 0.
    EXPECT_EQ(CPhotoFilterDlg::FocusKernel(6).n, 0);
    // Rows from the top: 25° rises to the right, 75° leans right at the top.
    const struct {
        int a, row, column, weight;
    } cells[] = {{1, 5, 0, 3},  {2, 7, 0, 3},  {2, 3, 10, 3}, {3, 10, 0, 3}, {4, 10, 3, 3}, {4, 0, 7, 3},
                 {5, 10, 5, 3}, {6, 10, 7, 3}, {7, 10, 10, 3}, {8, 7, 10, 3}, {8, 5, 5, 8}, {2, 6, 2, 5}};
    for (const auto& c : cells)
        EXPECT_EQ(CPhotoFilterDlg::FlowKernel(c.a).data()[c.row * 11 + c.column], c.weight) << c.a;
    for (int a = 1; a <= 9; ++a) {
        const CPhotoFilterDlg::Kernel k = CPhotoFilterDlg::FlowKernel(a);
        int sum = 0;
        for (int i = 0; i < 121; ++i)
            sum += k.data()[i];
        // Weights summing to the divisor 58 keep a flat area's value.
        EXPECT_EQ(sum, 58) << a;
        EXPECT_EQ(k.divisor, 58);
    }
    // Angle steps 9 and 1 stand for 180° and 0°, the same line, so their weights are identical.
    EXPECT_EQ(CPhotoFilterDlg::FlowKernel(9).weights, CPhotoFilterDlg::FlowKernel(1).weights);
}

TEST(PhotoFilterPreview, ConvolutionsMatchThePicturesMethodsInsideTheirWhiteBand)
{
    const auto picture = noisy(31, 27);
    const PreviewPixels src = onScreen(*picture);
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        const CPhotoFilterDlg::Kernel k = CPhotoFilterDlg::FocusKernel(p);
        PreviewPixels got;
        // Amount 0.7 on each focus kernel.
        ASSERT_TRUE(CPhotoFilterDlg::PreviewUnsharp(src, got, k, 0.7f));
        // Only pixels more than p from an edge are compared; the band of p pixels, half the
        // kernel's side, is white in the preview.
        expectInsideWhiteBand(got, fullSize(*picture, [&](CFwImage& i) { i.UnsharpMask(k.data(), k.n, k.divisor, 0.7f); }),
                              p);
    }
    // One in-place pass of each flow kernel is the picture's pass over its
    // over plane, rows taken from the bottom of the screen upward.
    for (int a = 1; a <= 9; ++a) {
        SCOPED_TRACE(a);
        const CPhotoFilterDlg::Kernel k = CPhotoFilterDlg::FlowKernel(a);
        PreviewPixels once;
        ASSERT_TRUE(CPhotoFilterDlg::PreviewConvolve(src, once, k, 1));
        // The picture's planes store rows bottom up, so the kernel it gets has its rows reversed.
        const std::vector<short> stored = rowsReversed(k);
        CFwImage image(31, 27, 0, 0, 0);
        // The new image gets a copy of the noisy picture's display pixels as its source.
        image.dispPixels = picture->dispPixels.clone();
        // The pass below works on the over plane, so the display pixels are copied there first.
        image.CopyDispToOver();
        image.ConvolveOverInPlace(stored.data(), 11, 58);
        // Band 5 is half of the 11-wide flow kernel.
        expectInsideWhiteBand(once, onScreen(image.overPixels, 31, 27), 5);
    }
    // An area within the band is white all over; the hidden bar is stepped.
    QProgressBar bar;
    PreviewPixels narrow;
    // Strength 3 gives a band of 3 on each side, so all 6 columns of this area are inside it.
    ASSERT_TRUE(CPhotoFilterDlg::PreviewUnsharp(greyPixels(6, 20, [](int, int) { return 9; }), narrow,
                                                CPhotoFilterDlg::FocusKernel(3), 0.5f, &bar));
    EXPECT_EQ(narrow.bgr, greyPixels(6, 20, [](int, int) { return 255; }).bgr);
    // The bar steps once per row: 20 rows give a maximum and final value of 20.
    EXPECT_EQ(bar.maximum(), 20);
    EXPECT_EQ(bar.value(), 20);
    ASSERT_TRUE(CPhotoFilterDlg::PreviewConvolve(src, narrow, CPhotoFilterDlg::FlowKernel(2), 6, &bar));
    // Six passes over 27 rows step the bar 6 * 27 = 162 times.
    EXPECT_EQ(bar.maximum(), 6 * 27);
    EXPECT_EQ(bar.value(), 6 * 27);
}

TEST(PhotoFilterPreview, WindowAndGaussianModesAreThePicturesMethods)
{
    const auto picture = noisy(26, 21);
    const PreviewPixels src = onScreen(*picture);
    PreviewPixels got;
    // The preview takes the amount before the radius; the method takes the radius first, as 5.0.
    ASSERT_TRUE(CPhotoFilterDlg::PreviewGaussianUnsharp(src, got, 0.5f, 5));
    EXPECT_EQ(got.bgr, fullSize(*picture, [](CFwImage& i) { i.GaussianUnsharpMask(5.0, 0.5f); }).bgr);
    ASSERT_TRUE(CPhotoFilterDlg::PreviewAdaptiveMedian(src, got, 2, 128.0));
    EXPECT_EQ(got.bgr, fullSize(*picture, [](CFwImage& i) { i.AdaptiveMedian(2, 128.0); }).bgr);
    ASSERT_TRUE(CPhotoFilterDlg::PreviewImpulseNoise(src, got, 1, 40.0));
    EXPECT_EQ(got.bgr, fullSize(*picture, [](CFwImage& i) { i.RemoveImpulseNoise(1, 40.0); }).bgr);
    // Threshold 255 replaces nothing; a flat area keeps its median.
    ASSERT_TRUE(CPhotoFilterDlg::PreviewImpulseNoise(src, got, 3, 255.0));
    EXPECT_EQ(got.bgr, src.bgr);
    const PreviewPixels grey = greyPixels(9, 7, [](int, int) { return 140; });
    // Every window of a flat area has the same median, so even threshold 1.0 changes nothing.
    ASSERT_TRUE(CPhotoFilterDlg::PreviewAdaptiveMedian(grey, got, 3, 1.0));
    EXPECT_EQ(got.bgr, grey.bgr);
}

TEST_F(TextureDialog, PhotoFilterModesSetCaptionsLabelsRangesAndBoxes)
{
    const struct {
        int mode;
        const char *caption, *upperLabel, *lowerLabel;
        int upperLow, upperHigh, upperStart, lowerLow, lowerHigh, lowerStart;
        const char *upperText, *lowerText;
        float amount;
    } cases[] = {
        {4, "ピント修正", "強度", "効果", 1, 5, 1, 1, 40, 1, "1", "10%", 0.1f},
        {5, "流れるように", "角度", "強度", 1, 9, 1, 1, 5, 1, "0°", "1", 0.0f},
        {6, "精細", "強度", "効果", 5, 29, 5, 1, 10, 5, "1", "50%", 0.5f},
        {7, "美肌", "強度", "効果", 1, 3, 1, 1, 255, 128, "1", "50%", 0.0f},
        {8, "イラスト", "強度", "効果", 4, 13, 6, 1, 255, 128, "3", "50%", 0.0f},
        {9, "ノイズ除去", "強度", "効果", 1, 3, 1, 1, 255, 255, "1", "100%", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        ASSERT_TRUE(runDialog("CPhotoFilterDlg", values, [&](QDialog& d) {
            auto& dlg = static_cast<CPhotoFilterDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(child<QLabel>(d, "1185")->text(), QString::fromUtf8(c.upperLabel));
            EXPECT_EQ(child<QLabel>(d, "1184")->text(), QString::fromUtf8(c.lowerLabel));
            expectSlider(d, "1066", "1055", c.upperLow, c.upperHigh, c.upperStart, QString::fromUtf8(c.upperText));
            expectSlider(d, "1067", "1056", c.lowerLow, c.lowerHigh, c.lowerStart, QString::fromUtf8(c.lowerText));
            EXPECT_EQ(dlg.m_strUpper, QString::fromUtf8(c.upperText));
            EXPECT_EQ(dlg.m_strLower, QString::fromUtf8(c.lowerText));
            // The amount set at opening differs by mode and is 0 for the modes that do not use it.
            EXPECT_EQ(dlg.m_fAmount, c.amount);
            // The progress bar stays hidden while the dialog is open.
            EXPECT_FALSE(child<QProgressBar>(d, "1186")->isVisible());
            // The lower slider moved without the mouse: its box and text
            // follow, the amount does not.
            dlg.m_sliderLower->setValue(2);
            EXPECT_EQ(dlg.m_strLower, dlg.m_editLower->text());
            EXPECT_EQ(dlg.m_fAmount, c.amount);
            clickOk(d);
        }));
        // The record holds the two slider values; the lower is 2 after the setValue above.
        EXPECT_EQ(readRecord<PhotoFilterValues>(values), (PhotoFilterValues{c.upperStart, 2}));
    }
    // The angle box of mode 5 and the per-cent boxes.
    const std::pair<int, const char*> angles[] = {{2, "25°"}, {4, "75°"}, {6, "115°"}, {8, "165°"}, {9, "180°"}};
    for (const auto& [p, text] : angles)
        EXPECT_EQ(CPhotoFilterDlg::upperText(5, p), QString::fromUtf8(text));
    EXPECT_EQ(CPhotoFilterDlg::lowerText(7, 255), QStringLiteral("100%"));
    // In mode 9 the lower box maps 1 to 0%, while mode 7 maps 255 to 100%.
    EXPECT_EQ(CPhotoFilterDlg::lowerText(9, 1), QStringLiteral("0%"));
    // Mode 6's upper box shows the slider value less 4: 5 reads 1 and 29 reads 25.
    EXPECT_EQ(CPhotoFilterDlg::upperText(6, 29), QStringLiteral("25"));
}

TEST_F(TextureDialog, PhotoFilterPreviewFollowsTheModeAndTheReleasedAmount)
{
    DialogValues values;
    values.mode = 4;
    ASSERT_TRUE(runDialog("CPhotoFilterDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CPhotoFilterDlg&>(d);
        const PreviewPixels raw = bottomLeftArea(dlg, *doc.m_pImage);
        PreviewPixels want;
        // Mode 4 opens at strength 1 with amount 0.1, matching its 10% box.
        CPhotoFilterDlg::PreviewUnsharp(raw, want, CPhotoFilterDlg::FocusKernel(1), 0.1f);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // Let go of the lower slider at 25: the amount becomes 2.5.
        dlg.m_sliderUpper->setValue(2);
        dlg.m_sliderLower->setValue(25);
        // On release the amount becomes the lower value over ten: 25 gives 2.5.
        emit dlg.m_sliderLower->sliderReleased();
        EXPECT_FLOAT_EQ(dlg.m_fAmount, 2.5f);
        // The repaint uses the strength-2 kernel set before the release and the new amount.
        CPhotoFilterDlg::PreviewUnsharp(raw, want, CPhotoFilterDlg::FocusKernel(2), dlg.m_fAmount);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        clickOk(d);
    }));
    // Handed back as the upper and lower slider values, not the amount.
    EXPECT_EQ(readRecord<PhotoFilterValues>(values), (PhotoFilterValues{2, 25}));
    values.mode = 5;
    ASSERT_TRUE(runDialog("CPhotoFilterDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CPhotoFilterDlg&>(d);
        PreviewPixels want;
        // Mode 5 opens with angle step 1 and strength 1, which the preview runs as two passes.
        CPhotoFilterDlg::PreviewConvolve(bottomLeftArea(dlg, *doc.m_pImage), want, CPhotoFilterDlg::FlowKernel(1), 2);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // Rejecting makes runDialog return false, which the comparison checks.
        d.reject();
    }) == false);
}

TEST_F(TextureCommandsThroughTheDialogs, FlowRunsTheAngleAndStrengthFromTheDialog)
{
    // 45°: the rising diagonal on the screen is the main diagonal of the
    // stored rows.
    std::vector<short> diagonal(121, 0);
    // 3+4+5+6+7+8+7+6+5+4+3 = 58, the flow kernels' divisor.
    const short weights[11] = {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3};
    for (int i = 0; i < 11; ++i)
        diagonal[static_cast<std::size_t>(i * 11 + i)] = weights[i];
    expectCommand(ID_FILTER_FLOW, "流れるように",
                  [](QDialog& d) {
                      // Angle step 3, the 45° diagonal built above.
                      child<QSlider>(d, "1066")->setValue(3);
                      // Strength 2 runs three passes, one more than the value, as strength 1 gives
                      // two in the preview.
                      child<QSlider>(d, "1067")->setValue(2);
                      clickOk(d);
                  },
                  [&](CFwImage& i) {
                      // The command starts from the back plane and works in the over plane.
                      i.CopyBackToOver();
                      for (int pass = 0; pass < 3; ++pass)
                          i.ConvolveOverInPlace(diagonal.data(), 11, 58);
                      // The filtered over plane becomes the displayed picture.
                      i.CopyOverToDisp();
                  });
    expectCancelChangesNothing(ID_FILTER_FLOW);
}
