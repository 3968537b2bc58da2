// Kernel convolutions: Convolve, ConvolveInverted, ConvolveOverInPlace and
// UnsharpMask share one traversal (interior rows in a row frame, then the
// mirrored band round the picture) and differ only in what they store.
//
// Where every weight fits a signed byte and the processor has AVX-512 with
// VNNI and VBMI, a row is summed four taps per instruction and stored as it
// is summed. Otherwise a row is summed into a row of 32-bit sums first and
// the stores then turn the sums into bytes (sixteen at a time with AVX-512).
// All of them store the truncated integer quotient (convolution::Divider).
#include "Convolution.h"

#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"
#include "VectorPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef GYO_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace {

using u32 = std::uint32_t;
using convolution::Divider;

// What each method stores, from the truncated quotient q and the background
// byte p of the same pixel. toByte() of the double quotient is clamp(q).
enum class StoreKind { Clamped, Inverted, Unsharp };
struct StoreRule {
    StoreKind kind = StoreKind::Clamped;
    double onePlusK = 0;
    double k = 0;

    BYTE operator()(long long q, BYTE p) const
    {
        const BYTE c = static_cast<BYTE>(std::clamp(q, 0LL, 255LL));
        switch (kind) {
        case StoreKind::Clamped: return c;
        // toByte(255.0 - q) is 255 - clamp(q): the two clamps mirror each other.
        case StoreKind::Inverted: return static_cast<BYTE>(255 - c);
        case StoreKind::Unsharp: break;
        }
        return platform::toByte(p * onePlusK - static_cast<double>(q) * k);
    }
};

#ifdef GYO_VECTOR_PATHS
GYO_INTRINSICS_BEGIN

// The stores of sixteen sums at a time, for an exact divider, with the
// rule's constants in registers.
struct WideStore {
    StoreKind kind;
    bool unit; // |d| = 1: the quotient is the sum itself
    __m512i m, signOfD, top;
    __m128i k;
    __m512d onePlusK, amount;

    GYO_TARGET(GYO_SET_AVX512)
    WideStore(const StoreRule& rule, const Divider& dv)
        : kind(rule.kind), unit(dv.divisor == 1 || dv.divisor == -1),
          m(_mm512_set1_epi64(static_cast<long long>(dv.m))), signOfD(_mm512_set1_epi32(dv.signOfD)),
          top(_mm512_set1_epi32(255)), k(_mm_cvtsi32_si128(dv.k)), onePlusK(_mm512_set1_pd(rule.onePlusK)),
          amount(_mm512_set1_pd(rule.k))
    {
    }

    // floor(t / |d|) for t in [0, limit].
    GYO_TARGET(GYO_SET_AVX512)
    __attribute__((always_inline)) __m512i floorQuotient(__m512i t) const
    {
        if (unit)
            return t;
        const __m512i even = _mm512_srl_epi64(_mm512_mul_epu32(t, m), k);
        const __m512i odd = _mm512_srl_epi64(_mm512_mul_epu32(_mm512_srli_epi64(t, 32), m), k);
        // Each quotient is below 2^31, so the even ones fill their low halves.
        return _mm512_or_si512(even, _mm512_slli_epi64(odd, 32));
    }

