#include "PatternValues.h"

#include "CFwImage.h"

#include <algorithm>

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
