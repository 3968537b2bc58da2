// Velloq's photo-edit commands on a faked dialog: the planes they prepare,
// Cancel restoring the picture, OK recording each command's kernels and blend
// as one step, the redo cut, the switch to actual size, the information
// command and the menu that reaches them.
#include "EffectRunnerTestSupport.h"

#include "FilterFrame.h"
#include "PhotoEditCommands.h"
#include "VelloqEffectCommands.h"
#include "VelloqIds.h"

#include <QStringList>

#include <functional>
#include <set>

using namespace effect_testing;

namespace {

// Width and height are unequal, so a swapped axis would show. In the OK test kH also sets the
// expected progress range (5 * kH = 85) and its final position (17).
constexpr int kW = 23, kH = 17;

// Compares every byte of the plane's copy with zero; a plane with no bytes also counts as all
// zero, because std::all_of is true on an empty range.
bool allZero(const Plane& p)
{
    const Bytes b = plane(p);
    return std::all_of(b.begin(), b.end(), [](BYTE v) { return v == 0; });
}

// Each test gets the base effect fixture plus the Velloq command set, so run(id) dispatches the
// photo-edit commands.
class PhotoEditCommands : public EffectFixture {
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        // Runs only after the base SetUp, so the commands are installed on a fixture that is
        // already set up.
        installVelloqEffectCommands();
    }
    // Puts a fresh pattern picture into the document. WithoutAPictureNothingHappens never calls
    // it.
    void use(int w = kW, int h = kH)
    {
        doc->m_pImage = patternPicture(w, h);
    }
    // The dialog answers OK with these members (CPhotoEditDialog::results).
    void answer(std::vector<int> members)
    {
        // members is captured by value, so the lambda keeps its own vector after answer returns.
        // Returning true is taken as OK, with v.values as the dialog's results.
        effects.dialog = [members](const EffectDialogSpec&, DialogValues& v) {
            v.values = members;
            return true;
        };
    }
};

// Each of three different commands must stop before opening the dialog, add no history row and
// never start the wait cursor.
TEST_F(PhotoEditCommands, WithoutAPictureNothingHappens)
{
    answer({10, 10});
    for (int id : {ID_PHOTO_FLASH, ID_PHOTO_COLOR_LIGHT, ID_PHOTO_SWIMMING_GYOTAKU_LEFT}) {
        run(id);
        EXPECT_EQ(effects.dialogs, 0);
        EXPECT_TRUE(ui.rows.empty());
        EXPECT_EQ(fakes.host.waitBegun, 0);
    }
}

// The hook checks the planes as they are when the dialog opens: back and save equal the display,
// and the work plane exists and is cleared. It then leaves a preview in the display and answers
// Cancel (false).
TEST_F(PhotoEditCommands, TheDialogSeesThePreparedPlanesAndCancelPutsTheDisplayBack)
{
    use();
    const Bytes before = display();
    effects.dialog = [&](const EffectDialogSpec& desc, DialogValues& v) {
        CFwImage& image = *doc->m_pImage;
        EXPECT_STREQ(desc.className, "CPhotoEditDialog");
        EXPECT_EQ(v.mode, 1);
        EXPECT_EQ(plane(image.backPixels), before);
        EXPECT_EQ(plane(image.savePixels), before);
        EXPECT_TRUE(image.hasPlane(image.workPixels));
        EXPECT_TRUE(allZero(image.workPixels));
        // What a preview leaves in the display.
        image.FillWorkPreview(0, 0, 0, 2, 3, 10, 9);
        image.BlendWithStrengthPreview(0.9, 2, 3, 10, 9);
        // Confirms that the preview really changed the display, so the later equality with before
        // proves a restore and not an untouched picture.
        EXPECT_NE(plane(image.dispPixels), before);
        return false;
    };
    // After Cancel the picture must be back and nothing recorded: no row, no step file, no
    // progress, no message. The temp_file counter still returns the -9 default.
    run(ID_PHOTO_FLASH);
    EXPECT_EQ(effects.dialogs, 1);
    EXPECT_EQ(display(), before);
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), -9);
    EXPECT_EQ(fakes.host.waitBegun, 0);
    EXPECT_EQ(fakes.host.beginProgressCalls, 0);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// Each command's kernels and blend, written out from the command table.
