// Geometry: flips, quarter and half turns, resizes, mirrored checkerboards and
// the three tilings of a reduced copy. Each reads the background and writes the
// display; the background keeps its size.
//
// In this file (x, y) is column x from the left and plane row y, row 0 the
// bottom row of the picture, as in the planes themselves.
#include "CFwImage.h"
#include "VectorPaths.h"

#include "Numeric.h"
#include "RowHost.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline void copyPixel(BYTE* dst, const BYTE* src)
{
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}

inline const BYTE* pixelAt(const Plane& p, int x, int y)
{
    return p.row(y) + 3 * static_cast<std::size_t>(x);
}

// A display of the current size, allocated zero-filled when absent.
void ensureDisplay(CFwImage& img)
{
    if (!img.hasPlane(img.dispPixels))
        img.dispPixels = Plane::allocate(img.width, img.height, true);
}

// Sets the new size and gives the image a fresh zero-filled display of it.
// A caller that writes every pixel of every row says so (pixelsWritten): then
// only the fill bytes at the rows' ends are zeroed, and a reused block is not
// cleared just to be written over.
void resizeDisplay(CFwImage& img, int newWidth, int newHeight, bool pixelsWritten = false)
{
    Plane disp = Plane::allocate(newWidth, newHeight, !pixelsWritten);
    if (pixelsWritten) {
        const std::size_t used = 3 * static_cast<std::size_t>(newWidth);
        for (int r = 0; r < newHeight && used != disp.stride(); ++r)
            std::memset(disp.row(r) + used, 0, disp.stride() - used);
    }
    img.width = newWidth;
    img.height = newHeight;
    img.dispPixels = std::move(disp);
}

// Display rows written in bands of a few rows: every row of a band gets its
// row step before the band is touched.
template <class Body>
void forEachBand(int rows, int band, Body&& body)
{
    platform::RowHost& host = platform::rowHost();
    for (int r0 = 0; r0 < rows; r0 += band) {
        const int r1 = std::min(rows, r0 + band);
        for (int r = r0; r < r1; ++r)
            platform::RowStep step(host);
        body(r0, r1);
    }
}

// Eight display bytes of a row whose sixteen samples lie within 64 bytes of
// the source row from base on: idx[k] and idx[8 + k] are the offsets of the
// left and right sample of byte k. base < 0: the samples lie farther apart.
struct SampleChunk {
    std::int32_t base;
    std::array<BYTE, 16> idx;
};

// ---- Vector paths ---------------------------------------------------------------
// On processors with 64-byte byte permutes, the flips reverse 16 pixels and the
// quarter turns transpose blocks of 16 x 16 pixels per step. They only move
// whole pixels, so their results equal the plain loops', which remain for other
// processors and for the edges. The bilinear resize picks its samples with the
// same permutes and does the plain loops' double arithmetic, in their order,
// on eight values at a time.

#ifdef GYO_VECTOR_PATHS

constexpr std::uint64_t kMask48 = 0xFFFFFFFFFFFFull;  // 16 pixels

GYO_TARGET_BEGIN(GYO_SET_VBMI)

__m512i byteIndex(const std::array<BYTE, 64>& idx)
{
    return _mm512_loadu_si512(idx.data());
}

// 16 pixels in reverse order.
const std::array<BYTE, 64>& reverseIndex()
{
    static const std::array<BYTE, 64> idx = [] {
        std::array<BYTE, 64> a{};
        for (int k = 0; k < 16; ++k)
            for (int c = 0; c < 3; ++c)
                a[3 * k + c] = static_cast<BYTE>(3 * (15 - k) + c);
        return a;
    }();
    return idx;
}

void reverseRowVbmi(const BYTE* src, BYTE* dst, int w)
{
    const __m512i idx = byteIndex(reverseIndex());
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m512i v = _mm512_maskz_loadu_epi8(kMask48, src + 3 * static_cast<std::size_t>(w - x - 16));
        _mm512_mask_storeu_epi8(dst + 3 * static_cast<std::size_t>(x), kMask48, _mm512_permutexvar_epi8(idx, v));
    }
    for (; x < w; ++x)
        copyPixel(dst + 3 * static_cast<std::size_t>(x), src + 3 * static_cast<std::size_t>(w - 1 - x));
}

