// The hue, saturation and brightness shift of one pixel, shared by the colour
// adjustment and the cancellable window filter so both give the same bytes.
#pragma once

#include "CFwImage.h"

#include "Numeric.h"
#include "VectorPaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define GYO_HSB_WIDE 1
#endif

class HsbMap {
public:
    // The blue colour difference is 0.89 B - (0.3 R + 0.59 G) in the colour
    // adjustment, and (0.89 B - 0.3 R) - 0.59 G in the cancellable window
    // filter; the two differ by one level for many near-grey colours.
    enum class BlueDifference { Grouped, LeftToRight };

    HsbMap(short hue, short sat, short bri, BlueDifference order = BlueDifference::Grouped)
        : hue_(hue), sat_(sat), bri_(bri), order_(order), cache_(kCacheSize, 0),
          hueSin_(std::sin(hue * platform::kPi / 180)), hueCos_(std::cos(hue * platform::kPi / 180))
    {
    }

    // in and out are blue, green, red; they may be the same pixel.
    void apply(const BYTE* in, BYTE* out)
    {
        const std::uint32_t key = in[0] | (in[1] << 8) | (static_cast<std::uint32_t>(in[2]) << 16);
        // Photos repeat colours; a small direct-mapped cache keyed by the colour
        // skips the transcendental functions for most of their pixels.
        std::uint64_t& slot = cache_[(key * 2654435761u) >> (32 - kCacheBits)];
        if ((slot >> 32) != (key | kValid)) {
            slot = (static_cast<std::uint64_t>(key | kValid) << 32) | compute(in[2], in[1], in[0]);
        }
        const auto packed = static_cast<std::uint32_t>(slot);
        out[0] = static_cast<BYTE>(packed);
        out[1] = static_cast<BYTE>(packed >> 8);
        out[2] = static_cast<BYTE>(packed >> 16);
    }

    // apply() over n pixels; in and out may be the same row.
    void applyRow(const BYTE* in, BYTE* out, int n)
    {
#ifdef GYO_HSB_WIDE
        if (haveWide()) {
            for (int x = 0; x < n; x += kBlock) {
                const int m = std::min(kBlock, n - x);
                blockWide(in + 3 * static_cast<std::size_t>(x), out + 3 * static_cast<std::size_t>(x), m);
            }
            return;
        }
#endif
        for (int x = 0; x < n; ++x)
            apply(in + 3 * static_cast<std::size_t>(x), out + 3 * static_cast<std::size_t>(x));
    }

private:
#ifdef GYO_HSB_WIDE
    // The wide path does without atan2, sin and cos: the sine and cosine of
    // atan2(cr, cb) are cr / S and cb / S, and adding the hue is a rotation by
    // its (once computed) sine and cosine. That differs from the prescribed
    // doubles by far less than 1e-9 (both are within a few units in the last
    // place of the same real numbers); every pixel whose three values lie
    // closer than kMargin to an integer (where the truncation could differ)
    // is recomputed by compute(). The clamped brightness and saturation are
    // the prescribed doubles themselves; a saturation of 0 gives the
    // brightness in all three channels whatever the angle.
    static constexpr int kBlock = 64;
    static constexpr double kMargin = 1e-6;

    static bool haveWide()
    {
        static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
        return have;
    }

