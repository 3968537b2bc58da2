// The filter program's canvas geometry: turns by any angle (bilinear with a
// white fill, or nearest neighbour), placing the picture on a new canvas at a
// given origin, and centring it on a canvas of another size.
//
// (x, y) is column x from the left and plane row y, row 0 the bottom row. Each
// method reads the background, sets the new size and writes a fresh display
// of it, one row step per display row.
#include "CFwImage.h"
#include "VectorPaths.h"

#include "Numeric.h"
#include "RowHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef GYO_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace {

// Sets the new size and gives the image a display of it whose fill bytes are
// zero; the callers write every pixel. A display of that size already there
// is written over instead of allocated anew.
void freshDisplay(CFwImage& img, int newWidth, int newHeight)
{
    if (!img.dispPixels.fits(newWidth, newHeight))
        img.dispPixels = Plane::allocate(newWidth, newHeight, false);
    Plane& disp = img.dispPixels;
    const std::size_t used = 3 * static_cast<std::size_t>(newWidth), fill = disp.stride() - used;
    if (fill != 0)
        for (int y = 0; y < newHeight; ++y)
            std::memset(disp.row(y) + used, 0, fill);
    img.width = newWidth;
    img.height = newHeight;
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
    // The display first: when it cannot be had, the image is as it was.
    freshDisplay(img, newWidth, newHeight);
    Plane back = std::move(img.backPixels);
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
// for both turns, and sample(out, sx, sy, back) writes the pixel. fast(out,
// xc, xs, ts, tc, back, W, H, n) may write the first pixels of a row of n
// itself and return how many it wrote.
template <class Sample, class Fast>
void turnPicture(CFwImage& img, double angle, Sample&& sample, Fast&& fast)
{
    if (!img.hasPlane(img.backPixels))
        return;
    const int W = img.width, H = img.height;
    const double s = std::sin(angle), c = std::cos(angle);
    int newWidth = 0, newHeight = 0;
    if (!CFwImage::TurnedSize(W, H, angle, newWidth, newHeight))
        return;
    // What the turn allocates comes first: when it cannot be had, the image
    // is as it was.
    const ColumnTerms cols(newWidth, s, c);
    freshDisplay(img, newWidth, newHeight);
    Plane back = std::move(img.backPixels);
    const double ws = W * s;
    platform::forEachRow(newHeight, [&](int y) {
        BYTE* out = img.dispPixels.row(y);
        const double t = ws - y;
        const double ts = t * s, tc = t * c;
        const int done = fast(out, cols.xc.data(), cols.xs.data(), ts, tc, back, W, H, newWidth);
        out += 3 * static_cast<std::size_t>(done);
        for (int x = done; x < newWidth; ++x, out += 3)
            sample(out, cols.xc[static_cast<std::size_t>(x)] + ts, cols.xs[static_cast<std::size_t>(x)] - tc, back,
                   W, H);
    });
    img.backPixels = std::move(back);
}

// The bilinear sample of the fill turn: white where the source pixel lacks a
// right or upper neighbour or lies outside.
void fillSample(BYTE* out, double sx, double sy, const Plane& back, int W, int H)
{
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
}

int noFastPixels(BYTE*, const double*, const double*, double, double, const Plane&, int, int, int)
{
    return 0;
}

#ifdef GYO_VECTOR_PATHS
GYO_INTRINSICS_BEGIN
// Eight display pixels at a time with the operations of fillSample, lane by
// lane in the same order (products and sums stay separate). A source pixel
// and its right neighbour are six bytes: the row below is read as the eight
// bytes from its first, the row above as the eight bytes ending with its
// last, so no read leaves the plane.
GYO_TARGET(GYO_SET_AVX512_VBMI)
inline __m512d byteOf(__m512i q, int k)
{
    return _mm512_cvtepi64_pd(_mm512_and_si512(_mm512_srli_epi64(q, static_cast<unsigned>(8 * k)),
                                               _mm512_set1_epi64(0xFF)));
}

GYO_TARGET(GYO_SET_AVX512_VBMI)
inline __m256i channel(const __m512d w[4], __m512i q0, __m512i q1, int k)
{
    __m512d v = _mm512_add_pd(_mm512_mul_pd(w[0], byteOf(q0, k)), _mm512_mul_pd(w[1], byteOf(q0, k + 3)));
    v = _mm512_add_pd(v, _mm512_mul_pd(w[2], byteOf(q1, k + 2)));
    v = _mm512_add_pd(v, _mm512_mul_pd(w[3], byteOf(q1, k + 5)));
    // toByte: at most 0 gives 0, at least 255 gives 255, else truncated.
    v = _mm512_min_pd(_mm512_max_pd(v, _mm512_setzero_pd()), _mm512_set1_pd(255));
    return _mm512_cvttpd_epi32(v);
}

GYO_TARGET(GYO_SET_AVX512_VBMI)
int fillRowWide(BYTE* out, const double* xc, const double* xs, double ts, double tc,
                const Plane& back, int W, int H, int n)
{
    // Bytes of the three channel lanes (blue 0..7, green 8..15, red 16..23
    // as 32-bit lanes) in pixel order.
    alignas(64) static const BYTE kInterleave[64] = {0,  32, 64, 4,  36, 68, 8,  40, 72, 12, 44, 76, 16, 48, 80, 20,
                                                     52, 84, 24, 56, 88, 28, 60, 92};
    const __m512i interleave = _mm512_load_si512(kInterleave);
    const __m512d vts = _mm512_set1_pd(ts), vtc = _mm512_set1_pd(tc), one = _mm512_set1_pd(1);
    const __m256i zero = _mm256_setzero_si256(), lastX = _mm256_set1_epi32(W - 1), lastY = _mm256_set1_epi32(H - 1);
    const __m512i stride = _mm512_set1_epi64(static_cast<long long>(back.stride()));
    const BYTE* base = back.data();
    int x = 0;
    for (; x + 8 <= n; x += 8, out += 24) {
        const __m512d sx = _mm512_add_pd(_mm512_loadu_pd(xc + x), vts);
        const __m512d sy = _mm512_sub_pd(_mm512_loadu_pd(xs + x), vtc);
        const __m256i ix = _mm512_cvttpd_epi32(sx), iy = _mm512_cvttpd_epi32(sy);
        const __mmask8 inside = _mm256_cmpge_epi32_mask(ix, zero) & _mm256_cmplt_epi32_mask(ix, lastX) &
                                _mm256_cmpge_epi32_mask(iy, zero) & _mm256_cmplt_epi32_mask(iy, lastY);
        if (inside == 0) {
            std::memset(out, 255, 24);
            continue;
        }
        const __m512d fx = _mm512_sub_pd(sx, _mm512_cvtepi32_pd(ix)), fy = _mm512_sub_pd(sy, _mm512_cvtepi32_pd(iy));
        const __m512d gx = _mm512_sub_pd(one, fx), gy = _mm512_sub_pd(one, fy);
        const __m512d w[4] = {_mm512_mul_pd(gx, gy), _mm512_mul_pd(fx, gy), _mm512_mul_pd(gx, fy),
                              _mm512_mul_pd(fx, fy)};
        const __m512i at = _mm512_add_epi64(_mm512_mul_epu32(_mm512_cvtepu32_epi64(iy), stride),
                                            _mm512_cvtepu32_epi64(_mm256_add_epi32(ix, _mm256_add_epi32(ix, ix))));
        const __m512i q0 = _mm512_mask_i64gather_epi64(_mm512_setzero_si512(), inside, at, base, 1);
        const __m512i q1 = _mm512_mask_i64gather_epi64(
            _mm512_setzero_si512(), inside, _mm512_sub_epi64(_mm512_add_epi64(at, stride), _mm512_set1_epi64(2)),
            base, 1);
        // Outside the picture the three channels are white.
        const __m512i white = _mm512_set1_epi32(255);
        const __m512i blueGreen = _mm512_mask_mov_epi32(
            white, static_cast<__mmask16>(inside | (inside << 8)),
            _mm512_inserti64x4(_mm512_zextsi256_si512(channel(w, q0, q1, 0)), channel(w, q0, q1, 1), 1));
        const __m512i red = _mm512_mask_mov_epi32(white, inside, _mm512_zextsi256_si512(channel(w, q0, q1, 2)));
        const __m512i bytes = _mm512_permutex2var_epi8(blueGreen, interleave, red);
        _mm512_mask_storeu_epi8(out, 0xFFFFFF, bytes);
    }
    return x;
}
GYO_INTRINSICS_END
#endif

int fillRowFast(BYTE* out, const double* xc, const double* xs, double ts, double tc, const Plane& back, int W, int H,
                int n)
{
#ifdef GYO_VECTOR_PATHS
    if (haveAvx512Vbmi())
        return fillRowWide(out, xc, xs, ts, tc, back, W, H, n);
#endif
    return noFastPixels(out, xc, xs, ts, tc, back, W, H, n);
}

} // namespace

void CFwImage::RotateWithFill(double angle)
{
    turnPicture(*this, angle, fillSample, fillRowFast);
}

// trunc(W c + H s) x trunc(H c + W s) with the angle's sine s and cosine c.
bool CFwImage::TurnedSize(int W, int H, double angle, int& newWidth, int& newHeight)
{
    const double s = std::sin(angle), c = std::cos(angle);
    newWidth = platform::truncToInt(W * c + H * s);
    newHeight = platform::truncToInt(H * c + W * s);
    return newWidth >= 1 && newHeight >= 1;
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
    }, noFastPixels);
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