// Pixels widened to 32-bit lanes and back.
const std::array<BYTE, 64>& widenIndex()
{
    static const std::array<BYTE, 64> idx = [] {
        std::array<BYTE, 64> a{};
        for (int k = 0; k < 16; ++k)
            for (int c = 0; c < 4; ++c)
                a[4 * k + c] = static_cast<BYTE>(3 * k + (c < 3 ? c : 0));
        return a;
    }();
    return idx;
}

const std::array<BYTE, 64>& narrowIndex()
{
    static const std::array<BYTE, 64> idx = [] {
        std::array<BYTE, 64> a{};
        for (int k = 0; k < 16; ++k)
            for (int c = 0; c < 3; ++c)
                a[3 * k + c] = static_cast<BYTE>(4 * k + c);
        return a;
    }();
    return idx;
}

// out[j] = lane j of every row: a transpose of 16 x 16 32-bit lanes.
void transpose16(__m512i r[16])
{
    __m512i t[16], u[16], v[16];
    for (int p = 0; p < 8; ++p) {
        t[2 * p] = _mm512_unpacklo_epi32(r[2 * p], r[2 * p + 1]);
        t[2 * p + 1] = _mm512_unpackhi_epi32(r[2 * p], r[2 * p + 1]);
    }
    for (int g = 0; g < 4; ++g) {
        u[4 * g] = _mm512_unpacklo_epi64(t[4 * g], t[4 * g + 2]);
        u[4 * g + 1] = _mm512_unpackhi_epi64(t[4 * g], t[4 * g + 2]);
        u[4 * g + 2] = _mm512_unpacklo_epi64(t[4 * g + 1], t[4 * g + 3]);
        u[4 * g + 3] = _mm512_unpackhi_epi64(t[4 * g + 1], t[4 * g + 3]);
    }
    for (int m = 0; m < 4; ++m) {
        v[m] = _mm512_shuffle_i32x4(u[m], u[4 + m], 0x88);
        v[4 + m] = _mm512_shuffle_i32x4(u[m], u[4 + m], 0xDD);
        v[8 + m] = _mm512_shuffle_i32x4(u[8 + m], u[12 + m], 0x88);
        v[12 + m] = _mm512_shuffle_i32x4(u[8 + m], u[12 + m], 0xDD);
    }
    for (int i = 0; i < 8; ++i) {
        r[i] = _mm512_shuffle_i32x4(v[i], v[8 + i], 0x88);
        r[8 + i] = _mm512_shuffle_i32x4(v[i], v[8 + i], 0xDD);
    }
}

// srcRow(i) gives 16 source pixels; they become column i of the 16 display
// rows dstRow(j), pixel j of source row i going to display row j.
template <class SrcRow, class DstRow>
void transposeBlock(SrcRow&& srcRow, DstRow&& dstRow)
{
    const __m512i widen = byteIndex(widenIndex());
    const __m512i narrow = byteIndex(narrowIndex());
    __m512i r[16];
    for (int i = 0; i < 16; ++i)
        r[i] = _mm512_permutexvar_epi8(widen, _mm512_maskz_loadu_epi8(kMask48, srcRow(i)));
    transpose16(r);
    for (int j = 0; j < 16; ++j)
        _mm512_mask_storeu_epi8(dstRow(j), kMask48, _mm512_permutexvar_epi8(narrow, r[j]));
}

// The bilinear resize.

// sampleProducts() of both samples, eight bytes per chunk: the samples picked
// by byte permutes instead of gathers, the weights 1 - dx and dx spread from
// those of the chunk's pixels. row is readable 64 bytes past every chunk base;
// the arrays hold 8 * chunks entries, dx one entry per pixel of those, run on
// to a multiple of 8.
void sampleProductsVbmi(const BYTE* row, const SampleChunk* chunk, const std::int32_t* at0, const std::int32_t* at1,
                        const double* w0, const double* w1, const double* dx, double* left, double* right,
                        std::size_t chunks)
{
    // Three chunks hold the bytes of eight pixels; byte k of the chunk j of
    // them belongs to pixel (8 * j + k) / 3.
    const __m512i spread[3] = {_mm512_setr_epi64(0, 0, 0, 1, 1, 1, 2, 2), _mm512_setr_epi64(2, 3, 3, 3, 4, 4, 4, 5),
                               _mm512_setr_epi64(5, 5, 6, 6, 6, 7, 7, 7)};
    const __m512d one = _mm512_set1_pd(1);
    __m512d pixelDx = _mm512_setzero_pd(), pixelRdx = pixelDx;
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::size_t i = 8 * c, j = c % 3;
        if (j == 0) {
            pixelDx = _mm512_loadu_pd(dx + 8 * (c / 3));
            pixelRdx = _mm512_sub_pd(one, pixelDx);
        }
        if (chunk[c].base < 0) {
            for (std::size_t k = i; k < i + 8; ++k) {
                left[k] = static_cast<double>(row[at0[k]]) * w0[k];
                right[k] = static_cast<double>(row[at1[k]]) * w1[k];
            }
            continue;
        }
        const __m512i window = _mm512_loadu_si512(row + chunk[c].base);
        const __m512i idx =
            _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk[c].idx.data())));
        const __m512i samples = _mm512_cvtepu8_epi32(_mm512_castsi512_si128(_mm512_permutexvar_epi8(idx, window)));
        const __m512d leftSamples = _mm512_cvtepi32_pd(_mm512_castsi512_si256(samples));
        const __m512d rightSamples = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(samples, 1));
        _mm512_storeu_pd(left + i, _mm512_mul_pd(leftSamples, _mm512_permutexvar_pd(spread[j], pixelRdx)));
        _mm512_storeu_pd(right + i, _mm512_mul_pd(rightSamples, _mm512_permutexvar_pd(spread[j], pixelDx)));
    }
}

