// The region commands: one effect applied inside the polygon of the current
// outline, from the current image into the work image, where it waits to be
// confirmed, revoked or saved like the work-image effects (WorkImageEffects).
// With them the layout program's region cut-out into the work image and the
// outline's line colour setting. Both programs carry them; each program says
// where its outline lives and adds its own repaints in a subclass.
//
// The region is built from the outline in plane rows: each point (x, y)
// becomes (x, H - 1 - y), H the work image's height, filled even-odd; the box
// is the extent of those points (right and bottom the largest coordinates
// themselves).
//
// A region command, in this order: refused while busy, without a work image
// or with fewer than three points; the settings dialog (Cancel changes
// nothing); busy flag and processing dialog; the work background := the
// current display; the dialog's values written to the profile; the region
// method on the work image. A cancelled method leaves the work display
// showing the current image, no row and m_nEditPending as it was. Success
// inserts the command's menu text at the top of list box 1199 and sets
// m_nEditPending = 1 and m_bShowingBefore = 0.
#pragma once

#include "CDextrelDoc.h"
#include "Geometry.h"
#include "PolygonRegion.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class CommandTable;
}

// The twelve region commands.
enum class RegionEffect {
    Mosaic,            // ID_REGION_MOSAIC ノーマルモザイク
    MosaicShifted,     // ID_REGION_MOSAIC_SHIFTED 横ずらしモザイク
    MosaicSeeThrough,  // ID_REGION_MOSAIC_SEE_THROUGH 見えそうで見えないモザイク
    MosaicChocolate,   // ID_REGION_MOSAIC_CHOCOLATE 板チョコモザイク
    MosaicBrick,       // ID_REGION_MOSAIC_BRICK レンガモザイク
    FillColor,         // ID_REGION_FILL_COLOR 指定色で塗りつぶし
    Invert,            // ID_REGION_INVERT 反転
    FillBestColor,     // ID_REGION_FILL_BEST_COLOR 最適色で塗りつぶし
    Spray,             // ID_REGION_SPRAY スプレー
    Blur,              // ID_REGION_BLUR ぼかし
    BlurHorizontal,    // ID_REGION_BLUR_HORIZONTAL 水平ぼかし
    BlurVertical,      // ID_REGION_BLUR_VERTICAL 垂直ぼかし
};

class RegionCommands {
public:
    // outline: the current outline in picture pixels (y down); the caller
    // keeps it alive for the object's life.
    RegionCommands(CDextrelDoc& doc, const std::vector<platform::Point>& outline) : doc_(doc), outline_(outline) {}
    virtual ~RegionCommands() = default;

    void Run(RegionEffect effect);
    // Enabled iff the outline has at least three points and a work image
    // exists; the busy flag is not asked.
    bool OnUpdateRegionCommand() const;
    // ID_REGION_CUT_OUT of the layout program: the region cut out of the work
    // image on m_backColor (over := the cut-out, display := the rest); no
    // dialog and no row; success also sets m_bAutoRender = 1.
    void OnRegionCutOut();
    // ID_LINE_COLOR: the colour dialog from "color"/"line_base"; on OK the
    // profile and m_lineBaseColor, then the main view repainted whole. No busy
    // test.
    void OnLineBaseColor();

    // The region of `outline` in the plane rows of an image `height` rows
    // high, and its box.
    static platform::PolygonRegion BuildRegion(const std::vector<platform::Point>& outline, int height,
                                               platform::Rect& box);

protected:
    // The colour dialog (fully open); nothing when cancelled.
    virtual std::optional<DocColor> ChooseColor(DocColor initial) = 0;
    // The pane that shows the work image's display (the cut-out program's
    // remainder pane), over its visible image rectangle, erased.
    virtual void InvalidateWorkPane() {}
    // The main view repainted whole, erased.
    virtual void InvalidateView();

    CDextrelDoc& doc_;
    const std::vector<platform::Point>& outline_;

private:
    bool Refused() const;
    // Busy flag, processing dialog, work background and region; false (with
    // nothing changed) when the current image has no display to copy.
    bool Begin(platform::PolygonRegion& region, platform::Rect& box);
    // The cancelled or refused end: the work display shows the current image.
    void Fail();
};

// The region commands' rows on a frame's table for g_pDoc: make gives the
// program's own form (null when the program's document is not running).
using RegionCommandsMaker = std::unique_ptr<RegionCommands> (*)();
void registerRegionCommands(platform::CommandTable& table, RegionCommandsMaker make);
