// Whole-picture noise and the diagonal edges: each pixel against the pixel one
// column right and one stored row up.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"
#include "VectorPaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#ifdef GYO_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace {

// The signed step of the noise: a draw modulo |s| that is odd flips its sign.
// The generator is the shared one, worked on as a local copy (byte stores
// cannot alias it) and handed back at the end.
template <class Pixel>
void noise(CFwImage& img, int amount, Pixel&& pixel)
{
    if (amount < 1 || !img.beginEffect())
        return;
    platform::Random& shared = platform::sharedRandom();
    shared.seed(0);
    platform::Random rng = shared;
    int s = amount;
    auto signedStep = [&]() {
        if ((rng.next() % std::abs(s)) & 1)
            s = -s;
        return s;
    };
    const int w = img.width;
    platform::forEachRow(img.height, [&](int y) {
        const BYTE* in = img.backPixels.row(y);
        BYTE* out = img.dispPixels.row(y);
        for (int x = 0; x < w; ++x, in += 3, out += 3)
            pixel(in, out, signedStep);
    });
    shared = rng;
}

// Runs edge(P, Q, display pixel) for rows 0 .. H - 2 and columns 0 .. W - 2,
// one row step per row.
template <class Edge>
void diagonalEdges(CFwImage& img, Edge&& edge)
{
    if (!img.beginEffect())
        return;
    const int w = img.width;
    platform::forEachRow(img.height - 1, [&](int y) {
        const BYTE* p = img.backPixels.row(y);
        const BYTE* q = img.backPixels.row(y + 1) + 3;
        BYTE* out = img.dispPixels.row(y);
        for (int x = 0; x < w - 1; ++x, p += 3, q += 3, out += 3)
            edge(p, q, out);
    });
}

// 0.11 B + 0.59 G + 0.33 R, added in that order.
inline double edgeGrey(const BYTE* p)
{
    return 0.11 * p[0] + 0.59 * p[1] + 0.33 * p[2];
}

// What a pixel of the grey-threshold edges becomes: the darker of the two
// pixels plus the offset, clamped, or a fixed colour.
struct EdgeMark {
    bool shaded;
    int offset;
    BYTE colour[3]; // blue, green, red

    void operator()(const BYTE* p, const BYTE* q, bool qDarker, BYTE* out) const
    {
        if (!shaded) {
            std::copy_n(colour, 3, out);
            return;
        }
        const BYTE* darker = qDarker ? q : p;
        for (int c = 0; c < 3; ++c) {
            const long long v = static_cast<long long>(darker[c]) + offset;
            out[c] = static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
};

// The greys of a row of w pixels into grey[0 .. w).
void greyRowPlain(const BYTE* row, int w, double* grey)
{
    for (int x = 0; x < w; ++x)
        grey[x] = edgeGrey(row + 3 * x);
}

// Row y of the edges from the greys of rows y (lower) and y + 1 (upper):
// pixel x against pixel x + 1 of the row above, for x in [from, w - 1).
void edgeRowPlain(const BYTE* p, const BYTE* q, const double* lower, const double* upper, int from, int w,
                  double threshold, const EdgeMark& mark, BYTE* out)
{
    for (int x = from; x < w - 1; ++x) {
        const double gp = lower[x], gq = upper[x + 1];
        if (std::fabs(gp - gq) >= threshold)
            mark(p + 3 * x, q + 3 * x + 3, gp > gq, out + 3 * x);
    }
}

#ifdef GYO_VECTOR_PATHS
GYO_INTRINSICS_BEGIN

// Bit i of a pixel mask spread to bits 3i .. 3i + 2 of a byte mask.
constexpr std::array<std::uint32_t, 256> kSpread = [] {
    std::array<std::uint32_t, 256> t{};
    for (unsigned m = 0; m < 256; ++m)
        for (unsigned i = 0; i < 8; ++i)
            if (m & (1u << i))
                t[m] |= 7u << (3 * i);
    return t;
}();

inline __mmask32 bytesOf(int pixels)
{
    return static_cast<__mmask32>((std::uint32_t{1} << (3 * pixels)) - 1);
}

// Blue, green and red of eight pixels as doubles.
GYO_TARGET(GYO_SET_AVX512_VBMI)
__attribute__((always_inline)) inline void channels(const BYTE* px, int pixels, __m512d& b, __m512d& g,
                                                    __m512d& r)
{
    alignas(32) static constexpr BYTE kOrder[32] = {0, 3, 6, 9,  12, 15, 18, 21, 1, 4, 7, 10, 13, 16, 19, 22,
                                                    2, 5, 8, 11, 14, 17, 20, 23, 0, 0, 0, 0,  0,  0,  0,  0};
    const __m256i bytes = _mm256_maskz_loadu_epi8(bytesOf(pixels), px);
    const __m256i split = _mm256_permutexvar_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(kOrder)), bytes);
    const __m128i low = _mm256_castsi256_si128(split);
    b = _mm512_cvtepi64_pd(_mm512_cvtepu8_epi64(low));
    g = _mm512_cvtepi64_pd(_mm512_cvtepu8_epi64(_mm_srli_si128(low, 8)));
    r = _mm512_cvtepi64_pd(_mm512_cvtepu8_epi64(_mm256_extracti128_si256(split, 1)));
}

