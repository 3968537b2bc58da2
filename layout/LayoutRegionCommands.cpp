/*
 * Adapts the shared region commands to the layout program. The base works on the document and on
 * the shape model's m_outline, while colour choice and repainting go through the shape host. For
 * each region command, registerLayoutRegionCommands builds a fresh LayoutRegionCommands over the
 * document's current shape model. It also binds the shape's own point commands, each of which
 * looks up the model from g_pDoc when it runs and does nothing without one.
 */
#include "LayoutRegionCommands.h"

#include "CommandTable.h"
#include "Profile.h"
#include "ShapeHost.h"
#include "ShapeModel.h"
#include "WorkIds.h"

LayoutRegionCommands::LayoutRegionCommands(ShapeModel& model) : RegionCommands(model.doc(), model.m_outline), model_(model)
{
}

std::optional<DocColor> LayoutRegionCommands::ChooseColor(DocColor initial)
{
    return shapeHost().chooseColor(initial);
}

void LayoutRegionCommands::InvalidateView()
{
    shapeHost().Invalidate(true);
}

void LayoutRegionCommands::OnPointBaseColor()
{
    const std::optional<DocColor> chosen = ChooseColor(profileColor("point_base", 0xFFFFFF));
    if (!chosen)
        return;
    // The profile holds the colour packed with red in the low byte, green next and blue above: red
    // 0x10, green 0x20, blue 0x30 is written as 0x302010.
    platform::profile().writeInt("color", "point_base", chosen->red | (chosen->green << 8) | (chosen->blue << 16));
    doc_.m_pointBaseColor = *chosen;
    // Each outline point is recoloured through the model, index by index, before a single
    // whole-view repaint.
    for (std::size_t i = 0; i < model_.m_outline.size(); ++i)
        model_.SetOutlinePointColor(static_cast<int>(i), chosen->red, chosen->green, chosen->blue);
    InvalidateView();
}

void registerLayoutRegionCommands(platform::CommandTable& table)
{
    // Returns no command object when the document has no shape model.
    registerRegionCommands(table, []() -> std::unique_ptr<RegionCommands> {
        ShapeModel* model = ShapeModel::of(g_pDoc);
        return model ? std::make_unique<LayoutRegionCommands>(*model) : nullptr;
    });
    // The shape's own commands: handler, and the update handler where one is given.
    struct Row {
        int id;
        void (*run)(ShapeModel&);
        bool (*when)(const ShapeModel&);
    };
    const Row rows[] = {
        {ID_REGION_CUT_OUT, [](ShapeModel& m) { LayoutRegionCommands(m).OnRegionCutOut(); },
         [](const ShapeModel& m) { return m.OnUpdateCutOut(); }},
        {ID_POINT_BASE_COLOR, [](ShapeModel& m) { LayoutRegionCommands(m).OnPointBaseColor(); }, nullptr},
        {ID_POINT_ADD, [](ShapeModel& m) { m.OnAddPoint(); }, nullptr},
        {ID_POINT_COLOR, [](ShapeModel& m) { m.OnPointColor(); }, nullptr},
        {ID_POINTS_DELETE_ALL, [](ShapeModel& m) { m.OnDeleteAllPoints(); },
         [](const ShapeModel& m) { return m.OnUpdateHasOutline(); }},
    };
    for (const Row& row : rows) {
        // The model is looked up each time the command runs, not at registration, so a later
        // document is found too.
        table.setHandler(row.id, [run = row.run] {
            if (ShapeModel* model = ShapeModel::of(g_pDoc))
                run(*model);
        });
        // Rows whose update function is null get no update handler at all.
        if (row.when)
            table.setUpdate(row.id, [when = row.when](platform::CmdUI& ui) {
                const ShapeModel* model = ShapeModel::of(g_pDoc);
                // Disabled whenever no model is present, before the row's own test runs.
                ui.Enable(model && when(*model));
            });
    }
}
