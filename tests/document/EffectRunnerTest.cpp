// The effect command runner on fakes: the recorded step after every command,
// the redo cut, cancel and write failures, the staged and scratch forms, the
// geometry commands and the plane commands.
#include "EffectRunner.h"
#include "EffectRunnerTestSupport.h"
#include "ResourceIds.h"

#include <fstream>

using namespace effect_testing;
namespace fs = std::filesystem;

namespace {
using Rows = std::vector<std::string>;
using Texts = std::vector<std::string>;
} // namespace

TEST_F(EffectFixture, FirstCommandRecordsStepZeroWithItsProgress)
{
    doc->m_pImage = patternPicture(5, 3);
    const Bytes before = display();
    // The fixture starts with no history, so this command becomes step 0.
    run(ID_COLOR_INVERT);

    expectRecorded(Rows{"反転"});
    // -9 is only the read default; 0 shows the runner wrote the counter as the last step index.
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), 0);
    const Bytes after = display();
    // Inversion maps each byte b to 255 - b. ASSERT stops at the first wrong byte and prints its
    // index.
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], 255 - before[i]) << i;
    // The method and the writer step once per row each; the writer hides the
    // bar and clears the name.
    EXPECT_EQ(fakes.host.low, 0);
    // The picture has 3 rows and two passes step once per row each, so the range is 0..6 and the
    // position ends at 6.
    EXPECT_EQ(fakes.host.high, 6);
    EXPECT_EQ(fakes.host.pos, 6);
    EXPECT_FALSE(fakes.host.visible);
    EXPECT_EQ(fakes.host.operation, "");
    // Shows the frame was disabled during the run. expectRecorded has already checked that it was
    // enabled again.
    EXPECT_GT(fakes.host.frameDisables, 0);
}

TEST_F(EffectFixture, EveryRecordedCommandKeepsTheHistoryInvariant)
{
    doc->m_pImage = patternPicture(4, 3);
    Rows expected;
    const struct {
        int id;
        const char* row;
    } table[] = {
        {ID_COLOR_GRAYSCALE, "グレースケール"},
        {ID_EDIT_FLIP_VERTICAL, "垂直方向に反転"},
        {ID_EDIT_FLIP_HORIZONTAL, "水平方向に反転"},
        {ID_EDIT_FLIP_BOTH, "水平・垂直に反転"},
        {ID_EDIT_ROTATE_90_CW, "時計回りに90度回転"},
        {ID_EDIT_ROTATE_90_CCW, "反時計回りに90度回転"},
        {ID_EDIT_ROTATE_180, "180度回転"},
        {ID_EDIT_MIRROR_HALF_HORIZONTAL, "水平に半分を反転"},
        {ID_EDIT_MIRROR_HALF_VERTICAL, "垂直に半分を反転"},
        {ID_EDIT_MIRROR_HALF_BOTH, "水平・垂直に半分を反転"},
        {ID_MESH, "網目"},
        {ID_MESH_BRIGHT, "網目"},
        {ID_COLOR_CMY_ADJUST, "シアン・マゼンダ・イエロー　カラー調整"},
        {ID_COLOR_AVERAGE_ADJUST, "平均色調整"},
    };
    // Only rows that open a dialog call this. They all get OK with 10, 20 and 30; the other rows
    // never reach it.
    effects.dialog = [](const EffectDialogSpec&, DialogValues& v) {
        v.values = {10, 20, 30};
        return true;
    };
    // The expected list grows by one each pass. Each check therefore covers all step files so far,
    // the selected row and the counter, not just the newest step. Both mesh ids record the same
    // row text.
    for (const auto& c : table) {
        SCOPED_TRACE(c.id);
        run(c.id);
        expected.push_back(c.row);
        expectRecorded(expected);
    }
}