struct OkCase {
    int id;
    int mode;
    std::vector<int> members;
    std::function<void(CFwImage&)> kernels;
    const char* row;
};

TEST_F(PhotoEditCommands, OkRecordsTheCommandsKernelsAndBlendAsOneStep)
{
    // Per-unit scales. Soft focus with member 30 blends at -0.009 * 30 = -0.27. Hue emphasis with
    // member 20 replaces the hue with -(3.14 - 20 * 0.0628) = -1.884.
    const double soft = 0.9 / 100, hue = 6.28 / 100;
    // Flash {7, 40}, for example, becomes WorkGaussianBlur(7) and BlendWithStrength(0.03 * 40 =
    // 1.2). The other entries' kernel arguments are written out literally rather than derived from
    // members.
    const OkCase cases[] = {
        {ID_PHOTO_FLASH, 1, {7, 40}, [](CFwImage& i) { i.WorkGaussianBlur(7); i.BlendWithStrength(0.03 * 40); },
         "フラッシュ"},
        {ID_PHOTO_SOFT_FOCUS, 4, {5, 30}, [=](CFwImage& i) { i.WorkGaussianBlur(5); i.BlendWithStrength(-soft * 30); },
         "ソフトフォーカス"},
        {ID_PHOTO_SOFTEN_DARK, 38, {3, 60},
         [=](CFwImage& i) { i.WorkGaussianBlur(3); i.BlendDarkWithStrength(-soft * 60); },
         "暗いところをソフトに"},
        {ID_PHOTO_HUE_EMPHASIS, 36, {20, 15}, [=](CFwImage& i) {
             i.ReplaceHue(-1 * (3.14 - 20 * hue));
             i.BlendWithStrength(0.03 * 15);
         }, "色相の強調"},
        {ID_PHOTO_LUMINANCE_EMPHASIS, 35, {40, 10},
         [](CFwImage& i) { i.ReplaceLuma(215); i.BlendWithStrength(0.03 * 10); }, "輝度の強調"},
        {ID_PHOTO_SATURATION_EMPHASIS, 33, {10, 70},
         [](CFwImage& i) { i.ReplaceChroma(0.0); i.BlendWithStrength(0.03 * 70); }, "彩度の強調"},
        {ID_PHOTO_LIGHT_AND_SHADOW, 34, {10, 25}, [](CFwImage& i) {
             const double luma = i.MeanLuma(), chroma = i.MeanChroma();
             i.ReplaceLumaAndChroma(chroma, luma);
             i.BlendWithStrength(0.01 * 25);
         }, "光と影を強調"},
        {ID_PHOTO_BRIGHTEN_BRIGHT, 20, {0, 80, 0, 0, 0, 0, 255, 200, 0}, [](CFwImage& i) {
             i.FillWork(0, 55, 255);
             i.BlendBrightWithStrength(0.01 * 80);
         }, "明るいところをより明るく"},
        {ID_PHOTO_CRISP_MONO, 7, {4, 20}, [](CFwImage& i) {
             i.WorkGaussianBlur(4);
             i.BlendWithStrength(0.03 * 20);
             i.GreyDisplay();
         }, "白黒くっきり"},
        {ID_PHOTO_WATERCOLOR, 40, {6, 99},
         [](CFwImage& i) { i.WorkGaussianBlur(6); i.PickLighterOrDarkerPixel(false); }, "水彩画"},
        {ID_PHOTO_STRONG_LIGHT, 32, {2, 10}, [](CFwImage& i) {
             i.WorkGaussianBlur(2);
             i.MergeLighterOrDarker(false);
             i.BlendWithStrength(0.05 * 10);
         }, "光を強く（銀鱗）"},
        {ID_PHOTO_DEEPEN_DARK, 23, {10, 45},
         [](CFwImage& i) { i.NegativeToWork(); i.BlendDarkWithStrength(0.01 * 45); },
         "暗いところを濃く"},
        {ID_PHOTO_DESATURATE, 41, {10, 50}, [](CFwImage& i) { i.GreyToWork(); i.BlendWithStrength(-0.01 * 50); },
         "彩度を下げる"},
        // Strength 29: radius 3 in both kernels, divisor 1 in the blur of くっきり.
        {ID_PHOTO_FOCUS_CORRECTION, 2, {29, 20}, [](CFwImage& i) { i.TentBlur(3, 3); i.BlendWithStrength(0.03 * 20); },
         "ピント修正"},
        {ID_PHOTO_CRISP, 8, {29, 20}, [](CFwImage& i) { i.TentBlur(3, 1); i.AdaptiveSharpen(0.05 * 20, 3); },
         "くっきり"},
        {ID_PHOTO_CRISP_BRIGHT, 28, {9, 50}, [](CFwImage& i) {
             i.MeanOfDarkerNeighbours(1, 1);
             i.BlendWithStrength(0.03 * 50);
         }, "明るくくっきり"},
        {ID_PHOTO_COLOR_GYOTAKU, 10, {2, 100, 30, 0, 0, 0, 255, 255, 255, 250, 214, 186}, [](CFwImage& i) {
             i.LumaRankFilter(2);
             i.ColourProximityBlend(-0.01 * 100, 30.0, 250.0, 214.0, 186.0);
         }, "カラー魚拓"},
        {ID_PHOTO_SWIMMING_GYOTAKU_LEFT, 43, {30, 10, 5, 40}, [](CFwImage& i) {
             i.SwimmingGyotakuKernel(30.0, 10, 5, 11, 40);
             i.PickLighterOrDarkerPixel(false);
         }, "泳ぐ魚拓（左向き）"},
        {ID_PHOTO_SWIMMING_GYOTAKU_UP, 46, {20, 250, 9, 70}, [](CFwImage& i) {
             i.SwimmingGyotakuKernel(20.0, 250, 9, 13, 70);
             i.PickLighterOrDarkerPixel(false);
         }, "泳ぐ魚拓（上向き）"},
        {ID_PHOTO_SWIMMING_WATERCOLOR, 42, {12, 30, 15, 0}, [](CFwImage& i) {
             i.SwimmingGyotakuKernel(12.0, 30, 15, 11, 0);
             i.PickLighterOrDarkerPixel(false);
         }, "泳ぐ水彩画"},
    };
    // The document gets a picture here, but each case below replaces it again.
    use();
    std::vector<std::string> rows;
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.id);
        // The reference gets the same preparation as the command gives: display copied to back and
        // work cleared. The case's kernels then run, so its display plane is the exact expected
        // result.
        std::unique_ptr<CFwImage> expected(patternPicture(kW, kH));
        expected->CopyDispToBack();
        expected->ClearWork();
        c.kernels(*expected);

        // Each case starts from the same fresh pattern rather than the previous result. The
        // history is not reset, though, so rows grows by one each case and expectRecorded checks
        // the whole list.
        doc->m_pImage = patternPicture(kW, kH);
        const Bytes before = display();
        answer(c.members);
        // Reset so that the final position reflects only this command's run.
        fakes.host.pos = 0;
        run(c.id);
        EXPECT_EQ(effects.lastMode, c.mode);
        rows.push_back(c.row);
        expectRecorded(rows);
        EXPECT_EQ(display(), plane(expected->dispPixels));
        const CFwImage& image = *doc->m_pImage;
        // After OK the work plane is cleared again and save still holds the display from before
        // the command.
        EXPECT_TRUE(allZero(image.workPixels));
        EXPECT_EQ(plane(image.savePixels), before);
        // Only the step-file writer steps the bar.
        EXPECT_EQ(fakes.host.high, 5 * kH);
        EXPECT_EQ(fakes.host.pos, kH);
        EXPECT_EQ(fakes.host.operation, c.row);
    }
}

