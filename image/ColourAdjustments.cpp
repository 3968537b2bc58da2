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
#include <bit>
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

// ---- Grey values in integers ------------------------------------------------------
// The grey value of a pixel is s / 100 with the exact s = 11 B + 59 G + 30 R,
// and the double sums of every order lie within 1e-12 of it. Where s is no
// multiple of 100, s / 100 lies at least 0.01 from every whole number, so the
// double sum has its floor, and its side of any whole threshold. Where s is
// one (a boundary pixel), the double sum may come out just below or just
// above s / 100, and the prescribed sum itself decides.

// ---- Vector paths ---------------------------------------------------------------
// Where the processor has 64-byte byte permutes, table maps run 64 bytes and
// grey values 64 pixels at a time. The maps perform the same lookups as the
// plain loops and the grey values take the exact integer form above (the
// prescribed double sum at the boundary), so the bytes are identical; the
// plain loops remain for other processors.

#ifdef GYO_VECTOR_PATHS

inline std::uint64_t tailMask(std::size_t bytes)
{
    return bytes >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bytes) - 1;
}

// Everything up to the matching end is called only after haveVbmi().
GYO_TARGET_BEGIN(GYO_SET_VBMI)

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

// Full 64-byte blocks are loaded and stored plainly: a masked store costs
// several times a plain one on some processors.
void mapRowVbmi(const BYTE* src, BYTE* dst, std::size_t n, const PixelTables& t, bool same)
{
    static constexpr std::uint64_t kGreen[3] = {channelMask(0, 1), channelMask(1, 1), channelMask(2, 1)};
    static constexpr std::uint64_t kRed[3] = {channelMask(0, 2), channelMask(1, 2), channelMask(2, 2)};
    const VectorTable blue = loadTable(t[0]);
    const VectorTable green = same ? blue : loadTable(t[1]);
    const VectorTable red = same ? blue : loadTable(t[2]);
    // The block from byte i; 64 = 1 (mod 3): each block starts one channel later.
    auto map = [&](int phase, __m512i v) {
        __m512i r = lookup(blue, v);
        if (!same) {
            r = _mm512_mask_blend_epi8(kGreen[phase], r, lookup(green, v));
            r = _mm512_mask_blend_epi8(kRed[phase], r, lookup(red, v));
        }
        return r;
    };
    std::size_t i = 0;
    int phase = 0;
    for (; i + 64 <= n; i += 64, phase = phase == 2 ? 0 : phase + 1)
        _mm512_storeu_si512(dst + i, map(phase, _mm512_loadu_si512(src + i)));
    if (i < n) {
        const __mmask64 m = tailMask(n - i);
        _mm512_mask_storeu_epi8(dst + i, m, map(phase, _mm512_maskz_loadu_epi8(m, src + i)));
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
    std::size_t i = 0;
    // Full blocks rewrite the other bytes as they are, with a plain store.
    for (; i + 64 <= n; i += 64, phase = phase == 2 ? 0 : phase + 1) {
        const __m512i mapped = lookup(table, _mm512_loadu_si512(src + i));
        _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi8(kMasks[c][phase], _mm512_loadu_si512(dst + i), mapped));
    }
    if (i < n) {
        const __mmask64 m = tailMask(n - i) & kMasks[c][phase];
        _mm512_mask_storeu_epi8(dst + i, m, lookup(table, _mm512_maskz_loadu_epi8(m, src + i)));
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

GYO_TARGET_END

// The grey values 64 pixels at a time also compress and expand bytes: they
// are called only after haveVbmi2().
GYO_TARGET_BEGIN(GYO_SET_VBMI2)

// Byte j of output block k repeats grey byte (64 k + j) / 3.
struct GreySpread {
    alignas(64) BYTE index[3][64];
    constexpr GreySpread() : index{}
    {
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 64; ++j)
                index[k][j] = static_cast<BYTE>((64 * k + j) / 3);
    }
};

// Bytes of pixels 0 .. 31 of two vectors (96 bytes): blue and green of pixel
// p at 2 p and 2 p + 1 (pairs), or red at 2 p (reds, a zero byte after it).
struct GreyGather {
    alignas(64) BYTE pairs[64], reds[64], low[64];
    constexpr GreyGather() : pairs{}, reds{}, low{}
    {
        for (int p = 0; p < 32; ++p) {
            pairs[2 * p] = static_cast<BYTE>(3 * p);
            pairs[2 * p + 1] = static_cast<BYTE>(3 * p + 1);
            reds[2 * p] = static_cast<BYTE>(3 * p + 2);
            reds[2 * p + 1] = 0;
        }
        for (int j = 0; j < 64; ++j)
            low[j] = static_cast<BYTE>(2 * j);
    }
};

// The prescribed double sum (platform::greySum) of eight pixels.
inline __m512d greySum8(__m512d r, __m512d g, __m512d b, platform::GreyOrder order)
{
    using platform::GreyOrder;
    const __m512d tr = _mm512_mul_pd(_mm512_set1_pd(0.30), r);
    const __m512d tg = _mm512_mul_pd(_mm512_set1_pd(0.59), g);
    const __m512d tb = _mm512_mul_pd(_mm512_set1_pd(0.11), b);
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

// The low eight 16-bit lanes of v as doubles.
inline __m512d lowEightAsDoubles(__m128i v)
{
    return _mm512_cvtepi32_pd(_mm256_cvtepu16_epi32(v));
}

// Pixel numbers 0 .. 63.
struct GreyLanes {
    alignas(64) BYTE iota[64];
    constexpr GreyLanes() : iota{}
    {
        for (int j = 0; j < 64; ++j)
            iota[j] = static_cast<BYTE>(j);
    }
};

// The grey bytes of 64 pixels (count of them there, 192 bytes from src) in
// all three bytes of each pixel: toByte of the grey value summed in order
// when threshold is null, else TwoTone's 255 above the threshold and 0
// elsewhere. They come from the exact s = 11 B + 59 G + 30 R in 16-bit lanes;
// the boundary pixels, where s is a multiple of 100, are decided by the
// prescribed double sum: up to eight of them (a photo has one in a hundred)
// compressed into the low lanes, the answers expanded back to their places;
// more (a grey picture has nothing else), all pixels eight by eight, which
// keeps a block free of a branch per pixel. Full blocks are loaded
// and stored plainly (a masked store costs several times a plain one on some
// processors).
template <bool Full>
inline void greyBlock(const BYTE* src, BYTE* dst, int count, const int* threshold, platform::GreyOrder order)
{
    static constexpr GreySpread kSpread;
    static constexpr GreyGather kGather;
    static constexpr GreyLanes kLanes;
    __m512i v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = Full ? _mm512_loadu_si512(src + 64 * k)
                    : _mm512_maskz_loadu_epi8(tailMask(static_cast<std::size_t>(std::max(3 * count - 64 * k, 0))),
                                              src + 64 * k);
    const __m512i pairIndex = _mm512_load_si512(kGather.pairs), redIndex = _mm512_load_si512(kGather.reds);
    constexpr __mmask64 kEven = 0x5555555555555555ull;
    // Pixels 32 .. 63 start 96 bytes on, 32 into the second vector. In
    // 16-bit lanes, pixel by pixel: blue | green << 8, and red.
    const __m512i shift = _mm512_set1_epi8(32);
    const __m512i pairs[2] = {_mm512_permutex2var_epi8(v[0], pairIndex, v[1]),
                              _mm512_permutex2var_epi8(v[1], _mm512_add_epi8(pairIndex, shift), v[2])};
    const __m512i reds[2] = {_mm512_maskz_permutex2var_epi8(kEven, v[0], redIndex, v[1]),
                             _mm512_maskz_permutex2var_epi8(kEven, v[1], _mm512_add_epi8(redIndex, shift), v[2])};
    __m512i sums[2];
    for (int h = 0; h < 2; ++h)
        sums[h] = _mm512_add_epi16(_mm512_maddubs_epi16(pairs[h], _mm512_set1_epi16(0x3B0B)),
                                   _mm512_maddubs_epi16(reds[h], _mm512_set1_epi16(30)));
    // Beyond 0 .. 255 every grey value lies on one side of the threshold.
    const int limit = threshold ? std::clamp(*threshold, -1, 256) : 0;
    __m512i words[2];
    std::uint64_t boundary = 0;
    for (int h = 0; h < 2; ++h) {
        __mmask32 at;
        if (threshold) {
            const __m512i hundredfold = _mm512_set1_epi16(static_cast<short>(100 * limit));
            words[h] = _mm512_maskz_mov_epi16(_mm512_cmpgt_epi16_mask(sums[h], hundredfold), _mm512_set1_epi16(255));
            at = _mm512_cmpeq_epi16_mask(sums[h], hundredfold);
        } else {
            // s / 100 for s <= 25500.
            words[h] = _mm512_srli_epi16(_mm512_mulhi_epu16(sums[h], _mm512_set1_epi16(-23592)), 6);
            at = _mm512_cmpeq_epi16_mask(sums[h], _mm512_mullo_epi16(words[h], _mm512_set1_epi16(100)));
        }
        boundary |= static_cast<std::uint64_t>(at) << (32 * h);
    }
    __m512i grey = _mm512_permutex2var_epi8(words[0], _mm512_load_si512(kGather.low), words[1]);
    if (!Full)
        boundary &= tailMask(static_cast<std::size_t>(count));
    // Bit j: the double sum of the pixel numbered in 16-bit lane j of at
    // (j < 8) lies below s / 100 (above the threshold).
    auto sides = [&](__m512i at) {
        const __m128i bg = _mm512_castsi512_si128(_mm512_permutex2var_epi16(pairs[0], at, pairs[1]));
        const __m128i r = _mm512_castsi512_si128(_mm512_permutex2var_epi16(reds[0], at, reds[1]));
        const __m512d sum = greySum8(lowEightAsDoubles(r), lowEightAsDoubles(_mm_srli_epi16(bg, 8)),
                                     lowEightAsDoubles(_mm_and_si128(bg, _mm_set1_epi16(0xFF))), order);
        if (threshold)
            return _mm512_cmp_pd_mask(sum, _mm512_set1_pd(limit), _CMP_GT_OQ);
        const __m128i whole = _mm512_castsi512_si128(_mm512_permutex2var_epi16(words[0], at, words[1]));
        return _mm512_cmp_pd_mask(sum, lowEightAsDoubles(whole), _CMP_LT_OQ);
    };
    std::uint64_t off;
    if (__builtin_popcountll(boundary) <= 8) {
        const __m512i at = _mm512_maskz_compress_epi8(boundary, _mm512_load_si512(kLanes.iota));
        off = _mm512_movepi8_mask(
            _mm512_maskz_expand_epi8(boundary, _mm512_movm_epi8(sides(_mm512_cvtepu8_epi16(_mm512_castsi512_si256(at))))));
    } else {
        // Many (all, in a grey picture): every pixel, eight by eight.
        off = 0;
        const __m512i first = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(_mm512_load_si512(kLanes.iota)));
        for (int j = 0; j < 8; ++j)
            off |= static_cast<std::uint64_t>(sides(_mm512_add_epi16(first, _mm512_set1_epi16(static_cast<short>(8 * j)))))
                   << (8 * j);
        off &= boundary;
    }
    grey = threshold ? _mm512_mask_mov_epi8(grey, off, _mm512_set1_epi8(-1))
                     : _mm512_mask_sub_epi8(grey, off, grey, _mm512_set1_epi8(1));
    for (int k = 0; k < 3; ++k) {
        const __m512i out = _mm512_permutexvar_epi8(_mm512_load_si512(kSpread.index[k]), grey);
        if (Full)
            _mm512_storeu_si512(dst + 64 * k, out);
        else
            _mm512_mask_storeu_epi8(dst + 64 * k,
                                    tailMask(static_cast<std::size_t>(std::max(3 * count - 64 * k, 0))), out);
    }
}

// src and dst may be the same row.
void greyRowVbmi(const BYTE* src, BYTE* dst, int width, const int* threshold, platform::GreyOrder order)
{
    int x = 0;
    for (; x + 64 <= width; x += 64)
        greyBlock<true>(src + 3 * static_cast<std::size_t>(x), dst + 3 * static_cast<std::size_t>(x), 64, threshold,
                        order);
    if (x < width)
        greyBlock<false>(src + 3 * static_cast<std::size_t>(x), dst + 3 * static_cast<std::size_t>(x), width - x,
                         threshold, order);
}

GYO_TARGET_END

#endif

// The vector paths, unless a test turned them off.
bool useVbmi()
{
#ifdef GYO_VECTOR_PATHS
    return haveVbmi();
#else
    return false;
#endif
}

// The vector paths of the grey values, unless a test turned them off.
bool useVbmi2()
{
#ifdef GYO_VECTOR_PATHS
    return haveVbmi2();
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
    if (useVbmi2()) {
        greyRowVbmi(src, dst, width, nullptr, order);
        return;
    }
#endif
    for (int x = 0; x < width; ++x, src += 3, dst += 3)
        std::memset(dst, platform::greyByte(src[2], src[1], src[0], order), 3);
}

void colour_rows::greyRows(const Plane& from, Plane& to, int x0, int width, int y0, int y1, platform::GreyOrder order)
{
    const std::size_t first = 3 * static_cast<std::size_t>(x0);
#ifdef GYO_VECTOR_PATHS
    if (useVbmi2()) {
        for (int y = y0; y < y1; ++y)
            greyRowVbmi(from.row(y) + first, to.row(y) + first, width, nullptr, order);
        return;
    }
#endif
    for (int y = y0; y < y1; ++y)
        greyRow(from.row(y) + first, to.row(y) + first, width, order);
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
        if (useVbmi2()) {
            greyRowVbmi(b, d, w, &threshold, platform::GreyOrder::BGR);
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
    if (!hasPlane(dispPixels)) {
        std::fill_n(red, 256, 0);
        std::fill_n(green, 256, 0);
        std::fill_n(blue, 256, 0);
        return;
    }
    // Counted in tables of our own: a count stored through the caller's
    // pointers could alias the image's members, which the loop would then
    // read again after every pixel. One table per channel counts fastest
    // here; copies per pixel position, to part repeated values, measured
    // slower. The loop is bound by loads (each count is one more): of four
    // pixels, the first four bytes come from one load, shifted apart.
    std::array<std::array<std::uint32_t, 256>, 3> counts{};
    auto& [b, g, r] = counts;
    const std::size_t n = 3 * static_cast<std::size_t>(width);
    const int h = height;
    for (int y = 0; y < h; ++y) {
        const BYTE* d = dispPixels.row(y);
        const BYTE* const end = d + n;
        if constexpr (std::endian::native == std::endian::little)
            for (; end - d >= 12; d += 12) {
                std::uint32_t first;
                std::memcpy(&first, d, 4);
                ++b[first & 0xFF];
                ++g[first >> 8 & 0xFF];
                ++r[first >> 16 & 0xFF];
                ++b[first >> 24];
                ++g[d[4]];
                ++r[d[5]];
                ++b[d[6]];
                ++g[d[7]];
                ++r[d[8]];
                ++b[d[9]];
                ++g[d[10]];
                ++r[d[11]];
            }
        for (; d != end; d += 3) {
            ++b[d[0]];
            ++g[d[1]];
            ++r[d[2]];
        }
    }
    for (int v = 0; v < 256; ++v) {
        blue[v] = static_cast<int>(b[v]);
        green[v] = static_cast<int>(g[v]);
        red[v] = static_cast<int>(r[v]);
    }
}
