// The pattern, blinds, button relief, square pyramid and circle mosaic
// dialogs: their previews against the full-size methods as the screen shows
// the picture, their set-up per mode, and the commands run through them.
#include "SettingsDialogFixture.h"
#include "CBlindsDlg.h"
#include "CButtonReliefDlg.h"
#include "CCircleMosaicDlg.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CPatternDlg.h"
#include "CPyramidDlg.h"
#include "DialogRecord.h"
#include "EffectCommandsFrame.h"
#include "EffectRunnerTestSupport.h"
#include "SettingsDialogs.h"

#include "Profile.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using dialog_testing::bottomLeftArea;
using dialog_testing::child;
using dialog_testing::clickOk;
using dialog_testing::flat;
using dialog_testing::fullSize;
using dialog_testing::greyPixels;
using dialog_testing::noisy;
using dialog_testing::onScreen;
using dialog_testing::pictureOf;
using dialog_testing::runDialog;
using dialog_testing::shownArea;
using dialog_testing::slider;
using dialog_testing::upsideDown;

// ---- Pictures -----------------------------------------------------------------------

int at(const PreviewPixels& p, int x, int y, int c = 0)
{
    // Reads one byte from a row packed three bytes per pixel, so x = 5 with c = 2 reads byte 17 of
    // row y. The colour checks below show that channel 0 is blue and channel 2 is red.
    return p.row(y)[3 * x + c];
}

// ---- Dialogs --------------------------------------------------------------------------

// Sets the sliders (id, position) and lets go of each.
void slide(QDialog& d, std::initializer_list<std::pair<const char*, int>> positions)
{
    // Positions are applied in list order. Spacing therefore settles before radius when both are
    // given, and the radius range depends on spacing.
    for (const auto& [id, position] : positions)
        dialog_testing::letGo(slider(d, id), position);
}

// Grabs the widget as painted, frame included, so tests can check the swatch border as well as its
// fill.
PreviewPixels shown(QWidget* w)
{
    return previewPixelsFrom(w->grab().toImage());
}

// One expected slider: its id, the id of the edit box paired with it, its range and its position.
// The edit box must show that position as decimal text.
struct SliderExpect {
    const char *slider, *edit;
    int low, high, value;
};

// Checks each listed slider through the fixture's expectSlider, passing the position twice: once
// as a number and once as the text the edit box should show.
void expectSliders(QDialog& d, std::initializer_list<SliderExpect> sliders)
{
    for (const auto& s : sliders)
        dialog_testing::expectSlider(d, s.slider, s.edit, s.low, s.high, s.value, QString::number(s.value));
}

// Empty subclass that gives these dialog tests their suite name. The doc, profile and
// dialog-running context all come from the base fixture.
class PatternDialog : public dialog_testing::SettingsDialogTest {};

// Suite for the command tests. expectCommand, act, run and rows come from the base fixture.
class PatternCommandsThroughTheDialogs : public dialog_testing::DialogCommandsTest {};

} // namespace

// ---- Pattern dialog ---------------------------------------------------------------------

TEST(PatternPreview, EachRoutineIsItsEffectOnTheAreaTurnedUpsideDown)
{
    // The preview's lattice starts at the area's top: it is the effect run
    // on the area turned upside down, its highlight mirrored (左上 <-> 左下).
    const auto picture = noisy(61, 47);
    // The area as the screen shows it. turned is a picture built from that area flipped, so the
    // full-size method sees rows in the opposite order.
    const PreviewPixels area = onScreen(*picture);
    const auto turned = pictureOf(upsideDown(area));
    // Runs a full-size method on the flipped picture and flips the result back. The result then
    // lines up row for row with the preview, which runs on the unflipped area.
    const auto effect = [&](const std::function<void(CFwImage&)>& method) {
        return upsideDown(fullSize(*turned, method)).bgr;
    };
    // Passed as red, green, blue in that order, to both the preview and the full-size method.
    const BYTE r = 200, g = 30, b = 90;
    // Three sizes and disc ratios. A ratio of 1.1 makes the disc larger than its cell.
    for (const auto& [size, ratio] : {std::pair{20, 0.8}, std::pair{9, 0.5}, std::pair{13, 1.1}}) {
        SCOPED_TRACE(size);
        PreviewPixels got;
        CPatternDlg::PreviewRaisedDiscs(area, got, size, 3, 40, ratio);
        EXPECT_EQ(got.bgr, effect([&](CFwImage& i) { i.RaisedDiscs(size, 3, 40, ratio); }));
        CPatternDlg::PreviewPatternedDiscs(area, got, size, ratio, r, g, b);
        EXPECT_EQ(got.bgr, effect([&](CFwImage& i) { i.PatternedDiscs(size, ratio, r, g, b); }));
        // Light index used by the preview, paired with the index the flipped method needs. 0
        // (centre) stays 0, 1 pairs with 6, 3 with 4, and 5 with 2. In the direction words the
        // dialog test lists, each pair is the same side with top and bottom swapped.
        for (const auto& [light, mirrored] : {std::pair{0, 0}, std::pair{1, 6}, std::pair{3, 4}, std::pair{5, 2}}) {
            SCOPED_TRACE(light);
            CPatternDlg::PreviewPatternedSpheres(area, got, size, 4, 30, ratio, r, g, b, light);
            EXPECT_EQ(got.bgr,
                      effect([&](CFwImage& i) { i.PatternedSpheres(size, 4, 30, ratio, r, g, b, mirrored); }));
        }
    }
}

