// Colour adjustments: per-pixel functions of the background into the display,
// the colour operations on the over plane and the histogram of the display.
//
// Wherever a result depends on one channel byte alone, the method builds a
// 256-entry table with exactly the prescribed arithmetic and then maps the
// plane through it, so results stay bit-identical at a fraction of the cost.
#include "ColourRows.h"

#include "CFwImage.h"
#include "HsbMap.h"
#include "VectorPaths.h"

#include "MessageSink.h"
#include "Numeric.h"
#include "RowHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using Table = std::array<BYTE, 256>;

// The low 16 bits of an integer as a signed 16-bit value.
inline std::int16_t low16(long long v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long long>(v) & 0xFFFFu));
}

// The integer shift: v + shift formed as a signed 16-bit sum, then clamped.
Table shiftTable(long long shift)
{
    const std::int16_t s = low16(shift);
    Table t{};
    for (int v = 0; v < 256; ++v)
        t[v] = platform::clampByte(low16(v + s));
    return t;
}

// Tables per byte of a pixel: [0] blue, [1] green, [2] red.
using PixelTables = std::array<Table, 3>;

// ---- Vector paths ---------------------------------------------------------------
// Where the processor has 64-byte byte permutes, table maps and grey values run
// 64 bytes (or 16 pixels) at a time. They perform the same lookups and the same
// double operations in the same order as the plain loops, so the bytes are
// identical; the plain loops remain for other processors.

#ifdef GYO_VECTOR_PATHS

inline std::uint64_t tailMask(std::size_t bytes)
{
    return bytes >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bytes) - 1;
}

// Everything up to the matching pop is compiled for those processors only and
// called only after haveVbmi().
// Both compilers: GCC takes the target for the functions that follow,
// clang needs it attached to each of them.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vbmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi")
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// GCC 12 reports the intrinsics' deliberately undefined lanes as uninitialised.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

// The four 64-byte quarters of a 256-entry table.
struct VectorTable {
    __m512i q[4];
};

inline VectorTable loadTable(const Table& t)
{
    VectorTable v;
    for (int i = 0; i < 4; ++i)
        v.q[i] = _mm512_loadu_si512(t.data() + 64 * i);
    return v;
}

