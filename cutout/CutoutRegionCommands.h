// The cut-out program's build of the work-image and region commands: the
// outline is the document's one outline, colours are picked through the
// document's windows, and the remainder pane, which shows the work image's
// display, is repainted where the layout program repaints nothing. The
// program's own cut-out (ID_REGION_CUT_OUT) and point colour
// (ID_POINT_BASE_COLOR) stay its own.
#pragma once

#include "RegionCommands.h"
#include "WorkImageEffects.h"

class CCutoutDoc;

class CutoutWorkImageEffects : public WorkImageEffects {
public:
    using WorkImageEffects::WorkImageEffects;

protected:
    void InvalidateWorkPane(bool whole) override;
};

// Made on a CCutoutDoc only: its windows ask for the colours.
class CutoutRegionCommands : public RegionCommands {
public:
    explicit CutoutRegionCommands(CCutoutDoc& doc);

protected:
    std::optional<DocColor> ChooseColor(DocColor initial) override;
    void InvalidateWorkPane() override;
};

// The work-image family (ID_WORK_SAVE_RIGHT_IMAGE, ID_PHOTOMOSAIC_SAVE_CELL's
// update handler, ID_WORK_FOCUS_CORRECTION-ID_WORK_NOISE_REMOVAL), the region
// commands, ID_LINE_COLOR and the update handler of ID_POINTS_DELETE_ALL (at
// least one point) on Scalmark's table.
void registerCutoutWorkImageCommands(platform::CommandTable& table);
