// Velloq's 斜め組織 and its commands ID_SAND_ILLUSTRATION to ID_VELLOQ_FILL_COLOR
// on faked dialogs: each opens its dialog in its mode, hands the values to its
// methods, records one step with its name and progress range; Cancel changes
// nothing; the compose commands lay another step inside or around the fitted
// mask.
#include "EffectRunnerTestSupport.h"

#include "DialogRecord.h"
#include "MosaicValues.h"

#include "ResourceIds.h"
#include "VelloqEffectCommands.h"
#include "effects/Kernels.h"
#include "VelloqIds.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>

using namespace effect_testing;

namespace {

// The pattern picture's size, 24 x 16 pixels; the table's expected progress totals are multiples
// of kH, e.g. 2 * kH = 32 and 6 * kH = 96.
constexpr int kW = 24, kH = 16;
// Colour answers for the colour dialog, passed as plain ints; kRed is also the colour the fill
// rows and the compose fixture paint with.
constexpr int kRed = 0x0000FF, kTeal = 0x808000;

// One blur pass in the form the expected effects write it: the cone kernel for strength, the
// display copied to the back plane first, then a convolution with the kernel's own size and
// divisor. Rows with several passes call it once per pass.
void blur(CFwImage& i, int strength)
{
    const kernels::ConeKernel k = kernels::coneKernel(strength);
    i.CopyDispToBack();
    i.Convolve(k.data(), k.n, k.divisor);
}

// Effect fixture with Velloq's command rows installed after the base SetUp has run, plus helpers
// to load the pattern picture and to script the fake dialog's answer.
class VelloqDormantCommands : public EffectFixture {
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        installVelloqEffectCommands();
    }
    // Puts the kW x kH pattern picture into the document; tests that run commands before calling
    // it exercise the no-picture path.
    void use()
    {
        doc->m_pImage = patternPicture(kW, kH);
    }
    // Scripts the fake dialog to accept with values on every later run until it is replaced; the
    // vector is captured by copy, so the answer outlives the caller's argument.
    void answer(std::vector<int> values)
    {
        effects.dialog = [values](const EffectDialogSpec&, DialogValues& v) {
            v.values = values;
            return true;
        };
    }
};