TEST(PatternPreview, DiscsAndSpheresStartFromTheColourAndLightComesFromItsSideOfTheScreen)
{
    // Spacing 20: the cell of lattice row 2, column 3 has its centre at
    // (50, 32) on the screen; the highlight 上 lies at (50, 20), 下 at
    // (50, 43). A flat 100 gives mean + brightness 150 there, less by
    // shading x distance elsewhere in the disc of radius 16.
    const PreviewPixels area = flat(90, 70, 100);
    const struct {
        int light, hx, hy;
    } cases[] = {{0, 50, 32}, {2, 50, 20}, {5, 50, 43}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.light);
        PreviewPixels got;
        // The arguments after the spacing are shading 5 and brightness 50, then ratio 0.8 (radius
        // 16), then red 1, green 2, blue 3, then the light index.
        CPatternDlg::PreviewSpheres(area, got, 20, 5, 50, 0.8, 1, 2, 3, c.light);
        // At the highlight the value is the flat 100 plus brightness 50, which gives 150.
        EXPECT_EQ(at(got, c.hx, c.hy), 150);
        // Eight pixels from the highlight the value drops by shading × distance: 150 − 5·8 = 110.
        EXPECT_EQ(at(got, c.hx - 8, c.hy), 110);
        EXPECT_EQ(at(got, c.hx + 8, c.hy), 110);
        // Outside the disc the colour (blue, green, red).
        EXPECT_EQ(at(got, 50 + 17, 32, 0), 3);
        EXPECT_EQ(at(got, 50 + 17, 32, 2), 1);
    }
    PreviewPixels discs;
    // Grey ramp where each pixel equals its x. Discs of spacing 20 and ratio 0.8 use red 7, green
    // 8, blue 9.
    CPatternDlg::PreviewDiscs(greyPixels(90, 70, [](int x, int) { return x; }), discs, 20, 0.8, 7, 8, 9);
    // The cell's mean of x inside the disc, the colour outside it.
    EXPECT_NEAR(at(discs, 50, 32), 50, 1);
    // (40, 30) lies inside the same disc, so it holds the same single mean as the centre.
    EXPECT_EQ(at(discs, 40, 30), at(discs, 50, 32));
    EXPECT_EQ(at(discs, 67, 32, 2), 7);
    // Mode 6's routine leaves pixels outside the disc as the picture.
    PreviewPixels raised;
    // Ratio 0.5 gives radius 10. A point 12 from the centre is outside the disc and keeps the flat
    // 100.
    CPatternDlg::PreviewRaisedDiscs(area, raised, 20, 5, 50, 0.5);
    EXPECT_EQ(at(raised, 50, 32), 150);
    EXPECT_EQ(at(raised, 50 + 12, 32), 100);
}

// Each mode sets the caption, which rows of controls are visible and the radius maximum. Modes 5
// and 6 hide the spacing row and let radius reach 100; the other modes listed stop at 18.
TEST_F(PatternDialog, ModesSetCaptionsRowsAndRanges)
{
    const struct {
        int mode;
        const char* caption;
        bool spacing, shadingRows, light, colour;
        int radiusHigh;
    } cases[] = {
        {0, "円板", true, false, false, true, 18},         {1, "球", true, true, true, true, 18},
        {2, "柄入りの球", true, true, true, true, 18},      {3, "丸く盛上げる", true, true, false, false, 18},
        {4, "柄入りの円板", true, false, false, true, 18},  {5, "蜂の巣", false, true, false, false, 100},
        {6, "柄入りの蜂の巣", false, true, false, false, 100}, {9, "ﾀﾞｲｱﾛｸﾞ", true, true, true, true, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        // The slider defaults are the same in every mode: spacing 20 in 5–100, radius 16,
        // brightness 50 and shading 5 in 1–100.
        runDialog("CPatternDlg", values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            expectSliders(d, {{"1066", "1055", 5, 100, 20},
                              {"1067", "1056", 4, c.radiusHigh, 16},
                              {"1068", "1057", 1, 100, 50},
                              {"1069", "1061", 1, 100, 5}});
            EXPECT_EQ(child<QLineEdit>(d, "1062")->text(), QStringLiteral("中央"));
            for (const char* id : {"1185", "1066", "1055"})
                EXPECT_EQ(d.findChild<QWidget*>(id)->isVisible(), c.spacing) << id;
            for (const char* id : {"1204", "1205", "1068", "1069", "1057", "1061"})
                EXPECT_EQ(d.findChild<QWidget*>(id)->isVisible(), c.shadingRows) << id;
            for (const char* id : {"1207", "1070", "1062"})
                EXPECT_EQ(d.findChild<QWidget*>(id)->isVisible(), c.light) << id;
            for (const char* id : {"1059", "1206", "1048"})
                EXPECT_EQ(d.findChild<QWidget*>(id)->isVisible(), c.colour) << id;
            // Rejected, so the run leaves no values for the next case to see.
            d.reject();
        });
    }
}