    // toByte(p * (1 + k) - q * k) in eight lanes: the same products and
    // difference, a NaN made 0, then clamped and truncated.
    GYO_TARGET(GYO_SET_AVX512)
    __attribute__((always_inline)) __m256i unsharp(__m256i p, __m256i q) const
    {
        const __m512d v =
            _mm512_sub_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(p), onePlusK), _mm512_mul_pd(_mm512_cvtepi32_pd(q), amount));
        const __m512d number = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, v, _CMP_ORD_Q), v);
        const __m512d c = _mm512_min_pd(_mm512_max_pd(number, _mm512_setzero_pd()), _mm512_set1_pd(255.0));
        return _mm512_cvttpd_epi32(c);
    }

    // The stored values of the sums s, for the clamped and inverted kinds,
    // in 32-bit lanes.
    GYO_TARGET(GYO_SET_AVX512)
    __attribute__((always_inline)) __m512i clamped(__m512i s) const
    {
        // s' = s times the sign of d, so that q = trunc(s' / |d|); no sum
        // wraps, so neither does the negation. A sum s' <= 0 has q <= 0,
        // stored as 0.
        const __m512i signed_ = _mm512_sub_epi32(_mm512_xor_si512(s, signOfD), signOfD);
        const __m512i c = _mm512_min_epi32(floorQuotient(_mm512_max_epi32(signed_, _mm512_setzero_si512())), top);
        return kind == StoreKind::Inverted ? _mm512_sub_epi32(top, c) : c;
    }

    // The bytes of the sums s; own: the background bytes (the unsharp mask
    // only).
    GYO_TARGET(GYO_SET_AVX512)
    __attribute__((always_inline)) __m128i operator()(__m512i s, __m128i own) const
    {
        if (kind != StoreKind::Unsharp)
            return _mm512_cvtepi32_epi8(clamped(s));
        const __m512i signed_ = _mm512_sub_epi32(_mm512_xor_si512(s, signOfD), signOfD);
        const __m512i zero = _mm512_setzero_si512();
        const __m512i f = floorQuotient(_mm512_abs_epi32(signed_));
        const __m512i q = _mm512_mask_sub_epi32(f, _mm512_cmplt_epi32_mask(signed_, zero), zero, f);
        const __m512i p = _mm512_cvtepu8_epi32(own);
        const __m256i lo = unsharp(_mm512_castsi512_si256(p), _mm512_castsi512_si256(q));
        const __m256i hi = unsharp(_mm512_extracti64x4_epi64(p, 1), _mm512_extracti64x4_epi64(q, 1));
        return _mm512_cvtepi32_epi8(_mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1));
    }

    // Bytes b .. b + 63 of a row of len from their sums, sixteen to each of
    // a (fewer at the end). The clamped kinds pack a whole block into one
    // plain store.
    GYO_TARGET(GYO_SET_AVX512)
    __attribute__((always_inline)) void storeBlock(const __m512i a[4], const BYTE* own, BYTE* out, int b,
                                                   int len) const
    {
        if (kind != StoreKind::Unsharp && b + 64 <= len) {
            // The packs interleave the four sums' 128-bit lanes: dword 4 L + i
            // holds bytes 4 L .. 4 L + 3 of a[i].
            const __m512i packed = _mm512_packus_epi16(_mm512_packus_epi32(clamped(a[0]), clamped(a[1])),
                                                       _mm512_packus_epi32(clamped(a[2]), clamped(a[3])));
            const __m512i order = _mm512_set_epi32(15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0);
            _mm512_storeu_si512(out + b, _mm512_permutexvar_epi32(order, packed));
            return;
        }
        for (int i = 0; i < 4; ++i)
            store(a[i], own, out, b + 16 * i, len);
    }

    // Bytes b .. b + 15 of a row of len from their sums (fewer at the end).
    GYO_TARGET(GYO_SET_AVX512)
    __attribute__((always_inline)) void store(__m512i s, const BYTE* own, BYTE* out, int b, int len) const
    {
        if (b + 16 <= len) {
            const __m128i p = kind == StoreKind::Unsharp ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(own + b))
                                                         : _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b), (*this)(s, p));
        } else if (b < len) {
            const __mmask16 part = static_cast<__mmask16>((1u << (len - b)) - 1);
            const __m128i p = kind == StoreKind::Unsharp ? _mm_maskz_loadu_epi8(part, own + b) : _mm_setzero_si128();
            _mm_mask_storeu_epi8(out + b, part, (*this)(s, p));
        }
    }
};

// The stores of a row of len bytes from their sums.
GYO_TARGET(GYO_SET_AVX512)
void storeRowWide(const StoreRule& rule, const Divider& dv, const u32* acc, const BYTE* own, BYTE* out, int len)
{
    const WideStore store(rule, dv);
    for (int b = 0; b < len; b += 16) {
        const __m512i s = b + 16 <= len ? _mm512_loadu_si512(acc + b)
                                        : _mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << (len - b)) - 1), acc + b);
        store.store(s, own, out, b, len);
    }
}

GYO_INTRINSICS_END
#endif

// The stores of an interior row (not in place) from its sums.
void storeRow(const StoreRule& rule, const Divider& dv, const u32* acc, const BYTE* own, BYTE* out, int len)
{
#ifdef GYO_VECTOR_PATHS
    if (dv.exact && haveAvx512())
        return storeRowWide(rule, dv, acc, own, out, len);
#endif
    for (int b = 0; b < len; ++b)
        out[b] = rule(dv.quotient(acc[b]), own[b]);
}

