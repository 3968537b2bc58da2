// Kernel convolutions: the 11 x 11 cone kernel on a full-HD picture and on the
// reference picture, and the six in-place passes of the pearl family.
//
// Built with -DGYO_COMPARE_OPENCV=ON it also times, in the same run and
// single-threaded, OpenCV's filter2D with the same kernel (as floats divided by
// 472, mirrored border) and ImageMagick's -morphology Convolve on the same
// picture (MAGICK_THREAD_LIMIT=1; the time of a plain read and write of the
// picture is reported separately so that it can be subtracted). Every run in
// this process writes into memory touched before; "minflt" shows the page
// faults per run.
#include "CFwImage.h"
#include "PageFaults.h"
#include "Reference.h"
#include "effects/Kernels.h"

#include <benchmark/benchmark.h>

#ifdef GYO_COMPARE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#endif

namespace {

const kernels::ConeKernel kCone = kernels::coneKernel(5);

void sizeArgs(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({bench_support::kRefWidth, bench_support::kRefHeight})->Unit(benchmark::kMillisecond);
}

void BM_Convolve11(benchmark::State& state)
{
    CFwImage img;
    bench_support::makeReference(img, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    img.CopyDispToBack();
    bench_support::warmedLoop(state, [&] {
        img.Convolve(kCone.data(), kCone.n, kCone.divisor);
        benchmark::DoNotOptimize(img.dispPixels.data());
    });
}
BENCHMARK(BM_Convolve11)->Apply(sizeArgs);

void BM_UnsharpMask11(benchmark::State& state)
{
    CFwImage img;
    bench_support::makeReference(img, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    img.CopyDispToBack();
    bench_support::warmedLoop(state, [&] {
        img.UnsharpMask(kCone.data(), kCone.n, kCone.divisor, 2.5f);
        benchmark::DoNotOptimize(img.dispPixels.data());
    });
}
BENCHMARK(BM_UnsharpMask11)->Apply(sizeArgs);

// The pearl family's blur: six in-place passes over the over plane.
void BM_ConvolveOverInPlaceSixPasses(benchmark::State& state)
{
    CFwImage img;
    bench_support::makeReference(img, 1920, 1080);
    for (auto _ : state) {
        state.PauseTiming();
        img.CopyDispToOver();
        state.ResumeTiming();
        for (int pass = 0; pass < 6; ++pass)
            img.ConvolveOverInPlace(kCone.data(), kCone.n, kCone.divisor);
        benchmark::DoNotOptimize(img.overPixels.data());
    }
}
BENCHMARK(BM_ConvolveOverInPlaceSixPasses)->Unit(benchmark::kMillisecond);

#ifdef GYO_COMPARE_OPENCV

cv::Mat referenceMat(int w, int h)
{
    const Plane p = bench_support::referencePlane(0, w, h);
    cv::Mat m(h, w, CV_8UC3);
    for (int r = 0; r < h; ++r)
        std::memcpy(m.ptr(h - 1 - r), p.row(r), 3 * static_cast<std::size_t>(w));
    return m;
}

cv::Mat coneMat()
{
    cv::Mat k(kCone.n, kCone.n, CV_32F);
    for (int i = 0; i < kCone.n; ++i)
        for (int j = 0; j < kCone.n; ++j)
            k.at<float>(i, j) = static_cast<float>(kCone.at(i, j)) / static_cast<float>(kCone.divisor);
    return k;
}

void BM_OpenCVFilter2D11(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat src = referenceMat(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const cv::Mat k = coneMat();
    cv::Mat dst;
    bench_support::warmedLoop(state, [&] {
        cv::filter2D(src, dst, -1, k, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
        benchmark::DoNotOptimize(dst.data);
    });
}
BENCHMARK(BM_OpenCVFilter2D11)->Apply(sizeArgs);

// The same picture as a binary PPM in the bench folder, written once.
std::string referencePpm(int w, int h)
{
    const std::string path = bench_support::benchFolder() + "/conv_" + std::to_string(w) + "x" +
                             std::to_string(h) + ".ppm";
    if (std::ifstream(path).good())
        return path;
    const cv::Mat m = referenceMat(w, h);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* row = m.ptr(r);
        for (int x = 0; x < w; ++x) {
            const char rgb[3] = {static_cast<char>(row[3 * x + 2]), static_cast<char>(row[3 * x + 1]),
                                 static_cast<char>(row[3 * x])};
            out.write(rgb, 3);
        }
    }
    return path;
}

const char* const kMagick = "/usr/bin/convert-im6.q16";

void runMagick(benchmark::State& state, bool convolve)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::string in = referencePpm(w, h);
    const std::string out = bench_support::benchFolder() + "/conv_magick_out.ppm";
    std::ostringstream cmd;
    cmd << "MAGICK_THREAD_LIMIT=1 " << kMagick << " " << in;
    if (convolve) {
        cmd << " -morphology Convolve '" << kCone.n << "x" << kCone.n << ":";
        for (int i = 0; i < kCone.n * kCone.n; ++i)
            cmd << (i ? "," : "") << static_cast<double>(kCone.weights[static_cast<std::size_t>(i)]) / kCone.divisor;
        cmd << "'";
    }
    cmd << " " << out << " 2>/dev/null";
    for (auto _ : state) {
        if (std::system(cmd.str().c_str()) != 0) {
            state.SkipWithError("ImageMagick failed (installed? resource policy?)");
            break;
        }
    }
}

void BM_ImageMagickConvolve11(benchmark::State& state)
{
    runMagick(state, true);
}
BENCHMARK(BM_ImageMagickConvolve11)->Apply(sizeArgs)->Iterations(2);

// Reading and writing the picture alone, to subtract from the above.
void BM_ImageMagickReadWriteOnly(benchmark::State& state)
{
    runMagick(state, false);
}
BENCHMARK(BM_ImageMagickReadWriteOnly)->Apply(sizeArgs)->Iterations(2);

#endif

} // namespace
