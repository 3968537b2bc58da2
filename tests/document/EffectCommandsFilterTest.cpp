// The pile, roll, colour-filter-dialog and printed-matter commands: each one
// recorded under its name with the display its image method makes from the
// dialog's values, the progress range it sets, the refit after a size change
// and the switch to actual size; a cancelled dialog changes nothing.
#include "EffectRunnerTestSupport.h"

#include "DialogRecord.h"
#include "FilterValues.h"
#include "ResourceIds.h"

#include <array>
#include <set>

using namespace effect_testing;

namespace {

using Call = void (*)(CFwImage&);

// The progress ranges below are sums of these: 2 x 16 = 32 for horizontal runs, 24 + 16 = 40 for
// vertical ones.
constexpr int kW = 24, kH = 16;

// The ordered-dither thresholds, bottom stored row first.
std::array<int, 16> thresholds()
{
    // 16 = 4 x 4 values, passed with 4 to each ordered halftone.
    return {0, 128, 32, 160, 192, 64, 224, 96, 48, 176, 16, 144, 240, 112, 208, 80};
}

// Colours 0x00BBGGRR.
constexpr int kBlue = 0x00FF0000, kRed = 0x000000FF, kPale = 0x00F3DAD7, kDeep = 0x00671414;

// One command row: what its dialog must look like, what it must produce, and which view changes
// follow.
struct Case {
    int id;
    const char* dialog;  // null: no settings dialog
    // The dialog mode the command must open with; it is ignored when dialog is null.
    int mode;
    // The flat values the dialog stub answers with.
    std::vector<int> values;
    const char* row;
    Call expected;  // on a fresh picture with its background
    // The expected progress range, in pixels, not in image heights.
    int progressHigh;
    // Whether the command must request exactly one view refit; this is true for the size-changing
    // rolls.
    bool refit;
    // Whether the command must switch a reduced fit to actual size and show the message once.
    bool actualSize;
};

class FilterCommands : public EffectFixture {
protected:
    // Each case also checks the refit, the switch to actual size from a
    // reduced fit and its message.
    void runCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            // Counts are taken before each case so that only this case's refits and switches are
            // compared.
            const std::size_t refitsBefore = effects.refits.size();
            const int actualBefore = effects.actualSizes;
            // Every case starts in a fit view reduced to half. This makes a switch to actual size
            // observable; at zoom 1.0 no switch happens, as the printed-matter test shows.
            effects.fit = true;
            effects.zoomValue = 0.5f;
            fakes.sink.messages.clear();
            // checkRow takes the fields in its own order: the row name, then the progress range,
            // then the expected method.
            checkRow({c.id, c.dialog, c.mode, c.values, c.row, c.progressHigh, c.expected}, kW, kH);
            EXPECT_EQ(effects.refits.size(), refitsBefore + (c.refit ? 1 : 0));
            EXPECT_EQ(effects.actualSizes, actualBefore + (c.actualSize ? 1 : 0));
            EXPECT_EQ(fakes.sink.messages,
                      c.actualSize ? std::vector<std::string>{"等倍表示に切り替えます。"} : std::vector<std::string>{});
        }
    }
};

} // namespace

