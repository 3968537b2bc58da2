// The layout program's form of the region commands and the outline commands
// that go with them: the outline is the current shape's working copy, colours
// are picked through the shape host. Also the point commands of the current
// shape that no loaded menu carries (33124 duplicate the selected point, 33126
// its colour, 33128 delete every point) and 33133, which gives every point
// the profile's point colour and saves the shape's file once per point.
#pragma once

#include "RegionCommands.h"

class ShapeModel;

class LayoutRegionCommands : public RegionCommands {
public:
    explicit LayoutRegionCommands(ShapeModel& model);

    // 33133: the colour dialog from "color"/"point_base"; on OK the profile,
    // m_pointBaseColor and every outline point's colour, then the main view
    // repainted whole. No busy test.
    void OnPointBaseColor();

protected:
    std::optional<DocColor> ChooseColor(DocColor initial) override;
    void InvalidateView() override;

private:
    ShapeModel& model_;
};

// The region commands, 33132, 33133, 33145 and the point commands 33124,
// 33126 and 33128 with their update handlers on Plakett's table.
void registerLayoutRegionCommands(platform::CommandTable& table);