// Checks the cone kernels first, since several expected effects pass n and divisor as literals,
// then runs every table row through checkRow on the kW x kH picture.
TEST_F(VelloqDormantCommands, EachRowHandsItsDialogValuesToItsMethods)
{
    using I = CFwImage;
    // The cone kernels the blurs name: 3 x 3 / 64, 7 x 7 / 264, 9 x 9 / 376,
    // 11 x 11 / 472.
    for (const auto& [s, n, divisor] : {std::tuple{1, 3, 64}, std::tuple{3, 7, 264}, std::tuple{4, 9, 376}, std::tuple{5, 11, 472}}) {
        // Pins the literals used below, e.g. strength 4 must give the 9 x 9 kernel with divisor
        // 376 that the level-2 ID_BLUR_LEVELS row names.
        EXPECT_EQ(kernels::coneKernel(s).n, n);
        EXPECT_EQ(kernels::coneKernel(s).divisor, divisor);
    }
    // Each row gives the command id, the dialog class and mode, the answered values, the expected
    // step name, the expected progress total and the expected effect. The weave rows show how an
    // answer turns into arguments: shade 255 becomes 1.0 and 100 becomes 10.0, and radio index 8
    // becomes 1, 0 becomes 5 and 9 becomes 6. The row with index 12 expects no effect function.
    const RowCase table[] = {
        // CWeaveDlg: radius, light, shade, radio index.
        {ID_MOSAIC_WEAVE_DIAGONAL, "CWeaveDlg", 1, recordValues(WeaveValues{3, 50, 255, 8}), "斜め組織", 2 * kH,
         [](I& i) { i.WeaveDiagonal(3, 50.0, 1.0, 1); }},
        {ID_MOSAIC_WEAVE_DIAGONAL, "CWeaveDlg", 1, recordValues(WeaveValues{4, 70, 100, 0}), "斜め組織", 2 * kH,
         [](I& i) { i.WeaveDiagonal(4, 70.0, 10.0, 5); }},
        {ID_MOSAIC_WEAVE_DIAGONAL, "CWeaveDlg", 1, recordValues(WeaveValues{4, 70, 40, 9}), "斜め組織", 2 * kH,
         [](I& i) { i.WeaveDiagonal(4, 70.0, 40 * 0.00392156862745098, 6); }},
        {ID_MOSAIC_WEAVE_DIAGONAL, "CWeaveDlg", 1, recordValues(WeaveValues{4, 70, 100, 12}), "斜め組織", 2 * kH,
         nullptr},
        // CGyotakuSettingsDialog: m_nSlider1, m_nSlider2 (the one shown).
        {ID_SAND_ILLUSTRATION, "CGyotakuSettingsDialog", 7, {0, 2}, "砂で描いたイラスト", 2 * kH,
         [](I& i) { i.SandPainting(50); }},
        {ID_PALE_COLOR_ILLUSTRATION, "CGyotakuSettingsDialog", 6, {0, 3}, "淡い色で描いたイラスト", 3 * kH,
         [](I& i) {
             // Pale colour is sand painting at 75 followed by one strength-1 pass, with a 3 * kH
             // total against the plain sand row's 2 * kH.
             i.SandPainting(75);
             blur(i, 1);
         }},
        {ID_BLUR_LEVELS, "CGyotakuSettingsDialog", 8, {0, 1}, "ぼかす", 2 * kH,
         [](I& i) { i.Convolve(kernels::coneKernel(3).data(), 7, 264); }},
        {ID_BLUR_LEVELS, "CGyotakuSettingsDialog", 8, {0, 2}, "ぼかす", 2 * kH,
         [](I& i) { i.Convolve(kernels::coneKernel(4).data(), 9, 376); }},
        {ID_BLUR_LEVELS, "CGyotakuSettingsDialog", 8, {0, 4}, "ぼかす", 4 * kH,
         [](I& i) {
             // The second answer value picks the level: 1 uses strength 3, 2 uses strength 4, and
             // 4 uses strength 5 followed by two more passes. The progress total grows by kH per
             // pass, so three passes give 4 * kH.
             i.Convolve(kernels::coneKernel(5).data(), 11, 472);
             blur(i, 5);
             blur(i, 5);
         }},
        {ID_BLUR_LEVELS, "CGyotakuSettingsDialog", 8, {0, 5}, "ぼかす", 6 * kH,
         [](I& i) {
             // Level 5 is the strength-5 convolution plus four passes, five in all, hence 6 * kH.
             i.Convolve(kernels::coneKernel(5).data(), 11, 472);
             for (int pass = 1; pass < 5; ++pass)
                 blur(i, 5);
         }},
        {ID_PALE_PENCIL_ILLUSTRATION, "CGyotakuSettingsDialog", 9, {0, 1}, "淡い鉛筆で描いたイラスト", 4 * kH,
         [](I& i) {
             // Pencil converts to grayscale first and copies the display to the back plane before
             // sand painting at 25, unlike the sand rows; one strength-1 pass follows.
             i.Grayscale();
             i.CopyDispToBack();
             i.SandPainting(25);
             blur(i, 1);
         }},
        // CColorDialog: the chosen COLORREF.
        {ID_COLOR_GLASSES_DARK, "CColorDialog", 0, {kTeal}, "色めがね（濃色）", 3 * kH,
         [](I& i) {
             // The three glasses rows differ only in the filter method, High, Medium or Low, each
             // given kTeal and followed by a strength-4 pass.
             i.ColorFilterHigh(kTeal);
             blur(i, 4);
         }},
        {ID_COLOR_GLASSES_MEDIUM, "CColorDialog", 0, {kTeal}, "色めがね（中色）", 3 * kH,
         [](I& i) {
             i.ColorFilterMedium(kTeal);
             blur(i, 4);
         }},
        {ID_COLOR_GLASSES_LIGHT, "CColorDialog", 0, {kTeal}, "色めがね（淡色）", 3 * kH,
         [](I& i) {
             i.ColorFilterLow(kTeal);
             blur(i, 4);
         }},
        {ID_VELLOQ_FILL_COLOR, "CColorDialog", 0, {kRed}, "塗りつぶし", 3 * kH, [](I& i) { i.FillDispColor(kRed); }},
    };
    // Every row is checked in turn on the one fixture with the same picture size.
    for (const auto& row : table)
        checkRow(row, kW, kH);
}