TEST_F(EffectFixture, RecordingAfterUndoCutsTheRedoStepsFirst)
{
    doc->m_pImage = patternPicture(4, 3);
    // Six flips leave steps 0..5 with the cursor at 5.
    for (int i = 0; i < 6; ++i)
        run(ID_EDIT_FLIP_HORIZONTAL);
    doc->OnEditUndo();
    doc->OnEditUndo();
    // Two undos move only the cursor, from 5 to 3, and leave last at 5.
    ASSERT_EQ(doc->m_nCurStep, 3);

    run(ID_COLOR_INVERT);
    // The redo rows are removed from the highest down, 5 then 4, before the new step is recorded
    // as step 4.
    EXPECT_EQ(ui.deletedRows, (std::vector<int>{5, 4}));
    EXPECT_EQ(doc->m_nCurStep, 4);
    EXPECT_EQ(doc->m_nLastStep, 4);
    // Step 4's file is rewritten, but step 5's file must be gone, or last + 1 would still exist.
    EXPECT_FALSE(fs::exists(doc->MakeUndoFileName(5)));
    expectRecorded(Rows{"水平方向に反転", "水平方向に反転", "水平方向に反転", "水平方向に反転", "反転"});
}

TEST_F(EffectFixture, CancelAndNoPictureChangeNothing)
{
    // Cancelled dialog: no cursor, no file, no profile value, picture kept.
    doc->m_pImage = patternPicture(4, 3);
    const Bytes before = display();
    // The default dialog answers false, so this is a cancel.
    run(ID_COLOR_CMY_ADJUST);
    EXPECT_EQ(effects.dialogs, 1);
    EXPECT_EQ(effects.lastDialog, "CColorAdjustDlg");
    // Checked on a cancelled run, so the mode is handed over before the dialog answers.
    EXPECT_EQ(effects.lastMode, 2);
    EXPECT_EQ(fakes.host.waitBegun, 0);
    EXPECT_EQ(display(), before);
    EXPECT_TRUE(stepFiles().empty());
    // -9 is the read default, so the counter key was never written.
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), -9);
    EXPECT_TRUE(ui.rows.empty());

    // No picture: guarded commands return at once.
    doc->m_pImage.reset();
    // A mix of commands with and without dialogs. With no picture, the dialog count must stay 1
    // from the cancel above.
    for (int id : {ID_COLOR_INVERT, ID_COLOR_GRAYSCALE, ID_EDIT_ROTATE_90_CW, ID_MESH, ID_COLOR_CMY_ADJUST, 1,
                   ID_MASK_RAMP_BOTTOM_TO_TOP})
        run(id);
    EXPECT_EQ(effects.dialogs, 1);
    EXPECT_EQ(fakes.host.waitBegun, 0);
    EXPECT_TRUE(stepFiles().empty());
}

TEST_F(EffectFixture, StepThatCannotBeWrittenRollsBack)
{
    doc->m_pImage = patternPicture(4, 3);
    // Step 0 is written normally, so only step 1 fails.
    run(ID_COLOR_INVERT);
    // Step file 1 cannot be made: a folder stands in its place.
    fs::create_directory(doc->MakeUndoFileName(1));
    const Bytes before = display();
    run(ID_COLOR_GRAYSCALE);

    // One save-failure message.
    EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを保存できませんでした。"});
    // The cursor, the last step and the counter all stay at 0, so the failed step is not counted
    // anywhere.
    EXPECT_EQ(doc->m_nCurStep, 0);
    EXPECT_EQ(doc->m_nLastStep, 0);
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), 0);
    EXPECT_EQ(ui.rows, Rows{"反転"});
    EXPECT_EQ(ui.selected, 0);
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    // The background copy made for the edit is cleared even on failure.
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_NE(display(), before);  // the edit stays on screen

    // The next command records normally once the file can be written.
    fs::remove(doc->MakeUndoFileName(1));
    // Step 1 is now recorded after the failure, with no gap left in the history.
    run(ID_COLOR_GRAYSCALE);
    expectRecorded(Rows{"反転", "グレースケール"});
}