// Mode 1 (spheres): spacing limits the radius slider, and the light slider renames its direction
// text.
TEST_F(PatternDialog, SpacingBoundsTheRadiusAndTheLightShowsItsDirection)
{
    DialogValues values;
    values.mode = 1;
    ASSERT_TRUE(runDialog("CPatternDlg", values, [&](QDialog& d) {
        // With spacing at its minimum 5, the radius maximum and value both fall to 4, the radius
        // minimum.
        slide(d, {{"1066", 5}});
        EXPECT_EQ(slider(d, "1067")->maximum(), 4);
        EXPECT_EQ(slider(d, "1067")->value(), 4);
        // Raising spacing to 50 widens the radius range to 46. The value stays at 4 instead of
        // growing back.
        slide(d, {{"1066", 50}});
        EXPECT_EQ(slider(d, "1067")->maximum(), 46);
        EXPECT_EQ(slider(d, "1067")->value(), 4);
        // Direction text for light positions 0 to 6; the dialog's edit box must show the word at
        // the slider's index.
        const char* words[] = {"中央", "左上", "上", "右上", "右下", "下", "左下"};
        for (int i = 0; i <= 6; ++i) {
            slider(d, "1070")->setValue(i);
            EXPECT_EQ(child<QLineEdit>(d, "1062")->text(), QString::fromUtf8(words[i]));
        }
        // The preview shows spheres on the bottom-left area.
        slide(d, {{"1067", 30}, {"1068", 20}, {"1069", 2}, {"1070", 4}});
        auto& dlg = static_cast<CPatternDlg&>(d);
        PreviewPixels want;
        // The preview takes ratio = radius / spacing = 30 / 50 = 0.6. It uses black (0, 0, 0)
        // because no colour was picked, and receives the light index 4 unflipped.
        CPatternDlg::PreviewSpheres(bottomLeftArea(dlg, *doc.m_pImage), want, 50, 2, 20, 30.0 / 50, 0, 0, 0, 4);
        EXPECT_EQ(shownArea(dlg, *doc.m_pImage).bgr, want.bgr);
        clickOk(d);
    }));
    // On OK the record holds the slider positions: spacing, radius, brightness, shading and light.
    EXPECT_EQ(readRecord<PatternCellValues>(values),
              (PatternCellValues{.spacing = 50, .radius = 30, .brightness = 20, .shading = 2, .light = 4}));
}

