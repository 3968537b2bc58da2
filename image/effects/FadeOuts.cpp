// Fade-outs: the picture blended into one colour toward an edge or toward the
// corners.
#include "CFwImage.h"

#include "Numeric.h"
#include "TwoWeightBlend.h"

#include <vector>

using namespace effects_detail;

namespace {

// Per channel, the result for each of the 256 background values at one
// position of the fade: (pixel * ownWeight + colour * colourWeight) / divisor.
// The weights depend on the position alone, so one table serves a column (or
// a row) and every pixel becomes three look-ups.
using FadeTable = BYTE[3][256];

void fillFadeTable(FadeTable& table, const BYTE colour[3], double ownWeight, double colourWeight, double divisor)
{
    for (int c = 0; c < 3; ++c) {
        const double tint = colour[c] * colourWeight;
        for (int p = 0; p < 256; ++p)
            table[c][p] = platform::toByte((p * ownWeight + tint) / divisor);
    }
}

void colourBytes(std::uint32_t colour, BYTE out[3])
{
    out[0] = static_cast<BYTE>(colour >> 16);
    out[1] = static_cast<BYTE>(colour >> 8);
    out[2] = static_cast<BYTE>(colour);
}

// The four edge forms. Position t runs along the axis (columns from the left,
// or rows from the top); ownIsNear says whether the picture's weight is the
// blend's near weight ((last - t) * bias) or its far weight (t * (1 - bias)).
void fadeToEdge(CFwImage& img, std::uint32_t colour2, double bias, bool horizontal, bool ownIsNear)
{
    if (!img.beginEffect())
        return;
    BYTE colour[3];
    colourBytes(colour2, colour);
    const int w = img.width;
    const int h = img.height;
    const std::vector<LinearBlend> blends = linearBlends(horizontal ? w : h, bias, ownIsNear); // a lone pixel keeps the picture
    auto tableFor = [&](FadeTable& table, const LinearBlend& b) {
        if (ownIsNear)
            fillFadeTable(table, colour, b.nearWeight, b.farWeight, b.divisor);
        else
            fillFadeTable(table, colour, b.farWeight, b.nearWeight, b.divisor);
    };
    if (horizontal) {
        std::vector<FadeTable> tables(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            tableFor(tables[static_cast<std::size_t>(x)], blends[static_cast<std::size_t>(x)]);
        platform::forEachRow(h, [&](int y) {
            const BYTE* src = img.backPixels.row(y);
            BYTE* dst = img.dispPixels.row(y);
            for (int x = 0; x < w; ++x, src += 3, dst += 3) {
                const FadeTable& t = tables[static_cast<std::size_t>(x)];
                dst[0] = t[0][src[0]];
                dst[1] = t[1][src[1]];
                dst[2] = t[2][src[2]];
            }
        });
    } else {
        FadeTable table;
        platform::forEachRow(h, [&](int y) {
            tableFor(table, blends[static_cast<std::size_t>(h - 1 - y)]);
            const BYTE* src = img.backPixels.row(y);
            BYTE* dst = img.dispPixels.row(y);
            for (int x = 0; x < w; ++x, src += 3, dst += 3) {
                dst[0] = table[0][src[0]];
                dst[1] = table[1][src[1]];
                dst[2] = table[2][src[2]];
            }
        });
    }
}

} // namespace

void CFwImage::FadeOutRight(std::uint32_t colour2, std::uint32_t, double bias)
{
    fadeToEdge(*this, colour2, bias, true, true);
}

void CFwImage::FadeOutLeft(std::uint32_t colour2, std::uint32_t, double bias)
{
    fadeToEdge(*this, colour2, bias, true, false);
}

void CFwImage::FadeOutDown(std::uint32_t colour2, std::uint32_t, double bias)
{
    fadeToEdge(*this, colour2, bias, false, true);
}

void CFwImage::FadeOutUp(std::uint32_t colour2, std::uint32_t, double bias)
{
    fadeToEdge(*this, colour2, bias, false, false);
}

void CFwImage::FadeOutCircumference(std::uint32_t colour2, std::uint32_t, int cx, int cy, double bias)
{
    if (!beginEffect())
        return;
    BYTE colourB[3];
    colourBytes(colour2, colourB);
    const double colour[3] = {double(colourB[0]), double(colourB[1]), double(colourB[2])};
    const int w = width;
    const int largest = largestCornerDistance(w, height, cx, cy, circleDistance);
    platform::forEachRow(height, [&](int y) {
        const long long dy = cy - static_cast<long long>(y);
        const BYTE* src = backPixels.row(y);
        BYTE* dst = dispPixels.row(y);
        for (int x = 0; x < w; ++x, src += 3, dst += 3) {
            const double e = circleDistance(cx - static_cast<long long>(x), dy) / bias;
            const double own = largest - e;
            for (int c = 0; c < 3; ++c)
                dst[c] = platform::toByte((src[c] * own + colour[c] * e) / largest);
        }
    });
}
