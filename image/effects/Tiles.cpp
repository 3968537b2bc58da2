// Chocolate-bar and cylinder tiles: a grid of raised tiles, each of the mean
// colour of the background under it, laid in bands along the rows or columns.
#include "BandProgress.h"
#include "CFwImage.h"
#include "Numeric.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using platform::clampByte;

// The part of a tile that lies inside the picture (end-exclusive).
struct Clip {
    int x0, x1, y0, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clip clipTile(long long x, long long y, long long a, long long b, int width, int height)
{
    return {static_cast<int>(std::clamp<long long>(x, 0, width)), static_cast<int>(std::clamp<long long>(x + a, 0, width)),
            static_cast<int>(std::clamp<long long>(y, 0, height)),
            static_cast<int>(std::clamp<long long>(y + b, 0, height))};
}

// Per-channel integer sums of the background inside c (64-bit: a tile as large
// as the picture would overflow 32 bits).
void sumTile(const Plane& back, const Clip& c, long long sum[3])
{
    sum[0] = sum[1] = sum[2] = 0;
    for (int r = c.y0; r < c.y1; ++r) {
        const BYTE* p = back.row(r) + 3 * static_cast<std::size_t>(c.x0);
        const BYTE* end = back.row(r) + 3 * static_cast<std::size_t>(c.x1);
        int s0 = 0, s1 = 0, s2 = 0;
        for (; p < end; p += 3) {
            s0 += p[0];
            s1 += p[1];
            s2 += p[2];
        }
        sum[0] += s0;
        sum[1] += s1;
        sum[2] += s2;
    }
}

void fillSpan(BYTE* row, int x0, int x1, const BYTE colour[3])
{
    for (BYTE* p = row + 3 * static_cast<std::size_t>(x0); x0 < x1; ++x0, p += 3) {
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
    }
}

// Fills columns [x0, x1) of rows [y0, y1), both clipped to the picture.
void fillRect(Plane& disp, long long x0, long long x1, long long y0, long long y1, const BYTE colour[3])
{
    const int w = disp.width(), h = disp.height();
    const int cx0 = static_cast<int>(std::clamp<long long>(x0, 0, w));
    const int cx1 = static_cast<int>(std::clamp<long long>(x1, 0, w));
    const int cy0 = static_cast<int>(std::clamp<long long>(y0, 0, h));
    const int cy1 = static_cast<int>(std::clamp<long long>(y1, 0, h));
    if (cx0 >= cx1)
        return;
    for (int r = cy0; r < cy1; ++r)
        fillSpan(disp.row(r), cx0, cx1, colour);
}

struct ChocolateTiles {
    CFwImage& img;
    int a, b, d;
    short light, shade;

    // One tile at origin (x, y): mean face, left and right strips, bottom and
    // top bevels, painted in that order, each over the previous.
    void paint(long long x, long long y)
    {
        const Clip c = clipTile(x, y, a, b, img.width, img.height);
        if (c.empty())
            return;
        long long sum[3];
        sumTile(img.backPixels, c, sum);
        const double count = static_cast<double>(c.x1 - c.x0) * (c.y1 - c.y0);
        BYTE mean[3], lit[3], dark[3];
        for (int ch = 0; ch < 3; ++ch) {
            const int m = platform::truncToInt(static_cast<double>(sum[ch]) / count);
            mean[ch] = clampByte(m);
            lit[ch] = clampByte(m + light);
            dark[ch] = clampByte(m - shade);
        }
        if (d >= 0 && d <= a - 1 && d <= b)
            paintInside(x, y, c, mean, lit, dark);
        else
            paintInOrder(x, y, mean, lit, dark);
    }

    // Every layer stays inside the tile: each row is a lit prefix, a face and
    // a shaded suffix, written once.
    void paintInside(long long x, long long y, const Clip& c, const BYTE* mean, const BYTE* lit, const BYTE* dark)
    {
        for (int row = c.y0; row < c.y1; ++row) {
            const int r = static_cast<int>(row - y);
            int shadeFrom = a - d - 1;          // right strip
            if (r < d)
                shadeFrom = std::min(shadeFrom, r); // bottom bevel
            int litTo = std::min(d, shadeFrom); // left strip, under the shaded ones
            if (r >= b - d) {                   // top bevel, painted last
                const int top = a - b + r;
                litTo = std::max(litTo, top);
                shadeFrom = std::max(shadeFrom, top);
            }
            BYTE* p = img.dispPixels.row(row);
            const auto col = [&](int off) {
                return static_cast<int>(std::clamp<long long>(x + off, c.x0, c.x1));
            };
            fillSpan(p, col(0), col(litTo), lit);
            fillSpan(p, col(litTo), col(shadeFrom), mean);
            fillSpan(p, col(shadeFrom), col(a), dark);
        }
    }

    // A bevel wider than the tile reaches its neighbours: painted layer by
    // layer as the layers fall.
    void paintInOrder(long long x, long long y, const BYTE* mean, const BYTE* lit, const BYTE* dark)
    {
        Plane& disp = img.dispPixels;
        fillRect(disp, x, x + a, y, y + b, mean);
        fillRect(disp, x, x + d, y, y + b, lit);
        fillRect(disp, x + a - d - 1, x + a, y, y + b, dark);
        for (long long k = 0; k < d; ++k)
            fillRect(disp, x + k, x + a, y + k, y + k + 1, dark);
        for (long long k = 0; k < d; ++k)
            fillRect(disp, x, x + a - 1 - k, y + b - 1 - k, y + b - k, lit);
    }
};

struct CylinderTiles {
    CFwImage& img;
    int a, b;
    double light, shade;
    bool shadeAcross;
    std::vector<BYTE> columnColours; // per tile column inside the picture

