// Kernel convolutions: Convolve, ConvolveInverted, ConvolveOverInPlace and
// UnsharpMask share one traversal (interior rows in a row frame, then the
// mirrored band round the picture) and differ only in what they store.
//
// An interior row is summed into a row of 32-bit sums first; the stores then
// turn the sums into bytes, with AVX-512 where the processor has it.
#include "Convolution.h"

#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"
#include "VectorPaths.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef GYO_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace {

using u32 = std::uint32_t;

// Sums are accumulated unsigned and read back as signed 32-bit values: the same
// bits as the system's 32-bit signed sums, and still defined for a kernel whose
// sums would overflow.
inline double legacyQuotient(u32 sum, double divisor)
{
    // The correctly rounded double quotient of two 32-bit integers never
    // reaches the next integer (its distance to one is at least |q| * 2^-31,
    // the rounding error at most |q| * 2^-53), so truncating it gives the
    // truncated integer quotient. Unlike an int division it is defined for
    // INT_MIN / -1.
    return static_cast<double>(static_cast<std::int32_t>(sum)) / divisor;
}

// The truncated quotient q = trunc(s / d) of a sum and the divisor, which the
// stores take in place of the double quotient (equal to it, see above).
//
// When no sum can wrap (|s| <= limit < 2^31, the limit taken from the
// weights) it takes no division: with D = |d|, k the least power with
// 2^k > limit * D and m = floor(2^k / D) + 1, floor(t / D) = (t * m) >> k for
// every t in [0, limit]. For m * D = 2^k + e (1 <= e <= D) and t = q D + r
// (0 <= r < D): t * m / 2^k = q + (r + t e / 2^k) / D, and t e <= limit * D
// < 2^k keeps the bracket below D. From 2^(k-1) <= limit * D, m <= 2 limit + 1
// < 2^32, so t * m < 2^63. The quotient's sign is that of s times that of d.
// A kernel whose sums may wrap keeps the double quotient.
struct Divider {
    bool exact = false;
    int divisor = 1;
    std::int32_t signOfD = 0; // -1 for a negative divisor, else 0
    std::uint32_t m = 1;
    int k = 0;

    Divider(int d, std::uint64_t limit) : divisor(d), signOfD(d < 0 ? -1 : 0)
    {
        if (limit >= (std::uint64_t{1} << 31))
            return;
        const std::uint64_t D = d < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(d))
                                      : static_cast<std::uint64_t>(d);
        k = static_cast<int>(std::bit_width(limit * D));
        m = static_cast<std::uint32_t>((std::uint64_t{1} << k) / D + 1);
        exact = true;
    }

    long long quotient(u32 sum) const
    {
        if (!exact)
            return static_cast<long long>(legacyQuotient(sum, divisor));
        const std::int32_t s = static_cast<std::int32_t>(sum);
        const std::uint64_t t = s < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(s))
                                      : static_cast<std::uint64_t>(s);
        const long long q = static_cast<long long>((t * m) >> k);
        return (s ^ signOfD) < 0 ? -q : q;
    }
};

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
#define GYO_WIDE __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
GYO_INTRINSICS_BEGIN

// trunc(s / d) in sixteen lanes, for an exact divider.
GYO_WIDE __attribute__((always_inline)) inline __m512i wideQuotient(__m512i s, const Divider& dv)
{
    const __m512i t = _mm512_abs_epi32(s);
    const __m512i m = _mm512_set1_epi64(static_cast<long long>(dv.m));
    const __m128i k = _mm_cvtsi32_si128(dv.k);
    const __m512i even = _mm512_srl_epi64(_mm512_mul_epu32(t, m), k);
    const __m512i odd = _mm512_srl_epi64(_mm512_mul_epu32(_mm512_srli_epi64(t, 32), m), k);
    // Each quotient is below 2^31, so the even ones fill their low halves.
    const __m512i q = _mm512_or_si512(even, _mm512_slli_epi64(odd, 32));
    const __m512i zero = _mm512_setzero_si512();
    const __mmask16 negative = _mm512_cmplt_epi32_mask(_mm512_xor_si512(s, _mm512_set1_epi32(dv.signOfD)), zero);
    return _mm512_mask_sub_epi32(q, negative, zero, q);
}

