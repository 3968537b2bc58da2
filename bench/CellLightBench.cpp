// Cell mosaics, light diffusion, light sources, blinds, button and frame on
// the reference picture, next to a copy of one plane (the floor every
// per-pixel effect is measured against).
#include "CFwImage.h"
#include "Numeric.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using namespace bench_support;

namespace {

// Builds the reference picture at w x h and gives it a background plane of the same size; the
// memcpy in runLight and BM_MemcpyPlane copies backPixels.size() bytes into dispPixels, so both
// planes must match in size.
void setup(CFwImage& img, int w = kRefWidth, int h = kRefHeight)
{
    makeReference(img, w, h);
    img.backPixels = referencePlane(0, w, h);
}

// The effect runs again and again on the same image with no reset, so every pass after the first
// works on the previous pass's output; ClobberMemory keeps the compiler from dropping the writes
// to the planes.
void run(benchmark::State& state, const std::function<void(CFwImage&)>& effect, int w = kRefWidth, int h = kRefHeight)
{
    CFwImage img;
    setup(img, w, h);
    for (auto _ : state) {
        effect(img);
        benchmark::ClobberMemory();
    }
    // Throughput is counted as one display plane per iteration, the same measure as
    // BM_MemcpyPlane, so the rates compare directly with that floor.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(img.dispPixels.size()));
}

// Light diffusion only raises the display, so each run starts from the picture.
void runLight(benchmark::State& state, const std::function<void(CFwImage&)>& effect, int w, int h)
{
    CFwImage img;
    setup(img, w, h);
    for (auto _ : state) {
        // The restore is left out of the timing, so only the effect is measured; no bytes
        // processed are set here, so these cases report time alone.
        state.PauseTiming();
        std::memcpy(img.dispPixels.data(), img.backPixels.data(), img.backPixels.size());
        state.ResumeTiming();
        effect(img);
        benchmark::ClobberMemory();
    }
}

// The sum is formed in doubles so that w * w cannot overflow an int, and the root is truncated;
// for example 1920 x 1080 gives sqrt(4852800) = 2202.9, which becomes 2202.
int diagonal(int w, int h)
{
    return static_cast<int>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
}

// The factor is 1 / 180, so this converts degrees to radians; for example 90 becomes pi / 2 and
// -30 becomes -pi / 6.
double degrees(double d)
{
    return d * platform::kPi * 0.005555555555555556;
}

} // namespace