TEST_F(PatternDialog, ColourComesFromTheProfileAndIsStoredWhenPicked)
{
    // Never picked: black, also as the colour dialog's start.
    long offered = -1;
    // Replaces the colour dialog. The hook records the start colour it was offered and returns
    // 0x123456 as the pick.
    CPreviewFilterDlg::colourChooser() = [&](long initial) {
        offered = initial;
        return 0x123456L;
    };
    DialogValues values;
    ASSERT_TRUE(runDialog("CPatternDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CPatternDlg&>(d);
        // With nothing stored in the profile, the starting colour is 0, and the swatch interior
        // shows black.
        EXPECT_EQ(dlg.m_clrBack, 0u);
        EXPECT_EQ(shown(dlg.colourSwatch()).row(5)[0], 0);
        child<QPushButton>(d, "1059")->click();
        EXPECT_EQ(offered, 0);
        // The swatch shows the colour inside its black frame.
        const PreviewPixels swatch = shown(dlg.colourSwatch());
        EXPECT_EQ(at(swatch, 0, 0), 0);
        // 0x123456 puts 0x56 in the low byte, read as red, and 0x12 in the high byte, read as
        // blue. The swatch therefore shows blue 0x12 and red 0x56.
        EXPECT_EQ(at(swatch, 5, 5, 0), 0x12);
        EXPECT_EQ(at(swatch, 5, 5, 2), 0x56);
        clickOk(d);
    }));
    // The pick is written under "color"/"CircleNew" as the same packed number.
    EXPECT_EQ(profile.getInt("color", "CircleNew", -1), 0x123456);
    const PatternCellValues picked = readRecord<PatternCellValues>(values);
    // The record keeps both the split red, green and blue bytes and the packed colour.
    EXPECT_EQ((std::vector<int>{picked.red, picked.green, picked.blue}), (std::vector<int>{0x56, 0x34, 0x12}));
    EXPECT_EQ(picked.colour, 0x123456);

    // A colour dialog cancelled changes nothing; one picked stays in the
    // profile although the settings dialog is cancelled.
    CPreviewFilterDlg::colourChooser() = [&](long initial) {
        offered = initial;
        return -1L;
    };
    EXPECT_FALSE(runDialog("CPatternDlg", values, [&](QDialog& d) {
        child<QPushButton>(d, "1059")->click();
        EXPECT_EQ(offered, 0x123456);
        EXPECT_EQ(static_cast<CPatternDlg&>(d).m_byBlue, 0x12);
        // A second pick is stored in the profile right away. It survives the reject that follows,
        // and the profile ends up holding 0xFF.
        CPreviewFilterDlg::colourChooser() = [](long) { return 0x0000FFL; };
        child<QPushButton>(d, "1059")->click();
        d.reject();
    }));
    EXPECT_EQ(profile.getInt("color", "CircleNew", -1), 0xFF);
}

// ---- Blinds dialog -------------------------------------------------------------------------

TEST(BlindsPreview, EachModeIsItsEffectOnTheArea)
{
    // Blinds previews run on the area as shown, with no flip, and must match the full-size methods
    // exactly.
    const auto picture = noisy(53, 41);
    const PreviewPixels area = onScreen(*picture);
    // Each case is stripe width, first strength and second strength. The strengths become shade1()
    // and shade2() at a tenth of their value, so 30 gives 3.0, as the command test shows.
    const BlindsValues cases[] = {{30, 30, 30}, {11, -25, 17}, {10, 255, -255}, {150, 1, 0}};
    for (const BlindsValues& c : cases) {
        SCOPED_TRACE(c.stripeWidth);
        const int P = c.stripeWidth;
        const double s1 = c.shade1(), s2 = c.shade2();
        const std::function<void(CFwImage&)> effects[] = {
            [&](CFwImage& i) { i.BlindsHorizontal(P, s1); },
            [&](CFwImage& i) { i.BlindsVertical(P, s1); },
            [&](CFwImage& i) { i.BlindsLeftDiagonal(P, s1); },
            [&](CFwImage& i) { i.BlindsRightDiagonal(P, s1); },
            [&](CFwImage& i) { i.BlindsGrid(P, s1, s2); },
            [&](CFwImage& i) { i.BlindsBothDiagonals(P, s1, s2); },
        };
        // Modes 0–5 map in order to the six effects above, and every mode must report that it drew
        // a preview.
        for (int mode = 0; mode < 6; ++mode) {
            PreviewPixels got;
            ASSERT_TRUE(CBlindsDlg::PreviewBlinds(mode, area, got, c)) << mode;
            EXPECT_EQ(got.bgr, fullSize(*picture, effects[mode]).bgr) << mode;
        }
    }
    PreviewPixels untouched;
    // Mode 6 has no routine, and the preview reports failure.
    EXPECT_FALSE(CBlindsDlg::PreviewBlinds(6, area, untouched, BlindsValues{}));
}

TEST(BlindsPreview, StripesRampFromTheTopAndClampAfterEachPass)
{
    // Width 30, strength 3.0: a stripe starts 45 below the picture at its
    // first row and ends 42 above it at its 30th.
    PreviewPixels got;
    // Horizontal stripes of width 30 at strength 3.0 on a flat 100. Row 0 gets −45 (55), and each
    // row adds 3, so row 29 gets −45 + 29·3 = +42 (142).
    CBlindsDlg::PreviewBlinds(0, flat(4, 61, 100), got, {30, 30, 0});
    EXPECT_EQ(at(got, 0, 0), 55);
    EXPECT_EQ(at(got, 0, 29), 142);
    // Row 30 starts the next stripe, back at 55.
    EXPECT_EQ(at(got, 0, 30), 55);
    // The left diagonal counts rows from the bottom of the area.
    CBlindsDlg::PreviewBlinds(2, flat(4, 61, 100), got, {30, 30, 0});
    // Row 60 is the bottom row of a 61-row area. Its left end starts the stripe at 55, and one
    // step right or one row up both advance the stripe by one (58).
    EXPECT_EQ(at(got, 0, 60), 55);
    EXPECT_EQ(at(got, 1, 60), 58);
    EXPECT_EQ(at(got, 0, 59), 58);
    // 240 + 40 is clamped to 255 before the second pass takes 40 away.
    CBlindsDlg::PreviewBlinds(4, flat(10, 1, 240), got, {10, 100, 80});
    // Two passes of ±40 on 240 would cancel out to 240. The value 215 shows the first pass was
    // clamped to 255 before the second subtracted 40.
    EXPECT_EQ(at(got, 9, 0), 215);
}

