// The light-source, metal, liquid, painting and washi commands. The metal
// and liquid commands pass 80 - gloss as the period of the zig-zag tone curve,
// so the gloss slider's left end gives the deepest bands.
#include "EffectCommandGroups.h"

#include "ArtValues.h"
#include "CFwImage.h"
#include "DialogRecord.h"
#include "effects/Kernels.h"
#include "ResourceIds.h"

#include <algorithm>

namespace {

using V = const DialogValues&;

// ---- Dialog values ------------------------------------------------------------------
//
// The dialogs hand back typed records (ArtValues.h); a value the dialog
// leaves out counts as the one the dialog opens with.

LightSourceValues lightSource(const CFwImage& image, V v)
{
    return readRecord(v, LightSourceValues::start(v.mode, image.width, image.height));
}

LiquidValues liquid(V v)
{
    return readRecord(v, LiquidValues::start(v.mode));
}

int softness(V v)
{
    return liquid(v).softness;
}

WashiValues washiValues(const CFwImage& image, V v)
{
    return readRecord(v, WashiValues::start(std::max(image.width, image.height)));
}

// ---- Progress ranges ---------------------------------------------------------------------

// MetallizeGray and Illustration step twice per row, the step writer once.
int threeTimesHeight(const CFwImage& image, V)
{
    return 3 * image.height;
}

// One step per row of each blur pass, of the metallize passes and of the
// step writer. The slider keeps the passes within 1 to 5; the pyramid's
// strength bounds them here too, so no value makes a negative range.
int blurPasses(V v)
{
    return std::clamp(softness(v), 0, kernels::kMaxConeStrength);
}

int moltenGrayRange(const CFwImage& image, V v)
{
    return (blurPasses(v) + 3) * image.height;
}

int moltenColorRange(const CFwImage& image, V v)
{
    return (blurPasses(v) + 2) * image.height;
}

// The washi's range, which its three row passes do not fill.
int washiRange(const CFwImage& image, V v)
{
    return (washiValues(image, v).radius + 5) * image.height;
}

// ---- Chains ---------------------------------------------------------------------------------

// Molten metal: the picture blurred in the over plane with the 11 x 11
// pyramid, the blurred copy made the background, then metallized into the
// display.
template <void (CFwImage::*Metallize)(int)>
void moltenMetal(CFwImage& image, V v)
{
    static constexpr kernels::ConeKernel pyramid = kernels::coneKernel(kernels::kMaxConeStrength);
    image.CopyDispToOver();
    for (int pass = 0; pass < blurPasses(v); ++pass)
        image.ConvolveOverInPlace(pyramid.data(), pyramid.n, pyramid.divisor);
    image.CopyOverToBack();
    image.FreeOver();
    (image.*Metallize)(liquid(v).period());
}

// Washi: the picture sprayed with the roughness, then painted.
void washi(CFwImage& image, V v)
{
    const WashiValues w = washiValues(image, v);
    image.CopyDispToBack();
    image.SprayUniform(w.roughness);
    image.CopyDispToBack();
    image.Painting(w.radius, w.rank);
}

// ---- Rows ---------------------------------------------------------------------------------

// The chains make their own planes: no backup by the runner.
EffectCommand chainRow(int id, const char* name, EffectDialogSpec dialog, EffectMethod run, ProgressRange range)
{
    EffectCommand row = dialogRow(id, name, dialog, run);
    row.progressRange = range;
    row.backup = BackupKind::None;
    return row;
}

} // namespace

void appendArtCommands(std::vector<EffectCommand>& rows)
{
    rows.push_back(dialogRow(ID_LIGHT_SOURCE_SPHERE, "光源を追加（球体）", {"CLightSourceDlg", 0},
                             [](CFwImage& i, V v) {
        const LightSourceValues l = lightSource(i, v);
        i.AddLightSphere(l.x, l.y, l.spread, l.size, l.red(), l.green(), l.blue());
    }));
    rows.push_back(dialogRow(ID_LIGHT_SOURCE_CROSS_LASER, "光源を追加（クロスレーザー）", {"CLightSourceDlg", 1},
                             [](CFwImage& i, V v) {
        const LightSourceValues l = lightSource(i, v);
        i.AddLightCrossLaser(l.x, l.y, l.spread, l.size, l.red(), l.green(), l.blue());
    }));
    rows.push_back(dialogRow(ID_PICTURE_FRAME, "額縁", {"CLightSourceDlg", 2}, [](CFwImage& i, V v) {
        const LightSourceValues l = lightSource(i, v);
        i.PictureFrame(l.size, l.red(), l.green(), l.blue());
    }));

    EffectCommand metalGray = dialogRow(ID_TEXTURE_METAL_GRAY, "金属（グレー）", {"CMetalDlg", 1},
                                        [](CFwImage& i, V v) { i.MetallizeGray(readRecord<MetalValues>(v).period()); });
    metalGray.progressRange = threeTimesHeight;
    metalGray.velloqName = "金属";
    rows.push_back(metalGray);
    rows.push_back(dialogRow(ID_TEXTURE_METAL_COLOR, "金属（カラー）", {"CMetalDlg", 0},
                             [](CFwImage& i, V v) { i.MetallizeColor(readRecord<MetalValues>(v).period()); }));

    rows.push_back(chainRow(ID_TEXTURE_MOLTEN_METAL_GRAY, "溶けた金属（グレー）", {"CLiquidDlg", 0},
                            moltenMetal<&CFwImage::MetallizeGray>,
                            moltenGrayRange));
    rows.push_back(chainRow(ID_TEXTURE_MOLTEN_METAL_COLOR, "溶けた金属（カラー）", {"CLiquidDlg", 1},
                            moltenMetal<&CFwImage::MetallizeColor>,
                            moltenColorRange));
    EffectCommand illustration = dialogRow(ID_ART_ILLUSTRATION, "イラスト", {"CLiquidDlg", 2},
                                           [](CFwImage& i, V v) { i.Illustration(liquid(v).period(), softness(v)); });
    illustration.progressRange = threeTimesHeight;
    rows.push_back(illustration);

    // The filter program's build of the painting step comes in through the
    // image traits.
    rows.push_back(dialogRow(ID_ART_PAINTING, "絵画", {"CPaintingDlg", 0}, [](CFwImage& i, V v) {
        const auto p = readRecord<PaintingValues>(v);
        i.Painting(p.radius, p.rank);
    }));
    rows.push_back(chainRow(ID_ART_WASHI, "和紙", {"CWashiDlg", 0}, washi, washiRange));
}