// blendRows() sixteen bytes at a time; the arrays and out hold n rounded up
// to 16 entries. The sums are never negative (bytes times weights of 0 .. 1),
// so truncating and saturating to 255 is the clamp to 0 .. 255 followed by the
// truncation.
void blendRowsVbmi(const double* topLeft, const double* topRight, const double* bottomLeft, const double* bottomRight,
                   double rdy, double dy, BYTE* out, std::size_t n)
{
    const __m512d r = _mm512_set1_pd(rdy), d = _mm512_set1_pd(dy);
    auto sums = [&](std::size_t i) {
        const __m512d top = _mm512_add_pd(_mm512_mul_pd(_mm512_loadu_pd(topLeft + i), r),
                                          _mm512_mul_pd(_mm512_loadu_pd(topRight + i), r));
        const __m512d v = _mm512_add_pd(_mm512_add_pd(top, _mm512_mul_pd(_mm512_loadu_pd(bottomLeft + i), d)),
                                        _mm512_mul_pd(_mm512_loadu_pd(bottomRight + i), d));
        return _mm512_cvttpd_epi32(v);
    };
    for (std::size_t i = 0; i < n; i += 16) {
        const __m512i both = _mm512_inserti64x4(_mm512_castsi256_si512(sums(i)), sums(i + 8), 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm512_cvtusepi32_epi8(both));
    }
}

// Displays of this size and more are larger than the processor caches.
constexpr std::size_t kStreamedDisplayBytes = std::size_t(16) << 20;

// memcpy() with stores that go around the caches for the whole lines of dst:
// a display larger than the caches is not read in only to be overwritten.
void streamRow(BYTE* dst, const BYTE* src, std::size_t n)
{
    const std::size_t head = std::min(n, (64 - reinterpret_cast<std::uintptr_t>(dst) % 64) % 64);
    std::memcpy(dst, src, head);
    std::size_t i = head;
    for (; i + 64 <= n; i += 64)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + i), _mm512_loadu_si512(src + i));
    std::memcpy(dst + i, src + i, n - i);
    _mm_sfence();
}

GYO_TARGET_END

#endif

// Reverses the pixel order of a row of w pixels.
void reverseRow(const BYTE* src, BYTE* dst, int w)
{
#ifdef GYO_VECTOR_PATHS
    if (haveVbmi()) {
        reverseRowVbmi(src, dst, w);
        return;
    }
#endif
    const BYTE* s = src + 3 * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x, dst += 3) {
        s -= 3;
        copyPixel(dst, s);
    }
}

// Mean of the background box for output pixel (x, y) when the picture of
// W x H is scaled to scaleW x scaleH (the scale steps of ShrinkSmooth and the
// reduced copy); skipping pixels of colour skip when given.
struct BoxGrid {
    std::vector<int> x0, x1, y0, y1;  // half-open source ranges per output column / row

    BoxGrid(int W, int H, int scaleW, int scaleH)
    {
        const double sx = static_cast<double>(scaleW) / std::max(W - 1, 1);
        const double sy = static_cast<double>(scaleH) / std::max(H - 1, 1);
        axis(x0, x1, scaleW, sx, W);
        axis(y0, y1, scaleH, sy, H);
    }

