// The Gaussian family: two one-dimensional passes whose running sums carry from
// pixel to pixel along a row or column.
//
// The carry makes every line serial, but the lines themselves are independent.
// The passes therefore work on strips of 32 lines side by side: a position of
// a strip is 96 lanes (32 pixels of 3 bytes), each lane carries its own sums,
// and every tap is one multiply and one add across the 96 lanes. Each lane
// performs exactly the operations of its line in their order (taps from -R
// upward, the carried sum first), so the bytes are those of the line-by-line
// arithmetic. Weights come from a table made with the same exp() call per tap
// offset, and the weight total of a position depends only on the position and
// the line length, so it is tabulated per pass.
//
// The bytes of a position are turned into doubles once, when the window first
// reaches them, into a ring that holds just the 2R + 1 positions of the window
// (for small sigmas it stays in the first-level cache). A row strip gathers
// its 32 rows' pixels in blocks of positions and spreads the results back the
// same way; a column strip reads and writes 96 bytes of each row where they
// are, the rows a few positions ahead fetched meanwhile.
//
// The frame steps (progress or cancel poll) of a strip's 32 lines run before
// the strip is computed; after a cancel only the lines whose poll passed are
// stored.
#include "GaussianBlur.h"

#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"
#include "VectorPaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#ifdef GYO_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace {

// The vector types of this file never cross a library boundary (GCC reports
// some of them only at the end of the file).
#pragma GCC diagnostic ignored "-Wpsabi"

constexpr int kLinesPerStrip = 32;
constexpr int kLanes = 3 * kLinesPerStrip;

// Weights of the offsets -R .. R and the weight totals of every position of a
// line of length n.
struct Taps {
    int R = 0;
    std::vector<double> weights; // weights[t + R]
    std::vector<double> totals;  // totals[p]

    Taps(double sigma, int n)
    {
        // Offsets beyond n - 1 never meet a position inside the line.
        R = std::min(platform::truncToInt(3 * sigma), n - 1);
        weights.resize(static_cast<std::size_t>(2 * R + 1));
        for (int t = -R; t <= R; ++t)
            weights[static_cast<std::size_t>(t + R)] = std::exp(-static_cast<double>(t * t) / (2 * sigma * sigma));
        totals.resize(static_cast<std::size_t>(n));
        for (int p = 0; p < n; ++p) {
            double T = 0;
            for (int t = std::max(-R, -p); t <= std::min(R, n - 1 - p); ++t)
                T += weights[static_cast<std::size_t>(t + R)];
            totals[static_cast<std::size_t>(p)] = T;
        }
    }
};

// Eight lanes; element-wise IEEE operations, so each lane computes exactly the
// doubles of its line.
typedef double Lanes8 __attribute__((vector_size(64)));
typedef std::int32_t Ints8 __attribute__((vector_size(32)));
typedef std::uint8_t Bytes8 __attribute__((vector_size(8)));
typedef std::int64_t Longs8 __attribute__((vector_size(64)));
constexpr int kVectors = kLanes / 8;

// x in every lane, as one broadcast (GCC fills a braced list lane by lane,
// and 0 + x costs an addition).
__attribute__((always_inline)) inline Lanes8 splat(double x)
{
    const Lanes8 v = {x};
    return __builtin_shufflevector(v, v, 0, 0, 0, 0, 0, 0, 0, 0);
}

// One position of a strip as doubles, on a cache line of its own.
struct alignas(64) Position {
    Lanes8 v[kVectors];
};

// A strip's sums: S := S + w * value for each tap of the window in turn, for
// the vectors From .. To - 1.
struct Sums {
    Lanes8 S[kVectors] = {};

    template <int From, int To>
    __attribute__((always_inline)) inline void addTaps(const double* w, const Position* at, int count)
    {
        for (int k = 0; k < count; ++k) {
            const Lanes8 wt = splat(w[k]);
#pragma GCC unroll 12
            for (int i = From; i < To; ++i)
                S[i] = S[i] + wt * at[k].v[i];
        }
    }
};

// Eight bytes as doubles. With AVX-512 each byte is shifted down in a lane
// of its own (GCC would widen a vector of bytes one byte at a time); plain
// code converts byte by byte.
template <bool Wide>
__attribute__((always_inline)) inline Lanes8 toDoubles(const BYTE* bytes)
{
    if constexpr (Wide) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        const Longs8 shifts = {0, 8, 16, 24, 32, 40, 48, 56};
        const Longs8 one = {static_cast<std::int64_t>(word)};
        const Longs8 lanes = (__builtin_shufflevector(one, one, 0, 0, 0, 0, 0, 0, 0, 0) >> shifts) & 0xFF;
        return __builtin_convertvector(lanes, Lanes8);
    } else {
        Lanes8 v;
        for (int i = 0; i < 8; ++i)
            v[i] = bytes[i];
        return v;
    }
}

// The blur's position: S := S / T, stored clamped, carried unclamped. The sums
// are finite and not negative (weights and bytes are not, T >= 1), so toByte()
// is the truncation of min(S, 255).
template <int From, int To>
__attribute__((always_inline)) inline void finishBlur(Sums& sums, double T, BYTE* out)
{
    const Lanes8 top = splat(255.0);
#pragma GCC unroll 12
    for (int i = From; i < To; ++i) {
        const Lanes8 S = sums.S[i] / T;
        sums.S[i] = S;
        const Lanes8 c = S < top ? S : top;
        const Bytes8 b = __builtin_convertvector(__builtin_convertvector(c, Ints8), Bytes8);
        std::memcpy(out + 8 * i, &b, sizeof b);
    }
}

// The unsharp mask's position: v := trunc(over * A - k * S / T), stored
// clamped, carried as the integer. Lane by lane the doubles of the line's
// arithmetic; truncToInt() is a clamp to the int range (a NaN made 0) and a
// truncation.
template <bool Wide>
__attribute__((always_inline)) inline void finishUnsharp(Sums& sums, double T, const BYTE* over, double k, double A,
                                                         BYTE* out)
{
    const Lanes8 low = splat(-2147483648.0), high = splat(2147483647.0), zero = splat(0.0);
    const Ints8 noInt = {}, top = noInt + 255;
#pragma GCC unroll 12
    for (int i = 0; i < kVectors; ++i) {
        const Lanes8 v = toDoubles<Wide>(over + 8 * i) * A - k * sums.S[i] / T;
        Lanes8 c = v == v ? v : zero;
        c = c < low ? low : c;
        c = c > high ? high : c;
        const Ints8 t = __builtin_convertvector(c, Ints8);
        sums.S[i] = __builtin_convertvector(t, Lanes8);
        Ints8 b = t < noInt ? noInt : t;
        b = b > top ? top : b;
        const Bytes8 bytes = __builtin_convertvector(b, Bytes8);
        std::memcpy(out + 8 * i, &bytes, sizeof bytes);
    }
}

// Windows of up to this many positions (18 KB) are run in halves.
constexpr int kHalvedSlots = 24;