// Copies the background plane into the display, the same source and destination that runLight
// restores from, with the same byte accounting as run.
static void BM_MemcpyPlane(benchmark::State& state)
{
    CFwImage img;
    setup(img);
    for (auto _ : state) {
        std::memcpy(img.dispPixels.data(), img.backPixels.data(), img.backPixels.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(img.dispPixels.size()));
}
BENCHMARK(BM_MemcpyPlane)->Unit(benchmark::kMillisecond);

// ---- Cell mosaics (dialog defaults: radius 10, light 100, shade 10) --------

static void BM_Beads(benchmark::State& s) { run(s, [](CFwImage& i) { i.Beads(10, 100.0, 10.0, 0); }); }
BENCHMARK(BM_Beads)->Unit(benchmark::kMillisecond);
static void BM_BeadsSquare5(benchmark::State& s) { run(s, [](CFwImage& i) { i.Beads(10, 100.0, 10.0, 5); }); }
BENCHMARK(BM_BeadsSquare5)->Unit(benchmark::kMillisecond);
static void BM_BeadsRadius3(benchmark::State& s) { run(s, [](CFwImage& i) { i.Beads(3, 100.0, 10.0, 0); }); }
BENCHMARK(BM_BeadsRadius3)->Unit(benchmark::kMillisecond);
static void BM_BeadsDouble(benchmark::State& s) { run(s, [](CFwImage& i) { i.BeadsDouble(10, 100.0, 10.0, 0); }); }
BENCHMARK(BM_BeadsDouble)->Unit(benchmark::kMillisecond);
static void BM_CircleMosaic(benchmark::State& s) { run(s, [](CFwImage& i) { i.CircleMosaic(10, 0); }); }
BENCHMARK(BM_CircleMosaic)->Unit(benchmark::kMillisecond);
static void BM_CrystalUp(benchmark::State& s) { run(s, [](CFwImage& i) { i.CrystalUp(10, 100.0, 10.0); }); }
BENCHMARK(BM_CrystalUp)->Unit(benchmark::kMillisecond);
static void BM_CrystalDown(benchmark::State& s) { run(s, [](CFwImage& i) { i.CrystalDown(10, 100.0, 10.0); }); }
BENCHMARK(BM_CrystalDown)->Unit(benchmark::kMillisecond);
static void BM_WeaveSphere(benchmark::State& s) { run(s, [](CFwImage& i) { i.Weave(10, 100.0, 10.0, 11); }); }
BENCHMARK(BM_WeaveSphere)->Unit(benchmark::kMillisecond);
static void BM_WeaveSaddle(benchmark::State& s) { run(s, [](CFwImage& i) { i.Weave(10, 100.0, 100.0 / 255, 1); }); }
BENCHMARK(BM_WeaveSaddle)->Unit(benchmark::kMillisecond);

// ---- Light diffusion --------------------------------------------------------

static void BM_LightCloud20(benchmark::State& s)
{
    runLight(s, [](CFwImage& i) { i.LightCloud(20, 255); }, kRefWidth, kRefHeight);
}
BENCHMARK(BM_LightCloud20)->Unit(benchmark::kMillisecond);
static void BM_LightCloud150(benchmark::State& s)
{
    runLight(s, [](CFwImage& i) { i.LightCloud(150, 255); }, kRefWidth, kRefHeight);
}
// Fixed at a single iteration rather than letting the library choose the count.
BENCHMARK(BM_LightCloud150)->Unit(benchmark::kMillisecond)->Iterations(1);
static void BM_LightSnow150(benchmark::State& s)
{
    runLight(s, [](CFwImage& i) { i.LightSnow(150, degrees(-30), degrees(30), degrees(90), 255); }, kRefWidth, kRefHeight);
}
BENCHMARK(BM_LightSnow150)->Unit(benchmark::kMillisecond);
// A low threshold: most pixels are sources.
static void BM_LightCloud20Threshold128HD(benchmark::State& s)
{
    // The size passes through runLight to setup, so both the picture and its background plane are
    // built at 1920 x 1080 instead of the reference size.
    runLight(s, [](CFwImage& i) { i.LightCloud(20, 128); }, 1920, 1080);
}
BENCHMARK(BM_LightCloud20Threshold128HD)->Unit(benchmark::kMillisecond)->Iterations(1);
static void BM_LightCross20Threshold128HD(benchmark::State& s)
{
    runLight(s, [](CFwImage& i) { i.LightCross(20, degrees(45), degrees(-45), 128); }, 1920, 1080);
}
BENCHMARK(BM_LightCross20Threshold128HD)->Unit(benchmark::kMillisecond);

// ---- Light sources (dialog defaults: centre, outer D / 2, inner D / 20) -----

static void BM_AddLightSphere(benchmark::State& s)
{
    // The diagonal is worked out once, outside the timed loop, and captured by value; at 5000 x
    // 3750 it is sqrt(39062500) = 6250, giving an outer radius of 3125 and an inner radius of 312.
    const int d = diagonal(kRefWidth, kRefHeight);
    run(s, [d](CFwImage& i) { i.AddLightSphere(kRefWidth / 2, kRefHeight / 2, d / 2, d / 20, 255, 255, 255); });
}
BENCHMARK(BM_AddLightSphere)->Unit(benchmark::kMillisecond);
static void BM_AddLightCrossLaser(benchmark::State& s)
{
    const int d = diagonal(kRefWidth, kRefHeight);
    run(s, [d](CFwImage& i) { i.AddLightCrossLaser(kRefWidth / 2, kRefHeight / 2, d / 2, d / 20, 255, 255, 255); });
}
BENCHMARK(BM_AddLightCrossLaser)->Unit(benchmark::kMillisecond);

// ---- Blinds, button, frame (dialog defaults) -----------------------------------

static void BM_BlindsVertical(benchmark::State& s) { run(s, [](CFwImage& i) { i.BlindsVertical(30, 3.0); }); }
BENCHMARK(BM_BlindsVertical)->Unit(benchmark::kMillisecond);
static void BM_BlindsHorizontal(benchmark::State& s) { run(s, [](CFwImage& i) { i.BlindsHorizontal(30, 3.0); }); }
BENCHMARK(BM_BlindsHorizontal)->Unit(benchmark::kMillisecond);
static void BM_BlindsLeftDiagonal(benchmark::State& s) { run(s, [](CFwImage& i) { i.BlindsLeftDiagonal(30, 3.0); }); }
BENCHMARK(BM_BlindsLeftDiagonal)->Unit(benchmark::kMillisecond);
static void BM_BlindsRightDiagonal(benchmark::State& s) { run(s, [](CFwImage& i) { i.BlindsRightDiagonal(30, 3.0); }); }
BENCHMARK(BM_BlindsRightDiagonal)->Unit(benchmark::kMillisecond);
static void BM_BlindsGrid(benchmark::State& s) { run(s, [](CFwImage& i) { i.BlindsGrid(30, 3.0, 3.0); }); }
BENCHMARK(BM_BlindsGrid)->Unit(benchmark::kMillisecond);
static void BM_Button(benchmark::State& s)
{
    // The size is read from the image at call time; at 5000 x 3750 it is 3750 / 20 = 187.
    run(s, [](CFwImage& i) { i.Button(std::min(i.width, i.height) / 20, 128, 128); });
}
BENCHMARK(BM_Button)->Unit(benchmark::kMillisecond);
static void BM_PictureFrame(benchmark::State& s)
{
    run(s, [](CFwImage& i) { i.PictureFrame(std::min(i.width, i.height) / 20, 255, 255, 255); });
}
BENCHMARK(BM_PictureFrame)->Unit(benchmark::kMillisecond);