    static void axis(std::vector<int>& lo, std::vector<int>& hi, int n, double s, int limit)
    {
        lo.resize(static_cast<std::size_t>(n));
        hi.resize(static_cast<std::size_t>(n));
        const int extent = -platform::truncToInt(-1 / s);
        for (int i = 0; i < n; ++i) {
            const int a = std::clamp(platform::truncToInt(i / s), 0, limit);
            lo[static_cast<std::size_t>(i)] = a;
            hi[static_cast<std::size_t>(i)] = static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + extent, a, limit));
        }
    }
};

// Sums the box rows [ya, yb) x columns [xa, xb) of a plane; pixels equal to
// skip (blue, green, red) are left out when skip is given. Returns the count.
inline unsigned long long boxSum(const Plane& p, int xa, int xb, int ya, int yb, const BYTE* skip,
                                 unsigned long long sum[3])
{
    unsigned long long count = 0;
    sum[0] = sum[1] = sum[2] = 0;
    for (int y = ya; y < yb; ++y) {
        const BYTE* row = p.row(y);
        for (int x = xa; x < xb; ++x) {
            const BYTE* s = row + 3 * static_cast<std::size_t>(x);
            if (skip && s[0] == skip[0] && s[1] == skip[1] && s[2] == skip[2])
                continue;
            sum[0] += s[0];
            sum[1] += s[1];
            sum[2] += s[2];
            ++count;
        }
    }
    return count;
}

// The reduced copy of the tilings: rw x rh box means of the background, an
// empty box black; one row step per reduced row.
Plane reducedCopy(const Plane& back, int W, int H, int rw, int rh)
{
    Plane red = Plane::allocate(rw, rh, true);
    const BoxGrid grid(W, H, rw, rh);
    platform::forEachRow(rh, [&](int y) {
        BYTE* out = red.row(y);
        for (int x = 0; x < rw; ++x) {
            unsigned long long sum[3];
            const unsigned long long n =
                boxSum(back, grid.x0[x], grid.x1[x], grid.y0[y], grid.y1[y], nullptr, sum);
            if (n == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<BYTE>(sum[c] / n);
        }
    });
    return red;
}

// Common start of the tilings: false after copying the background when n < 1
// or the reduced copy would be smaller than one pixel. The display is replaced
// by a zero-filled one in every case.
bool startTiling(CFwImage& img, int n, int& rw, int& rh)
{
    img.dispPixels = Plane::allocate(img.width, img.height, true);
    rw = n >= 1 ? img.width / n : 0;
    rh = n >= 1 ? img.height / n : 0;
    if (rw >= 1 && rh >= 1)
        return true;
    const std::size_t bytes = 3 * static_cast<std::size_t>(img.width);
    platform::forEachRow(img.height, [&](int r) { std::memcpy(img.dispPixels.row(r), img.backPixels.row(r), bytes); });
    return false;
}

} // namespace

// ---- Flips and turns -----------------------------------------------------------------

void CFwImage::FlipVertical()
{
    if (!hasPlane(backPixels))
        return;
    ensureDisplay(*this);
    const std::size_t n = 3 * static_cast<std::size_t>(width);
    platform::forEachRow(height, [&](int y) { std::memcpy(dispPixels.row(y), backPixels.row(height - 1 - y), n); });
}

void CFwImage::FlipHorizontal()
{
    if (!hasPlane(backPixels))
        return;
    ensureDisplay(*this);
    platform::forEachRow(height, [&](int y) { reverseRow(backPixels.row(y), dispPixels.row(y), width); });
}

void CFwImage::FlipBoth()
{
    if (!hasPlane(backPixels))
        return;
    ensureDisplay(*this);
    platform::forEachRow(height, [&](int y) { reverseRow(backPixels.row(height - 1 - y), dispPixels.row(y), width); });
}

void CFwImage::Rotate180()
{
    FlipBoth();
}

