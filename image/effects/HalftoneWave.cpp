// The two-level colour screen as a wavefront. A pixel's decision reads the
// decisions of its two left neighbours and of five pixels in each of the two
// rows above; in the row-by-row screen the chain from pixel to pixel is the
// whole cost. Here 64 rows run side by side, one per byte lane, each row four
// pixels behind the one above it: the right-most neighbour a pixel reads in
// the row above was decided two steps earlier, so one step decides a pixel of
// every row at once.
//
// The margin of a pixel splits into a part known ahead (the background bytes of
// its twelve neighbours, the caller's display bytes where a neighbour lies in
// the unscreened band, and its own bound 48 (128 - s)) and 255 times the
// weights of its neighbours decided light. The first part is computed row by
// row in 16 bits, 256 pixels of each row at a time, taken in units of 255
// (the weights are whole numbers, so rounding down decides the same) and
// turned into steps by transposing blocks of 64 x 64 bytes; the second is
// carried in the lanes, the row above's share moved over by one lane. All of
// it is whole numbers, so the order of the sums does not matter and the bytes
// are the row-by-row screen's. The two rows above a band ride in its first
// two lanes, their decisions forced by margins no sum of weights can cross.
#include "HalftoneWave.h"

#include "RowHost.h"
#include "VectorPaths.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#ifdef GYO_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace halftone {

#ifdef GYO_VECTOR_PATHS

namespace {

constexpr int kLanes = 64;                // rows of a step, byte lanes
constexpr int kHalo = 2;                  // lanes of the two rows above the band
constexpr int kBandRows = kLanes - kHalo; // rows screened per band
constexpr int kLag = 4;                   // pixels each row runs behind the one above
constexpr int kBlock = 64;                // steps per transposed block
constexpr int kChunk = 256;               // pixels of a row prepared at a time
constexpr int kWindow = 3 * kChunk;       // their values, three channels
constexpr long kRowPad = 256;             // room before and after a kept row

// Margins that decide a pixel whatever its decided neighbours weigh (at most
// 36 from above and 12 from the left, in units of 255), with room left in a
// byte: dark as a 16-bit margin, light and dark in units.
constexpr int kForceDark = -18000;
constexpr char kLightUnits = 70;
constexpr char kDarkUnits = -71;

// The display bytes, weighted, of the neighbours of pixel (x, y) in the
// unscreened columns of rows 2 and below: their errors read the caller's
// display there, which the vector sums of background bytes leave out.
int unscreenedColumnTerms(const Plane& disp, int w, int y, int x, int c)
{
    struct Tap {
        int dy, dx, weight;
    };
    static const Tap taps[12] = {{0, -2, 5},  {0, -1, 7},  {-1, -2, 3}, {-1, -1, 5}, {-1, 0, 7},  {-1, 1, 5},
                                 {-1, 2, 3},  {-2, -2, 1}, {-2, -1, 3}, {-2, 0, 5},  {-2, 1, 3},  {-2, 2, 1}};
    int sum = 0;
    for (const Tap& t : taps) {
        const int row = y + t.dy, col = x + t.dx;
        if (row >= 2 && (col < 2 || col >= w - 2))
            sum += t.weight * disp.row(row)[3 * static_cast<std::size_t>(col) + static_cast<std::size_t>(c)];
    }
    return sum;
}

// Bits i of 0 .. 31 with lo <= p + i < hi.
inline std::uint32_t rangeMask(long p, long lo, long hi)
{
    const long from = std::clamp(lo - p, 0L, 32L), to = std::clamp(hi - p, 0L, 32L);
    if (to <= from)
        return 0;
    return static_cast<std::uint32_t>(((std::uint64_t{1} << to) - 1) & ~((std::uint64_t{1} << from) - 1));
}

// The functions below run only after haveVbmiGfni().
GYO_INTRINSICS_BEGIN

struct Wave {
    const Plane& back;
    Plane& disp;
    int w, h;
    long n;    // bytes of a row's pixels
    int steps; // of a band, whole blocks: the last row reaches the right edge
    std::vector<char> windows; // kLanes windows of kWindow margins in units of 255
    // Per channel, block and lane: the lane's decisions of the block's 64
    // steps, bit s for step s light.
    std::vector<std::uint64_t> laneBits[3];
    // The bytes of the band's last two rows as written, kRowPad bytes in: the
    // next band's first lanes (the display itself was streamed past the caches).
    std::vector<BYTE> lastRows[2];
};

// The 32 bytes of row r from byte p, widened; Edge: only those inside the row.
template <bool Edge>
GYO_TARGET(GYO_SET_VBMI_GFNI)
inline __m512i widenedAt(const BYTE* r, long p, long n)
{
    if constexpr (Edge)
        return _mm512_cvtepu8_epi16(_mm512_castsi512_si256(_mm512_maskz_loadu_epi8(rangeMask(p, 0, n), r + p)));
    else
        return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + p)));
}

