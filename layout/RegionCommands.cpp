#include "RegionCommands.h"

#include "CFwImage.h"
#include "CommandScope.h"
#include "CommandTable.h"
#include "DocumentUi.h"
#include "EffectRunner.h"
#include "Profile.h"
#include "WorkIds.h"
#include "WorkImageEffects.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <span>

namespace {

// What each command opens, stores and runs. The tile dialog hands back tile
// width, tile length, then its third and fourth sliders; the spray and blur
// dialogs their first slider. A value the dialog leaves out counts as the one
// it opens with.
struct RegionCommandInfo {
    RegionEffect effect;
    int id;
    const char* text;
    const char* dialog;  // null: no settings dialog
    int mode;
    const char* section;
    const char* keys[4];        // written in this order from values 0, 1, ...
    int starts[4];
};

constexpr RegionCommandInfo kRegions[] = {
    {RegionEffect::Mosaic, ID_REGION_MOSAIC, "ノーマルモザイク", "CTileMosaicDlg", 1, "mosaic",
     {"tile_width", "tile_length"}, {10, 10}},
    {RegionEffect::MosaicShifted, ID_REGION_MOSAIC_SHIFTED, "横ずらしモザイク", "CTileMosaicDlg", 2, "mosaic",
     {"tile_width", "tile_length"}, {10, 10}},
    {RegionEffect::MosaicSeeThrough, ID_REGION_MOSAIC_SEE_THROUGH, "見えそうで見えないモザイク", "CTileMosaicDlg", 3,
     "mosaic",
     {"tile_width", "tile_length", "zurashi_width", "zurashi_length"}, {10, 10, 4, 4}},
    {RegionEffect::MosaicChocolate, ID_REGION_MOSAIC_CHOCOLATE, "板チョコモザイク", "CTileMosaicDlg", 4, "mosaic",
     {"tile_width", "tile_length", "tile_depth", "tile_noutan"}, {10, 10, 4, 25}},
    {RegionEffect::MosaicBrick, ID_REGION_MOSAIC_BRICK, "レンガモザイク", "CTileMosaicDlg", 5, "mosaic",
     {"tile_width", "tile_length", "tile_depth", "tile_noutan"}, {10, 10, 4, 25}},
    {RegionEffect::FillColor, ID_REGION_FILL_COLOR, "指定色で塗りつぶし", nullptr, 0, nullptr, {}, {}},
    {RegionEffect::Invert, ID_REGION_INVERT, "反転", nullptr, 0, nullptr, {}, {}},
    {RegionEffect::FillBestColor, ID_REGION_FILL_BEST_COLOR, "最適色で塗りつぶし", nullptr, 0, nullptr, {}, {}},
    {RegionEffect::Spray, ID_REGION_SPRAY, "スプレー", "CSprayDlg", 0, "spray", {"delta"}, {10}},
    {RegionEffect::Blur, ID_REGION_BLUR, "ぼかし", "CBlurDlg", 4, "bokashi", {"gauss_ar"}, {5}},
    {RegionEffect::BlurHorizontal, ID_REGION_BLUR_HORIZONTAL, "水平ぼかし", "CBlurDlg", 5, "bokashi", {"gauss_ar"},
     {5}},
    {RegionEffect::BlurVertical, ID_REGION_BLUR_VERTICAL, "垂直ぼかし", "CBlurDlg", 6, "bokashi", {"gauss_ar"}, {5}},
};

const RegionCommandInfo& infoOf(RegionEffect effect)
{
    return *std::find_if(std::begin(kRegions), std::end(kRegions),
                         [effect](const RegionCommandInfo& s) { return s.effect == effect; });
}

int colorRef(const DocColor& c)
{
    return c.red | (c.green << 8) | (c.blue << 16);
}

bool isBlur(RegionEffect effect)
{
    return effect == RegionEffect::Blur || effect == RegionEffect::BlurHorizontal ||
           effect == RegionEffect::BlurVertical;
}

// The region method of the effect on the work image; false when cancelled. v:
// the dialog's values with its start values filled in; colour:
// ID_REGION_FILL_COLOR's.
bool applyRegion(CFwImage& work, RegionEffect effect, const platform::PolygonRegion* r, platform::Rect* box,
                 const int* v, int colour)
{
    switch (effect) {
    case RegionEffect::Mosaic: return work.RegionMosaic(r, box, v[0], v[1]);
    case RegionEffect::MosaicShifted: return work.RegionMosaicShifted(r, box, v[0], v[1], 0, 0);
    case RegionEffect::MosaicSeeThrough: return work.RegionMosaicShifted(r, box, v[0], v[1], v[2], v[3]);
    case RegionEffect::MosaicChocolate: return work.RegionBrickMosaic(r, box, v[0], v[1], v[2], v[3], v[3], 1);
    case RegionEffect::MosaicBrick: return work.RegionBrickMosaic(r, box, v[0], v[1], v[2], v[3], v[3], 2);
    case RegionEffect::FillColor: return work.RegionFillColor(r, box, static_cast<std::uint32_t>(colour));
    case RegionEffect::Invert: return work.RegionInvert(r, box);
    case RegionEffect::FillBestColor: return work.RegionFillBestColor(r, box);
    case RegionEffect::Spray: return work.RegionSpray(r, box, v[0]);
    case RegionEffect::Blur: return work.RegionBlur(r, box, static_cast<double>(v[0]));
    case RegionEffect::BlurHorizontal: return work.RegionBlurHorizontal(r, box, static_cast<double>(v[0]));
    case RegionEffect::BlurVertical: return work.RegionBlurVertical(r, box, static_cast<double>(v[0]));
    }
    return false;
}

bool currentHasDisplay(const CDextrelDoc& doc)
{
    return doc.m_pImage && doc.m_pWorkImage && doc.m_pImage->hasPlane(doc.m_pImage->dispPixels);
}

} // namespace

