// The pattern, blinds and button commands, the random-polygon and
// polygon-mosaic commands and the light-diffusion commands: each row opens its
// dialog in its mode, hands the dialog's values to its method in the right
// places, records one step with its name and sets its progress range; Cancel
// and a missing picture change nothing.
#include "EffectRunnerTestSupport.h"

#include "DialogRecord.h"
#include "LightValues.h"
#include "PatternValues.h"
#include "ResourceIds.h"

#include <functional>

using namespace effect_testing;

namespace {

using I = CFwImage;
using Case = RowCase;

constexpr int kW = 48;
constexpr int kH = 32;
constexpr int kTwiceH = 2 * kH;

class PatternCommands : public EffectFixture {
protected:
    void freshPicture(int w = kW, int h = kH)
    {
        // Swapping in a new pattern picture before each run gives every row the same starting
        // pixels; the size defaults to 48 x 32 but the random-polygon rows ask for other sizes.
        doc->m_pImage = patternPicture(w, h);
    }

    // Unlike the mosaic fixture, the mode comes from each row's own entry, so one table can hold
    // commands that open the same dialog in different modes; the picture size stays at 48 x 32.
    void runAndCheck(const Case& c) { checkRow(c, kW, kH); }

    // Every id cancelled, then every id without a picture: nothing changes,
    // and without a picture no dialog opens.
    void expectCancelAndNoPictureChangeNothing(std::initializer_list<int> ids)
    {
        // The first pass runs with whatever dialog answer the fixture starts with, which the
        // comment above takes to be Cancel; the snapshot is taken first so the display can be
        // compared afterwards.
        freshPicture();
        const Bytes before = display();
        for (int id : ids)
            run(id);
        // One dialog per id: each command opened its dialog once before being cancelled.
        EXPECT_EQ(effects.dialogs, static_cast<int>(ids.size()));
        EXPECT_EQ(display(), before);
        EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
        EXPECT_TRUE(stepFiles().empty());
        EXPECT_TRUE(ui.rows.empty());
        EXPECT_EQ(fakes.host.waitBegun, 0);

        // The second pass drops the picture and makes the dialog accept, so anything left
        // unchanged is due to the missing picture rather than a Cancel.
        doc->m_pImage.reset();
        effects.dialog = [](const EffectDialogSpec&, DialogValues&) { return true; };
        for (int id : ids)
            run(id);
        // The dialog counter is not reset between passes, so it still equals the id count only if
        // no dialog opened during the second pass.
        EXPECT_EQ(effects.dialogs, static_cast<int>(ids.size()));
        EXPECT_TRUE(stepFiles().empty());
        EXPECT_TRUE(ui.rows.empty());
        EXPECT_EQ(fakes.host.waitBegun, 0);
    }
};

TEST_F(PatternCommands, PatternBlindsAndButtonRowsPassTheirDialogValuesInTheRightPlaces)
{
    // The pattern colour the dialog opens with when it hands back none.
    profile.writeInt("color", "CircleNew", 0x405060);
    // One record is shared by all seven pattern rows; spacing 9 and radius 7 reach the methods as
    // the ratio 7.0 / 9, and the colour reaches them as separate red, green and blue bytes 0x11,
    // 0x22 and 0x33.
    const std::vector<int> patterns = recordValues(PatternCellValues{.red = 0x11,
                                                                     .green = 0x22,
                                                                     .blue = 0x33,
                                                                     .spacing = 9,
                                                                     .radius = 7,
                                                                     .brightness = 40,
                                                                     .shading = 3,
                                                                     .light = 4,
                                                                     .colour = 0x332211});
    // When nothing is handed back, the profile colour 0x405060 is split with its low byte as red,
    // giving 0x60, 0x50, 0x40. The blinds shade -255 arrives as -25.5 tenths, and only the grid
    // and both-diagonals rows pass the third value, 70, as 7.0. The default button height is 32 /
    // 20, which is 1.
    const Case table[] = {
        {ID_PATTERN_DISC, "CPatternDlg", 0, patterns, "円板", kTwiceH,
         [](I& i) { i.Discs(9, 7.0 / 9, 0x11, 0x22, 0x33); }},
        {ID_PATTERN_SPHERE, "CPatternDlg", 1, patterns, "球", kTwiceH,
         [](I& i) { i.Spheres(9, 3, 40, 7.0 / 9, 0x11, 0x22, 0x33, 4); }},
        {ID_PATTERN_SPHERE_FIGURED, "CPatternDlg", 2, patterns, "柄入りの球", kTwiceH,
         [](I& i) { i.PatternedSpheres(9, 3, 40, 7.0 / 9, 0x11, 0x22, 0x33, 4); }},
        {ID_PATTERN_RAISED_ROUND, "CPatternDlg", 3, patterns, "丸く盛上げる", kTwiceH,
         [](I& i) { i.RaisedDiscs(9, 3, 40, 7.0 / 9); }},
        {ID_PATTERN_DISC_FIGURED, "CPatternDlg", 4, patterns, "柄入りの円板", kTwiceH,
         [](I& i) { i.PatternedDiscs(9, 7.0 / 9, 0x11, 0x22, 0x33); }},
        // The honeycombs: the radius as the cell size, ratio 1.1, light 0,
        // whatever the hidden spacing and light sliders hold.
        {ID_PATTERN_HONEYCOMB, "CPatternDlg", 5, patterns, "蜂の巣", kTwiceH,
         [](I& i) { i.Spheres(7, 3, 40, 1.1, 0x11, 0x22, 0x33, 0); }},
        {ID_PATTERN_HONEYCOMB_FIGURED, "CPatternDlg", 6, patterns, "柄入りの蜂の巣", kTwiceH,
         [](I& i) { i.PatternedSpheres(7, 3, 40, 1.1, 0x11, 0x22, 0x33, 0); }},
        // Nothing handed back: the opening positions and the profile colour.
        {ID_PATTERN_DISC, "CPatternDlg", 0, {}, "円板", kTwiceH, [](I& i) { i.Discs(20, 0.8, 0x60, 0x50, 0x40); }},
        {ID_PATTERN_SPHERE, "CPatternDlg", 1, {}, "球", kTwiceH,
         [](I& i) { i.Spheres(20, 5, 50, 0.8, 0x60, 0x50, 0x40, 0); }},

        {ID_BLINDS_VERTICAL, "CBlindsDlg", 1, recordValues(BlindsValues{12, -255, 70}), "ブラインド（縦方向）", kTwiceH,
         [](I& i) { i.BlindsVertical(12, -25.5); }},
        {ID_BLINDS_HORIZONTAL, "CBlindsDlg", 0, recordValues(BlindsValues{12, -255, 70}), "ブラインド（横方向）",
         kTwiceH,
         [](I& i) { i.BlindsHorizontal(12, -25.5); }},
        {ID_BLINDS_LEFT_DIAGONAL, "CBlindsDlg", 2, recordValues(BlindsValues{12, -255, 70}), "ブラインド（左斜め)",
         kTwiceH,
         [](I& i) { i.BlindsLeftDiagonal(12, -25.5); }},
        {ID_BLINDS_RIGHT_DIAGONAL, "CBlindsDlg", 3, recordValues(BlindsValues{12, -255, 70}), "ブラインド（右斜め)",
         kTwiceH,
         [](I& i) { i.BlindsRightDiagonal(12, -25.5); }},
        {ID_BLINDS_CROSS, "CBlindsDlg", 4, recordValues(BlindsValues{12, -255, 70}), "ブラインド（縦横）", kTwiceH,
         [](I& i) { i.BlindsGrid(12, -25.5, 7.0); }},
        {ID_BLINDS_BOTH_DIAGONALS, "CBlindsDlg", 5, recordValues(BlindsValues{12, 0, 70}), "ブラインド（両斜め）",
         kTwiceH,
         [](I& i) { i.BlindsBothDiagonals(12, 0.0, 7.0); }},
        {ID_BLINDS_CROSS, "CBlindsDlg", 4, {}, "ブラインド（縦横）", kTwiceH, [](I& i) { i.BlindsGrid(30, 3.0, 3.0); }},

        {ID_DEFORM_BUTTON, "CButtonReliefDlg", 0, recordValues(ButtonReliefValues{5, -40, 90}), "ボタン", kTwiceH,
         [](I& i) { i.Button(5, -40, 90); }},
        // The height opens at a twentieth of the shorter side.
        {ID_DEFORM_BUTTON, "CButtonReliefDlg", 0, {}, "ボタン", kTwiceH, [](I& i) { i.Button(kH / 20, 128, 128); }},
    };
    // Each row checks the dialog's name and mode, the method call, the step name and the progress
    // high against a fresh run.
    for (const Case& c : table)
        runAndCheck(c);
}

// The pattern, blinds and button commands are covered here by one or two ids per dialog rather
// than every id.
TEST_F(PatternCommands, PatternBlindsAndButtonCancelOrNoPictureChangeNothing)
{
    expectCancelAndNoPictureChangeNothing({ID_PATTERN_DISC, ID_PATTERN_HONEYCOMB, ID_BLINDS_VERTICAL,
                                           ID_BLINDS_BOTH_DIAGONALS, ID_DEFORM_BUTTON});
}


TEST_F(PatternCommands, PolygonRowsPassTheFinenessAndSideAndCountTheRandomCells)
{
    // 48 x 32: fineness 1 to 16, opening at 8; cells down = n x 32 / 48.
    const std::vector<int> start{kW, kH, 1, 16, 8};
    // Only the fineness varies between these records; width, height and the fineness bounds match
    // what the dialog was opened with.
    const auto answer = [](int fineness) {
        return recordValues(RandomPolygonValues{
            .width = kW, .height = kH, .leastFineness = 1, .greatestFineness = 16, .fineness = fineness});
    };
    // The progress high is fineness times cells down, plus the picture height. Cells down is
    // fineness times 32 / 48, truncated: fineness 9 gives 6 and a high of 9 × 6 + 32 = 86.
    // Fineness 8 gives 5 (from 5.33) and a high of 72. Fineness 1 gives 0 cells down, so the high
    // is just 32.
    const Case table[] = {
        {ID_MOSAIC_RANDOM_TRIANGLES, "CRandomPolygonDlg", 0, answer(9), "ランダムな三角形", 9 * 6 + kH,
         [](I& i) { i.RandomTriangles(9, 6); }},
        {ID_MOSAIC_RANDOM_RECTANGLES, "CRandomPolygonDlg", 1, answer(9), "ランダムな四角形", 9 * 6 + kH,
         [](I& i) { i.RandomRectangles(9, 6); }},
        // Fineness left out: the opening position.
        {ID_MOSAIC_RANDOM_TRIANGLES, "CRandomPolygonDlg", 0, {kW, kH, 1, 16}, "ランダムな三角形", 8 * 5 + kH,
         [](I& i) { i.RandomTriangles(8, 5); }},
        // No cells down, or none across: passed on as they are.
        {ID_MOSAIC_RANDOM_RECTANGLES, "CRandomPolygonDlg", 1, answer(1), "ランダムな四角形", kH,
         [](I& i) { i.RandomRectangles(1, 0); }},
        {ID_MOSAIC_RANDOM_TRIANGLES, "CRandomPolygonDlg", 0, answer(0), "ランダムな三角形", kH,
         [](I& i) { i.RandomTriangles(0, 0); }},

        {ID_MOSAIC_TRIANGLE, "CPolygonMosaicDlg", 0, recordValues(PolygonMosaicValues{7}), "正三角形", kTwiceH,
         [](I& i) { i.TriangleMosaic(7); }},
        {ID_MOSAIC_DIAMOND, "CPolygonMosaicDlg", 1, recordValues(PolygonMosaicValues{7}), "ひし形", kTwiceH,
         [](I& i) { i.DiamondMosaic(7); }},
        {ID_MOSAIC_HEXAGON, "CPolygonMosaicDlg", 2, recordValues(PolygonMosaicValues{7}), "正六角形", kTwiceH,
         [](I& i) { i.HexagonMosaic(7); }},
        {ID_MOSAIC_HEXAGON, "CPolygonMosaicDlg", 2, {}, "正六角形", kTwiceH, [](I& i) { i.HexagonMosaic(20); }},
    };
    for (const Case& c : table) {
        runAndCheck(c);
        // For the random-polygon rows, the values handed to the dialog on opening must be the
        // picture size, bounds 1 to 16 and the opening fineness 8, whatever the row answered.
        if (c.id == ID_MOSAIC_RANDOM_TRIANGLES || c.id == ID_MOSAIC_RANDOM_RECTANGLES) {
            EXPECT_EQ(handed, start) << c.id;
        }
    }
}

TEST_F(PatternCommands, RandomPolygonsOpenOnThePicturesSizeAndCountCellsDownFromIt)
{
    const struct {
        int w, h;
        std::vector<int> start;
        int fineness;
        int high;
    } table[] = {
        {640, 480, {640, 480, 19, 240, 129}, 129, 129 * 96 + 480},
        {480, 640, {480, 640, 19, 240, 129}, 20, 20 * 26 + 640},
        // Too narrow for a fineness above 0.
        {20, 600, {20, 600, 0, 10, 5}, 0, 600},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        freshPicture(c.w, c.h);
        // The stub saves the opening values and keeps every field the dialog handed over except
        // the fineness, then accepts.
        effects.dialog = [this, &c](const EffectDialogSpec&, DialogValues& v) {
            handed = v.values;
            RandomPolygonValues chosen = readRecord<RandomPolygonValues>(v);
            chosen.fineness = c.fineness;
            writeRecord(chosen, v);
            return true;
        };
        run(ID_MOSAIC_RANDOM_RECTANGLES);
        EXPECT_EQ(handed, c.start);
        // The progress high is checked once per size, since each run overwrites the fake host's
        // last range.
        EXPECT_EQ(fakes.host.high, c.high);
    }
    // Each accepted run recorded exactly one step row, so there is one row per size.
    EXPECT_EQ(ui.rows.size(), std::size(table));
}

// Covers both random-polygon ids and all three polygon-mosaic ids.
TEST_F(PatternCommands, PolygonCancelOrNoPictureChangeNothing)
{
    expectCancelAndNoPictureChangeNothing({ID_MOSAIC_RANDOM_TRIANGLES, ID_MOSAIC_RANDOM_RECTANGLES, ID_MOSAIC_TRIANGLE,
                                           ID_MOSAIC_DIAMOND, ID_MOSAIC_HEXAGON});
}

// The radians a light command passes for a whole degree.
double radians(int degrees)
{
    // For example, radians(-90) is about -1.5708; the expected angles are built here so rows can
    // be written in whole degrees.
    return degrees * 3.14159265358979 * (1.0 / 180);
}

TEST_F(PatternCommands, LightRowsPassRadiusAnglesInRadiansAndTheThresholdByte)
{
    // The threshold 256 + 180 is 436, and only its low byte, 180, reaches LightCloud. When nothing
    // is handed back, the commands open at radius 20 and threshold 255, the cross at 45 and -45
    // degrees, and the snow at -30, 30 and 90 degrees.
    const Case table[] = {
        // radius, angle(s) in degrees, threshold
        {ID_LIGHT_DIFFUSE_LINE, "CLineLightDlg", 0, recordValues(LineLightValues{3, -90, 200}), "光の拡散（ライン）",
         kTwiceH,
         [](I& i) { i.LightLine(3, radians(-90), 200); }},
        {ID_LIGHT_DIFFUSE_CROSS, "CCrossLightDlg", 0, recordValues(CrossLightValues{3, 30, -60, 200}),
         "光の拡散（クロス）", kTwiceH,
         [](I& i) { i.LightCross(3, radians(30), radians(-60), 200); }},
        {ID_LIGHT_DIFFUSE_SNOW, "CSnowLightDlg", 0, recordValues(SnowLightValues{3, -20, 40, 80, 200}),
         "光の拡散（スノー）", kTwiceH,
         [](I& i) { i.LightSnow(3, radians(-20), radians(40), radians(80), 200); }},
        {ID_LIGHT_DIFFUSE_CLOUD, "CCloudDlg", 0, recordValues(CloudLightValues{3, 200}), "光の拡散（クラウド）",
         kTwiceH, [](I& i) { i.LightCloud(3, 200); }},
        // Only the threshold's low byte is passed.
        {ID_LIGHT_DIFFUSE_CLOUD, "CCloudDlg", 0, recordValues(CloudLightValues{3, 256 + 180}), "光の拡散（クラウド）",
         kTwiceH, [](I& i) { i.LightCloud(3, 180); }},
        // Nothing handed back: the opening positions.
        {ID_LIGHT_DIFFUSE_LINE, "CLineLightDlg", 0, {}, "光の拡散（ライン）", kTwiceH,
         [](I& i) { i.LightLine(20, 0.0, 255); }},
        {ID_LIGHT_DIFFUSE_CROSS, "CCrossLightDlg", 0, {}, "光の拡散（クロス）", kTwiceH,
         [](I& i) { i.LightCross(20, radians(45), radians(-45), 255); }},
        {ID_LIGHT_DIFFUSE_SNOW, "CSnowLightDlg", 0, {}, "光の拡散（スノー）", kTwiceH,
         [](I& i) { i.LightSnow(20, radians(-30), radians(30), radians(90), 255); }},
        {ID_LIGHT_DIFFUSE_CLOUD, "CCloudDlg", 0, {}, "光の拡散（クラウド）", kTwiceH,
         [](I& i) { i.LightCloud(20, 255); }},
    };
    // The cloud row has no angles, so it passes only the radius and the threshold.
    for (const Case& c : table)
        runAndCheck(c);
}

// All four light-diffusion ids, one per dialog.
TEST_F(PatternCommands, LightCancelOrNoPictureChangeNothing)
{
    expectCancelAndNoPictureChangeNothing({ID_LIGHT_DIFFUSE_LINE, ID_LIGHT_DIFFUSE_CROSS, ID_LIGHT_DIFFUSE_SNOW,
                                           ID_LIGHT_DIFFUSE_CLOUD});
}

} // namespace