inline __m512i lookup(const VectorTable& t, __m512i idx)
{
    const __m512i lo = _mm512_permutex2var_epi8(t.q[0], idx, t.q[1]);
    const __m512i hi = _mm512_permutex2var_epi8(t.q[2], idx, t.q[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(idx), lo, hi);
}

// Bytes of channel c in a 64-byte block whose first byte is channel phase.
constexpr std::uint64_t channelMask(int phase, int c)
{
    std::uint64_t m = 0;
    for (int j = 0; j < 64; ++j)
        if ((phase + j) % 3 == c)
            m |= std::uint64_t{1} << j;
    return m;
}

void mapRowVbmi(const BYTE* src, BYTE* dst, std::size_t n, const PixelTables& t, bool same)
{
    static constexpr std::uint64_t kGreen[3] = {channelMask(0, 1), channelMask(1, 1), channelMask(2, 1)};
    static constexpr std::uint64_t kRed[3] = {channelMask(0, 2), channelMask(1, 2), channelMask(2, 2)};
    const VectorTable blue = loadTable(t[0]);
    const VectorTable green = same ? blue : loadTable(t[1]);
    const VectorTable red = same ? blue : loadTable(t[2]);
    int phase = 0;  // 64 = 1 (mod 3): each block starts one channel later
    for (std::size_t i = 0; i < n; i += 64, phase = phase == 2 ? 0 : phase + 1) {
        const __mmask64 m = tailMask(n - i);
        const __m512i v = _mm512_maskz_loadu_epi8(m, src + i);
        __m512i r = lookup(blue, v);
        if (!same) {
            r = _mm512_mask_blend_epi8(kGreen[phase], r, lookup(green, v));
            r = _mm512_mask_blend_epi8(kRed[phase], r, lookup(red, v));
        }
        _mm512_mask_storeu_epi8(dst + i, m, r);
    }
}

// Only the bytes of channel c (0 blue, 1 green, 2 red) through the table;
// the others of dst are left alone.
void mapChannelRowVbmi(const BYTE* src, BYTE* dst, std::size_t n, const Table& t, int c)
{
    static constexpr std::uint64_t kMasks[3][3] = {{channelMask(0, 0), channelMask(1, 0), channelMask(2, 0)},
                                                   {channelMask(0, 1), channelMask(1, 1), channelMask(2, 1)},
                                                   {channelMask(0, 2), channelMask(1, 2), channelMask(2, 2)}};
    const VectorTable table = loadTable(t);
    int phase = 0;
    for (std::size_t i = 0; i < n; i += 64, phase = phase == 2 ? 0 : phase + 1) {
        const __mmask64 m = tailMask(n - i) & kMasks[c][phase];
        _mm512_mask_storeu_epi8(dst + i, m, lookup(table, _mm512_maskz_loadu_epi8(m, src + i)));
    }
}

// 16 pixels at a time: the blue, green and red bytes widened to 32-bit lanes.
struct PixelLanes {
    __m512i b, g, r;
};

inline PixelLanes loadLanes(const BYTE* src, __mmask64 m)
{
    static const __m512i kSpread[3] = {
        _mm512_set_epi32(45, 42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3, 0),
        _mm512_set_epi32(46, 43, 40, 37, 34, 31, 28, 25, 22, 19, 16, 13, 10, 7, 4, 1),
        _mm512_set_epi32(47, 44, 41, 38, 35, 32, 29, 26, 23, 20, 17, 14, 11, 8, 5, 2)};
    constexpr __mmask64 kLowBytes = 0x1111111111111111ull;
    const __m512i v = _mm512_maskz_loadu_epi8(m, src);
    return {_mm512_maskz_permutexvar_epi8(kLowBytes, kSpread[0], v),
            _mm512_maskz_permutexvar_epi8(kLowBytes, kSpread[1], v),
            _mm512_maskz_permutexvar_epi8(kLowBytes, kSpread[2], v)};
}

// The grey value 0.30 R, 0.59 G and 0.11 B added in the order given, for the
// low (half 0) or high eight lanes.
inline __m512d greyLanes(const PixelLanes& p, int half, platform::GreyOrder order)
{
    auto widen = [half](__m512i v) {
        return _mm512_cvtepi32_pd(half == 0 ? _mm512_castsi512_si256(v) : _mm512_extracti64x4_epi64(v, 1));
    };
    const __m512d tb = _mm512_mul_pd(widen(p.b), _mm512_set1_pd(0.11));
    const __m512d tg = _mm512_mul_pd(widen(p.g), _mm512_set1_pd(0.59));
    const __m512d tr = _mm512_mul_pd(widen(p.r), _mm512_set1_pd(0.30));
    using platform::GreyOrder;
    switch (order) {
    case GreyOrder::RGB: return _mm512_add_pd(_mm512_add_pd(tr, tg), tb);
    case GreyOrder::RBG: return _mm512_add_pd(_mm512_add_pd(tr, tb), tg);
    case GreyOrder::GRB: return _mm512_add_pd(_mm512_add_pd(tg, tr), tb);
    case GreyOrder::GBR: return _mm512_add_pd(_mm512_add_pd(tg, tb), tr);
    case GreyOrder::BRG: return _mm512_add_pd(_mm512_add_pd(tb, tr), tg);
    case GreyOrder::BGR: break;
    }
    return _mm512_add_pd(_mm512_add_pd(tb, tg), tr);
}

// Writes the low byte of each 32-bit lane into the three bytes of its pixel.
inline void storeGrey(BYTE* dst, __mmask64 m, __m512i lanes)
{
    alignas(64) static const BYTE kIndex[64] = {
        0,  0,  0,  4,  4,  4,  8,  8,  8,  12, 12, 12, 16, 16, 16, 20, 20, 20, 24, 24, 24, 28,
        28, 28, 32, 32, 32, 36, 36, 36, 40, 40, 40, 44, 44, 44, 48, 48, 48, 52, 52, 52, 56, 56,
        56, 60, 60, 60, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
    _mm512_mask_storeu_epi8(dst, m, _mm512_permutexvar_epi8(_mm512_load_si512(kIndex), lanes));
}

// The grey byte (toByte of the grey value in the order given) in all three
// bytes when threshold is null, else TwoTone's 255 above it and 0 elsewhere.
// src and dst may be the same row.
void greyRowVbmi(const BYTE* src, BYTE* dst, int width, const double* threshold, platform::GreyOrder order)
{
    for (int x = 0; x < width; x += 16) {
        const __mmask64 m = tailMask(3 * static_cast<std::size_t>(width - x));
        const __mmask64 m48 = m & 0xFFFFFFFFFFFFull;
        const PixelLanes p = loadLanes(src + 3 * static_cast<std::size_t>(x), m48);
        const __m512d y0 = greyLanes(p, 0, order), y1 = greyLanes(p, 1, order);
        __m512i lanes;
        if (threshold) {
            const __m512d limit = _mm512_set1_pd(*threshold);
            const __mmask16 above = static_cast<__mmask16>(_mm512_cmp_pd_mask(y0, limit, _CMP_GT_OQ) |
                                                           (_mm512_cmp_pd_mask(y1, limit, _CMP_GT_OQ) << 8));
            lanes = _mm512_maskz_mov_epi32(above, _mm512_set1_epi32(255));
        } else {
            // The sum lies in 0 .. 255 + a rounding error: truncate, then cap.
            const __m256i lo = _mm512_cvttpd_epi32(y0), hi = _mm512_cvttpd_epi32(y1);
            lanes = _mm512_min_epi32(_mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1), _mm512_set1_epi32(255));
        }
        storeGrey(dst + 3 * static_cast<std::size_t>(x), m48, lanes);
    }
}

// Adds the blue, green and red bytes of a row of n bytes to sum.
void sumRowVbmi(const BYTE* src, std::size_t n, std::uint64_t sum[3])
{
    static constexpr std::uint64_t kMasks[3][3] = {{channelMask(0, 0), channelMask(1, 0), channelMask(2, 0)},
                                                   {channelMask(0, 1), channelMask(1, 1), channelMask(2, 1)},
                                                   {channelMask(0, 2), channelMask(1, 2), channelMask(2, 2)}};
    __m512i acc[3] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
    const __m512i zero = _mm512_setzero_si512();
    int phase = 0;
    for (std::size_t i = 0; i < n; i += 64, phase = phase == 2 ? 0 : phase + 1) {
        const __m512i v = _mm512_maskz_loadu_epi8(tailMask(n - i), src + i);
        for (int c = 0; c < 3; ++c)
            acc[c] = _mm512_add_epi64(acc[c], _mm512_sad_epu8(_mm512_maskz_mov_epi8(kMasks[c][phase], v), zero));
    }
    for (int c = 0; c < 3; ++c)
        sum[c] += static_cast<std::uint64_t>(_mm512_reduce_add_epi64(acc[c]));
}

#pragma GCC diagnostic pop
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

bool vectorPathsAllowed = true;

// The vector paths, unless a test turned them off.
bool useVbmi()
{
#ifdef GYO_VECTOR_PATHS
    return vectorPathsAllowed && haveVbmi();
#else
    return false;
#endif
}

void mapRow(const BYTE* src, BYTE* dst, int width, const PixelTables& t)
{
    const std::size_t n = 3 * static_cast<std::size_t>(width);
    const bool same = t[0] == t[1] && t[1] == t[2];
#ifdef GYO_VECTOR_PATHS
    if (useVbmi()) {
        mapRowVbmi(src, dst, n, t, same);
        return;
    }
#endif
    if (same) {
        const Table one = t[0];  // a local copy: dst cannot alias it
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = one[src[i]];
        return;
    }
    const PixelTables local = t;
    for (std::size_t i = 0; i < n; i += 3) {
        dst[i] = local[0][src[i]];
        dst[i + 1] = local[1][src[i + 1]];
        dst[i + 2] = local[2][src[i + 2]];
    }
}

void ensurePlane(CFwImage& img, Plane& p)
{
    if (!img.hasPlane(p))
        p = Plane::allocate(img.width, img.height, true);
}

// Runs body(backRow, dispRow) for every row with the row step, the display
// allocated when absent. Without a background of the current size nothing
// happens.
template <class Body>
void backToDisp(CFwImage& img, Body&& body)
{
    if (!img.hasPlane(img.backPixels))
        return;
    ensurePlane(img, img.dispPixels);
    platform::forEachRow(img.height, [&](int r) { body(img.backPixels.row(r), img.dispPixels.row(r)); });
}

void mapBackToDisp(CFwImage& img, const PixelTables& t)
{
    const int w = img.width;
    backToDisp(img, [&](const BYTE* b, BYTE* d) { mapRow(b, d, w, t); });
}

// Maps a plane in place, no row step.
void mapInPlace(Plane& p, int width, int height, const PixelTables& t)
{
    for (int r = 0; r < height; ++r)
        mapRow(p.row(r), p.row(r), width, t);
}

PixelTables shiftTables(long long red, long long green, long long blue)
{
    return {shiftTable(blue), shiftTable(green), shiftTable(red)};
}

// Composition of per-byte maps: first, then second.
PixelTables chain(const PixelTables& first, const PixelTables& second)
{
    PixelTables out{};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            out[c][v] = second[c][first[c][v]];
    return out;
}

// Products of the grey value, each as the double 0.30 R, 0.59 G, 0.11 B would
// give it, so that summing them in an operation's order is bit-identical.
struct GreyTerms {
    std::array<double, 256> r, g, b;
    GreyTerms()
    {
        for (int v = 0; v < 256; ++v) {
            r[v] = 0.30 * v;
            g[v] = 0.59 * v;
            b[v] = 0.11 * v;
        }
    }
};

const GreyTerms& greyTerms()
{
    static const GreyTerms terms;
    return terms;
}

// ---- Over-plane helpers ------------------------------------------------------

constexpr const char* kChangeOverRGBText =
    "void CFwImage::ChangeOverRGB(short red, short green, short blue) overPixelsが存在しません。";
constexpr const char* kChangeOverHSBText =
    "void CFwImage::ChangeOverHSB(short hue, short sat, short bri) overPixelsが存在しません。";
constexpr const char* kColorOverAverageText =
    "void CFwImage::ColorOverAverage(BYTE red, BYTE green, BYTE blue) overPixelsが存在しません。";

// True when the over plane is there; otherwise shows text.
bool requireOver(const CFwImage& img, const char* text)
{
    if (img.hasPlane(img.overPixels))
        return true;
    platform::messageSink().message(text);
    return false;
}

// The mean colour (blue, green, red) of a plane, sums in 64 bits divided with
// truncation; false for a picture without pixels.
bool meanColour(const Plane& p, int width, int height, int mean[3])
{
    const auto count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (width <= 0 || height <= 0 || count == 0)
        return false;
    std::uint64_t sum[3] = {0, 0, 0};
    for (int r = 0; r < height; ++r) {
        const BYTE* row = p.row(r);
#ifdef GYO_VECTOR_PATHS
        if (useVbmi()) {
            sumRowVbmi(row, 3 * static_cast<std::size_t>(width), sum);
            continue;
        }
#endif
        // Per-row partial sums in 32 bits (at most 255 * 30000 per channel).
        std::uint32_t part[3] = {0, 0, 0};
        for (int x = 0; x < width; ++x) {
            part[0] += row[3 * x];
            part[1] += row[3 * x + 1];
            part[2] += row[3 * x + 2];
        }
        for (int c = 0; c < 3; ++c)
            sum[c] += part[c];
    }
    for (int c = 0; c < 3; ++c)
        mean[c] = static_cast<int>(sum[c] / count);
    return true;
}

} // namespace