// One weight of the kernel: kernel row, byte offset of its column (3 * j).
struct Tap {
    int weight;
    int row;
    int offset;
};

constexpr int kChunk = 64;

// Sums are accumulated unsigned and read back as signed 32-bit values: the same
// bits as the system's 32-bit signed sums, and still defined for a kernel whose
// sums would overflow.
//
// acc[b] = sum over taps of weight * rows[row][offset + b], for b in [0, len).
// Blocks of kChunk bytes keep their sums in registers across all the taps.
GYO_AVX2_CLONES
void sumRow(const Tap* taps, std::size_t count, const BYTE* const* rows, int len, u32* acc)
{
    for (int b0 = 0; b0 < len; b0 += kChunk) {
        const int m = std::min(kChunk, len - b0);
        u32 a[kChunk] = {};
        for (std::size_t t = 0; t < count; ++t) {
            const BYTE* s = rows[taps[t].row] + taps[t].offset + b0;
            const u32 w = static_cast<u32>(taps[t].weight);
            if (m == kChunk)
                for (int k = 0; k < kChunk; ++k)
                    a[k] += w * s[k];
            else
                for (int k = 0; k < m; ++k)
                    a[k] += w * s[k];
        }
        std::memcpy(acc + b0, a, sizeof(u32) * static_cast<std::size_t>(m));
    }
}

// The same sums for a kernel whose every row has sum |weight| * 255 <= 32767:
// each kernel row's part then fits 16 bits exactly, so it is formed in 16-bit
// lanes (twice as many per instruction) and only the row totals are widened.
// rowEnds[g] is one past the last tap of kernel row group g.
GYO_AVX2_CLONES
void sumRowNarrow(const Tap* taps, const std::size_t* rowEnds, std::size_t groups, const BYTE* const* rows, int len,
                  u32* acc)
{
    for (int b0 = 0; b0 < len; b0 += kChunk) {
        const int m = std::min(kChunk, len - b0);
        u32 a[kChunk] = {};
        std::size_t t = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            std::int16_t r[kChunk] = {};
            for (; t < rowEnds[g]; ++t) {
                const BYTE* s = rows[taps[t].row] + taps[t].offset + b0;
                const std::int16_t w = static_cast<std::int16_t>(taps[t].weight);
                if (m == kChunk)
                    for (int k = 0; k < kChunk; ++k)
                        r[k] = static_cast<std::int16_t>(r[k] + w * s[k]);
                else
                    for (int k = 0; k < m; ++k)
                        r[k] = static_cast<std::int16_t>(r[k] + w * s[k]);
            }
            for (int k = 0; k < kChunk; ++k)
                a[k] += static_cast<u32>(static_cast<std::int32_t>(r[k]));
        }
        std::memcpy(acc + b0, a, sizeof(u32) * static_cast<std::size_t>(m));
    }
}

#ifdef GYO_VECTOR_PATHS
// Sums with AVX-512 VNNI, for kernels whose weights all fit a signed byte.
// Each 32-bit lane adds four products of an unsigned byte and a signed byte
// at once, with the wrap of the 32-bit sums. A row of the picture is first
// laid out as quads: quad p holds bytes p, p + 3, p + 6 and p + 9 of the row
// (one channel of four neighbouring pixels, zeros past the row's end), so
// that quad b + 12 g meets weights 4 g .. 4 g + 3 of a kernel row at output
// byte b. A row is laid out once and serves the n output rows that read it.
GYO_INTRINSICS_BEGIN

// The quads of one row of rowBytes bytes, positions 0 .. count - 1 (a
// multiple of 16).
GYO_TARGET(GYO_SET_AVX512_VBMI_VNNI)
void layOutQuads(const BYTE* row, int rowBytes, u32* quads, int count)
{
    alignas(64) BYTE order[64];
    for (int i = 0; i < 16; ++i)
        for (int t = 0; t < 4; ++t)
            order[4 * i + t] = static_cast<BYTE>(i + 3 * t);
    const __m512i index = _mm512_load_si512(order);
    for (int p = 0; p < count; p += 16) {
        const int left = rowBytes - p;
        __m512i bytes = _mm512_setzero_si512();
        if (left >= 64)
            bytes = _mm512_loadu_si512(row + p);
        else if (left > 0)
            bytes = _mm512_maskz_loadu_epi8((std::uint64_t{1} << left) - 1, row + p);
        _mm512_storeu_si512(quads + p, _mm512_permutexvar_epi8(index, bytes));
    }
}

