// Disc and sphere patterns: a disc in every hexagon cell of the triangular
// lattice (one vertex column more than the hexagon mosaic's), flat, shaded as
// a sphere, raised on the picture itself or cut as a window onto it, on a
// background colour.
#include "CFwImage.h"

#include "effects/TriangleLattice.h"

#include <cmath>
#include <cstdint>

namespace {

using effects::LatticeCell;
using effects::Span;

// Inside picks what a disc pixel becomes: the cell mean, the shaded mean, the shaded pixel, or the
// pixel left as it is. Outside picks whether the rest of the cell is painted in the colour or left
// as it is.
enum class Inside { Mean, ShadedMean, ShadedPixel, Pixel };
enum class Outside { Colour, Pixel };

struct DiscStyle {
    bool readsBackground; // the mean of the background, else the display in place
    Inside inside;
    Outside outside;
    bool fromHighlight;   // shading by the distance to the highlight point
};

// Computes channel + brightness - t clamped to 0..255, in long long so that no int sum overflows.
// Example: 200 + 30 - 50 gives 180, and 10 + 0 - 40 gives 0.
BYTE shaded(int channel, int brightness, int t)
{
    const long long v = static_cast<long long>(channel) + brightness - t;
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// For each hexagon cell, the first pass takes the background mean if the style reads it. The
// second pass rewrites the display pixels of the cell's rows, judging each one by its distance
// from the cell centre against side * ratio.
void discPattern(CFwImage& img, const DiscStyle& style, int side, int shading, int brightness, double ratio,
                 BYTE red, BYTE green, BYTE blue, int light)
{
    // A side below 2 paints nothing.
    if (side < 2 || !img.beginEffect())
        return;
    const effects::TriangleLattice t(side, img.width, img.height, 3, 2);
    const BYTE colour[3] = {blue, green, red};
    const int w = img.width, h = img.height;
    effects::forEachHexagonCell(t, [&](const LatticeCell& cell) {
        const effects::CellPolygon poly = cell.polygon();
        auto forEachPixelRow = [&](auto&& fn) {
            effects::forEachCellRow(poly, cell.boxLeft, cell.boxBottom, cell.boxRight, cell.boxTop, w, h, fn);
        };
        int mean[3] = {0, 0, 0};
        // Only the mean-based styles set readsBackground. The pixel-based styles leave mean at
        // zero and never read it.
        if (style.readsBackground) {
            int sum[3] = {0, 0, 0};
            int count = 0;
            forEachPixelRow([&](int y, const Span* spans, int n) {
                const BYTE* row = img.backPixels.row(y);
                for (int s = 0; s < n; ++s) {
                    for (int x = spans[s].x0; x < spans[s].x1; ++x) {
                        const BYTE* p = row + 3 * static_cast<std::size_t>(x);
                        sum[0] += p[0];
                        sum[1] += p[1];
                        sum[2] += p[2];
                    }
                    count += spans[s].x1 - spans[s].x0;
                }
            });
            if (count == 0)
                return; // no pixel of the cell in the picture: nothing to paint
            // The mean is truncated by integer division.
            for (int c = 0; c < 3; ++c)
                mean[c] = sum[c] / count;
        }
        // The centre is the corner mean, truncated by integer division.
        int cx = 0, cy = 0;
        for (const platform::Point& p : cell.corners) {
            cx += p.x;
            cy += p.y;
        }
        cx /= 6;
        cy /= 6;
        const double rho = side * ratio;
        // The highlight: the centre, or the point a third of the way from the
        // centre toward the middle of edge k (corners k and k + 1).
        int hx = cx, hy = cy;
        // Any light outside 1 to 6 keeps the centre as the highlight. Example: light 6 averages
        // the centre with corners 0 and 1.
        if (light >= 1 && light <= 6) {
            const platform::Point& p = cell.corners[light % 6];
            const platform::Point& q = cell.corners[(light + 1) % 6];
            hx = (cx + p.x + q.x) / 3;
            hy = (cy + p.y + q.y) / 3;
        }
        // The pixel-based styles read the display pixel in place, so they shade whatever the
        // display already holds.
        forEachPixelRow([&](int y, const Span* spans, int n) {
            BYTE* row = img.dispPixels.row(y);
            const int dy = cy - y, ly = hy - y;
            for (int s = 0; s < n; ++s) {
                for (int x = spans[s].x0; x < spans[s].x1; ++x) {
                    BYTE* p = row + 3 * static_cast<std::size_t>(x);
                    const int dx = cx - x;
                    const double dc = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                    // A pixel at a distance of exactly rho counts as outside the disc.
                    if (dc >= rho) {
                        if (style.outside == Outside::Colour) {
                            p[0] = colour[0];
                            p[1] = colour[1];
                            p[2] = colour[2];
                        }
                        continue;
                    }
                    switch (style.inside) {
                    case Inside::Pixel:
                        break;
                    case Inside::Mean:
                        for (int c = 0; c < 3; ++c)
                            p[c] = static_cast<BYTE>(mean[c]);
                        break;
                    case Inside::ShadedMean:
                    case Inside::ShadedPixel: {
                        double d = dc;
                        if (style.fromHighlight) {
                            const int lx = hx - x;
                            d = std::sqrt(static_cast<double>(lx * lx + ly * ly));
                        }
                        // Example: shading 2 at distance 10.5 gives shade 21. A channel of 100
                        // with brightness 20 then becomes 99.
                        const int shade = platform::truncToInt(shading * d);
                        for (int c = 0; c < 3; ++c)
                            p[c] = shaded(style.inside == Inside::ShadedMean ? mean[c] : p[c], brightness, shade);
                        break;
                    }
                    }
                }
            }
        });
    });
}

} // namespace

// Flat discs of the cell mean on the colour, with no shading.
void CFwImage::Discs(int side, double ratio, BYTE red, BYTE green, BYTE blue)
{
    discPattern(*this, {true, Inside::Mean, Outside::Colour, false}, side, 0, 0, ratio, red, green, blue, 0);
}

// Cell means shaded by the distance to the highlight, on the colour.
void CFwImage::Spheres(int side, int shading, int brightness, double ratio, BYTE red, BYTE green, BYTE blue,
                       int light)
{
    discPattern(*this, {true, Inside::ShadedMean, Outside::Colour, true}, side, shading, brightness, ratio, red,
                green, blue, light);
}

// Display pixels shaded by the distance to the centre. The area outside the disc is left
// unchanged, so the colour and light are unused.
void CFwImage::RaisedDiscs(int side, int shading, int brightness, double ratio)
{
    discPattern(*this, {false, Inside::ShadedPixel, Outside::Pixel, false}, side, shading, brightness, ratio, 0, 0,
                0, 0);
}

// Display pixels shaded by the distance to the highlight, on the colour.
void CFwImage::PatternedSpheres(int side, int shading, int brightness, double ratio, BYTE red, BYTE green,
                                BYTE blue, int light)
{
    discPattern(*this, {false, Inside::ShadedPixel, Outside::Colour, true}, side, shading, brightness, ratio, red,
                green, blue, light);
}

// Display pixels left unchanged inside the discs, with the colour painted around them.
void CFwImage::PatternedDiscs(int side, double ratio, BYTE red, BYTE green, BYTE blue)
{
    discPattern(*this, {false, Inside::Pixel, Outside::Colour, false}, side, 0, 0, ratio, red, green, blue, 0);
}
