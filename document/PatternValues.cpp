#include "PatternValues.h"

#include "CFwImage.h"
#include "Profile.h"

#include <algorithm>
#include <cstdint>

PatternCellValues PatternCellValues::opening()
{
    PatternCellValues start;
    start.colour = platform::profile().getInt("color", "CircleNew", 0);
    const auto colour = static_cast<std::uint32_t>(start.colour);
    start.red = static_cast<int>(colour & 0xFF);
    start.green = static_cast<int>((colour >> 8) & 0xFF);
    start.blue = static_cast<int>((colour >> 16) & 0xFF);
    return start;
}

bool applyBlinds(CFwImage& image, int mode, const BlindsValues& values)
{
    const int P = values.stripeWidth;
    const double s1 = values.shade1();
    switch (mode) {
    case 0: image.BlindsHorizontal(P, s1); return true;
    case 1: image.BlindsVertical(P, s1); return true;
    case 2: image.BlindsLeftDiagonal(P, s1); return true;
    case 3: image.BlindsRightDiagonal(P, s1); return true;
    case 4: image.BlindsGrid(P, s1, values.shade2()); return true;
    case 5: image.BlindsBothDiagonals(P, s1, values.shade2()); return true;
    default: return false;
    }
}

ButtonReliefValues ButtonReliefValues::openingFor(int width, int height)
{
    ButtonReliefValues start;
    start.edge = std::min(width, height) / 20;
    return start;
}

bool applyPolygonMosaic(CFwImage& image, int mode, const PolygonMosaicValues& values)
{
    switch (mode) {
    case 0: image.TriangleMosaic(values.side); return true;
    case 1: image.DiamondMosaic(values.side); return true;
    case 2: image.HexagonMosaic(values.side); return true;
    default: return false;
    }
}
