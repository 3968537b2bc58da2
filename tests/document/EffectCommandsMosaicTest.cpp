// The mosaic and cell commands: each row opens its dialog in its mode, picks
// the method its radio group names, hands the dialog's values to it in the
// right places, records one step with its name and sets its progress range;
// Cancel changes nothing.
#include "EffectRunnerTestSupport.h"

#include "DialogRecord.h"
#include "MosaicValues.h"
#include "ResourceIds.h"

#include <functional>

using namespace effect_testing;

namespace {

constexpr int kW = 24;
constexpr int kH = 16;
constexpr int kTwiceH = 2 * kH;

class MosaicCommands : public EffectFixture {
protected:
    // The mosaic rows all open their dialog in mode 0.
    void runAndCheck(int id, const char* dialog, std::vector<int> values, const char* name, int high,
                     const Method& method)
    {
        checkRow({id, dialog, 0, std::move(values), name, high, method}, kW, kH);
    }
};

TEST_F(MosaicCommands, EachRowPassesItsDialogValuesToTheMethodItsRadioGroupPicks)
{
    using I = CFwImage;
    const struct {
        int id;
        const char* dialog;
        std::vector<int> values;
        const char* name;
        int high;
        Method method;
    } table[] = {
        {ID_MOSAIC_CHOCOLATE, "CTileMosaicDlg", recordValues(TileMosaicValues{7, 5, 2, 60, 2, 0}), "板チョコ", kTwiceH,
         [](I& i) { i.ChocolateBarHorizontalFeed(7, 5, 2, 60, 60, 2); }},
        {ID_MOSAIC_CHOCOLATE, "CTileMosaicDlg", recordValues(TileMosaicValues{7, 5, 2, -255, 3, 1}), "板チョコ", kTwiceH,
         [](I& i) { i.ChocolateBarVerticalFeed(7, 5, 2, -255, -255, 3); }},
        // No feed button: no method, the step is still recorded.
        {ID_MOSAIC_CHOCOLATE, "CTileMosaicDlg", recordValues(TileMosaicValues{7, 5, 2, 60, 2, 2}),
         "板チョコ", kTwiceH, nullptr},
        // radius, light, shade (tenths), squareness, overlap
        {ID_MOSAIC_BEADS, "CBeadsDlg", recordValues(BeadsValues{4, 90, 255, 3, 0}), "ビーズ", kTwiceH,
         [](I& i) { i.Beads(4, 90.0, 25.5, 3); }},
        {ID_MOSAIC_BEADS, "CBeadsDlg", recordValues(BeadsValues{4, 90, 255, 3, 1}), "ビーズ", kTwiceH,
         [](I& i) { i.BeadsDouble(4, 90.0, 25.5, 3); }},
        {ID_MOSAIC_CIRCLE, "CCircleMosaicDlg", recordValues(CircleMosaicValues{5, 20}), "円形", 3 * kH,
         [](I& i) { i.CircleMosaic(5, 20); }},
        // width, length, light, shade (tenths), stagger, feed, roundness
        {ID_MOSAIC_CYLINDER, "CCylinderDlg", recordValues(CylinderValues{6, 5, 80, 45, 2, 0, 1}), "円筒", kTwiceH,
         [](I& i) { i.CylinderHorizontalFeed(6, 5, 80.0, 4.5, true, 2); }},
        {ID_MOSAIC_CYLINDER, "CCylinderDlg", recordValues(CylinderValues{6, 5, 80, 45, 3, 1, 0}), "円筒", kTwiceH,
         [](I& i) { i.CylinderVerticalFeed(6, 5, 80.0, 4.5, false, 3); }},
        // radius, light, shade (tenths), type
        {ID_MOSAIC_CRYSTAL, "CCrystalDlg", recordValues(CrystalValues{4, 70, 30, 0}), "結晶", kTwiceH,
         [](I& i) { i.CrystalUp(4, 70.0, 3.0); }},
        {ID_MOSAIC_CRYSTAL, "CCrystalDlg", recordValues(CrystalValues{4, 70, 30, 1}), "結晶", kTwiceH,
         [](I& i) { i.CrystalDown(4, 70.0, 3.0); }},
        // radius, light, shade, the radio index: type and shade factor
        {ID_MOSAIC_WEAVE, "CWeaveDlg", recordValues(WeaveValues{4, 70, 255, 0}), "縦横組織", kTwiceH,
         [](I& i) { i.Weave(4, 70.0, 25.5, 5); }},
        {ID_MOSAIC_WEAVE, "CWeaveDlg", recordValues(WeaveValues{4, 70, 255, 8}), "縦横組織", kTwiceH,
         [](I& i) { i.Weave(4, 70.0, 1.0, 1); }},
        {ID_MOSAIC_WEAVE, "CWeaveDlg", recordValues(WeaveValues{4, 70, 100, 12}), "縦横組織", kTwiceH, nullptr},
        // width, length, shape
        {ID_GLASS_EFFECT, "CGlassDlg", recordValues(GlassValues{5, 4, 0}), "ガラス効果", kTwiceH,
         [](I& i) { i.GlassTriangles(5, 4); }},
        {ID_GLASS_EFFECT, "CGlassDlg", recordValues(GlassValues{5, 4, 1}), "ガラス効果", kTwiceH,
         [](I& i) { i.GlassDiamonds(5, 4); }},
        {ID_GLASS_EFFECT, "CGlassDlg", recordValues(GlassValues{5, 4, 2}), "ガラス効果", kTwiceH,
         [](I& i) { i.GlassHexagons(5, 4); }},
        // width, length (quarters of the block), centre x, centre y
        {ID_GLASS_PYRAMID, "CPyramidDlg", recordValues(PyramidValues{10, 12, 20, 20}), "四角錘", kTwiceH,
         [](I& i) { i.SquarePyramid(40, 48, 20, 20); }},
        {ID_GLASS_PYRAMID, "CPyramidDlg", recordValues(PyramidValues{2, 3, 5, 8}), "四角錘", kTwiceH,
         [](I& i) { i.SquarePyramid(8, 12, 5, 8); }},
    };
    for (const auto& c : table)
        runAndCheck(c.id, c.dialog, c.values, c.name, c.high, c.method);
}

TEST_F(MosaicCommands, WeaveShadeFactorsAreTenthsExceptForTheKnits)
{
    // Every radio index of the weave dialog with the type it names.
    const int types[] = {5, 4, 10, 9, 2, 3, 7, 8, 1, 6, 11, 12};
    for (int index = 0; index < 12; ++index) {
        const double shade = (index == 8 || index == 9) ? 40 * 0.00392156862745098 : 4.0;
        const int type = types[index];
        runAndCheck(ID_MOSAIC_WEAVE, "CWeaveDlg", recordValues(WeaveValues{3, 50, 40, index}), "縦横組織", kTwiceH,
                    [=](CFwImage& i) { i.Weave(3, 50.0, shade, type); });
    }
}

TEST_F(MosaicCommands, ValuesTheDialogLeavesOutAreItsOpeningPositions)
{
    runAndCheck(ID_MOSAIC_CHOCOLATE, "CTileMosaicDlg", {}, "板チョコ", kTwiceH,
                [](CFwImage& i) { i.ChocolateBarHorizontalFeed(50, 40, 10, 50, 50, 1); });
    runAndCheck(ID_MOSAIC_BEADS, "CBeadsDlg", {}, "ビーズ", kTwiceH, [](CFwImage& i) { i.Beads(10, 100.0, 10.0, 0); });
    runAndCheck(ID_GLASS_PYRAMID, "CPyramidDlg", {}, "四角錘", kTwiceH,
                [](CFwImage& i) { i.SquarePyramid(40, 40, 20, 20); });
}

TEST_F(MosaicCommands, CancelChangesNothing)
{
    doc->m_pImage = patternPicture(kW, kH);
    const Bytes before = display();
    const int ids[] = {ID_MOSAIC_CHOCOLATE, ID_MOSAIC_BEADS, ID_MOSAIC_CIRCLE, ID_MOSAIC_CYLINDER, ID_MOSAIC_CRYSTAL,
                       ID_MOSAIC_WEAVE, ID_GLASS_EFFECT, ID_GLASS_PYRAMID};
    for (int id : ids)
        run(id);
    EXPECT_EQ(effects.dialogs, 8);
    EXPECT_EQ(display(), before);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(fakes.host.waitBegun, 0);
    // The diagonal weave has no shared row.
    EXPECT_FALSE(runEffectCommand(*doc, ID_MOSAIC_WEAVE_DIAGONAL));
}

} // namespace
