// Row helpers of the colour adjustments that other effects share.
#pragma once

#include "CFwImage.h"

#include "Numeric.h"

namespace colour_rows {

// Each pixel's three bytes := toByte(0.30 R + 0.59 G + 0.11 B), the products
// added in the order given; src and dst may be the same row.
void greyRow(const BYTE* src, BYTE* dst, int width, platform::GreyOrder order);

// greyRow on rows y0 .. y1 - 1 of columns x0 .. x0 + width - 1, from one
// plane into another or the same, with the path and the order's table chosen
// once for all the rows.
void greyRows(const Plane& from, Plane& to, int x0, int width, int y0, int y1, platform::GreyOrder order);

} // namespace colour_rows
