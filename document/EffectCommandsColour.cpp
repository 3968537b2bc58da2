// Colour and tone, colour-dialog, hue, noise and neighbourhood commands.
//
// The tone, colour adjust, histogram, hue and noise dialogs hand back typed records
// (ColourValues.h); the other settings dialogs hand their public members over
// in DialogValues::values in the order the dialog declares them, and each row
// says which member is which.
#include "EffectCommandGroups.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "ColourValues.h"
#include "DialogRecord.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "RowHost.h"

#include <cstdint>
#include <new>
#include <string>

namespace {

using ColourMethod = void (CFwImage::*)(std::uint32_t colour);

int toneValue(const DialogValues& v)
{
    return readRecord(v, ToneValues::start(v.mode)).value;
}

ColourAdjustValues colourAdjust(const DialogValues& v)
{
    return readRecord(v, ColourAdjustValues::start(v.mode));
}

HueGradientValues hueGradient(const DialogValues& v)
{
    return readRecord(v, HueGradientValues::start(v.mode));
}

int hueStep(const DialogValues& v)
{
    return hueGradient(v).step(v.mode);
}

int baseHue(const DialogValues& v)
{
    return hueGradient(v).baseHue;
}

int threeTimesHeight(const CFwImage& image, const DialogValues&)
{
    return 3 * image.height;
}

// The literal of a command in the running program.
std::string nameOf(int id)
{
    const EffectProgram& program = effectProgram();
    const EffectCommand* row = program.find(id);
    return row ? program.nameOf(*row) : std::string();
}

// Template steps 4 to 16 for the bespoke commands whose settings come from a
// dialog the runner does not hold: progress 0 to 2 x height, backup,
// operation name, the method, background released, redo cut, the step
// recorded (the program's writer redraws), frame enabled. The caller's scope
// holds the wait cursor and the disabled frame. Out of memory as the runner.
template <typename Method>
void runOwnTemplate(CDextrelDoc& doc, CommandScope& scope, const std::string& name, Method method)
{
    CFwImage& image = *doc.m_pImage;
    if (!editPlanesFit(image, image.width, image.height))
        return;
    runRecordedEdit(doc, image, name, [&] {
        platform::RowHost& host = platform::rowHost();
        host.beginProgress();
        host.setProgressRange(0, 2 * image.height);
        host.setProgressPos(0);
        image.CopyDispToBack();
        host.setOperationName(name);
        method(image);
    });
    scope.enableFrame();
}

// ---- Fill with the document's fill dialog ------------------------------------------

void OnColorFill(CDextrelDoc& doc)
{
    if (!doc.m_pImage)
        return;
    // The document's own dialog values: the colour is kept for the next use.
    if (!documentUi().runFillDialog(doc.m_dlgFill))
        return;
    const DocColor colour = DocColor::fromColorRef(doc.m_dlgFill.m_color);
    CommandScope scope;
    runOwnTemplate(doc, scope, nameOf(ID_COLOR_FILL),
                   [&](CFwImage& i) { i.FillDisp(colour.red, colour.green, colour.blue); });
}

// ---- Colour-dialog commands -------------------------------------------------------

// The framework's colour dialog, full open: values[0] is the COLORREF it opens
// with, and after OK the one chosen.
constexpr EffectDialogSpec kColourDialog{"CColorDialog", 0};

struct ColourDialogCommand {
    int id;
    const char* key;  // section "color" of the profile
    ColourMethod method;
};

constexpr ColourDialogCommand kColourDialogCommands[] = {
    {ID_STRIPE_HORIZONTAL, "stripe1", &CFwImage::ColorFilterStripeHorizontal},
    {ID_STRIPE_VERTICAL, "stripe2", &CFwImage::ColorFilterStripeVertical},
    {ID_COLOR_FILTER_HIGH_DENSITY, "stripe3", &CFwImage::ColorFilterHigh},
    {ID_COLOR_FILTER_MEDIUM_DENSITY, "stripe5", &CFwImage::ColorFilterMedium},
    {ID_COLOR_FILTER_LOW_DENSITY, "stripe4", &CFwImage::ColorFilterLow},
};

// The colour is asked under the wait cursor and the disabled frame, stored
// under the command's key as soon as it is confirmed, then painted.
void runColourDialogCommand(CDextrelDoc& doc, const ColourDialogCommand& command)
{
    if (!doc.m_pImage)
        return;
    CommandScope scope;
    platform::Profile& profile = platform::profile();
    DialogValues values;
    values.mode = kColourDialog.mode;
    values.values = {storedDialogColour(command.key)};
    if (!effectUi().runSettingsDialog(kColourDialog, values))
        return;
    const int colour = values.at(0, 0xFFFFFF);
    profile.writeInt("color", command.key, colour);
    runOwnTemplate(doc, scope, nameOf(command.id),
                   [&](CFwImage& i) { (i.*command.method)(static_cast<std::uint32_t>(colour)); });
}

template <std::size_t Index>
void OnColourDialogCommand(CDextrelDoc& doc)
{
    runColourDialogCommand(doc, kColourDialogCommands[Index]);
}

// ---- Fixed random noise -----------------------------------------------------------

// The noise dialog runs but neither its answer nor its values count; the
// fixed yellow noise is painted from the background without backup, step or
// redraw (no background: nothing changes). Its row loop disables the frame
// and shows the progress bar: the scopes enable the one and hide the other,
// whichever way the dialog was answered.
void OnFixedRandomNoise(CDextrelDoc& doc)
{
    if (!doc.m_pImage)
        return;
    DialogValues values;
    (void)effectUi().runSettingsDialog({"CAddNoiseDlg", 0}, values);
    const platform::FrameRestore restore;
    CommandScope scope;
    if (doc.m_pImage)
        doc.m_pImage->AddNoiseRandom(255, 255, 0, 3, 3, 100);
}

} // namespace

