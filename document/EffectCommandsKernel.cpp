// Kernel filter commands: blur, sharpen, strong blur, the custom filter, flow,
// the Gaussian blur, shake by direction, the outline kernels and the two
// 9 x 9 disc blurs. Every kernel is listed row 0 first, in the order the
// convolution takes its rows (the planes are stored bottom row first).
//
// Dialog values after OK, values[0] first:
//   "CBlurDlg", "CShakeDirectionDlg", "COutlineDlg", "CSketchDlg",
//     "CResizeDlg", "CSmoothShrinkDlg", "CPhotoFilterDlg": their records
//     (KernelValues.h);
//   "CCustomFilterDlg": the 11 x 11 grid as the dialog shows it, top row
//     first (121 values), then the divisor;
//   "CPointSensitivityDlg": the reduction factor;
// A value the dialog leaves out counts as the one the dialog opens with; a
// value outside its slider's range is taken at the nearest end.
#include "EffectCommandGroups.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "DialogRecord.h"
#include "KernelValues.h"
#include "effects/DirectionalKernel.h"
#include "effects/Kernels.h"
#include "ResourceIds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace {

using Kernel11 = std::array<short, 121>;
using Kernel7 = std::array<short, 49>;

constexpr std::size_t cell(int row, int column, int n)
{
    return static_cast<std::size_t>(row * n + column);
}

int clampedAt(const DialogValues& v, std::size_t i, int start, int low, int high)
{
    return std::clamp(v.at(i, start), low, high);
}

// ---- Kernels ----------------------------------------------------------------------

// The eleven flow weights 3 4 5 6 7 8 7 6 5 4 3 on a line through the centre;
// 角度 9 is the same line as 角度 1.
Kernel11 flowKernel(int angle)
{
    static constexpr short kWeights[11] = {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3};
    static constexpr int kRising[11] = {3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7};
    static constexpr int kFalling[11] = {7, 7, 6, 6, 5, 5, 5, 4, 4, 3, 3};
    Kernel11 k{};
    for (int i = 0; i < 11; ++i) {
        int r = 5, c = i;
        switch (angle) {
        case 2: r = kRising[i]; break;
        case 3: r = i; break;
        case 4: r = i; c = kRising[i]; break;
        case 5: r = i; c = 5; break;
        case 6: r = i; c = kFalling[i]; break;
        case 7: r = i; c = 10 - i; break;
        case 8: r = kFalling[i]; break;
        default: break;  // 1 and 9: the middle row
        }
        k[cell(r, c, 11)] = kWeights[i];
    }
    return k;
}

// Shake: weight 1 at two or four cells of an 11 x 11 kernel.
struct DirectionKernel {
    Kernel11 weights{};
    int divisor = 2;
};

DirectionKernel directionKernel(int direction)
{
    struct Cell {
        int r, c;
    };
    static constexpr Cell kCells[6][4] = {
        {{5, 0}, {5, 10}},                          // 水平
        {{0, 5}, {10, 5}},                          // 垂直
        {{0, 0}, {10, 10}},                         // 右斜め
        {{0, 10}, {10, 0}},                         // 左斜め
        {{0, 0}, {0, 10}, {10, 0}, {10, 10}},       // 縦横四方: the corners
        {{0, 5}, {5, 0}, {5, 10}, {10, 5}},         // 斜め四方: the edge midpoints
    };
    DirectionKernel k;
    const int d = std::clamp(direction, 0, 5);
    const int cells = d >= 4 ? 4 : 2;
    for (int i = 0; i < cells; ++i)
        k.weights[cell(kCells[d][i].r, kCells[d][i].c, 11)] = 1;
    k.divisor = cells;
    return k;
}

// The first 49 weights of an 11 x 11 table with -1 in its first column and 1
// in its last, read as seven rows of seven.
constexpr Kernel7 kSecondOutlineKernel = {
    -1, 0, 0, 0,  0, 0,  0,  //
    0,  0, 0, 1,  -1, 0, 0,  //
    0,  0, 0, 0,  0, 0,  0,  //
    1,  -1, 0, 0, 0, 0,  0,  //
    0,  0, 0, 0,  1, -1, 0,  //
    0,  0, 0, 0,  0, 0,  0,  //
    0,  1, -1, 0, 0, 0,  0,
};

// 7 x 7: 1 in the corners, -4 in the centre.
constexpr Kernel7 kCornerKernel = {
    1, 0, 0, 0,  0, 0, 1,  //
    0, 0, 0, 0,  0, 0, 0,  //
    0, 0, 0, 0,  0, 0, 0,  //
    0, 0, 0, -4, 0, 0, 0,  //
    0, 0, 0, 0,  0, 0, 0,  //
    0, 0, 0, 0,  0, 0, 0,  //
    1, 0, 0, 0,  0, 0, 1,
};

