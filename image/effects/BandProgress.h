// The row step of effects that work in bands of rows or columns: once per band,
// with the progress advanced by the band's own amount instead of 1.
#pragma once

#include "RowHost.h"

namespace effects {

// Once per band, with the progress advanced by the band's own amount.
using BandStep = platform::RowStep;

} // namespace effects
