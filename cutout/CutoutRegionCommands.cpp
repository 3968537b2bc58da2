#include "CutoutRegionCommands.h"

#include "CCutoutDoc.h"
#include "CPaneView.h"
#include "CommandTable.h"
#include "WorkIds.h"

namespace {

void invalidateRemainderPane(bool whole)
{
    if (!g_pDKPView)
        return;
    if (whole)
        g_pDKPView->Invalidate(true);
    else
        g_pDKPView->InvalidateRect(g_pDKPView->GetVisibleImageRect(), true);
}

} // namespace

void CutoutWorkImageEffects::InvalidateWorkPane(bool whole)
{
    invalidateRemainderPane(whole);
}

CutoutRegionCommands::CutoutRegionCommands(CCutoutDoc& doc) : RegionCommands(doc, doc.m_outline)
{
}

std::optional<DocColor> CutoutRegionCommands::ChooseColor(DocColor initial)
{
    return static_cast<CCutoutDoc&>(doc_).GetUi().askColor(initial);
}

void CutoutRegionCommands::InvalidateWorkPane()
{
    invalidateRemainderPane(false);
}

void registerCutoutWorkImageCommands(platform::CommandTable& table)
{
    registerWorkImageCommands(
        table, [](CDextrelDoc& doc) { return std::make_unique<CutoutWorkImageEffects>(doc); }, true);
    registerRegionCommands(table, []() -> std::unique_ptr<RegionCommands> {
        CCutoutDoc* doc = cutoutDoc();
        return doc ? std::make_unique<CutoutRegionCommands>(*doc) : nullptr;
    });
    table.setUpdate(ID_POINTS_DELETE_ALL, [](platform::CmdUI& ui) {
        const CCutoutDoc* doc = cutoutDoc();
        ui.Enable(doc && !doc->m_outline.empty());
    });
}