// ---- Dialog values ------------------------------------------------------------------

int blurStrength(const DialogValues& v)
{
    return readRecord<BlurValues>(v).strength();
}

constexpr std::size_t kGridCells = 121;

// The custom grid's bottom row is the kernel's row 0; each weight keeps its
// low 16 bits.
Kernel11 customKernel(const DialogValues& v)
{
    Kernel11 k{};
    for (int row = 0; row < 11; ++row)
        for (int c = 0; c < 11; ++c) {
            const int start = row == 5 && c == 5 ? 1 : 0;
            const int weight = v.at(cell(10 - row, c, 11), start);
            k[cell(row, c, 11)] = static_cast<short>(static_cast<std::uint16_t>(weight));
        }
    return k;
}

int customDivisor(const DialogValues& v)
{
    return clampedAt(v, kGridCells, 1, 1, 3200);
}

int flowAngle(const DialogValues& v)
{
    return readRecord(v, PhotoFilterValues::sliderStart()).flowAngle();
}

int flowStrength(const DialogValues& v)
{
    return readRecord(v, PhotoFilterValues::sliderStart()).flowStrength();
}

// ---- Progress ranges ---------------------------------------------------------------

int strongBlurRange(const CFwImage& image, const DialogValues& v)
{
    return (blurStrength(v) + 2) * image.height;
}

int flowRange(const CFwImage& image, const DialogValues& v)
{
    return (flowStrength(v) + 2) * image.height;
}

// The size dialogs' record, opening at the picture's size.
template <class Record>
Record sizeRecord(const CFwImage& image, const DialogValues& v)
{
    return readRecord(v, Record::start(image.width, image.height));
}

// The size commands step once per new row, the step writer once more.
template <class Record>
int twiceNewHeight(const CFwImage& image, const DialogValues& v)
{
    return 2 * clampedSide(sizeRecord<Record>(image, v).height);
}

template <class Record>
std::pair<int, int> newSize(const CFwImage& image, const DialogValues& v)
{
    const Record r = sizeRecord<Record>(image, v);
    return {clampedSide(r.width), clampedSide(r.height)};
}

int widthPlusTwiceHeight(const CFwImage& image, const DialogValues&)
{
    return image.width + 2 * image.height;
}

// ---- Methods ------------------------------------------------------------------------

void blur(CFwImage& image, const DialogValues& v)
{
    const kernels::ConeKernel k = kernels::coneKernel(blurStrength(v));
    image.Convolve(k.data(), k.n, k.divisor);
}

void sharpen(CFwImage& image, const DialogValues& v)
{
    const int s = blurStrength(v);
    image.Convolve(kernels::sharpenKernel(s).data(), 3, 6 - s);
}

void customFilter(CFwImage& image, const DialogValues& v)
{
    image.Convolve(customKernel(v).data(), 11, customDivisor(v));
}

// The over plane carries the passes and is released; no background plane.
void strongBlur(CFwImage& image, const DialogValues& v)
{
    const kernels::ConeKernel k = kernels::coneKernel(kernels::kMaxConeStrength);
    image.CopyDispToOver();
    for (int pass = 0; pass <= blurStrength(v); ++pass)
        image.ConvolveOverInPlace(k.data(), k.n, k.divisor);
    image.CopyOverToDisp();
    image.FreeOver();
}

void flow(CFwImage& image, const DialogValues& v)
{
    const Kernel11 k = flowKernel(flowAngle(v));
    image.CopyBackToOver();
    for (int pass = 0; pass <= flowStrength(v); ++pass)
        image.ConvolveOverInPlace(k.data(), 11, 58);
    image.FreeBack();
    image.CopyOverToDisp();
    image.FreeOver();
}

void gaussianBlur(CFwImage& image, const DialogValues& v)
{
    image.GaussianBlur(static_cast<double>(readRecord(v, BlurValues::sigmaStart()).sigma()));
}

void shake(CFwImage& image, const DialogValues& v)
{
    const DirectionKernel k = directionKernel(readRecord<ShakeDirectionValues>(v).direction);
    image.Convolve(k.weights.data(), 11, k.divisor);
}

void cornerOutline(CFwImage& image, const DialogValues&)
{
    image.Convolve(kCornerKernel.data(), 7, 1);
    image.CopyDispToBack();
    image.Invert();
}

