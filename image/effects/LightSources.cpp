// Light sources: a solid core of the light's colour where the distance r from
// the centre is below inner, fading linearly into the picture until outer.
// The sphere measures the ordinary distance; the cross laser
// sqrt(|dx^2 - dy^2|), which is 0 on both diagonals through the centre.
#include "CFwImage.h"
#include "Numeric.h"

#include <cmath>
#include <cstdlib>

namespace {

// One channel of the fade band: trunc(back * (r - inner) / (outer - inner) +
// colour * (outer - r) / (outer - inner)) with u = r - inner, w = outer - r.
// The sum is first estimated with one reciprocal; the four divisions run only
// when the estimate lies so close to a whole number that its rounding could
// decide the truncation (both values are within 1e-12 of the true sum).
inline BYTE fade(int back, int colour, double u, double w, double span, double inverse)
{
    const double estimate = (back * u + colour * w) * inverse;
    const int whole = platform::truncToInt(estimate);
    const double frac = estimate - whole;
    if (frac > 1e-9 && frac < 1.0 - 1e-9 && whole < 255)
        return static_cast<BYTE>(whole);
    return platform::toByte(back * u / span + colour * w / span);
}

void lightSource(CFwImage& img, int cx, int cy, int outer, int inner, BYTE red, BYTE green, BYTE blue, bool cross)
{
    if (!img.beginEffect())
        return;
    const int colour[3] = {blue, green, red};
    const double span = static_cast<double>(outer - inner);
    const double inverse = span > 0 ? 1.0 / span : 0.0; // no fade band otherwise
    const int w = img.width;

    platform::forEachRow(img.height, [&](int y) {
        const BYTE* b = img.backPixels.row(y);
        BYTE* d = img.dispPixels.row(y);
        const long long dy = static_cast<long long>(y) - cy;
        for (int x = 0; x < w; ++x, b += 3, d += 3) {
            const long long dx = static_cast<long long>(x) - cx;
            const long long q = cross ? std::llabs(dx * dx - dy * dy) : dx * dx + dy * dy;
            const double r = std::sqrt(static_cast<double>(q));
            if (inner - r > 0) {
                d[0] = static_cast<BYTE>(colour[0]);
                d[1] = static_cast<BYTE>(colour[1]);
                d[2] = static_cast<BYTE>(colour[2]);
            } else if (outer - r > 0) {
                const double u = r - inner, wt = outer - r;
                d[0] = fade(b[0], colour[0], u, wt, span, inverse);
                d[1] = fade(b[1], colour[1], u, wt, span, inverse);
                d[2] = fade(b[2], colour[2], u, wt, span, inverse);
            } else {
                d[0] = b[0];
                d[1] = b[1];
                d[2] = b[2];
            }
        }
    });
}

} // namespace

void CFwImage::AddLightSphere(int cx, int cy, int outer, int inner, BYTE red, BYTE green, BYTE blue)
{
    lightSource(*this, cx, cy, outer, inner, red, green, blue, false);
}

void CFwImage::AddLightCrossLaser(int cx, int cy, int outer, int inner, BYTE red, BYTE green, BYTE blue)
{
    lightSource(*this, cx, cy, outer, inner, red, green, blue, true);
}