// The caption and first label follow the mode. Only the two-direction modes 4 and 5 show the
// second strength row, labelled as the second.
TEST_F(PatternDialog, BlindsModesSetCaptionLabelsAndTheSecondRow)
{
    const struct {
        int mode;
        const char *caption, *label1;
        bool second;
    } cases[] = {{0, "ブラインド（横方向）", "明暗", false}, {1, "ブラインド（縦方向）", "明暗", false},
                 {2, "ブラインド（左斜め)", "明暗", false},  {3, "ブラインド（右斜め)", "明暗", false},
                 {4, "ブラインド（縦横)", "明暗１", true},   {5, "ブラインド（両斜め)", "明暗１", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        ASSERT_TRUE(runDialog("CBlindsDlg", values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(child<QLabel>(d, "1184")->text(), QString::fromUtf8(c.label1));
            for (const char* id : {"1204", "1068", "1057"})
                EXPECT_EQ(d.findChild<QWidget*>(id)->isVisible(), c.second) << id;
            if (c.second) {
                EXPECT_EQ(child<QLabel>(d, "1204")->text(), QStringLiteral("明暗２"));
            }
            // Defaults: width 30 within 10–150, and both strengths at 30 within −255 to 255.
            expectSliders(d, {{"1066", "1055", 10, 150, 30}, {"1067", "1056", -255, 255, 30},
                              {"1068", "1057", -255, 255, 30}});
            auto& dlg = static_cast<CBlindsDlg&>(d);
            slide(d, {{"1066", 17}, {"1067", -40}, {"1068", 90}});
            PreviewPixels want;
            // The preview uses the bottom-left area of the document picture with the values just
            // slid, including the second strength in single-direction modes.
            CBlindsDlg::PreviewBlinds(c.mode, bottomLeftArea(dlg, *doc.m_pImage), want, {17, -40, 90});
            EXPECT_EQ(shownArea(dlg, *doc.m_pImage).bgr, want.bgr);
            clickOk(d);
        }));
        // All three values are recorded even for modes 0–3, where the second strength row is
        // hidden.
        EXPECT_EQ(readRecord<BlindsValues>(values), (BlindsValues{17, -40, 90}));
    }
    DialogValues values;
    // Button "2" cancels the dialog. runDialog then returns false and writes no values.
    EXPECT_FALSE(runDialog("CBlindsDlg", values, [](QDialog& d) { child<QPushButton>(d, "2")->click(); }));
    EXPECT_TRUE(values.values.empty());
}

// ---- Button relief dialog --------------------------------------------------------------------

TEST(ButtonPreview, IsTheEffectOnTheThumbnail)
{
    // Button relief has no flip: the preview on the shown area must match Button on the full
    // picture for edges from 0 to 14.
    const auto picture = noisy(37, 29);
    const PreviewPixels area = onScreen(*picture);
    for (const ButtonReliefValues& b : {ButtonReliefValues{0, 128, 128}, ButtonReliefValues{1, 60, -70},
                                        ButtonReliefValues{5, 128, 128}, ButtonReliefValues{9, -255, 255},
                                        ButtonReliefValues{14, 0, 0}}) {
        SCOPED_TRACE(b.edge);
        PreviewPixels got;
        CButtonReliefDlg::PreviewButton(area, got, b);
        EXPECT_EQ(got.bgr, fullSize(*picture, [&](CFwImage& i) { i.Button(b.edge, b.leftRight, b.topBottom); }).bgr);
    }
    // Edge 1: the left column and the bottom row only, the corner lit.
    PreviewPixels got;
    // Edge 1 on a flat 100: left column +20 (leftRight), bottom row −30 (topBottom).
    CButtonReliefDlg::PreviewButton(flat(5, 4, 100), got, {1, 20, 30});
    // The bottom-left corner takes the left side's +20, not the bottom's −30.
    EXPECT_EQ(at(got, 0, 3), 120);
    EXPECT_EQ(at(got, 2, 3), 70);
    EXPECT_EQ(at(got, 0, 1), 120);
    // The top row and right column, like the interior, stay 100.
    EXPECT_EQ(at(got, 4, 0), 100);
    EXPECT_EQ(at(got, 2, 1), 100);
}

