#include "VelloqDormantCommands.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "DragComposite.h"
#include "EffectCommandGroups.h"
#include "MessageSink.h"
#include "Profile.h"
#include "effects/Kernels.h"
#include "VelloqIds.h"

#include <cstdint>
#include <string>

namespace {

using V = const DialogValues&;

// CGyotakuSettingsDialog hands back m_nSlider1, then m_nSlider2: these modes
// show only the upper slider (1067), whose profile default is 2.
int upperSlider(V v)
{
    return v.at(1, 2);
}

void blur(CFwImage& image, int strength)
{
    const kernels::ConeKernel k = kernels::coneKernel(strength);
    image.Convolve(k.data(), k.n, k.divisor);
}

// Each pass blurs the result of the one before.
void blurAgain(CFwImage& image, int strength)
{
    image.CopyDispToBack();
    blur(image, strength);
}

// ---- The gyotaku-dialog commands ------------------------------------------------

// The sand picture's radius: 25 per slider step.
int sandRadius(V v)
{
    return 25 * upperSlider(v);
}

template <int Factor>
int timesHeight(const CFwImage& image, V)
{
    return Factor * image.height;
}

// ぼかす, levels 1 to 5: one pass of strength 3, 4 or 5, then three and five
// passes of strength 5; each pass steps a picture's height of progress.
int blurPasses(int level)
{
    return level <= 3 ? 1 : level == 4 ? 3 : 5;
}

int blurLevelRange(const CFwImage& image, V v)
{
    const int level = upperSlider(v);
    return (level <= 3 ? 2 : level == 4 ? 4 : 6) * image.height;
}

void blurLevels(CFwImage& image, V v)
{
    const int level = upperSlider(v);
    blur(image, level <= 1 ? 3 : level == 2 ? 4 : 5);
    for (int pass = 1; pass < blurPasses(level); ++pass)
        blurAgain(image, 5);
}

EffectCommand gyotakuRow(int id, const char* name, int mode, ProgressRange range, EffectMethod run)
{
    EffectCommand row = dialogRow(id, name, {"CGyotakuSettingsDialog", mode}, run);
    row.progressRange = range;
    row.switchToActualSize = true;
    return row;
}

// ---- The compose commands --------------------------------------------------------

// The chosen history step laid under the current picture through the fitted
// mask of the hand-over (0 inside the fish's outline):
// ID_COMPOSE_CUT_OUT_REGION shows the chosen step inside the outline,
// ID_COMPOSE_BACKGROUND around it.
void composeWithStep(CDextrelDoc& doc, bool reversed, const char* name)
{
    DocumentUi& ui = documentUi();
    if (!doc.m_pImage || doc.m_bComposite || ui.listCount() < 2)
        return;
    CFwImage& image = *doc.m_pImage;
    // The dialog's preview reads the chosen step into the background.
    image.CopyDispToBack();
    int chosen = -1;
    if (!ui.chooseCompositeStep(chosen)) {
        image.FreeBack();
        return;
    }
    if (chosen == doc.m_nCurStep) {
        platform::messageSink().message("合成画像が現在の画像と同一です。\n別の画像を選択してください。");
        image.FreeBack();
        return;
    }
    CommandScope scope;
    DestroyCompositePanel(doc);
    // A chosen step that did not reach the background, or a fitted mask that
    // is missing or of another size, ends the command with the picture and
    // the history as they were.
    const std::string maskPath = doc.WorkFilePath("wux_mask2.tmp");
    if (image.IsBackEmpty() || CFwImage::ReadRawImageFileWidth(maskPath.c_str()) != image.width ||
        CFwImage::ReadRawImageFileHeight(maskPath.c_str()) != image.height) {
        image.FreeBack();
        return;
    }
    try {
        image.ReadRawImageFileToMask(maskPath.c_str());
    } catch (const FileException&) {
        image.FreeBack();
        return;
    }
    image.CopyDispToOver();
    if (reversed)
        image.ComposeReversed();
    else
        image.Compose();
    doc.DiscardRedoSteps();
    image.FreeBack();
    image.FreeOver();
    image.FreeMask();
    effectProgram().recordStep(doc, name);
    scope.enableFrame();
}

// ---- The colour commands ---------------------------------------------------------

// The four colour commands share one remembered colour.
constexpr const char* kColourSection = "color";
constexpr const char* kColourKey = "stripe3";
constexpr int kWhite = 0xFFFFFF;

// The framework's colour dialog opens on the remembered colour (values[0])
// and hands back the chosen one there.
void rememberedColour(const CFwImage&, DialogValues& values)
{
    values.values = {platform::profile().getInt(kColourSection, kColourKey, kWhite)};
}

std::uint32_t confirmedColour(V v)
{
    const int colour = v.at(0, kWhite);
    platform::profile().writeInt(kColourSection, kColourKey, colour);
    return static_cast<std::uint32_t>(colour);
}

// A colour glass tints the picture, then softens it with the 9 x 9 blur.
template <void (CFwImage::*Glass)(std::uint32_t)>
void colourGlass(CFwImage& image, V v)
{
    (image.*Glass)(confirmedColour(v));
    blurAgain(image, 4);
}

void fillColour(CFwImage& image, V v)
{
    image.FillDispColor(confirmedColour(v));
}

// The colour is asked under the wait cursor and the disabled frame.
EffectCommand colourRow(int id, const char* name, EffectMethod run)
{
    EffectCommand row = dialogRow(id, name, {"CColorDialog", 0}, run);
    row.dialogStart = rememberedColour;
    row.order = DialogOrder::FrameFirst;
    row.progressRange = timesHeight<3>;
    return row;
}

} // namespace

