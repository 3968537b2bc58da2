// The light-source, metal, liquid, painting and washi commands. The metal
// and liquid commands pass 80 - gloss as the period of the zig-zag tone curve,
// so the gloss slider's left end gives the deepest bands.
#include "EffectCommandGroups.h"

#include "CFwImage.h"
#include "effects/Kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using V = const DialogValues&;

// ---- Dialog values ------------------------------------------------------------------
//
// A value the dialog leaves out counts as the one the dialog opens with.
//
// "CLightSourceDlg" after OK: values[0] = m_nSize (core radius; the frame
// width in mode 2), values[1] = m_nSpread (outer radius), values[2] =
// m_nCentreX, values[3] = m_nCentreY (from the bottom row), values[4] =
// m_crColor (COLORREF, red in the low byte).
// "CMetalDlg": values[0] = m_nGloss (10 to 70).
// "CLiquidDlg": values[0] = m_nSoftness (blur passes 1 to 5; the effect
// strength 31 to 150 in mode 2), values[1] = m_nGloss.
// "CPaintingDlg": values[0] = m_nRadius, values[1] = m_nBrightness (the rank).
// "CWashiDlg": values[0] = m_nRadius, values[1] = m_nBrightness, values[2] =
// m_nRoughness.

constexpr int kWhite = 0xFFFFFF;

// The picture's diagonal, truncated.
int diagonal(const CFwImage& image)
{
    return static_cast<int>(std::sqrt(static_cast<double>(image.width) * image.width +
                                      static_cast<double>(image.height) * image.height));
}

struct Light {
    int size, spread, x, y;
    BYTE red, green, blue;
};

Light light(const CFwImage& image, V v)
{
    const int d = diagonal(image);
    const int startSize = v.mode == 2 ? std::min(image.width, image.height) / 20 : d / 20;
    const auto colour = static_cast<std::uint32_t>(v.at(4, kWhite));
    return {v.at(0, startSize),
            v.at(1, d / 2),
            v.at(2, image.width / 2),
            v.at(3, image.height / 2),
            static_cast<BYTE>(colour & 0xFF),
            static_cast<BYTE>((colour >> 8) & 0xFF),
            static_cast<BYTE>((colour >> 16) & 0xFF)};
}

int metalPeriod(V v)
{
    return 80 - v.at(0, 10);
}

// Both sliders of the liquid dialog start at the low end of their ranges.
int softness(V v)
{
    return v.at(0, v.mode == 2 ? 31 : 1);
}

int liquidPeriod(V v)
{
    return 80 - v.at(1, v.mode == 2 ? 30 : 10);
}

int paintingRadius(V v)
{
    return v.at(0, 3);
}

int paintingRank(V v)
{
    return v.at(1, 24);
}

int washiRoughness(const CFwImage& image, V v)
{
    return v.at(2, std::max(image.width, image.height) / 10 / 10);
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
    return (paintingRadius(v) + 5) * image.height;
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
    (image.*Metallize)(liquidPeriod(v));
}

// Washi: the picture sprayed with the roughness, then painted.
void washi(CFwImage& image, V v)
{
    image.CopyDispToBack();
    image.SprayUniform(washiRoughness(image, v));
    image.CopyDispToBack();
    image.Painting(paintingRadius(v), paintingRank(v));
}

// ---- Rows ---------------------------------------------------------------------------------

// Unguarded rows rely on the update handler to be disabled without a picture.
EffectCommand dialogRow(int id, const char* name, EffectDialogSpec dialog, EffectMethod run,
                        ProgressRange range = twiceHeight)
{
    EffectCommand row = templateEffectRow(id, name, run);
    row.guard = false;
    row.dialog = dialog;
    row.progressRange = range;
    return row;
}

// The chains make their own planes: guarded, no backup by the runner.
EffectCommand chainRow(int id, const char* name, EffectDialogSpec dialog, EffectMethod run, ProgressRange range)
{
    EffectCommand row = dialogRow(id, name, dialog, run, range);
    row.guard = true;
    row.backup = BackupKind::None;
    return row;
}

} // namespace

void appendArtCommands(std::vector<EffectCommand>& rows)
{
    rows.push_back(dialogRow(32909, "光源を追加（球体）", {"CLightSourceDlg", 0}, [](CFwImage& i, V v) {
        const Light l = light(i, v);
        i.AddLightSphere(l.x, l.y, l.spread, l.size, l.red, l.green, l.blue);
    }));
    rows.push_back(dialogRow(32910, "光源を追加（クロスレーザー）", {"CLightSourceDlg", 1}, [](CFwImage& i, V v) {
        const Light l = light(i, v);
        i.AddLightCrossLaser(l.x, l.y, l.spread, l.size, l.red, l.green, l.blue);
    }));
    rows.push_back(dialogRow(32935, "額縁", {"CLightSourceDlg", 2}, [](CFwImage& i, V v) {
        const Light l = light(i, v);
        i.PictureFrame(l.size, l.red, l.green, l.blue);
    }));

    EffectCommand metalGray = dialogRow(
        32914, "金属（グレー）", {"CMetalDlg", 1}, [](CFwImage& i, V v) { i.MetallizeGray(metalPeriod(v)); },
        threeTimesHeight);
    metalGray.velloqName = "金属";
    rows.push_back(metalGray);
    rows.push_back(dialogRow(32922, "金属（カラー）", {"CMetalDlg", 0},
                             [](CFwImage& i, V v) { i.MetallizeColor(metalPeriod(v)); }));

    rows.push_back(chainRow(32917, "溶けた金属（グレー）", {"CLiquidDlg", 0}, moltenMetal<&CFwImage::MetallizeGray>,
                            moltenGrayRange));
    rows.push_back(chainRow(32918, "溶けた金属（カラー）", {"CLiquidDlg", 1}, moltenMetal<&CFwImage::MetallizeColor>,
                            moltenColorRange));
    rows.push_back(dialogRow(
        32919, "イラスト", {"CLiquidDlg", 2}, [](CFwImage& i, V v) { i.Illustration(liquidPeriod(v), softness(v)); },
        threeTimesHeight));

    // The filter program's build of the painting step comes in through the
    // image traits.
    rows.push_back(dialogRow(32866, "絵画", {"CPaintingDlg", 0},
                             [](CFwImage& i, V v) { i.Painting(paintingRadius(v), paintingRank(v)); }));
    rows.push_back(chainRow(32936, "和紙", {"CWashiDlg", 0}, washi, washiRange));
}