// ---- Region and box ------------------------------------------------------------------

platform::PolygonRegion RegionCommands::BuildRegion(const std::vector<platform::Point>& outline, int height,
                                                    platform::Rect& box)
{
    std::vector<platform::Point> rows;
    rows.reserve(outline.size());
    // Plane rows in 64 bits, stopped at the int range's ends: the points may
    // come from a file and lie anywhere.
    for (const platform::Point& p : outline)
        rows.push_back({p.x, platform::clampToInt(static_cast<long long>(height) - 1 - p.y)});
    box = {};
    if (rows.empty())
        return {};
    box = {rows[0].x, rows[0].y, rows[0].x, rows[0].y};
    for (const platform::Point& p : rows) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    // Every region tool looks only at the work image's rows (its box is cut
    // to them), so the region holds only those: an outline of any height or
    // number of edges costs no more rows than the picture has. Columns left
    // of the picture stay, where the mosaics look for tile centres.
    return platform::PolygonRegion(std::span<const platform::Point>(rows), platform::Rect{INT_MIN, 0, INT_MAX, height});
}

// ---- The commands ----------------------------------------------------------------------

bool RegionCommands::OnUpdateRegionCommand() const
{
    return outline_.size() >= 3 && doc_.m_pWorkImage;
}

bool RegionCommands::Refused() const
{
    // Fewer than three points make no region: the update handler keeps the
    // command disabled, and a command that arrives anyway does nothing.
    return doc_.m_bBusy || !doc_.m_pWorkImage || outline_.size() < 3 || CommandScope::running();
}

bool RegionCommands::Begin(platform::PolygonRegion& region, platform::Rect& box)
{
    // A modal dialog ran before: either image may be gone meanwhile.
    if (!currentHasDisplay(doc_) || outline_.size() < 3)
        return false;
    doc_.m_bBusy = 1;
    documentUi().showProcessingDlg();
    WorkImageEffects::CopyCurrentToWorkBackPixels(doc_);
    region = BuildRegion(outline_, doc_.m_pWorkImage->height, box);
    return true;
}