// toByte(p * (1 + k) - q * k) in eight lanes: the same products and
// difference, a NaN made 0, then clamped and truncated.
GYO_WIDE __attribute__((always_inline)) inline __m256i wideUnsharp(__m256i p, __m256i q, __m512d onePlusK, __m512d k)
{
    const __m512d v =
        _mm512_sub_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(p), onePlusK), _mm512_mul_pd(_mm512_cvtepi32_pd(q), k));
    const __m512d number = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, v, _CMP_ORD_Q), v);
    const __m512d c = _mm512_min_pd(_mm512_max_pd(number, _mm512_setzero_pd()), _mm512_set1_pd(255.0));
    return _mm512_cvttpd_epi32(c);
}

// The stores of the first len bytes of a row from their sums, sixteen at a
// time; returns how many were stored (the tail is left to the caller).
GYO_WIDE int storeRowWide(const StoreRule& rule, const Divider& dv, const u32* acc, const BYTE* own, BYTE* out, int len)
{
    const __m512i zero = _mm512_setzero_si512(), top = _mm512_set1_epi32(255);
    const __m512d onePlusK = _mm512_set1_pd(rule.onePlusK), k = _mm512_set1_pd(rule.k);
    int b = 0;
    for (; b + 16 <= len; b += 16) {
        const __m512i q = wideQuotient(_mm512_loadu_si512(acc + b), dv);
        __m512i bytes;
        if (rule.kind == StoreKind::Unsharp) {
            const __m512i p = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(own + b)));
            const __m256i lo = wideUnsharp(_mm512_castsi512_si256(p), _mm512_castsi512_si256(q), onePlusK, k);
            const __m256i hi =
                wideUnsharp(_mm512_extracti64x4_epi64(p, 1), _mm512_extracti64x4_epi64(q, 1), onePlusK, k);
            bytes = _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
        } else {
            bytes = _mm512_min_epi32(_mm512_max_epi32(q, zero), top);
            if (rule.kind == StoreKind::Inverted)
                bytes = _mm512_sub_epi32(top, bytes);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b), _mm512_cvtepi32_epi8(bytes));
    }
    return b;
}

GYO_INTRINSICS_END

bool wideAllowed = true;

bool haveWide()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return have && wideAllowed;
}
#endif

// The stores of an interior row (not in place) from its sums.
void storeRow(const StoreRule& rule, const Divider& dv, const u32* acc, const BYTE* own, BYTE* out, int len)
{
    int b = 0;
#ifdef GYO_VECTOR_PATHS
    if (dv.exact && haveWide())
        b = storeRowWide(rule, dv, acc, own, out, len);
#endif
    for (; b < len; ++b)
        out[b] = rule(dv.quotient(acc[b]), own[b]);
}

// One weight of the kernel: kernel row, byte offset of its column (3 * j).
struct Tap {
    int weight;
    int row;
    int offset;
};

constexpr int kChunk = 64;

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GYO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GYO_VECTOR_CLONES
#endif

// acc[b] = sum over taps of weight * rows[row][offset + b], for b in [0, len).
// Blocks of kChunk bytes keep their sums in registers across all the taps.
GYO_VECTOR_CLONES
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
GYO_VECTOR_CLONES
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
        acc_.resize(static_cast<std::size_t>(std::max(0, 3 * (width - 2 * d_))));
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
        for (int i = 0; i < n_; ++i)
            rows_[static_cast<std::size_t>(i)] = src.row(y - d_ + i);
        if (narrow_)
            sumRowNarrow(taps_.data(), rowEnds_.data(), rowEnds_.size(), rows_.data(), len, acc_.data());
        else
            sumRow(taps_.data(), taps_.size(), rows_.data(), len, acc_.data());
        const std::size_t first = 3 * static_cast<std::size_t>(d_);
        BYTE* out = dst.row(y) + first;
        if (!inPlace_) {
            storeRow(store, divider_, acc_.data(), src.row(y) + first, out, len);
            return;
        }
        // The middle row's weights left of the centre read the values just
        // stored, so that part runs pixel after pixel.
        const short* middle = w_ + d_ * n_;
        for (int b = 0; b < len; ++b) {
            const BYTE* left = out + b - first;
            u32 sum = acc_[static_cast<std::size_t>(b)];
            for (int j = 0; j < d_; ++j)
                sum += static_cast<u32>(middle[j] * left[3 * j]);
            out[b] = store(divider_.quotient(sum), 0);
        }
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

void convolution::allowWidePaths(bool allow)
{
#ifdef GYO_VECTOR_PATHS
    wideAllowed = allow;
#else
    (void)allow;
#endif
}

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