namespace {

// A quarter turn: display (x, y) = background (sourceColumn(y), sourceRow(x)),
// either W - 1 - y and x (clockwise) or y and H - 1 - x. The display is walked
// in tiles of kTile x kTile pixels so that source and display lines stay in
// the cache (and their pages in the TLB) while a tile is transposed.
void quarterTurn(CFwImage& img, bool clockwise)
{
    constexpr int kTile = 256, kBlock = 16;
    const int W = img.width, H = img.height;
    resizeDisplay(img, H, W);
    const Plane& back = img.backPixels;
    Plane& disp = img.dispPixels;
    auto srcRow = [&](int x) { return back.row(clockwise ? x : H - 1 - x); };
    auto srcCol = [&](int y) { return clockwise ? W - 1 - y : y; };
    // Display rows [y0, y1) x columns [x0, x1), pixel by pixel.
    auto plainBlock = [&](int y0, int y1, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            const BYTE* src = srcRow(x);
            const std::size_t at = 3 * static_cast<std::size_t>(x);
            for (int y = y0; y < y1; ++y)
                copyPixel(disp.row(y) + at, src + 3 * static_cast<std::size_t>(srcCol(y)));
        }
    };
#ifdef GYO_VECTOR_PATHS
    const bool vector = haveVbmi();
#else
    const bool vector = false;
#endif
    // A band of kTile display rows is filled 16 columns at a time: the 16
    // source rows of those columns are read along kTile * 3 contiguous bytes
    // each, while the rows of the next 16 columns are being prefetched.
    forEachBand(W, kTile, [&](int y0, int y1) {
        const std::size_t bandFirst = 3 * static_cast<std::size_t>(clockwise ? W - y1 : y0);
        const std::size_t bandBytes = 3 * static_cast<std::size_t>(y1 - y0);
        for (int bx = 0; bx < H; bx += kBlock) {
            const int bx1 = std::min(H, bx + kBlock);
#ifdef GYO_VECTOR_PATHS
            if (vector) {
                for (int x = bx + kBlock; x < std::min(H, bx + 2 * kBlock); ++x)
                    for (std::size_t at = 0; at < bandBytes; at += 64)
                        __builtin_prefetch(srcRow(x) + bandFirst + at);
            }
#endif
            for (int by = y0; by < y1; by += kBlock) {
                const int by1 = std::min(y1, by + kBlock);
#ifdef GYO_VECTOR_PATHS
                if (vector && by1 - by == kBlock && bx1 - bx == kBlock) {
                    // Source row bx + i holds the 16 pixels of display column
                    // bx + i, from the lowest source column on.
                    const int firstCol = clockwise ? W - 1 - (by + kBlock - 1) : by;
                    transposeBlock(
                        [&](int i) { return srcRow(bx + i) + 3 * static_cast<std::size_t>(firstCol); },
                        [&](int j) {
                            const int y = clockwise ? by + kBlock - 1 - j : by + j;
                            return disp.row(y) + 3 * static_cast<std::size_t>(bx);
                        });
                    continue;
                }
#endif
                plainBlock(by, by1, bx, bx1);
            }
        }
    });
    (void)vector;
}

} // namespace

void CFwImage::RotateRight()
{
    if (hasPlane(backPixels))
        quarterTurn(*this, true);
}

void CFwImage::RotateLeft()
{
    if (hasPlane(backPixels))
        quarterTurn(*this, false);
}

// ---- Resizes -------------------------------------------------------------------------

namespace {

// out[i] := values[at[i]] * weight[i].
GYO_WIDE_CLONES void sampleProducts(const double* __restrict values, const std::int32_t* __restrict at,
                                    const double* __restrict weight, double* __restrict out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = values[at[i]] * weight[i];
}

// The bilinear sums of one display row, added left to right, as bytes. The
// sums are finite, so clamping to 0 .. 255 and truncating is toByte().
GYO_WIDE_CLONES void blendRows(const double* __restrict topLeft, const double* __restrict topRight,
                               const double* __restrict bottomLeft, const double* __restrict bottomRight, double rdy,
                               double dy, BYTE* __restrict out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const double v = topLeft[i] * rdy + topRight[i] * rdy + bottomLeft[i] * dy + bottomRight[i] * dy;
        out[i] = static_cast<BYTE>(static_cast<int>(std::min(std::max(v, 0.0), 255.0)));
    }
}

} // namespace

