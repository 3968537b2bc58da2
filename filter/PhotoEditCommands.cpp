/*
 * Turns each photo-edit command into a dialog run followed by one recorded edit step. A mode
 * number links the tables: kCommands gives a command its menu id, mode and step name, and kRecipes
 * gives the mode its chain of CFwImage kernel calls and blends. A recipe is written once against
 * PhotoEditArea, and the helper on picks, call by call, either the whole-picture method or its
 * preview twin. So the dialog's preview and the final step run the same arithmetic.
 * appendPhotoEditRows hands the commands to the effect table through one generated plain-function
 * handler each.
 */
#include "PhotoEditCommands.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "EffectCommandGroups.h"
#include "MessageSink.h"
#include "VelloqIds.h"
#include "VelloqSteps.h"

#include <array>
#include <string>
#include <utility>

namespace {

using V = const PhotoEditValues&;
using A = const PhotoEditArea&;

// The method on the whole picture, or its preview twin on the area.
template <class Whole, class Twin, class... Args>
void on(CFwImage& image, A area, Whole whole, Twin twin, Args... args)
{
    // Whole and Twin are pointers to CFwImage member functions. The twin is called with the same
    // leading arguments plus the area's x, y, width and height, so a pair whose signatures do not
    // line up this way fails to compile here.
    if (area.whole)
        (image.*whole)(args...);
    else
        (image.*twin)(args..., area.x, area.y, area.width, area.height);
}

// Factors written as quotients in the commands' arithmetic.
constexpr double kSoftFactor = 0.9 / 100;
// kSoftFactor gives the negative blends of modes 4, 37 and 38: effect 10 gives -0.09.
constexpr double kHueStep = 6.28 / 100;

void blur(CFwImage& i, A a, V v)
{
    // The top slider is the blur's strength, passed as a double.
    on(i, a, &CFwImage::WorkGaussianBlur, &CFwImage::WorkGaussianBlurPreview, static_cast<double>(v.strength));
}
// k is the blend's strength. Recipes scale the middle slider by 0.01 to 0.05, and negate it for
// the softening and desaturating modes.
void blend(CFwImage& i, A a, double k)
{
    on(i, a, &CFwImage::BlendWithStrength, &CFwImage::BlendWithStrengthPreview, k);
}
void bright(CFwImage& i, A a, double k)
{
    on(i, a, &CFwImage::BlendBrightWithStrength, &CFwImage::BlendBrightWithStrengthPreview, k);
}
void dark(CFwImage& i, A a, double k)
{
    on(i, a, &CFwImage::BlendDarkWithStrength, &CFwImage::BlendDarkWithStrengthPreview, k);
}
void grey(CFwImage& i, A a)
{
    on(i, a, &CFwImage::GreyToWork, &CFwImage::GreyToWorkPreview);
}
void negative(CFwImage& i, A a)
{
    on(i, a, &CFwImage::NegativeToWork, &CFwImage::NegativeToWorkPreview);
}
// The complement of the light colour (each its low byte).
void fill(CFwImage& i, A a, V v)
{
    // Each channel is 255 minus the light colour, then cast to BYTE: a light colour of (255, 87,
    // 0) fills with (0, 168, 255).
    on(i, a, &CFwImage::FillWork, &CFwImage::FillWorkPreview, static_cast<BYTE>(255 - v.lightRed),
       static_cast<BYTE>(255 - v.lightGreen), static_cast<BYTE>(255 - v.lightBlue));
}
void merge(CFwImage& i, A a, bool lighter)
{
    on(i, a, &CFwImage::MergeLighterOrDarker, &CFwImage::MergeLighterOrDarkerPreview, lighter);
}
void pick(CFwImage& i, A a, bool lighter)
{
    on(i, a, &CFwImage::PickLighterOrDarkerPixel, &CFwImage::PickLighterOrDarkerPixelPreview, lighter);
}
// The radius of the sharpening modes: 1 to 11 from the top slider.
int radius(V v)
{
    // Integer division: strength 1 gives 1, 45 gives 5, 100 gives 11.
    return v.strength / 10 + 1;
}
void rank(CFwImage& i, A a, V v)
{
    on(i, a, &CFwImage::LumaRankFilter, &CFwImage::LumaRankFilterPreview, v.strength);
}
void swim(CFwImage& i, A a, V v, int ramp, int acceleration)
{
    // The kernel takes the top slider as its length, the middle as its angle and the bottom as its
    // angle range, matching the dialog's labels for these modes; then come the ramp code and the
    // acceleration.
    on(i, a, &CFwImage::SwimmingGyotakuKernel, &CFwImage::SwimmingGyotakuKernelPreview,
       static_cast<double>(v.strength), v.effect, v.precision, ramp, acceleration);
    // Every swimming mode ends with the darker-pixel pick.
    pick(i, a, false);
}

// The swimming modes 43 to 46 and their ramp codes (the head's side).
template <int Ramp>
void swimAccelerated(CFwImage& i, V v, A a)
{
    // The parameter order (values, then area) matches PhotoEditRecipe, so each instantiation can
    // sit in kRecipes as a plain function pointer. The red slider is the acceleration.
    swim(i, a, v, Ramp, v.red);
}

// Links a dialog mode to its recipe. The lambdas below capture nothing, so they convert to the
// function-pointer type.
struct Recipe {
    int mode;
    PhotoEditRecipe run;
};

// Searched linearly by photoEditRecipe, so the first row for a mode wins. The dialog's modes 11 to
// 14, 16 to 18, 27 and 30 have no row here and get null.
const Recipe kRecipes[] = {
    {1, [](CFwImage& i, V v, A a) { blur(i, a, v); blend(i, a, 0.03 * v.effect); }},
    {2, [](CFwImage& i, V v, A a) {
         // Both tent radii come from the top slider: strength 30 gives 4 and 4.
         on(i, a, &CFwImage::TentBlur, &CFwImage::TentBlurPreview, radius(v), radius(v));
         blend(i, a, 0.03 * v.effect);
     }},
    {3, [](CFwImage& i, V v, A a) { grey(i, a); blend(i, a, 0.03 * v.effect); }},
    {4, [](CFwImage& i, V v, A a) { blur(i, a, v); blend(i, a, -kSoftFactor * v.effect); }},
    {5, [](CFwImage& i, V v, A a) { rank(i, a, v); blend(i, a, 0.05 * v.effect); }},
    {6, [](CFwImage& i, V v, A a) { negative(i, a); blend(i, a, 0.01 * v.effect); }},
    {7, [](CFwImage& i, V v, A a) {
         blur(i, a, v);
         blend(i, a, 0.03 * v.effect);
         on(i, a, &CFwImage::GreyDisplay, &CFwImage::GreyDisplayPreview);
     }},
    {8, [](CFwImage& i, V v, A a) {
         // Unlike mode 2, the second tent radius is fixed at 1; the same top-slider radius then
         // feeds the sharpen.
         on(i, a, &CFwImage::TentBlur, &CFwImage::TentBlurPreview, radius(v), 1);
         on(i, a, &CFwImage::AdaptiveSharpen, &CFwImage::AdaptiveSharpenPreview, 0.05 * v.effect, radius(v));
     }},
    {9, [](CFwImage& i, V v, A a) { rank(i, a, v); blend(i, a, -0.01 * v.effect); }},
    {10, [](CFwImage& i, V v, A a) {
         rank(i, a, v);
         // The blend's strength is minus effect/100, its precision is the bottom slider, and its
         // colour is the attention colour, all as doubles.
         on(i, a, &CFwImage::ColourProximityBlend, &CFwImage::ColourProximityBlendPreview, -0.01 * v.effect,
            static_cast<double>(v.precision), static_cast<double>(v.keyRed), static_cast<double>(v.keyGreen),
            static_cast<double>(v.keyBlue));
     }},
    {15, [](CFwImage& i, V v, A a) { fill(i, a, v); blend(i, a, 0.01 * v.effect); }},
    {19, [](CFwImage& i, V v, A a) { fill(i, a, v); blend(i, a, 0.01 * v.effect); }},
    {20, [](CFwImage& i, V v, A a) { fill(i, a, v); bright(i, a, 0.01 * v.effect); }},
    {21, [](CFwImage& i, V v, A a) { fill(i, a, v); dark(i, a, 0.01 * v.effect); }},
    {22, [](CFwImage& i, V v, A a) { negative(i, a); bright(i, a, 0.01 * v.effect); }},
    {23, [](CFwImage& i, V v, A a) { negative(i, a); dark(i, a, 0.01 * v.effect); }},
    {24, [](CFwImage& i, V v, A a) { grey(i, a); bright(i, a, 0.03 * v.effect); }},
    {25, [](CFwImage& i, V v, A a) { grey(i, a); dark(i, a, 0.03 * v.effect); }},
    {26, [](CFwImage& i, V v, A a) { fill(i, a, v); blend(i, a, 0.01 * v.effect); }},
    {28, [](CFwImage& i, V v, A a) {
         on(i, a, &CFwImage::MeanOfDarkerNeighbours, &CFwImage::MeanOfDarkerNeighboursPreview, radius(v), radius(v));
         blend(i, a, 0.03 * v.effect);
     }},
    {29, [](CFwImage& i, V v, A a) {
         on(i, a, &CFwImage::MeanOfBrighterNeighbours, &CFwImage::MeanOfBrighterNeighboursPreview, radius(v),
            radius(v));
         blend(i, a, 0.03 * v.effect);
     }},
    {31, [](CFwImage& i, V v, A a) { blur(i, a, v); merge(i, a, true); blend(i, a, 0.05 * v.effect); }},
    {32, [](CFwImage& i, V v, A a) { blur(i, a, v); merge(i, a, false); blend(i, a, 0.05 * v.effect); }},
    {33, [](CFwImage& i, V v, A a) {
         on(i, a, &CFwImage::ReplaceChroma, &CFwImage::ReplaceChromaPreview, 0.0);
         blend(i, a, 0.03 * v.effect);
     }},
    // The command measures the means anew; the preview uses the dialog's,
    // taken from the same background when it opened.
    {34, [](CFwImage& i, V v, A a) {
         // The whole-picture branch measures the means on the image the step hands in. Both
         // methods take the chroma first.
         if (a.whole) {
             const double luma = i.MeanLuma();
             const double chroma = i.MeanChroma();
             i.ReplaceLumaAndChroma(chroma, luma);
         } else {
             i.ReplaceLumaAndChromaPreview(v.meanChroma, v.meanLuma, a.x, a.y, a.width, a.height);
         }
         blend(i, a, 0.01 * v.effect);
     }},
    {35, [](CFwImage& i, V v, A a) {
         // The top slider is inverted: strength 10 gives 245.
         on(i, a, &CFwImage::ReplaceLuma, &CFwImage::ReplaceLumaPreview, static_cast<double>(255 - v.strength));
         blend(i, a, 0.03 * v.effect);
     }},
    {36, [](CFwImage& i, V v, A a) {
         // Strength 50 gives a shift of 0, 100 gives 3.14, and 1 gives about -3.08.
         on(i, a, &CFwImage::ReplaceHue, &CFwImage::ReplaceHuePreview, -1 * (3.14 - v.strength * kHueStep));
         blend(i, a, 0.03 * v.effect);
     }},
    {37, [](CFwImage& i, V v, A a) { blur(i, a, v); bright(i, a, -kSoftFactor * v.effect); }},
    {38, [](CFwImage& i, V v, A a) { blur(i, a, v); dark(i, a, -kSoftFactor * v.effect); }},
    {39, [](CFwImage& i, V v, A a) { blur(i, a, v); pick(i, a, true); }},
    {40, [](CFwImage& i, V v, A a) { blur(i, a, v); pick(i, a, false); }},
    {41, [](CFwImage& i, V v, A a) { grey(i, a); blend(i, a, -0.01 * v.effect); }},
    // The preview passes ramp 0 and no acceleration; the command ramp 11 with
    // the hidden red slider, which stands at 0: both take the full length.
    {42, [](CFwImage& i, V v, A a) { swim(i, a, v, a.whole ? 11 : 0, a.whole ? v.red : 0); }},
    {43, swimAccelerated<11>},
    {44, swimAccelerated<12>},
    {45, swimAccelerated<14>},
    {46, swimAccelerated<13>},
};

// The dialog's class as the settings dialogs register it.
constexpr const char* kDialogClass = "CPhotoEditDialog";

// Every mode here has a row in kRecipes; a mode without one would make runPhotoEditCommand return
// before touching the picture. The order here is the order of the rows appended to the effect
// table.
constexpr std::array<PhotoEditCommand, 37> kCommands = {{
    {ID_PHOTO_SATURATION_EMPHASIS, 33, "彩度の強調"},
    {ID_PHOTO_LUMINANCE_EMPHASIS, 35, "輝度の強調"},
    {ID_PHOTO_HUE_EMPHASIS, 36, "色相の強調"},
    {ID_PHOTO_STRONG_LIGHT, 32, "光を強く（銀鱗）"},
    {ID_PHOTO_FLASH, 1, "フラッシュ"},
    {ID_PHOTO_SOFT_FOCUS, 4, "ソフトフォーカス"},
    {ID_PHOTO_SOFTEN_BRIGHT, 37, "明るいところをソフトに"},
    {ID_PHOTO_SOFTEN_DARK, 38, "暗いところをソフトに"},
    {ID_PHOTO_DEEP_SHADOW, 31, "影を濃く（墨入れ）"},
    {ID_PHOTO_WATERCOLOR, 40, "水彩画"},
    {ID_PHOTO_HAZE, 39, "もやをかける"},
    {ID_PHOTO_DEEPEN_BRIGHT, 22, "明るいところを濃く"},
    {ID_PHOTO_DEEPEN_DARK, 23, "暗いところを濃く"},
    {ID_PHOTO_CONTRAST, 6, "全体的に濃く（コントラスト）"},
    {ID_PHOTO_VIVID, 3, "ビビットカラー"},
    {ID_PHOTO_VIVID_BRIGHT, 24, "明るいところをビビットに"},
    {ID_PHOTO_VIVID_DARK, 25, "暗いところをビビットに"},
    {ID_PHOTO_CRISP_MONO, 7, "白黒くっきり"},
    {ID_PHOTO_BRIGHTEN, 19, "全体的に明るく"},
    {ID_PHOTO_BRIGHTEN_BRIGHT, 20, "明るいところをより明るく"},
    {ID_PHOTO_BRIGHTEN_DARK, 21, "暗いところをより明るく"},
    {ID_PHOTO_LIGHT_AND_SHADOW, 34, "光と影を強調"},
    {ID_PHOTO_COLOR_LIGHT, 15, "カラーライト"},
    {ID_PHOTO_DARKEN, 26, "全体的に暗く"},
    {ID_PHOTO_FOCUS_CORRECTION, 2, "ピント修正"},
    {ID_PHOTO_CRISP, 8, "くっきり"},
    {ID_PHOTO_CRISP_BRIGHT, 28, "明るくくっきり"},
    {ID_PHOTO_CRISP_DARK, 29, "暗くくっきり"},
    {ID_PHOTO_HDR_LIKE, 5, "HDRのような"},
    {ID_PHOTO_SMOOTH, 9, "なめらか"},
    {ID_PHOTO_COLOR_GYOTAKU, 10, "カラー魚拓"},
    {ID_PHOTO_DESATURATE, 41, "彩度を下げる"},
    {ID_PHOTO_SWIMMING_WATERCOLOR, 42, "泳ぐ水彩画"},
    {ID_PHOTO_SWIMMING_GYOTAKU_LEFT, 43, "泳ぐ魚拓（左向き）"},
    {ID_PHOTO_SWIMMING_GYOTAKU_RIGHT, 44, "泳ぐ魚拓（右向き）"},
    {ID_PHOTO_SWIMMING_GYOTAKU_UP, 46, "泳ぐ魚拓（上向き）"},
    {ID_PHOTO_SWIMMING_GYOTAKU_DOWN, 45, "泳ぐ魚拓（下向き）"},
}};

// One handler per command, as the effect table's special rows need them.
template <std::size_t I>
void handler(CDextrelDoc& doc)
{
    // The index is a template argument, so each command gets its own function with no captured
    // state, which a SpecialHandler can hold.
    runPhotoEditCommand(doc, kCommands[I]);
}

template <std::size_t... I>
constexpr std::array<SpecialHandler, sizeof...(I)> handlers(std::index_sequence<I...>)
{
    // Expands to &handler<0> through &handler<N-1>, one for each index in the sequence.
    return {{&handler<I>...}};
}

} // namespace

