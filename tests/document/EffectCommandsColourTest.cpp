// The colour and tone, colour-dialog, hue and noise commands: each recorded
// command shows what its image method makes with the dialog's members passed
// in the right places; cancel changes nothing; the colour-dialog commands keep
// one colour per command in the profile; the fixed noise records nothing.
#include "EffectRunnerTestSupport.h"

#include "ColourValues.h"
#include "DialogRecord.h"
#include "ResourceIds.h"

#include <functional>
#include <iterator>

using namespace effect_testing;

namespace {

using Rows = std::vector<std::string>;
using Direct = std::function<void(CFwImage&)>;

constexpr int kW = 24, kH = 16;

// The display that method makes from the picture's display as background.
Bytes directly(const Direct& method, int w = kW, int h = kH)
{
    // Builds a fresh pattern picture of its own, so the expected display never passes through the
    // command path under test.
    std::unique_ptr<CFwImage> copy(patternPicture(w, h));
    // Gives the method a background equal to the display, as the document has before it runs a
    // command. Methods that paint from the background, such as the fixed noise below, would
    // otherwise see none.
    copy->CopyDispToBack();
    method(*copy);
    // Only the display plane is compared; the background and over planes of the copy are dropped
    // with it.
    return plane(copy->dispPixels);
}

// Helpers that give each case a fresh picture and a scripted dialog answer.
class ColourCommands : public EffectFixture {
protected:
    void newPicture(int w = kW, int h = kH)
    {
        // Puts the same pattern in the document that directly() starts from, so a command's result
        // can be compared byte for byte.
        doc->m_pImage = patternPicture(w, h);
    }
    void answer(std::vector<int> values)
    {
        // The stub writes the case's values into the dialog record and returns true, as a
        // confirmed dialog does. The values are captured by copy because the lambda outlives the
        // argument.
        effects.dialog = [values](const EffectDialogSpec&, DialogValues& v) {
            v.values = values;
            return true;
        };
    }
};

} // namespace