// One kernel row's four weights from column 4 g, as signed bytes, and where
// its quads are.
struct Quad {
    const u32* row; // the laid-out row, at quad 12 g
    std::int32_t weights;
};

// The sums of sixty-four bytes from b over the quads.
GYO_TARGET(GYO_SET_AVX512_VBMI_VNNI)
__attribute__((always_inline)) inline void quadBlock(const Quad* quads, std::size_t count, int b, __m512i a[4])
{
    a[0] = a[1] = a[2] = a[3] = _mm512_setzero_si512();
    for (std::size_t t = 0; t < count; ++t) {
        const u32* q = quads[t].row + b;
        const __m512i w = _mm512_set1_epi32(quads[t].weights);
        for (int i = 0; i < 4; ++i)
            a[i] = _mm512_dpbusd_epi32(a[i], _mm512_loadu_si512(q + 16 * i), w);
    }
}

// acc[b] for b in [0, len rounded up to 64): the sums over the quads.
GYO_TARGET(GYO_SET_AVX512_VBMI_VNNI)
void quadSums(const Quad* quads, std::size_t count, int len, u32* acc)
{
    for (int b = 0; b < len; b += 64) {
        __m512i a[4];
        quadBlock(quads, count, b, a);
        for (int i = 0; i < 4; ++i)
            _mm512_storeu_si512(acc + b + 16 * i, a[i]);
    }
}

// The sums over the quads stored at once by the rule.
GYO_TARGET(GYO_SET_AVX512_VBMI_VNNI)
void quadRow(const Quad* quads, std::size_t count, int len, const StoreRule& rule, const Divider& dv,
             const BYTE* own, BYTE* out)
{
    const WideStore store(rule, dv);
    for (int b = 0; b < len; b += 64) {
        __m512i a[4];
        quadBlock(quads, count, b, a);
        store.storeBlock(a, own, out, b, len);
    }
}

// A kernel row's four weights and the picture row they weight, for
// quadRowDirect.
struct DirectQuad {
    const BYTE* row;
    std::int32_t weights;
};

// quadRow for kernels of at most four columns, with the quads of each block
// picked straight out of 128 bytes of the rows (zeros past rowBytes).
GYO_TARGET(GYO_SET_AVX512_VBMI_VNNI)
void quadRowDirect(const DirectQuad* quads, std::size_t count, int len, int rowBytes, const StoreRule& rule,
                   const Divider& dv, const BYTE* own, BYTE* out)
{
    alignas(64) BYTE order[4][64];
    for (int i = 0; i < 4; ++i)
        for (int p = 0; p < 16; ++p)
            for (int t = 0; t < 4; ++t)
                order[i][4 * p + t] = static_cast<BYTE>(16 * i + p + 3 * t);
    __m512i index[4];
    for (int i = 0; i < 4; ++i)
        index[i] = _mm512_load_si512(order[i]);
    const WideStore store(rule, dv);
    for (int b = 0; b < len; b += 64) {
        const int left = rowBytes - b;
        __m512i a[4];
        a[0] = a[1] = a[2] = a[3] = _mm512_setzero_si512();
        if (left >= 128) {
            for (std::size_t t = 0; t < count; ++t) {
                _mm_prefetch(reinterpret_cast<const char*>(quads[t].row + b + 1024), _MM_HINT_T0);
                const __m512i lo = _mm512_loadu_si512(quads[t].row + b);
                const __m512i hi = _mm512_loadu_si512(quads[t].row + b + 64);
                const __m512i w = _mm512_set1_epi32(quads[t].weights);
                for (int i = 0; i < 4; ++i)
                    a[i] = _mm512_dpbusd_epi32(a[i], _mm512_permutex2var_epi8(lo, index[i], hi), w);
            }
        } else {
            const __mmask64 low = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
            const __mmask64 high = left <= 64 ? 0 : (__mmask64{1} << (left - 64)) - 1;
            for (std::size_t t = 0; t < count; ++t) {
                const __m512i lo = _mm512_maskz_loadu_epi8(low, quads[t].row + b);
                const __m512i hi = high ? _mm512_maskz_loadu_epi8(high, quads[t].row + b + 64) : _mm512_setzero_si512();
                const __m512i w = _mm512_set1_epi32(quads[t].weights);
                for (int i = 0; i < 4; ++i)
                    a[i] = _mm512_dpbusd_epi32(a[i], _mm512_permutex2var_epi8(lo, index[i], hi), w);
            }
        }
        store.storeBlock(a, own, out, b, len);
    }
}

