// The filter program's canvas geometry: turns by any angle (bilinear with a
// white fill, or nearest neighbour), placing the picture on a new canvas at a
// given origin, and centring it on a canvas of another size.
//
// (x, y) is column x from the left and plane row y, row 0 the bottom row. Each
// method reads the background, sets the new size and writes a fresh display
// of it, one row step per display row.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Sets the new size and gives the image a fresh zero-filled display of it.
void freshDisplay(CFwImage& img, int newWidth, int newHeight)
{
    Plane disp = Plane::allocate(newWidth, newHeight, true);
    img.width = newWidth;
    img.height = newHeight;
    img.dispPixels = std::move(disp);
}

// The size of a picture W x H turned by an angle with sine s and cosine c:
// trunc(W c + H s) x trunc(H c + W s). False when a side is below 1.
bool turnedSize(int W, int H, double s, double c, int& newWidth, int& newHeight)
{
    newWidth = platform::truncToInt(W * c + H * s);
    newHeight = platform::truncToInt(H * c + W * s);
    return newWidth >= 1 && newHeight >= 1;
}

// One row of `count` pixels of one colour.
void fillPixels(BYTE* row, int count, BYTE red, BYTE green, BYTE blue)
{
    if (red == green && green == blue) {
        std::memset(row, red, 3 * static_cast<std::size_t>(count));
        return;
    }
    for (int x = 0; x < count; ++x, row += 3) {
        row[0] = blue;
        row[1] = green;
        row[2] = red;
    }
}

// Display := a canvas of newWidth x newHeight in the colour, with the
// background's pixel (0, 0) at (x0, y0).
void placeBackground(CFwImage& img, long long x0, long long y0, int newWidth, int newHeight, BYTE red, BYTE green,
                     BYTE blue)
{
    const int W = img.width, H = img.height;
    Plane back = std::move(img.backPixels);
    freshDisplay(img, newWidth, newHeight);
    // Display columns [c0, c1) show background columns c0 - x0 .. c1 - 1 - x0.
    const long long c0 = std::clamp<long long>(x0, 0, newWidth);
    const long long c1 = std::clamp<long long>(x0 + W, 0, newWidth);
    Plane& disp = img.dispPixels;
    platform::forEachRow(newHeight, [&](int y) {
        BYTE* out = disp.row(y);
        const long long sy = y - y0;
        if (sy < 0 || sy >= H || c0 >= c1) {
            fillPixels(out, newWidth, red, green, blue);
            return;
        }
        fillPixels(out, static_cast<int>(c0), red, green, blue);
        std::memcpy(out + 3 * c0, back.row(static_cast<int>(sy)) + 3 * (c0 - x0),
                    3 * static_cast<std::size_t>(c1 - c0));
        fillPixels(out + 3 * c1, static_cast<int>(newWidth - c1), red, green, blue);
    });
    img.backPixels = std::move(back);
}

// Per display column x: x * c and x * s, as the per-pixel formulas compute them.
struct ColumnTerms {
    std::vector<double> xc, xs;
    ColumnTerms(int n, double s, double c) : xc(static_cast<std::size_t>(n)), xs(static_cast<std::size_t>(n))
    {
        for (int x = 0; x < n; ++x) {
            xc[static_cast<std::size_t>(x)] = x * c;
            xs[static_cast<std::size_t>(x)] = x * s;
        }
    }
};

} // namespace

namespace {

// A turn by angle into a fresh white display of the turned size: for every
// display pixel the source position (sx, sy) is computed in the same order
// for both turns, and sample(out, sx, sy, back) writes the pixel.
template <class Sample>
void turnPicture(CFwImage& img, double angle, Sample&& sample)
{
    if (!img.hasPlane(img.backPixels))
        return;
    const int W = img.width, H = img.height;
    const double s = std::sin(angle), c = std::cos(angle);
    int newWidth = 0, newHeight = 0;
    if (!turnedSize(W, H, s, c, newWidth, newHeight))
        return;
    Plane back = std::move(img.backPixels);
    freshDisplay(img, newWidth, newHeight);
    const ColumnTerms cols(newWidth, s, c);
    const double ws = W * s;
    platform::forEachRow(newHeight, [&](int y) {
        BYTE* out = img.dispPixels.row(y);
        const double t = ws - y;
        const double ts = t * s, tc = t * c;
        for (int x = 0; x < newWidth; ++x, out += 3)
            sample(out, cols.xc[static_cast<std::size_t>(x)] + ts, cols.xs[static_cast<std::size_t>(x)] - tc, back,
                   W, H);
    });
    img.backPixels = std::move(back);
}

} // namespace

void CFwImage::RotateWithFill(double angle)
{
    turnPicture(*this, angle, [](BYTE* out, double sx, double sy, const Plane& back, int W, int H) {
        const int ix = platform::truncToInt(sx);
        const int iy = platform::truncToInt(sy);
        if (ix < 0 || ix >= W - 1 || iy < 0 || iy >= H - 1) {
            out[0] = out[1] = out[2] = 255;
            return;
        }
        const double fx = sx - ix, fy = sy - iy;
        const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
        const BYTE* p0 = back.row(iy) + 3 * static_cast<std::size_t>(ix);
        const BYTE* p1 = back.row(iy + 1) + 3 * static_cast<std::size_t>(ix);
        for (int k = 0; k < 3; ++k)
            out[k] = platform::toByte(w00 * p0[k] + w10 * p0[k + 3] + w01 * p1[k] + w11 * p1[k + 3]);
    });
}

void CFwImage::RotateNearest(double angle)
{
    turnPicture(*this, angle, [](BYTE* out, double sx, double sy, const Plane& back, int W, int H) {
        const int ix = platform::truncToInt(sx + 0.5);
        const int iy = platform::truncToInt(sy + 0.5);
        if (ix < 0 || ix >= W || iy < 0 || iy >= H) {
            out[0] = out[1] = out[2] = 255;
            return;
        }
        const BYTE* p = back.row(iy) + 3 * static_cast<std::size_t>(ix);
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
    });
}

void CFwImage::PlaceOnCanvas(int x, int y, int newWidth, int newHeight, BYTE red, BYTE green, BYTE blue)
{
    if (newWidth < 1 || newHeight < 1 || !hasPlane(backPixels))
        return;
    placeBackground(*this, x, y, newWidth, newHeight, red, green, blue);
}

void CFwImage::ResizeCanvasCentred(int newWidth, int newHeight, BYTE red, BYTE green, BYTE blue)
{
    if (newWidth < 1 || newHeight < 1 || !hasPlane(backPixels))
        return;
    placeBackground(*this, (newWidth - width) / 2, (newHeight - height) / 2, newWidth, newHeight, red, green, blue);
}