void colour_rows::greyRow(const BYTE* src, BYTE* dst, int width, platform::GreyOrder order)
{
#ifdef GYO_VECTOR_PATHS
    if (useVbmi()) {
        greyRowVbmi(src, dst, width, nullptr, order);
        return;
    }
#endif
    for (int x = 0; x < width; ++x, src += 3, dst += 3)
        std::memset(dst, platform::greyByte(src[2], src[1], src[0], order), 3);
}

void colour_rows::allowVectorPaths(bool allow)
{
    vectorPathsAllowed = allow;
}

// ---- Background into the display ---------------------------------------------------

void CFwImage::ChangeRGB(int red, int green, int blue)
{
    mapBackToDisp(*this, shiftTables(red, green, blue));
}

void CFwImage::ChangeBrightness(int value)
{
    ChangeRGB(value, value, value);
}

void CFwImage::ChangeHSB(short hue, short sat, short bri)
{
    HsbMap map(hue, sat, bri);
    const int w = width;
    backToDisp(*this, [&](const BYTE* b, BYTE* d) { map.applyRow(b, d, w); });
}

void CFwImage::FillDisp(int red, int green, int blue)
{
    ensurePlane(*this, dispPixels);
    const BYTE px[3] = {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red)};
    const int w = width;
    platform::forEachRow(height, [&](int r) {
        BYTE* d = dispPixels.row(r);
        for (int x = 0; x < w; ++x)
            std::memcpy(d + 3 * static_cast<std::size_t>(x), px, 3);
    });
}

