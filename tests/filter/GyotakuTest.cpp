// "魚拓の設定" (dialog 200) in its twelve modes, and the gyotaku commands
// through it: history names, progress ranges, the values the methods get.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "CommandTable.h"
#include "EffectRunnerTestSupport.h"
#include "GyotakuCommands.h"
#include "GyotakuSettingsDialog.h"
#include "Profile.h"
#include "TestEnvironment.h"
#include "VelloqDocFixture.h"
#include "VelloqIds.h"
#include "ViewFixtures.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>

namespace fs = std::filesystem;

namespace {

// Installs a memory profile, so the slider positions the dialog writes can be read back from
// `profile`.
class GyotakuDialog : public ::testing::Test {
protected:
    platform::MemoryProfile profile;
    testing_support::TestEnvironment env;
    void SetUp() override { platform::setProfile(&profile); }

    template <class W>
    static W* child(QWidget& d, const char* id)
    {
        // The object names are the numeric control ids as text; findChild returns null when no
        // child has that name.
        return d.findChild<W*>(QString::fromLatin1(id));
    }
    // Set up in mode, shown and painted.
    void open(CGyotakuSettingsDialog& d, int mode)
    {
        // The mode must be set before OnInitDialog, which reads it to choose caption, ranges and
        // groups.
        d.m_nMode = mode;
        d.OnInitDialog();
        // Showing, pumping events and repainting both sliders matters, because the tests below
        // find the positions in the profile and the edit boxes only after a paint.
        d.show();
        QApplication::processEvents();
        d.slider1066()->repaint();
        d.slider1067()->repaint();
    }
};

} // namespace