void CFwImage::ResizeBilinear(int newWidth, int newHeight)
{
    if (newWidth < 1 || newHeight < 1 || !hasPlane(backPixels))
        return;
    const int W = width, H = height;
    // A picture one pixel wide or high is scaled as if it were two: the
    // divisor never vanishes and the second sample is clamped to the picture.
    const double sx = static_cast<double>(newWidth) / std::max(W - 1, 1);
    const double sy = static_cast<double>(newHeight) / std::max(H - 1, 1);
#ifdef GYO_VECTOR_PATHS
    const bool vector = haveVbmi();
#else
    const bool vector = false;
#endif

    // The horizontal products P * (1 - dx) and P * dx of a source row do not
    // depend on the display row; they are kept for the two source rows in use.
    // Per display byte: the source byte offsets of its two samples and their
    // weights, so that the products are made from whole arrays. The arrays run
    // on to a multiple of 16 entries, repeating the last offsets with weight 0.
    const std::size_t n = 3 * static_cast<std::size_t>(newWidth);
    const std::size_t padded = (n + 15) & ~std::size_t(15);
    std::vector<std::int32_t> at0(padded), at1(padded);
    std::vector<double> w0(padded), w1(padded);
    std::vector<double> pixelDx((padded / 24 + 1) * 8);  // dx per display pixel, for the vector path
    for (int x = 0; x < newWidth; ++x) {
        const double fx = x / sx;
        const int ix = std::clamp(platform::truncToInt(fx), 0, W - 1);
        const double dx = fx - ix;
        pixelDx[static_cast<std::size_t>(x)] = dx;
        for (int k = 0; k < 3; ++k) {
            const std::size_t i = 3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(k);
            at0[i] = 3 * ix + k;
            at1[i] = 3 * std::min(ix + 1, W - 1) + k;
            w0[i] = 1 - dx;
            w1[i] = dx;
        }
    }
    std::fill(at0.begin() + static_cast<std::ptrdiff_t>(n), at0.end(), at0[n - 1]);
    std::fill(at1.begin() + static_cast<std::ptrdiff_t>(n), at1.end(), at1[n - 1]);

    std::vector<SampleChunk> chunks;
    if (vector) {
        chunks.resize(padded / 8);
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            const std::size_t i = 8 * c;
            const std::int32_t base = *std::min_element(&at0[i], &at0[i] + 8);
            const std::int32_t last = *std::max_element(&at1[i], &at1[i] + 8);
            SampleChunk& chunk = chunks[c];
            chunk.base = last - base < 64 ? base : -1;
            for (std::size_t k = 0; k < 8 && chunk.base >= 0; ++k) {
                chunk.idx[k] = static_cast<BYTE>(at0[i + k] - base);
                chunk.idx[8 + k] = static_cast<BYTE>(at1[i + k] - base);
            }
        }
    }
    // The source row as doubles for the plain path; as bytes, with room for a
    // whole vector read from the last chunk base, for the vector path.
    std::vector<double> sourceValues(vector ? 0 : 3 * static_cast<std::size_t>(W));
    std::vector<BYTE> sourceBytes(vector ? 3 * static_cast<std::size_t>(W) + 64 : 0);
    struct RowTerms {
        int row = -1;
        std::vector<double> left, right;  // P(ix) * (1 - dx), P(ix + 1) * dx
    };
    RowTerms terms[2];
    for (RowTerms& t : terms) {
        t.left.resize(padded);
        t.right.resize(padded);
    }
    auto fill = [&](RowTerms& t, int row) {
        const BYTE* src = backPixels.row(row);
        t.row = row;
#ifdef GYO_VECTOR_PATHS
        if (vector) {
            std::memcpy(sourceBytes.data(), src, 3 * static_cast<std::size_t>(W));
            sampleProductsVbmi(sourceBytes.data(), chunks.data(), at0.data(), at1.data(), w0.data(), w1.data(),
                               pixelDx.data(), t.left.data(), t.right.data(), chunks.size());
            return;
        }
#endif
        for (std::size_t i = 0; i < sourceValues.size(); ++i)
            sourceValues[i] = src[i];
        sampleProducts(sourceValues.data(), at0.data(), w0.data(), t.left.data(), n);
        sampleProducts(sourceValues.data(), at1.data(), w1.data(), t.right.data(), n);
    };
    // The slot holding a source row, refilled from the slot not in use.
    auto termsFor = [&](int row, const RowTerms* keep) -> RowTerms& {
        for (RowTerms& t : terms)
            if (t.row == row)
                return t;
        RowTerms& spare = (&terms[0] == keep) ? terms[1] : terms[0];
        fill(spare, row);
        return spare;
    };

    // The vector path blends a row here, then copies it to the display.
    std::vector<BYTE> rowOut(vector ? padded : 0);

    // Every display row gets its 3 x newWidth bytes below.
    resizeDisplay(*this, newWidth, newHeight, true);
#ifdef GYO_VECTOR_PATHS
    const bool streamOut = dispPixels.size() >= kStreamedDisplayBytes;