// The margins ahead of bytes j .. j + 31 of a row at least 4 rows down whose
// neighbours all lie inside the screened columns (r0 the row, r1 and r2 the
// two above): the errors are the background bytes.
template <bool Edge>
GYO_TARGET(GYO_SET_VBMI_GFNI)
inline __m512i marginsAhead(const BYTE* r0, const BYTE* r1, const BYTE* r2, long j, long n)
{
    const __m512i s1 = _mm512_add_epi16(widenedAt<Edge>(r2, j - 6, n), widenedAt<Edge>(r2, j + 6, n));
    const __m512i s3 = _mm512_add_epi16(_mm512_add_epi16(widenedAt<Edge>(r1, j - 6, n), widenedAt<Edge>(r1, j + 6, n)),
                                        _mm512_add_epi16(widenedAt<Edge>(r2, j - 3, n), widenedAt<Edge>(r2, j + 3, n)));
    const __m512i s5 = _mm512_add_epi16(_mm512_add_epi16(widenedAt<Edge>(r1, j - 3, n), widenedAt<Edge>(r1, j + 3, n)),
                                        _mm512_add_epi16(widenedAt<Edge>(r2, j, n), widenedAt<Edge>(r0, j - 6, n)));
    const __m512i s7 = _mm512_add_epi16(widenedAt<Edge>(r1, j, n), widenedAt<Edge>(r0, j - 3, n));
    __m512i sum = _mm512_add_epi16(s1, _mm512_mullo_epi16(s3, _mm512_set1_epi16(3)));
    sum = _mm512_add_epi16(sum, _mm512_mullo_epi16(s5, _mm512_set1_epi16(5)));
    sum = _mm512_add_epi16(sum, _mm512_mullo_epi16(s7, _mm512_set1_epi16(7)));
    sum = _mm512_add_epi16(sum, _mm512_mullo_epi16(widenedAt<Edge>(r0, j, n), _mm512_set1_epi16(48)));
    return _mm512_sub_epi16(sum, _mm512_set1_epi16(48 * 128));
}

// outer (r[j - 6] + r[j + 6]) + inner (r[j - 3] + r[j + 3]) + centre r[j],
// bytes outside the row read 0.
GYO_TARGET(GYO_SET_VBMI_GFNI)
inline __m512i rowTerms(const BYTE* r, long j, long n, short outer, short inner, short centre)
{
    const __m512i o = _mm512_add_epi16(widenedAt<true>(r, j - 6, n), widenedAt<true>(r, j + 6, n));
    const __m512i i = _mm512_add_epi16(widenedAt<true>(r, j - 3, n), widenedAt<true>(r, j + 3, n));
    return _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(o, _mm512_set1_epi16(outer)),
                                             _mm512_mullo_epi16(i, _mm512_set1_epi16(inner))),
                            _mm512_mullo_epi16(widenedAt<true>(r, j, n), _mm512_set1_epi16(centre)));
}