GYO_INTRINSICS_END

bool haveQuads()
{
    return haveAvx512VbmiVnni();
}
#endif

// The clamped stores of an in-place row of `pixels` interior pixels at out,
// pixel after pixel: acc holds the sums of every weight but the middle
// row's D weights left of the centre, which read the D pixels just stored
// (the first ones read the band's pixels left of the interior). Each stored
// value is added at once, times its weights, to the sums of the D pixels
// that read it, so that a pixel waits on the one before it only for a
// multiply, an addition and the quotient. For a positive divisor with no
// wrapping sums: a sum <= 0 gives q <= 0, stored as 0, and min(q, 255) of the
// rest is stored.
template <int D>
void serialRow(const u32* acc, const short* middle, const Divider& dv, BYTE* out, int pixels)
{
    // pending[c][t]: the part of the sum of pixel x + t (channel c) from the
    // pixels before x. No partial sum wraps: each is bounded by the sum limit.
    std::int32_t pending[3][D] = {};
    for (int c = 0; c < 3; ++c)
        for (int t = 0; t < D; ++t)
            for (int j = t; j < D; ++j)
                pending[c][t] += middle[j - t] * out[3 * (j - D) + c];
    const std::uint64_t m = dv.m;
    const int k = dv.k;
    for (int x = 0; x < pixels; ++x, acc += 3, out += 3)
        for (int c = 0; c < 3; ++c) {
            const std::int32_t sum = pending[c][0] + static_cast<std::int32_t>(acc[c]);
            const std::uint64_t q = (static_cast<std::uint64_t>(std::max(sum, 0)) * m) >> k;
            const int v = static_cast<int>(std::min<std::uint64_t>(q, 255));
            out[c] = static_cast<BYTE>(v);
            for (int t = 0; t + 1 < D; ++t)
                pending[c][t] = pending[c][t + 1] + middle[D - 1 - t] * v;
            pending[c][D - 1] = middle[0] * v;
        }
}

constexpr int kMaxSerialD = 5;
using SerialRow = void (*)(const u32*, const short*, const Divider&, BYTE*, int);
constexpr SerialRow serialRows[kMaxSerialD + 1] = {nullptr,          serialRow<1>, serialRow<2>,
                                                  serialRow<3>, serialRow<4>,  serialRow<5>};

// Coordinate c of a side of length len mirrored into it about the edge pixels
// (-1 reads 1, len reads len - 2), as often as needed; a side of length 1
// reads its one pixel.
int mirror(int c, int len)
{
    if (len == 1)
        return 0;
    const int period = 2 * (len - 1);
    int m = c % period;
    if (m < 0)
        m += period;
    return m < len ? m : period - m;
}

class Convolver {
public:
    // inPlace: the source is the target; the weights left of the centre in the
    // middle kernel row then read pixels already written in the same row.
    Convolver(const short* kernel, int n, int divisor, int width, int height, bool inPlace)
        : w_(kernel), n_(n), d_((n - 1) / 2), width_(width), height_(height), divider_(divisor, sumLimit(kernel, n)),
          inPlace_(inPlace), rows_(static_cast<std::size_t>(n))
    {
        narrow_ = true;
        for (int i = 0; i < n; ++i) {
            int absSum = 0;
            for (int j = 0; j < n; ++j) {
                const int weight = kernel[i * n + j];
                if (weight != 0 && !(inPlace && i == d_ && j < d_)) {
                    taps_.push_back({weight, i, 3 * j});
                    absSum = std::min(absSum + (weight < 0 ? -weight : weight), 1 << 20);
                }
            }
            narrow_ = narrow_ && absSum * 255 <= 32767;
            if (rowEnds_.empty() || rowEnds_.back() != taps_.size())
                rowEnds_.push_back(taps_.size());
        }
        const int len = std::max(0, 3 * (width - 2 * d_));
        acc_.resize(static_cast<std::size_t>(len));
#ifdef GYO_VECTOR_PATHS
        setUpQuads(kernel, len);
#endif
        for (int c = -d_; c < height + d_; ++c)
            rowMap_.push_back(mirror(c, height));
        for (int c = -d_; c < width + d_; ++c)
            colMap_.push_back(3 * mirror(c, width));
    }

