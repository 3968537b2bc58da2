// Emphasis and light-and-shadow kernels: the work plane receives the
// background with the chroma radius, the luma, the hue angle, or luma and
// radius replaced; the strength blend then pushes the picture away from that.
#include "CFwImage.h"
#include "PhotoEditCommon.h"

#include "Numeric.h"

#include <cmath>
#include <cstdint>
#include <limits>

using photo_edit::PixelRect;

namespace {

struct Pixel {
    double R, G, B;
};

double lumaOf(const Pixel& p) { return 0.11 * p.B + (0.59 * p.G + 0.3 * p.R); }
double redDifference(const Pixel& p) { return 0.7 * p.R - 0.59 * p.G - 0.11 * p.B; }
double blueDifference(const Pixel& p) { return 0.89 * p.B - (0.59 * p.G + 0.3 * p.R); }

double chromaOf(double U, double V) { return std::sqrt(V * V + U * U); }
double hueOf(double U, double V) { return U == 0 && V == 0 ? 0.0 : std::atan2(U, V); }

// Stores luma Y and the colour offsets a = C sin h, b = C cos h as bytes.
void storeColour(BYTE* out, double Y, double a, double b)
{
    out[2] = platform::toByte(Y + a);
    out[1] = platform::toByte(Y - 0.5084745762711864 * a - 0.1864406779661017 * b);
    out[0] = platform::toByte(Y + b);
}

// colour(pixel, out) for every pixel of the rectangle, background -> work.
template <class Colour>
void replaceIn(CFwImage& img, const PixelRect& r, Colour&& colour)
{
    const BYTE* back = img.backPixels.data();
    BYTE* work = img.workPixels.data();
    photo_edit::forEachPixel(img, r, [&](std::size_t o, int, int) {
        const BYTE* b = back + o;
        colour(Pixel{static_cast<double>(b[2]), static_cast<double>(b[1]), static_cast<double>(b[0])}, work + o);
    });
}

template <class Colour>
void replaceWhole(CFwImage& img, Colour&& colour)
{
    if (photo_edit::planesFit(img, {&img.backPixels, &img.workPixels}))
        replaceIn(img, photo_edit::wholePicture(img), colour);
}

template <class Colour>
void replacePreview(CFwImage& img, int x, int y, int w, int h, Colour&& colour)
{
    const auto r = photo_edit::previewRect(img, x, y, w, h);
    if (r && photo_edit::planesFit(img, {&img.backPixels, &img.workPixels}))
        replaceIn(img, *r, colour);
}

auto chromaReplaced(double chroma)
{
    return [chroma](const Pixel& p, BYTE* out) {
        const double h = hueOf(redDifference(p), blueDifference(p));
        storeColour(out, lumaOf(p), chroma * std::sin(h), chroma * std::cos(h));
    };
}

auto lumaReplaced(double luma)
{
    // a and b are formed from the radius and the angle, not taken as U and V:
    // the round trip decides the last bit.
    return [luma](const Pixel& p, BYTE* out) {
        const double U = redDifference(p), V = blueDifference(p);
        const double C = chromaOf(U, V), h = hueOf(U, V);
        storeColour(out, luma, C * std::sin(h), C * std::cos(h));
    };
}

auto hueReplaced(double phi)
{
    return [s = std::sin(phi), c = std::cos(phi)](const Pixel& p, BYTE* out) {
        const double C = chromaOf(redDifference(p), blueDifference(p));
        storeColour(out, lumaOf(p), C * s, C * c);
    };
}

auto lumaAndChromaReplaced(double chroma, double luma)
{
    return [chroma, luma](const Pixel& p, BYTE* out) {
        const double h = hueOf(redDifference(p), blueDifference(p));
        storeColour(out, luma, chroma * std::sin(h), chroma * std::cos(h));
    };
}

// The background's mean colour; NaN without pixels.
Pixel meanColour(const CFwImage& img)
{
    if (!img.hasPlane(img.backPixels)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan};
    }
    std::uint64_t sum[3] = {};
    photo_edit::forEachPixel(img, photo_edit::wholePicture(img), [&](std::size_t o, int, int) {
        for (int c = 0; c < 3; ++c)
            sum[c] += img.backPixels[o + c];
    });
    const double n = static_cast<double>(img.width) * img.height;
    return {sum[2] / n, sum[1] / n, sum[0] / n};
}

} // namespace

void CFwImage::ReplaceChroma(double chroma) { replaceWhole(*this, chromaReplaced(chroma)); }
void CFwImage::ReplaceLuma(double luma) { replaceWhole(*this, lumaReplaced(luma)); }
void CFwImage::ReplaceHue(double phi) { replaceWhole(*this, hueReplaced(phi)); }

void CFwImage::ReplaceLumaAndChroma(double chroma, double luma)
{
    replaceWhole(*this, lumaAndChromaReplaced(chroma, luma));
}

void CFwImage::ReplaceChromaPreview(double chroma, int x, int y, int w, int h)
{
    replacePreview(*this, x, y, w, h, chromaReplaced(chroma));
}

void CFwImage::ReplaceLumaPreview(double luma, int x, int y, int w, int h)
{
    replacePreview(*this, x, y, w, h, lumaReplaced(luma));
}

void CFwImage::ReplaceHuePreview(double phi, int x, int y, int w, int h)
{
    replacePreview(*this, x, y, w, h, hueReplaced(phi));
}

void CFwImage::ReplaceLumaAndChromaPreview(double chroma, double luma, int x, int y, int w, int h)
{
    replacePreview(*this, x, y, w, h, lumaAndChromaReplaced(chroma, luma));
}

double CFwImage::MeanLuma() const
{
    const Pixel m = meanColour(*this);
    return m.B * 0.11 + m.G * 0.59 + m.R * 0.3;
}

double CFwImage::MeanChroma() const
{
    const Pixel m = meanColour(*this);
    const double U = m.R * 0.7 - m.G * 0.59 - m.B * 0.11;
    const double V = m.B * 0.89 - (m.R * 0.3 + m.G * 0.59);
    return chromaOf(U, V);
}