// Three contrast runs make steps 0 to 2. Setting the current step back to 0 stands for two undos,
// so the next OK deletes rows 2 and then 1, newest first, and records vivid after the first
// contrast row.
TEST_F(PhotoEditCommands, OkAfterTwoUndosCutsTheNewerSteps)
{
    use();
    answer({10, 20});
    for (int i = 0; i < 3; ++i)
        run(ID_PHOTO_CONTRAST);
    doc->m_nCurStep = 0;
    run(ID_PHOTO_VIVID);
    EXPECT_EQ(ui.deletedRows, (std::vector<int>{2, 1}));
    expectRecorded({"全体的に濃く（コントラスト）", "ビビットカラー"});
}

// A fit view at half size. The first run happens before answer installs an OK, and it must neither
// warn nor switch to actual size. Only the OK run does both, once.
TEST_F(PhotoEditCommands, OnlyOkSwitchesAFitViewBelowActualSize)
{
    use();
    effects.fit = true;
    effects.zoomValue = 0.5f;
    run(ID_PHOTO_COLOR_LIGHT);
    EXPECT_TRUE(fakes.sink.messages.empty());
    EXPECT_EQ(effects.actualSizes, 0);
    answer({0, 50, 0, 0, 0, 0, 255, 255, 255});
    run(ID_PHOTO_COLOR_LIGHT);
    EXPECT_EQ(fakes.sink.messages, (std::vector<std::string>{"等倍表示に切り替えます。"}));
    EXPECT_EQ(effects.actualSizes, 1);
}

