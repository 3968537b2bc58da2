// Painting on the reference picture at radius 3 and 7 (median rank), the
// filter program's rank-only build, and, when OpenCV is at hand, its median
// filter of the same window sizes, single-threaded, for comparison. Every run
// writes into memory touched before; "minflt" shows the page faults per run.
#include "PageFaults.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#ifdef GYO_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <cstring>

namespace {

void storeRanks(const BYTE* ranked, const BYTE*, BYTE* out, std::size_t bytes)
{
    std::memcpy(out, ranked, bytes);
}

void paintingBench(benchmark::State& state, bool ranksOnly)
{
    const int radius = static_cast<int>(state.range(0));
    CFwImage img;
    bench_support::makeReference(img);
    img.CopyDispToBack();
    imageTraits().paintingRow = ranksOnly ? storeRanks : nullptr;
    const int side = 2 * radius + 1;
    bench_support::warmedLoop(state, [&] {
        img.Painting(radius, side * side / 2);
        benchmark::DoNotOptimize(img.dispPixels.data());
    });
    imageTraits().paintingRow = nullptr;
}

void BM_Painting(benchmark::State& state) { paintingBench(state, false); }
void BM_PaintingRanksOnly(benchmark::State& state) { paintingBench(state, true); }
BENCHMARK(BM_Painting)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintingRanksOnly)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

#ifdef GYO_BENCH_OPENCV
void BM_OpenCvMedianBlur(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int ksize = static_cast<int>(state.range(0));
    Plane p = bench_support::referencePlane();
    cv::Mat src(bench_support::kRefHeight, bench_support::kRefWidth, CV_8UC3, p.data(), p.stride());
    cv::Mat dst;
    bench_support::warmedLoop(state, [&] {
        cv::medianBlur(src, dst, ksize);
        benchmark::DoNotOptimize(dst.data);
    });
}
BENCHMARK(BM_OpenCvMedianBlur)->Arg(7)->Arg(15)->Unit(benchmark::kMillisecond);
#endif

} // namespace
