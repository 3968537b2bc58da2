// Crystal and weave: square cells of the mean background colour, each shaded
// by a height profile. The progress bar advances once per row of cells.
#include "CFwImage.h"
#include "ShadedCells.h"

#include <cmath>
#include <cstdlib>

using namespace shaded_cells;

namespace {

// One row of crystal diamonds centred on row y, from firstX by 2r.
void crystalRow(CFwImage& img, int r, int y, int firstX, const Runs& square, const Runs& diamond, const Terms& terms,
                double light, std::vector<std::uint8_t>& lut)
{
    for (int x = firstX; x < img.width + 2 * r; x += 2 * r)
        paintShaded(img, x, y, diamond, terms, cellMean(img, x, y, square), light, lut);
}

void crystal(CFwImage& img, int r, double light, double shade, bool upward)
{
    if (r < 1 || !img.beginEffect())
        return;
    const int step = 2 * r;
    const Runs square = squareRuns(r);
    const Runs diamond = diamondRuns(r);
    const Terms terms = makeTerms(r, [shade](int dx, int dy) { return (std::abs(dx) + std::abs(dy)) * shade; });
    std::vector<std::uint8_t> lut;

    // First pass: rows at -r, r, 3r, ... starting at -r * (((y / 2r) mod 2) + 1).
    for (int y = -r; y < img.height + step; y += step)
        cellRow(r, [&] { crystalRow(img, r, y, -r * (((y / step) % 2) + 1), square, diamond, terms, light, lut); });

    // Second pass, rows r apart: the later rows end up on top.
    auto second = [&](int y) {
        cellRow(r, [&] { crystalRow(img, r, y, -r * ((y / step) % 2), square, diamond, terms, light, lut); });
    };
    if (upward) {
        for (int y = img.height + step - 1 - (img.height % r); y >= -r; y -= r)
            second(y);
    } else {
        for (int y = -r; y < img.height + step; y += r)
            second(y);
    }
}

// The height term of a weave type at offset (dx, dy); for the saddle types 1
// and 6 this is the dx^2 - dy^2 orientation (the other one is its negation).
double weaveHeight(int type, int dx, int dy)
{
    switch (type) {
    case 1:
    case 6: return dx * dx - dy * dy;
    case 2: return std::abs(dx);
    case 3: return -std::abs(dx);
    case 4: return dx;
    case 5: return -dx;
    case 7: return std::abs(dy);
    case 8: return -std::abs(dy);
    case 9: return dy;
    case 10: return -dy;
    case 11: return std::sqrt(static_cast<double>(dx * dx + dy * dy));
    case 12: return std::abs(dx) + std::abs(dy);
    default: return 0; // no such type: a flat cell
    }
}

} // namespace

void CFwImage::CrystalUp(int radius, double light, double shade)
{
    crystal(*this, radius, light, shade, true);
}

void CFwImage::CrystalDown(int radius, double light, double shade)
{
    crystal(*this, radius, light, shade, false);
}

void CFwImage::Weave(int radius, double light, double shade, int type)
{
    if (radius < 1 || !beginEffect())
        return;
    const int r = radius;
    const int step = 2 * r;
    const Runs square = squareRuns(r);
    const Terms terms = makeTerms(r, [&](int dx, int dy) { return weaveHeight(type, dx, dy) * shade; });
    const Terms swapped = makeTerms(r, [&](int dx, int dy) { return (dy * dy - dx * dx) * shade; });
    std::vector<std::uint8_t> lut;

    int n = 0;
    for (int y = 0; y < height + step; y += step) {
        ++n;
        cellRow(step, [&] {
            int c = 0;
            for (int x = r / 2; x < width + step; x += step) {
                ++c;
                bool plain = true;
                if (type == 1)
                    plain = (n % 2) == (c % 2);
                else if (type == 6)
                    plain = (n % 3 == 0) == (c % 3 == 0);
                paintShaded(*this, x, y, square, plain ? terms : swapped, cellMean(*this, x, y, square), light, lut);
            }
        });
    }
}
