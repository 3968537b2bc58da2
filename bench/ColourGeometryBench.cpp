// Colour adjustments and geometry on the reference picture, next to a plain
// memcpy of one plane (the yardstick of the per-pixel methods).
#include "CFwImage.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

using namespace bench_support;

namespace {

const std::size_t kPlaneBytes = strideFor(kRefWidth) * kRefHeight;

// An image of w x h whose background (and over plane) hold the reference
// content, with a display of the same size.
void prepare(CFwImage& img, int w = kRefWidth, int h = kRefHeight)
{
    makeReference(img, w, h);
    img.backPixels = referencePlane(1, w, h);
    img.overPixels = referencePlane(2, w, h);
}

void runOnReference(benchmark::State& state, const std::function<void(CFwImage&)>& op)
{
    CFwImage img;
    prepare(img);
    for (auto _ : state) {
        op(img);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPlaneBytes));
}

} // namespace

static void BM_MemcpyPlane(benchmark::State& state)
{
    const Plane src = referencePlane();
    Plane dst = Plane::allocate(kRefWidth, kRefHeight, true);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kPlaneBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPlaneBytes));
}
BENCHMARK(BM_MemcpyPlane)->Unit(benchmark::kMillisecond);

// The yardstick of the methods that change the size: they must allocate a new
// display, and the first touch of a fresh 56 MB block costs page faults.
static void BM_NewPlaneAndCopy(benchmark::State& state)
{
    const Plane src = referencePlane();
    for (auto _ : state) {
        Plane dst = Plane::allocate(kRefWidth, kRefHeight, true);
        std::memcpy(dst.data(), src.data(), kPlaneBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPlaneBytes));
}
BENCHMARK(BM_NewPlaneAndCopy)->Unit(benchmark::kMillisecond);

#define COLOUR_BENCH(name, call)                                                      \
    static void BM_##name(benchmark::State& state)                                    \
    {                                                                                 \
        runOnReference(state, [](CFwImage& img) { call; });                           \
    }                                                                                 \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)

// Per-pixel colour methods.
COLOUR_BENCH(ChangeRGB, img.ChangeRGB(20, -10, 5));
COLOUR_BENCH(ChangeBrightness, img.ChangeBrightness(20));
COLOUR_BENCH(ChangeHSB, img.ChangeHSB(30, 10, 5));
COLOUR_BENCH(FillDisp, img.FillDisp(10, 20, 30));
COLOUR_BENCH(Levels, img.Levels(0, 255, 20, 230, 0));
COLOUR_BENCH(LevelsGreen, img.Levels(0, 255, 20, 230, 2));
COLOUR_BENCH(Gamma, img.Gamma(1.2, 0.8, 1.5));
COLOUR_BENCH(Invert, img.Invert());
COLOUR_BENCH(Grayscale, img.Grayscale());
COLOUR_BENCH(Posterize, img.Posterize(4));
COLOUR_BENCH(TwoTone, img.TwoTone(128));
COLOUR_BENCH(ChangeOverRGB, img.ChangeOverRGB(1, -1, 1));
COLOUR_BENCH(ChangeOverCMY, img.ChangeOverCMY(1, -1, 1));
COLOUR_BENCH(ChangeOverHSB, img.ChangeOverHSB(30, 10, 5));
COLOUR_BENCH(ColorOverAverage, img.ColorOverAverage(128, 128, 128));
COLOUR_BENCH(ColorAverage, img.ColorAverage(128, 128, 128));
COLOUR_BENCH(ChangeCMY, img.ChangeCMY(10, 20, 30));
COLOUR_BENCH(LightenOverWithBack, img.LightenOverWithBack());

static void BM_Histogram(benchmark::State& state)
{
    int r[256], g[256], b[256];
    runOnReference(state, [&](CFwImage& img) { img.Histogram(r, g, b); });
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond);

// Geometry that keeps the size.
COLOUR_BENCH(FlipVertical, img.FlipVertical());
COLOUR_BENCH(FlipHorizontal, img.FlipHorizontal());
COLOUR_BENCH(FlipBoth, img.FlipBoth());
COLOUR_BENCH(MirrorHalfBoth, img.MirrorHalfBoth());
COLOUR_BENCH(TileReducedTranslucent4, img.TileReducedTranslucent(4));
COLOUR_BENCH(TileReducedKaleidoscope4, img.TileReducedKaleidoscope(4));
COLOUR_BENCH(TileReducedWoven4, img.TileReducedWoven(4));

// Quarter turns change the size: the background stays 5000 x 3750, so the
// size is put back before every turn (no pixels are touched for that).
static void BM_RotateRight(benchmark::State& state)
{
    runOnReference(state, [](CFwImage& img) {
        img.width = kRefWidth;
        img.height = kRefHeight;
        img.RotateRight();
    });
}
BENCHMARK(BM_RotateRight)->Unit(benchmark::kMillisecond);

static void BM_RotateLeft(benchmark::State& state)
{
    runOnReference(state, [](CFwImage& img) {
        img.width = kRefWidth;
        img.height = kRefHeight;
        img.RotateLeft();
    });
}
BENCHMARK(BM_RotateLeft)->Unit(benchmark::kMillisecond);

// 4000 x 3000 -> 5000 x 3750, the case compared with an outside resizer.
static void resizeFrom4000(benchmark::State& state, const std::function<void(CFwImage&)>& op)
{
    CFwImage img;
    prepare(img, 4000, 3000);
    for (auto _ : state) {
        img.width = 4000;
        img.height = 3000;
        op(img);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPlaneBytes));
}

static void BM_ResizeBilinear4000to5000(benchmark::State& state)
{
    resizeFrom4000(state, [](CFwImage& img) { img.ResizeBilinear(kRefWidth, kRefHeight); });
}
BENCHMARK(BM_ResizeBilinear4000to5000)->Unit(benchmark::kMillisecond);

static void BM_ResizeNearest4000to5000(benchmark::State& state)
{
    resizeFrom4000(state, [](CFwImage& img) { img.ResizeNearest(kRefWidth, kRefHeight); });
}
BENCHMARK(BM_ResizeNearest4000to5000)->Unit(benchmark::kMillisecond);

static void BM_ShrinkSmoothHalf(benchmark::State& state)
{
    runOnReference(state, [](CFwImage& img) {
        img.width = kRefWidth;
        img.height = kRefHeight;
        img.ShrinkSmooth(kRefWidth / 2, kRefHeight / 2, 0xFFFFFF);
    });
}
BENCHMARK(BM_ShrinkSmoothHalf)->Unit(benchmark::kMillisecond);