    int interiorRows() const { return std::max(0, height_ - 2 * d_); }

    // Interior row D + r: every window lies inside the picture.
    void interiorRow(const Plane& src, Plane& dst, int r, const StoreRule& store)
    {
        const int y = d_ + r;
        const int len = 3 * (width_ - 2 * d_);
        if (len <= 0)
            return;
        const std::size_t first = 3 * static_cast<std::size_t>(d_);
        BYTE* out = dst.row(y) + first;
#ifdef GYO_VECTOR_PATHS
        if (!quadWeights_.empty()) {
            if (!inPlace_ && divider_.exact)
                return quadRowStored(src, y, len, store, out);
            prepareQuads(src, y);
            quadSums(quads_.data(), quads_.size(), len, acc_.data());
        } else
#endif
        {
            for (int i = 0; i < n_; ++i)
                rows_[static_cast<std::size_t>(i)] = src.row(y - d_ + i);
            if (narrow_)
                sumRowNarrow(taps_.data(), rowEnds_.data(), rowEnds_.size(), rows_.data(), len, acc_.data());
            else
                sumRow(taps_.data(), taps_.size(), rows_.data(), len, acc_.data());
        }
        if (!inPlace_) {
            storeRow(store, divider_, acc_.data(), src.row(y) + first, out, len);
            return;
        }
        // The middle row's weights left of the centre read the values just
        // stored, so that part runs pixel after pixel.
        const short* middle = w_ + d_ * n_;
        if (divider_.exact && divider_.divisor > 0 && d_ >= 1 && d_ <= kMaxSerialD)
            serialRows[d_](acc_.data(), middle, divider_, out, len / 3);
        else
            for (int b = 0; b < len; ++b) {
                const BYTE* left = out + b - first;
                u32 sum = acc_[static_cast<std::size_t>(b)];
                for (int j = 0; j < d_; ++j)
                    sum += static_cast<u32>(middle[j] * left[3 * j]);
                out[b] = store(divider_.quotient(sum), 0);
            }
#ifdef GYO_VECTOR_PATHS
        // Later rows read this one as now stored.
        if (!quadWeights_.empty())
            layOut(dst, y);
#endif
    }