// A vector of margins ahead at bytes j .. j + 31 of row y that reaches the
// unscreened band or beyond the row; pixels beside the unscreened columns are
// mended afterwards.
GYO_TARGET(GYO_SET_VBMI_GFNI)
void edgeVector(const Wave& wv, int y, const BYTE* r0, const BYTE* r1, const BYTE* r2, long j,
                std::int16_t* out)
{
    const std::uint32_t inside = rangeMask(j, 6, wv.n - 6);
    const __m512i dark = _mm512_set1_epi16(kForceDark);
    if (inside == 0) {
        _mm512_storeu_si512(out, dark);
        return;
    }
    __m512i value = marginsAhead<true>(r0, r1, r2, j, wv.n);
    // Rows 0 and 1 are unscreened: their errors read the caller's display.
    if (y - 1 < 2)
        value = _mm512_sub_epi16(value, rowTerms(wv.disp.row(y - 1), j, wv.n, 3, 5, 7));
    if (y - 2 < 2)
        value = _mm512_sub_epi16(value, rowTerms(wv.disp.row(y - 2), j, wv.n, 1, 3, 5));
    _mm512_storeu_si512(out, _mm512_mask_blend_epi16(inside, dark, value));
}

// Lane k's window: pixels t0 - 4k .. t0 - 4k + pixels - 1 of its row, three
// values each, as margins in units of 255 rounded down: a pixel is light
// when that reaches the weights of its neighbours decided light (m >= 255 S
// is floor(m / 255) >= S for a whole S). Pixels outside the screened area are
// forced dark; the rows above the band are forced to their decisions.
GYO_TARGET(GYO_SET_VBMI_GFNI)
void fillWindow(const Wave& wv, int k, int y0, int t0, int pixels, char* units)
{
    const int y = y0 - kHalo + k;
    const long n = wv.n;
    const long j0 = 3L * (t0 - kLag * k);
    const long count = 3L * pixels;
    const __m512i darkUnits = _mm512_set1_epi8(kDarkUnits);
    const bool screened = y >= 2 && y <= wv.h - 3;
    if (!screened) {
        for (long v = 0; v < count; v += 64)
            _mm512_storeu_si512(units + v, darkUnits);
        return;
    }
    if (k < kHalo) {
        const __m512i lightUnits = _mm512_set1_epi8(kLightUnits);
        const BYTE* d = wv.lastRows[k].data() + kRowPad;
        for (long v = 0; v < count; v += 64) {
            const long j = j0 + v;
            const __mmask64 inside = static_cast<std::uint64_t>(rangeMask(j, 6, n - 6)) |
                                     static_cast<std::uint64_t>(rangeMask(j + 32, 6, n - 6)) << 32;
            const __m512i bytes = _mm512_maskz_loadu_epi8(inside, d + j);
            const __mmask64 on = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(-1)) & inside;
            _mm512_storeu_si512(units + v, _mm512_mask_blend_epi8(on, darkUnits, lightUnits));
        }
        return;
    }
    alignas(64) std::int16_t out[kWindow];
    const BYTE* r0 = wv.back.row(y);
    const BYTE* r1 = wv.back.row(y - 1);
    const BYTE* r2 = wv.back.row(y - 2);
    // The rows above were read by the lanes above; this row's next window is
    // fetched while the steps run.
    for (long p = std::max(j0 + count, 0L); p < std::min(j0 + 2 * count, n); p += 64)
        _mm_prefetch(reinterpret_cast<const char*>(r0 + p), _MM_HINT_T0);
    // The vectors whose bytes and neighbours all lie in the screened columns,
    // bytes 12 .. n - 13, need no masks.
    long from = count, to = count;
    if (y >= 4) {
        from = std::clamp((12 - j0 + 31) / 32 * 32, 0L, count);
        to = std::max(from, std::min(count, n - 44 - j0 >= 0 ? (n - 44 - j0) / 32 * 32 + 32 : 0L));
    }
    for (long v = 0; v < from; v += 32)
        edgeVector(wv, y, r0, r1, r2, j0 + v, out + v);
    for (long v = from; v < to; v += 32)
        _mm512_storeu_si512(out + v, marginsAhead<false>(r0, r1, r2, j0 + v, n));
    for (long v = to; v < count; v += 32)
        edgeVector(wv, y, r0, r1, r2, j0 + v, out + v);
    // Pixels beside the unscreened columns read the caller's display there.
    const int xa = t0 - kLag * k;
    auto mend = [&](int x) {
        if (x >= xa && x < xa + pixels)
            for (int c = 0; c < 3; ++c) {
                std::int16_t& m = out[3 * (x - xa) + c];
                m = static_cast<std::int16_t>(m - unscreenedColumnTerms(wv.disp, wv.w, y, x, c));
            }
    };
    for (int x = 2; x <= std::min(3, wv.w - 3); ++x)
        mend(x);
    for (int x = std::max(4, wv.w - 4); x <= wv.w - 3; ++x)
        mend(x);
    // floor(m / 255) = floor((m + 255 * 80) / 255) - 80, the division of a
    // 16-bit number by 255 as (x * 0x8081) >> 23.
    for (long v = 0; v < count; v += 32) {
        const __m512i shifted = _mm512_add_epi16(_mm512_loadu_si512(out + v), _mm512_set1_epi16(255 * 80));
        const __m512i quotient = _mm512_srli_epi16(_mm512_mulhi_epu16(shifted, _mm512_set1_epi16(-0x7F7F)), 7);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(units + v),
                            _mm512_cvtepi16_epi8(_mm512_sub_epi16(quotient, _mm512_set1_epi16(80))));
    }
}