GYO_TARGET(GYO_SET_AVX512_VBMI)
void greyRowWide(const BYTE* row, int w, double* grey)
{
    const __m512d kb = _mm512_set1_pd(0.11), kg = _mm512_set1_pd(0.59), kr = _mm512_set1_pd(0.33);
    for (int x = 0; x < w; x += 8) {
        __m512d b, g, r;
        channels(row + 3 * x, std::min(8, w - x), b, g, r);
        // The products added in the order of edgeGrey(), none fused.
        const __m512d v = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(kb, b), _mm512_mul_pd(kg, g)), _mm512_mul_pd(kr, r));
        _mm512_storeu_pd(grey + x, v);
    }
}

// The pixels of eight at a time; returns where the plain loop goes on.
GYO_TARGET(GYO_SET_AVX512_VBMI)
int edgeRowWide(const BYTE* p, const BYTE* q, const double* lower, const double* upper, int w,
                double threshold, const EdgeMark& mark, BYTE* out)
{
    const __m512d t = _mm512_set1_pd(threshold);
    const int step = std::clamp(mark.offset, -255, 255);
    const __m256i amount = _mm256_set1_epi8(static_cast<char>(static_cast<BYTE>(step < 0 ? -step : step)));
    alignas(32) BYTE pattern[32];
    for (int i = 0; i < 32; ++i)
        pattern[i] = mark.colour[i % 3];
    const __m256i colour = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern));
    int x = 0;
    for (; x + 8 <= w - 1; x += 8) {
        const __m512d gp = _mm512_loadu_pd(lower + x), gq = _mm512_loadu_pd(upper + x + 1);
        const __mmask8 edge = _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(gp, gq)), t, _CMP_GE_OQ);
        if (edge == 0)
            continue;
        const __mmask32 write = kSpread[edge];
        __m256i v = colour;
        if (mark.shaded) {
            const __mmask32 fromQ = kSpread[_mm512_cmp_pd_mask(gp, gq, _CMP_GT_OQ)];
            const __m256i darker = _mm256_mask_blend_epi8(fromQ, _mm256_maskz_loadu_epi8(bytesOf(8), p + 3 * x),
                                                          _mm256_maskz_loadu_epi8(bytesOf(8), q + 3 * x + 3));
            v = step < 0 ? _mm256_subs_epu8(darker, amount) : _mm256_adds_epu8(darker, amount);
        }
        _mm256_mask_storeu_epi8(out + 3 * x, write, v);
    }
    return x;
}

GYO_INTRINSICS_END
#endif

// The diagonal edges where the greys of the two pixels differ by at least
// the threshold. The greys of each row are computed once.
void greyEdges(CFwImage& img, int threshold, const EdgeMark& mark)
{
    if (!img.beginEffect())
        return;
    const int w = img.width;
    // Eight greys to spare for the vector rows.
    std::vector<double> lower(static_cast<std::size_t>(std::max(w, 0)) + 8), upper(lower.size());
    bool wide = false;
#ifdef GYO_VECTOR_PATHS
    wide = haveAvx512Vbmi();
#endif
    auto greys = [&](int y, std::vector<double>& grey) {
#ifdef GYO_VECTOR_PATHS
        if (wide)
            return greyRowWide(img.backPixels.row(y), w, grey.data());
#endif
        greyRowPlain(img.backPixels.row(y), w, grey.data());
    };
    if (img.height >= 2)
        greys(0, lower);
    const double t = threshold;
    platform::forEachRow(img.height - 1, [&](int y) {
        greys(y + 1, upper);
        const BYTE* p = img.backPixels.row(y);
        const BYTE* q = img.backPixels.row(y + 1);
        BYTE* out = img.dispPixels.row(y);
        int x = 0;
#ifdef GYO_VECTOR_PATHS
        if (wide)
            x = edgeRowWide(p, q, lower.data(), upper.data(), w, t, mark, out);
#endif
        edgeRowPlain(p, q, lower.data(), upper.data(), x, w, t, mark, out);
        std::swap(lower, upper);
    });
}

} // namespace

void CFwImage::NoiseColor(int amount)
{
    noise(*this, amount, [](const BYTE* in, BYTE* out, auto& signedStep) {
        for (int c = 0; c < 3; ++c)
            out[c] = platform::clampByte(in[c] + signedStep());
    });
}

void CFwImage::NoiseGray(int amount)
{
    noise(*this, amount, [](const BYTE* in, BYTE* out, auto& signedStep) {
        const int s = signedStep();
        for (int c = 0; c < 3; ++c)
            out[c] = platform::clampByte(in[c] + s);
    });
}

void CFwImage::EdgesBlackBase()
{
    diagonalEdges(*this, [](const BYTE* p, const BYTE* q, BYTE* out) {
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<BYTE>(p[c] ^ q[c]);
    });
}

void CFwImage::EdgesWhiteBase()
{
    diagonalEdges(*this, [](const BYTE* p, const BYTE* q, BYTE* out) {
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<BYTE>(255 - (p[c] ^ q[c]));
    });
}

void CFwImage::EdgesShaded(int threshold, int offset)
{
    greyEdges(*this, threshold, EdgeMark{true, offset, {}});
}

void CFwImage::EdgesInColor(int threshold, std::uint32_t colour)
{
    const BYTE red = static_cast<BYTE>(colour), green = static_cast<BYTE>(colour >> 8),
               blue = static_cast<BYTE>(colour >> 16);
    greyEdges(*this, threshold, EdgeMark{false, 0, {blue, green, red}});
}