    // The band of D pixels round the interior, with mirrored reads. The
    // passes and their order (which matters in place): far corner, far
    // columns, far rows, near corner, near columns, near rows, then the two
    // remaining corners. A picture too small for disjoint passes is swept
    // once instead.
    void band(const Plane& src, Plane& dst, const StoreRule& store)
    {
        const int d = d_, w = width_, h = height_;
        if (d == 0)
            return;
#ifdef GYO_VECTOR_PATHS
        // Without in-place reads the order of the passes does not matter:
        // the band's rows between its columns are summed like interior rows,
        // from mirrored rows, and the columns pixel by pixel.
        if (!inPlace_ && divider_.exact && !quadWeights_.empty() && w >= 2 * d && h >= 2 * d) {
            const std::size_t first = 3 * static_cast<std::size_t>(d);
            const int len = 3 * (w - 2 * d);
            for (int y = 0; y < h; ++y) {
                if (y < d || y >= h - d)
                    quadRowStored(src, y, len, store, dst.row(y) + first);
                for (int x = 0; x < d; ++x) {
                    bandPixel(src, dst, x, y, store);
                    bandPixel(src, dst, w - d + x, y, store);
                }
            }
            return;
        }
#endif
        if (w >= 2 * d && h >= 2 * d) {
            const int passes[8][4] = {
                {h - d, h, w - d, w}, {d, h - d, w - d, w}, {h - d, h, d, w - d}, {0, d, 0, d},
                {d, h - d, 0, d},     {0, d, d, w - d},     {0, d, w - d, w},     {h - d, h, 0, d},
            };
            for (const auto& p : passes)
                for (int y = p[0]; y < p[1]; ++y)
                    for (int x = p[2]; x < p[3]; ++x)
                        bandPixel(src, dst, x, y, store);
            return;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (y < d || y >= h - d || x < d || x >= w - d)
                    bandPixel(src, dst, x, y, store);
    }

private:
#ifdef GYO_VECTOR_PATHS
    // The quads of every kernel row with a weight, when all weights fit a
    // signed byte and the processor has the instructions.
    void setUpQuads(const short* kernel, int len)
    {
        if (len <= 0 || !haveQuads())
            return;
        const int groups = (n_ + 3) / 4;
        for (int i = 0; i < n_; ++i)
            for (int g = 0; g < groups; ++g) {
                std::uint32_t packed = 0;
                for (int t = 0; t < 4 && 4 * g + t < n_; ++t) {
                    const int j = 4 * g + t;
                    const int weight = inPlace_ && i == d_ && j < d_ ? 0 : kernel[i * n_ + j];
                    if (weight < -128 || weight > 127) {
                        quadWeights_.clear();
                        return;
                    }
                    packed |= static_cast<std::uint32_t>(static_cast<BYTE>(weight)) << (8 * t);
                }
                if (packed != 0)
                    quadWeights_.push_back({i, 12 * g, static_cast<std::int32_t>(packed)});
            }
        if (quadWeights_.empty())
            quadWeights_.push_back({0, 0, 0});
        quadCount_ = (len + 63) / 64 * 64 + 16 * (groups - 1);
        acc_.resize(static_cast<std::size_t>((len + 63) / 64 * 64));
        // Small kernels out of place read the rows where they are.
        if (n_ > 4 || inPlace_ || !divider_.exact) {
            ring_.resize(static_cast<std::size_t>(n_) * static_cast<std::size_t>(quadCount_));
            ringRow_.assign(static_cast<std::size_t>(n_), -1);
        }
        quads_.resize(quadWeights_.size());
        directQuads_.resize(quadWeights_.size());
    }

    u32* slot(int y) { return ring_.data() + static_cast<std::size_t>(y % n_) * static_cast<std::size_t>(quadCount_); }

    void layOut(const Plane& plane, int y)
    {
        layOutQuads(plane.row(y), 3 * width_, slot(y), quadCount_);
        ringRow_[static_cast<std::size_t>(y % n_)] = y;
    }

    // Row y of len bytes from 3 D on summed and stored at out (not in place).
    void quadRowStored(const Plane& src, int y, int len, const StoreRule& store, BYTE* out)
    {
        const BYTE* own = src.row(y) + 3 * static_cast<std::size_t>(d_);
        if (n_ <= 4) {
            for (std::size_t t = 0; t < quadWeights_.size(); ++t)
                directQuads_[t] = {src.row(rowMap_[static_cast<std::size_t>(y + quadWeights_[t].row)]),
                                   quadWeights_[t].weights};
            return quadRowDirect(directQuads_.data(), directQuads_.size(), len, 3 * width_, store, divider_, own,
                                 out);
        }
        prepareQuads(src, y);
        quadRow(quads_.data(), quads_.size(), len, store, divider_, own, out);
    }

    // The quads of output row y: the rows y - D .. y + D, mirrored where
    // they lie outside the picture, each laid out once. The rows of a window
    // lie within n consecutive rows, so they never share a slot.
    void prepareQuads(const Plane& src, int y)
    {
        for (int i = 0; i < n_; ++i) {
            const int row = rowMap_[static_cast<std::size_t>(y + i)];
            if (ringRow_[static_cast<std::size_t>(row % n_)] != row)
                layOut(src, row);
        }
        for (std::size_t t = 0; t < quadWeights_.size(); ++t)
            quads_[t] = {slot(rowMap_[static_cast<std::size_t>(y + quadWeights_[t].row)]) + quadWeights_[t].offset,
                         quadWeights_[t].weights};
    }

    struct QuadWeight {
        int row;    // kernel row
        int offset; // 12 g
        std::int32_t weights;
    };
    std::vector<QuadWeight> quadWeights_;
    std::vector<Quad> quads_;
    std::vector<DirectQuad> directQuads_;
    int quadCount_ = 0;
    std::vector<u32> ring_;
    std::vector<int> ringRow_;
#endif

    // The largest |sum| the kernel can give: 255 times its weights' magnitudes.
    static std::uint64_t sumLimit(const short* kernel, int n)
    {
        std::uint64_t limit = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) * static_cast<std::size_t>(n); ++i)
            limit += 255 * static_cast<std::uint64_t>(std::abs(static_cast<int>(kernel[i])));
        return limit;
    }

    void bandPixel(const Plane& src, Plane& dst, int x, int y, const StoreRule& store)
    {
        for (int i = 0; i < n_; ++i)
            rows_[static_cast<std::size_t>(i)] = src.row(rowMap_[static_cast<std::size_t>(y + i)]);
        const int* cols = colMap_.data() + x;
        BYTE* out = dst.row(y) + 3 * static_cast<std::size_t>(x);
        const BYTE* own = src.row(y) + 3 * static_cast<std::size_t>(x);
        for (int c = 0; c < 3; ++c) {
            u32 sum = 0;
            for (int i = 0; i < n_; ++i) {
                const BYTE* row = rows_[static_cast<std::size_t>(i)] + c;
                const short* wr = w_ + i * n_;
                for (int j = 0; j < n_; ++j)
                    sum += static_cast<u32>(wr[j] * row[cols[j]]);
            }
            out[c] = store(divider_.quotient(sum), own[c]);
        }
    }

    const short* w_;
    int n_;
    int d_;
    int width_;
    int height_;
    Divider divider_;
    bool inPlace_;
    bool narrow_ = false;
    std::vector<Tap> taps_;
    std::vector<std::size_t> rowEnds_;
    std::vector<const BYTE*> rows_;
    std::vector<u32> acc_;
    std::vector<int> rowMap_;
    std::vector<int> colMap_;
};