// 64 vectors of 64 bytes transposed: out[i] lane k = v[rowSlot(k)] byte i.
// Four rounds of interleaving the first half of the vectors with the second
// within 128-bit blocks (each round moves the top bit of the row index into
// the block and the block's top column bit into the vector index), then a
// transpose of 4 x 4 blocks of 128 bits.
constexpr int rowSlot(int k)
{
    return ((k & 15) << 2) | (k >> 4);
}

GYO_TARGET(GYO_SET_VBMI_GFNI)
inline void transpose(__m512i* v, __m512i* out)
{
    __m512i t[64];
    __m512i* from = v;
    __m512i* to = t;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 32; ++i) {
            to[2 * i] = _mm512_unpacklo_epi8(from[i], from[i + 32]);
            to[2 * i + 1] = _mm512_unpackhi_epi8(from[i], from[i + 32]);
        }
        std::swap(from, to);
    }
    // from[16 a + c]: block q holds column 16 q + c of rows a, a + 4, ...
    for (int c = 0; c < 16; ++c) {
        const __m512i t0 = _mm512_shuffle_i32x4(from[c], from[16 + c], 0x88);
        const __m512i t1 = _mm512_shuffle_i32x4(from[c], from[16 + c], 0xDD);
        const __m512i t2 = _mm512_shuffle_i32x4(from[32 + c], from[48 + c], 0x88);
        const __m512i t3 = _mm512_shuffle_i32x4(from[32 + c], from[48 + c], 0xDD);
        out[c] = _mm512_shuffle_i32x4(t0, t2, 0x88);
        out[16 + c] = _mm512_shuffle_i32x4(t1, t3, 0x88);
        out[32 + c] = _mm512_shuffle_i32x4(t0, t2, 0xDD);
        out[48 + c] = _mm512_shuffle_i32x4(t1, t3, 0xDD);
    }
}

// The weights of a lane's last five decisions (bit 0 the newest) in the
// margins of the row below (A: 3 5 7 5 3) and of the row after (B: 1 3 5 3 1),
// by the low six bits.
struct WeightTables {
    alignas(64) char a[64], b[64];
    WeightTables()
    {
        static const int wa[5] = {3, 5, 7, 5, 3}, wb[5] = {1, 3, 5, 3, 1};
        for (int h = 0; h < 64; ++h) {
            int sa = 0, sb = 0;
            for (int i = 0; i < 5; ++i)
                if (h >> i & 1) {
                    sa += wa[i];
                    sb += wb[i];
                }
            a[h] = static_cast<char>(sa);
            b[h] = static_cast<char>(sb);
        }
    }
};