TEST_F(FilterCommands, PileAndRollCommandsPassTheDialogsValues)
{
    // Pile arguments are traced from the dialog: {10, 100, 100, 0} gives (10, 10.0, 1, 1), the
    // second value over 10. For random tiles {6, 4, 50, 1} gives (6, 5.0, 4, 0): the third over
    // 10, the second as the band. The rolls trace as -48 / 24 x 30 = -60 and 90 x 24 / 360 = 6,
    // then 32 / 16 x 30 = 60 and 360 x 16 / 360 = 16. The vertical roll's range is 2 x 4 = 8
    // because it uses the new height.
    const std::vector<Case> cases = {
        // Gloss on (0): the opposite direction lightens; gloss off: own direction.
        {ID_PILE_LEFT_TO_RIGHT, "CPileDlg", 0, recordValues(PileValues{10, 100, 100, 0}), "パイル（左から右へ）",
         [](CFwImage& i) { i.PileRightToLeft(10, 10.0, 1, 1); }, 2 * kH, false, false},
        {ID_PILE_RIGHT_TO_LEFT, "CPileDlg", 1, recordValues(PileValues{7, 0, 100, 1}), "パイル（右から左へ）",
         [](CFwImage& i) { i.PileRightToLeft(7, 0.0, 1, 0); }, 2 * kH, false, false},
        {ID_PILE_BOTTOM_TO_TOP, "CPileDlg", 3, recordValues(PileValues{5, 30, 100, 1}), "パイル（下から上へ）",
         [](CFwImage& i) { i.PileBottomToTop(5, 3.0, 1, 0); }, kW + kH, false, false},
        // Random tiles: second slider the band, third the light-dark step.
        {ID_RANDOM_TILE_TOP_TO_BOTTOM, "CPileDlg", 6, recordValues(PileValues{10, 3, 100, 0}),
         "ランダムタイル（上から下へ）",
         [](CFwImage& i) { i.PileBottomToTop(10, 10.0, 3, 1); }, kW + kH, false, false},
        {ID_RANDOM_TILE_LEFT_TO_RIGHT, "CPileDlg", 4, recordValues(PileValues{6, 4, 50, 1}),
         "ランダムタイル（左から右へ）",
         [](CFwImage& i) { i.PileLeftToRight(6, 5.0, 4, 0); }, 2 * kH, false, false},
        {ID_BRIGHTNESS_PILE_LEFT_TO_RIGHT, "CPileDlg", 8, recordValues(PileValues{8, 120, 100, 0}),
         "明るさパイル（左から右へ）",
         [](CFwImage& i) { i.BrightnessPileRightToLeft(8, 12.0, 1, 1); }, 2 * kH, false, false},
        {ID_BRIGHTNESS_PILE_TOP_TO_BOTTOM, "CPileDlg", 10, recordValues(PileValues{8, 120, 100, 1}),
         "明るさパイル（上から下へ）",
         [](CFwImage& i) { i.BrightnessPileTopToBottom(8, 12.0, 1, 0); }, kW + kH, false, false},
        {ID_BRIGHTNESS_PILE_BOTTOM_TO_TOP, "CPileDlg", 11, recordValues(PileValues{9, 50, 100, 0}),
         "明るさパイル（下から上へ）",
         [](CFwImage& i) { i.BrightnessPileTopToBottom(9, 5.0, 1, 1); }, kW + kH, false, false},
        // Shading -shade / size x 30, offset angle x size / 360; the vertical
        // roll leaves 2 x trunc(16 / 2pi) = 4 rows.
        {ID_DEFORM_ROLL_HORIZONTAL, "CRollDlg", 1, recordValues(RollValues{48, 90}), "ロール（水平）",
         [](CFwImage& i) { i.RollHorizontal(-60.0, 6); }, 2 * kH, true, false},
        {ID_DEFORM_ROLL_VERTICAL, "CRollDlg", 2, recordValues(RollValues{-32, 360}), "ロール（垂直）",
         [](CFwImage& i) { i.RollVertical(60.0, 16); }, 8, true, false},
    };
    runCases(cases);
    // The last case, the vertical roll, leaves 2 x trunc(16 / 6.28...) = 2 x 2 = 4 rows and keeps
    // the width of 24.
    EXPECT_EQ(doc->m_pImage->height, 4);
    EXPECT_EQ(doc->m_pImage->width, kW);
}