TEST_F(EffectFixture, QuarterTurnsSwapTheSizeAndRefitTheView)
{
    doc->m_pImage = patternPicture(5, 3);
    const Bytes original = display();
    run(ID_EDIT_ROTATE_90_CW);
    EXPECT_EQ(doc->m_pImage->width, 3);
    EXPECT_EQ(doc->m_pImage->height, 5);
    // 5 + 3 = 8. For a quarter turn the range follows the size, not twice the height.
    EXPECT_EQ(fakes.host.high, 8);  // width + height before the turn
    // The step file's header holds the turned size, 3 x 5.
    EXPECT_EQ(CFwImage::ReadRawImageFileWidth(doc->MakeUndoFileName(0).c_str()), 3);
    EXPECT_EQ(CFwImage::ReadRawImageFileHeight(doc->MakeUndoFileName(0).c_str()), 5);
    // One refit, with mode 4, per quarter turn.
    EXPECT_EQ(effects.refits, std::vector<int>{4});

    run(ID_EDIT_ROTATE_90_CW);
    // The display after two clockwise turns, kept to compare with the half turn below.
    const Bytes twice = display();
    run(ID_EDIT_ROTATE_90_CW);
    run(ID_EDIT_ROTATE_90_CW);
    EXPECT_EQ(display(), original);
    // Four turns give four history rows, although the pixels are back to the original.
    EXPECT_EQ(ui.rows.size(), 4u);

    // Two quarter turns are one half turn; the half turn keeps the size and
    // only redraws the image rectangle.
    doc->m_pImage = patternPicture(5, 3);
    run(ID_EDIT_ROTATE_180);
    EXPECT_EQ(display(), twice);
    // Still four: the half turn adds no refit.
    EXPECT_EQ(effects.refits.size(), 4u);
    // 2 * 3 = 6, the same range as an ordinary per-row command.
    EXPECT_EQ(fakes.host.high, 6);

    // Anticlockwise undoes clockwise.
    run(ID_EDIT_ROTATE_90_CW);
    run(ID_EDIT_ROTATE_90_CCW);
    // The anticlockwise turn also brings the size back to 5 x 3, so the display compares equal to
    // the half-turn result.
    EXPECT_EQ(display(), twice);
}

TEST_F(EffectFixture, FlipsComposeAsTheBothWaysFlip)
{
    doc->m_pImage = patternPicture(5, 4);
    run(ID_EDIT_FLIP_HORIZONTAL);
    run(ID_EDIT_FLIP_VERTICAL);
    const Bytes twoFlips = display();
    // A fresh picture, so the both-ways flip starts from the same pixels as the two single flips.
    doc->m_pImage = patternPicture(5, 4);
    run(ID_EDIT_FLIP_BOTH);
    EXPECT_EQ(display(), twoFlips);
}

TEST_F(EffectFixture, StagedCommandLeavesItsNameAndTheScratchFile)
{
    doc->m_pImage = patternPicture(4, 3);
    std::vector<std::string> names;
    // Called during the row loops. It keeps each operation name only when it changes, so names is
    // the ordered list of distinct stages.
    fakes.host.onPump = [&](testing_support::RecordingRowHost& h) {
        if (names.empty() || names.back() != h.operation)
            names.push_back(h.operation);
    };
    run(ID_MESH);
    EXPECT_EQ(fakes.host.high, 30);
    // The name left at the end is the display-update stage, which the pump never saw.
    EXPECT_EQ(fakes.host.operation, "網目　：　表示を更新しています。");
    // Seen by the row loops: the scratch save, then the kernel and the writer.
    EXPECT_EQ(names, (Texts{"網目　：　編集の準備をしています。", "網目"}));
    EXPECT_TRUE(fs::is_regular_file(scratchStepFile(*doc)));
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    expectRecorded(Rows{"網目"});

    // The document's clean-up removes the scratch file with the steps.
    const std::string scratch = scratchStepFile(*doc);
    // Destroying the document must delete the scratch file along with the step files.
    doc.reset();
    EXPECT_FALSE(fs::exists(scratch));
}

