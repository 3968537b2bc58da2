// The processor's instruction sets, asked once per run: every hand-vectorised
// path asks here, each for the whole set its code is compiled for, so that a
// path runs only where all of its instructions exist.
#pragma once

#if defined(__GNUC__) && defined(__x86_64__)

// AVX-512 F and BW.
inline bool haveAvx512Bw()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return have;
}

// AVX-512 F, BW, DQ and VL.
inline bool haveAvx512()
{
    static const bool have = haveAvx512Bw() && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("avx512vl");
    return have;
}

// AVX-512 F, BW and VBMI.
inline bool haveVbmi()
{
    static const bool have = haveAvx512Bw() && __builtin_cpu_supports("avx512vbmi");
    return have;
}

// AVX-512 F, BW, VBMI and VBMI2.
inline bool haveVbmi2()
{
    static const bool have = haveVbmi() && __builtin_cpu_supports("avx512vbmi2");
    return have;
}

// AVX-512 F, BW, VBMI and GFNI.
inline bool haveVbmiGfni()
{
    static const bool have = haveVbmi() && __builtin_cpu_supports("gfni");
    return have;
}

// AVX-512 F, BW, VBMI and VNNI.
inline bool haveVbmiVnni()
{
    static const bool have = haveVbmi() && __builtin_cpu_supports("avx512vnni");
    return have;
}

#endif