// The lane state of one channel between steps.
struct Lanes {
    __m512i history;      // the lane's decisions, bit 0 the last
    __m512i fromAbove[2]; // by step mod 2: the rows above's weights, moved into the lanes below
    __m512i twoAbove[4];  // by step mod 4: B of the lane above, four steps old
    __mmask64 last, beforeLast;
};

struct StepConstants {
    __m512i tabA, tabB, down, zero, one, five, seven;
};

// One step of one channel: decides every lane's pixel and leaves what the
// lanes below read two steps later in fromAbove (and four steps later in
// twoAbove) at the step's slots, which held what this step reads.
GYO_TARGET(GYO_SET_VBMI_GFNI)
inline void step(Lanes& l, int two, int four, __m512i margin, std::uint64_t& decision,
                 const StepConstants& k)
{
    __m512i q = _mm512_sub_epi8(margin, l.fromAbove[two]);
    q = _mm512_mask_sub_epi8(q, l.beforeLast, q, k.five);
    q = _mm512_mask_sub_epi8(q, l.last, q, k.seven);
    const __mmask64 light = _mm512_cmpge_epi8_mask(q, k.zero);
    decision = light;
    l.beforeLast = l.last;
    l.last = light;
    const __m512i doubled = _mm512_add_epi8(l.history, l.history);
    l.history = _mm512_mask_add_epi8(doubled, light, doubled, k.one);
    const __m512i a = _mm512_permutexvar_epi8(l.history, k.tabA);
    const __m512i b = _mm512_permutexvar_epi8(l.history, k.tabB);
    const __m512i carried = _mm512_add_epi8(a, l.twoAbove[four]);
    l.twoAbove[four] = _mm512_permutexvar_epi8(k.down, b);
    l.fromAbove[two] = _mm512_permutexvar_epi8(k.down, carried);
}

// 64 x 64 bits transposed: out[k] bit s = in[s] bit k. Each group of eight
// words is gathered into 8 x 8 blocks (rows reversed) and each block
// transposed by a Galois-field affine step with the unit matrix; byte k of
// group g then holds lane k's bits of steps 8 g .. 8 g + 7. A transpose of
// 8 x 8 quadwords and one of the bytes of each quadword put them in order.
struct BitTranspose {
    alignas(64) BYTE gather[64], bytes[64];
    alignas(64) std::int64_t zipLo[8], zipHi[8];
    BitTranspose()
    {
        for (int i = 0; i < 64; ++i) {
            gather[i] = static_cast<BYTE>(8 * (7 - i % 8) + i / 8);
            bytes[i] = static_cast<BYTE>(8 * (i % 8) + i / 8);
        }
        for (int i = 0; i < 4; ++i) {
            zipLo[2 * i] = i;
            zipLo[2 * i + 1] = 8 + i;
            zipHi[2 * i] = 4 + i;
            zipHi[2 * i + 1] = 12 + i;
        }
    }
};

GYO_TARGET(GYO_SET_VBMI_GFNI)
void transposeBits(const std::uint64_t* in, std::uint64_t* out)
{
    static const BitTranspose tables;
    const __m512i unit = _mm512_set1_epi64(0x8040201008040201LL);
    const __m512i gather = _mm512_load_si512(tables.gather);
    __m512i v[8], t[8];
    for (int g = 0; g < 8; ++g)
        v[g] = _mm512_gf2p8affine_epi64_epi8(unit, _mm512_permutexvar_epi8(gather, _mm512_load_si512(in + 8 * g)), 0);
    const __m512i lo = _mm512_load_si512(tables.zipLo), hi = _mm512_load_si512(tables.zipHi);
    __m512i* from = v;
    __m512i* to = t;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            to[2 * i] = _mm512_permutex2var_epi64(from[i], lo, from[i + 4]);
            to[2 * i + 1] = _mm512_permutex2var_epi64(from[i], hi, from[i + 4]);
        }
        std::swap(from, to);
    }
    // from[u] quadword g: lanes 8 u .. 8 u + 7, steps 8 g .. 8 g + 7.
    const __m512i bytes = _mm512_load_si512(tables.bytes);
    for (int u = 0; u < 8; ++u)
        _mm512_storeu_si512(out + 8 * u, _mm512_permutexvar_epi8(bytes, from[u]));
}