// Runs the n positions of a strip. The lines supply
//   const BYTE* input(int q)   96 bytes of position q,
//   BYTE* output(int p)        where the 96 result bytes of position p go,
//   void stored(int p)         called once they are there,
//   const BYTE* over(int p)    (the unsharp mask only) 96 bytes of the over plane.
// ring holds min(2R + 1, n) positions.
template <bool Unsharp, bool Wide, class Lines>
__attribute__((always_inline)) inline void runStrip(Lines& lines, int n, const Taps& taps, Position* ring, double k,
                                                    double A)
{
    const int R = taps.R;
    const int slots = std::min(2 * R + 1, n);
    const double* w = taps.weights.data() + R;
    auto enter = [&](int q) {
        const BYTE* in = lines.input(q);
        Position& slot = ring[q % slots];
#pragma GCC unroll 12
        for (int i = 0; i < kVectors; ++i)
            slot.v[i] = toDoubles<Wide>(in + 8 * i);
    };
    for (int q = 0; q < std::min(R, n); ++q)
        enter(q);
    Sums sums;
    for (int p = 0; p < n; ++p) {
        if (p + R < n)
            enter(p + R);
        const int lo = std::max(-R, -p), hi = std::min(R, n - 1 - p);
        const int count = hi - lo + 1, first = (p + lo) % slots;
        const int before = std::min(count, slots - first);
        const double T = taps.totals[static_cast<std::size_t>(p)];
        // With AVX-512, a window that stays in the first-level cache is run in
        // two halves of the lanes, one after the other: the divisions of one
        // half overlap the taps of the other. A longer window is read once, as
        // are all windows of plain code (whose registers would not hold even
        // half of the sums).
        constexpr int kHalf = kVectors / 2;
        if (Wide && slots <= kHalvedSlots) {
            sums.addTaps<0, kHalf>(w + lo, ring + first, before);
            sums.addTaps<0, kHalf>(w + lo + before, ring, count - before);
            if constexpr (!Unsharp)
                finishBlur<0, kHalf>(sums, T, lines.output(p));
            sums.addTaps<kHalf, kVectors>(w + lo, ring + first, before);
            sums.addTaps<kHalf, kVectors>(w + lo + before, ring, count - before);
        } else {
            sums.addTaps<0, kVectors>(w + lo, ring + first, before);
            sums.addTaps<0, kVectors>(w + lo + before, ring, count - before);
            if constexpr (!Unsharp)
                finishBlur<0, kHalf>(sums, T, lines.output(p));
        }
        if constexpr (Unsharp)
            finishUnsharp<Wide>(sums, T, lines.over(p), k, A, lines.output(p));
        else
            finishBlur<kHalf, kVectors>(sums, T, lines.output(p));
        lines.stored(p);
    }
}

#ifdef GYO_VECTOR_PATHS
// Rows and position slots swapped in tiles of 8 rows by 8 positions: a tile
// holds 8 pieces of 24 bytes on either side (3 bytes of each of 8 positions
// of a row; 3 bytes of each of 8 rows of a position). Pieces are read and
// written as 32 bytes, pairs in the halves of a vector; the 8 bytes past a
// piece are written over by the next piece in turn (or lie in a slot's spare
// bytes) and, on the rows, lie within the row's pixels (the caller's
// condition). Byte 3 r + c of half h of output pair m comes from byte
// 3 (2 m + h) + c of piece r, piece r being in half r mod 2 of vector r / 2;
// the first permutation takes pieces 0 .. 3, the second 4 .. 7.
struct TileSwap {
    __m512i index[4];
    __mmask64 upper;
    TileSwap()
    {
        alignas(64) std::uint8_t bytes[4][64] = {};
        upper = 0;
        for (int m = 0; m < 4; ++m)
            for (int o = 0; o < 64; ++o) {
                const int h = o / 32, b = o % 32;
                if (b >= 24)
                    continue;
                const int r = b / 3 % 4, c = b % 3;
                bytes[m][o] = static_cast<std::uint8_t>((r / 2) * 64 + (r % 2) * 32 + 3 * (2 * m + h) + c);
                if (m == 0 && b / 3 >= 4)
                    upper |= __mmask64{1} << o;
            }
        for (int m = 0; m < 4; ++m)
            std::memcpy(&index[m], bytes[m], 64);
    }
};

GYO_INTRINSICS_BEGIN

// Pieces: `from` + f * fromStep (f = 0 .. 7), into `to` + t * toStep.
GYO_TARGET(GYO_SET_AVX512_VBMI)
inline void swapTile(const BYTE* from, std::size_t fromStep, BYTE* to, std::size_t toStep, const TileSwap& s)
{
    __m512i in[4];
    for (int v = 0; v < 4; ++v) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + (2 * v) * fromStep));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + (2 * v + 1) * fromStep));
        in[v] = _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
    }
    for (int m = 0; m < 4; ++m) {
        const __m512i first = _mm512_permutex2var_epi8(in[0], s.index[m], in[1]);
        const __m512i second = _mm512_permutex2var_epi8(in[2], s.index[m], in[3]);
        const __m512i pair = _mm512_mask_blend_epi8(s.upper, first, second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + (2 * m) * toStep), _mm512_castsi512_si256(pair));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + (2 * m + 1) * toStep), _mm512_extracti64x4_epi64(pair, 1));
    }
}

// A whole block of 64 positions of 32 rows (rows[j] at the block's first
// pixel): rows into slots, or slots back into rows. Tiles in order of
// position, groups of rows upward, so that every overhang is written over
// afterwards.
GYO_TARGET(GYO_SET_AVX512_VBMI)
void rowsToSlots(const BYTE* const* rows, BYTE* slots, std::size_t slotStep)
{
    static const TileSwap s;
    for (int g = 0; g < 4; ++g)
        for (int k0 = 0; k0 < 64; k0 += 8)
            swapTile(rows[8 * g] + 3 * k0, static_cast<std::size_t>(rows[8 * g + 1] - rows[8 * g]),
                     slots + k0 * slotStep + 24 * g, slotStep, s);
}

GYO_TARGET(GYO_SET_AVX512_VBMI)
void slotsToRows(const BYTE* slots, std::size_t slotStep, BYTE* const* rows)
{
    static const TileSwap s;
    for (int g = 0; g < 4; ++g)
        for (int k0 = 0; k0 < 64; k0 += 8)
            swapTile(slots + k0 * slotStep + 24 * g, slotStep, rows[8 * g] + 3 * k0,
                     static_cast<std::size_t>(rows[8 * g + 1] - rows[8 * g]), s);
}

GYO_INTRINSICS_END
#endif

// A strip of rows: positions are the pixels x; lane 3j + c is channel c of
// row y0 + j. The pixels of a block of positions are gathered from the rows
// before they are needed and spread back once all are computed, so a lane's
// bytes are never read back right after being written piecewise. Pixels move
// as 4-byte words (the fourth byte belongs to the next lane or the next pixel
// and is written over in turn), except the last pixel of a row, whose fourth
// byte may lie beyond the plane; with AVX-512 VBMI, whole blocks of a full
// strip move as tiles of 8 x 8 pixels.
struct RowLines {
    static constexpr int kBlock = 64;
    static constexpr int kStep = kLanes + 32; // bytes per position, 4 to spare

