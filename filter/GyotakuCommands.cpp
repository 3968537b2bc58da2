/*
 * Runs the five gyotaku commands. Each asks for settings through the shared settings dialog in its
 * own mode, builds a VelloqStep whose method applies one CFwImage effect with values derived from
 * the sliders, and hands it to runVelloqStep. registerGyotakuCommands binds the IDs to these
 * handlers on the global document and enables them while a picture exists and composite mode is
 * off; a handler also refuses to start while another command is running.
 */
#include "GyotakuCommands.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "CommandTable.h"
#include "DialogRecord.h"
#include "EffectRunner.h"
#include "GyotakuSettingsDialog.h"
#include "RowHost.h"
#include "VelloqIds.h"
#include "VelloqSteps.h"

#include <cmath>
#include <numeric>

namespace {

// The settings dialog in mode; its sliders after OK.
bool askSettings(int mode, GyotakuValues& out)
{
    DialogValues values;
    values.mode = mode;
    // On cancel this returns false and leaves out untouched, so callers stop before building a
    // step.
    if (!effectUi().runSettingsDialog({"CGyotakuSettingsDialog", mode}, values))
        return false;
    out = readRecord<GyotakuValues>(values);
    return true;
}

bool ready(const CDextrelDoc& doc)
{
    return doc.m_pImage && !doc.m_bComposite;
}

// A command that arrives through the row pump of a running one does not
// start: not even its dialog opens.
bool canStart(const CDextrelDoc& doc)
{
    return ready(doc) && !CommandScope::running();
}

} // namespace

std::vector<short> gyotakuSharpenKernel(int g)
{
    // Example g = 1: a 3 by 3 kernel with centre 8; each neighbour is floor(8 - distance + 0.5) =
    // 7, corners included (8 - 1.414 + 0.5 floors to 7), so the sum is 64, which OnPaintedGyotaku
    // uses as the divisor.
    const int n = 2 * g + 1;
    std::vector<short> k(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    std::size_t i = 0;
    for (int dy = -g; dy <= g; ++dy)
        for (int dx = -g; dx <= g; ++dx)
            k[i++] = static_cast<short>(std::floor(8.0 - std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5));
    return k;
}

void OnTransparentGyotaku(CDextrelDoc& doc)
{
    GyotakuValues v;
    if (!canStart(doc) || !askSettings(2, v))
        return;
    VelloqStep step;
    step.name = "透明感のある魚拓";
    step.progressFactor = 5;
    step.copyDispToBack = false;  // the method copies
    // The slider value is scaled by 0.1, so 5 passes 0.5.
    step.method = [t = v.upper * 0.1](CFwImage& image) {
        image.TransparentGyotaku(2, t);
        return true;
    };
    // Captures doc by reference, so the document must outlive the step's run.
    step.afterFrameEnabled = [&doc] { doc.SwitchToActualSize(); };
    runVelloqStep(doc, step);
}

void OnPaintedGyotaku(CDextrelDoc& doc)
{
    GyotakuValues v;
    if (!canStart(doc) || !askSettings(1, v))
        return;
    VelloqStep step;
    step.name = "絵画風の魚拓";
    step.progressFactor = 4;
    step.method = [u = v.upper, g = v.lower, name = step.name](CFwImage& image) {
        // A zero upper slider skips the oil painting; otherwise 3 gives OilPainting(3, 15).
        if (u != 0)
            image.OilPainting(u, 5 * u);
        // The back plane is freed and refilled from the display before the sharpening.
        image.FreeBack();
        image.CopyDispToBack();
        platform::rowHost().setOperationName(name);
        // The dialog keeps g within 1 to 5.
        if (g >= 1) {
            const std::vector<short> k = gyotakuSharpenKernel(g);
            const int divisor = std::accumulate(k.begin(), k.end(), 0);
            image.UnsharpMask(k.data(), 2 * g + 1, divisor, 0.5f * static_cast<float>(g));
        }
        return true;
    };
    runVelloqStep(doc, step);
}

void OnCrystalGyotaku(CDextrelDoc& doc)
{
    GyotakuValues v;
    if (!canStart(doc) || !askSettings(4, v))
        return;
    VelloqStep step;
    step.name = "クリスタル";
    step.progressFactor = 9;
    step.copyDispToBack = false;
    // The radius is the upper slider times 30, so 2 gives 60; the black-light step scales the same
    // way.
    step.method = [r = v.upper * 30](CFwImage& image) {
        image.Pearl(r);
        return true;
    };
    runVelloqStep(doc, step);
}

void OnBlackLightGyotaku(CDextrelDoc& doc)
{
    GyotakuValues v;
    if (!canStart(doc) || !askSettings(3, v))
        return;
    VelloqStep step;
    step.name = "ブラックライト";
    step.progressFactor = 9;
    step.copyDispToBack = false;
    step.method = [r = v.upper * 30](CFwImage& image) {
        image.SoftGlow(r);
        return true;
    };
    runVelloqStep(doc, step);
}

void OnMetallicGyotaku(CDextrelDoc& doc)
{
    GyotakuValues v;
    if (!canStart(doc) || !askSettings(5, v))
        return;
    VelloqStep step;
    step.name = "金属（グレー）";
    step.progressFactor = 3;
    // The slider is inverted: upper 3 gives 50, upper 8 gives 0.
    step.method = [a = (8 - v.upper) * 10](CFwImage& image) {
        image.MetallizeGray(a);
        return true;
    };
    runVelloqStep(doc, step);
}

void registerGyotakuCommands(platform::CommandTable& commands)
{
    using Handler = void (*)(CDextrelDoc&);
    const struct {
        int id;
        Handler handler;
    } rows[] = {{ID_GYOTAKU_TRANSPARENT, OnTransparentGyotaku},
                {ID_GYOTAKU_PAINTED, OnPaintedGyotaku},
                {ID_GYOTAKU_CRYSTAL, OnCrystalGyotaku},
                {ID_GYOTAKU_BLACK_LIGHT, OnBlackLightGyotaku},
                {ID_GYOTAKU_METALLIC, OnMetallicGyotaku}};
    for (const auto& row : rows) {
        commands.setHandler(row.id, [h = row.handler] {
            if (g_pDoc)
                h(*g_pDoc);
        });
        // Enabling ignores a running command, so an item can show enabled while the handler's
        // canStart still refuses it.
        commands.setUpdate(row.id, [](platform::CmdUI& ui) { ui.Enable(g_pDoc && ready(*g_pDoc)); });
    }
}
