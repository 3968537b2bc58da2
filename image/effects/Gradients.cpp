// Colour gradients laid over the grey value of the picture.
#include "CFwImage.h"

#include "Numeric.h"
#include "TwoWeightBlend.h"

#include <vector>

using namespace effects_detail;

namespace {

constexpr double kOneOver255 = 0.00392156862745098;

// The two colours as blue, green, red components; on the white base the
// components are inverted before they are mixed.
struct ColourPair {
    double start[3]; // colour1
    double end[3];   // colour2
};

ColourPair colourPair(std::uint32_t colour2, std::uint32_t colour1, bool white)
{
    ColourPair p{};
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c; // blue is the third byte of a COLORREF
        int a = static_cast<int>((colour1 >> shift) & 0xFF);
        int b = static_cast<int>((colour2 >> shift) & 0xFF);
        if (white)
            a = 255 - a, b = 255 - b;
        p.start[c] = a;
        p.end[c] = b;
    }
    return p;
}

// The mix of one linear position: (colour2 * far + colour1 * near) / divisor.
void linearMix(const ColourPair& colours, const LinearBlend& w, double* mix)
{
    for (int c = 0; c < 3; ++c)
        mix[c] = (colours.end[c] * w.farWeight + colours.start[c] * w.nearWeight) / w.divisor;
}

// The mix at distance d from the reference point.
void pointMix(const ColourPair& colours, double d, double bias, int largest, double* mix)
{
    const double e = d / bias;
    for (int c = 0; c < 3; ++c)
        mix[c] = (colours.end[c] * e + colours.start[c] * (largest - e)) / largest;
}

// Lays the mix of every pixel over its grey value, row by row. mixRow(y)
// gives the row's mixes, three per pixel, or one set for the whole row
// (perPixel false).
template <class MixRow>
void applyBase(CFwImage& img, bool white, bool perPixel, MixRow mixRow)
{
    const int w = img.width;
    platform::forEachRow(img.height, [&](int y) {
        const double* mix = mixRow(y);
        const std::size_t mixStep = perPixel ? 3 : 0;
        const BYTE* src = img.backPixels.row(y);
        BYTE* dst = img.dispPixels.row(y);
        if (white) {
            for (int x = 0; x < w; ++x, src += 3, dst += 3, mix += mixStep) {
                const double light = 255 - (0.30 * src[2] + 0.59 * src[1] + 0.11 * src[0]);
                for (int c = 0; c < 3; ++c)
                    dst[c] = platform::toByte(255 - mix[c] * light * kOneOver255);
            }
        } else {
            for (int x = 0; x < w; ++x, src += 3, dst += 3, mix += mixStep) {
                const double grey = 0.30 * src[2] + 0.59 * src[1] + 0.11 * src[0];
                for (int c = 0; c < 3; ++c)
                    dst[c] = platform::toByte(mix[c] * grey * kOneOver255);
            }
        }
    });
}

void gradientLeftToRight(CFwImage& img, std::uint32_t colour2, std::uint32_t colour1, double bias, bool white)
{
    if (!img.beginEffect())
        return;
    const ColourPair colours = colourPair(colour2, colour1, white);
    const std::vector<LinearBlend> blends = linearBlends(img.width, bias, true);
    std::vector<double> mixes(blends.size() * 3);
    for (std::size_t x = 0; x < blends.size(); ++x)
        linearMix(colours, blends[x], &mixes[3 * x]);
    applyBase(img, white, true, [&](int) { return mixes.data(); });
}

void gradientTopToBottom(CFwImage& img, std::uint32_t colour2, std::uint32_t colour1, double bias, bool white)
{
    if (!img.beginEffect())
        return;
    const ColourPair colours = colourPair(colour2, colour1, white);
    const std::vector<LinearBlend> blends = linearBlends(img.height, bias, true); // t = 0 is the top row
    double mix[3];
    applyBase(img, white, false, [&](int y) {
        linearMix(colours, blends[static_cast<std::size_t>(img.height - 1 - y)], mix);
        return static_cast<const double*>(mix);
    });
}