// The overview box starts at (15, 15) and scales 216 × 268 to the picture's shape. For example,
// 300×260 gives 216 × 187, 120×200 gives 160 × 268, and a square takes the portrait branch at 268
// × 268.
TEST_F(PatternDialog, ButtonOverviewTakesThePicturesShapeAndShowsTheScaledEdge)
{
    for (const auto& [w, h] : {std::pair{300, 260}, std::pair{120, 200}, std::pair{150, 150}}) {
        SCOPED_TRACE(w);
        doc.m_pImage = noisy(w, h);
        DialogValues values;
        ASSERT_TRUE(runDialog("CButtonReliefDlg", values, [&, w = w, h = h](QDialog& d) {
            auto& dlg = static_cast<CButtonReliefDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("ボタン"));
            const QRect ov = dlg.overviewStatic()->geometry();
            EXPECT_EQ(ov.topLeft(), QPoint(15, 15));
            const int ovW0 = 144 * 3 / 2, ovH0 = 165 * 13 / 8;
            EXPECT_EQ(ov.size(), w > h ? QSize(ovW0, h * ovW0 / w) : QSize(w * ovH0 / h, ovH0));
            // The edge slider's range and default follow the shorter side m: for 300×260, m = 260,
            // so the range is 0–130 and the default 13.
            const int m = std::min(w, h);
            expectSliders(d, {{"1066", "1055", 0, m / 2, m / 20}, {"1067", "1056", -255, 255, 128},
                              {"1068", "1057", -255, 255, 128}});
            // The thumbnail as it is, then with the relief of the scaled edge.
            slide(d, {{"1067", 0}, {"1068", 0}});
            // Thumbnail with both strengths at 0, used as the base that the expected relief is
            // applied to.
            const QImage plain = dlg.overviewStatic()->grab().toImage();
            slide(d, {{"1066", m / 4}, {"1067", 90}, {"1068", -50}});
            // The preview draws the edge scaled to the thumbnail, truncated, while the record
            // keeps the unscaled m / 4.
            const int e = static_cast<int>(m / 4 * static_cast<double>(dlg.overviewScale()));
            const int tw = static_cast<int>(w * static_cast<double>(dlg.overviewScale()));
            const int th = static_cast<int>(h * static_cast<double>(dlg.overviewScale()));
            PreviewPixels want;
            // Only the tw × th thumbnail is compared. The box size comes from integer division and
            // can differ from the truncated scaled size.
            CButtonReliefDlg::PreviewButton(previewPixelsFrom(plain.copy(0, 0, tw, th)), want, {e, 90, -50});
            EXPECT_EQ(previewPixelsFrom(dlg.overviewStatic()->grab().toImage().copy(0, 0, tw, th)).bgr, want.bgr);
            clickOk(d);
        }));
        // The record holds the edge in picture pixels: 65 for the 300×260 picture.
        EXPECT_EQ(readRecord<ButtonReliefValues>(values), (ButtonReliefValues{std::min(w, h) / 4, 90, -50}));
    }
}

// ---- Square pyramid dialog ---------------------------------------------------------------------

TEST(PyramidPreview, BlocksStartAtTheAreasTopAndTheApexCountsFromTheBottom)
{
    // The effect on the area turned upside down, the apex mirrored.
    const auto picture = noisy(70, 53);
    // Pyramids use the flipped area like the pattern previews. The apex y is mirrored to BL − cy,
    // so length 12 with cy 9 becomes 3.
    const PreviewPixels area = onScreen(*picture);
    const auto turned = pictureOf(upsideDown(area));
    for (const auto& [BW, BL, cx, cy] : {std::tuple{40, 40, 20, 20}, std::tuple{20, 12, 5, 9},
                                         std::tuple{8, 28, 6, 7}, std::tuple{4, 4, 3, 1}}) {
        SCOPED_TRACE(BW);
        PreviewPixels got;
        ASSERT_TRUE(CPyramidDlg::PreviewPyramids(area, got, BW, BL, cx, cy));
        EXPECT_EQ(got.bgr, upsideDown(fullSize(*turned, [&, BW = BW, BL = BL, cx = cx, cy = cy](CFwImage& i) {
                               i.SquarePyramid(BW, BL, cx, BL - cy);
                           })).bgr);
    }
    // A picture darker toward the top of the screen is already in the order
    // the upper faces are written in: they keep it. The lower faces are
    // written from their bottom point up, so they turn over. The block at
    // (0, 0) has its top point at (20, 0), its bottom point at (20, 40).
    const PreviewPixels ramp = greyPixels(80, 80, [](int, int y) { return 2 * y; });
    PreviewPixels got;
    ASSERT_TRUE(CPyramidDlg::PreviewPyramids(ramp, got, 40, 40, 20, 20));
    EXPECT_EQ(at(got, 21, 5), 10);
    EXPECT_EQ(at(got, 18, 12), 24);
    // Row 38 of an unchanged ramp reads 76. A value below 50 shows the lower face wrote the ramp
    // turned over.
    EXPECT_LT(at(got, 21, 38), 50);
    // Flat stays flat; too small a block computes nothing.
    ASSERT_TRUE(CPyramidDlg::PreviewPyramids(flat(33, 21, 77), got, 12, 8, 4, 5));
    EXPECT_EQ(got.bgr, flat(33, 21, 77).bgr);
    // A 4 × 1 block is rejected and the preview reports failure.
    EXPECT_FALSE(CPyramidDlg::PreviewPyramids(ramp, got, 4, 1, 1, 1));
}