TEST_F(ColourCommands, EachCommandRunsItsMethodWithTheDialogMembers)
{
    const struct {
        int id;
        const char* row;
        const char* dialog;  // "" : no settings dialog
        int mode;
        // recordValues flattens a dialog's value struct into the int list that the stub hands
        // back.
        std::vector<int> values;
        int factor;  // progress range in image heights
        // The call the row must match, with the dialog members traced into place. Contrast 100
        // becomes Levels(0, 255, 100, 155, 0) and -100 becomes Levels(0, 255, -100, 355, 0), the
        // upper limit being 255 minus the value. Gamma {10, 20, 5} becomes 1.0, 2.0, 0.5.
        // Horizontal hue gradient {30, 10, 0} passes 10 before 30. The noise rows pick
        // AddNoiseUniform or AddNoiseRandom by the last value, 0 or 1.
        Direct method;
    } table[] = {
        {ID_COLOR_BRIGHTNESS, "明るさ", "CToneDlg", 2, recordValues(ToneValues{30}), 2,
         [](CFwImage& i) { i.ChangeBrightness(30); }},
        {ID_COLOR_CONTRAST, "コントラスト", "CToneDlg", 1, recordValues(ToneValues{100}), 2,
         [](CFwImage& i) { i.Levels(0, 255, 100, 155, 0); }},
        {ID_COLOR_CONTRAST, "コントラスト", "CToneDlg", 1, recordValues(ToneValues{-100}), 2,
         [](CFwImage& i) { i.Levels(0, 255, -100, 355, 0); }},
        {ID_COLOR_POSTERIZE, "ポスタリゼーション", "CToneDlg", 3, recordValues(ToneValues{3}), 2,
         [](CFwImage& i) { i.Posterize(3); }},
        {ID_COLOR_TWO_LEVEL, "二階調", "CToneDlg", 4, recordValues(ToneValues{100}), 2,
         [](CFwImage& i) { i.TwoTone(100); }},
        {ID_COLOR_HUE_SATURATION, "色相・彩度", "CColorAdjustDlg", 3, recordValues(ColourAdjustValues{30, -40, 20}), 2,
         [](CFwImage& i) { i.ChangeHSB(30, -40, 20); }},
        {ID_COLOR_BALANCE, "カラーバランス", "CColorAdjustDlg", 1, recordValues(ColourAdjustValues{10, -20, 30}), 2,
         [](CFwImage& i) { i.ChangeRGB(10, -20, 30); }},
        {ID_COLOR_GAMMA, "ガンマ補正", "CColorAdjustDlg", 5, recordValues(ColourAdjustValues{10, 20, 5}), 2,
         [](CFwImage& i) { i.Gamma(1.0, 2.0, 0.5); }},
        {ID_COLOR_HISTOGRAM, "ヒストグラム補正", "CHistogramDlg", 0, recordValues(HistogramValues{20, 200, 1}), 2,
         [](CFwImage& i) { i.Levels(0, 255, 20, 200, 1); }},
        {ID_COLOR_FILTER_SINGLE_HUE, "カラーフィルタ（単一色相）", "CHueFilterDlg", 0,
         recordValues(HueFilterValues{45}), 2,
         [](CFwImage& i) { i.SingleHueFilter(45); }},
        {ID_HUE_GRADIENT_HORIZONTAL, "色相グラデーション（水平）", "CHueGradientDlg", 0,
         recordValues(HueGradientValues{30, 10, 0}), 2,
         [](CFwImage& i) { i.HueGradientHorizontal(10, 30); }},
        {ID_HUE_GRADIENT_CONCENTRIC, "色相グラデーション（同心円）", "CHueGradientDlg", 3,
         recordValues(HueGradientValues{-60, 7, 0}), 2,
         [](CFwImage& i) { i.HueGradientConcentric(7, -60); }},
        {ID_HUE_GRADIENT_ROTATION, "色相グラデーション（回転）", "CHueGradientDlg", 4,
         recordValues(HueGradientValues{0, 1, 0}), 2,
         [](CFwImage& i) { i.HueGradientRotation(5, 0); }},
        {ID_HUE_GRADIENT_RIGHT_DIAGONAL, "色相グラデーション（右斜め）", "CHueGradientDlg", 5,
         recordValues(HueGradientValues{90, 3, 0}), 2,
         [](CFwImage& i) { i.HueGradientRightDiagonal(3, 90); }},
        {ID_HUE_GRADIENT_HEXAGON, "色相グラデーション（正六角形回転）", "CHueGradientDlg", 6,
         recordValues(HueGradientValues{0, 1, 20}), 2,
         [](CFwImage& i) { i.HueGradientHexagonRotation(20, 5, 0); }},
        {ID_NOISE_ADD, "ノイズを加える", "CAddNoiseDlg", 0, recordValues(NoiseValues{255, 0, 0, 1, 10, 0}), 3,
         [](CFwImage& i) { i.AddNoiseUniform(255, 0, 0, 10, 10, 1, 1); }},
        {ID_NOISE_ADD, "ノイズを加える", "CAddNoiseDlg", 0, recordValues(NoiseValues{0, 255, 0, 2, 10, 1}), 3,
         [](CFwImage& i) { i.AddNoiseRandom(0, 255, 0, 2, 2, 10); }},
        {ID_NOISE_REMOVE, "ノイズを除去", "", 0, {}, 2, [](CFwImage& i) { i.RemoveNoise(); }},
        {ID_COLOR_SHAKE, "ぶれ", "CShakeDlg", 0, recordValues(ShakeValues{3, -2}), 2,
         [](CFwImage& i) { i.Shake(3, -2); }},
        {ID_COLOR_BRIGHTNESS_MAX, "明るさの最大値", "CBrightnessMaxMinDlg", 0,
         recordValues(BrightnessMaxMinValues{2, 1}), 2,
         [](CFwImage& i) { i.MaxBrightness(2, 1); }},
        {ID_COLOR_BRIGHTNESS_MIN, "明るさの最小値", "CBrightnessMaxMinDlg", 1,
         recordValues(BrightnessMaxMinValues{20, 8}), 2,
         [](CFwImage& i) { i.MinBrightness(20, 8); }},
    };
    // Rows accumulate across the cases because expectRecorded is given the whole list recorded so
    // far, not just this case's row.
    Rows expected;
    for (const auto& c : table) {
        SCOPED_TRACE(c.row);
        SCOPED_TRACE(c.id);
        // A fresh picture per case keeps one case's result from feeding the next.
        newPicture();
        const Bytes before = display();
        answer(c.values);
        // The empty name and the mode -1 are sentinels. For the remove-noise row, whose dialog is
        // "", lastDialog must stay empty, which proves no dialog opened.
        effects.lastDialog.clear();
        effects.lastMode = -1;
        run(c.id);
        expected.push_back(c.row);
        expectRecorded(expected);
        EXPECT_EQ(effects.lastDialog, c.dialog);
        // A mode is only meaningful when a dialog opened.
        if (*c.dialog) {
            EXPECT_EQ(effects.lastMode, c.mode);
        }
        // The progress range is a whole number of image heights: 2 x 16 = 32 for most rows, 3 x 16
        // = 48 for added noise.
        EXPECT_EQ(fakes.host.high, c.factor * kH);
        // Guards against a method that leaves the pattern unchanged, which would make the equality
        // below hold for any command.
        EXPECT_NE(display(), before);
        EXPECT_EQ(display(), directly(c.method));
    }
}

