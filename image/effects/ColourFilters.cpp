// Colour filters: the two-colour and single-hue recolourings and the colour
// patterns (stripes and dot densities).
#include "CFwImage.h"
#include "HueTurn.h"

#include "Numeric.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kOneOver255 = 0.00392156862745098;

// A COLORREF as the three bytes of a pixel, blue first.
struct Bgr {
    BYTE b, g, r;
};
Bgr bgrOf(std::uint32_t colour)
{
    return {static_cast<BYTE>(colour >> 16), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour)};
}

} // namespace

void CFwImage::TwoColorFilter(BYTE r1, BYTE g1, BYTE b1, BYTE r2, BYTE g2, BYTE b2)
{
    if (!beginEffect())
        return;
    const double first[3] = {double(b1), double(g1), double(r1)};
    const double second[3] = {double(b2), double(g2), double(r2)};
    const int w = width;
    platform::forEachRow(height, [&](int y) {
        const BYTE* src = backPixels.row(y);
        BYTE* dst = dispPixels.row(y);
        for (int x = 0; x < w; ++x, src += 3, dst += 3) {
            const double grey = 0.30 * src[2] + 0.59 * src[1] + 0.11 * src[0];
            const double rest = 255 - grey;
            // The value lies between the two components: no clamp needed.
            for (int c = 0; c < 3; ++c)
                dst[c] = platform::toByte((first[c] * grey + second[c] * rest) * kOneOver255);
        }
    });
}

void CFwImage::SingleHueFilter(short hue)
{
    if (!beginEffect())
        return;
    const effects::HueTurn turn(hue);
    const int w = width;
    platform::forEachRow(height, [&](int y) {
        const BYTE* src = backPixels.row(y);
        BYTE* dst = dispPixels.row(y);
        for (int x = 0; x < w; ++x, src += 3, dst += 3)
            turn.apply(src[0], src[1], src[2], dst);
    });
}

namespace {

// Pattern filters: pixel (x, y) takes the colour when pattern(x, y) holds.
// Each row is a copy of the background with the pattern pixels overwritten.
template <class Pattern>
void paintPattern(CFwImage& img, std::uint32_t colour, Pattern pattern)
{
    if (!img.beginEffect())
        return;
    const Bgr col = bgrOf(colour);
    const int w = img.width;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    platform::forEachRow(img.height, [&](int y) {
        BYTE* dst = img.dispPixels.row(y);
        std::memcpy(dst, img.backPixels.row(y), rowBytes);
        int x0 = 0, step = 0;
        pattern(y, x0, step);
        if (step == 0)
            return;
        for (int x = x0; x < w; x += step) {
            BYTE* p = dst + 3 * static_cast<std::size_t>(x);
            p[0] = col.b;
            p[1] = col.g;
            p[2] = col.r;
        }
    });
}

} // namespace

// Each pattern gives, per stored row, the first coloured column and the step
// between coloured columns (step 0: nothing coloured in the row).
void CFwImage::ColorFilterStripeHorizontal(std::uint32_t colour)
{
    paintPattern(*this, colour, [](int y, int& x0, int& step) { x0 = 0, step = (y & 1) ? 1 : 0; });
}

void CFwImage::ColorFilterStripeVertical(std::uint32_t colour)
{
    paintPattern(*this, colour, [](int, int& x0, int& step) { x0 = 1, step = 2; });
}

void CFwImage::ColorFilterHigh(std::uint32_t colour)
{
    paintPattern(*this, colour, [](int y, int& x0, int& step) {
        if (y & 1)
            x0 = 0, step = 1;
        else
            x0 = 1, step = 2;
    });
}

void CFwImage::ColorFilterMedium(std::uint32_t colour)
{
    paintPattern(*this, colour, [](int y, int& x0, int& step) { x0 = y & 1, step = 2; });
}

void CFwImage::ColorFilterLow(std::uint32_t colour)
{
    paintPattern(*this, colour, [](int y, int& x0, int& step) { x0 = 1, step = (y & 1) ? 2 : 0; });
}
