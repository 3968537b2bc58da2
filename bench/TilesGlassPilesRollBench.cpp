// Tiles, glass, piles and roll on the reference picture, next to a memcpy of
// the plane they read (the display they write has the same size, or less for
// the rolls).
#include "CFwImage.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

using namespace bench_support;

namespace {

// The effects read the back plane, so it is set to reference plane 1 after makeReference has built
// the picture; the roll benchmarks restore the display from plane 0.
void setupReference(CFwImage& img)
{
    makeReference(img);
    img.backPixels = referencePlane(1);
}

// The image is set up once and each iteration runs the effect on that same image with nothing
// restored in between. ClobberMemory makes the effect's writes count as used.
void runEffect(benchmark::State& state, const std::function<void(CFwImage&)>& effect)
{
    CFwImage img;
    setupReference(img);
    for (auto _ : state) {
        effect(img);
        benchmark::ClobberMemory();
    }
}

// The rolls shrink the picture: its size and display are restored untimed.
void runRoll(benchmark::State& state, bool vertical)
{
    CFwImage img;
    setupReference(img);
    for (auto _ : state) {
        // Each roll shrinks width, height and display, so every iteration starts again from the
        // full size and a fresh display plane, outside the timed part.
        state.PauseTiming();
        img.width = kRefWidth;
        img.height = kRefHeight;
        img.dispPixels = referencePlane(0);
        state.ResumeTiming();
        // The roll runs along the height when vertical and along the width otherwise.
        const int n = vertical ? img.height : img.width;
        // For example, with n = 5000 this gives k = -0.3 and a = int(90 * 5000 / 360) = 1250.
        const double k = (-50.0 / n) * 30;
        const int a = static_cast<int>(90 * n * 0.002777777777777778);
        if (vertical)
            img.RollVertical(k, a);
        else
            img.RollHorizontal(k, a);
        benchmark::ClobberMemory();
    }
}

} // namespace

// This is a baseline for the effects: one copy of the back plane into the display. It uses the
// back plane's size, and after setupReference both planes have the same size.
static void BM_MemcpyPlane(benchmark::State& state)
{
    CFwImage img;
    setupReference(img);
    for (auto _ : state) {
        std::memcpy(img.dispPixels.data(), img.backPixels.data(), img.backPixels.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyPlane)->Unit(benchmark::kMillisecond);

// The macro makes BM_name, which runs runEffect with a lambda that calls img.call (a method name
// with its arguments). It then registers the benchmark in milliseconds.
#define EFFECT_BENCH(name, call)                                                                                      \
    static void BM_##name(benchmark::State& state) { runEffect(state, [](CFwImage& img) { img.call; }); }           \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)

EFFECT_BENCH(ChocolateBarHorizontalFeed, ChocolateBarHorizontalFeed(50, 40, 10, 50, 50, 2));
EFFECT_BENCH(ChocolateBarVerticalFeed, ChocolateBarVerticalFeed(50, 40, 10, 50, 50, 2));
// This uses the same horizontal method as above, but with 3 x 3 tiles, so there are many more
// tiles per picture.
EFFECT_BENCH(ChocolateBarSmallTiles, ChocolateBarHorizontalFeed(3, 3, 1, 50, 50, 1));
EFFECT_BENCH(CylinderHorizontalFeed, CylinderHorizontalFeed(100, 50, 100.0, 5.0, false, 1));
EFFECT_BENCH(CylinderVerticalFeedAcross, CylinderVerticalFeed(100, 50, 100.0, 5.0, true, 2));
EFFECT_BENCH(CutGlass, CutGlass(10));
EFFECT_BENCH(CutGlassHorizontal, CutGlassHorizontal(10));
EFFECT_BENCH(CutGlassVertical, CutGlassVertical(10));
EFFECT_BENCH(BlockGlass, BlockGlass(10));
EFFECT_BENCH(PileLeftToRight, PileLeftToRight(10, 10.0, 1, 1));
EFFECT_BENCH(PileTopToBottom, PileTopToBottom(10, 10.0, 1, 1));
EFFECT_BENCH(RandomTileBottomToTop, PileBottomToTop(10, 10.0, 10, 0));
EFFECT_BENCH(BrightnessPileRightToLeft, BrightnessPileRightToLeft(10, 10.0, 1, 0));
EFFECT_BENCH(BrightnessPileBottomToTop, BrightnessPileBottomToTop(10, 10.0, 1, 0));

// Both rolls share runRoll and differ only in its direction flag.
static void BM_RollHorizontal(benchmark::State& state) { runRoll(state, false); }
BENCHMARK(BM_RollHorizontal)->Unit(benchmark::kMillisecond);
static void BM_RollVertical(benchmark::State& state) { runRoll(state, true); }
BENCHMARK(BM_RollVertical)->Unit(benchmark::kMillisecond);