PhotoEditValues photoEditValuesFrom(const DialogValues& values)
{
    PhotoEditValues v;
    // The order is that of CPhotoEditDialog::results: the three value sliders, the three colour
    // sliders, the light colour, then the attention colour. meanLuma and meanChroma stay 0, so
    // mode 34's command measures its own.
    int* const fields[] = {&v.strength, &v.effect,     &v.precision, &v.red,    &v.green,    &v.blue,
                           &v.lightRed, &v.lightGreen, &v.lightBlue, &v.keyRed, &v.keyGreen, &v.keyBlue};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = values.at(i);
    return v;
}

PhotoEditRecipe photoEditRecipe(int mode)
{
    // Returns the first matching row's recipe; a mode with no row returns null.
    for (const Recipe& r : kRecipes)
        if (r.mode == mode)
            return r.run;
    return nullptr;
}

const std::vector<PhotoEditCommand>& photoEditCommands()
{
    // Built once, on the first call, from the constexpr table. The reference stays valid for the
    // rest of the program.
    static const std::vector<PhotoEditCommand> commands(kCommands.begin(), kCommands.end());
    return commands;
}

void runPhotoEditCommand(CDextrelDoc& doc, const PhotoEditCommand& command)
{
    // The recipe is looked up before any plane is touched, so an unknown mode, a missing picture
    // or a running command leaves the image exactly as it was.
    const PhotoEditRecipe recipe = photoEditRecipe(command.mode);
    if (!doc.m_pImage || CommandScope::running() || !recipe)
        return;
    CFwImage& image = *doc.m_pImage;
    // The background is the dialog's source for its frames, and the work plane starts empty for
    // the kernels. The save plane holds the display, so Cancel or a refused step can put it back.
    image.CopyDispToBack();
    image.ClearWork();
    image.ClearSave();
    image.CopyDispToSave();
    DialogValues values;
    values.mode = command.mode;
    // False on Cancel, and also when the registered dialog finds no picture to open on.
    if (!effectUi().runSettingsDialog({kDialogClass, command.mode}, values)) {
        image.CopySaveToDisp();
        // The copy made for the dialog goes with it: a later command that
        // takes a background as its input (the over-plane reset under 色補正)
        // would otherwise read this picture after an undo or a history jump.
        image.FreeBack();
        return;
    }
    VelloqStep step;
    step.name = command.name;
    // The kernels and blends do not step the bar; the step-file writer
    // fills a fifth of it.
    step.progressFactor = 5;
    // The background already holds the display from before the dialog, so the step must not copy
    // the preview-marked display over it.
    step.copyDispToBack = false;
    // The recipe and the converted values are captured by value, so the step does not depend on
    // this function's DialogValues. A default PhotoEditArea is the whole picture.
    step.method = [recipe, v = photoEditValuesFrom(values)](CFwImage& edited) {
        recipe(edited, v, PhotoEditArea{});
        return true;
    };
    // doc is captured by reference, so the document must outlive the step's frame callback.
    step.afterFrameEnabled = [&doc] { doc.SwitchToActualSize(); };
    // A step refused before it starts (the memory left) leaves the dialog's
    // preview in the display and its background copy: both go, as on Cancel.
    // A step that ran has freed the background and put the picture right.
    if (!runVelloqStep(doc, step) && doc.m_pImage == &image && !image.IsBackEmpty()) {
        // The same restore as on Cancel. The view is then told the picture changed, so the
        // preview's marks leave the screen.
        image.CopySaveToDisp();
        image.FreeBack();
        documentUi().pictureChanged();
    }
}

