// Gaussian blur (sigma 3 and 30), the adaptive median (r = 5), the 3 x 3 median
// and the maximum over a circle of radius 5 on the reference picture; when
// OpenCV is at hand, its GaussianBlur, medianBlur and dilate (11 x 11 ellipse)
// on the same picture, single-threaded, for comparison. Every run writes into
// memory touched before; the "minflt" counter shows the page faults per run.
#include "PageFaults.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cstring>

#ifdef GYO_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// The background is overwritten by the blurs, so each iteration starts from a
// fresh copy (its time excluded).
void BM_GaussianBlur(benchmark::State& state)
{
    const double sigma = static_cast<double>(state.range(0));
    CFwImage img;
    bench_support::makeReference(img);
    const Plane source = img.dispPixels.clone();
    img.backPixels = source.clone();
    img.GaussianBlur(sigma);
    const bench_support::FaultCount faults;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(img.backPixels.data(), source.data(), source.size());
        state.ResumeTiming();
        img.GaussianBlur(sigma);
        benchmark::DoNotOptimize(img.dispPixels.data());
    }
    faults.report(state);
}
BENCHMARK(BM_GaussianBlur)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

template <class Run>
void onReference(benchmark::State& state, Run&& run)
{
    CFwImage img;
    bench_support::makeReference(img);
    img.CopyDispToBack();
    bench_support::warmedLoop(state, [&] {
        run(img);
        benchmark::DoNotOptimize(img.dispPixels.data());
    });
}

void BM_AdaptiveMedian(benchmark::State& state)
{
    onReference(state, [&](CFwImage& img) { img.AdaptiveMedian(static_cast<int>(state.range(0)), 20.0); });
}
BENCHMARK(BM_AdaptiveMedian)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_RemoveNoise(benchmark::State& state)
{
    onReference(state, [](CFwImage& img) { img.RemoveNoise(); });
}
BENCHMARK(BM_RemoveNoise)->Unit(benchmark::kMillisecond);

void BM_MaxBrightnessCircle(benchmark::State& state)
{
    onReference(state, [&](CFwImage& img) { img.MaxBrightness(static_cast<int>(state.range(0)), 0); });
}
BENCHMARK(BM_MaxBrightnessCircle)->Arg(5)->Unit(benchmark::kMillisecond);

#ifdef GYO_BENCH_OPENCV
cv::Mat referenceMat(Plane& p)
{
    return cv::Mat(bench_support::kRefHeight, bench_support::kRefWidth, CV_8UC3, p.data(), p.stride());
}

void BM_OpenCvGaussianBlur(benchmark::State& state)
{
    cv::setNumThreads(1);
    const double sigma = static_cast<double>(state.range(0));
    Plane p = bench_support::referencePlane();
    cv::Mat src = referenceMat(p), dst;
    bench_support::warmedLoop(state, [&] {
        cv::GaussianBlur(src, dst, cv::Size(), sigma);
        benchmark::DoNotOptimize(dst.data);
    });
}
BENCHMARK(BM_OpenCvGaussianBlur)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_OpenCvMedianBlur(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int ksize = static_cast<int>(state.range(0));
    Plane p = bench_support::referencePlane();
    cv::Mat src = referenceMat(p), dst;
    bench_support::warmedLoop(state, [&] {
        cv::medianBlur(src, dst, ksize);
        benchmark::DoNotOptimize(dst.data);
    });
}
BENCHMARK(BM_OpenCvMedianBlur)->Arg(3)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_OpenCvDilateEllipse11(benchmark::State& state)
{
    cv::setNumThreads(1);
    Plane p = bench_support::referencePlane();
    cv::Mat src = referenceMat(p), dst;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(11, 11));
    bench_support::warmedLoop(state, [&] {
        cv::dilate(src, dst, kernel);
        benchmark::DoNotOptimize(dst.data);
    });
}
BENCHMARK(BM_OpenCvDilateEllipse11)->Unit(benchmark::kMillisecond);
#endif

} // namespace
