// Planes, composition and raw image files on the reference picture.
#include "CFwImage.h"
#include "Reference.h"
#include "RowHost.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

using namespace bench_support;

namespace {

const std::size_t kPlaneBytes = strideFor(kRefWidth) * kRefHeight;

void setBytes(benchmark::State& state, std::size_t perIteration)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * perIteration));
}

} // namespace

// The yardstick: a plain memcpy of one plane.
static void BM_MemcpyPlane(benchmark::State& state)
{
    const Plane src = referencePlane();
    Plane dst = Plane::allocate(kRefWidth, kRefHeight, true);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kPlaneBytes);
        benchmark::ClobberMemory();
    }
    setBytes(state, kPlaneBytes);
}
BENCHMARK(BM_MemcpyPlane)->Unit(benchmark::kMillisecond);

static void BM_Compose(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    img.backPixels = referencePlane(1);
    img.overPixels = referencePlane(2);
    img.maskPixels = referencePlane(3);
    for (auto _ : state) {
        img.Compose();
        benchmark::ClobberMemory();
    }
    setBytes(state, kPlaneBytes);
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond);

// An effect's background of the picture's size, had, written and freed each
// run: alone (argument 0), and after a session's planes of other sizes went
// (argument 1: a 24 MP photo as read and as resampled, a 4000 x 3000 picture
// and a turned one). Warm, both fault alike: the freed blocks of other sizes
// leave room for the picture's own.
static void BM_PictureSizedPlaneAfterOtherSizes(benchmark::State& state)
{
    if (state.range(0) != 0) {
        std::vector<Plane> others;
        for (const auto& [w, h] : {std::pair{6000, 4000}, {5000, 3333}, {4000, 3000}, {5800, 5000}})
            others.push_back(Plane::allocate(w, h, false));
    }
    warmedLoop(state, [] {
        Plane background = Plane::allocate(kRefWidth, kRefHeight, false);
        std::memset(background.data(), 0x80, background.size());
        benchmark::DoNotOptimize(background.data());
    });
}
BENCHMARK(BM_PictureSizedPlaneAfterOtherSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A plane copy as the effect commands use it: the target is reallocated.
static void BM_CopyDispToBack(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    for (auto _ : state) {
        img.CopyDispToBack();
        benchmark::ClobberMemory();
    }
    setBytes(state, kPlaneBytes);
}
BENCHMARK(BM_CopyDispToBack)->Unit(benchmark::kMillisecond);

// Overwrite in place (existing over plane of the same size).
static void BM_CopyBackToOver(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    img.backPixels = referencePlane(1);
    img.overPixels = referencePlane(2);
    for (auto _ : state) {
        img.CopyBackToOver();
        benchmark::ClobberMemory();
    }
    setBytes(state, kPlaneBytes);
}
BENCHMARK(BM_CopyBackToOver)->Unit(benchmark::kMillisecond);

static void BM_WriteRawImageFile(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    const std::string path = benchFolder() + "/step.tmp";
    for (auto _ : state)
        img.WriteRawImageFile(path.c_str());
    setBytes(state, kPlaneBytes + 8);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteRawImageFile)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ReadRawImageFile(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    const std::string path = benchFolder() + "/step-read.tmp";
    img.WriteRawImageFile(path.c_str());
    for (auto _ : state) {
        img.ReadRawImageFile(path.c_str());
        benchmark::ClobberMemory();
    }
    setBytes(state, kPlaneBytes + 8);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadRawImageFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick for the file benchmarks: the file system's own copy of a step
// file (what cp does), into a fresh target each time.
static void BM_CopyStepFileBaseline(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    const std::string src = benchFolder() + "/step-src.tmp", dst = benchFolder() + "/step-dst.tmp";
    img.WriteRawImageFile(src.c_str());
    for (auto _ : state) {
        std::filesystem::remove(dst);
        std::filesystem::copy_file(src, dst);
    }
    setBytes(state, kPlaneBytes + 8);
    std::filesystem::remove(src);
    std::filesystem::remove(dst);
}
BENCHMARK(BM_CopyStepFileBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The row step alone, once per row of the reference picture, through the
// installed (here the silent) host.
static void BM_RowStepPerPicture(benchmark::State& state)
{
    for (auto _ : state) {
        int sum = 0;
        platform::forEachRow(kRefHeight, [&](int r) { sum += r; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RowStepPerPicture)->Unit(benchmark::kMicrosecond);