// effects.dialog is left as the fixture sets it, so each effect dialog gets the fixture's default
// answer. The test relies on that answer cancelling.
TEST_F(ColourCommands, CancelledDialogsChangeNothing)
{
    newPicture();
    const Bytes before = display();
    for (int id : {ID_COLOR_BRIGHTNESS, ID_COLOR_HISTOGRAM, ID_COLOR_HUE_SATURATION, ID_COLOR_FILTER_SINGLE_HUE,
                   ID_HUE_GRADIENT_HEXAGON, ID_NOISE_ADD, ID_COLOR_BRIGHTNESS_MIN, ID_COLOR_FILTER_HIGH_DENSITY,
                   ID_STRIPE_HORIZONTAL})
        run(id);
    // Fill goes through the document's own fill dialog on ui, not through effects.dialog. That is
    // why the counts below are 9 and 1.
    run(ID_COLOR_FILL);  // the document's fill dialog
    EXPECT_EQ(effects.dialogs, 9);
    EXPECT_EQ(ui.fillDialogs, 1);
    EXPECT_EQ(display(), before);
    // -9 is a default that no stored value here takes, so each check proves that the key was never
    // written: no temp-file counter, no stripe colour.
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), -9);
    EXPECT_EQ(profile.getInt("color", "stripe3", -9), -9);
    EXPECT_EQ(profile.getInt("color", "stripe1", -9), -9);
    // Cancel must also undo the UI state: the frame enabled again and the wait cursor fully
    // popped.
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
}

