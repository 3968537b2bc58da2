// Shape mosaics: triangles, diamonds and hexagons of the triangular lattice,
// each cell in the integer mean colour of the background pixels it covers.
#include "CFwImage.h"

#include "effects/TriangleLattice.h"

namespace {

using effects::LatticeCell;
using effects::Span;
using effects::TriangleLattice;

// Mean over the cell's pixels inside the picture (0 without any), then the
// same pixels painted with it. Cells read only the background, so a pixel two
// cells hold takes the later one's colour.
void paintMeanCell(CFwImage& img, const LatticeCell& cell)
{
    const effects::CellPolygon poly = cell.polygon();
    int sum[3] = {0, 0, 0};
    int count = 0;
    effects::forEachCellRow(poly, cell.boxLeft, cell.boxBottom, cell.boxRight, cell.boxTop, img.width, img.height,
                            [&](int y, const Span* spans, int n) {
                                const BYTE* row = img.backPixels.row(y);
                                for (int s = 0; s < n; ++s) {
                                    const BYTE* p = row + 3 * static_cast<std::size_t>(spans[s].x0);
                                    for (int x = spans[s].x0; x < spans[s].x1; ++x, p += 3) {
                                        sum[0] += p[0];
                                        sum[1] += p[1];
                                        sum[2] += p[2];
                                    }
                                    count += spans[s].x1 - spans[s].x0;
                                }
                            });
    if (count == 0)
        return; // nothing of the cell lies in the picture, so nothing is painted
    const BYTE mean[3] = {static_cast<BYTE>(sum[0] / count), static_cast<BYTE>(sum[1] / count),
                          static_cast<BYTE>(sum[2] / count)};
    effects::forEachCellRow(poly, cell.boxLeft, cell.boxBottom, cell.boxRight, cell.boxTop, img.width, img.height,
                            [&](int y, const Span* spans, int n) {
                                BYTE* row = img.dispPixels.row(y);
                                for (int s = 0; s < n; ++s) {
                                    BYTE* p = row + 3 * static_cast<std::size_t>(spans[s].x0);
                                    for (int x = spans[s].x0; x < spans[s].x1; ++x, p += 3) {
                                        p[0] = mean[0];
                                        p[1] = mean[1];
                                        p[2] = mean[2];
                                    }
                                }
                            });
}

} // namespace

void CFwImage::TriangleMosaic(int side)
{
    if (side < 2 || !beginEffect())
        return;
    const TriangleLattice t(side, width, height, 2, 1);
    effects::forEachTriangleCell(t, [&](const LatticeCell& cell) { paintMeanCell(*this, cell); });
}

void CFwImage::DiamondMosaic(int side)
{
    if (side < 2 || !beginEffect())
        return;
    const TriangleLattice t(side, width, height, 2, 1);
    effects::forEachDiamondCell(t, [&](const LatticeCell& cell) { paintMeanCell(*this, cell); });
}

void CFwImage::HexagonMosaic(int side)
{
    if (side < 2 || !beginEffect())
        return;
    const TriangleLattice t(side, width, height, 2, 2);
    effects::forEachHexagonCell(t, [&](const LatticeCell& cell) { paintMeanCell(*this, cell); });
}
