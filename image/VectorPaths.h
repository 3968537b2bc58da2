// Run-time choice of the hand-vectorised paths of the image methods. The
// vector paths perform the same operations in the same order as the plain
// loops, so the bytes are identical; the plain loops stay for other processors.
#pragma once

#include "CpuFeatures.h"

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

// Such loops built for AVX2 and the baseline processor.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GYO_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GYO_AVX2_CLONES
#endif

// The instruction sets of the checks of CpuFeatures.h, for GYO_TARGET and
// GYO_TARGET_BEGIN: code compiled for a set runs only after its check
// (GYO_SET_AVX512BW after haveAvx512Bw(), and so on).
#define GYO_SET_AVX512BW "avx512f,avx512bw"
#define GYO_SET_AVX512 "avx512f,avx512bw,avx512dq,avx512vl"
#define GYO_SET_VBMI "avx512f,avx512bw,avx512vbmi"
#define GYO_SET_AVX512_VBMI "avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi"
#define GYO_SET_VBMI2 "avx512f,avx512bw,avx512vbmi,avx512vbmi2"
#define GYO_SET_VBMI_GFNI "avx512f,avx512bw,avx512vbmi,gfni"
#define GYO_SET_AVX512_VBMI_VNNI "avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vnni"

// One function compiled for a set.
#define GYO_TARGET(set) __attribute__((target(set)))

// GYO_SET_AVX512 with GCC told to use whole 512-bit vectors for the loops it
// vectorises itself; clang takes no such option here.
#if defined(__clang__)
#define GYO_TARGET_AVX512_FULL_WIDTH GYO_TARGET(GYO_SET_AVX512)
#else
#define GYO_TARGET_AVX512_FULL_WIDTH GYO_TARGET(GYO_SET_AVX512 ",prefer-vector-width=512")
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

// The functions between GYO_TARGET_BEGIN("sets") and GYO_TARGET_END are
// compiled for those instruction sets (GCC takes the target for what follows,
// clang needs it attached to each function), the intrinsics' warnings off;
// they run only after the matching check of CpuFeatures.h.
#define GYO_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define GYO_TARGET_BEGIN(sets)                                                                                         \
    GYO_PRAGMA(clang attribute push(__attribute__((target(sets))), apply_to = function))                              \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wpsabi\"")                                  \
            _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#define GYO_TARGET_END _Pragma("GCC diagnostic pop") _Pragma("clang attribute pop")
#else
#define GYO_TARGET_BEGIN(sets) _Pragma("GCC push_options") GYO_PRAGMA(GCC target(sets)) GYO_INTRINSICS_BEGIN
#define GYO_TARGET_END GYO_INTRINSICS_END _Pragma("GCC pop_options")
#endif