GYO_TARGET(GYO_SET_VBMI_GFNI)
void screenBand(Wave& wv, int y0)
{
    static const WeightTables tables;
    alignas(64) static const BYTE downIdx[64] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                                 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                                 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                                                 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62};
    const StepConstants k{_mm512_load_si512(tables.a), _mm512_load_si512(tables.b), _mm512_load_si512(downIdx),
                          _mm512_setzero_si512(),      _mm512_set1_epi8(1),         _mm512_set1_epi8(5),
                          _mm512_set1_epi8(7)};
    Lanes lanes[3];
    for (Lanes& l : lanes) {
        l.history = k.zero;
        for (__m512i& f : l.fromAbove)
            f = k.zero;
        for (__m512i& f : l.twoAbove)
            f = k.zero;
        l.last = l.beforeLast = 0;
    }
    // The pixels beside the unscreened columns read the display there; it
    // was streamed past the caches.
    for (int y = std::max(y0 - kHalo, 0); y < std::min(y0 + kBandRows, wv.h); ++y) {
        _mm_prefetch(reinterpret_cast<const char*>(wv.disp.row(y)), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(wv.disp.row(y) + wv.n - 6), _MM_HINT_T0);
    }
    char* windows = wv.windows.data();
    __m512i block[3 * kBlock];
    for (int t0 = 0; t0 < wv.steps; t0 += kChunk) {
        const int pixels = std::min(kChunk, wv.steps - t0);
        for (int lane = 0; lane < kLanes; ++lane)
            fillWindow(wv, lane, y0, t0, pixels, windows + static_cast<std::size_t>(lane) * kWindow);
        for (int b = 0; b < pixels / kBlock; ++b) {
            for (int g = 0; g < 3; ++g) {
                __m512i rows[kLanes];
                for (int lane = 0; lane < kLanes; ++lane)
                    rows[rowSlot(lane)] = _mm512_loadu_si512(windows + static_cast<std::size_t>(lane) * kWindow +
                                                             3 * kBlock * b + kBlock * g);
                transpose(rows, block + kBlock * g);
            }
            // Blocks start at steps divisible by 4: s mod 4 is the step's.
            alignas(64) std::uint64_t decided[3][kBlock];
            for (int s = 0; s < kBlock; s += 4)
                for (int quarter = 0; quarter < 4; ++quarter)
                    for (int c = 0; c < 3; ++c)
                        step(lanes[c], quarter & 1, quarter, block[3 * (s + quarter) + c], decided[c][s + quarter], k);
            const std::size_t at = static_cast<std::size_t>(t0 / kBlock + b) * kLanes;
            for (int c = 0; c < 3; ++c)
                transposeBits(decided[c], wv.laneBits[c].data() + at);
        }
    }
}

// Interleaving three channel vectors of 64 bytes (byte p of channel c for
// pixel p) into the 192 display bytes of the 64 pixels: output vector o takes
// byte q from channels 0 and 1 by pick01 and, where sel2 has bit q, from
// channel 2 by pick2.
struct Interleave {
    alignas(64) BYTE pick01[3][64], pick2[3][64];
    std::uint64_t sel2[3];
    Interleave()
    {
        for (int o = 0; o < 3; ++o) {
            sel2[o] = 0;
            for (int q = 0; q < 64; ++q) {
                const int j = 64 * o + q, p = j / 3, c = j % 3;
                pick01[o][q] = static_cast<BYTE>(c == 1 ? 64 + p : p);
                pick2[o][q] = static_cast<BYTE>(p);
                if (c == 2)
                    sel2[o] |= std::uint64_t{1} << q;
            }
        }
    }
};