    const Plane& from;
    Plane& to;
    int y0, lines, ready, width;
    // When set, the results of all positions (width * kStep bytes) are kept
    // there and reach the rows only through flush(): the rows' bytes stay as
    // they were until then.
    BYTE* deferred = nullptr;
    alignas(64) BYTE in[kBlock * kStep] = {};
    alignas(64) BYTE out[kBlock * kStep] = {};

    const BYTE* input(int q)
    {
        const int k = q % kBlock;
        if (k == 0)
            move(q, false);
        return in + k * kStep;
    }
    BYTE* output(int p) { return deferred ? deferred + p * kStep : out + (p % kBlock) * kStep; }
    void stored(int p)
    {
        if (!deferred && (p % kBlock == kBlock - 1 || p == width - 1))
            move(p - p % kBlock, true);
    }
    const BYTE* over(int) { return nullptr; }
    void flush()
    {
        for (int x0 = 0; x0 < width; x0 += kBlock)
            move(x0, true);
    }

    // The row's bytes of the block after the one from x0 are fetched
    // meanwhile; each row is a stream of its own, too many for the processor
    // to follow.
    void fetchNext(const BYTE* row, int x0, bool back) const
    {
        const std::size_t next = 3 * static_cast<std::size_t>(std::min(x0 + kBlock, width - 1));
        const std::size_t last = 3 * static_cast<std::size_t>(width) - 1;
        for (std::size_t b = 0; b < 3 * kBlock; b += 64) {
            if (back)
                __builtin_prefetch(row + std::min(next + b, last), 1);
            else
                __builtin_prefetch(row + std::min(next + b, last), 0);
        }
    }

    // The block of positions from x0: rows into `in`, or `out` into rows.
    void move(int x0, bool back)
    {
        const int count = std::min(kBlock, width - x0);
        const BYTE* results = deferred ? deferred + x0 * kStep : out;
#ifdef GYO_VECTOR_PATHS
        // Whole blocks of all 32 rows whose pieces' overhang stays on the
        // row's pixels go through tiles.
        if ((back ? ready : lines) == kLinesPerStrip && 3 * (x0 + kBlock) + 8 <= 3 * width &&
            haveAvx512Vbmi()) {
            const std::size_t at = 3 * static_cast<std::size_t>(x0);
            if (back) {
                BYTE* rows[kLinesPerStrip];
                for (int j = 0; j < kLinesPerStrip; ++j) {
                    fetchNext(to.row(y0 + j), x0, true);
                    rows[j] = to.row(y0 + j) + at;
                }
                slotsToRows(results, kStep, rows);
            } else {
                const BYTE* rows[kLinesPerStrip];
                for (int j = 0; j < kLinesPerStrip; ++j) {
                    fetchNext(from.row(y0 + j), x0, false);
                    rows[j] = from.row(y0 + j) + at;
                }
                rowsToSlots(rows, in, kStep);
            }
            return;
        }
#endif
        // Whole words up to the last pixel of the row.
        const int words = x0 + count == width ? count - 1 : count;
        for (int j = 0; j < (back ? ready : lines); ++j) {
            const BYTE* lane = (back ? results : in) + 3 * j;
            const std::size_t at = 3 * static_cast<std::size_t>(x0);
            fetchNext(back ? to.row(y0 + j) : from.row(y0 + j), x0, back);
            if (back) {
                BYTE* row = to.row(y0 + j) + at;
                for (int k = 0; k < words; ++k)
                    std::memcpy(row + 3 * k, lane + k * kStep, 4);
                if (words < count)
                    std::memcpy(row + 3 * words, lane + words * kStep, 3);
            } else {
                const BYTE* row = from.row(y0 + j) + at;
                BYTE* slot = in + 3 * j;
                for (int k = 0; k < words; ++k)
                    std::memcpy(slot + k * kStep, row + 3 * k, 4);
                if (words < count)
                    std::memcpy(slot + words * kStep, row + 3 * words, 3);
            }
        }
    }
};

// A strip of columns: positions are the rows y; the lanes are `bytes` bytes
// of a row from byte offset at, of which the first `ready` are stored. A
// strip narrower than 96 bytes (the last one) goes through copies.
struct ColumnLines {
    const Plane& from;
    Plane& to;
    const Plane* overPlane;
    std::size_t at;
    int bytes, ready;
    alignas(64) BYTE in[kLanes] = {};
    alignas(64) BYTE out[kLanes] = {};
    alignas(64) BYTE ov[kLanes] = {};

    // Rows lie a stride apart, too far for the processor to fetch them
    // ahead by itself; the bytes a few positions on are asked for meanwhile.
    static constexpr int kAhead = 12;

    const BYTE* input(int q)
    {
        if (q + kAhead < from.height())
            fetch<0>(from.row(q + kAhead) + at, bytes);
        return part(from, q, in);
    }
    BYTE* output(int p)
    {
        if (p + kAhead < to.height())
            fetch<1>(to.row(p + kAhead) + at, ready);
        return ready == kLanes ? to.row(p) + at : out;
    }
    void stored(int p)
    {
        if (ready != kLanes)
            std::memcpy(to.row(p) + at, out, static_cast<std::size_t>(ready));
    }
    const BYTE* over(int p)
    {
        if (p + kAhead < overPlane->height())
            fetch<0>(overPlane->row(p + kAhead) + at, bytes);
        return part(*overPlane, p, ov);
    }

    template <int Write>
    static void fetch(const BYTE* bytesAt, int count)
    {
        __builtin_prefetch(bytesAt, Write);
        __builtin_prefetch(bytesAt + std::min(64, count - 1), Write);
        __builtin_prefetch(bytesAt + count - 1, Write);
    }

    const BYTE* part(const Plane& plane, int y, BYTE* copy) const
    {
        const BYTE* row = plane.row(y) + at;
        if (bytes == kLanes)
            return row;
        std::memcpy(copy, row, static_cast<std::size_t>(bytes));
        return copy;
    }
};

struct SingleUnsharp;
struct SingleBlur;

void rowsPlain(RowLines& l, const Taps& taps, Position* ring)
{
    runStrip<false, false>(l, l.width, taps, ring, 0, 0);
}
void columnsPlain(ColumnLines& l, int n, const Taps& taps, Position* ring)
{
    runStrip<false, false>(l, n, taps, ring, 0, 0);
}
void unsharpColumnsPlain(ColumnLines& l, int n, const Taps& taps, Position* ring, double k, double A)
{
    runStrip<true, false>(l, n, taps, ring, k, A);
}

