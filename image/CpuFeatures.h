// The processor's instruction sets, asked once per run: every hand-vectorised
// path asks here, each for the whole set its code is compiled for (the
// matching GYO_SET_ of VectorPaths.h), so that a path runs only where all of
// its instructions exist.
#pragma once

namespace cpu_features_detail {
inline bool vectorPathsAllowed = true;
}

// Tests turn every hand-vectorised path off (each check below then answers
// false) to run the plain loops on any processor; both give the same bytes.
inline void allowVectorPaths(bool allow)
{
    cpu_features_detail::vectorPathsAllowed = allow;
}

#if defined(__GNUC__) && defined(__x86_64__)

namespace cpu_features_detail {
// The processor's answer alone, kept from the first question; the switch
// above is read on every check.
inline bool avx512Bw()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return have;
}
inline bool avx512()
{
    static const bool have = avx512Bw() && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return have;
}
inline bool vbmi()
{
    static const bool have = avx512Bw() && __builtin_cpu_supports("avx512vbmi");
    return have;
}
inline bool allowed(bool have)
{
    return have && vectorPathsAllowed;
}
} // namespace cpu_features_detail

// AVX-512 F and BW.
inline bool haveAvx512Bw()
{
    return cpu_features_detail::allowed(cpu_features_detail::avx512Bw());
}

// AVX-512 F, BW, DQ and VL.
inline bool haveAvx512()
{
    return cpu_features_detail::allowed(cpu_features_detail::avx512());
}

// AVX-512 F, BW and VBMI.
inline bool haveVbmi()
{
    return cpu_features_detail::allowed(cpu_features_detail::vbmi());
}

// AVX-512 F, BW, DQ, VL and VBMI.
inline bool haveAvx512Vbmi()
{
    static const bool have = cpu_features_detail::avx512() && cpu_features_detail::vbmi();
    return cpu_features_detail::allowed(have);
}

// AVX-512 F, BW, VBMI and VBMI2.
inline bool haveVbmi2()
{
    static const bool have = cpu_features_detail::vbmi() && __builtin_cpu_supports("avx512vbmi2");
    return cpu_features_detail::allowed(have);
}

// AVX-512 F, BW, VBMI and GFNI.
inline bool haveVbmiGfni()
{
    static const bool have = cpu_features_detail::vbmi() && __builtin_cpu_supports("gfni");
    return cpu_features_detail::allowed(have);
}

// AVX-512 F, BW, DQ, VL, VBMI and VNNI.
inline bool haveAvx512VbmiVnni()
{
    static const bool have =
        cpu_features_detail::avx512() && cpu_features_detail::vbmi() && __builtin_cpu_supports("avx512vnni");
    return cpu_features_detail::allowed(have);
}

#endif