TEST_F(FilterCommands, ColourFilterDialogCommandsPassColoursBaseAndBias)
{
    // The dialog's first value becomes the strength over 100, so 50 gives 0.5 and 120 gives 1.2.
    // Its two colours are passed in reverse order. A last value of 1 picks the black base and 0
    // the white base. For the two-colour filter, kPale 0x00F3DAD7 is split into red 0xD7, green
    // 0xDA, blue 0xF3. Points use stored rows, bottom first, so lower right is (23, 0) and upper
    // left is (0, 15).
    const std::vector<Case> cases = {
        {ID_COLOR_FILTER_TWO_COLOR, "CColorFilterDlg", 1, recordValues(ColourFilterValues{0, kPale, kDeep, -1}),
         "カラーフィルタ（２色指定）",
         [](CFwImage& i) { i.TwoColorFilter(0xD7, 0xDA, 0xF3, 0x14, 0x14, 0x67); }, 2 * kH, false, false},
        {ID_GRADATION_LEFT_TO_RIGHT, "CColorFilterDlg", 2, recordValues(ColourFilterValues{50, kBlue, kRed, 0}),
         "グラデーション",
         [](CFwImage& i) { i.GradientLeftToRightWhiteBase(kRed, kBlue, 0.5); }, 2 * kH, false, false},
        {ID_GRADATION_TOP_TO_BOTTOM, "CColorFilterDlg", 3, recordValues(ColourFilterValues{30, kBlue, kRed, 1}),
         "グラデーション",
         [](CFwImage& i) { i.GradientTopToBottomBlackBase(kRed, kBlue, 0.3); }, 2 * kH, false, false},
        {ID_GRADATION_CENTER_TO_EDGE, "CColorFilterDlg", 4, recordValues(ColourFilterValues{100, kBlue, kRed, 1}),
         "グラデーション",
         [](CFwImage& i) { i.GradientCircleBlackBase(kRed, kBlue, kW / 2, kH / 2, 1.0); }, 2 * kH, false, false},
        {ID_GRADATION_CIRCLE_LOWER_RIGHT, "CColorFilterDlg", 5, recordValues(ColourFilterValues{120, kBlue, kRed, 0}),
         "グラデーション",
         [](CFwImage& i) { i.GradientCircleWhiteBase(kRed, kBlue, kW - 1, 0, 1.2); }, 2 * kH, false, false},
        {ID_GRADATION_CIRCLE_UPPER_LEFT, "CColorFilterDlg", 10, recordValues(ColourFilterValues{100, kPale, kRed, 1}),
         "グラデーション",
         [](CFwImage& i) { i.GradientCircleBlackBase(kRed, kPale, 0, kH - 1, 1.0); }, 2 * kH, false, false},
        {ID_GRADATION_CENTER_TO_SIDES, "CColorFilterDlg", 7, recordValues(ColourFilterValues{80, kBlue, kRed, 1}),
         "グラデーション",
         [](CFwImage& i) { i.GradientCentreSidewaysBlackBase(kRed, kBlue, kW / 2, kH / 2, 0.8); }, 2 * kH, false,
         false},
        {ID_GRADATION_CENTER_TO_TOP_BOTTOM, "CColorFilterDlg", 8, recordValues(ColourFilterValues{100, kBlue, kRed, 0}),
         "グラデーション",
         [](CFwImage& i) { i.GradientCentreUpDownWhiteBase(kRed, kBlue, kW / 2, kH / 2, 1.0); }, 2 * kH, false,
         false},
        // ID_GRADATION_UPPER_LEFT_TO_LOWER_RIGHT and
        // ID_GRADATION_LOWER_LEFT_TO_UPPER_RIGHT open each other's neighbouring
        // modes.
        {ID_GRADATION_UPPER_LEFT_TO_LOWER_RIGHT, "CColorFilterDlg", 14, recordValues(ColourFilterValues{100, kBlue, kRed, 1}),
         "グラデーション",
         [](CFwImage& i) { i.GradientFromPointBlackBase(kRed, kBlue, 0, kH - 1, 1.0); }, 2 * kH, false, false},
        {ID_GRADATION_LOWER_LEFT_TO_UPPER_RIGHT, "CColorFilterDlg", 13, recordValues(ColourFilterValues{100, kBlue, kRed, 1}),
         "グラデーション",
         [](CFwImage& i) { i.GradientFromPointBlackBase(kRed, kBlue, 0, 0, 1.0); }, 2 * kH, false, false},
        {ID_GRADATION_UPPER_RIGHT_TO_LOWER_LEFT, "CColorFilterDlg", 12, recordValues(ColourFilterValues{150, kBlue, kRed, 0}),
         "グラデーション",
         [](CFwImage& i) { i.GradientFromPointWhiteBase(kRed, kBlue, kW - 1, kH - 1, 1.5); }, 2 * kH, false, false},
        {ID_FADE_OUT_DOWN, "CColorFilterDlg", 20, recordValues(ColourFilterValues{50, kBlue, kDeep, 0}), "フェードアウト",
         [](CFwImage& i) { i.FadeOutDown(kDeep, kBlue, 0.5); }, 2 * kH, false, false},
        {ID_FADE_OUT_TO_EDGE, "CColorFilterDlg", 21, recordValues(ColourFilterValues{100, kBlue, kDeep, 0}), "フェードアウト",
         [](CFwImage& i) { i.FadeOutCircumference(kDeep, kBlue, kW / 2, kH / 2, 1.0); }, 2 * kH, false, false},
        {ID_FADE_OUT_LEFT, "CColorFilterDlg", 22, recordValues(ColourFilterValues{20, kBlue, kDeep, 0}), "フェードアウト",
         [](CFwImage& i) { i.FadeOutLeft(kDeep, kBlue, 0.2); }, 2 * kH, false, false},
    };
    runCases(cases);
}

