// Pile and roll, colour-filter-dialog and printed-matter commands.
//
// The pile, roll and colour filter dialogs hand back typed records
// (FilterValues.h); the colour dialog its chosen colour (COLORREF) as the one
// value.
#include "EffectCommandGroups.h"

#include "CFwImage.h"
#include "DialogRecord.h"
#include "FilterValues.h"
#include "Numeric.h"
#include "Profile.h"
#include "ResourceIds.h"

#include <array>
#include <cstdint>

namespace {

// ---- Dialog members -------------------------------------------------------------

constexpr std::size_t kChosenColour = 0;

// The int is converted modulo 2^32, so a value that is negative as an int keeps its bit pattern;
// for example, -1 becomes 0xFFFFFFFF.
std::uint32_t colourAt(const DialogValues& v, std::size_t i)
{
    return static_cast<std::uint32_t>(v.at(i));
}

// The colour is read in COLORREF layout, with red in the low byte. For example, 0x00336699 gives
// red 0x99, and the two helpers below give green 0x66 and blue 0x33.
BYTE redOf(std::uint32_t c)
{
    return static_cast<BYTE>(c & 0xFF);
}
BYTE greenOf(std::uint32_t c)
{
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
BYTE blueOf(std::uint32_t c)
{
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// ---- Progress ranges ----------------------------------------------------------------

int widthPlusHeight(const CFwImage& image, const DialogValues&)
{
    // For a 640 x 480 picture, the range is 1120 steps.
    return image.width + image.height;
}

int fourTimesHeight(const CFwImage& image, const DialogValues&)
{
    // Four passes of one step per row each; a height of 100 gives a range of 400.
    return 4 * image.height;
}

// The vertical roll leaves 2 x trunc(height / 2pi) rows; the method and the
// step writer each step once per new row.
int twiceRolledHeight(const CFwImage& image, const DialogValues&)
{
    // The quotient is truncated before the multiply. For a height of 628, 628 / 6.2832 ≈ 99.95
    // truncates to 99, so the range is 4 x 99 = 396.
    return 4 * platform::truncToInt(image.height / (platform::kPi + platform::kPi));
}

// ---- Pile family -------------------------------------------------------------------

using PileMethod = void (CFwImage::*)(int, double, int, int);

// Gloss off runs the command's own direction with flag 0; gloss on (the
// dialog's opening state) the opposite direction with flag 1.
template <PileMethod Own, PileMethod Opposite, bool Tile>
void runPile(CFwImage& image, const DialogValues& v)
{
    // The record starts from PileValues::absent(), so any field the dialog leaves out keeps that
    // record's value.
    const auto p = readRecord(v, PileValues::absent());
    // The Tile flag picks the random-tile reading of the same record's step and band. The length
    // is passed unchanged to either direction.
    if (!p.glossOn())
        (image.*Own)(p.length, p.step(Tile), p.band(Tile), 0);
    else
        (image.*Opposite)(p.length, p.step(Tile), p.band(Tile), 1);
}

// Twelve rows in three groups of four: plain piles, random tiles and brightness piles, with
// CPileDlg modes 0 to 11 in table order. Each row pairs its own direction with the opposite one
// for the gloss-on case.
void appendPileRows(std::vector<EffectCommand>& rows)
{
    using I = CFwImage;
    // Each entry holds the command id, its caption and its CPileDlg mode, the runner, and whether
    // the pile runs along columns.
    const struct {
        int id;
        const char* name;
        int mode;
        EffectMethod run;
        bool vertical;
    } piles[] = {
        {ID_PILE_LEFT_TO_RIGHT, "パイル（左から右へ）", 0, runPile<&I::PileLeftToRight, &I::PileRightToLeft, false>,
         false},
        {ID_PILE_RIGHT_TO_LEFT, "パイル（右から左へ）", 1, runPile<&I::PileRightToLeft, &I::PileLeftToRight, false>,
         false},
        {ID_PILE_TOP_TO_BOTTOM, "パイル（上から下へ）", 2, runPile<&I::PileTopToBottom, &I::PileBottomToTop, false>,
         true},
        {ID_PILE_BOTTOM_TO_TOP, "パイル（下から上へ）", 3, runPile<&I::PileBottomToTop, &I::PileTopToBottom, false>,
         true},
        {ID_RANDOM_TILE_LEFT_TO_RIGHT, "ランダムタイル（左から右へ）", 4, runPile<&I::PileLeftToRight,
         &I::PileRightToLeft, true>, false},
        {ID_RANDOM_TILE_RIGHT_TO_LEFT, "ランダムタイル（右から左へ）", 5, runPile<&I::PileRightToLeft,
         &I::PileLeftToRight, true>, false},
        {ID_RANDOM_TILE_TOP_TO_BOTTOM, "ランダムタイル（上から下へ）", 6, runPile<&I::PileTopToBottom,
         &I::PileBottomToTop, true>, true},
        {ID_RANDOM_TILE_BOTTOM_TO_TOP, "ランダムタイル（下から上へ）", 7, runPile<&I::PileBottomToTop,
         &I::PileTopToBottom, true>, true},
        {ID_BRIGHTNESS_PILE_LEFT_TO_RIGHT, "明るさパイル（左から右へ）", 8,
         runPile<&I::BrightnessPileLeftToRight, &I::BrightnessPileRightToLeft, false>, false},
        {ID_BRIGHTNESS_PILE_RIGHT_TO_LEFT, "明るさパイル（右から左へ）", 9,
         runPile<&I::BrightnessPileRightToLeft, &I::BrightnessPileLeftToRight, false>, false},
        {ID_BRIGHTNESS_PILE_TOP_TO_BOTTOM, "明るさパイル（上から下へ）", 10,
         runPile<&I::BrightnessPileTopToBottom, &I::BrightnessPileBottomToTop, false>, true},
        {ID_BRIGHTNESS_PILE_BOTTOM_TO_TOP, "明るさパイル（下から上へ）", 11,
         runPile<&I::BrightnessPileBottomToTop, &I::BrightnessPileTopToBottom, false>, true},
    };
    // The horizontal piles keep whatever progress range dialogRow gave them; only the column piles
    // replace it.
    for (const auto& p : piles) {
        EffectCommand row = dialogRow(p.id, p.name, {"CPileDlg", p.mode}, p.run);
        // The column piles step the bar by the width in all, the writer by
        // the height.
        if (p.vertical)
            row.progressRange = widthPlusHeight;
        rows.push_back(row);
    }
}

// ---- Roll family -------------------------------------------------------------------

// Shading -shade / size x 30 (the shade negated as an int), offset
// angle x size / 360 truncated, both from the size before the roll.
template <void (CFwImage::*Roll)(double, int), bool Vertical>
void runRoll(CFwImage& image, const DialogValues& v)
{
    // For the vertical roll, the size is the height, and for the horizontal roll it is the width.
    const int size = Vertical ? image.height : image.width;
    const auto r = readRecord<RollValues>(v);
    // The shade is negated as an int and then divided in double before the multiply. For example,
    // a shade of 15 on a width of 600 gives -15 / 600 x 30 = -0.75.
    const double shading = static_cast<double>(-r.shade) / size * 30.0;
    // The product is formed in int, and the division then truncates. For example, an angle of 90
    // on a width of 600 gives 54000 / 360 = 150.
    const int offset = r.angle * size / 360;
    (image.*Roll)(shading, offset);
}

void appendRollRows(std::vector<EffectCommand>& rows)
{
    // The horizontal roll opens CRollDlg in mode 1 and keeps dialogRow's progress range.
    EffectCommand horizontal = dialogRow(ID_DEFORM_ROLL_HORIZONTAL, "ロール（水平）", {"CRollDlg", 1},
                                         runRoll<&CFwImage::RollHorizontal, false>);
    // Refit is set on both rolls because the roll changes the picture's size, as the vertical
    // range above counts.
    horizontal.redraw = RedrawKind::Refit;
    rows.push_back(horizontal);

    // The vertical roll opens mode 2 and steps by the rolled row count rather than the original
    // height.
    EffectCommand vertical = dialogRow(ID_DEFORM_ROLL_VERTICAL, "ロール（垂直）", {"CRollDlg", 2},
                                       runRoll<&CFwImage::RollVertical, true>);
    vertical.progressRange = twiceRolledHeight;
    vertical.redraw = RedrawKind::Refit;
    rows.push_back(vertical);
}

// ---- Colour-filter-dialog family ------------------------------------------------------

// Points counted from the bottom stored row: x from the left, y upward.
enum class Anchor { Centre, LowerRight, LowerLeft, UpperRight, UpperLeft };

// Right anchors take the last column and left anchors take column 0. The centre uses integer
// halving, so a width of 5 gives 2 and a width of 4 gives 2.
int anchorX(const CFwImage& image, Anchor a)
{
    switch (a) {
    case Anchor::Centre:
        return image.width / 2;
    case Anchor::LowerRight:
    case Anchor::UpperRight:
        return image.width - 1;
    default:
        return 0;
    }
}

// Because y counts upward from the bottom stored row, the upper anchors take row height - 1 and
// the lower anchors take row 0.
int anchorY(const CFwImage& image, Anchor a)
{
    switch (a) {
    case Anchor::Centre:
        return image.height / 2;
    case Anchor::UpperRight:
    case Anchor::UpperLeft:
        return image.height - 1;
    default:
        return 0;
    }
}

// The two colours are split into their bytes, and the method receives the first colour's three
// channels before the second's.
void runTwoColourFilter(CFwImage& image, const DialogValues& v)
{
    const auto f = readRecord<ColourFilterValues>(v);
    const std::uint32_t c1 = f.firstColour();
    const std::uint32_t c2 = f.secondColour();
    image.TwoColorFilter(redOf(c1), greenOf(c1), blueOf(c1), redOf(c2), greenOf(c2), blueOf(c2));
}

using LinearMethod = void (CFwImage::*)(std::uint32_t, std::uint32_t, double);
using PointMethod = void (CFwImage::*)(std::uint32_t, std::uint32_t, int, int, double);

// The gradations take the end colour (the dialog's second) first.
template <LinearMethod White, LinearMethod Black>
void runLinearGradient(CFwImage& image, const DialogValues& v)
{
    const auto f = readRecord<ColourFilterValues>(v);
    // The black-base flag chooses between the two methods. Both methods receive the same colours
    // and bias.
    const LinearMethod method = f.blackBase() ? Black : White;
    (image.*method)(f.secondColour(), f.firstColour(), f.bias());
}

// The anchor point is computed from the picture's current size on each run, so a circle anchored
// lower right always starts at column width - 1, row 0.
template <PointMethod White, PointMethod Black, Anchor At>
void runPointGradient(CFwImage& image, const DialogValues& v)
{
    const auto f = readRecord<ColourFilterValues>(v);
    const PointMethod method = f.blackBase() ? Black : White;
    (image.*method)(f.secondColour(), f.firstColour(), anchorX(image, At), anchorY(image, At), f.bias());
}

// The fades have no base choice: each row always calls its one method.
template <LinearMethod Fade>
void runLinearFade(CFwImage& image, const DialogValues& v)
{
    const auto f = readRecord<ColourFilterValues>(v);
    (image.*Fade)(f.secondColour(), f.firstColour(), f.bias());
}

// The edge fade is centred on width / 2, height / 2, found the same way as the centre anchor.
void runEdgeFade(CFwImage& image, const DialogValues& v)
{
    const auto f = readRecord<ColourFilterValues>(v);
    image.FadeOutCircumference(f.secondColour(), f.firstColour(), anchorX(image, Anchor::Centre),
                               anchorY(image, Anchor::Centre), f.bias());
}

// Every row opens CColorFilterDlg in its own mode: 1 to 15 for the filter and gradations, and 19
// to 23 for the fades. Modes 16 to 18 belong to the two-colour prints below. All gradation rows
// share one caption, and all fade rows share another.
void appendColourFilterRows(std::vector<EffectCommand>& rows)
{
    using I = CFwImage;
    constexpr const char* kGradation = "グラデーション";
    constexpr const char* kFadeOut = "フェードアウト";
    const struct {
        int id;
        const char* name;
        int mode;
        EffectMethod run;
    } filters[] = {
        {ID_COLOR_FILTER_TWO_COLOR, "カラーフィルタ（２色指定）", 1, runTwoColourFilter},
        {ID_GRADATION_LEFT_TO_RIGHT, kGradation, 2,
         runLinearGradient<&I::GradientLeftToRightWhiteBase, &I::GradientLeftToRightBlackBase>},
        {ID_GRADATION_TOP_TO_BOTTOM, kGradation, 3,
         runLinearGradient<&I::GradientTopToBottomWhiteBase, &I::GradientTopToBottomBlackBase>},
        {ID_GRADATION_CENTER_TO_EDGE, kGradation, 4,
         runPointGradient<&I::GradientCircleWhiteBase, &I::GradientCircleBlackBase, Anchor::Centre>},
        {ID_GRADATION_CIRCLE_LOWER_RIGHT, kGradation, 5,
         runPointGradient<&I::GradientCircleWhiteBase, &I::GradientCircleBlackBase, Anchor::LowerRight>},
        {ID_GRADATION_CIRCLE_LOWER_LEFT, kGradation, 6,
         runPointGradient<&I::GradientCircleWhiteBase, &I::GradientCircleBlackBase, Anchor::LowerLeft>},
        {ID_GRADATION_CENTER_TO_SIDES, kGradation, 7,
         runPointGradient<&I::GradientCentreSidewaysWhiteBase, &I::GradientCentreSidewaysBlackBase,
                          Anchor::Centre>},
        {ID_GRADATION_CENTER_TO_TOP_BOTTOM, kGradation, 8,
         runPointGradient<&I::GradientCentreUpDownWhiteBase, &I::GradientCentreUpDownBlackBase, Anchor::Centre>},
        {ID_GRADATION_CIRCLE_UPPER_RIGHT, kGradation, 9,
         runPointGradient<&I::GradientCircleWhiteBase, &I::GradientCircleBlackBase, Anchor::UpperRight>},
        {ID_GRADATION_CIRCLE_UPPER_LEFT, kGradation, 10,
         runPointGradient<&I::GradientCircleWhiteBase, &I::GradientCircleBlackBase, Anchor::UpperLeft>},
        {ID_GRADATION_LOWER_RIGHT_TO_UPPER_LEFT, kGradation, 11,
         runPointGradient<&I::GradientFromPointWhiteBase, &I::GradientFromPointBlackBase, Anchor::LowerRight>},
        {ID_GRADATION_UPPER_RIGHT_TO_LOWER_LEFT, kGradation, 12,
         runPointGradient<&I::GradientFromPointWhiteBase, &I::GradientFromPointBlackBase, Anchor::UpperRight>},
        // ID_GRADATION_LOWER_LEFT_TO_UPPER_RIGHT opens mode 13 and
        // ID_GRADATION_UPPER_LEFT_TO_LOWER_RIGHT mode 14: each caption matches
        // its item.
        {ID_GRADATION_LOWER_LEFT_TO_UPPER_RIGHT, kGradation, 13,
         runPointGradient<&I::GradientFromPointWhiteBase, &I::GradientFromPointBlackBase, Anchor::LowerLeft>},
        {ID_GRADATION_UPPER_LEFT_TO_LOWER_RIGHT, kGradation, 14,
         runPointGradient<&I::GradientFromPointWhiteBase, &I::GradientFromPointBlackBase, Anchor::UpperLeft>},
        {ID_GRADATION_CENTER_TO_ALL_SIDES, kGradation, 15,
         runPointGradient<&I::GradientFromPointWhiteBase, &I::GradientFromPointBlackBase, Anchor::Centre>},
        {ID_FADE_OUT_RIGHT, kFadeOut, 19, runLinearFade<&I::FadeOutRight>},
        {ID_FADE_OUT_DOWN, kFadeOut, 20, runLinearFade<&I::FadeOutDown>},
        {ID_FADE_OUT_TO_EDGE, kFadeOut, 21, runEdgeFade},
        {ID_FADE_OUT_LEFT, kFadeOut, 22, runLinearFade<&I::FadeOutLeft>},
        {ID_FADE_OUT_UP, kFadeOut, 23, runLinearFade<&I::FadeOutUp>},
    };
    for (const auto& f : filters) {
        EffectCommand row = dialogRow(f.id, f.name, {"CColorFilterDlg", f.mode}, f.run);
        // Only the two-colour filter carries a velloqName; the other rows keep what dialogRow set.
        if (f.id == ID_COLOR_FILTER_TWO_COLOR)
            row.velloqName = "二色化";
        rows.push_back(row);
    }
}

// ---- Printed-matter family ------------------------------------------------------------

// The 4 x 4 ordered-dither thresholds: the Bayer index matrix x 16, row 0
// used by the bottom stored row. Built per call: the methods take it mutable.
std::array<int, 16> ditherMatrix()
{
    // Each index is shifted left by 4 below. For example, index 8 becomes threshold 128, and the
    // largest index, 15, becomes 240.
    constexpr int index[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    std::array<int, 16> m{};
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = index[i] << 4;
    return m;
}

// The single-colour prints keep their colour in the profile, section
// "color": the colour dialog opens on it, and the confirmed colour is stored
// before the picture is processed.
template <const char* Key>
void offerStoredColour(const CFwImage&, DialogValues& v)
{
    // Any values already in v are replaced by a single element: the colour stored under this key,
    // or the lookup's fallback when the profile has none.
    v.values = {storedDialogColour(Key)};
}

template <const char* Key>
std::uint32_t storeChosenColour(const DialogValues& v)
{
    // The value is returned as well as written, so the runner can pass it straight to the halftone
    // method. The cast back to int keeps the bit pattern.
    const std::uint32_t colour = colourAt(v, kChosenColour);
    platform::profile().writeInt("color", Key, static_cast<int>(colour));
    return colour;
}

// Each key is a separate array so that it can serve as a template argument. A row must use the
// same key for its dialogStart and its run; otherwise the dialog would open on one profile entry
// and write another.
constexpr char kOrderedKey[] = "soshiki_color";
constexpr char kDiffusionKey[] = "gosakakusan_color";
constexpr char kThreeLevelKey[] = "sanchi_color";

// Only the three single-colour rows set dialogStart; every other row keeps the nullptr default.
// The two-colour rows read ColourFilterValues from CColorFilterDlg modes 16 to 18.
void appendPrintedMatterRows(std::vector<EffectCommand>& rows)
{
    const struct {
        int id;
        const char* name;
        EffectDialogSpec dialog;
        EffectMethod run;
        bool fourPasses;
        DialogStart dialogStart = nullptr;
    } prints[] = {
        {ID_PRINT_MONO_ORDERED, "モノクロの印刷物（組織的）", {},
         [](CFwImage& i, const DialogValues&) {
             // The array outlives the call, so the pointer stays valid while the method reads and
             // changes it. The 4 passed alongside it is the matrix side.
             std::array<int, 16> m = ditherMatrix();
             i.HalftoneMonoOrdered(m.data(), 4);
         },
         false},
        {ID_PRINT_MONO_ERROR_DIFFUSION, "モノクロの印刷物（誤差拡散）", {},
         [](CFwImage& i, const DialogValues&) { i.HalftoneMonoDiffusion(); }, false},
        {ID_PRINT_MONO_THREE_LEVEL, "モノクロの印刷物（３値化）", {},
         [](CFwImage& i, const DialogValues&) { i.HalftoneMonoThreeLevel(); }, false},
        {ID_PRINT_COLOR_ORDERED, "カラーの印刷物（組織的）", {},
         [](CFwImage& i, const DialogValues&) {
             std::array<int, 16> m = ditherMatrix();
             // The same fresh matrix is built for the colour print, so a change made by the mono
             // run never reaches this one.
             i.HalftoneColorOrdered(m.data(), 4);
         },
         false},
        // Three channel passes, one step per row each, then the writer.
        {ID_PRINT_COLOR_ERROR_DIFFUSION, "カラーの印刷物（誤差拡散）", {},
         [](CFwImage& i, const DialogValues&) { i.HalftoneColorDiffusion(); }, true},
        {ID_PRINT_COLOR_THREE_LEVEL, "カラーの印刷物（３値化）", {},
         [](CFwImage& i, const DialogValues&) { i.HalftoneColorThreeLevel(); }, true},
        {ID_PRINT_SINGLE_COLOR_ORDERED, "単一色の印刷物（組織的）", {"CColorDialog", 0},
         [](CFwImage& i, const DialogValues& v) {
             // The colour is stored before the matrix is built, so a later failure in the halftone
             // still leaves the chosen colour saved.
             const std::uint32_t colour = storeChosenColour<kOrderedKey>(v);
             std::array<int, 16> m = ditherMatrix();
             i.HalftoneSingleColorOrdered(m.data(), 4, colour);
         },
         false, offerStoredColour<kOrderedKey>},
        {ID_PRINT_SINGLE_COLOR_ERROR_DIFFUSION, "単一色の印刷物（誤差拡散）", {"CColorDialog", 0},
         [](CFwImage& i, const DialogValues& v) {
             // The stored colour goes to the diffusion under its own key, separate from the
             // ordered and three-level prints.
             i.HalftoneSingleColorDiffusion(storeChosenColour<kDiffusionKey>(v));
         },
         false, offerStoredColour<kDiffusionKey>},
        {ID_PRINT_SINGLE_COLOR_THREE_LEVEL, "単一色の印刷物（３値化）", {"CColorDialog", 0},
         [](CFwImage& i, const DialogValues& v) {
             i.HalftoneSingleColorThreeLevel(storeChosenColour<kThreeLevelKey>(v));
         },
         false, offerStoredColour<kThreeLevelKey>},
        // Dark ink (the dialog's second colour) first.
        {ID_PRINT_TWO_COLOR_ORDERED, "２色の印刷物（組織的）", {"CColorFilterDlg", 16},
         [](CFwImage& i, const DialogValues& v) {
             std::array<int, 16> m = ditherMatrix();
             const auto f = readRecord<ColourFilterValues>(v);
             // This follows the same ink order as the gradations: the dialog's second colour, then
             // its first.
             i.HalftoneTwoColorOrdered(m.data(), 4, f.secondColour(), f.firstColour());
         },
         false},
        {ID_PRINT_TWO_COLOR_ERROR_DIFFUSION, "２色の印刷物（誤差拡散）", {"CColorFilterDlg", 17},
         [](CFwImage& i, const DialogValues& v) {
             const auto f = readRecord<ColourFilterValues>(v);
             i.HalftoneTwoColorDiffusion(f.secondColour(), f.firstColour());
         },
         false},
        {ID_PRINT_TWO_COLOR_THREE_LEVEL, "２色の印刷物（３値化）", {"CColorFilterDlg", 18},
         [](CFwImage& i, const DialogValues& v) {
             const auto f = readRecord<ColourFilterValues>(v);
             i.HalftoneTwoColorThreeLevel(f.secondColour(), f.firstColour());
         },
         false},
    };
    // Each row gets the same dialog order and actual-size switch; only the progress range and
    // velloqName differ between rows.
    for (const auto& p : prints) {
        EffectCommand row = dialogRow(p.id, p.name, p.dialog, p.run);
        // The frame is disabled before any dialog opens; the view goes to
        // actual size once the frame is enabled again.
        row.dialogStart = p.dialogStart;
        row.order = DialogOrder::FrameFirst;
        row.switchToActualSize = true;
        // Only the colour diffusion and colour three-level rows replace dialogRow's progress
        // range.
        if (p.fourPasses)
            row.progressRange = fourTimesHeight;
        // Of the twelve prints, only the mono error diffusion carries a velloqName.
        if (p.id == ID_PRINT_MONO_ERROR_DIFFUSION)
            row.velloqName = "誤差拡散";
        rows.push_back(row);
    }
}

} // namespace

// The call order fixes the order in which these rows are added to the vector: piles, rolls, colour
// filters, then prints.
void appendFilterCommands(std::vector<EffectCommand>& rows)
{
    appendPileRows(rows);
    appendRollRows(rows);
    appendColourFilterRows(rows);
    appendPrintedMatterRows(rows);
}
