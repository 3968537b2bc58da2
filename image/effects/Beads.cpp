// Beads and circle mosaic: round cells on a grid of spacing 2r, each painted
// from the mean background colour under it. The progress bar advances once per
// row of cells.
#include "CFwImage.h"
#include "ShadedCells.h"

#include <cmath>

using namespace shaded_cells;

namespace {

// The domed shading of a bead: the term is the distance from the centre
// (taken as a power with exponent 0.5) times shade.
Terms beadTerms(int r, double shade)
{
    return makeTerms(r, [shade](int dx, int dy) { return std::pow(static_cast<double>(dx * dx + dy * dy), 0.5) * shade; });
}

// One layer of beads: cell rows from firstY by 2r while y < height + 2r; each
// row starts at firstX(y) and steps 2r while x < width + 2r.
template <class FirstX>
void beadLayer(CFwImage& img, int r, int firstY, FirstX&& firstX, int progress, const Runs& meanRuns,
               const Runs& paintRuns, const Terms& terms, double light)
{
    std::vector<std::uint8_t> lut;
    const int step = 2 * r;
    for (int y = firstY; y < img.height + step; y += step) {
        cellRow(progress, [&] {
            for (int x = firstX(y); x < img.width + step; x += step)
                paintShaded(img, x, y, paintRuns, terms, cellMean(img, x, y, meanRuns), light, lut);
        });
    }
}

// The staggered layer: rows at -r, r, 3r, ... starting at r * ((y / 2r) mod 2).
void staggeredBeads(CFwImage& img, int r, double light, double shade, int squareness, int progress)
{
    const long long reach = static_cast<long long>(r) + squareness;
    beadLayer(
        img, r, -r, [r](int y) { return r * ((y / (2 * r)) % 2); }, progress, discRuns(r, static_cast<long long>(r) * r),
        discRuns(r, reach * reach), beadTerms(r, shade), light);
}

} // namespace

void CFwImage::Beads(int radius, double light, double shade, int squareness)
{
    if (radius < 1 || !beginEffect())
        return;
    staggeredBeads(*this, radius, light, shade, squareness, 2 * radius);
}

void CFwImage::BeadsDouble(int radius, double light, double shade, int squareness)
{
    if (radius < 1 || !beginEffect())
        return;
    const int r = radius;
    const Runs disc = discRuns(r, static_cast<long long>(r) * r);
    beadLayer(
        *this, r, 0, [r](int) { return r / 2; }, r, disc, disc, beadTerms(r, shade), light);
    staggeredBeads(*this, r, light, shade, squareness, r);
}

void CFwImage::CircleMosaic(int radius, int squareness)
{
    if (radius < 1 || !beginEffect())
        return;
    const int r = radius;
    const int step = 2 * r;
    const long long reach = static_cast<long long>(r) + squareness;
    const Runs disc = discRuns(r, reach * reach);
    const Runs square = squareRuns(r);

    // Squares: rows at -r, r, 3r, ... starting at r * (((y / 2r) mod 2) - 1).
    // A square whose averaging disc lies wholly outside the picture while part
    // of the square lies inside takes the mean of that part instead of black.
    for (int y = -r; y < height + step; y += step) {
        cellRow(step, [&] {
            for (int x = r * (((y / step) % 2) - 1); x < width + step; x += step) {
                Mean m = cellMean(*this, x, y, disc);
                if (m.count == 0)
                    m = cellMean(*this, x, y, square);
                paintFlat(*this, x, y, square, m);
            }
        });
    }
    // Discs: rows at 0, 2r, 4r, ... starting at r * ((y / 2r) mod 2).
    for (int y = 0; y < height + step; y += step) {
        cellRow(step, [&] {
            for (int x = r * ((y / step) % 2); x < width + step; x += step)
                paintFlat(*this, x, y, disc, cellMean(*this, x, y, disc));
        });
    }
}
