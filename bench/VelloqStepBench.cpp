// The filter program's step file: the display of a 1920 x 1080 and of the
// 5000 x 3750 reference picture written as one edit step (page cache), with the
// row step of the silent host. The counters give the disk use per step.
#include "Reference.h"
#include "VelloqSteps.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace bench_support;

static void BM_VelloqWriteStepFile(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CFwImage img;
    makeReference(img, w, h);
    const std::string path = benchFolder() + "/kox_temp_0.tmp";
    for (auto _ : state)
        velloqWriteStepFile(img, path.c_str());
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["bytes_per_step"] = bytes;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    std::filesystem::remove(path);
}
BENCHMARK(BM_VelloqWriteStepFile)->Args({1920, 1080})->Args({5000, 3750})->Unit(benchmark::kMillisecond)->UseRealTime();