void RegionCommands::Fail()
{
    WorkImageEffects::CopyCurrentToWorkDispPixels(doc_);
    InvalidateWorkPane();
    // The cancel has hidden the processing dialog and cleared the flag; a
    // method that refused its input has not.
    documentUi().hideProcessingDlg();
    doc_.m_bBusy = 0;
}

void RegionCommands::Run(RegionEffect effect)
{
    if (Refused())
        return;
    const RegionCommandInfo& info = infoOf(effect);
    platform::Profile& profile = platform::profile();
    int values[4] = {};
    int colour = 0;
    if (info.dialog) {
        DialogValues answer;
        answer.mode = info.mode;
        if (!effectUi().runSettingsDialog({info.dialog, info.mode}, answer))
            return;
        for (std::size_t i = 0; i < std::size(values); ++i)
            values[i] = answer.at(i, info.starts[i]);
    } else if (effect == RegionEffect::FillColor) {
        const std::optional<DocColor> chosen = ChooseColor(profileColor("nuritubushi", 0xFFFFFF));
        if (!chosen)
            return;
        colour = colorRef(*chosen);
        profile.writeInt("color", "nuritubushi", colour);
    }

    platform::PolygonRegion region;
    platform::Rect box;
    if (!Begin(region, box))
        return;
    for (std::size_t i = 0; i < std::size(info.keys) && info.keys[i]; ++i)
        profile.writeInt(info.section, info.keys[i], values[i]);
    const bool ok = applyRegion(*doc_.m_pWorkImage, effect, &region, &box, values, colour);
    if (!ok) {
        Fail();
        return;
    }
    // The blurs leave the blurred box in the background; it must hold the
    // current image, which a later revoke reads.
    if (isBlur(effect))
        WorkImageEffects::CopyCurrentToWorkBackPixels(doc_);
    doc_.m_bShowingBefore = 0;
    documentUi().hideProcessingDlg();
    InvalidateWorkPane();
    documentUi().insertListRow(info.text, 0);
    doc_.m_bBusy = 0;
    doc_.m_nEditPending = 1;
}

void RegionCommands::OnRegionCutOut()
{
    if (Refused())
        return;
    platform::PolygonRegion region;
    platform::Rect box;
    if (!Begin(region, box))
        return;
    const DocColor& c = doc_.m_backColor;
    if (!doc_.m_pWorkImage->CutOutRegion(&region, &box, c.red, c.green, c.blue)) {
        Fail();
        return;
    }
    doc_.m_bShowingBefore = 0;
    documentUi().hideProcessingDlg();
    doc_.m_bBusy = 0;
    doc_.m_nEditPending = 1;
    doc_.m_bAutoRender = 1;
}

void RegionCommands::OnLineBaseColor()
{
    const std::optional<DocColor> chosen = ChooseColor(profileColor("line_base", 0));
    if (!chosen)
        return;
    platform::profile().writeInt("color", "line_base", colorRef(*chosen));
    doc_.m_lineBaseColor = *chosen;
    InvalidateView();
}

void RegionCommands::InvalidateView()
{
    documentUi().invalidateView();
}

// ---- Registration ----------------------------------------------------------------------

void registerRegionCommands(platform::CommandTable& table, RegionCommandsMaker make)
{
    for (const RegionCommandInfo& info : kRegions) {
        const RegionEffect effect = info.effect;
        table.setHandler(info.id, [make, effect] {
            if (std::unique_ptr<RegionCommands> commands = make())
                commands->Run(effect);
        });
        table.setUpdate(info.id, [make](platform::CmdUI& ui) {
            const std::unique_ptr<RegionCommands> commands = make();
            ui.Enable(commands && commands->OnUpdateRegionCommand());
        });
    }
    table.setHandler(ID_LINE_COLOR, [make] {
        if (std::unique_ptr<RegionCommands> commands = make())
            commands->OnLineBaseColor();
    });
}