void resize(CFwImage& image, const DialogValues& v)
{
    const ResizeValues r = sizeRecord<ResizeValues>(image, v);
    const int w = clampedSide(r.width), h = clampedSide(r.height);
    if (r.bilinear())
        image.ResizeBilinear(w, h);
    else
        image.ResizeNearest(w, h);
}

void smoothShrink(CFwImage& image, const DialogValues& v)
{
    const SmoothShrinkValues r = sizeRecord<SmoothShrinkValues>(image, v);
    image.ShrinkSmooth(clampedSide(r.width), clampedSide(r.height), r.ignored());
}

// The size dialogs open at the picture's size.
template <class Record>
void startAtPictureSize(const CFwImage& image, DialogValues& v)
{
    writeRecord(Record::start(image.width, image.height), v);
}

int reduction(const DialogValues& v)
{
    return v.at(0, 10);
}

// ---- Draw outline, ink and sketch ----------------------------------------------

SketchValues sketchValues(const DialogValues& v)
{
    return readRecord(v, SketchValues::start(v.mode));
}

// The kernel of (direction, s, t) as the bottom-up planes take it.
std::optional<DirectionalKernel> planeKernel(int direction, int s, int t)
{
    const std::optional<DirectionalKernel> k = MakeDirectionalKernel(direction, s, t);
    if (!k)
        return std::nullopt;
    return reversedRows(*k);
}

void drawOutline(CFwImage& image, const DialogValues& v)
{
    const auto o = readRecord<OutlineValues>(v);
    if (const auto k = planeKernel(o.direction, o.sensitivity, o.strength))
        image.Convolve(k->data(), k->n, 1);
}

// Sharpening of the pencil and pen: -1 around 14 - p over 6 - p.
void sharpenByPressure(CFwImage& image, int pressure)
{
    const int p = std::clamp(pressure, 1, 5);
    image.Convolve(kernels::sharpenKernel(p).data(), 3, 6 - p);
}

enum class Metallize { Colour, Grey };
enum class InkFinish { Levels, TwoTone };

void inkChain(CFwImage& image, const DialogValues& v, Metallize metallize, InkFinish finish)
{
    const SketchValues sketch = sketchValues(v);
    image.CopyDispToOver();
    CDextrelDoc::ApplyPyramidKernel(image, v);
    image.CopyOverToBack();
    image.FreeOver();
    if (metallize == Metallize::Colour)
        image.MetallizeColor(80 - sketch.fourth);
    else
        image.MetallizeGray(80 - sketch.fourth);
    image.CopyDispToBack();
    CDextrelDoc::ApplyDirectionalKernel(image, v);
    image.CopyDispToBack();
    const int c = sketch.fifth;
    if (finish == InkFinish::Levels)
        image.Levels(0.0f, 255.0f, static_cast<float>(c), static_cast<float>(255 - c), 0);
    else
        image.TwoTone(c);
    image.FreeBack();
}

enum class Finish { Sharpen, Spray, Levels, TwoTone, Grey };

// The outline in the picture's own colours on white, then the finishing
// steps, each reading a fresh copy of the display.
void lineDrawingChain(CFwImage& image, const DialogValues& v, std::initializer_list<Finish> finishing)
{
    const SketchValues sketch = sketchValues(v);
    image.CopyDispToOver();
    image.CopyDispToBack();
    CDextrelDoc::ApplyDirectionalKernel(image, v);
    image.CopyDispToBack();
    image.Grayscale();
    image.CopyDispToMask();
    image.InvertMask();
    image.FillBack(255, 255, 255);
    image.Compose();
    image.FreeBack();
    image.FreeOver();
    image.FreeMask();
    const int density = sketch.fourth;
    for (Finish step : finishing) {
        image.CopyDispToBack();
        switch (step) {
        case Finish::Sharpen: sharpenByPressure(image, sketch.third); break;
        case Finish::Spray: image.SprayUniform(sketch.third); break;
        case Finish::Levels:
            image.Levels(0.0f, 255.0f, static_cast<float>(density), 255.0f, 0);
            break;
        case Finish::TwoTone: image.TwoTone(density); break;
        case Finish::Grey: image.Grayscale(); break;
        }
    }
    image.FreeBack();
}

// Progress: one image height per row pass and one for the step file; the
// ink commands add one per blur pass.
template <int Base>
int inkRange(const CFwImage& image, const DialogValues& v)
{
    const int vagueness = sketchValues(v).third;
    return (Base + (vagueness >= 1 && vagueness <= 5 ? vagueness : 0)) * image.height;
}

