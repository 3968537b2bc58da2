// The filter program's last step of CFwImage::Painting.
#pragma once

#include "CFwImage.h"

#include <cstddef>

// Each display byte is the rank value of its window itself: no blend with the
// pixel's own value and no clamp.
void filterPaintingRow(const BYTE* ranked, const BYTE* own, BYTE* out, std::size_t bytes);