#ifdef GYO_VECTOR_PATHS
// The same strips compiled for wider vectors; multiply and add stay separate
// (no contraction), so each lane computes the same doubles.
GYO_TARGET(GYO_SET_AVX512)
void rowsWide(RowLines& l, const Taps& taps, Position* ring)
{
    runStrip<false, true>(l, l.width, taps, ring, 0, 0);
}
GYO_TARGET(GYO_SET_AVX512)
void columnsWide(ColumnLines& l, int n, const Taps& taps, Position* ring)
{
    runStrip<false, true>(l, n, taps, ring, 0, 0);
}
GYO_TARGET(GYO_SET_AVX512)
void unsharpColumnsWide(ColumnLines& l, int n, const Taps& taps, Position* ring, double k, double A)
{
    runStrip<true, true>(l, n, taps, ring, k, A);
}

// The unsharp mask's column pass in single precision, with the doubles of the
// line's arithmetic wherever they could give another byte.
//
// The pass carries the truncated integer, so a position's value depends only
// on that integer and its window: where the float value v' lies farther than
// a proven bound E from every non-zero integer, the double value v lies in
// the same open interval, whose truncation is one integer (the interval
// (-1, 1) truncates to 0). That integer is then exactly the carry and the
// byte of the line's arithmetic. A vector of sixteen lanes with a lane closer
// than E is recomputed in the line's doubles (on a photo about one vector in
// a hundred).
//
// With u = 2^-24 the unit roundoff of floats: the taps summed as
// W' = w0 x0 + sum w_t (x_-t + x_t) (pair sums exact, weights rounded once,
// one rounding per fused step) lie within (R + 2.1) u W' of the exact sum; the
// carry c is an exact integer; k / T, o (1 + k), c + W' and the final fused
// step round once each. So
//   |v' - v| <= u (|o A| + |v'|) + u |k| / T ((R + 4.2) W' + 2 |c|)
// plus the error of the doubles themselves, some fifty roundings at 2^-53 of
// the same terms; E is a quarter above the float terms (and at least 1e-9),
// which covers both that and the roundings of E itself.
//
// The integers stay below 2^20 (exact in floats) when |k| <= 0.9 T on every
// position: |v| <= 255 |A| + 255 |k| + |c| |k| / T bounds every carry by
// (255 (|A| + |k|) + 1) / (1 - |k| / min T). Other strengths, k = 0 (every
// value an integer) and windows over 24 taps a side go through the doubles.
struct SingleUnsharp {
    static constexpr int kMaxReach = 24;
    static constexpr int kVectors16 = kLanes / 16;

    struct alignas(64) Slot {
        __m512 v[kVectors16];
    };

    bool fits = false;
    float A = 0;
    std::vector<float> weights; // w_0 .. w_R
    // Per position: k / T, and the bound's factors of W' and |c|.
    std::vector<float> kOverT, perSum, perCarry;
    std::vector<Slot> ring; // 2 (2R + 1) slots

    SingleUnsharp(const Taps& taps, double k, double a, int n)
    {
        const int R = taps.R;
        if (!(k != 0) || !std::isfinite(k) || R > kMaxReach)
            return;
        const double minT = *std::min_element(taps.totals.begin(), taps.totals.end());
        const double ratio = std::fabs(k) / minT;
        if (!(ratio <= 0.9) || (255 * (std::fabs(a) + std::fabs(k)) + 1) / (1 - ratio) > 1 << 20)
            return;
        fits = true;
        A = static_cast<float>(a);
        for (int t = 0; t <= R; ++t)
            weights.push_back(static_cast<float>(taps.weights[static_cast<std::size_t>(R + t)]));
        for (int p = 0; p < n; ++p) {
            const double kt = k / taps.totals[static_cast<std::size_t>(p)];
            kOverT.push_back(static_cast<float>(kt));
            perSum.push_back(static_cast<float>(kMargin * kUnit * (R + 4.2) * std::fabs(kt)));
            perCarry.push_back(static_cast<float>(kMargin * kUnit * 2 * std::fabs(kt)));
        }
        ring.resize(static_cast<std::size_t>(2 * (2 * R + 1)));
    }

    static constexpr double kUnit = 1.0 / (1 << 24), kMargin = 1.25;
};

GYO_INTRINSICS_BEGIN

GYO_TARGET(GYO_SET_AVX512)
inline __m512 bytesToFloats(const BYTE* bytes)
{
    return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))));
}

// Lanes 8 h .. 8 h + 7 of v as doubles.
GYO_TARGET(GYO_SET_AVX512)
inline Lanes8 halfToDoubles(__m512 v, int h)
{
    return reinterpret_cast<Lanes8>(
        _mm512_cvtps_pd(h == 0 ? _mm512_castps512_ps256(v) : _mm512_extractf32x8_ps(v, 1)));
}

// The carries of the sixteen lanes of vector i at position p as the line's
// doubles compute them (as finishUnsharp()); win[R + t] holds position p + t.
GYO_TARGET(GYO_SET_AVX512)
__m512 exactUnsharp(const SingleUnsharp::Slot* win, int i, __m512 carry, int p, int n, const Taps& taps,
                    const BYTE* over, double k, double A)
{
    const int R = taps.R, lo = std::max(-R, -p), hi = std::min(R, n - 1 - p);
    const double* w = taps.weights.data() + R;
    const double T = taps.totals[static_cast<std::size_t>(p)];
    __m256 halves[2];
    for (int h = 0; h < 2; ++h) {
        Lanes8 S = halfToDoubles(carry, h);
        for (int t = lo; t <= hi; ++t)
            S = S + w[t] * halfToDoubles(win[R + t].v[i], h);
        // No call here returns a vector of the plain build's ABI (clang refuses it in a wide function).
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(over + 16 * i + 8 * h));
        const Lanes8 bytes = reinterpret_cast<Lanes8>(_mm512_cvtepi64_pd(_mm512_cvtepu8_epi64(eight)));
        const Lanes8 v = bytes * A - k * S / T;
        const Lanes8 zero = {}, low = zero - 2147483648.0, high = zero + 2147483647.0;
        Lanes8 c = v == v ? v : zero;
        c = c < low ? low : c;
        c = c > high ? high : c;
        halves[h] = _mm256_cvtepi32_ps(reinterpret_cast<__m256i>(__builtin_convertvector(c, Ints8)));
    }
    return _mm512_insertf32x8(_mm512_castps256_ps512(halves[0]), halves[1], 1);
}

// W = w_0 x_0 + sum of w_t (x_-t + x_t) over the window, win[R] at x_0.
GYO_TARGET(GYO_SET_AVX512)
inline void windowSums(const SingleUnsharp::Slot* win, const float* wf, int R,
                       __m512 (&W)[SingleUnsharp::kVectors16])
{
    constexpr int V = SingleUnsharp::kVectors16;
    const __m512 w0 = _mm512_set1_ps(wf[0]);
#pragma GCC unroll 6
    for (int i = 0; i < V; ++i)
        W[i] = _mm512_mul_ps(w0, win[R].v[i]);
    for (int t = 1; t <= R; ++t) {
        const __m512 wt = _mm512_set1_ps(wf[t]);
#pragma GCC unroll 6
        for (int i = 0; i < V; ++i)
            W[i] = _mm512_fmadd_ps(wt, _mm512_add_ps(win[R - t].v[i], win[R + t].v[i]), W[i]);
    }
}

