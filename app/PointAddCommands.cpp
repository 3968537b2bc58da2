/*
 * Registers two commands on the table. Each handler does nothing while no document exists. The
 * region-points handler copies the document's edge points and region into an EdgeBand, lets
 * OnDrawRegionPoints work on that band, and copies the result back.
 */
#include "PointAddCommands.h"

#include "CDextrelDoc.h"
#include "CommandTable.h"
#include "OutlineGeometry.h"
#include "ResourceIds.h"

#include <algorithm>

void registerPointAddCommands(platform::CommandTable& table, const PointSensitivityLook& look,
                              std::function<std::span<const platform::Point>()> outline)
{
    table.add(ID_POINT_ADD_SENSITIVITY, QStringLiteral("ポイント追加の感度"));
    table.setHandler(ID_POINT_ADD_SENSITIVITY, [look] {
        if (g_pDoc)
            OnPointSensitivity(g_pDoc->m_nLimitDistance, look);
    });
    table.add(ID_POINTS_DRAW_AROUND_REGION, QStringLiteral("リージョンを囲む点を描画"));
    // outline is called each time the command runs, so the points come from the outline as it is
    // then, not as it was at registration.
    table.setHandler(ID_POINTS_DRAW_AROUND_REGION, [outline = std::move(outline)] {
        if (!g_pDoc)
            return;
        CDextrelDoc& d = *g_pDoc;
        EdgeBand band;
        // band.m_ptEdge must hold at least as many points as the document's m_ptEdge, for this
        // copy and the one back.
        std::copy(std::begin(d.m_ptEdge), std::end(d.m_ptEdge), band.m_ptEdge.begin());
        band.m_rgnEdge = d.m_rgnEdge;
        OnDrawRegionPoints(band, outline(), d.m_nSelPoint);
        std::copy(band.m_ptEdge.begin(), band.m_ptEdge.end(), std::begin(d.m_ptEdge));
        d.m_rgnEdge = band.m_rgnEdge;
    });
}