TEST_F(ColourCommands, ColourDialogCommandsKeepOneColourEach)
{
    const struct {
        int id;
        const char* key;
        const char* row;
        // Each command's image method takes the colour as 0x00BBGGRR in one word.
        void (CFwImage::*method)(std::uint32_t);
    } table[] = {
        {ID_STRIPE_HORIZONTAL, "stripe1", "ストライプ（水平）", &CFwImage::ColorFilterStripeHorizontal},
        {ID_STRIPE_VERTICAL, "stripe2", "ストライプ（垂直）", &CFwImage::ColorFilterStripeVertical},
        {ID_COLOR_FILTER_HIGH_DENSITY, "stripe3", "カラーフィルタ（高濃度）", &CFwImage::ColorFilterHigh},
        {ID_COLOR_FILTER_MEDIUM_DENSITY, "stripe5", "カラーフィルタ（中濃度）", &CFwImage::ColorFilterMedium},
        {ID_COLOR_FILTER_LOW_DENSITY, "stripe4", "カラーフィルタ（低濃度）", &CFwImage::ColorFilterLow},
    };
    Rows expected;
    // These are shared by reference with the dialog stub. offered is the dialog's first preset
    // value, or -1 if it has none.
    int offered = -1;
    bool underWaitCursor = false;
    int chosen = 0;
    effects.dialog = [&](const EffectDialogSpec& desc, DialogValues& v) {
        EXPECT_STREQ(desc.className, "CColorDialog");
        offered = v.at(0, -1);
        // Records whether the colour dialog opened while the wait cursor was active and the frame
        // disabled.
        underWaitCursor = fakes.host.waitDepth > 0 && !fakes.host.frameEnabled;
        v.values = {chosen};
        return true;
    };
    for (std::size_t n = 0; n < std::size(table); ++n) {
        const auto& c = table[n];
        SCOPED_TRACE(c.row);
        // First run: the dialog offers white; confirming it unchanged paints
        // white and stores it.
        newPicture();
        // White, the colour the dialog offers before anything is stored.
        chosen = 0xFFFFFF;
        run(c.id);
        EXPECT_EQ(offered, 0xFFFFFF);
        EXPECT_TRUE(underWaitCursor);
        EXPECT_EQ(profile.getInt("color", c.key, -9), 0xFFFFFF);
        expected.push_back(c.row);
        expectRecorded(expected);
        EXPECT_EQ(display(), directly([&](CFwImage& i) { (i.*c.method)(0xFFFFFF); }));
        // 2 x 16 = 32.
        EXPECT_EQ(fakes.host.high, 2 * kH);

        // A colour of its own, offered again next time; the commands not yet
        // run still offer white.
        newPicture();
        // A distinct colour per command, such as 0x302012 for the third row, so a command that
        // read or wrote another row's key would fail.
        chosen = 0x00302010 + static_cast<int>(n);
        run(c.id);
        EXPECT_EQ(profile.getInt("color", c.key, -9), chosen);
        expected.push_back(c.row);
        expectRecorded(expected);
        EXPECT_EQ(display(), directly([&](CFwImage& i) { (i.*c.method)(static_cast<std::uint32_t>(chosen)); }));
        // A third run checks that the stored colour is offered back. It is recorded too, hence the
        // extra row.
        run(c.id);
        EXPECT_EQ(offered, chosen);
        expected.push_back(c.row);
        // The keys of later rows are still absent, so each command writes only its own key.
        for (std::size_t m = n + 1; m < std::size(table); ++m)
            EXPECT_EQ(profile.getInt("color", table[m].key, -9), -9);
    }
}

TEST_F(ColourCommands, FillPaintsTheDocumentDialogsColour)
{
    newPicture();
    bool dialogBeforeCursor = false;
    ui.fill = [&](FillDialogValues& v) {
        // The fill dialog must open before the wait cursor; the colour-dialog commands above open
        // theirs under it.
        dialogBeforeCursor = fakes.host.waitDepth == 0;
        v.m_color = 0x00302010;  // red 0x10, green 0x20, blue 0x30
        return true;
    };
    run(ID_COLOR_FILL);
    EXPECT_TRUE(dialogBeforeCursor);
    expectRecorded(Rows{"塗りつぶし"});
    // FillDisp takes red, green and blue separately: 0x00302010 splits into 0x10, 0x20, 0x30 from
    // the low byte up.
    EXPECT_EQ(display(), directly([](CFwImage& i) { i.FillDisp(0x10, 0x20, 0x30); }));
    EXPECT_EQ(doc->m_dlgFill.m_color, 0x00302010);  // kept for the next use
    // Fill never uses the effect dialog path.
    EXPECT_EQ(effects.dialogs, 0);
}

TEST_F(ColourCommands, FixedNoisePaintsFromTheBackgroundWithoutAStep)
{
    // Without a background nothing changes, whatever the dialog answers.
    newPicture(40, 30);
    const Bytes before = display();
    run(ID_NOISE_FIXED_RANDOM);
    // The dialog still opens even though there is no background to paint from.
    EXPECT_EQ(effects.lastDialog, "CAddNoiseDlg");
    EXPECT_EQ(display(), before);

    // With one, even a cancelled dialog paints the yellow dots; no step, no
    // row, no redraw.
    doc->m_pImage->CopyDispToBack();
    run(ID_NOISE_FIXED_RANDOM);
    // Both runs opened the dialog.
    EXPECT_EQ(effects.dialogs, 2);
    EXPECT_NE(display(), before);
    // The arguments are fixed whatever the dialog answered. The size is 40 x 30 to match the
    // picture.
    EXPECT_EQ(display(), directly([](CFwImage& i) { i.AddNoiseRandom(255, 255, 0, 3, 3, 100); }, 40, 30));
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_TRUE(ui.rows.empty());
    // No mode was shown, so no redraw happened.
    EXPECT_TRUE(effects.shownModes.empty());
}