void CFwImage::Levels(float outLow, float outHigh, float inLow, float inHigh, int channel)
{
    if (inHigh == inLow) {
        if (inLow != 255)
            inHigh = inLow + 1;
        else
            inLow = inHigh - 1;
    }
    const float rise = outHigh - outLow;
    const float run = inHigh - inLow;
    // A run that vanishes (inLow + 1 rounds back to inLow for huge values) is
    // taken as an infinitely steep step instead of a division by zero.
    float slope;
    if (run != 0)
        slope = rise / run;
    else
        slope = rise == 0 ? 0.0f : std::copysign(std::numeric_limits<float>::infinity(), rise);
    Table t{};
    for (int v = 0; v < 256; ++v) {
        const float value = (static_cast<float>(v) - inLow) * slope + outLow;
        t[v] = platform::toByte(value);
    }
    if (channel == 0) {
        mapBackToDisp(*this, {t, t, t});
        return;
    }
    // The byte of the selected channel within a pixel; -1 writes nothing.
    const int at = channel == 1 ? 2 : channel == 2 ? 1 : channel == 3 ? 0 : -1;
    const int w = width;
    backToDisp(*this, [&](const BYTE* b, BYTE* d) {
        if (at < 0)
            return;
#ifdef GYO_VECTOR_PATHS
        if (useVbmi()) {
            mapChannelRowVbmi(b, d, 3 * static_cast<std::size_t>(w), t, at);
            return;
        }
#endif
        for (int x = 0; x < w; ++x)
            d[3 * x + at] = t[b[3 * x + at]];
    });
}