int storedDialogColour(const char* key)
{
    return platform::profile().getInt("color", key, 0xFFFFFF);
}

void appendColourCommands(std::vector<EffectCommand>& rows)
{
    // ---- Colour and tone -------------------------------------------------------------
    rows.push_back(dialogRow(ID_COLOR_BRIGHTNESS, "明るさ", {"CToneDlg", 2},
                             [](CFwImage& i, const DialogValues& v) { i.ChangeBrightness(toneValue(v)); }));
    // Contrast: the input range [v, 255 - v] stretched over 0 to 255.
    rows.push_back(
        dialogRow(ID_COLOR_CONTRAST, "コントラスト", {"CToneDlg", 1}, [](CFwImage& i, const DialogValues& v) {
            const int value = toneValue(v);
            i.Levels(0.0f, 255.0f, static_cast<float>(value), static_cast<float>(255 - value), 0);
        }));
    rows.push_back(dialogRow(ID_COLOR_POSTERIZE, "ポスタリゼーション", {"CToneDlg", 3},
                             [](CFwImage& i, const DialogValues& v) { i.Posterize(toneValue(v)); }));
    rows.push_back(dialogRow(ID_COLOR_TWO_LEVEL, "二階調", {"CToneDlg", 4},
                             [](CFwImage& i, const DialogValues& v) { i.TwoTone(toneValue(v)); }));
    rows.push_back(dialogRow(ID_COLOR_HUE_SATURATION, "色相・彩度", {"CColorAdjustDlg", 3},
                             [](CFwImage& i, const DialogValues& v) {
                                 const ColourAdjustValues a = colourAdjust(v);
                                 i.ChangeHSB(static_cast<short>(a.value1), static_cast<short>(a.value2),
                                             static_cast<short>(a.value3));
                             }));
    rows.push_back(
        dialogRow(ID_COLOR_BALANCE, "カラーバランス", {"CColorAdjustDlg", 1}, [](CFwImage& i, const DialogValues& v) {
            const ColourAdjustValues a = colourAdjust(v);
            i.ChangeRGB(a.value1, a.value2, a.value3);
        }));
    rows.push_back(
        dialogRow(ID_COLOR_GAMMA, "ガンマ補正", {"CColorAdjustDlg", 5}, [](CFwImage& i, const DialogValues& v) {
            const ColourAdjustValues a = colourAdjust(v);
            i.Gamma(ColourAdjustValues::gamma(a.value1), ColourAdjustValues::gamma(a.value2),
                    ColourAdjustValues::gamma(a.value3));
        }));
    rows.push_back(
        dialogRow(ID_COLOR_HISTOGRAM, "ヒストグラム補正", {"CHistogramDlg", 0}, [](CFwImage& i, const DialogValues& v) {
            const auto h = readRecord<HistogramValues>(v);
            i.Levels(0.0f, 255.0f, static_cast<float>(h.min), static_cast<float>(h.max), h.channel);
        }));
    rows.push_back(specialRow(ID_COLOR_FILL, "塗りつぶし", OnColorFill));

    // ---- Colour-dialog commands ------------------------------------------------------
    rows.push_back(specialRow(ID_STRIPE_HORIZONTAL, "ストライプ（水平）", OnColourDialogCommand<0>));
    rows.push_back(specialRow(ID_STRIPE_VERTICAL, "ストライプ（垂直）", OnColourDialogCommand<1>));
    rows.push_back(specialRow(ID_COLOR_FILTER_HIGH_DENSITY, "カラーフィルタ（高濃度）", OnColourDialogCommand<2>));
    rows.push_back(specialRow(ID_COLOR_FILTER_MEDIUM_DENSITY, "カラーフィルタ（中濃度）", OnColourDialogCommand<3>));
    rows.push_back(specialRow(ID_COLOR_FILTER_LOW_DENSITY, "カラーフィルタ（低濃度）", OnColourDialogCommand<4>));

    // ---- Hue commands ------------------------------------------------------------------
    EffectCommand singleHue = dialogRow(ID_COLOR_FILTER_SINGLE_HUE, "カラーフィルタ（単一色相）", {"CHueFilterDlg", 0},
                                        [](CFwImage& i, const DialogValues& v) {
                                            i.SingleHueFilter(static_cast<short>(readRecord<HueFilterValues>(v).hue));
                                        });
    singleHue.velloqName = "単一色相";
    rows.push_back(singleHue);
    // CHueGradientDlg opens in the row's mode.
    const struct {
        int id;
        const char* name;
        EffectMethod run;
    } gradients[] = {
        {ID_HUE_GRADIENT_HORIZONTAL, "色相グラデーション（水平）",
         [](CFwImage& i, const DialogValues& v) { i.HueGradientHorizontal(hueStep(v), baseHue(v)); }},
        {ID_HUE_GRADIENT_VERTICAL, "色相グラデーション（垂直）",
         [](CFwImage& i, const DialogValues& v) { i.HueGradientVertical(hueStep(v), baseHue(v)); }},
        {ID_HUE_GRADIENT_LEFT_DIAGONAL, "色相グラデーション（左斜め）",
         [](CFwImage& i, const DialogValues& v) { i.HueGradientLeftDiagonal(hueStep(v), baseHue(v)); }},
        {ID_HUE_GRADIENT_CONCENTRIC, "色相グラデーション（同心円）",
         [](CFwImage& i, const DialogValues& v) { i.HueGradientConcentric(hueStep(v), baseHue(v)); }},
        {ID_HUE_GRADIENT_ROTATION, "色相グラデーション（回転）",
         [](CFwImage& i, const DialogValues& v) { i.HueGradientRotation(hueStep(v), baseHue(v)); }},
        {ID_HUE_GRADIENT_RIGHT_DIAGONAL, "色相グラデーション（右斜め）",
         [](CFwImage& i, const DialogValues& v) { i.HueGradientRightDiagonal(hueStep(v), baseHue(v)); }},
        {ID_HUE_GRADIENT_HEXAGON, "色相グラデーション（正六角形回転）",
         [](CFwImage& i, const DialogValues& v) {
             i.HueGradientHexagonRotation(hueGradient(v).side, hueStep(v), baseHue(v));
         }},
    };
    int mode = 0;
    for (const auto& g : gradients)
        rows.push_back(dialogRow(g.id, g.name, {"CHueGradientDlg", mode++}, g.run));

    // ---- Noise and neighbourhood -------------------------------------------------------
    EffectCommand noise =
        dialogRow(ID_NOISE_ADD, "ノイズを加える", {"CAddNoiseDlg", 0}, [](CFwImage& i, const DialogValues& v) {
            const auto n = readRecord<NoiseValues>(v);
            if (n.type == 1)
                i.AddNoiseRandom(n.red, n.green, n.blue, n.size, n.size, n.roughness);
            else
                i.AddNoiseUniform(n.red, n.green, n.blue, n.roughness, n.roughness, n.size, n.size);
        });
    noise.progressRange = threeTimesHeight;
    rows.push_back(noise);
    EffectCommand removeNoise = templateEffectRow(ID_NOISE_REMOVE, "ノイズを除去",
                                                  [](CFwImage& i, const DialogValues&) { i.RemoveNoise(); });
    rows.push_back(removeNoise);
    rows.push_back(dialogRow(ID_COLOR_SHAKE, "ぶれ", {"CShakeDlg", 0}, [](CFwImage& i, const DialogValues& v) {
        const auto s = readRecord<ShakeValues>(v);
        i.Shake(s.shiftX, s.shiftY);
    }));
    rows.push_back(dialogRow(ID_COLOR_BRIGHTNESS_MAX, "明るさの最大値", {"CBrightnessMaxMinDlg", 0},
                             [](CFwImage& i, const DialogValues& v) {
                                 const auto b = readRecord<BrightnessMaxMinValues>(v);
                                 i.MaxBrightness(b.radius, b.shape);
                             }));
    rows.push_back(dialogRow(ID_COLOR_BRIGHTNESS_MIN, "明るさの最小値", {"CBrightnessMaxMinDlg", 1},
                             [](CFwImage& i, const DialogValues& v) {
                                 const auto b = readRecord<BrightnessMaxMinValues>(v);
                                 i.MinBrightness(b.radius, b.shape);
                             }));
    rows.push_back(specialRow(ID_NOISE_FIXED_RANDOM, "", OnFixedRandomNoise));
}
