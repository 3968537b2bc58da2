// The layout program's form of the region commands and the outline commands
// that go with them: the outline is the current shape's working copy, colours
// are picked through the shape host. Also the point commands of the current
// shape that no loaded menu carries (ID_POINT_ADD duplicate the selected point,
// ID_POINT_COLOR its colour, ID_POINTS_DELETE_ALL delete every point) and
// ID_POINT_BASE_COLOR, which gives every point the profile's point colour and
// saves the shape's file once per point.
#pragma once

#include "RegionCommands.h"

class ShapeModel;

class LayoutRegionCommands : public RegionCommands {
public:
    explicit LayoutRegionCommands(ShapeModel& model);

    // ID_POINT_BASE_COLOR: the colour dialog from "color"/"point_base"; on OK
    // the profile, m_pointBaseColor and every outline point's colour, then the
    // main view repainted whole. No busy test.
    void OnPointBaseColor();

protected:
    std::optional<DocColor> ChooseColor(DocColor initial) override;
    void InvalidateView() override;

private:
    ShapeModel& model_;
};

// The region commands, ID_LINE_COLOR, ID_POINT_BASE_COLOR, ID_REGION_CUT_OUT
// and the point commands ID_POINT_ADD, ID_POINT_COLOR and ID_POINTS_DELETE_ALL
// with their update handlers on Plakett's table.
void registerLayoutRegionCommands(platform::CommandTable& table);