void CFwImage::Gamma(double red, double green, double blue)
{
    const double c = 1.0 / 255;
    auto table = [c](double gamma) {
        const double exponent = gamma != 0 ? 1 / gamma : std::numeric_limits<double>::infinity();
        Table t{};
        for (int v = 0; v < 256; ++v)
            t[v] = platform::toByte(255 * std::pow(v * c, exponent));
        return t;
    };
    mapBackToDisp(*this, {table(blue), table(green), table(red)});
}

void CFwImage::Invert()
{
    const std::size_t n = 3 * static_cast<std::size_t>(width);
    backToDisp(*this, [n](const BYTE* b, BYTE* d) {
        for (std::size_t i = 0; i < n; ++i)
            d[i] = static_cast<BYTE>(255 - b[i]);
    });
}

void CFwImage::Grayscale()
{
    const int w = width;
    backToDisp(*this, [&](const BYTE* b, BYTE* d) { colour_rows::greyRow(b, d, w, platform::GreyOrder::BGR); });
}

void CFwImage::Posterize(int levels)
{
    if (levels < 1) {
        const std::size_t n = 3 * static_cast<std::size_t>(width);
        backToDisp(*this, [n](const BYTE* b, BYTE* d) { std::memcpy(d, b, n); });
        return;
    }
    // Band k covers [k q, (k + 1) q), the last band [(levels - 1) q, 256); each
    // value becomes its band's upper end, clamped. With q = 0 (more than 255
    // levels) only the last band holds values.
    const int q = 255 / levels;
    Table t{};
    const int lastStart = q == 0 ? 0 : std::min((levels - 1) * q, 256);
    for (int v = 0; v < 256; ++v)
        t[v] = v >= lastStart ? 255 : platform::clampByte((v / q + 1) * q);
    mapBackToDisp(*this, {t, t, t});
}

void CFwImage::TwoTone(int threshold)
{
    const GreyTerms& g = greyTerms();
    const double limit = threshold;
    const int w = width;
    backToDisp(*this, [&](const BYTE* b, BYTE* d) {
#ifdef GYO_VECTOR_PATHS
        if (useVbmi()) {
            greyRowVbmi(b, d, w, &limit, platform::GreyOrder::BGR);
            return;
        }
#endif
        for (int x = 0; x < w; ++x) {
            const BYTE* s = b + 3 * x;
            const BYTE y = (g.b[s[0]] + g.g[s[1]]) + g.r[s[2]] > limit ? 255 : 0;
            d[3 * x] = y;
            d[3 * x + 1] = y;
            d[3 * x + 2] = y;
        }
    });
}

