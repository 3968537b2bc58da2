// The light-source, metal, liquid, painting and washi commands: each row opens
// its dialog in its mode, hands the dialog's values to its method (the gloss
// as 80 - gloss), records one step with its name and sets its progress range;
// values the dialog leaves out are the dialog's start values; Cancel and a
// missing picture change nothing.
#include "EffectRunnerTestSupport.h"

#include "ArtValues.h"
#include "DialogRecord.h"
#include "ResourceIds.h"

#include <functional>

using namespace effect_testing;

namespace {

constexpr int kW = 24;
constexpr int kH = 16;

// The molten metal's smoothing kernel as the effect documents it (rows 6 to
// 10 repeat rows 4 to 0).
const short kPyramid[121] = {
    1, 2, 2, 3, 3, 3, 3, 3, 2, 2, 1,  //
    2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 2,  //
    2, 3, 4, 4, 5, 5, 5, 4, 4, 3, 2,  //
    3, 4, 4, 5, 6, 6, 6, 5, 4, 4, 3,  //
    3, 4, 5, 6, 7, 7, 7, 6, 5, 4, 3,  //
    3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3,  //
    3, 4, 5, 6, 7, 7, 7, 6, 5, 4, 3,  //
    3, 4, 4, 5, 6, 6, 6, 5, 4, 4, 3,  //
    2, 3, 4, 4, 5, 5, 5, 4, 4, 3, 2,  //
    2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 2,  //
    1, 2, 2, 3, 3, 3, 3, 3, 2, 2, 1,  //
};

// The display the method makes from the fresh picture, called directly; with
// backup, the display is copied to the background first, as the template does.
Bytes expectedDisplay(const Method& method, bool backup = true)
{
    return methodDisplay(kW, kH, method, backup);
}

Method molten(int passes, int period, bool gray)
{
    return [=](CFwImage& i) {
        i.CopyDispToOver();
        for (int p = 0; p < passes; ++p)
            i.ConvolveOverInPlace(kPyramid, 11, 472);
        i.CopyOverToBack();
        i.FreeOver();
        if (gray)
            i.MetallizeGray(period);
        else
            i.MetallizeColor(period);
    };
}

Method washi(int roughness, int radius)
{
    return [=](CFwImage& i) {
        i.CopyDispToBack();
        i.SprayUniform(roughness);
        i.CopyDispToBack();
        i.Painting(radius, 24);
    };
}

class ArtCommands : public EffectFixture {
protected:
    void freshPicture()
    {
        doc->m_pImage = patternPicture(kW, kH);
    }