bool validKernel(const short* kernel, int n, int divisor)
{
    return kernel && n >= 1 && n % 2 == 1 && divisor != 0;
}

// Background into display in the progress frame.
void convolveToDisplay(CFwImage& img, const short* kernel, int n, int divisor, const StoreRule& store)
{
    if (!validKernel(kernel, n, divisor) || !img.beginEffect())
        return;
    Convolver conv(kernel, n, divisor, img.width, img.height, false);
    platform::forEachRow(conv.interiorRows(),
                         [&](int r) { conv.interiorRow(img.backPixels, img.dispPixels, r, store); });
    conv.band(img.backPixels, img.dispPixels, store);
}

} // namespace

void CFwImage::Convolve(const short* kernel, int n, int divisor)
{
    convolveToDisplay(*this, kernel, n, divisor, StoreRule{StoreKind::Clamped});
}

void CFwImage::ConvolveInverted(const short* kernel, int n, int divisor)
{
    convolveToDisplay(*this, kernel, n, divisor, StoreRule{StoreKind::Inverted});
}

void CFwImage::ConvolveOverInPlace(const short* kernel, int n, int divisor)
{
    if (!validKernel(kernel, n, divisor) || !hasPlane(overPixels))
        return;
    Convolver conv(kernel, n, divisor, width, height, true);
    platform::forEachRow(conv.interiorRows(),
                         [&](int r) { conv.interiorRow(overPixels, overPixels, r, StoreRule{StoreKind::Clamped}); });
    conv.band(overPixels, overPixels, StoreRule{StoreKind::Clamped});
}

bool CFwImage::UnsharpMask(const short* kernel, int n, int divisor, float k)
{
    if (const auto variant = imageTraits().unsharpMask)
        return variant(*this, kernel, n, divisor, k);
    return unsharpMaskIn(RowFrame::BusyPoll, kernel, n, divisor, k);
}

bool CFwImage::unsharpMaskIn(RowFrame frame, const short* kernel, int n, int divisor, float k)
{
    if (!validKernel(kernel, n, divisor) || !beginEffect())
        return false;
    const double amount = k;
    const StoreRule store{StoreKind::Unsharp, 1.0 + amount, amount};
    Convolver conv(kernel, n, divisor, width, height, false);
    const auto row = [&](int r) { conv.interiorRow(backPixels, dispPixels, r, store); };
    if (frame == RowFrame::Progress)
        platform::forEachRow(conv.interiorRows(), row);
    else if (!pollRows(conv.interiorRows(), row))
        return false;
    conv.band(backPixels, dispPixels, store);
    return true;
}