// ---- The over plane ------------------------------------------------------------------

void CFwImage::ChangeOverRGB(short red, short green, short blue)
{
    if (!requireOver(*this, kChangeOverRGBText))
        return;
    mapInPlace(overPixels, width, height, shiftTables(red, green, blue));
    overChanged = 1;
}

void CFwImage::ChangeOverCyan(int c)
{
    ChangeOverRGB(low16(-3LL * c), low16(c), low16(c));
}

void CFwImage::ChangeOverMagenta(int m)
{
    ChangeOverRGB(low16(m), low16(-3LL * m), low16(m));
}

void CFwImage::ChangeOverYellow(int y)
{
    ChangeOverRGB(low16(y), low16(y), low16(-3LL * y));
}

void CFwImage::ChangeOverCMY(int c, int m, int y)
{
    if (!requireOver(*this, kChangeOverRGBText))
        return;
    // Three shifts, each clamped before the next, folded into one pass.
    const PixelTables cyan = shiftTables(-3LL * c, c, c);
    const PixelTables magenta = shiftTables(m, -3LL * m, m);
    const PixelTables yellow = shiftTables(y, y, -3LL * y);
    mapInPlace(overPixels, width, height, chain(chain(cyan, magenta), yellow));
    overChanged = 1;
}

void CFwImage::ChangeOverHSB(short hue, short sat, short bri)
{
    if (!requireOver(*this, kChangeOverHSBText))
        return;
    HsbMap map(hue, sat, bri);
    for (int r = 0; r < height; ++r)
        map.applyRow(overPixels.row(r), overPixels.row(r), width);
    overChanged = 1;
}

void CFwImage::ColorOverAverage(BYTE red, BYTE green, BYTE blue)
{
    if (!requireOver(*this, kColorOverAverageText))
        return;
    int mean[3];
    if (!meanColour(overPixels, width, height, mean))
        return;
    mapInPlace(overPixels, width, height,
               shiftTables(red - mean[2], green - mean[1], blue - mean[0]));
    overChanged = 1;
}

void CFwImage::ColorAverage(BYTE red, BYTE green, BYTE blue)
{
    if (!hasPlane(backPixels))
        return;
    int mean[3];
    if (!meanColour(backPixels, width, height, mean))
        return;
    ensurePlane(*this, overPixels);
    const PixelTables t = shiftTables(red - mean[2], green - mean[1], blue - mean[0]);
    for (int r = 0; r < height; ++r)
        mapRow(backPixels.row(r), overPixels.row(r), width, t);
    overChanged = 1;
}

void CFwImage::ChangeCMY(int cyan, int magenta, int yellow)
{
    if (!hasPlane(backPixels))
        return;
    const long long c = cyan, m = magenta, y = yellow;
    ensurePlane(*this, overPixels);
    const PixelTables t = shiftTables(m + y - 3 * c, c + y - 3 * m, c + m - 3 * y);
    for (int r = 0; r < height; ++r)
        mapRow(backPixels.row(r), overPixels.row(r), width, t);
    overChanged = 1;
}

void CFwImage::LightenOverWithBack()
{
    if (!hasPlane(backPixels))
        return;
    ensurePlane(*this, overPixels);
    const std::size_t n = 3 * static_cast<std::size_t>(width);
    platform::forEachRow(height, [&](int r) {
        const BYTE* b = backPixels.row(r);
        BYTE* o = overPixels.row(r);
        for (std::size_t i = 0; i < n; ++i)
            o[i] = std::max(o[i], b[i]);
    });
    overChanged = 1;
}

// ---- Histogram -------------------------------------------------------------------------

void CFwImage::Histogram(int* red, int* green, int* blue)
{
    if (!red || !green || !blue)
        return;
    if (!hasPlane(dispPixels))
        Compose();
    std::fill_n(red, 256, 0);
    std::fill_n(green, 256, 0);
    std::fill_n(blue, 256, 0);
    if (!hasPlane(dispPixels))
        return;
    for (int r = 0; r < height; ++r) {
        const BYTE* d = dispPixels.row(r);
        for (int x = 0; x < width; ++x) {
            ++blue[d[3 * x]];
            ++green[d[3 * x + 1]];
            ++red[d[3 * x + 2]];
        }
    }
}