// Lane k's decisions of steps from .. from + 63 (from >= -63; steps before
// the band read dark).
inline std::uint64_t laneSteps(const std::uint64_t* bits, int k, long from)
{
    if (from < 0)
        return bits[k] << -from;
    const long block = from / kBlock, shift = from % kBlock;
    const std::uint64_t first = bits[block * kLanes + k];
    return shift == 0 ? first : first >> shift | bits[(block + 1) * kLanes + k] << (64 - shift);
}

// The band's decisions into the display: 255 light, 0 dark, screened bytes
// only. The display is larger than the caches: whole lines go past them, in
// groups of 64 pixels that start on a line.
GYO_TARGET(GYO_SET_VBMI_GFNI)
void writeBand(Wave& wv, int y0)
{
    static const Interleave mix;
    const long end = 3L * (wv.w - 2);
    for (int k = kHalo; k < kLanes; ++k) {
        const int y = y0 - kHalo + k;
        if (y > wv.h - 3)
            break;
        BYTE* d = wv.disp.row(y);
        // 3 x is a multiple of 64 from the row's start: x = -a / 3 (mod 64), 1/3 = 43.
        int x = static_cast<int>(((64 - (reinterpret_cast<std::uintptr_t>(d) & 63)) * 43) & 63);
        while (x > 2)
            x -= 64;
        for (; x <= wv.w - 3; x += 64) {
            __m512i channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] = _mm512_movm_epi8(laneSteps(wv.laneBits[c].data(), k, x + kLag * k));
            for (int o = 0; o < 3; ++o) {
                __m512i out = _mm512_permutex2var_epi8(channel[0], _mm512_load_si512(mix.pick01[o]), channel[1]);
                out = _mm512_mask_permutexvar_epi8(out, mix.sel2[o], _mm512_load_si512(mix.pick2[o]), channel[2]);
                const long j = 3L * x + 64 * o;
                if (k >= kLanes - kHalo)
                    _mm512_storeu_si512(wv.lastRows[k - (kLanes - kHalo)].data() + kRowPad + j, out);
                if (j >= 6 && j + 64 <= end)
                    _mm512_stream_si512(reinterpret_cast<__m512i*>(d + j), out);
                else if (j + 64 > 6 && j < end)
                    _mm512_mask_storeu_epi8(d + j, static_cast<std::uint64_t>(rangeMask(j, 6, end)) |
                                                       static_cast<std::uint64_t>(rangeMask(j + 32, 6, end)) << 32,
                                            out);
            }
        }
    }
    // The streamed stores are ordered before anything that follows.
    _mm_sfence();
}

GYO_INTRINSICS_END

} // namespace

#endif // GYO_VECTOR_PATHS

bool twoLevelChannelWave(CFwImage& img)
{
#ifdef GYO_VECTOR_PATHS
    const int w = img.width, h = img.height;
    if (!haveVbmiGfni() || w < 5 || h < 5)
        return false;
    Wave wave{img.backPixels, img.dispPixels, w, h, 3L * w, 0, {}, {}, {}};
    const int lastStep = w + kLag * (kLanes - 1);
    wave.steps = (lastStep + kBlock - 1) / kBlock * kBlock;
    wave.windows.resize(static_cast<std::size_t>(kLanes) * kWindow);
    for (auto& row : wave.lastRows)
        row.assign(static_cast<std::size_t>(wave.n + 2 * kRowPad), 0);
    for (auto& bits : wave.laneBits)
        bits.assign(static_cast<std::size_t>(wave.steps / kBlock + 3) * kLanes, 0);
    platform::RowHost& host = platform::rowHost();
    for (int y0 = 2; y0 <= h - 3; y0 += kBandRows) {
        for (int y = y0; y < y0 + kBandRows && y <= h - 3; ++y)
            platform::RowStep step(host);
        screenBand(wave, y0);
        writeBand(wave, y0);
    }
    // The steps of the other two channels' screens, done in the same sweep.
    for (int r = 0; r < 2 * (h - 4); ++r)
        platform::RowStep step(host);
    return true;
#else
    (void)img;
    return false;
#endif
}

} // namespace halftone