#endif
    auto resampleRow = [&](int y) {
        const double fy = y / sy;
        const int iy = std::clamp(platform::truncToInt(fy), 0, H - 1);
        const int iy1 = std::min(iy + 1, H - 1);
        const double dy = fy - iy;
        const double rdy = 1 - dy;
        // Fill the top row into the slot that does not hold the bottom one.
        RowTerms* holdsBottom = terms[0].row == iy1 ? &terms[0] : terms[1].row == iy1 ? &terms[1] : nullptr;
        RowTerms& top = termsFor(iy, holdsBottom);
        RowTerms& bottom = termsFor(iy1, &top);
#ifdef GYO_VECTOR_PATHS
        if (vector) {
            blendRowsVbmi(top.left.data(), top.right.data(), bottom.left.data(), bottom.right.data(), rdy, dy,
                          rowOut.data(), n);
            if (streamOut)
                streamRow(dispPixels.row(y), rowOut.data(), n);
            else
                std::memcpy(dispPixels.row(y), rowOut.data(), n);
            return;
        }
#endif
        blendRows(top.left.data(), top.right.data(), bottom.left.data(), bottom.right.data(), rdy, dy,
                  dispPixels.row(y), n);
    };
    if (!imageTraits().resizeWithoutProgress) {
        platform::forEachRow(newHeight, resampleRow);
        return;
    }
    // The row step without its progress part.
    platform::RowHost& host = platform::rowHost();
    for (int y = 0; y < newHeight; ++y) {
        host.pump();
        host.enableFrame(false);
        host.beginWaitCursor();
        resampleRow(y);
        host.endWaitCursor();
    }
}

void CFwImage::ResizeNearest(int newWidth, int newHeight)
{
    if (newWidth < 1 || newHeight < 1 || !hasPlane(backPixels))
        return;
    const int W = width, H = height;
    const double sx = static_cast<double>(newWidth) / std::max(W - 1, 1);
    const double sy = static_cast<double>(newHeight) / std::max(H - 1, 1);
    std::vector<std::size_t> srcAt(static_cast<std::size_t>(newWidth));
    for (int x = 0; x < newWidth; ++x)
        srcAt[static_cast<std::size_t>(x)] =
            3 * static_cast<std::size_t>(std::clamp(platform::truncToInt(x / sx + 0.5), 0, W - 1));
    const Plane& back = backPixels;
    Plane disp = Plane::allocate(newWidth, newHeight, true);
    for (int y = 0; y < newHeight; ++y) {
        const BYTE* src = back.row(std::clamp(platform::truncToInt(y / sy + 0.5), 0, H - 1));
        BYTE* d = disp.row(y);
        for (int x = 0; x < newWidth; ++x)
            copyPixel(d + 3 * static_cast<std::size_t>(x), src + srcAt[static_cast<std::size_t>(x)]);
    }
    width = newWidth;
    height = newHeight;
    dispPixels = std::move(disp);
}

