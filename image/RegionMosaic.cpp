// The mosaics inside a polygon region: plain, shifted with gaps, and raised
// (chocolate-bar and brick) tiles.
#include "RegionScan.h"

#include <cstdint>

using namespace region_tools;

namespace {

// Paints the tile of grid point (x, y) with its mean colour when the region
// holds the grid point. A tile wholly outside the picture has no pixel to
// average and none to paint.
void paintMeanTile(CFwImage& img, const platform::PolygonRegion& region, long long x, long long y, int a, int b)
{
    // The grid point alone decides, so a tile whose point is outside the region is skipped even if
    // the tile overlaps the region. Only x is range-checked, because shifted and staggered grids
    // start left of the box.
    if (x < INT32_MIN || x > INT32_MAX || !region.contains(static_cast<int>(x), static_cast<int>(y)))
        return;
    const PixelRect t = tileOf(x, y, a, b, img.width, img.height);
    if (t.empty())
        return;
    const TileSum s = sumTile(img.backPixels, t);
    // Integer division truncates: a sum of 1001 over 4 pixels gives 250. Means come from the
    // background, so overlapping tiles never average painted output.
    const BYTE mean[3] = {static_cast<BYTE>(s.sum[0] / s.count), static_cast<BYTE>(s.sum[1] / s.count),
                          static_cast<BYTE>(s.sum[2] / s.count)};
    fillRect(img.dispPixels, t, mean);
}

// One row of tiles: grid points x = start, start + step, ... below right.
void paintTileRow(CFwImage& img, const platform::PolygonRegion& region, long long start, int step, int right,
                  long long y, int a, int b)
{
    // long long keeps x += step from overflowing near the right edge.
    for (long long x = start; x < right; x += step)
        paintMeanTile(img, region, x, y, a, b);
}

} // namespace

bool CFwImage::RegionMosaic(const platform::PolygonRegion* region, platform::Rect* box, int a, int b)
{
    if (!beginRegionTool(*this, region, box))
        return false;
    if (box->isEmpty() || a < 1 || b < 1)
        return true;
    // Tiles step a across and b down from the box's top left corner; a cancel between rows returns
    // false and keeps the rows already painted.
    for (long long y = box->top; y < box->bottom; y += b) {
        if (!platform::pollContinue())
            return false;
        paintTileRow(*this, *region, box->left, a, box->right, y, a, b);
    }
    return true;
}

bool CFwImage::RegionMosaicShifted(const platform::PolygonRegion* region, platform::Rect* box, int a, int b, int c,
                                   int d)
{
    if (!beginRegionTool(*this, region, box))
        return false;
    const long long rowStep = static_cast<long long>(b) + d;
    const long long colStep = static_cast<long long>(a) + c;
    // Negative gaps may overlap tiles, but a step below 1 would never advance.
    if (box->isEmpty() || a < 1 || b < 1 || rowStep < 1 || colStep < 1 || colStep > INT32_MAX)
        return true;
    const int step = static_cast<int>(colStep);
    // All even rows are painted before the odd ones, which start rowStep lower and a/2 further
    // left, so with negative gaps odd tiles cover the even tiles they overlap. With a = b = 10 and
    // c = d = 2 both steps are 12: even rows sit at top and top+24, and odd rows at top+12 and
    // top+36, starting from left-5.
    for (long long y = box->top; y < box->bottom; y += 2 * rowStep) {
        if (!platform::pollContinue())
            return false;
        paintTileRow(*this, *region, box->left, step, box->right, y, a, b);
    }
    for (long long y = box->top + rowStep; y < box->bottom; y += 2 * rowStep) {
        if (!platform::pollContinue())
            return false;
        paintTileRow(*this, *region, static_cast<long long>(box->left) - a / 2, step, box->right, y, a, b);
    }
    return true;
}

bool CFwImage::RegionBrickMosaic(const platform::PolygonRegion* region, platform::Rect* box, int a, int b, int c,
                                 int d, int e, int f)
{
    if (!beginRegionTool(*this, region, box))
        return false;
    if (box->isEmpty() || a < 1 || b < 1 || f < 1)
        return true;
    // Only the low 16 bits of d and e count, read as signed, so 65535 acts as -1.
    const int lightShift = static_cast<std::int16_t>(d);
    const int darkShift = static_cast<std::int16_t>(e);
    const int w = width, h = height;
    Plane& disp = dispPixels;
    // Columns [x0, x1) of row y, cut to the picture.
    auto run = [&](long long y, long long x0, long long x1, const BYTE bgr[3]) {
        if (y < 0 || y >= h)
            return;
        const PixelRect r = clipToImage(x0, x1, y, y + 1, w, h);
        if (!r.empty())
            fillRun(disp.row(r.y0), r.x0, r.x1, bgr);
    };
    for (long long y = box->top; y < box->bottom; y += b) {
        if (!platform::pollContinue())
            return false;
        // Rows are staggered by (y / b) % f steps of a / f. With a = 20, b = 10, f = 2 and top 0,
        // rows 0 and 20 start at the box's left and row 10 starts ten pixels left of it.
        const long long x0 = box->left - ((y / b) % f) * (a / f);
        for (long long x = x0; x < box->right; x += a) {
            if (x < INT32_MIN || !region->contains(static_cast<int>(x), static_cast<int>(y)))
                continue;
            const PixelRect tile = tileOf(x, y, a, b, w, h);
            if (tile.empty())
                continue;
            const TileSum s = sumTile(backPixels, tile);
            BYTE mean[3], light[3], dark[3];
            for (int ch = 0; ch < 3; ++ch) {
                // With m = 200 and d = e = 40, light is 240 and dark is 160.
                const int m = platform::truncToInt(static_cast<double>(s.sum[ch]) / static_cast<double>(s.count));
                mean[ch] = platform::clampByte(m);
                light[ch] = platform::clampByte(m + lightShift);
                dark[ch] = platform::clampByte(m - darkShift);
            }
            const long long L0 = x - a / 2, R0 = L0 + a, T0 = y - b / 2, B0 = T0 + b;
            fillRect(disp, tile, mean);
            // Later fills overwrite earlier ones. With a = 10, b = 8 and c = 2 at (50, 40), the
            // edges are 45, 55, 36 and 44; light fills columns 45-46 and dark fills columns 52-54.
            fillRect(disp, clipToImage(L0, L0 + c, T0, B0, w, h), light);
            fillRect(disp, clipToImage(R0 - c - 1, R0, T0, B0, w, h), dark);
            // The bevel rows: only those inside the picture are visited.
            const long long kFirstLow = std::max<long long>(0, -T0);
            const long long kEndLow = std::min<long long>(c, h - T0);
            for (long long k = kFirstLow; k < kEndLow; ++k)
                run(T0 + k, L0 + k, R0, dark);
            const long long kFirstHigh = std::max<long long>(0, B0 - h);
            // Bottom bevel row B0 - 1 - k is light up to column R0 - 1 - k, which leaves a dark
            // diagonal at the right strip.
            const long long kEndHigh = std::min<long long>(c, B0);
            for (long long k = kFirstHigh; k < kEndHigh; ++k)
                run(B0 - 1 - k, L0, R0 - 1 - k, light);
        }
    }
    return true;
}
