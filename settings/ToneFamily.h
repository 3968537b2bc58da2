// Pieces the tone and colour settings dialogs share: their layout unit, the
// per-channel table map and the hue turn of a luminance and colourfulness.
#pragma once

#include "CPreviewFilterDlg.h"
#include "DialogUnits.h"

#include <QRect>

#include <array>

namespace tone {

// The tone dialogs name the layout unit through this namespace.
using ::dluRect;
using ::dluX;
using ::dluY;

// One table per byte of a pixel: [0] blue, [1] green, [2] red.
using ChannelTable = std::array<BYTE, 256>;
using ChannelTables = std::array<ChannelTable, 3>;

// dst := every byte of src through its channel's table.
void mapPixels(const PreviewPixels& src, PreviewPixels& dst, const ChannelTables& tables);

// The colour that keeps luminance y and colourfulness c and has the hue whose
// sine and cosine are given: red y + c sin, blue y + c cos, green the one that
// keeps y (the factor is 1 / 0.59). Each channel is truncated toward zero,
// then clamped; written blue, green, red.
void turnedColour(double y, double c, double sinH, double cosH, BYTE* bgr);

} // namespace tone
