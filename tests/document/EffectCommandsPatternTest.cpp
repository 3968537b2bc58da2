// The pattern, blinds and button commands, the random-polygon and
// polygon-mosaic commands and the light-diffusion commands: each row opens its
// dialog in its mode, hands the dialog's values to its method in the right
// places, records one step with its name and sets its progress range; Cancel
// and a missing picture change nothing.
#include "EffectRunnerTestSupport.h"

#include "DialogRecord.h"
#include "LightValues.h"
#include "PatternValues.h"

#include <functional>

using namespace effect_testing;

namespace {

using Method = std::function<void(CFwImage&)>;
using I = CFwImage;

constexpr int kW = 48;
constexpr int kH = 32;
constexpr int kTwiceH = 2 * kH;

// The display the method makes from the fresh picture, called directly.
Bytes expectedDisplay(const Method& method)
{
    std::unique_ptr<CFwImage> copy(patternPicture(kW, kH));
    copy->CopyDispToBack();
    method(*copy);
    return plane(copy->dispPixels);
}

struct Case {
    int id;
    const char* dialog;
    int mode;
    std::vector<int> values;
    const char* name;
    int high;
    Method method;
};

class PatternCommands : public EffectFixture {
protected:
    std::vector<std::string> recorded;
    // What the dialog was handed before it ran.
    std::vector<int> seen;

    void freshPicture(int w = kW, int h = kH)
    {
        doc->m_pImage = patternPicture(w, h);
    }

    // Runs the case on a fresh picture with the dialog answering its values;
    // checks the dialog, the recorded step, the progress range and the display.
    void runAndCheck(const Case& c)
    {
        SCOPED_TRACE(testing::Message() << c.id << " " << testing::PrintToString(c.values));
        freshPicture();
        effects.dialog = [this, &c](const EffectDialogSpec&, DialogValues& v) {
            seen = v.values;
            v.values = c.values;
            return true;
        };
        const int dialogsBefore = effects.dialogs;
        run(c.id);
        EXPECT_EQ(effects.dialogs, dialogsBefore + 1);
        EXPECT_EQ(effects.lastDialog, c.dialog);
        EXPECT_EQ(effects.lastMode, c.mode);
        recorded.push_back(c.name);
        expectRecorded(recorded);
        EXPECT_EQ(fakes.host.high, c.high);
        EXPECT_EQ(display(), expectedDisplay(c.method));
    }

