// The spray-dialog commands: each row opens its dialog in its mode, hands the
// dialog's values to its method in the right places, records one step with
// its name and sets its progress range; Cancel and a missing picture change
// nothing.
#include "EffectRunnerTestSupport.h"

#include "DialogRecord.h"
#include "ResourceIds.h"
#include "SprayValues.h"

#include <functional>

using namespace effect_testing;

namespace {

// Every row runs on a fresh 24 x 16 pattern picture, so the progress ranges below work out as
// kTwiceH = 32, kWPlusH = 24 + 16 = 40 and kNineH = 144.
constexpr int kW = 24;
constexpr int kH = 16;

// Adds two helpers to EffectFixture: one that only places a picture, and one that runs a single
// dialog row through checkRow at the fixed size.
class SprayCommands : public EffectFixture {
protected:
    // Only the cancel test needs this, because checkRow puts its own pattern picture in the
    // document for each row and the fixture starts with none.
    void freshPicture()
    {
        doc->m_pImage = patternPicture(kW, kH);
    }

    // Builds a RowCase with backup left true, so the expected display comes from the method after
    // the display is copied to the background. checkRow appends each name to the fixture's
    // recorded list, so the calls in one test must come in the order the history grows.
    void runAndCheck(int id, const char* dialog, int mode, std::vector<int> values, const char* name, int high,
                     const Method& method)
    {
        checkRow({id, dialog, mode, std::move(values), name, high, method}, kW, kH);
    }
};

// Expected progress highs for the 24 x 16 picture: 2 * 16 = 32, 24 + 16 = 40 and 9 * 16 = 144.
constexpr int kTwiceH = 2 * kH;
constexpr int kWPlusH = kW + kH;
constexpr int kNineH = 9 * kH;
// Answered as every spray dialog's third value, and passed as-is to the methods that take a
// colour.
constexpr int kColour = 0x3366CC;

TEST_F(SprayCommands, SprayDialogRowsPassFirstSecondAndColourToTheirMethod)
{
    // Every row gets all three values, so a row reading the wrong one differs.
    const struct {
        int id;
        // The mode checkRow expects the dialog to have been opened with.
        int mode;
        // The dialog's first answer. The second answer is always 45 and the third is kColour, so a
        // method taking 45 or kColour shows which answer it reads.
        int first;
        const char* name;
        // Expected progress high: kWPlusH appears only on the vertical line and random-vertical
        // rows, kNineH on the four texture, blur and glow rows.
        int high;
        // Called on a separately seeded copy to build the expected display.
        Method method;
    } table[] = {
        {ID_SPRAY_UNIFORM, 0, 6, "スプレー（均等）", kTwiceH, [](CFwImage& i) { i.SprayUniform(6); }},
        {ID_GLASS_CUT_GRID, 1, 5, "カットガラス（縦横）", kTwiceH, [](CFwImage& i) { i.CutGlass(5); }},
        {ID_GLASS_BLOCK, 2, 4, "ブロックガラス", kTwiceH, [](CFwImage& i) { i.BlockGlass(4); }},
        {ID_ART_SAND_PICTURE, 3, 9, "砂絵", kTwiceH, [](CFwImage& i) { i.SandPainting(9); }},
        {ID_SPRAY_HORIZONTAL, 4, 6, "スプレー（水平）", kTwiceH, [](CFwImage& i) { i.SprayHorizontal(6); }},
        {ID_SPRAY_VERTICAL, 5, 6, "スプレー（垂直）", kTwiceH, [](CFwImage& i) { i.SprayVertical(6); }},
        {ID_SPRAY_RISING_RIGHT, 6, 6, "スプレー（右上がり）", kTwiceH, [](CFwImage& i) { i.SprayRisingRight(6); }},
        {ID_SPRAY_RISING_LEFT, 7, 6, "スプレー（左上がり）", kTwiceH, [](CFwImage& i) { i.SprayRisingLeft(6); }},
        {ID_SPRAY_ANGLE, 8, 7, "スプレー（任意の角度）", kTwiceH, [](CFwImage& i) { i.SprayAtAngle(7, 45); }},
        {ID_LINE_HORIZONTAL, 9, 6, "ライン（水平）", kTwiceH, [](CFwImage& i) { i.LineMosaicHorizontal(6, 1); }},
        {ID_LINE_VERTICAL, 10, 6, "ライン（垂直）", kWPlusH, [](CFwImage& i) { i.LineMosaicVertical(6, 1); }},
        {ID_ART_OIL_PAINTING, 11, 2, "油絵", kTwiceH, [](CFwImage& i) { i.OilPainting(2, 45); }},
        {ID_MOSAIC_RANDOM_HORIZONTAL, 12, 6, "ランダム（横）", kTwiceH,
         [](CFwImage& i) { i.LineMosaicHorizontal(6, 45); }},
        {ID_MOSAIC_RANDOM_VERTICAL, 13, 6, "ランダム（縦）", kWPlusH, [](CFwImage& i) { i.LineMosaicVertical(6, 45); }},
        {ID_GLASS_CUT_HORIZONTAL, 14, 5, "カットガラス（水平）", kTwiceH, [](CFwImage& i) { i.CutGlassHorizontal(5); }},
        {ID_GLASS_CUT_VERTICAL, 15, 5, "カットガラス（垂直）", kTwiceH, [](CFwImage& i) { i.CutGlassVertical(5); }},
        {ID_NOISE_FULL_COLOR, 16, 40, "ノイズ（全面カラー）", kTwiceH, [](CFwImage& i) { i.NoiseColor(40); }},
        {ID_NOISE_FULL_GRAY, 17, 40, "ノイズ（全面グレー）", kTwiceH, [](CFwImage& i) { i.NoiseGray(40); }},
        {ID_EDGE_SHADED, 18, 20, "エッジ（濃淡で描く）", kTwiceH, [](CFwImage& i) { i.EdgesShaded(20, 45); }},
        {ID_EDGE_SPECIFIED_COLOR, 19, 20, "エッジ（指定色で描く）", kTwiceH,
         [](CFwImage& i) { i.EdgesInColor(20, kColour); }},
        {ID_ART_SAND_MONO_WHITE, 20, 9, "砂絵（単一色・白ベース）", kTwiceH,
         [](CFwImage& i) { i.SandPaintingOnWhite(9, kColour); }},
        {ID_ART_SAND_MONO_BLACK, 21, 9, "砂絵（単一色・黒ベース）", kTwiceH,
         [](CFwImage& i) { i.SandPaintingOnBlack(9, kColour); }},
        {ID_TEXTURE_PEARL, 22, 4, "パール", kNineH, [](CFwImage& i) { i.Pearl(4); }},
        {ID_BLUR_HAZE, 23, 4, "もやをかける", kNineH, [](CFwImage& i) { i.Haze(4); }},
        {ID_BLUR_DULL, 24, 4, "くすませる", kNineH, [](CFwImage& i) { i.Dull(4); }},
        {ID_OUTLINE_SOFT_GLOW, 25, 4, "ほんのり光る", kNineH, [](CFwImage& i) { i.SoftGlow(4); }},
        {ID_SPRAY_OUTLINE, 26, 5, "スプレー（輪郭）", kTwiceH, [](CFwImage& i) { i.SprayOutline(5, 45); }},
        {ID_EDGE_COLOR, 27, 30, "エッジ（カラーで描く）", kTwiceH, [](CFwImage& i) { i.EdgesInOwnColor(30); }},
        {ID_SPRAY_WHITE, 28, 6, "スプレー（白く）", kTwiceH, [](CFwImage& i) { i.SprayWhite(6); }},
    };
    // All 29 rows run in the same document one after another, so by the end expectRecorded
    // compares 29 history rows, step files 0..28 and a counter of 28.
    for (const auto& c : table)
        runAndCheck(c.id, "CSprayDlg", c.mode, recordValues(SprayValues{c.first, 45, kColour}), c.name, c.high,
                    c.method);
}

TEST_F(SprayCommands, SprayMoveRunsTheMethodOfTheChosenDirection)
{
    // Maps the direction answered by the move dialog to the one method it must run.
    const struct {
        // Only direction 5 uses the point answers 17 and 4. The other directions get them as well
        // and must ignore them.
        int direction;
        Method method;
    } table[] = {
        {0, [](CFwImage& i) { i.SprayMoveRightToLeft(8); }},
        {1, [](CFwImage& i) { i.SprayMoveLeftToRight(8); }},
        {2, [](CFwImage& i) { i.SprayMoveTopToBottom(8); }},
        {3, [](CFwImage& i) { i.SprayMoveBottomToTop(8); }},
        {4, [](CFwImage& i) { i.SprayMoveFromCentre(8); }},
        {5, [](CFwImage& i) { i.SprayMoveFromPoint(8, 17, 4); }},
    };
    // Every run records under the same name, so with the extra run below the recorded list ends
    // with seven equal rows.
    for (const auto& c : table)
        runAndCheck(ID_SPRAY_MOVE, "CSprayMoveDlg", 0, recordValues(SprayMoveValues{8, c.direction, 17, 4}),
                    "スプレー（移動）", kTwiceH, c.method);
    // The point without a click spreads from the bottom-left pixel.
    runAndCheck(ID_SPRAY_MOVE, "CSprayMoveDlg", 0, recordValues(SprayMoveValues{8, 5}), "スプレー（移動）", kTwiceH,
                [](CFwImage& i) { i.SprayMoveFromPoint(8, 0, 0); });
}

TEST_F(SprayCommands, BaseEdgesRecordAtOnceWithoutADialog)
{
    // A null dialog makes checkRow expect the dialog count unchanged. The mode 0 and the empty
    // values are therefore never looked at.
    runAndCheck(ID_EDGE_BLACK_BASE, nullptr, 0, {}, "エッジ（黒ベース）", kTwiceH,
                [](CFwImage& i) { i.EdgesBlackBase(); });
    runAndCheck(ID_EDGE_WHITE_BASE, nullptr, 0, {}, "エッジ（白ベース）", kTwiceH,
                [](CFwImage& i) { i.EdgesWhiteBase(); });
}

TEST_F(SprayCommands, CancelOrNoPictureChangesNothing)
{
    // A picture is needed so that each command gets as far as its dialog.
    freshPicture();
    const Bytes before = display();
    const int ids[] = {ID_SPRAY_UNIFORM, ID_ART_OIL_PAINTING, ID_EDGE_SPECIFIED_COLOR, ID_TEXTURE_PEARL, ID_SPRAY_MOVE};
    // The fixture's default dialog answers false, so each of these five commands is cancelled at
    // its dialog.
    for (int id : ids)
        run(id);
    // One dialog per command, and nothing after it: no background copy, no step file, no history
    // row and no wait cursor. The cancel therefore returns before any of these.
    EXPECT_EQ(effects.dialogs, 5);
    EXPECT_EQ(display(), before);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(fakes.host.waitBegun, 0);

    doc->m_pImage.reset();
    // The dialog now answers OK, so a dialog opened here would go on to run and record.
    effects.dialog = [](const EffectDialogSpec&, DialogValues&) { return true; };
    for (int id : {ID_EDGE_BLACK_BASE, ID_EDGE_WHITE_BASE, ID_TEXTURE_PEARL, ID_OUTLINE_SOFT_GLOW})
        run(id);
    // Still five: without a picture, the pearl and glow commands no longer reach their dialog. The
    // two base-edge commands have no dialog, so only the step-file and wait checks cover them.
    EXPECT_EQ(effects.dialogs, 5);
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_EQ(fakes.host.waitBegun, 0);
}

} // namespace