void CFwImage::ShrinkSmooth(int newWidth, int newHeight, std::uint32_t ignore)
{
    if (newWidth < 1 || newHeight < 1 || !hasPlane(backPixels))
        return;
    const BYTE skip[3] = {static_cast<BYTE>(ignore >> 16), static_cast<BYTE>(ignore >> 8), static_cast<BYTE>(ignore)};
    const BoxGrid grid(width, height, newWidth, newHeight);
    resizeDisplay(*this, newWidth, newHeight);
    const Plane& back = backPixels;
    platform::forEachRow(newHeight, [&](int y) {
        BYTE* d = dispPixels.row(y);
        for (int x = 0; x < newWidth; ++x) {
            unsigned long long sum[3];
            const unsigned long long n = boxSum(back, grid.x0[x], grid.x1[x], grid.y0[y], grid.y1[y], skip, sum);
            BYTE* out = d + 3 * static_cast<std::size_t>(x);
            if (n == 0) {
                copyPixel(out, skip);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<BYTE>(sum[c] / n);
        }
    });
}

// ---- Mirror halves ---------------------------------------------------------------------

namespace {

// display (x, y) = background (x, y) where x and y have the same parity, else
// background (mirrorX ? W - 1 - x : x, mirrorY ? H - 1 - y : y).
void mirrorHalf(CFwImage& img, bool mirrorX, bool mirrorY)
{
    if (!img.hasPlane(img.backPixels))
        return;
    ensureDisplay(img);
    const int W = img.width, H = img.height;
    platform::forEachRow(H, [&](int y) {
        const BYTE* same = img.backPixels.row(y);
        const BYTE* other = img.backPixels.row(mirrorY ? H - 1 - y : y);
        BYTE* d = img.dispPixels.row(y);
        for (int x = 0; x < W; ++x) {
            const bool keep = ((x ^ y) & 1) == 0;
            const BYTE* s = keep ? same + 3 * static_cast<std::size_t>(x)
                                 : other + 3 * static_cast<std::size_t>(mirrorX ? W - 1 - x : x);
            copyPixel(d + 3 * static_cast<std::size_t>(x), s);
        }
    });
}

} // namespace

void CFwImage::MirrorHalfH()
{
    mirrorHalf(*this, true, false);
}

void CFwImage::MirrorHalfV()
{
    mirrorHalf(*this, false, true);
}

void CFwImage::MirrorHalfBoth()
{
    mirrorHalf(*this, true, true);
}

// ---- Tilings of a reduced copy ---------------------------------------------------------

void CFwImage::TileReducedTranslucent(int n)
{
    if (!hasPlane(backPixels))
        return;
    int rw, rh;
    if (!startTiling(*this, n, rw, rh))
        return;
    const Plane red = reducedCopy(backPixels, width, height, rw, rh);
    platform::forEachRow(height, [&](int y) {
        const BYTE* b = backPixels.row(y);
        const BYTE* r = red.row(y % rh);
        BYTE* d = dispPixels.row(y);
        for (int x = 0; x < width; ++x) {
            const BYTE* s = ((x + y) & 1) ? r + 3 * static_cast<std::size_t>(x % rw) : b + 3 * static_cast<std::size_t>(x);
            copyPixel(d + 3 * static_cast<std::size_t>(x), s);
        }
    });
}

void CFwImage::TileReducedKaleidoscope(int n)
{
    if (!hasPlane(backPixels))
        return;
    int rw, rh;
    if (!startTiling(*this, n, rw, rh))
        return;
    const Plane red = reducedCopy(backPixels, width, height, rw, rh);
    platform::forEachRow(height, [&](int y) {
        const bool oddRow = (y / rh) & 1;
        const int v = y % rh;
        const BYTE* r = red.row(oddRow ? v : rh - 1 - v);
        BYTE* d = dispPixels.row(y);
        for (int x = 0; x < width; ++x) {
            const bool oddCol = (x / rw) & 1;
            const int u = x % rw;
            copyPixel(d + 3 * static_cast<std::size_t>(x), r + 3 * static_cast<std::size_t>(oddCol ? u : rw - 1 - u));
        }
    });
}

void CFwImage::TileReducedWoven(int n)
{
    if (!hasPlane(backPixels))
        return;
    int rw, rh;
    if (!startTiling(*this, n, rw, rh))
        return;
    Plane red = reducedCopy(backPixels, width, height, rw, rh);
    int w = rw, h = rh;
    if (height < width) {
        // Transposed so that the copy is at least as high as it is wide.
        Plane t = Plane::allocate(rh, rw, true);
        for (int y = 0; y < rw; ++y)
            for (int x = 0; x < rh; ++x)
                copyPixel(t.row(y) + 3 * static_cast<std::size_t>(x), pixelAt(red, y, x));
        red = std::move(t);
        w = rh;
        h = rw;
    }
    const int S = w + h;
    const int d = (h - w) / 2;
    Plane tile = Plane::allocate(S, S, true);
    auto put = [&](int col, int row, int rx, int ry) {
        copyPixel(tile.row(row) + 3 * static_cast<std::size_t>(col), pixelAt(red, rx, ry));
    };
    for (int a = 0; a < S; ++a) {
        for (int b = 0; b < S; ++b) {
            if (b < w && a < h)
                put(b + d, a, b, a);
            else if (b >= w && a < w)
                put((b + d) % S, a + d, w - 1 - a, S - 1 - b);
            else if (b < h && a >= h)
                put(b, a, a - h, b);
            else if (b >= h && a >= w)
                put(b, (a + d) % S, S - 1 - b, S - 1 - a);
        }
    }
    platform::forEachRow(height, [&](int y) {
        const BYTE* t = tile.row(y % S);
        BYTE* out = dispPixels.row(y);
        for (int x = 0; x < width; ++x)
            copyPixel(out + 3 * static_cast<std::size_t>(x), t + 3 * static_cast<std::size_t>(x % S));
    });
}