    void runAndCheck(int id, const char* dialog, int mode, std::vector<int> values, const char* name, int high,
                     const Bytes& expected)
    {
        checkRow({id, dialog, mode, std::move(values), name, high, nullptr}, kW, kH, expected);
    }
};

constexpr int kColour = 0x3366CC;  // red 0xCC, green 0x66, blue 0x33

TEST_F(ArtCommands, EachRowPassesItsDialogsValuesToItsMethod)
{
    const RowCase table[] = {
        {ID_LIGHT_SOURCE_SPHERE, "CLightSourceDlg", 0, recordValues(LightSourceValues{3, 11, 9, 5, kColour}),
         "光源を追加（球体）",
         2 * kH,
         [](CFwImage& i) { i.AddLightSphere(9, 5, 11, 3, 0xCC, 0x66, 0x33); }},
        {ID_LIGHT_SOURCE_CROSS_LASER, "CLightSourceDlg", 1, recordValues(LightSourceValues{3, 11, 9, 5, kColour}),
         "光源を追加（クロスレーザー）", 2 * kH,
         [](CFwImage& i) { i.AddLightCrossLaser(9, 5, 11, 3, 0xCC, 0x66, 0x33); }},
        {ID_PICTURE_FRAME, "CLightSourceDlg", 2, recordValues(LightSourceValues{4, 11, 9, 5, kColour}), "額縁", 2 * kH,
         [](CFwImage& i) { i.PictureFrame(4, 0xCC, 0x66, 0x33); }},
        // Gloss 10 is the period 70, gloss 70 the period 10.
        {ID_TEXTURE_METAL_GRAY, "CMetalDlg", 1, recordValues(MetalValues{10}), "金属（グレー）", 3 * kH,
         [](CFwImage& i) { i.MetallizeGray(70); }},
        {ID_TEXTURE_METAL_COLOR, "CMetalDlg", 0, recordValues(MetalValues{70}), "金属（カラー）", 2 * kH,
         [](CFwImage& i) { i.MetallizeColor(10); }},
        {ID_TEXTURE_MOLTEN_METAL_GRAY, "CLiquidDlg", 0, recordValues(LiquidValues{2, 25}), "溶けた金属（グレー）",
         5 * kH,
         molten(2, 55, true), false},
        {ID_TEXTURE_MOLTEN_METAL_COLOR, "CLiquidDlg", 1, recordValues(LiquidValues{3, 40}), "溶けた金属（カラー）",
         5 * kH,
         molten(3, 40, false), false},
        // The period first, then the effect.
        {ID_ART_ILLUSTRATION, "CLiquidDlg", 2, recordValues(LiquidValues{120, 45}), "イラスト", 3 * kH,
         [](CFwImage& i) { i.Illustration(35, 120); }},
        {ID_ART_PAINTING, "CPaintingDlg", 0, recordValues(PaintingValues{2, 7}), "絵画", 2 * kH,
         [](CFwImage& i) { i.Painting(2, 7); }},
        {ID_ART_WASHI, "CWashiDlg", 0, recordValues(WashiValues{2, 24, 6}), "和紙", 7 * kH,
         washi(6, 2), false},
    };
    for (const RowCase& c : table)
        checkRow(c, kW, kH);
}

TEST_F(ArtCommands, ValuesTheDialogLeavesOutAreItsStartValues)
{
    // 24 x 16: d = 28, light size 1, spread 14, centre (12, 8); frame width
    // min(24, 16) / 20 = 0; washi roughness 24 / 10 / 10 = 0.
    const RowCase table[] = {
        {ID_LIGHT_SOURCE_SPHERE, "CLightSourceDlg", 0, {}, "光源を追加（球体）", 2 * kH,
         [](CFwImage& i) { i.AddLightSphere(12, 8, 14, 1, 255, 255, 255); }},
        {ID_PICTURE_FRAME, "CLightSourceDlg", 2, {}, "額縁", 2 * kH,
         [](CFwImage& i) { i.PictureFrame(0, 255, 255, 255); }},
        {ID_TEXTURE_METAL_GRAY, "CMetalDlg", 1, {}, "金属（グレー）", 3 * kH,
         [](CFwImage& i) { i.MetallizeGray(70); }},
        {ID_TEXTURE_MOLTEN_METAL_GRAY, "CLiquidDlg", 0, {}, "溶けた金属（グレー）", 4 * kH,
         molten(1, 70, true), false},
        // Gloss 30 and effect 31.
        {ID_ART_ILLUSTRATION, "CLiquidDlg", 2, {}, "イラスト", 3 * kH,
         [](CFwImage& i) { i.Illustration(50, 31); }},
        {ID_ART_PAINTING, "CPaintingDlg", 0, {}, "絵画", 2 * kH, [](CFwImage& i) { i.Painting(3, 24); }},
        {ID_ART_WASHI, "CWashiDlg", 0, {}, "和紙", 8 * kH, washi(0, 3), false},
    };
    for (const RowCase& c : table)
        checkRow(c, kW, kH);
}

TEST_F(ArtCommands, APaintingRankBeyondTheWindowStillRecordsTheUnchangedPicture)
{
    // (2r + 1)^2 values in the window: ranks 9 and 25 are past its end.
    freshPicture();
    const Bytes before = display();
    for (const std::vector<int>& values : {std::vector<int>{1, 9}, std::vector<int>{2, 25}}) {
        runAndCheck(ID_ART_PAINTING, "CPaintingDlg", 0, values, "絵画", 2 * kH, before);
    }
    // With radius 1 the washi's fixed brightness 24 paints nothing: the
    // sprayed picture alone.
    runAndCheck(ID_ART_WASHI, "CWashiDlg", 0, recordValues(WashiValues{1, 24, 5}), "和紙", 6 * kH,
                expectedDisplay([](CFwImage& i) { i.SprayUniform(5); }));
}

TEST_F(ArtCommands, TheFilterProgramNamesTheGreyMetalPlainly)
{
    const EffectCommand* row = effectProgram().find(ID_TEXTURE_METAL_GRAY);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->velloqName, "金属");
}

TEST_F(ArtCommands, CancelOrNoPictureChangesNothing)
{
    freshPicture();
    const Bytes before = display();
    const int ids[] = {ID_LIGHT_SOURCE_SPHERE, ID_LIGHT_SOURCE_CROSS_LASER, ID_PICTURE_FRAME, ID_TEXTURE_METAL_GRAY,
                       ID_TEXTURE_METAL_COLOR, ID_TEXTURE_MOLTEN_METAL_GRAY, ID_TEXTURE_MOLTEN_METAL_COLOR,
                       ID_ART_ILLUSTRATION, ID_ART_PAINTING, ID_ART_WASHI};
    for (int id : ids)
        run(id);
    EXPECT_EQ(effects.dialogs, 10);
    EXPECT_EQ(display(), before);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_TRUE(doc->m_pImage->IsOverEmpty());
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(fakes.host.waitBegun, 0);

    doc->m_pImage.reset();
    effects.dialog = [](const EffectDialogSpec&, DialogValues&) { return true; };
    for (int id : ids)
        run(id);
    EXPECT_EQ(effects.dialogs, 10);
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_EQ(fakes.host.waitBegun, 0);
}

} // namespace