// Position q into slot `slot` and the one N = 2 R + 1 on, so that every
// window lies whole in the ring; positions past the line are 0, as are those
// before it from the start.
template <class Lines>
GYO_TARGET(GYO_SET_AVX512)
inline void enterSingle(Lines& l, int q, int n, SingleUnsharp::Slot* ring, int slot, int N)
{
    SingleUnsharp::Slot& a = ring[slot];
    SingleUnsharp::Slot& b = ring[slot + N];
    if (q < n) {
        const BYTE* in = l.input(q);
        for (int i = 0; i < SingleUnsharp::kVectors16; ++i)
            a.v[i] = b.v[i] = bytesToFloats(in + 16 * i);
    } else {
        for (int i = 0; i < SingleUnsharp::kVectors16; ++i)
            a.v[i] = b.v[i] = _mm512_setzero_ps();
    }
}

GYO_TARGET(GYO_SET_AVX512)
void unsharpColumnsSingle(ColumnLines& l, int n, const Taps& taps, SingleUnsharp& s, double k, double A)
{
    constexpr int V = SingleUnsharp::kVectors16;
    const int R = taps.R, N = 2 * R + 1;
    SingleUnsharp::Slot* ring = s.ring.data();
    std::memset(static_cast<void*>(ring), 0, s.ring.size() * sizeof(SingleUnsharp::Slot));
    // Slot (q + R) mod N holds position q.
    for (int q = 0; q < R; ++q)
        enterSingle(l, q, n, ring, q + R, N);
    const __m512 zero = _mm512_setzero_ps(), top = _mm512_set1_ps(255), A16 = _mm512_set1_ps(s.A),
                 unit = _mm512_set1_ps(static_cast<float>(SingleUnsharp::kMargin * SingleUnsharp::kUnit)),
                 floor = _mm512_set1_ps(1e-9f * SingleUnsharp::kMargin);
    const float* wf = s.weights.data();
    __m512 carry[V];
    for (int i = 0; i < V; ++i)
        carry[i] = zero;
    for (int p = 0, first = 0, last = N - 1; p < n; ++p) {
        enterSingle(l, p + R, n, ring, last, N);
        const SingleUnsharp::Slot* win = ring + first; // win[j]: position p - R + j
        first = first == N - 1 ? 0 : first + 1;
        last = last == N - 1 ? 0 : last + 1;
        __m512 W[V];
        windowSums(win, wf, R, W);
        const std::size_t at = static_cast<std::size_t>(p);
        const __m512 kt = _mm512_set1_ps(s.kOverT[at]), perSum = _mm512_set1_ps(s.perSum[at]),
                     perCarry = _mm512_set1_ps(s.perCarry[at]);
        const BYTE* over = l.over(p);
        BYTE* out = l.output(p);
#pragma GCC unroll 6
        for (int i = 0; i < V; ++i) {
            const __m512 oA = _mm512_mul_ps(bytesToFloats(over + 16 * i), A16);
            const __m512 v = _mm512_fnmadd_ps(_mm512_add_ps(carry[i], W[i]), kt, oA);
            const __m512 nearest = _mm512_roundscale_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            const __m512 own = _mm512_fmadd_ps(_mm512_add_ps(_mm512_abs_ps(oA), _mm512_abs_ps(v)), unit, floor);
            const __m512 E =
                _mm512_fmadd_ps(W[i], perSum, _mm512_fmadd_ps(_mm512_abs_ps(carry[i]), perCarry, own));
            const __mmask16 close = _mm512_cmp_ps_mask(_mm512_abs_ps(_mm512_sub_ps(v, nearest)), E, _CMP_LE_OQ) &
                                    _mm512_cmp_ps_mask(nearest, zero, _CMP_NEQ_OQ);
            carry[i] = close ? exactUnsharp(win, i, carry[i], p, n, taps, over, k, A)
                             : _mm512_roundscale_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m512 b = _mm512_min_ps(_mm512_max_ps(carry[i], zero), top);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), _mm512_cvtepi32_epi8(_mm512_cvttps_epi32(b)));
        }
        l.stored(p);
    }
}


// The blur's strips in single precision, with the doubles of the line's
// arithmetic wherever they could give another byte.
//
// The blur carries the double c = S / T itself, so a position's double
// depends on the whole line before it; but every step of the line's
// arithmetic (a sum rounded, a product of a fixed weight rounded, a quotient
// by a fixed total rounded) is a non-decreasing function of the carry that
// enters it. Doubles run from a lower and an upper bound of the carry some
// positions back therefore enclose the line's double at every later
// position: where both give one byte, that is the byte; where both give one
// double, that is the line's double itself, from which the following
// positions step on exactly.
//
// The float pass: W' = w0 x0 + sum w_t (x_-t + x_t) (pair sums exact,
// weights rounded once, one rounding per fused step) lies within
// (R + 2.1) u W' of the exact sum (u = 2^-24); c' = (c'_prev + W') * 1/T
// rounds three times more. With e the bound on |c'_prev - c_prev|,
//   |c' - c| <= e / T + u ((R + 5.2) W' + 3 c'_prev) / T
// plus the doubles' own error, some fifty roundings at 2^-53 of the same
// terms; the terms of u are taken a quarter larger and e / T slightly so,
// which covers that and the roundings of the bound itself. A byte is sure
// where c' lies farther than the bound from every integer 1 .. 255 (the
// carry is never negative, and every carry above 255 gives 255). A vector of
// sixteen lanes with a lane closer than that is settled in doubles from the
// bounds kShort positions back, then kLong back; a vector close at two
// positions in a row (a flat run whose carry settles near an integer) takes
// the long way at once, whose enclosing doubles meet, and then steps on from
// the line's double. Should even those leave the byte open, the strip is run
// again in doubles (the caller's task: the strip's input must still be
// there).
//
// Reaches of 1 .. 24 taps a side whose weight total is at least 1.5 at every
// position take this pass (the bound then shrinks along the line).
struct SingleBlur {
    static constexpr int kMaxReach = 24;
    static constexpr int kShort = 3, kLong = 14;
    static constexpr int kVectors16 = kLanes / 16;
    using Slot = SingleUnsharp::Slot;
    struct alignas(64) Carry {
        __m512 c[kVectors16], e[kVectors16];
    };

    bool fits = false;
    int N = 0; // positions the ring holds, each twice
    std::vector<float> weights; // w_0 .. w_R
    // Per position: 1 / T, the decay of the carried bound and the bound's
    // factors of W' and c'_prev.
    std::vector<float> reciprocal, decay, perSum, perCarry;
    std::vector<Slot> ring;      // 2 N slots
    std::vector<Carry> history;  // kLong + 1 positions
    std::vector<BYTE> results;   // a row strip's results until they are all there

