// Run-time choice of the hand-vectorised paths of the image methods. The
// vector paths perform the same operations in the same order as the plain
// loops, so the bytes are identical; the plain loops stay for other processors.
#pragma once

#if defined(__GNUC__) && defined(__x86_64__)
#define GYO_VECTOR_PATHS 1
#endif

// Loops that the compiler vectorises itself, built once per vector width and
// chosen when the program starts.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GYO_WIDE_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define GYO_WIDE_CLONES
#endif

// The same for function templates, which only GCC clones; clang builds them
// for the baseline processor.
#if defined(__clang__)
#define GYO_WIDE_CLONES_TEMPLATE
#else
#define GYO_WIDE_CLONES_TEMPLATE GYO_WIDE_CLONES
#endif

// Around code written with intrinsics: GCC 12 reports the intrinsics'
// deliberately undefined lanes as uninitialised, and notes ABI changes of
// vector arguments that never cross a library boundary here.
#if defined(__GNUC__) && !defined(__clang__)
#define GYO_INTRINSICS_BEGIN                                                                                           \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")                        \
        _Pragma("GCC diagnostic ignored \"-Wuninitialized\"") _Pragma("GCC diagnostic ignored \"-Wpsabi\"")
#define GYO_INTRINSICS_END _Pragma("GCC diagnostic pop")
#else
#define GYO_INTRINSICS_BEGIN
#define GYO_INTRINSICS_END
#endif

#ifdef GYO_VECTOR_PATHS
// True on processors with AVX-512 F, BW and VBMI.
inline bool haveVbmi()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi");
    return have;
}

// True on processors with AVX-512 F, BW, DQ and VL.
inline bool haveAvx512()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return have;
}
#endif