// Runs once with no picture and once with a picture in composite state. Both must show the same
// text without a dialog or a row.
TEST_F(PhotoEditCommands, TheInformationCommandShowsItsTextInAnyState)
{
    run(ID_PHOTO_ABOUT);
    use();
    doc->m_bComposite = true;
    run(ID_PHOTO_ABOUT);
    EXPECT_EQ(fakes.sink.messages, (std::vector<std::string>(2, kAboutPhotoEditText)));
    EXPECT_EQ(effects.dialogs, 0);
    EXPECT_TRUE(ui.rows.empty());
}

// Linear search of the direct submenus only. It returns the first whose title matches the UTF-8
// literal, or null when none does.
const MenuSpec* submenu(const MenuSpec& parent, const char* title)
{
    for (const MenuSpec& m : parent.submenus)
        if (m.title == QString::fromUtf8(title))
            return &m;
    return nullptr;
}

TEST_F(PhotoEditCommands, TheMenuReachesThirtyThreeCommandsAndTheInformation)
{
    // The main menu has exactly two entries, and the second holds the four neighbouring submenus
    // checked next.
    const std::vector<MenuSpec> menu = velloqMainMenu();
    ASSERT_EQ(menu.size(), 2u);
    const MenuSpec& edit = menu[1];
    QStringList order;
    for (const MenuSpec& m : edit.submenus)
        order << m.title;
    const QStringList neighbours = {QStringLiteral("魚拓画像処理（オリジナル）"), QStringLiteral("魚拓画像処理（ほのかるて）"),
                                    QStringLiteral("画像処理フィルター"), QStringLiteral("泳ぐ魚拓")};
    // indexOf gives -1 when the title is absent; the ASSERT stops the test before mid is taken on
    // that.
    const qsizetype first = order.indexOf(neighbours[0]);
    ASSERT_GE(first, 0);
    EXPECT_EQ(order.mid(first, 4), neighbours);

    const MenuSpec* photo = submenu(edit, "魚拓画像処理（ほのかるて）");
    ASSERT_NE(photo, nullptr);
    // The photo menu is three submenu markers, a separator (0), then the information command.
    constexpr int S = MenuSpec::kSubmenu;
    EXPECT_EQ(photo->commands, (std::vector<int>{S, S, S, 0, ID_PHOTO_ABOUT}));
    const struct {
        const MenuSpec* parent;
        const char* title;
        std::vector<int> ids;
    } popups[] = {
        {photo, "写真の編集",
         {ID_PHOTO_FOCUS_CORRECTION, 0, ID_PHOTO_CRISP, ID_PHOTO_CRISP_BRIGHT, ID_PHOTO_CRISP_DARK, 0,
          ID_PHOTO_SOFT_FOCUS, ID_PHOTO_SOFTEN_BRIGHT, ID_PHOTO_SOFTEN_DARK, 0, ID_PHOTO_HAZE, ID_PHOTO_WATERCOLOR, 0,
          ID_PHOTO_FLASH, ID_PHOTO_CRISP_MONO}},
        {photo, "色の編集",
         {ID_PHOTO_COLOR_LIGHT, 0, ID_PHOTO_VIVID, ID_PHOTO_VIVID_BRIGHT, ID_PHOTO_VIVID_DARK, 0, ID_PHOTO_HUE_EMPHASIS,
          ID_PHOTO_SATURATION_EMPHASIS, ID_PHOTO_LUMINANCE_EMPHASIS, 0, ID_PHOTO_DESATURATE}},
        {photo, "光の編集",
         {ID_PHOTO_STRONG_LIGHT, ID_PHOTO_DEEP_SHADOW, ID_PHOTO_LIGHT_AND_SHADOW, 0, ID_PHOTO_BRIGHTEN, ID_PHOTO_DARKEN,
          ID_PHOTO_BRIGHTEN_BRIGHT, ID_PHOTO_BRIGHTEN_DARK, 0, ID_PHOTO_CONTRAST, ID_PHOTO_DEEPEN_BRIGHT,
          ID_PHOTO_DEEPEN_DARK}},
        {&edit, "泳ぐ魚拓",
         {ID_PHOTO_SWIMMING_GYOTAKU_LEFT, ID_PHOTO_SWIMMING_GYOTAKU_RIGHT, ID_PHOTO_SWIMMING_GYOTAKU_UP,
          ID_PHOTO_SWIMMING_GYOTAKU_DOWN}},
    };
    // Separators (0) are skipped and duplicates collapse in the set. The four lists hold 11 + 8 +
    // 10 + 4 = 33 command ids.
    std::set<int> reached;
    for (const auto& p : popups) {
        const MenuSpec* m = submenu(*p.parent, p.title);
        ASSERT_NE(m, nullptr) << p.title;
        EXPECT_EQ(m->commands, p.ids) << p.title;
        for (int id : p.ids)
            if (id)
                reached.insert(id);
    }
    EXPECT_EQ(reached.size(), 33u);

    // Every command has a row of its own; the swimming items keep their short
    // menu texts while their rows carry the long names.
    for (const PhotoEditCommand& c : photoEditCommands()) {
        const EffectCommand* row = effectProgram().find(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->kind, EffectKind::Special);
        EXPECT_NE(row->special, nullptr);
        EXPECT_NE(photoEditRecipe(c.mode), nullptr) << c.id;
    }
    // This is four more than the 33 the popups reach. ID_PHOTO_SWIMMING_WATERCOLOR, which the OK
    // test runs, appears in none of the popup lists here.
    EXPECT_EQ(photoEditCommands().size(), 37u);
    ASSERT_NE(effectProgram().find(ID_PHOTO_ABOUT), nullptr);
    // Looks for the left swimming item's short menu text among all menu texts.
    bool leftText = false;
    for (const CommandText& t : velloqMenuTexts())
        leftText |= t.id == ID_PHOTO_SWIMMING_GYOTAKU_LEFT && t.text == QStringLiteral("左向き");
    EXPECT_TRUE(leftText);
}

} // namespace
