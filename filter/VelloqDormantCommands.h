// Velloq's commands 33090 to 33099, carried by no menu Velloq loads: the
// illustration and blur effects of the gyotaku settings dialog (33090 to
// 33093), the two composites of another history step through the fitted mask
// of the hand-over (33094, 33095), the colour glasses (33096 to 33098) and the
// colour fill (33099).
#pragma once

#include "EffectRunner.h"

#include <vector>

// Appends the ten rows to Velloq's effect command table.
void appendVelloqDormantRows(std::vector<EffectCommand>& rows);