    // Every id cancelled, then every id without a picture: nothing changes,
    // and without a picture no dialog opens.
    void expectCancelAndNoPictureChangeNothing(std::initializer_list<int> ids)
    {
        freshPicture();
        const Bytes before = display();
        for (int id : ids)
            run(id);
        EXPECT_EQ(effects.dialogs, static_cast<int>(ids.size()));
        EXPECT_EQ(display(), before);
        EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
        EXPECT_TRUE(stepFiles().empty());
        EXPECT_TRUE(ui.rows.empty());
        EXPECT_EQ(fakes.host.waitBegun, 0);

        doc->m_pImage.reset();
        effects.dialog = [](const EffectDialogSpec&, DialogValues&) { return true; };
        for (int id : ids)
            run(id);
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
    const std::vector<int> patterns = recordValues(PatternCellValues{.red = 0x11,
                                                                     .green = 0x22,
                                                                     .blue = 0x33,
                                                                     .spacing = 9,
                                                                     .radius = 7,
                                                                     .brightness = 40,
                                                                     .shading = 3,
                                                                     .light = 4,
                                                                     .colour = 0x332211});
    const Case table[] = {
        {32960, "CPatternDlg", 0, patterns, "円板", kTwiceH,
         [](I& i) { i.Discs(9, 7.0 / 9, 0x11, 0x22, 0x33); }},
        {32961, "CPatternDlg", 1, patterns, "球", kTwiceH,
         [](I& i) { i.Spheres(9, 3, 40, 7.0 / 9, 0x11, 0x22, 0x33, 4); }},
        {32963, "CPatternDlg", 2, patterns, "柄入りの球", kTwiceH,
         [](I& i) { i.PatternedSpheres(9, 3, 40, 7.0 / 9, 0x11, 0x22, 0x33, 4); }},
        {32962, "CPatternDlg", 3, patterns, "丸く盛上げる", kTwiceH,
         [](I& i) { i.RaisedDiscs(9, 3, 40, 7.0 / 9); }},
        {32964, "CPatternDlg", 4, patterns, "柄入りの円板", kTwiceH,
         [](I& i) { i.PatternedDiscs(9, 7.0 / 9, 0x11, 0x22, 0x33); }},
        // The honeycombs: the radius as the cell size, ratio 1.1, light 0,
        // whatever the hidden spacing and light sliders hold.
        {32965, "CPatternDlg", 5, patterns, "蜂の巣", kTwiceH,
         [](I& i) { i.Spheres(7, 3, 40, 1.1, 0x11, 0x22, 0x33, 0); }},
        {32966, "CPatternDlg", 6, patterns, "柄入りの蜂の巣", kTwiceH,
         [](I& i) { i.PatternedSpheres(7, 3, 40, 1.1, 0x11, 0x22, 0x33, 0); }},
        // Nothing handed back: the opening positions and the profile colour.
        {32960, "CPatternDlg", 0, {}, "円板", kTwiceH, [](I& i) { i.Discs(20, 0.8, 0x60, 0x50, 0x40); }},
        {32961, "CPatternDlg", 1, {}, "球", kTwiceH, [](I& i) { i.Spheres(20, 5, 50, 0.8, 0x60, 0x50, 0x40, 0); }},

        {32930, "CBlindsDlg", 1, recordValues(BlindsValues{12, -255, 70}), "ブラインド（縦方向）", kTwiceH,
         [](I& i) { i.BlindsVertical(12, -25.5); }},
        {32931, "CBlindsDlg", 0, recordValues(BlindsValues{12, -255, 70}), "ブラインド（横方向）", kTwiceH,
         [](I& i) { i.BlindsHorizontal(12, -25.5); }},
        {32932, "CBlindsDlg", 2, recordValues(BlindsValues{12, -255, 70}), "ブラインド（左斜め)", kTwiceH,
         [](I& i) { i.BlindsLeftDiagonal(12, -25.5); }},
        {32933, "CBlindsDlg", 3, recordValues(BlindsValues{12, -255, 70}), "ブラインド（右斜め)", kTwiceH,
         [](I& i) { i.BlindsRightDiagonal(12, -25.5); }},
        {32937, "CBlindsDlg", 4, recordValues(BlindsValues{12, -255, 70}), "ブラインド（縦横）", kTwiceH,
         [](I& i) { i.BlindsGrid(12, -25.5, 7.0); }},
        {32938, "CBlindsDlg", 5, recordValues(BlindsValues{12, 0, 70}), "ブラインド（両斜め）", kTwiceH,
         [](I& i) { i.BlindsBothDiagonals(12, 0.0, 7.0); }},
        {32937, "CBlindsDlg", 4, {}, "ブラインド（縦横）", kTwiceH, [](I& i) { i.BlindsGrid(30, 3.0, 3.0); }},

        {32934, "CButtonReliefDlg", 0, recordValues(ButtonReliefValues{5, -40, 90}), "ボタン", kTwiceH, [](I& i) { i.Button(5, -40, 90); }},
        // The height opens at a twentieth of the shorter side.
        {32934, "CButtonReliefDlg", 0, {}, "ボタン", kTwiceH, [](I& i) { i.Button(kH / 20, 128, 128); }},
    };
    for (const Case& c : table)
        runAndCheck(c);
}

TEST_F(PatternCommands, PatternBlindsAndButtonCancelOrNoPictureChangeNothing)
{
    expectCancelAndNoPictureChangeNothing({32960, 32965, 32930, 32938, 32934});
}


TEST_F(PatternCommands, PolygonRowsPassTheFinenessAndSideAndCountTheRandomCells)
{
    // 48 x 32: fineness 1 to 16, opening at 8; cells down = n x 32 / 48.
    const std::vector<int> start{kW, kH, 1, 16};
    const auto answer = [&start](int fineness) {
        std::vector<int> v = start;
        v.push_back(fineness);
        return v;
    };
    const Case table[] = {
        {32940, "CRandomPolygonDlg", 0, answer(9), "ランダムな三角形", 9 * 6 + kH, [](I& i) { i.RandomTriangles(9, 6); }},
        {32941, "CRandomPolygonDlg", 1, answer(9), "ランダムな四角形", 9 * 6 + kH,
         [](I& i) { i.RandomRectangles(9, 6); }},
        // Fineness left out: the opening position.
        {32940, "CRandomPolygonDlg", 0, start, "ランダムな三角形", 8 * 5 + kH, [](I& i) { i.RandomTriangles(8, 5); }},
        // No cells down, or none across: passed on as they are.
        {32941, "CRandomPolygonDlg", 1, answer(1), "ランダムな四角形", kH, [](I& i) { i.RandomRectangles(1, 0); }},
        {32940, "CRandomPolygonDlg", 0, answer(0), "ランダムな三角形", kH, [](I& i) { i.RandomTriangles(0, 0); }},

        {32957, "CPolygonMosaicDlg", 0, recordValues(PolygonMosaicValues{7}), "正三角形", kTwiceH, [](I& i) { i.TriangleMosaic(7); }},
        {32958, "CPolygonMosaicDlg", 1, recordValues(PolygonMosaicValues{7}), "ひし形", kTwiceH, [](I& i) { i.DiamondMosaic(7); }},
        {32959, "CPolygonMosaicDlg", 2, recordValues(PolygonMosaicValues{7}), "正六角形", kTwiceH, [](I& i) { i.HexagonMosaic(7); }},
        {32959, "CPolygonMosaicDlg", 2, {}, "正六角形", kTwiceH, [](I& i) { i.HexagonMosaic(20); }},
    };
    for (const Case& c : table) {
        runAndCheck(c);
        if (c.id == 32940 || c.id == 32941) {
            EXPECT_EQ(seen, start) << c.id;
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
        {640, 480, {640, 480, 19, 240}, 129, 129 * 96 + 480},
        {480, 640, {480, 640, 19, 240}, 20, 20 * 26 + 640},
        // Too narrow for a fineness above 0.
        {20, 600, {20, 600, 0, 10}, 0, 600},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        freshPicture(c.w, c.h);
        effects.dialog = [this, &c](const EffectDialogSpec&, DialogValues& v) {
            seen = v.values;
            v.values.push_back(c.fineness);
            return true;
        };
        run(32941);
        EXPECT_EQ(seen, c.start);
        EXPECT_EQ(fakes.host.high, c.high);
    }
    EXPECT_EQ(ui.rows.size(), std::size(table));
}

TEST_F(PatternCommands, PolygonCancelOrNoPictureChangeNothing)
{
    expectCancelAndNoPictureChangeNothing({32940, 32941, 32957, 32958, 32959});
}

// The radians a light command passes for a whole degree.
double radians(int degrees)
{
    return degrees * 3.14159265358979 * (1.0 / 180);
}

TEST_F(PatternCommands, LightRowsPassRadiusAnglesInRadiansAndTheThresholdByte)
{
    const Case table[] = {
        // radius, angle(s) in degrees, threshold
        {32868, "CLineLightDlg", 0, recordValues(LineLightValues{3, -90, 200}), "光の拡散（ライン）", kTwiceH,
         [](I& i) { i.LightLine(3, radians(-90), 200); }},
        {32869, "CCrossLightDlg", 0, recordValues(CrossLightValues{3, 30, -60, 200}), "光の拡散（クロス）", kTwiceH,
         [](I& i) { i.LightCross(3, radians(30), radians(-60), 200); }},
        {32870, "CSnowLightDlg", 0, recordValues(SnowLightValues{3, -20, 40, 80, 200}), "光の拡散（スノー）", kTwiceH,
         [](I& i) { i.LightSnow(3, radians(-20), radians(40), radians(80), 200); }},
        {32871, "CCloudDlg", 0, recordValues(CloudLightValues{3, 200}), "光の拡散（クラウド）", kTwiceH, [](I& i) { i.LightCloud(3, 200); }},
        // Only the threshold's low byte is passed.
        {32871, "CCloudDlg", 0, recordValues(CloudLightValues{3, 256 + 180}), "光の拡散（クラウド）", kTwiceH, [](I& i) { i.LightCloud(3, 180); }},
        // Nothing handed back: the opening positions.
        {32868, "CLineLightDlg", 0, {}, "光の拡散（ライン）", kTwiceH, [](I& i) { i.LightLine(20, 0.0, 255); }},
        {32869, "CCrossLightDlg", 0, {}, "光の拡散（クロス）", kTwiceH,
         [](I& i) { i.LightCross(20, radians(45), radians(-45), 255); }},
        {32870, "CSnowLightDlg", 0, {}, "光の拡散（スノー）", kTwiceH,
         [](I& i) { i.LightSnow(20, radians(-30), radians(30), radians(90), 255); }},
        {32871, "CCloudDlg", 0, {}, "光の拡散（クラウド）", kTwiceH, [](I& i) { i.LightCloud(20, 255); }},
    };
    for (const Case& c : table)
        runAndCheck(c);
}

TEST_F(PatternCommands, LightCancelOrNoPictureChangeNothing)
{
    expectCancelAndNoPictureChangeNothing({32868, 32869, 32870, 32871});
}

} // namespace
