/*
 * Maps preview pixels through per-channel lookup tables and rebuilds a colour from luminance,
 * colourfulness and a hue's sine and cosine.
 */
#include "ToneFamily.h"

#include "Numeric.h"

namespace tone {

void mapPixels(const PreviewPixels& src, PreviewPixels& dst, const ChannelTables& tables)
{
    dst = src;
    // Stops before a trailing partial pixel, whose bytes keep the values copied from src.
    for (std::size_t i = 0; i + 2 < dst.bgr.size(); i += 3) {
        dst.bgr[i] = tables[0][src.bgr[i]];
        dst.bgr[i + 1] = tables[1][src.bgr[i + 1]];
        dst.bgr[i + 2] = tables[2][src.bgr[i + 2]];
    }
}

void turnedColour(double y, double c, double sinH, double cosH, BYTE* bgr)
{
    bgr[2] = platform::clampByte(platform::truncToInt(y + c * sinH));
    bgr[1] = platform::clampByte(platform::truncToInt(y + c * (-0.3 * sinH - 0.11 * cosH) * 1.6949152542372883));
    bgr[0] = platform::clampByte(platform::truncToInt(y + c * cosH));
}

} // namespace tone