TEST_F(EffectFixture, OverPlaneCommandsRecordTheComposedResult)
{
    doc->m_pImage = patternPicture(4, 3);
    // The over plane the method makes from this picture.
    std::unique_ptr<CFwImage> reference(patternPicture(4, 3));
    // The reference is built by calling the method directly: copy to the background, then the same
    // three values the dialog answers below.
    reference->CopyDispToBack();
    reference->ChangeCMY(10, -20, 30);

    effects.dialog = [](const EffectDialogSpec&, DialogValues& v) {
        v.values = {10, -20, 30};
        return true;
    };
    run(ID_COLOR_CMY_ADJUST);
    EXPECT_EQ(effects.lastMode, 2);
    // The runner's display ends up as the over plane the method makes.
    EXPECT_EQ(plane(doc->m_pImage->dispPixels), plane(reference->overPixels));
    // The step file holds the composed display.
    std::unique_ptr<CFwImage> step(new CFwImage());
    // Reading the step file back shows that the composed display was stored, not the picture from
    // before.
    ASSERT_TRUE(step->ReadRawImageFile(doc->MakeUndoFileName(0).c_str()));
    EXPECT_EQ(plane(step->dispPixels), plane(reference->overPixels));
    expectRecorded(Rows{"シアン・マゼンダ・イエロー　カラー調整"});
}

TEST_F(EffectFixture, UpdateHandlerNeedsAPictureOutsideCompositeMode)
{
    // Enabled only with a picture and m_bComposite zero: false, then true, then false.
    EXPECT_FALSE(doc->OnUpdateEffectCommand());
    doc->m_pImage = patternPicture(2, 2);
    EXPECT_TRUE(doc->OnUpdateEffectCommand());
    doc->m_bComposite = 1;
    EXPECT_FALSE(doc->OnUpdateEffectCommand());

    const std::vector<int>& ids = effectUpdateIds();
    // The registered list has 181 ids. The ids below must never appear, because they are not
    // covered by this handler.
    EXPECT_EQ(ids.size(), 181u);
    for (int id : {1, ID_EDIT_ADD_IMAGE, ID_MASK_LOAD, ID_EDIT_NEW_SOLID_IMAGE, ID_COLOR_CMY_ADJUST,
                   ID_COLOR_AVERAGE_ADJUST, ID_MESH_BRIGHT, ID_MESH, ID_OVER_KEEP_BRIGHTER})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
    // Exactly once each, so no id is registered twice.
    for (int id : {ID_COLOR_INVERT, ID_COLOR_GRAYSCALE, ID_EDIT_FLIP_VERTICAL, ID_EDIT_ROTATE_90_CW,
                   ID_EDIT_MIRROR_HALF_BOTH, ID_COLOR_BRIGHTNESS})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
}

TEST_F(EffectFixture, SwitchToActualSizeOnlyFromAReducedFit)
{
    const struct {
        bool fit;
        float zoom;
        bool switches;
    } cases[] = {{true, 0.5f, true}, {true, 1.0f, false}, {true, 2.0f, false}, {false, 0.5f, false}};
    for (const auto& c : cases) {
        fakes.sink.messages.clear();
        effects.fit = c.fit;
        effects.zoomValue = c.zoom;
        // Reset each case, because setActualSize both counts and changes the fit and zoom values.
        effects.actualSizes = 0;
        doc->SwitchToActualSize();
        EXPECT_EQ(fakes.sink.messages, c.switches ? Texts{"等倍表示に切り替えます。"} : Texts{}) << c.zoom;
        EXPECT_EQ(effects.actualSizes, c.switches ? 1 : 0);
    }
}

TEST_F(EffectFixture, CommandsAreRefusedInsideAnotherCommand)
{
    doc->m_pImage = patternPicture(4, 3);
    bool nested = false;
    // On the first pump inside the invert, a second command is started. The flag keeps it from
    // starting again at later pumps.
    fakes.host.onPump = [&](testing_support::RecordingRowHost&) {
        if (!nested) {
            nested = true;
            // run still asserts a true return, so a refused command reports true while doing
            // nothing.
            run(ID_COLOR_GRAYSCALE);
        }
    };
    run(ID_COLOR_INVERT);
    fakes.host.onPump = nullptr;
    // Only the outer command is in the history, so the nested grayscale was refused.
    expectRecorded(Rows{"反転"});
}
