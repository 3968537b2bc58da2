// The point-add commands that both outline-editing programs carry:
// ID_POINT_ADD_SENSITIVITY "ポイント追加の感度" (the sensitivity dialog; after OK the
// document's m_nLimitDistance takes its value) and ID_POINTS_DRAW_AROUND_REGION
// "リージョンを囲む点を描画" (the band of half-width 50 around the edge that begins at the
// selected point, into the document's m_ptEdge and m_rgnEdge; nothing is drawn,
// and nothing happens without a selected point).
#pragma once

#include "Geometry.h"
#include "SensitivityDlg.h"

#include <functional>
#include <span>

namespace platform {
class CommandTable;
}

// outline: the program's outline that the selected point belongs to.
void registerPointAddCommands(platform::CommandTable& table, const PointSensitivityLook& look,
                              std::function<std::span<const platform::Point>()> outline);