template <int Factor>
int heights(const CFwImage& image, const DialogValues&)
{
    return Factor * image.height;
}

bool hasBack(const CFwImage& image)
{
    return !image.IsBackEmpty();
}

bool hasOver(const CFwImage& image)
{
    return !image.IsOverEmpty();
}

// ---- Rows ---------------------------------------------------------------------------

EffectCommand stagedRow(int id, const char* name, EffectDialogSpec dialog, EffectMethod run)
{
    EffectCommand row = dialogRow(id, name, dialog, run);
    row.kind = EffectKind::Staged;
    return row;
}

EffectCommand sketchRow(int id, const char* name, int mode, EffectMethod run, ProgressRange range)
{
    EffectCommand row = dialogRow(id, name, {"CSketchDlg", mode}, run);
    row.backup = BackupKind::None;
    row.progressRange = range;
    return row;
}

} // namespace

void CDextrelDoc::ApplyDirectionalKernel(CFwImage& image, const DialogValues& sketch)
{
    const SketchValues v = sketchValues(sketch);
    if (const auto k = planeKernel(v.direction, v.sensitivity, v.strength))
        image.ConvolveInverted(k->data(), k->n, 1);
}

void CDextrelDoc::ApplyPyramidKernel(CFwImage& image, const DialogValues& sketch)
{
    const int passes = sketchValues(sketch).third;
    if (passes < 1 || passes > 5)
        return;
    const kernels::ConeKernel k = kernels::coneKernel(kernels::kMaxConeStrength);
    for (int pass = 0; pass < passes; ++pass)
        image.ConvolveOverInPlace(k.data(), k.n, k.divisor);
}