    GYO_INTRINSICS_BEGIN
    __attribute__((target("avx512f,avx512dq"))) void blockWide(const BYTE* in, BYTE* out, int m)
    {
        alignas(64) double R[kBlock], G[kBlock], B[kBlock];
        alignas(64) std::int32_t res[3][kBlock];
        BYTE saved[3 * kBlock];
        std::memcpy(saved, in, 3 * static_cast<std::size_t>(m));
        for (int i = 0; i < kBlock; ++i) {
            const int j = i < m ? i : 0;
            B[i] = saved[3 * j];
            G[i] = saved[3 * j + 1];
            R[i] = saved[3 * j + 2];
        }
        std::uint64_t redo = 0;
        const __m512d zero = _mm512_setzero_pd(), top = _mm512_set1_pd(255.0);
        const __m512d c03 = _mm512_set1_pd(0.3), c059 = _mm512_set1_pd(0.59), c011 = _mm512_set1_pd(0.11);
        const __m512d c07 = _mm512_set1_pd(0.7), c089 = _mm512_set1_pd(0.89);
        const __m512d mc03 = _mm512_set1_pd(-0.3), inv059 = _mm512_set1_pd(1 / 0.59);
        const __m512d bri = _mm512_set1_pd(bri_), sat = _mm512_set1_pd(sat_);
        const __m512d ch = _mm512_set1_pd(hueCos_), sh = _mm512_set1_pd(hueSin_), one = _mm512_set1_pd(1.0);
        const __m512d lo = _mm512_set1_pd(kMargin), hi = _mm512_set1_pd(1 - kMargin);
        for (int i = 0; i < kBlock; i += 8) {
            const __m512d r = _mm512_load_pd(R + i), g = _mm512_load_pd(G + i), b = _mm512_load_pd(B + i);
            const __m512d rr = _mm512_mul_pd(c03, r), gg = _mm512_mul_pd(c059, g);
            const __m512d Y = _mm512_add_pd(_mm512_add_pd(rr, gg), _mm512_mul_pd(c011, b));
            const __m512d Yp = _mm512_min_pd(_mm512_max_pd(_mm512_add_pd(Y, bri), zero), top);
            const __m512d cr = _mm512_sub_pd(_mm512_sub_pd(_mm512_mul_pd(c07, r), gg), _mm512_mul_pd(c011, b));
            const __m512d bb = _mm512_mul_pd(c089, b);
            const __m512d cb = order_ == BlueDifference::Grouped ? _mm512_sub_pd(bb, _mm512_add_pd(rr, gg))
                                                                 : _mm512_sub_pd(_mm512_sub_pd(bb, rr), gg);
            const __m512d S = _mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(cb, cb), _mm512_mul_pd(cr, cr)));
            // max(x, +0) gives +0 for a NaN-free x <= 0, as "not above 0" does.
            const __m512d Sp = _mm512_min_pd(_mm512_max_pd(_mm512_add_pd(S, sat), zero), top);
            const __m512d inv = _mm512_div_pd(one, S);
            const __m512d s0 = _mm512_mul_pd(cr, inv), c0 = _mm512_mul_pd(cb, inv);
            const __m512d s = _mm512_add_pd(_mm512_mul_pd(s0, ch), _mm512_mul_pd(c0, sh));
            const __m512d c = _mm512_sub_pd(_mm512_mul_pd(c0, ch), _mm512_mul_pd(s0, sh));
            const __m512d gt = _mm512_sub_pd(_mm512_mul_pd(mc03, s), _mm512_mul_pd(c011, c));
            __m512d v[3] = {_mm512_add_pd(Yp, _mm512_mul_pd(Sp, c)),
                            _mm512_add_pd(Yp, _mm512_mul_pd(_mm512_mul_pd(Sp, gt), inv059)),
                            _mm512_add_pd(Yp, _mm512_mul_pd(Sp, s))};
            __mmask8 safe = 0xFF;
            for (__m512d& x : v) {
                const __m512d f = _mm512_sub_pd(x, _mm512_roundscale_pd(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
                safe &= _mm512_cmp_pd_mask(f, lo, _CMP_GT_OQ) & _mm512_cmp_pd_mask(f, hi, _CMP_LT_OQ);
            }
            const __mmask8 grey = _mm512_cmp_pd_mask(Sp, zero, _CMP_EQ_OQ);
            redo |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(~(safe | grey))) << i;
            for (int k = 0; k < 3; ++k) {
                const __m512d x = _mm512_mask_blend_pd(grey, v[k], Yp);
                const __m512d clamped = _mm512_min_pd(_mm512_max_pd(x, zero), top);
                _mm256_store_si256(reinterpret_cast<__m256i*>(res[k] + i), _mm512_cvttpd_epi32(clamped));
            }
        }
        for (int i = 0; i < m; ++i) {
            BYTE* o = out + 3 * i;
            if (redo >> i & 1) {
                apply(saved + 3 * i, o);
            } else {
                o[0] = static_cast<BYTE>(res[0][i]);
                o[1] = static_cast<BYTE>(res[1][i]);
                o[2] = static_cast<BYTE>(res[2][i]);
            }
        }
    }
    GYO_INTRINSICS_END
#endif

    static constexpr int kCacheBits = 14;
    static constexpr std::size_t kCacheSize = std::size_t{1} << kCacheBits;
    static constexpr std::uint32_t kValid = 0x01000000u;

    // The packed result, blue in the low byte.
    std::uint32_t compute(int R, int G, int B) const
    {
        using platform::kPi;
        const double Y = (0.3 * R + 0.59 * G) + 0.11 * B;
        const double Yp = std::clamp(Y + bri_, 0.0, 255.0);
        const double cr = (0.7 * R - 0.59 * G) - 0.11 * B;
        const double cb = order_ == BlueDifference::Grouped ? 0.89 * B - (0.3 * R + 0.59 * G)
                                                            : (0.89 * B - 0.3 * R) - 0.59 * G;
        const double S = std::sqrt(cb * cb + cr * cr);
        double Sp = S + sat_;
        if (!(Sp > 0.0))
            Sp = 0.0;
        else if (Sp > 255.0)
            Sp = 255.0;
        double angle = std::atan2(cr, cb) * 180 / kPi + hue_;
        if (angle < 0)
            angle += 360;
        else if (angle > 360)
            angle -= 360;
        const double theta = angle * kPi * (1.0 / 180);
        const double s = std::sin(theta), c = std::cos(theta);
        const BYTE r = platform::toByte(Yp + Sp * s);
        const BYTE g = platform::toByte(Yp + Sp * (-0.3 * s - 0.11 * c) * (1 / 0.59));
        const BYTE b = platform::toByte(Yp + Sp * c);
        return b | (g << 8) | (static_cast<std::uint32_t>(r) << 16);
    }

    double hue_, sat_, bri_;
    BlueDifference order_;
    std::vector<std::uint64_t> cache_;
    double hueSin_, hueCos_;
};