const char* const kAboutPhotoEditText =
    "「魚拓画像処理（ほのかるて）」の機能は、「ほのかるて4」という写真編集ソフトウェアに搭載されている画像処理を真似て作ったものです。\n"
    "魚拓用途ではなくて、一般的な写真の編集でこれらの画像処理を使用してみたい方は、「ほのかるて4」をダウンロードして試してみてください。\n"
    "\n"
    "「ほのかるて4」には無料版もあるのですが、無料版は機能が乏しいので有料版がおすすめです。\n"
    "「ほのかるて4」は購入前でも機能制限がある状態で試用することができます。\n"
    "\n"
    "詳しくは作者のホームページ「Quenvale」で検索してみてください。";

void OnAboutPhotoEdit()
{
    // Runs with or without a document or picture; the text goes to the platform's message sink.
    platform::messageSink().message(kAboutPhotoEditText);
}

void appendPhotoEditRows(std::vector<EffectCommand>& rows)
{
    // Built once at compile time, and sized from kCommands, so a row added there gets its handler
    // with no further edit.
    static constexpr auto kHandlers = handlers(std::make_index_sequence<kCommands.size()>());
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        rows.push_back(specialRow(kCommands[i].id, kCommands[i].name, kHandlers[i]));
    // The about row goes last, after the commands. Its lambda ignores the document.
    rows.push_back(
        specialRow(ID_PHOTO_ABOUT, "魚拓画像処理（ほのかるて）について", [](CDextrelDoc&) { OnAboutPhotoEdit(); }));
}
