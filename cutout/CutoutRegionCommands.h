// The cut-out program's build of the work-image and region commands: the
// outline is the document's one outline, colours are picked through the
// document's windows, and the remainder pane, which shows the work image's
// display, is repainted where the layout program repaints nothing. The
// program's own cut-out (33145) and point colour (33133) stay its own.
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

// The work-image family (33103, 33112's update handler, 33113-33123), the
// region commands, 33132 and the update handler of 33128 (at least one
// point) on Scalmark's table.
void registerCutoutWorkImageCommands(platform::CommandTable& table);
