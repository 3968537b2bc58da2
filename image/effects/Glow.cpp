// Pearl, haze, dull and soft glow: the picture (A) sprayed, the spray blurred
// six times in place with the 11 x 11 cone kernel (B), then A and B combined
// pixel by pixel.
#include "CFwImage.h"

#include "Kernels.h"
#include "Numeric.h"
#include "RowHost.h"

#include <cstdlib>

namespace {

enum class Combine { Pearl, SoftGlow, Haze, Dull };

// (0.11 B + 0.59 G) + 0.3 R, compared without rounding.
inline double grey(const BYTE* p)
{
    return platform::greySum(p[2], p[1], p[0], platform::GreyOrder::BGR);
}

void glow(CFwImage& img, int radius, Combine how)
{
    // The effect starts from the display; without one there is no picture.
    if (!img.hasPlane(img.dispPixels))
        return;
    img.CopyDispToBack();
    img.SprayUniform(radius);
    img.CopyDispToOver();
    static constexpr kernels::ConeKernel cone = kernels::coneKernel(5);
    for (int pass = 0; pass < 6; ++pass)
        img.ConvolveOverInPlace(cone.data(), cone.n, cone.divisor);
    img.CopyOverToDisp();
    img.FreeOver();

    const int w = img.width;
    platform::forEachRow(img.height, [&](int y) {
        const BYTE* a = img.backPixels.row(y);
        BYTE* b = img.dispPixels.row(y);
        switch (how) {
        case Combine::Pearl:
            for (int i = 0; i < 3 * w; ++i)
                b[i] = static_cast<BYTE>(255 - std::abs(a[i] - b[i]));
            break;
        case Combine::SoftGlow:
            for (int i = 0; i < 3 * w; ++i)
                b[i] = static_cast<BYTE>(std::abs(a[i] - b[i]));
            break;
        case Combine::Haze:
        case Combine::Dull:
            for (int x = 0; x < w; ++x, a += 3, b += 3) {
                const double ga = grey(a), gb = grey(b);
                if (how == Combine::Haze ? ga > gb : ga < gb) {
                    b[0] = a[0];
                    b[1] = a[1];
                    b[2] = a[2];
                }
            }
            break;
        }
    });
    img.FreeBack();
}

} // namespace

void CFwImage::Pearl(int radius)
{
    glow(*this, radius, Combine::Pearl);
}

void CFwImage::SoftGlow(int radius)
{
    glow(*this, radius, Combine::SoftGlow);
}

void CFwImage::Haze(int radius)
{
    glow(*this, radius, Combine::Haze);
}

void CFwImage::Dull(int radius)
{
    glow(*this, radius, Combine::Dull);
}