TEST_F(GyotakuDialog, EveryModeSetsCaptionRangesPositionsTextsAndHiddenGroups)
{
    const struct {
        int mode;
        const char* caption;
        int upLow, upHigh, upPos;
        const char* upGroup;  // null: hidden
        int lowLow, lowHigh, lowPos;
        const char* lowGroup;
        bool lowEnabled;
    } cases[] = {
        {1, "絵画風の魚拓", 1, 5, 2, "タッチの粗さ", 1, 5, 2, "光沢", true},
        {2, "透明感のある魚拓", 0, 7, 2, "ぼかし", 0, 7, 0, nullptr, false},
        {3, "ブラックライト", 1, 10, 5, "ライトの強さ", 1, 10, 1, nullptr, false},
        {4, "クリスタル", 1, 10, 5, "ぼかし", 1, 10, 1, nullptr, false},
        {5, "金属化", 1, 7, 3, "光沢", 1, 7, 3, nullptr, false},
        {6, "淡い色で描いたイラスト", 1, 10, 2, "タッチのばらつき", 0, 99, 0, nullptr, false},
        {7, "砂でで描いたイラスト", 1, 10, 2, "砂の拡散", 0, 99, 0, nullptr, false},
        {8, "ぼかす", 1, 5, 2, "ぼかし範囲", 0, 99, 0, nullptr, false},
        {9, "淡い鉛筆で描いたイラスト", 1, 10, 2, "タッチのばらつき", 0, 99, 0, nullptr, false},
        {10, "彩度を強調", 0, 255, 10, nullptr, 1, 100, 10, "効果", true},
        {11, "輝度を強調", 0, 255, 10, "強度", 1, 100, 10, "効果", true},
        {12, "色相を強調", 1, 100, 10, "色相", 1, 100, 10, "効果", true},
    };
    // A fresh dialog per mode keeps one mode's ranges and hidden groups from carrying into the
    // next.
    for (const auto& c : cases) {
        CGyotakuSettingsDialog d;
        d.m_nMode = c.mode;
        d.OnInitDialog();
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(d.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(d.slider1067()->minimum(), c.upLow);
        EXPECT_EQ(d.slider1067()->maximum(), c.upHigh);
        EXPECT_EQ(d.slider1067()->value(), c.upPos);
        auto* upGroup = child<QGroupBox>(d, "1048");
        EXPECT_EQ(upGroup->isHidden(), c.upGroup == nullptr);
        if (c.upGroup) {
            EXPECT_EQ(upGroup->title().toStdString(), c.upGroup);
        }
        if (c.lowGroup || c.mode <= 5) {  // the illustration modes leave the lower slider as it was
            EXPECT_EQ(d.slider1066()->minimum(), c.lowLow);
            EXPECT_EQ(d.slider1066()->maximum(), c.lowHigh);
            EXPECT_EQ(d.slider1066()->value(), c.lowPos);
        }
        auto* lowGroup = child<QGroupBox>(d, "1065");
        EXPECT_EQ(lowGroup->isHidden(), c.lowGroup == nullptr);
        EXPECT_EQ(d.slider1066()->isHidden(), c.lowGroup == nullptr);
        EXPECT_EQ(d.slider1066()->isEnabled(), c.lowEnabled);
        if (c.lowGroup) {
            EXPECT_EQ(lowGroup->title().toStdString(), c.lowGroup);
        }
    }
    // Mode 3's end labels, the resource's texts outside 1 to 12.
    CGyotakuSettingsDialog three;
    three.m_nMode = 3;
    three.OnInitDialog();
    EXPECT_EQ(child<QLabel>(three, "1063")->text().toStdString(), "弱");
    EXPECT_EQ(child<QLabel>(three, "1064")->text().toStdString(), "強");
    CGyotakuSettingsDialog none;
    // 13 is past the twelve modes, so the texts checked below are those the dialog has without a
    // mode.
    none.m_nMode = 13;
    none.OnInitDialog();
    EXPECT_EQ(none.windowTitle().toStdString(), "魚拓の設定");
    EXPECT_EQ(child<QGroupBox>(none, "1048")->title().toStdString(), "筆の太さ");
    EXPECT_EQ(child<QLabel>(none, "1063")->text().toStdString(), "細い");
}

TEST_F(GyotakuDialog, APaintWritesTheValueAtOnceAndCancelKeepsIt)
{
    {
        CGyotakuSettingsDialog d;
        open(d, 1);
        // Mode 1 starts both sliders at 2, and the first paint already stores both positions.
        EXPECT_EQ(profile.getInt("setteiti", "m_remain_pos1", -1), 2);
        EXPECT_EQ(profile.getInt("setteiti", "m_remain_pos2", -1), 2);
        EXPECT_EQ(child<QLineEdit>(d, "1055")->text().toStdString(), "2");
        d.slider1067()->setValue(4);
        d.slider1067()->repaint();
        // Edit 1056 follows slider1067 while 1055 keeps the other value. In mode 1, slider1067's
        // position goes to m_remain_pos2.
        EXPECT_EQ(child<QLineEdit>(d, "1056")->text().toStdString(), "4");
        EXPECT_EQ(profile.getInt("setteiti", "m_remain_pos2", -1), 4);
        d.reject();
        EXPECT_EQ(d.m_nSlider2, 0);  // not exchanged on Cancel
    }
    // A new dialog reads 4 back from the profile, so the value written while painting outlives the
    // Cancel.
    CGyotakuSettingsDialog again;
    again.m_nMode = 1;
    again.OnInitDialog();
    EXPECT_EQ(again.slider1067()->value(), 4);
}

TEST_F(GyotakuDialog, WhereEachModeRemembersItsValues)
{
    const struct {
        int mode;
        const char* key;  // of the shown upper slider; null: nothing written
        const char* unwritten;
    } cases[] = {{2, "m_remain_pos4", "m_remain_pos3"}, {5, "m_remain_pos10", "m_remain_pos9"},
                 {7, "m_remain_pos12", "m_remain_pos11"}, {9, "m_remain_pos14", "m_remain_pos13"},
                 {11, nullptr, "m_remain_pos18"}, {12, nullptr, "m_remain_pos19"}};
    for (const auto& c : cases) {
        // Each mode starts from an empty profile, so -1 means this mode wrote nothing to that key.
        profile = platform::MemoryProfile();
        CGyotakuSettingsDialog d;
        open(d, c.mode);
        // Minimum + 1 lies inside every mode's range, e.g. 1 in mode 2's 0..7 and 2 in mode 5's
        // 1..7.
        d.slider1067()->setValue(d.slider1067()->minimum() + 1);
        d.slider1067()->repaint();
        d.slider1066()->setValue(d.slider1066()->minimum() + 1);
        d.slider1066()->repaint();
        if (c.key) {
            EXPECT_EQ(profile.getInt("setteiti", c.key, -1), d.slider1067()->value()) << c.mode;
        }
        EXPECT_EQ(profile.getInt("setteiti", c.unwritten, -1), -1) << c.mode;
    }
}

TEST_F(GyotakuDialog, OkHandsBothSlidersBack)
{
    CGyotakuSettingsDialog d;
    open(d, 1);
    d.slider1066()->setValue(5);
    d.slider1067()->setValue(1);
    // Only OK copies the sliders out: slider1066 goes to m_nSlider1 and slider1067 to m_nSlider2.
    d.accept();
    EXPECT_EQ(d.m_nSlider1, 5);
    EXPECT_EQ(d.m_nSlider2, 1);
}

TEST(GyotakuKernel, WeightsAndDivisorsOfTheFiveSizes)
{
    const struct {
        int g, divisor;
        std::vector<short> centreRow;
    } cases[] = {{1, 64, {7, 8, 7}},
                 {2, 156, {6, 7, 8, 7, 6}},
                 {3, 264, {5, 6, 7, 8, 7, 6, 5}},
                 {4, 376, {4, 5, 6, 7, 8, 7, 6, 5, 4}},
                 {5, 472, {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3}}};
    for (const auto& c : cases) {
        // A size g gives a (2g + 1) x (2g + 1) kernel. Each centre row rises by one per step to 8
        // in the middle, and the divisor is the sum of all weights, e.g. g = 1 gives 7 + 8 + 7 in
        // its centre row and 64 in all.
        const auto k = gyotakuSharpenKernel(c.g);
        const std::size_t n = static_cast<std::size_t>(2 * c.g + 1);
        ASSERT_EQ(k.size(), n * n);
        EXPECT_EQ(std::accumulate(k.begin(), k.end(), 0), c.divisor) << c.g;
        // The middle row starts at n * (n / 2); for g = 2, n = 5, it is elements 10 to 14.
        EXPECT_EQ(std::vector<short>(k.begin() + static_cast<long>(n * (n / 2)), k.begin() + static_cast<long>(n * (n / 2 + 1))),
                  c.centreRow)
            << c.g;
    }
    // Element 0 is the top-left corner of the 5 x 5 kernel.
    EXPECT_EQ(gyotakuSharpenKernel(2)[0], 5);  // corner
}

namespace {

class GyotakuCommand : public VelloqDocFixture<effect_testing::FakeEffectUi> {
protected:
    std::vector<int> answer;  // lower, upper

    void SetUp() override
    {
        VelloqDocFixture::SetUp();
        // The fake dialog hands `answer` back as the dialog's values and reports OK only when it
        // is non-empty, so clearing `answer` acts as Cancel.
        effects.dialog = [this](const EffectDialogSpec&, DialogValues& v) {
            v.values = answer;
            return !answer.empty();
        };
    }
};

} // namespace

TEST_F(GyotakuCommand, EachCommandOpensItsModeAndRecordsItsName)
{
    const struct {
        void (*run)(CDextrelDoc&);
        int mode;
        const char* name;
        int factor;
    } cases[] = {{OnTransparentGyotaku, 2, "透明感のある魚拓", 5},
                 {OnPaintedGyotaku, 1, "絵画風の魚拓", 4},
                 {OnCrystalGyotaku, 4, "クリスタル", 9},
                 {OnBlackLightGyotaku, 3, "ブラックライト", 9},
                 {OnMetallicGyotaku, 5, "金属（グレー）", 3}};
    answer = {1, 1};
    effects.fit = true;  // a reduced fit: the transparent gyotaku switches to actual size
    effects.zoomValue = 0.5f;
    std::vector<std::string> names;
    for (const auto& c : cases) {
        c.run(*doc);
        EXPECT_EQ(effects.lastDialog, "CGyotakuSettingsDialog");
        EXPECT_EQ(effects.lastMode, c.mode) << c.name;
        // The upper end of the progress range is the case's factor times nine, e.g. 5 * 9 = 45 for
        // the transparent gyotaku.
        EXPECT_EQ(fakes.host.high, c.factor * 9) << c.name;
        names.push_back(c.name);
    }
    EXPECT_EQ(ui.rows, names);
    // Five commands each add one row, and the current step is the zero-based index of the last, 4.
    EXPECT_EQ(doc->m_nCurStep, 4);
    EXPECT_EQ(effects.actualSizes, 1);  // the transparent gyotaku only
    // After every command the frame is enabled again and no wait cursor is left open.
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
}

TEST_F(GyotakuCommand, CancelChangesNothing)
{
    const std::vector<BYTE> before(doc->m_pImage->dispPixels.data(),
                                   doc->m_pImage->dispPixels.data() + doc->m_pImage->dispPixels.size());
    // With an empty answer every dialog reports Cancel.
    answer.clear();
    for (auto run : {OnTransparentGyotaku, OnPaintedGyotaku, OnCrystalGyotaku, OnBlackLightGyotaku, OnMetallicGyotaku})
        run(*doc);
    EXPECT_TRUE(ui.rows.empty());
    // No step is recorded, no progress is begun and the pixels stay as they were.
    EXPECT_EQ(doc->m_nLastStep, -1);
    EXPECT_EQ(std::vector<BYTE>(doc->m_pImage->dispPixels.data(),
                                doc->m_pImage->dispPixels.data() + doc->m_pImage->dispPixels.size()),
              before);
    EXPECT_EQ(fakes.host.beginProgressCalls, 0);
}

TEST_F(GyotakuCommand, NoSecondCommandStartsInsideARunningOne)
{
    answer = {1, 1};
    // While the scope lives, a command is already running. Each command then returns before
    // opening its dialog, so none is shown and nothing is recorded.
    CommandScope running;  // as inside the row pump of another command
    for (auto run : {OnTransparentGyotaku, OnPaintedGyotaku, OnMetallicGyotaku})
        run(*doc);
    EXPECT_EQ(effects.dialogs, 0);
    EXPECT_TRUE(ui.rows.empty());
}

TEST_F(GyotakuCommand, TransparentAtZeroIsTheColourHalftone)
{
    std::unique_ptr<CFwImage> expected(views_testing::makePicture(12, 9));
    expected->CopyDispToBack();
    // The expected picture is built by hand from the same 12 x 9 picture; with both values at 0 it
    // is the colour halftone alone.
    expected->HalftoneColorDiffusion();
    answer = {0, 0};
    OnTransparentGyotaku(*doc);
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(0, std::memcmp(doc->m_pImage->dispPixels.data(), expected->dispPixels.data(), expected->dispPixels.size()));
}

TEST_F(GyotakuCommand, PaintedRunsOilPaintingThenTheSharpening)
{
    std::unique_ptr<CFwImage> expected(views_testing::makePicture(12, 9));
    expected->CopyDispToBack();
    expected->OilPainting(1, 5);
    // The back buffer is freed and copied again, so the sharpening reads the oil-painted picture
    // rather than the original.
    expected->FreeBack();
    expected->CopyDispToBack();
    const auto k = gyotakuSharpenKernel(5);
    // The 11 x 11 kernel of size 5 and its divisor 472 from the table above, at amount 2.5.
    expected->UnsharpMask(k.data(), 11, 472, 2.5f);
    answer = {5, 1};  // 光沢 5, タッチの粗さ 1
    OnPaintedGyotaku(*doc);
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(0, std::memcmp(doc->m_pImage->dispPixels.data(), expected->dispPixels.data(), expected->dispPixels.size()));
}

TEST_F(GyotakuCommand, TheFrameRunsThemByIdAndGreysThemWithoutAPicture)
{
    platform::CommandTable commands;
    registerGyotakuCommands(commands);
    answer = {1, 3};
    // A registered command runs through its id, and execute reports true.
    EXPECT_TRUE(commands.execute(ID_GYOTAKU_METALLIC));
    EXPECT_EQ(ui.rows, std::vector<std::string>{"金属（グレー）"});
    doc->m_bComposite = 1;
    // With a composite set, or with no picture, the commands' update reports them disabled.
    EXPECT_FALSE(commands.update(ID_GYOTAKU_TRANSPARENT).enabled);
    doc->m_bComposite = 0;
    doc->m_pImage.reset();
    EXPECT_FALSE(commands.update(ID_GYOTAKU_PAINTED).enabled);
}
