// The filter program's transparent gyotaku: a colour halftone softened by its
// own blur.
#include "CFwImage.h"

#include "Kernels.h"
#include "Numeric.h"
#include "RowHost.h"

#include <vector>

void CFwImage::TransparentGyotaku(int passes, double t)
{
    // The effect starts from the display; without one there is no picture.
    if (!hasPlane(dispPixels))
        return;
    CopyDispToBack();
    HalftoneColorDiffusion();
    CopyDispToOver();
    static constexpr kernels::ConeKernel cone = kernels::coneKernel(5);
    for (int pass = 0; pass < passes; ++pass)
        ConvolveOverInPlace(cone.data(), cone.n, cone.divisor);

    // display * (1 - t) + over * t depends on the two bytes only: a table of
    // the 64 K results, each computed in that order.
    const double keep = 1 - t;
    std::vector<BYTE> mix(256 * 256);
    for (int d = 0; d < 256; ++d)
        for (int o = 0; o < 256; ++o)
            mix[static_cast<std::size_t>(d) * 256 + static_cast<std::size_t>(o)] = platform::toByte(d * keep + o * t);
    const int w = width;
    platform::forEachRow(height, [&](int y) {
        BYTE* d = dispPixels.row(y);
        const BYTE* o = overPixels.row(y);
        for (int i = 0; i < 3 * w; ++i)
            d[i] = mix[static_cast<std::size_t>(d[i]) * 256 + o[i]];
    });
}