    SingleBlur(const Taps& taps, int n)
    {
        const int R = taps.R;
        if (R < 1 || R > kMaxReach || *std::min_element(taps.totals.begin(), taps.totals.end()) < 1.5)
            return;
        fits = true;
        N = 2 * R + 1 + kLong;
        for (int t = 0; t <= R; ++t)
            weights.push_back(static_cast<float>(taps.weights[static_cast<std::size_t>(R + t)]));
        for (int p = 0; p < n; ++p) {
            const double r = 1 / taps.totals[static_cast<std::size_t>(p)];
            reciprocal.push_back(static_cast<float>(r));
            decay.push_back(static_cast<float>(r * (1 + 1.0 / (1 << 18))));
            perSum.push_back(static_cast<float>(kMargin * kUnit * (R + 5.2) * r));
            perCarry.push_back(static_cast<float>(kMargin * kUnit * 3 * r));
        }
        ring.resize(static_cast<std::size_t>(2 * N));
        history.resize(kLong + 1);
    }

    static constexpr double kUnit = 1.0 / (1 << 24), kMargin = 1.25;
};

// Carries of K chains (two halves of sixteen lanes each) stepped through
// positions q0 .. q0 + steps - 1 of vector i as the line's doubles do; win[j]
// holds position q0 - R + j, zero outside the line.
template <int K>
GYO_TARGET(GYO_SET_AVX512)
inline void exactBlurSteps(Lanes8 (&c)[K][2], const SingleBlur::Slot* win, int i, int q0, int steps,
                           const Taps& taps)
{
    const int R = taps.R;
    const double* w = taps.weights.data();
    for (int s = 0; s < steps; ++s) {
        for (int t = 0; t <= 2 * R; ++t) {
            const Lanes8 wt = reinterpret_cast<Lanes8>(_mm512_set1_pd(w[t]));
            const Lanes8 x0 = halfToDoubles(win[s + t].v[i], 0), x1 = halfToDoubles(win[s + t].v[i], 1);
            for (int k = 0; k < K; ++k) {
                c[k][0] = c[k][0] + wt * x0;
                c[k][1] = c[k][1] + wt * x1;
            }
        }
        const double T = taps.totals[static_cast<std::size_t>(q0 + s)];
        for (int k = 0; k < K; ++k) {
            c[k][0] = c[k][0] / T;
            c[k][1] = c[k][1] / T;
        }
    }
}

// The sixteen bytes of a chain's carries as ints.
GYO_TARGET(GYO_SET_AVX512)
inline __m512i blurBytes(const Lanes8 (&c)[2])
{
    const Lanes8 top = reinterpret_cast<Lanes8>(_mm512_set1_pd(255));
    const Lanes8 lo = c[0] < top ? c[0] : top, hi = c[1] < top ? c[1] : top;
    const __m256i a = reinterpret_cast<__m256i>(__builtin_convertvector(lo, Ints8));
    const __m256i b = reinterpret_cast<__m256i>(__builtin_convertvector(hi, Ints8));
    return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
}

GYO_TARGET(GYO_SET_AVX512)
inline bool sameBits(const Lanes8 (&a)[2], const Lanes8 (&b)[2])
{
    const __m512i a0 = reinterpret_cast<__m512i>(a[0]), a1 = reinterpret_cast<__m512i>(a[1]);
    const __m512i b0 = reinterpret_cast<__m512i>(b[0]), b1 = reinterpret_cast<__m512i>(b[1]);
    return _mm512_cmpneq_epi64_mask(a0, b0) == 0 && _mm512_cmpneq_epi64_mask(a1, b1) == 0;
}

// The state of the exact settling of one vector along a strip.
struct ExactCarry {
    Lanes8 c[2] = {}; // the line's doubles at position at
    int at = -1;       // -1: before the line, where the carry is 0
    int closeAt = -2;  // the last position found close
};

bool settlingAllowed = true;

// The bytes of vector i at position p in the line's doubles, or false when
// the enclosing doubles leave them open. Position q sits in slots
// (q + R) mod N and that plus N, so the window of any position from p - kLong
// on lies whole from slot q mod N.
GYO_TARGET(GYO_SET_AVX512)
bool settleBlur(const SingleBlur& s, const SingleBlur::Slot* ring, int i, int p, ExactCarry& x,
                const Taps& taps, __m512i& bytes)
{
    if (!settlingAllowed)
        return false;
    auto window = [&](int q) { return ring + q % s.N; };
    const bool again = x.closeAt == p - 1;
    x.closeAt = p;
    if (x.at >= p - SingleBlur::kLong) {
        Lanes8 c[1][2] = {{x.c[0], x.c[1]}};
        exactBlurSteps<1>(c, window(x.at + 1), i, x.at + 1, p - x.at, taps);
        x.c[0] = c[0][0];
        x.c[1] = c[0][1];
        x.at = p;
        bytes = blurBytes(x.c);
        return true;
    }
    for (const int back : {SingleBlur::kShort, SingleBlur::kLong}) {
        if (back == SingleBlur::kShort && again)
            continue;
        const int from = p - back; // >= 0: x.at covers nearer starts
        const SingleBlur::Carry& h = s.history[static_cast<std::size_t>(from % (SingleBlur::kLong + 1))];
        Lanes8 c[2][2];
        for (int half = 0; half < 2; ++half) {
            const Lanes8 mid = halfToDoubles(h.c[i], half), e = halfToDoubles(h.e[i], half) * 1.001;
            c[0][half] = mid - e;
            c[1][half] = mid + e;
        }
        exactBlurSteps<2>(c, window(from + 1), i, from + 1, back, taps);
        if (sameBits(c[0], c[1])) {
            x.c[0] = c[0][0];
            x.c[1] = c[0][1];
            x.at = p;
            bytes = blurBytes(x.c);
            return true;
        }
        const __m512i low = blurBytes(c[0]), high = blurBytes(c[1]);
        if (_mm512_cmpneq_epi32_mask(low, high) == 0) {
            bytes = low;
            return true;
        }
    }
    return false;
}

