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

#ifdef GYO_VECTOR_PATHS
#include <immintrin.h>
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
        int x = 0;
#ifdef GYO_VECTOR_PATHS
        if (haveAvx512Vbmi())
            x = rowWide(in, out, n);
#endif
        for (; x < n; ++x)
            apply(in + 3 * static_cast<std::size_t>(x), out + 3 * static_cast<std::size_t>(x));
    }

private:
#ifdef GYO_VECTOR_PATHS
    // The wide path does without atan2, sin, cos and the square root: 1 / S
    // is the processor's estimate of 1 / sqrt(S^2) refined by two Newton
    // steps (within a few units in the last place), S = S^2 / S, the sine and
    // cosine of atan2(cr, cb) are cr / S and cb / S, and adding the hue is a
    // rotation by its (once computed) sine and cosine. That differs from the
    // prescribed doubles by far less than 1e-9 (both are within a few units
    // in the last place of the same real numbers); every pixel whose three
    // values lie closer than kMargin to an integer (where the truncation
    // could differ), or whose saturation lies that close to 0 (where the
    // colour turns grey), is recomputed by compute(). The clamped brightness
    // is the prescribed double itself; a saturation of 0 gives the brightness
    // in all three channels whatever the angle.
    static constexpr double kMargin = 1e-6;

    GYO_INTRINSICS_BEGIN
    // Eight pixels at a time, read and written as 24 bytes; returns how many
    // pixels it did (a multiple of 8).
    GYO_TARGET(GYO_SET_AVX512_VBMI)
    int rowWide(const BYTE* in, BYTE* out, int n)
    {
        // Blue to the low bytes of 32-bit lanes 0..7, green to 8..15 (index
        // 64 reads a zero); red likewise into lanes 0..7 of a second vector.
        alignas(64) static const BYTE kSpreadBG[64] = {
            0,  64, 64, 64, 3,  64, 64, 64, 6,  64, 64, 64, 9,  64, 64, 64, 12, 64, 64, 64, 15, 64,
            64, 64, 18, 64, 64, 64, 21, 64, 64, 64, 1,  64, 64, 64, 4,  64, 64, 64, 7,  64, 64, 64,
            10, 64, 64, 64, 13, 64, 64, 64, 16, 64, 64, 64, 19, 64, 64, 64, 22, 64, 64, 64};
        alignas(64) static const BYTE kSpreadR[64] = {
            2,  64, 64, 64, 5,  64, 64, 64, 8,  64, 64, 64, 11, 64, 64, 64, 14, 64, 64, 64, 17, 64,
            64, 64, 20, 64, 64, 64, 23, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
            64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64};
        // Bytes of blue (lanes 0..7) and green (8..15) of one vector and red
        // (lanes 0..7) of another, back in pixel order.
        alignas(64) static const BYTE kInterleave[64] = {0,  32, 64, 4,  36, 68, 8,  40, 72, 12, 44, 76,
                                                         16, 48, 80, 20, 52, 84, 24, 56, 88, 28, 60, 92};
        const __m512i spreadBG = _mm512_load_si512(kSpreadBG), spreadR = _mm512_load_si512(kSpreadR);
        const __m512i interleave = _mm512_load_si512(kInterleave);
        const __m512i zeroBytes = _mm512_setzero_si512();
        const __m512d zero = _mm512_setzero_pd(), top = _mm512_set1_pd(255.0);
        const __m512d c03 = _mm512_set1_pd(0.3), c059 = _mm512_set1_pd(0.59), c011 = _mm512_set1_pd(0.11);
        const __m512d c07 = _mm512_set1_pd(0.7), c089 = _mm512_set1_pd(0.89);
        const __m512d mc03 = _mm512_set1_pd(-0.3), inv059 = _mm512_set1_pd(1 / 0.59);
        const __m512d bri = _mm512_set1_pd(bri_), sat = _mm512_set1_pd(sat_);
        const __m512d ch = _mm512_set1_pd(hueCos_), sh = _mm512_set1_pd(hueSin_);
        const __m512d lo = _mm512_set1_pd(kMargin), hi = _mm512_set1_pd(1 - kMargin);
        constexpr __mmask64 k24 = 0xFFFFFF;
        int x = 0;
        for (; x + 8 <= n; x += 8) {
            const BYTE* src = in + 3 * static_cast<std::size_t>(x);
            BYTE* dst = out + 3 * static_cast<std::size_t>(x);
            const __m512i raw = _mm512_maskz_loadu_epi8(k24, src);
            const __m512i bg = _mm512_permutex2var_epi8(raw, spreadBG, zeroBytes);
            const __m512i rl = _mm512_permutex2var_epi8(raw, spreadR, zeroBytes);
            const __m512d b = _mm512_cvtepi32_pd(_mm512_castsi512_si256(bg));
            const __m512d g = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(bg, 1));
            const __m512d r = _mm512_cvtepi32_pd(_mm512_castsi512_si256(rl));
            const __m512d rr = _mm512_mul_pd(c03, r), gg = _mm512_mul_pd(c059, g);
            const __m512d Y = _mm512_add_pd(_mm512_add_pd(rr, gg), _mm512_mul_pd(c011, b));
            const __m512d Yp = _mm512_min_pd(_mm512_max_pd(_mm512_add_pd(Y, bri), zero), top);
            const __m512d cr = _mm512_sub_pd(_mm512_sub_pd(_mm512_mul_pd(c07, r), gg), _mm512_mul_pd(c011, b));
            const __m512d bb = _mm512_mul_pd(c089, b);
            const __m512d cb = order_ == BlueDifference::Grouped ? _mm512_sub_pd(bb, _mm512_add_pd(rr, gg))
                                                                 : _mm512_sub_pd(_mm512_sub_pd(bb, rr), gg);
            const __m512d q = _mm512_add_pd(_mm512_mul_pd(cb, cb), _mm512_mul_pd(cr, cr));
            __m512d inv = _mm512_rsqrt14_pd(q);
            const __m512d half = _mm512_mul_pd(q, _mm512_set1_pd(0.5));
            for (int step = 0; step < 2; ++step)
                inv = _mm512_mul_pd(inv, _mm512_fnmadd_pd(_mm512_mul_pd(half, inv), inv, _mm512_set1_pd(1.5)));
            // S = q / sqrt(q), exactly 0 for a grey pixel.
            const __m512d S = _mm512_maskz_mul_pd(_mm512_cmp_pd_mask(q, zero, _CMP_NEQ_UQ), q, inv);
            // max(x, +0) gives +0 for a NaN-free x <= 0, as "not above 0" does.
            const __m512d Sp = _mm512_min_pd(_mm512_max_pd(_mm512_add_pd(S, sat), zero), top);
            // Where S + sat lies this close to 0, S's last bits could decide
            // between grey and colour: such pixels are recomputed.
            const __mmask8 nearGrey = _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_add_pd(S, sat)), lo, _CMP_LT_OQ);
            const __m512d s0 = _mm512_mul_pd(cr, inv), c0 = _mm512_mul_pd(cb, inv);
            const __m512d s = _mm512_add_pd(_mm512_mul_pd(s0, ch), _mm512_mul_pd(c0, sh));
            const __m512d c = _mm512_sub_pd(_mm512_mul_pd(c0, ch), _mm512_mul_pd(s0, sh));
            const __m512d gt = _mm512_sub_pd(_mm512_mul_pd(mc03, s), _mm512_mul_pd(c011, c));
            const __m512d v[3] = {_mm512_add_pd(Yp, _mm512_mul_pd(Sp, c)),
                                  _mm512_add_pd(Yp, _mm512_mul_pd(_mm512_mul_pd(Sp, gt), inv059)),
                                  _mm512_add_pd(Yp, _mm512_mul_pd(Sp, s))};
            __mmask8 safe = 0xFF;
            __m256i res[3];
            const __mmask8 grey = _mm512_cmp_pd_mask(Sp, zero, _CMP_EQ_OQ);
            for (int k = 0; k < 3; ++k) {
                const __m512d f =
                    _mm512_sub_pd(v[k], _mm512_roundscale_pd(v[k], _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
                safe &= _mm512_cmp_pd_mask(f, lo, _CMP_GT_OQ) & _mm512_cmp_pd_mask(f, hi, _CMP_LT_OQ);
                const __m512d clamped = _mm512_min_pd(_mm512_max_pd(_mm512_mask_blend_pd(grey, v[k], Yp), zero), top);
                res[k] = _mm512_cvttpd_epi32(clamped);
            }
            const unsigned redo = static_cast<std::uint8_t>(~(safe | grey) | nearGrey);
            BYTE saved[24];
            if (redo)
                std::memcpy(saved, src, sizeof saved); // in and out may be the same row
            const __m512i blueGreen = _mm512_inserti64x4(_mm512_zextsi256_si512(res[0]), res[1], 1);
            _mm512_mask_storeu_epi8(
                dst, k24, _mm512_permutex2var_epi8(blueGreen, interleave, _mm512_zextsi256_si512(res[2])));
            for (unsigned rest = redo; rest != 0; rest &= rest - 1) {
                const int i = __builtin_ctz(rest);
                apply(saved + 3 * i, dst + 3 * i);
            }
        }
        return x;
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