// The forms round a point whose distance is one of the axis distances: the
// mix depends on the column (or the row) alone.
void gradientAxisFromPoint(CFwImage& img, std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias,
                           bool white, bool sideways)
{
    if (!img.beginEffect())
        return;
    const ColourPair colours = colourPair(colour2, colour1, white);
    const int largest = sideways ? largestCornerDistance(img.width, img.height, cx, cy, columnDistance)
                                 : largestCornerDistance(img.width, img.height, cx, cy, rowDistance);
    if (sideways) {
        std::vector<double> mixes(static_cast<std::size_t>(img.width) * 3);
        for (int x = 0; x < img.width; ++x)
            pointMix(colours, columnDistance(cx - static_cast<long long>(x), 0), bias, largest, &mixes[3 * x]);
        applyBase(img, white, true, [&](int) { return mixes.data(); });
    } else {
        double mix[3];
        applyBase(img, white, false, [&](int y) {
            pointMix(colours, rowDistance(0, cy - static_cast<long long>(y)), bias, largest, mix);
            return static_cast<const double*>(mix);
        });
    }
}

// Circles and squares: the mix of every pixel of a row, computed per row.
void gradientRound(CFwImage& img, std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias,
                   bool white, bool circle)
{
    if (!img.beginEffect())
        return;
    const ColourPair colours = colourPair(colour2, colour1, white);
    const int w = img.width;
    const int largest = circle ? largestCornerDistance(w, img.height, cx, cy, circleDistance)
                               : largestCornerDistance(w, img.height, cx, cy, squareDistance);
    std::vector<double> rowMix(static_cast<std::size_t>(w) * 3);
    std::vector<double> byDistance;
    // The squares' distances are whole numbers up to the largest corner's: one
    // mix per distance, unless a point far outside makes the table too large.
    const bool table = !circle && largest <= 2 * (static_cast<long long>(w) + img.height);
    if (table) {
        byDistance.resize((static_cast<std::size_t>(largest) + 1) * 3);
        for (int d = 0; d <= largest; ++d)
            pointMix(colours, d, bias, largest, &byDistance[3 * static_cast<std::size_t>(d)]);
    }
    applyBase(img, white, true, [&](int y) {
        const long long dy = cy - static_cast<long long>(y);
        double* out = rowMix.data();
        for (int x = 0; x < w; ++x, out += 3) {
            const long long dx = cx - static_cast<long long>(x);
            if (circle) {
                pointMix(colours, circleDistance(dx, dy), bias, largest, out);
            } else if (table) {
                const double* m = &byDistance[3 * static_cast<std::size_t>(squareDistance(dx, dy))];
                out[0] = m[0], out[1] = m[1], out[2] = m[2];
            } else {
                pointMix(colours, squareDistance(dx, dy), bias, largest, out);
            }
        }
        return static_cast<const double*>(rowMix.data());
    });
}

} // namespace

void CFwImage::GradientLeftToRightBlackBase(std::uint32_t colour2, std::uint32_t colour1, double bias)
{
    gradientLeftToRight(*this, colour2, colour1, bias, false);
}

void CFwImage::GradientLeftToRightWhiteBase(std::uint32_t colour2, std::uint32_t colour1, double bias)
{
    gradientLeftToRight(*this, colour2, colour1, bias, true);
}

void CFwImage::GradientTopToBottomBlackBase(std::uint32_t colour2, std::uint32_t colour1, double bias)
{
    gradientTopToBottom(*this, colour2, colour1, bias, false);
}

void CFwImage::GradientTopToBottomWhiteBase(std::uint32_t colour2, std::uint32_t colour1, double bias)
{
    gradientTopToBottom(*this, colour2, colour1, bias, true);
}

void CFwImage::GradientCircleBlackBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias)
{
    gradientRound(*this, colour2, colour1, cx, cy, bias, false, true);
}

void CFwImage::GradientCircleWhiteBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias)
{
    gradientRound(*this, colour2, colour1, cx, cy, bias, true, true);
}

void CFwImage::GradientCentreSidewaysBlackBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy,
                                               double bias)
{
    gradientAxisFromPoint(*this, colour2, colour1, cx, cy, bias, false, true);
}

void CFwImage::GradientCentreSidewaysWhiteBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy,
                                               double bias)
{
    gradientAxisFromPoint(*this, colour2, colour1, cx, cy, bias, true, true);
}

void CFwImage::GradientCentreUpDownBlackBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy,
                                             double bias)
{
    gradientAxisFromPoint(*this, colour2, colour1, cx, cy, bias, false, false);
}

void CFwImage::GradientCentreUpDownWhiteBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy,
                                             double bias)
{
    gradientAxisFromPoint(*this, colour2, colour1, cx, cy, bias, true, false);
}

void CFwImage::GradientFromPointBlackBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias)
{
    gradientRound(*this, colour2, colour1, cx, cy, bias, false, false);
}

void CFwImage::GradientFromPointWhiteBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias)
{
    gradientRound(*this, colour2, colour1, cx, cy, bias, true, false);
}