// The test has two phases. Without a picture, no command may open its dialog. With the pattern
// picture, each command opens its dialog, which the test never answers, and Cancel must leave the
// picture, history, back plane, frame and wait depth as they were.
TEST_F(VelloqDormantCommands, CancelChangesNothingAndNoPictureOpensNoDialog)
{
    for (int id : {ID_MOSAIC_WEAVE_DIAGONAL, ID_SAND_ILLUSTRATION, ID_BLUR_LEVELS, ID_COLOR_GLASSES_DARK,
                   ID_VELLOQ_FILL_COLOR}) {
        run(id);  // no picture
        EXPECT_EQ(effects.dialogs, 0) << id;
    }
    use();
    const Bytes before = display();
    for (int id : {ID_MOSAIC_WEAVE_DIAGONAL, ID_SAND_ILLUSTRATION, ID_PALE_COLOR_ILLUSTRATION, ID_BLUR_LEVELS,
                   ID_PALE_PENCIL_ILLUSTRATION, ID_COLOR_GLASSES_DARK, ID_COLOR_GLASSES_MEDIUM, ID_COLOR_GLASSES_LIGHT,
                   ID_VELLOQ_FILL_COLOR}) {
        run(id);
        EXPECT_EQ(display(), before) << id;
        EXPECT_TRUE(ui.rows.empty()) << id;
        EXPECT_TRUE(doc->m_pImage->IsBackEmpty()) << id;
        EXPECT_TRUE(fakes.host.frameEnabled) << id;
        EXPECT_EQ(fakes.host.waitDepth, 0) << id;
    }
    // Nine dialogs opened: one per run with a picture, while the five runs without one opened
    // none.
    EXPECT_EQ(effects.dialogs, 9);
    // Cancelled colour commands never write the shared colour key, so the default -1 comes back.
    EXPECT_EQ(profile.getInt("color", "stripe3", -1), -1);
}

// In fit mode at zoom 0.5, a slider-dialog command switches to actual size once and posts its
// message; a colour command started from the same state leaves the counter at 1.
TEST_F(VelloqDormantCommands, GyotakuDialogCommandsSwitchToActualSize)
{
    use();
    effects.fit = true;
    effects.zoomValue = 0.5f;
    answer({0, 2});
    run(ID_BLUR_LEVELS);
    EXPECT_EQ(effects.actualSizes, 1);
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"等倍表示に切り替えます。"});

    // Fit mode and zoom are set again so the colour command starts from the same state as the blur
    // command did.
    effects.fit = true;
    effects.zoomValue = 0.5f;
    answer({kRed});
    run(ID_VELLOQ_FILL_COLOR);  // the colour commands stay in fit mode
    EXPECT_EQ(effects.actualSizes, 1);
}

// The fill and glasses commands read and write one profile key, color/stripe3: each dialog opens
// on the colour last chosen by either command, and its answer is stored back.
TEST_F(VelloqDormantCommands, TheColourCommandsShareOneRememberedColour)
{
    use();
    std::vector<int> opened;
    int next = 0xFFFFFF;
    // v.at(0, -1) is the value the dialog was opened with, or -1 if none; the test records it and
    // answers with next.
    effects.dialog = [&](const EffectDialogSpec& desc, DialogValues& v) {
        EXPECT_STREQ(desc.className, "CColorDialog");
        EXPECT_FALSE(fakes.host.frameEnabled);  // asked under the disabled frame
        opened.push_back(v.at(0, -1));
        v.values = {next};
        return true;
    };
    run(ID_VELLOQ_FILL_COLOR);  // white from the default
    EXPECT_EQ(profile.getInt("color", "stripe3", -1), 0xFFFFFF);
    // Answering white fills every byte of the 24 x 16 display, giving 3 * 24 * 16 = 1152 bytes of
    // 255.
    EXPECT_EQ(display(), Bytes(3 * kW * kH, 255));
    next = kTeal;
    run(ID_COLOR_GLASSES_DARK);
    run(ID_VELLOQ_FILL_COLOR);
    // The first fill opens on the default white, the glasses open on the white the fill stored,
    // and the second fill opens on the teal the glasses stored.
    EXPECT_EQ(opened, (std::vector<int>{0xFFFFFF, 0xFFFFFF, kTeal}));
    EXPECT_EQ(profile.getInt("color", "stripe3", -1), kTeal);
}

// ---- The compose commands ----------------------------------------------------------

class VelloqComposeCommands : public VelloqDormantCommands {
protected:
    // first holds the display at step 0, and current holds the display after the red fill, which
    // is step 1.
    Bytes first, current;

