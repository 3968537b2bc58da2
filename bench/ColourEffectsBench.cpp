// The per-pixel colour effects (gradients, fade-outs, colour filters) on the
// reference picture, against a plain copy of the plane.
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

namespace {

// Packed with the channel named red in the lowest byte and blue in bits 16 to 23.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;

// The floor for the effects below: a plain copy of one reference plane, with DoNotOptimize keeping
// the copy from being dropped.
void BM_CopyPlane(benchmark::State& state)
{
    Plane src = bench_support::referencePlane();
    Plane dst = Plane::allocate(bench_support::kRefWidth, bench_support::kRefHeight, true);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_CopyPlane)->Unit(benchmark::kMillisecond);

// The display is copied into the background once, before timing starts, and the effect then runs
// repeatedly on the same image without any reset.
void effectBench(benchmark::State& state, const std::function<void(CFwImage&)>& run)
{
    CFwImage img;
    bench_support::makeReference(img);
    img.CopyDispToBack();
    for (auto _ : state) {
        run(img);
        benchmark::DoNotOptimize(img.dispPixels.data());
    }
}

// Defines and registers BM_name; the lambda captures nothing, so the call can use only i and
// namespace-scope constants such as cx, cy, kRed and kBlue.
#define EFFECT_BENCH(name, call)                                                                                      \
    void BM_##name(benchmark::State& state) { effectBench(state, [](CFwImage& i) { call; }); }                       \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)

// The picture's centre, used by the circular and point gradients; at 5000 x 3750 it is (2500,
// 1875).
const int cx = bench_support::kRefWidth / 2, cy = bench_support::kRefHeight / 2;

EFFECT_BENCH(GradientLeftToRightBlack, i.GradientLeftToRightBlackBase(kBlue, kRed, 0.5));
EFFECT_BENCH(GradientTopToBottomWhite, i.GradientTopToBottomWhiteBase(kBlue, kRed, 0.5));
EFFECT_BENCH(GradientCircleBlack, i.GradientCircleBlackBase(kBlue, kRed, cx, cy, 1.0));
EFFECT_BENCH(GradientSidewaysWhite, i.GradientCentreSidewaysWhiteBase(kBlue, kRed, cx, cy, 1.0));
EFFECT_BENCH(GradientFromPointBlack, i.GradientFromPointBlackBase(kBlue, kRed, cx, cy, 1.0));
EFFECT_BENCH(FadeOutRight, i.FadeOutRight(kBlue, kRed, 0.5));
EFFECT_BENCH(FadeOutUp, i.FadeOutUp(kBlue, kRed, 0.5));
EFFECT_BENCH(FadeOutCircumference, i.FadeOutCircumference(kBlue, kRed, cx, cy, 1.0));
EFFECT_BENCH(TwoColorFilter, i.TwoColorFilter(215, 218, 243, 20, 20, 103));
EFFECT_BENCH(SingleHueFilter, i.SingleHueFilter(45));
EFFECT_BENCH(ColorFilterMedium, i.ColorFilterMedium(kRed));

} // namespace