void appendVelloqDormantRows(std::vector<EffectCommand>& rows)
{
    rows.push_back(gyotakuRow(ID_SAND_ILLUSTRATION, "砂で描いたイラスト", 7, timesHeight<2>,
                              [](CFwImage& i, V v) { i.SandPainting(sandRadius(v)); }));
    rows.push_back(gyotakuRow(ID_PALE_COLOR_ILLUSTRATION, "淡い色で描いたイラスト", 6, timesHeight<3>,
                              [](CFwImage& i, V v) {
        i.SandPainting(sandRadius(v));
        blurAgain(i, 1);
    }));
    rows.push_back(gyotakuRow(ID_BLUR_LEVELS, "ぼかす", 8, blurLevelRange, blurLevels));
    rows.push_back(gyotakuRow(ID_PALE_PENCIL_ILLUSTRATION, "淡い鉛筆で描いたイラスト", 9, timesHeight<4>,
                              [](CFwImage& i, V v) {
        i.Grayscale();
        i.CopyDispToBack();
        i.SandPainting(sandRadius(v));
        blurAgain(i, 1);
    }));
    rows.push_back(specialRow(ID_COMPOSE_CUT_OUT_REGION, "切り抜き範囲を合成",
                              [](CDextrelDoc& doc) { composeWithStep(doc, false, "切り抜き範囲を合成"); }));
    rows.push_back(specialRow(ID_COMPOSE_BACKGROUND, "背景を合成",
                              [](CDextrelDoc& doc) { composeWithStep(doc, true, "背景を合成"); }));
    rows.push_back(colourRow(ID_COLOR_GLASSES_DARK, "色めがね（濃色）", colourGlass<&CFwImage::ColorFilterHigh>));
    rows.push_back(colourRow(ID_COLOR_GLASSES_MEDIUM, "色めがね（中色）", colourGlass<&CFwImage::ColorFilterMedium>));
    rows.push_back(colourRow(ID_COLOR_GLASSES_LIGHT, "色めがね（淡色）", colourGlass<&CFwImage::ColorFilterLow>));
    rows.push_back(colourRow(ID_VELLOQ_FILL_COLOR, "塗りつぶし", fillColour));
}