void appendKernelCommands(std::vector<EffectCommand>& rows)
{
    rows.push_back(dialogRow(ID_FILTER_BLUR, "ぼかし", {"CBlurDlg", 1}, blur));
    rows.push_back(dialogRow(ID_FILTER_SHARPEN, "シャープ", {"CBlurDlg", 2}, sharpen));
    rows.push_back(dialogRow(ID_FILTER_CUSTOM, "カスタムフィルタ", {"CCustomFilterDlg", 0}, customFilter));
    EffectCommand strong = dialogRow(ID_FILTER_BLUR_STRONG, "ぼかし強", {"CBlurDlg", 3}, strongBlur);
    strong.backup = BackupKind::None;
    strong.progressRange = strongBlurRange;
    rows.push_back(strong);
    EffectCommand flowing = dialogRow(ID_FILTER_FLOW, "流れるように", {"CPhotoFilterDlg", 5}, flow);
    flowing.progressRange = flowRange;
    rows.push_back(flowing);
    EffectCommand gauss = dialogRow(ID_FILTER_GAUSSIAN_BLUR, "ガウスぼかし", {"CBlurDlg", 4}, gaussianBlur);
    gauss.progressRange = widthPlusTwiceHeight;
    rows.push_back(gauss);

    rows.push_back(stagedRow(ID_FILTER_SHAKE_DIRECTION, "ぶれ", {"CShakeDirectionDlg", 0}, shake));
    rows.push_back(stagedRow(ID_OUTLINE_EXTRACT, "輪郭抽出", {}, [](CFwImage& i, const DialogValues&) {
        i.Convolve(kernels::outlineKernel().data(), 7, 1);
    }));
    rows.push_back(stagedRow(ID_OUTLINE_EXTRACT_STAGED, "輪郭抽出", {}, [](CFwImage& i, const DialogValues&) {
        i.Convolve(kSecondOutlineKernel.data(), 7, 1);
    }));
    EffectCommand corner = stagedRow(ID_OUTLINE_EXTRACT_CORNER, "輪郭抽出", {}, cornerOutline);
    corner.stagedFactor = 3;
    rows.push_back(corner);

    // The size commands refit the view to the new size.
    EffectCommand resizing = dialogRow(ID_IMAGE_RESIZE, "拡大・縮小", {"CResizeDlg", 0}, resize);
    resizing.dialogStart = startAtPictureSize<ResizeValues>;
    resizing.progressRange = twiceNewHeight<ResizeValues>;
    resizing.resultSize = newSize<ResizeValues>;
    resizing.redraw = RedrawKind::Refit;
    rows.push_back(resizing);
    EffectCommand shrinking = dialogRow(ID_IMAGE_REDUCE_FINE, "綺麗に縮小", {"CSmoothShrinkDlg", 0}, smoothShrink);
    shrinking.dialogStart = startAtPictureSize<SmoothShrinkValues>;
    shrinking.progressRange = twiceNewHeight<SmoothShrinkValues>;
    shrinking.resultSize = newSize<SmoothShrinkValues>;
    shrinking.redraw = RedrawKind::Refit;
    rows.push_back(shrinking);
    rows.push_back(dialogRow(ID_REDUCED_IMAGE_WOVEN, "縮小画像（織り込む）", {"CPointSensitivityDlg", 1},
                             [](CFwImage& i, const DialogValues& v) { i.TileReducedWoven(reduction(v)); }));
    rows.push_back(dialogRow(ID_REDUCED_IMAGE_TRANSLUCENT, "縮小画像（半透明）", {"CPointSensitivityDlg", 2},
                             [](CFwImage& i, const DialogValues& v) { i.TileReducedTranslucent(reduction(v)); }));
    rows.push_back(dialogRow(ID_REDUCED_IMAGE_KALEIDOSCOPE, "縮小画像（万華鏡）", {"CPointSensitivityDlg", 2},
                             [](CFwImage& i, const DialogValues& v) { i.TileReducedKaleidoscope(reduction(v)); }));

    rows.push_back(dialogRow(ID_OUTLINE_DRAW, "輪郭を描く", {"COutlineDlg", 0}, drawOutline));

    // Ink: blurred copy, metallized, outlined as a negative, finished.
    using V = const DialogValues&;
    rows.push_back(sketchRow(ID_OUTLINE_COLOR_INK, "カラーインク", 0,
                             [](CFwImage& i, V v) { inkChain(i, v, Metallize::Colour, InkFinish::Levels); },
                             inkRange<4>));
    rows.push_back(sketchRow(ID_OUTLINE_INK_PAINTING, "水墨画", 1,
                             [](CFwImage& i, V v) { inkChain(i, v, Metallize::Grey, InkFinish::Levels); },
                             inkRange<5>));
    rows.push_back(sketchRow(ID_OUTLINE_BLACK_INK, "黒インク", 2,
                             [](CFwImage& i, V v) { inkChain(i, v, Metallize::Grey, InkFinish::TwoTone); },
                             inkRange<5>));
    // Sketches: the outline in the picture's colours, then the finishing steps.
    rows.push_back(sketchRow(ID_SKETCH_TRACE, "トレース", 3, [](CFwImage& i, V v) { lineDrawingChain(i, v, {}); },
                             heights<4>));
    rows.push_back(sketchRow(ID_SKETCH_COLOR_PENCIL, "色鉛筆", 4,
                             [](CFwImage& i, V v) { lineDrawingChain(i, v, {Finish::Sharpen, Finish::Levels}); },
                             heights<6>));
    rows.push_back(sketchRow(
        ID_SKETCH_PENCIL, "鉛筆", 5,
        [](CFwImage& i, V v) { lineDrawingChain(i, v, {Finish::Sharpen, Finish::Levels, Finish::Grey}); },
        heights<7>));
    rows.push_back(sketchRow(ID_SKETCH_PEN, "ペン", 6,
                             [](CFwImage& i, V v) { lineDrawingChain(i, v, {Finish::Sharpen, Finish::TwoTone}); },
                             heights<6>));
    for (int id : {ID_SKETCH_PASTEL, ID_SKETCH_PASTEL_UNLISTED})
        rows.push_back(sketchRow(id, "パステル画", 7,
                                 [](CFwImage& i, V v) { lineDrawingChain(i, v, {Finish::Spray, Finish::Levels}); },
                                 heights<6>));
    rows.push_back(sketchRow(
        ID_SKETCH_CHARCOAL, "木炭画", 8,
        [](CFwImage& i, V v) { lineDrawingChain(i, v, {Finish::Spray, Finish::Levels, Finish::Grey}); },
        heights<7>));
    rows.push_back(sketchRow(ID_SKETCH_CONTE, "コンテ画", 9,
                             [](CFwImage& i, V v) { lineDrawingChain(i, v, {Finish::Spray, Finish::TwoTone}); },
                             heights<6>));

    // The disc blurs change planes and redraw; no step.
    rows.push_back(planesRow(
        ID_FILTER_DISC_CONVOLVE,
        [](CFwImage& i, const DialogValues&) { i.Convolve(kernels::discKernel().data(), 9, 57); }, kDisplayComposed,
        hasBack));
    rows.push_back(planesRow(
        ID_OVER_DISC_CONVOLVE,
        [](CFwImage& i, const DialogValues&) { i.ConvolveOverInPlace(kernels::discKernel().data(), 9, 57); },
        kDisplayOver, hasOver));
}
