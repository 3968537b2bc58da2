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