    void paint(long long x, long long y)
    {
        const Clip c = clipTile(x, y, a, b, img.width, img.height);
        if (c.empty())
            return;
        long long sum[3];
        sumTile(img.backPixels, c, sum);
        const double count = static_cast<double>(c.x1 - c.x0) * (c.y1 - c.y0);
        const double mean[3] = {static_cast<double>(sum[0]) / count, static_cast<double>(sum[1]) / count,
                                static_cast<double>(sum[2]) / count};
        const auto shaded = [&](long long off, BYTE out[3]) {
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = platform::toByte(mean[ch] + light - static_cast<double>(off) * shade);
        };
        if (shadeAcross) {
            columnColours.resize(3 * static_cast<std::size_t>(c.x1 - c.x0));
            for (int col = c.x0; col < c.x1; ++col)
                shaded(std::llabs(col - x - a / 2), &columnColours[3 * static_cast<std::size_t>(col - c.x0)]);
            const std::size_t bytes = columnColours.size();
            for (int row = c.y0; row < c.y1; ++row)
                std::copy_n(columnColours.data(), bytes, img.dispPixels.row(row) + 3 * static_cast<std::size_t>(c.x0));
        } else {
            for (int row = c.y0; row < c.y1; ++row) {
                BYTE colour[3];
                shaded(std::llabs(row - y - b / 2), colour);
                fillSpan(img.dispPixels.row(row), c.x0, c.x1, colour);
            }
        }
    }
};

} // namespace

void CFwImage::ChocolateBarHorizontalFeed(int tileWidth, int tileLength, int bevel, short light, short shade,
                                          int stagger)
{
    if (tileWidth < 1 || tileLength < 1 || stagger < 1 || !beginEffect())
        return;
    const int a = tileWidth, b = tileLength, g = stagger;
    ChocolateTiles tiles{*this, a, b, bevel, light, shade};
    platform::RowHost& host = platform::rowHost();
    for (long long y = 0; y < height; y += b) {
        effects::BandStep step(host, b);
        const long long k = y / b;
        const long long x0 = -((k % g) * (a / g));
        for (long long x = x0; x < width; x += a)
            tiles.paint(x, y);
    }
}

void CFwImage::ChocolateBarVerticalFeed(int tileWidth, int tileLength, int bevel, short light, short shade,
                                        int stagger)
{
    if (tileWidth < 1 || tileLength < 1 || stagger < 1 || !beginEffect())
        return;
    const int a = tileWidth, b = tileLength, g = stagger;
    ChocolateTiles tiles{*this, a, b, bevel, light, shade};
    platform::RowHost& host = platform::rowHost();
    const int advance = platform::truncToInt(static_cast<double>(static_cast<long long>(a) * height) / width);
    for (long long x = 0; x < width; x += a) {
        effects::BandStep step(host, advance);
        const long long k = x / a;
        const long long y0 = -((k % g) * (b / g));
        for (long long y = y0; y < height; y += b)
            tiles.paint(x, y);
    }
}

void CFwImage::CylinderHorizontalFeed(int tileWidth, int tileLength, double light, double shade, bool shadeAcross,
                                      int stagger)
{
    if (tileWidth < 1 || tileLength < 1 || stagger < 1 || !beginEffect())
        return;
    const int a = tileWidth, b = tileLength, g = stagger;
    CylinderTiles tiles{*this, a, b, light, shade, shadeAcross, {}};
    platform::RowHost& host = platform::rowHost();
    // One band (and one tile per band) beyond the picture: it paints nothing
    // but still advances the progress.
    for (long long y = 0; y < static_cast<long long>(height) + b; y += b) {
        effects::BandStep step(host, b);
        const long long k = y / b;
        const long long x0 = -(((k % g) * a) / g);
        for (long long x = x0; x < static_cast<long long>(width) + a; x += a)
            tiles.paint(x, y);
    }
}

void CFwImage::CylinderVerticalFeed(int tileWidth, int tileLength, double light, double shade, bool shadeAcross,
                                    int stagger)
{
    if (tileWidth < 1 || tileLength < 1 || stagger < 1 || !beginEffect())
        return;
    const int a = tileWidth, b = tileLength, g = stagger;
    CylinderTiles tiles{*this, a, b, light, shade, shadeAcross, {}};
    platform::RowHost& host = platform::rowHost();
    // A tile wider than the picture leaves no whole tile to divide by: no
    // advance then.
    const int wholeTiles = width / a;
    const int advance = wholeTiles == 0 ? 0 : platform::truncToInt(height / static_cast<double>(wholeTiles));
    for (long long x = 0; x < static_cast<long long>(width) + a; x += a) {
        effects::BandStep step(host, advance);
        const long long k = x / a;
        const long long y0 = -((k % g) * (b / g));
        for (long long y = y0; y < static_cast<long long>(height) + b; y += b)
            tiles.paint(x, y);
    }
}