// One strip through the float pass; false when a byte was left open (the
// caller then runs the strip in doubles). The lines are those of runStrip().
template <class Lines>
GYO_TARGET(GYO_SET_AVX512)
bool blurSingle(Lines& l, int n, const Taps& taps, SingleBlur& s)
{
    constexpr int V = SingleBlur::kVectors16;
    const int R = taps.R, N = s.N;
    SingleBlur::Slot* ring = s.ring.data();
    std::memset(static_cast<void*>(ring), 0, s.ring.size() * sizeof(SingleBlur::Slot));
    // Slot (q + R) mod N holds position q.
    for (int q = 0; q < R; ++q)
        enterSingle(l, q, n, ring, q + R, N);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1), top = _mm512_set1_ps(255);
    const float* wf = s.weights.data();
    __m512 carry[V], bound[V];
    ExactCarry exact[V];
    for (int i = 0; i < V; ++i)
        carry[i] = bound[i] = zero;
    for (int p = 0, first = 0; p < n; ++p) {
        enterSingle(l, p + R, n, ring, (p + 2 * R) % N, N);
        const SingleBlur::Slot* win = ring + first; // win[j]: position p - R + j
        first = first == N - 1 ? 0 : first + 1;
        __m512 W[V];
        windowSums(win, wf, R, W);
        const std::size_t at = static_cast<std::size_t>(p);
        const __m512 r = _mm512_set1_ps(s.reciprocal[at]), decay = _mm512_set1_ps(s.decay[at]),
                     perSum = _mm512_set1_ps(s.perSum[at]), perCarry = _mm512_set1_ps(s.perCarry[at]);
        SingleBlur::Carry& kept = s.history[at % (SingleBlur::kLong + 1)];
        BYTE* out = l.output(p);
#pragma GCC unroll 6
        for (int i = 0; i < V; ++i) {
            const __m512 c = _mm512_mul_ps(_mm512_add_ps(carry[i], W[i]), r);
            const __m512 e =
                _mm512_fmadd_ps(bound[i], decay, _mm512_fmadd_ps(W[i], perSum, _mm512_mul_ps(carry[i], perCarry)));
            carry[i] = kept.c[i] = c;
            bound[i] = kept.e[i] = e;
            const __m512 nearest = _mm512_roundscale_ps(c, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            const __mmask16 close = _mm512_cmp_ps_mask(_mm512_abs_ps(_mm512_sub_ps(c, nearest)), e, _CMP_LE_OQ) &
                                    _mm512_cmp_ps_mask(nearest, one, _CMP_GE_OQ) &
                                    _mm512_cmp_ps_mask(nearest, top, _CMP_LE_OQ);
            __m512i bytes = _mm512_cvttps_epi32(_mm512_min_ps(c, top));
            if (close && !settleBlur(s, ring, i, p, exact[i], taps, bytes))
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), _mm512_cvtepi32_epi8(bytes));
        }
        l.stored(p);
    }
    return true;
}

GYO_INTRINSICS_END
#endif

// single: the float pass, where it fits; its results reach the rows once
// the whole strip is settled.
void runRows(RowLines& l, const Taps& taps, Position* ring, [[maybe_unused]] SingleBlur* single)
{
#ifdef GYO_VECTOR_PATHS
    if (haveAvx512()) {
        if (single && single->fits) {
            l.deferred = single->results.data();
            if (blurSingle(l, l.width, taps, *single))
                return l.flush();
            l.deferred = nullptr;
        }
        return rowsWide(l, taps, ring);
    }
#endif
    rowsPlain(l, taps, ring);
}

// over: the unsharp mask's pass.
void runColumns(ColumnLines& l, int n, const Taps& taps, Position* ring, double k, double A,
                [[maybe_unused]] SingleUnsharp* single, [[maybe_unused]] SingleBlur* singleBlur)
{
#ifdef GYO_VECTOR_PATHS
    if (haveAvx512()) {
        if (!l.overPlane) {
            if (singleBlur && singleBlur->fits && blurSingle(l, n, taps, *singleBlur))
                return;
            return columnsWide(l, n, taps, ring);
        }
        if (single && single->fits)
            return unsharpColumnsSingle(l, n, taps, *single, k, A);
        return unsharpColumnsWide(l, n, taps, ring, k, A);
    }
#endif
    if (l.overPlane)
        unsharpColumnsPlain(l, n, taps, ring, k, A);
    else
        columnsPlain(l, n, taps, ring);
}

enum class Frame { Progress, Poll };

// The frame steps of `count` lines; the number of lines that may be computed
// (fewer after a cancel).
int enterLines(Frame frame, int count)
{
    platform::RowHost& host = platform::rowHost();
    for (int i = 0; i < count; ++i) {
        if (frame == Frame::Progress)
            platform::RowStep step(host);
        else if (!platform::pollContinue())
            return i;
    }
    return count;
}

std::vector<Position> ringFor(const Taps& taps, int n)
{
    return std::vector<Position>(static_cast<std::size_t>(std::min(2 * taps.R + 1, n)));
}

// Horizontal pass: background rows into the rows of `to`. False after a
// cancel.
bool horizontalPass(CFwImage& img, Frame frame, const Taps& taps, Plane& to)
{
    const int w = img.width, h = img.height;
    std::vector<Position> ring = ringFor(taps, w);
#ifdef GYO_VECTOR_PATHS
    std::optional<SingleBlur> single;
    if (haveAvx512()) {
        single.emplace(taps, w);
        if (single->fits)
            single->results.resize(static_cast<std::size_t>(w) * RowLines::kStep);
    }
    SingleBlur* singlePass = single ? &*single : nullptr;
#else
    SingleBlur* singlePass = nullptr;
#endif
    for (int y0 = 0; y0 < h; y0 += kLinesPerStrip) {
        const int lines = std::min(kLinesPerStrip, h - y0);
        const int ready = enterLines(frame, lines);
        if (ready > 0) {
            RowLines l{img.backPixels, to, y0, lines, ready, w};
            runRows(l, taps, ring.data(), singlePass);
        }
        if (ready < lines)
            return false;
    }
    return true;
}

// Vertical pass: background columns into display columns; with over, the
// unsharp mask's pass. False after a cancel.
bool verticalPass(CFwImage& img, Frame frame, const Taps& taps, const Plane* over, float k)
{
    const int w = img.width, h = img.height;
    std::vector<Position> ring = ringFor(taps, h);
    const float A = 1 + k;
#ifdef GYO_VECTOR_PATHS
    std::optional<SingleUnsharp> single;
    std::optional<SingleBlur> singleBlur;
    if (over && haveAvx512())
        single.emplace(taps, k, A, h);
    if (!over && haveAvx512())
        singleBlur.emplace(taps, h);
    SingleUnsharp* singlePass = single ? &*single : nullptr;
    SingleBlur* singleBlurPass = singleBlur ? &*singleBlur : nullptr;
#else
    SingleUnsharp* singlePass = nullptr;
    SingleBlur* singleBlurPass = nullptr;
#endif
    for (int x0 = 0; x0 < w; x0 += kLinesPerStrip) {
        const int columns = std::min(kLinesPerStrip, w - x0);
        const int ready = enterLines(frame, columns);
        if (ready > 0) {
            ColumnLines l{img.backPixels, img.dispPixels, over, 3 * static_cast<std::size_t>(x0), 3 * columns,
                          3 * ready};
            runColumns(l, h, taps, ring.data(), k, A, singlePass, singleBlurPass);
        }
        if (ready < columns)
            return false;
    }
    return true;
}

void copyDispToBackRows(CFwImage& img)
{
    std::memcpy(img.backPixels.data(), img.dispPixels.data(), img.dispPixels.size());
}

// The display's fill bytes into the background's, as the whole-plane copy
// of the display would leave them.
void copyDispFillToBack(CFwImage& img)
{
    const std::size_t used = 3 * static_cast<std::size_t>(img.width), fill = img.dispPixels.stride() - used;
    if (fill != 0)
        for (int y = 0; y < img.height; ++y)
            std::memcpy(img.backPixels.row(y) + used, img.dispPixels.row(y) + used, fill);
}