TEST_F(PatternDialog, PyramidApexFollowsTheBlockSizeAndOkHandsBackTheSliders)
{
    DialogValues values;
    ASSERT_TRUE(runDialog("CPyramidDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CPyramidDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("四角錘"));
        // Block sizes default to 10 in 1–50, and the apex sliders to 20 within 10–30.
        expectSliders(d, {{"1066", "1055", 1, 50, 10}, {"1067", "1056", 1, 50, 10}, {"1068", "1057", 10, 30, 20},
                          {"1069", "1061", 10, 30, 20}});
        // Block slider 5 means a 20-pixel side. The apex range becomes a quarter to three quarters
        // of that, 5–15, and the old apex 20 is clamped to 15.
        slide(d, {{"1066", 5}});
        expectSliders(d, {{"1068", "1057", 5, 15, 15}, {"1069", "1061", 10, 30, 20}});
        slide(d, {{"1067", 12}, {"1069", 35}});
        PreviewPixels want;
        // Sliders count blocks in units of 4 pixels: 5 gives 20, and 12 gives 48, where an apex of
        // 35 fits the range 12–36.
        CPyramidDlg::PreviewPyramids(bottomLeftArea(dlg, *doc.m_pImage), want, 20, 48, 15, 35);
        EXPECT_EQ(shownArea(dlg, *doc.m_pImage).bgr, want.bgr);
        // Enabled again after the computation.
        EXPECT_TRUE(d.isEnabled());
        EXPECT_TRUE(slider(d, "1066")->isEnabled());
        clickOk(d);
    }));
    EXPECT_EQ(readRecord<PyramidValues>(values), (PyramidValues{5, 12, 15, 35}));
}

// ---- Circle mosaic dialog ------------------------------------------------------------------------

TEST(CircleMosaicPreview, CellsStartAtTheAreasTopLeft)
{
    // Radius 3: pixel (0, 0) is the square centred at (3, 0), whose colour
    // is the mean of rows 0 to 2 (five pixels each) of the disc: 10 on a
    // picture of 10 per row downward.
    const PreviewPixels ramp = greyPixels(20, 20, [](int, int y) { return 10 * y; });
    PreviewPixels got;
    // Squareness 0 gives plain discs.
    ASSERT_TRUE(CCircleMosaicDlg::PreviewCircleMosaic(ramp, got, 3, 0));
    EXPECT_EQ(at(got, 0, 0), 10);
    // The disc centred at (0, 3) covers column 0 of rows 1 to 5: mean 30.
    EXPECT_EQ(at(got, 0, 4), 30);
    // Squareness 50 at radius 10: every disc is its whole square; (0, 0)
    // belongs to the disc at (0, 10), the mean of rows 0 to 20.
    const PreviewPixels rows = greyPixels(40, 40, [](int, int y) { return y; });
    // Radius 10 makes 20-pixel cells.
    ASSERT_TRUE(CCircleMosaicDlg::PreviewCircleMosaic(rows, got, 10, 50));
    EXPECT_EQ(at(got, 0, 0), 10);
    EXPECT_EQ(at(got, 39, 19), 10);
    // Rows 20 to 39 belong to the discs at (10, 30) and (30, 30).
    EXPECT_EQ(at(got, 0, 20), 29);
    EXPECT_EQ(at(got, 39, 39), 29);
    // Radius 0 produces no preview, and the call reports failure.
    EXPECT_FALSE(CCircleMosaicDlg::PreviewCircleMosaic(rows, got, 0, 0));
}

