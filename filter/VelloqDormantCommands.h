// Velloq's commands ID_SAND_ILLUSTRATION to ID_VELLOQ_FILL_COLOR, carried by no
// menu Velloq loads: the illustration and blur effects of the gyotaku settings
// dialog (ID_SAND_ILLUSTRATION to ID_PALE_PENCIL_ILLUSTRATION), the two
// composites of another history step through the fitted mask of the hand-over
// (ID_COMPOSE_CUT_OUT_REGION, ID_COMPOSE_BACKGROUND), the colour glasses
// (ID_COLOR_GLASSES_DARK to ID_COLOR_GLASSES_LIGHT) and the colour fill
// (ID_VELLOQ_FILL_COLOR).
#pragma once

#include "EffectRunner.h"

#include <vector>

// Appends the ten rows to Velloq's effect command table.
void appendVelloqDormantRows(std::vector<EffectCommand>& rows);