// Without a cancel, the horizontal pass writes the background in place: a
// block of positions is read from the rows before the block ahead of it is
// written back (the window reaches R >= 1 positions on), so the bytes equal
// those of the pass into the display and its copy, whose pixels the
// vertical pass then writes over. A cancellable blur keeps the background
// until its first pass is through.
bool blur(CFwImage& img, Frame frame, double sigma)
{
    if (!(sigma > 0) || img.width < 1 || img.height < 1 || !img.beginEffect())
        return true;
    const Taps rows(sigma, img.width);
    if (frame == Frame::Progress && rows.R >= 1) {
        horizontalPass(img, frame, rows, img.backPixels);
        copyDispFillToBack(img);
    } else {
        if (!horizontalPass(img, frame, rows, img.dispPixels))
            return false;
        copyDispToBackRows(img);
    }
    return verticalPass(img, frame, Taps(sigma, img.height), nullptr, 0);
}

#ifdef GYO_VECTOR_PATHS
// The unsharp mask's per-channel passes over rows, 64 bytes at a time. Block
// j of a row starts at byte 64 j, so its byte i belongs to channel
// (j + i) mod 3: kChannelBytes[j mod 3][c] picks the bytes of channel c.
constexpr auto kChannelBytes = [] {
    std::array<std::array<std::uint64_t, 3>, 3> m{};
    for (int phase = 0; phase < 3; ++phase)
        for (int i = 0; i < 64; ++i)
            m[static_cast<std::size_t>(phase)][static_cast<std::size_t>((phase + i) % 3)] |= std::uint64_t{1} << i;
    return m;
}();

inline __mmask64 blockBytes(int left)
{
    return left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
}

GYO_INTRINSICS_BEGIN

// sum[c] += the bytes of channel c of a row of w pixels.
GYO_TARGET(GYO_SET_AVX512BW)
void channelSumsWide(const BYTE* row, int w, std::uint64_t sum[3])
{
    const __m512i zero = _mm512_setzero_si512();
    __m512i acc[3] = {zero, zero, zero};
    const int bytes = 3 * w;
    for (int b = 0, phase = 0; b < bytes; b += 64, phase = phase == 2 ? 0 : phase + 1) {
        const __m512i v = _mm512_maskz_loadu_epi8(blockBytes(bytes - b), row + b);
        for (int c = 0; c < 3; ++c)
            acc[c] = _mm512_add_epi64(acc[c], _mm512_sad_epu8(_mm512_maskz_mov_epi8(kChannelBytes[phase][c], v), zero));
    }
    for (int c = 0; c < 3; ++c)
        sum[c] += static_cast<std::uint64_t>(_mm512_reduce_add_epi64(acc[c]));
}

// Each byte of a row of w pixels through its channel's table.
GYO_TARGET(GYO_SET_VBMI)
void mapChannelsWide(BYTE* row, int w,
                     const BYTE (&table)[3][256])
{
    __m512i t[3][4];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q)
            t[c][q] = _mm512_loadu_si512(table[c] + 64 * q);
    const int bytes = 3 * w;
    for (int b = 0, phase = 0; b < bytes; b += 64, phase = phase == 2 ? 0 : phase + 1) {
        const __mmask64 part = blockBytes(bytes - b);
        const __m512i v = _mm512_maskz_loadu_epi8(part, row + b);
        const __mmask64 upper = _mm512_movepi8_mask(v);
        __m512i mapped = v;
        for (int c = 0; c < 3; ++c) {
            const __m512i low = _mm512_permutex2var_epi8(t[c][0], v, t[c][1]);
            const __m512i high = _mm512_permutex2var_epi8(t[c][2], v, t[c][3]);
            mapped = _mm512_mask_mov_epi8(mapped, kChannelBytes[phase][c], _mm512_mask_blend_epi8(upper, low, high));
        }
        // A whole block is stored plainly: a masked store costs several
        // times a plain one on some processors.
        if (bytes - b >= 64)
            _mm512_storeu_si512(row + b, mapped);
        else
            _mm512_mask_storeu_epi8(row + b, part, mapped);
    }
}

GYO_INTRINSICS_END
#endif

// Per-channel means of a plane (blue, green, red), one poll per row. False
// after a cancel.
bool channelMeans(const CFwImage& img, const Plane& p, double mean[3])
{
    std::uint64_t sum[3] = {};
    const int w = img.width;
    const bool done = CFwImage::pollRows(img.height, [&](int y) {
        const BYTE* row = p.row(y);
#ifdef GYO_VECTOR_PATHS
        if (haveAvx512())
            return channelSumsWide(row, w, sum);
#endif
        std::uint64_t b = 0, g = 0, r = 0;
        for (int x = 0; x < w; ++x, row += 3) {
            b += row[0];
            g += row[1];
            r += row[2];
        }
        sum[0] += b;
        sum[1] += g;
        sum[2] += r;
    });
    // The sums of bytes are exact in doubles up to 2^53.
    const double pixels = static_cast<double>(static_cast<long long>(img.width) * img.height);
    for (int c = 0; c < 3; ++c)
        mean[c] = static_cast<double>(sum[c]) / pixels;
    return done;
}

} // namespace

void gaussian::allowSettling(bool allow)
{
#ifdef GYO_VECTOR_PATHS
    settlingAllowed = allow;
#else
    (void)allow;
#endif
}

void CFwImage::GaussianBlur(double sigma)
{
    blur(*this, Frame::Progress, sigma);
}

bool CFwImage::GaussianBlurCancelable(double sigma)
{
    return blur(*this, Frame::Poll, sigma);
}

bool CFwImage::GaussianUnsharpMask(double sigma, float k)
{
    if (!(sigma > 0) || width < 1 || height < 1 || !beginEffect())
        return true;
    if (!hasPlane(overPixels))
        overPixels = backPixels.clone();
    double before[3], after[3];
    if (!channelMeans(*this, backPixels, before))
        return false;
    if (!horizontalPass(*this, Frame::Poll, Taps(sigma, width), dispPixels))
        return false;
    copyDispToBackRows(*this);
    if (!verticalPass(*this, Frame::Poll, Taps(sigma, height), &overPixels, k))
        return false;
    if (!channelMeans(*this, dispPixels, after))
        return false;
    // d - (m1 - m0) depends on the byte alone: one table per channel.
    BYTE table[3][256];
    for (int c = 0; c < 3; ++c) {
        const double shift = after[c] - before[c];
        for (int v = 0; v < 256; ++v)
            table[c][v] = platform::toByte(v - shift);
    }
    const int w = width;
    return pollRows(height, [&](int y) {
        BYTE* row = dispPixels.row(y);
#ifdef GYO_VECTOR_PATHS
        if (haveAvx512Vbmi())
            return mapChannelsWide(row, w, table);
#endif
        for (int x = 0; x < w; ++x, row += 3) {
            row[0] = table[0][row[0]];
            row[1] = table[1][row[1]];
            row[2] = table[2][row[2]];
        }
    });
}
