// Geometry of the road check: the even-odd polygon test, masks on a grid and
// the placement of the cut-out mask on the layout canvas as the placement
// record describes it.
#pragma once

#include "RoadCheckFiles.h"

#include <vector>

namespace road {

// A boolean picture, y counted down from the top.
struct Grid {
    int width = 0, height = 0;
    std::vector<unsigned char> cells;
    Grid() = default;
    Grid(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w) * h, 0) {}
    bool get(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && cells[static_cast<std::size_t>(y) * width + x];
    }
    void set(int x, int y, bool v) { cells[static_cast<std::size_t>(y) * width + x] = v ? 1 : 0; }
    long long count() const;
};

// Even-odd test of the point (x, y) (doubles: pixel centres are x + 0.5).
bool insidePolygon(const std::vector<Pt>& poly, double x, double y);
// Distance from (x, y) to the polygon's nearest edge.
double edgeDistance(const std::vector<Pt>& poly, double x, double y);
// The polygon's area centroid (the vertex mean for a degenerate polygon).
void polygonCentroid(const std::vector<Pt>& poly, double& cx, double& cy);
// The pixels of a width x height grid whose centres the polygon holds, after
// moving the polygon by (-originX, -originY).
Grid rasterise(const std::vector<Pt>& poly, int width, int height, int originX = 0, int originY = 0);

// Cells set within `radius` (Chebyshev) of a set cell.
Grid dilate(const Grid& g, int radius);
// |a and b| / |a or b|; 0 when both are empty. Grids of one size.
double intersectionOverUnion(const Grid& a, const Grid& b);

// How the layout placed the fish: scaled by `scale` about the cut-out's
// centre, turned by `clockwise` radians (clockwise on the screen, y down),
// then mirrored (left-right, upside down), its centre at `centre` on the
// canvas (y down).
struct Placement {
    double scale = 1.0;
    double clockwise = 0.0;
    bool flipH = false, flipV = false;
    double centreX = 0.0, centreY = 0.0;
};
// The cut-out's fish cells (crop pixels, y down) carried onto a canvas of
// canvasWidth x canvasHeight by the placement: each canvas pixel centre is
// mapped back into the crop and takes the cell it lands in.
Grid placeOnCanvas(const Grid& fish, const Placement& p, int canvasWidth, int canvasHeight);

}  // namespace road