TEST_F(FilterCommands, PrintedMatterCommandsScreenAndSwitchToActualSize)
{
    // The rows without a dialog pass nullptr and no values. Single-colour rows answer the colour
    // dialog with one colour. Colour diffusion and three-level colour take 4 x 16 = 64 as their
    // range; the rest take 32.
    const std::vector<Case> cases = {
        {ID_PRINT_MONO_ORDERED, nullptr, 0, {}, "モノクロの印刷物（組織的）",
         [](CFwImage& i) {
             auto m = thresholds();
             i.HalftoneMonoOrdered(m.data(), 4);
         },
         2 * kH, false, true},
        {ID_PRINT_MONO_ERROR_DIFFUSION, nullptr, 0, {}, "モノクロの印刷物（誤差拡散）",
         [](CFwImage& i) { i.HalftoneMonoDiffusion(); },
         2 * kH, false, true},
        {ID_PRINT_MONO_THREE_LEVEL, nullptr, 0, {}, "モノクロの印刷物（３値化）",
         [](CFwImage& i) { i.HalftoneMonoThreeLevel(); },
         2 * kH, false, true},
        {ID_PRINT_COLOR_ORDERED, nullptr, 0, {}, "カラーの印刷物（組織的）",
         [](CFwImage& i) {
             auto m = thresholds();
             i.HalftoneColorOrdered(m.data(), 4);
         },
         2 * kH, false, true},
        {ID_PRINT_COLOR_ERROR_DIFFUSION, nullptr, 0, {}, "カラーの印刷物（誤差拡散）",
         [](CFwImage& i) { i.HalftoneColorDiffusion(); },
         4 * kH, false, true},
        {ID_PRINT_COLOR_THREE_LEVEL, nullptr, 0, {}, "カラーの印刷物（３値化）",
         [](CFwImage& i) { i.HalftoneColorThreeLevel(); },
         4 * kH, false, true},
        {ID_PRINT_SINGLE_COLOR_ORDERED, "CColorDialog", 0, {kPale}, "単一色の印刷物（組織的）",
         [](CFwImage& i) {
             auto m = thresholds();
             i.HalftoneSingleColorOrdered(m.data(), 4, kPale);
         },
         2 * kH, false, true},
        {ID_PRINT_SINGLE_COLOR_ERROR_DIFFUSION, "CColorDialog", 0, {kDeep}, "単一色の印刷物（誤差拡散）",
         [](CFwImage& i) { i.HalftoneSingleColorDiffusion(kDeep); }, 2 * kH, false, true},
        {ID_PRINT_SINGLE_COLOR_THREE_LEVEL, "CColorDialog", 0, {kRed}, "単一色の印刷物（３値化）",
         [](CFwImage& i) { i.HalftoneSingleColorThreeLevel(kRed); }, 2 * kH, false, true},
        // Dark ink (the second colour) first.
        {ID_PRINT_TWO_COLOR_ORDERED, "CColorFilterDlg", 16, recordValues(ColourFilterValues{0, kPale, kDeep, -1}),
         "２色の印刷物（組織的）",
         [](CFwImage& i) {
             auto m = thresholds();
             i.HalftoneTwoColorOrdered(m.data(), 4, kDeep, kPale);
         },
         2 * kH, false, true},
        {ID_PRINT_TWO_COLOR_ERROR_DIFFUSION, "CColorFilterDlg", 17, recordValues(ColourFilterValues{0, kPale, kDeep, -1}),
         "２色の印刷物（誤差拡散）",
         [](CFwImage& i) { i.HalftoneTwoColorDiffusion(kDeep, kPale); }, 2 * kH, false, true},
        {ID_PRINT_TWO_COLOR_THREE_LEVEL, "CColorFilterDlg", 18, recordValues(ColourFilterValues{0, kBlue, kRed, -1}),
         "２色の印刷物（３値化）",
         [](CFwImage& i) { i.HalftoneTwoColorThreeLevel(kRed, kBlue); }, 2 * kH, false, true},
    };
    runCases(cases);
    // Each single-colour print keeps its confirmed colour under its own key.
    EXPECT_EQ(profile.getInt("color", "soshiki_color", -1), kPale);
    EXPECT_EQ(profile.getInt("color", "gosakakusan_color", -1), kDeep);
    EXPECT_EQ(profile.getInt("color", "sanchi_color", -1), kRed);

    // At actual size already: no message, no switch.
    doc->m_pImage = patternPicture(kW, kH);
    effects.fit = true;
    effects.zoomValue = 1.0f;
    fakes.sink.messages.clear();
    const int actualBefore = effects.actualSizes;
    run(ID_PRINT_MONO_ERROR_DIFFUSION);
    EXPECT_EQ(effects.actualSizes, actualBefore);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST_F(FilterCommands, CancelledDialogChangesNothing)
{
    doc->m_pImage = patternPicture(kW, kH);
    const Bytes before = display();
    effects.fit = true;
    effects.zoomValue = 0.5f;
    // Each tuple holds a command, the dialog class it must open and the mode it must open in.
    for (const auto& [id, dialog, mode] : {std::tuple{ID_PILE_TOP_TO_BOTTOM, "CPileDlg", 2},
                                           std::tuple{ID_DEFORM_ROLL_VERTICAL, "CRollDlg", 2},
                                           std::tuple{ID_GRADATION_CENTER_TO_ALL_SIDES, "CColorFilterDlg", 15},
                                           std::tuple{ID_FADE_OUT_UP, "CColorFilterDlg", 23},
                                           std::tuple{ID_PRINT_SINGLE_COLOR_ERROR_DIFFUSION, "CColorDialog", 0},
                                           std::tuple{ID_PRINT_TWO_COLOR_THREE_LEVEL, "CColorFilterDlg", 18}}) {
        SCOPED_TRACE(id);
        run(id);
        EXPECT_EQ(effects.lastDialog, dialog);
        EXPECT_EQ(effects.lastMode, mode);
        EXPECT_EQ(display(), before);
        EXPECT_TRUE(stepFiles().empty());
        EXPECT_TRUE(ui.rows.empty());
        EXPECT_EQ(profile.getInt("counter", "temp_file", -9), -9);
        // Even the cancelled single-colour diffusion command leaves its colour key unwritten.
        EXPECT_EQ(profile.getInt("color", "gosakakusan_color", -9), -9);
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
        // With zoom at 0.5, a cancelled printed-matter command still must not switch to actual
        // size.
        EXPECT_TRUE(effects.refits.empty());
        EXPECT_EQ(effects.actualSizes, 0);
        EXPECT_TRUE(fakes.sink.messages.empty());
    }
    // Six commands, one dialog each.
    EXPECT_EQ(effects.dialogs, 6);
}

TEST_F(FilterCommands, TableHoldsEachIdOnceWithTheFilterProgramsNames)
{
    std::set<int> seen;
    // insert(...).second is false only for an id already seen, which marks a duplicate row.
    for (const EffectCommand& row : sharedEffectCommands())
        EXPECT_TRUE(seen.insert(row.id).second) << "duplicate id " << row.id;

    const EffectProgram& shared = effectProgram();
    // ASSERT stops the test before the lines below dereference a null result.
    ASSERT_NE(shared.find(ID_PRINT_MONO_ERROR_DIFFUSION), nullptr);
    ASSERT_NE(shared.find(ID_COLOR_FILTER_TWO_COLOR), nullptr);
    EXPECT_STREQ(shared.find(ID_PRINT_MONO_ERROR_DIFFUSION)->velloqName, "誤差拡散");
    EXPECT_STREQ(shared.find(ID_COLOR_FILTER_TWO_COLOR)->velloqName, "二色化");
    // A row can carry a null name in the shared program.
    EXPECT_EQ(shared.find(ID_GRADATION_LEFT_TO_RIGHT)->velloqName, nullptr);
}