TEST(CircleMosaicPreview, FlatAreasStayFlatEvenWhereASquaresDiscMissesTheArea)
{
    // Width 7 at radius 3: the square centred at (9, 0) writes column 6, and
    // its disc holds no pixel of the area; it takes its square's mean.
    for (const auto& [w, h, R, S] : {std::tuple{7, 9, 3, 0}, std::tuple{5, 4, 10, 0}, std::tuple{64, 47, 6, 2},
                                     std::tuple{30, 30, 100, 50}}) {
        SCOPED_TRACE(w);
        PreviewPixels got;
        // Each case is width, height, radius and squareness. They include areas smaller than a
        // single cell (5×4 at radius 10, 30×30 at radius 100); every case must leave a flat 140
        // untouched.
        ASSERT_TRUE(CCircleMosaicDlg::PreviewCircleMosaic(flat(w, h, 140), got, R, S));
        EXPECT_EQ(got.bgr, flat(w, h, 140).bgr);
    }
}

TEST_F(PatternDialog, CircleMosaicStartsAtRadiusTenAndHandsBackBothSliders)
{
    DialogValues values;
    ASSERT_TRUE(runDialog("CCircleMosaicDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CCircleMosaicDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("円形"));
        // Radius defaults to 10 within 3–100, and squareness to 0 within 0–50.
        expectSliders(d, {{"1066", "1055", 3, 100, 10}, {"1067", "1056", 0, 50, 0}});
        PreviewPixels want;
        // The preview is already drawn when the dialog opens, before any slider moves.
        CCircleMosaicDlg::PreviewCircleMosaic(bottomLeftArea(dlg, *doc.m_pImage), want, 10, 0);
        EXPECT_EQ(shownArea(dlg, *doc.m_pImage).bgr, want.bgr);
        slide(d, {{"1066", 7}, {"1067", 12}});
        CCircleMosaicDlg::PreviewCircleMosaic(bottomLeftArea(dlg, *doc.m_pImage), want, 7, 12);
        EXPECT_EQ(shownArea(dlg, *doc.m_pImage).bgr, want.bgr);
        clickOk(d);
    }));
    EXPECT_EQ(readRecord<CircleMosaicValues>(values), (CircleMosaicValues{7, 12}));
}

// ---- Commands ------------------------------------------------------------------------------------

TEST_F(PatternCommandsThroughTheDialogs, CommandsRunTheirMethodsWithTheDialogsValues)
{
    // Stored colour 0x405060, which the sphere commands split into red 0x60, green 0x50 and blue
    // 0x40.
    profile.writeInt("color", "CircleNew", 0x405060);
    // Each expectCommand gives the command id, the expected caption, the actions on the dialog and
    // the full-size call the command must make.
    expectCommand(
        ID_PATTERN_SPHERE, "球", [](QDialog& d) {
            slide(d, {{"1066", 12}, {"1067", 9}, {"1070", 3}});
            clickOk(d);
        },
        [](CFwImage& i) { i.Spheres(12, 5, 50, 9.0 / 12, 0x60, 0x50, 0x40, 3); });
    expectCommand(
        ID_PATTERN_HONEYCOMB_FIGURED, "柄入りの蜂の巣", [](QDialog& d) {
            slide(d, {{"1067", 11}, {"1069", 3}});
            clickOk(d);
        },
        [](CFwImage& i) { i.PatternedSpheres(11, 3, 50, 1.1, 0x60, 0x50, 0x40, 0); });
    expectCommand(
        ID_BLINDS_BOTH_DIAGONALS, "ブラインド（両斜め）", [](QDialog& d) {
            slide(d, {{"1066", 12}, {"1068", -70}});
            clickOk(d);
        },
        [](CFwImage& i) { i.BlindsBothDiagonals(12, 30 * 0.1, -70 * 0.1); });
    // Accepting the defaults must give edge 1 with both strengths at 128.
    expectCommand(ID_DEFORM_BUTTON, "ボタン", clickOk, [](CFwImage& i) { i.Button(1, 128, 128); });
    expectCommand(
        ID_GLASS_PYRAMID, "四角錘", [](QDialog& d) {
            slide(d, {{"1066", 3}, {"1069", 25}});
            clickOk(d);
        },
        [](CFwImage& i) { i.SquarePyramid(12, 40, 9, 25); });
    expectCommand(
        ID_MOSAIC_CIRCLE, "円形", [](QDialog& d) {
            slide(d, {{"1066", 4}, {"1067", 2}});
            clickOk(d);
        },
        [](CFwImage& i) { i.CircleMosaic(4, 2); });
    // Cancel records nothing.
    act = [](QDialog& d) { d.reject(); };
    // The rejected run must add no row to those the commands above recorded.
    run(ID_MOSAIC_CIRCLE);
    expectRecorded(rows);
}