    // Step 0 the pattern picture, step 1 the picture filled red; the fitted
    // mask 0 (inside the outline) on the left half, 255 on the right.
    void SetUp() override
    {
        // Step 0 is recorded by hand under the open-picture name, so each test starts with two
        // history rows before the compose commands run.
        VelloqDormantCommands::SetUp();
        use();
        first = display();
        ASSERT_TRUE(effectProgram().recordStep(*doc, "画像を開く"));
        answer({kRed});
        run(ID_VELLOQ_FILL_COLOR);
        current = display();
        writeMask(kW, kH);
        chooseFirstStep();
    }
    // The dialog's answer: step 0, read into the background as its preview does.
    void chooseFirstStep()
    {
        // Answers as the step dialog does: it sets chosen, reads that step's undo file into the
        // back plane and returns whether the read succeeded.
        ui.chooseStep = [this](int& chosen) {
            chosen = 0;
            return doc->m_pImage->ReadRawImageFileToBack(doc->MakeUndoFileName(0).c_str());
        };
    }
    void writeMask(int w, int h)
    {
        CFwImage mask;
        // Rows lie strideFor(w) bytes apart and start at 255. The first 3 * (w / 2) bytes of each
        // row are cleared, so the left 12 pixels are 0 both for w = 24 and for w = 25.
        std::vector<BYTE> rows(strideFor(w) * static_cast<std::size_t>(h), 255);
        for (int y = 0; y < h; ++y)
            std::fill_n(rows.begin() + static_cast<std::ptrdiff_t>(strideFor(w) * static_cast<std::size_t>(y)),
                        3 * (w / 2), BYTE{0});
        mask.SetDisp(w, h, rows.data());
        // The mask goes to the work file the compose commands read; the ASSERT returns only from
        // this helper.
        ASSERT_TRUE(mask.WriteRawImageFile(doc->WorkFilePath("wux_mask2.tmp").c_str()));
    }
    // Left half from one picture, right half from the other.
    static Bytes halves(const Bytes& left, const Bytes& right)
    {
        // Starts from right and overwrites the first 3 * (kW / 2) = 36 bytes of each 72-byte row
        // with left's bytes, taking rows as packed at 3 * kW bytes.
        Bytes out = right;
        for (int y = 0; y < kH; ++y)
            std::copy_n(left.begin() + 3 * kW * y, 3 * (kW / 2), out.begin() + 3 * kW * y);
        return out;
    }
    // Every refusal must leave the display at current, the two history rows in place, all three
    // planes empty, the frame enabled again and no wait pending.
    void expectUnchanged(const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(display(), current);
        EXPECT_EQ(ui.rows, (std::vector<std::string>{"画像を開く", "塗りつぶし"}));
        CFwImage& image = *doc->m_pImage;
        EXPECT_TRUE(image.IsBackEmpty() && image.IsOverEmpty() && image.IsMaskEmpty());
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
    }
};

TEST_F(VelloqComposeCommands, InsideAndAroundTheOutline)
{
    // With step 0 chosen, the inside of the outline (mask 0, the left half) takes step 0's pixels
    // and the outside keeps the red picture.
    run(ID_COMPOSE_CUT_OUT_REGION);
    EXPECT_EQ(display(), halves(first, current));
    expectRecorded({"画像を開く", "塗りつぶし", "切り抜き範囲を合成"});
    EXPECT_TRUE(doc->m_pImage->IsOverEmpty() && doc->m_pImage->IsMaskEmpty());

    // The current picture is now step 2; 背景を合成 keeps it inside the outline.
    const Bytes composed = display();
    // The background compose swaps the roles: the inside keeps the composed picture and the
    // outside takes step 0.
    run(ID_COMPOSE_BACKGROUND);
    EXPECT_EQ(display(), halves(composed, first));
    expectRecorded({"画像を開く", "塗りつぶし", "切り抜き範囲を合成", "背景を合成"});
}

TEST_F(VelloqComposeCommands, RefusalsLeaveThePictureAndTheHistory)
{
    // Refusal one: Cancel at the step chooser.
    ui.chooseStep = [](int&) { return false; };
    run(ID_COMPOSE_CUT_OUT_REGION);
    expectUnchanged("cancelled");

    ui.chooseStep = [this](int& chosen) {
        // Refusal two: choosing the current step, which is the red fill, makes the command refuse
        // with its same-picture message.
        chosen = doc->m_nCurStep;
        return doc->m_pImage->ReadRawImageFileToBack(doc->MakeUndoFileName(1).c_str());
    };
    run(ID_COMPOSE_BACKGROUND);
    expectUnchanged("the current step chosen");
    EXPECT_EQ(fakes.sink.messages,
              std::vector<std::string>{"合成画像が現在の画像と同一です。\n別の画像を選択してください。"});

    chooseFirstStep();
    // Refusal three: a 25-wide mask against the 24-wide picture is refused.
    writeMask(kW + 1, kH);
    run(ID_COMPOSE_CUT_OUT_REGION);
    expectUnchanged("a mask of another size");
    // Refusal four: with the mask file removed, the background compose refuses as well.
    std::filesystem::remove(doc->WorkFilePath("wux_mask2.tmp"));
    run(ID_COMPOSE_BACKGROUND);
    expectUnchanged("no mask");

    // Dropping the last recorded row leaves one row, and with one row the chooser must not be
    // called; the chooser counts its calls through the comma expression and would cancel.
    ui.rows.pop_back();
    writeMask(kW, kH);
    int asked = 0;
    ui.chooseStep = [&asked](int&) { return ++asked, false; };
    run(ID_COMPOSE_CUT_OUT_REGION);
    EXPECT_EQ(asked, 0);  // one history row: not offered
}

} // namespace
