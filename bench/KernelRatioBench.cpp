// The exact kernels side by side with the nearest work of OpenCV, both on one
// thread, on the reference picture; ends with a table of the ratios of their
// processor times (steadier than wall time on a shared machine; both sides
// run on one thread), the minor page faults per run of each side, and the
// sizes of the two PNG files. Built only with GYO_BENCH_OPENCV.
//
// Both sides write into memory they have touched before: each runs its work
// once before the timed loop and keeps its output (and, on the other side,
// its temporaries) across runs, however few runs the library chooses. Run it
// pinned to one core, with repetitions interleaved, e.g.
//   taskset -c 3 kernel_ratio_bench --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true
// The table takes the best repetition of each row.
#include "Ik5.h"
#include "PageFaults.h"
#include "Reference.h"
#include "effects/DirectionalKernel.h"
#include "effects/Kernels.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using bench_support::kRefHeight;
using bench_support::kRefWidth;

struct Row {
    std::string name, theirs;
    double target;
};
const std::vector<Row>& rows()
{
    static const std::vector<Row> r = {
        {"RemoveNoise", "medianBlur 3", 2},
        {"Painting(2, 12)", "medianBlur 5", 3},
        {"MaxBrightness(5) square", "dilate 11 x 11 rect", 1.5},
        {"MinBrightness(5) square", "erode 11 x 11 rect", 1.5},
        {"MaxBrightness(5) circle", "dilate 11 x 11 ellipse", 1.5},
        {"ChangeHSB(30, 20, 10)", "BGR2HSV + HSV2BGR", 3},
        {"GaussianBlur(3)", "GaussianBlur sigma 3", 2},
        {"ResizeBilinear 4000 -> 5000", "resize INTER_LINEAR", 1.5},
        {"HalftoneColorDiffusion", "memcpy of one plane", 10},
        {"PNG save", "imwrite PNG", 1.5},
    };
    return r;
}

cv::Mat matOf(Plane& p)
{
    return cv::Mat(p.height(), p.width(), CV_8UC3, p.data(), p.stride());
}

// Ours: the method on the reference picture (background and display).
void ours(benchmark::State& state, const std::function<void(CFwImage&)>& run)
{
    CFwImage img;
    bench_support::makeReference(img);
    img.CopyDispToBack();
    const Plane source = img.backPixels.clone();
    run(img);
    const bench_support::FaultCount faults;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(img.backPixels.data(), source.data(), source.size());
        state.ResumeTiming();
        run(img);
        benchmark::DoNotOptimize(img.dispPixels.data());
    }
    faults.report(state);
}

void theirs(benchmark::State& state, const std::function<void(const cv::Mat&, cv::Mat&)>& run)
{
    cv::setNumThreads(1);
    Plane p = bench_support::referencePlane();
    const cv::Mat src = matOf(p);
    cv::Mat dst;
    run(src, dst);
    const bench_support::FaultCount faults;
    for (auto _ : state) {
        run(src, dst);
        benchmark::DoNotOptimize(dst.data);
    }
    faults.report(state);
}

std::string pngPath(const char* name)
{
    return bench_support::benchFolder() + "/" + name;
}

void registerAll()
{
    const auto& r = rows();
    auto pair = [](const Row& row, std::function<void(CFwImage&)> a, std::function<void(const cv::Mat&, cv::Mat&)> b) {
        benchmark::RegisterBenchmark(("ours/" + row.name).c_str(), [a](benchmark::State& s) { ours(s, a); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("theirs/" + row.name).c_str(), [b](benchmark::State& s) { theirs(s, b); })
            ->Unit(benchmark::kMillisecond);
    };
    pair(r[0], [](CFwImage& i) { i.RemoveNoise(); }, [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 3); });
    pair(r[1], [](CFwImage& i) { i.Painting(2, 12); }, [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 5); });
    const cv::Mat rect = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(11, 11));
    const cv::Mat ellipse = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(11, 11));
    pair(r[2], [](CFwImage& i) { i.MaxBrightness(5, 1); }, [rect](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, rect); });
    pair(r[3], [](CFwImage& i) { i.MinBrightness(5, 1); }, [rect](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, rect); });
    pair(r[4], [](CFwImage& i) { i.MaxBrightness(5, 0); },
         [ellipse](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, ellipse); });
    pair(r[5], [](CFwImage& i) { i.ChangeHSB(30, 20, 10); }, [](const cv::Mat& s, cv::Mat& d) {
        static thread_local cv::Mat hsv;
        cv::cvtColor(s, hsv, cv::COLOR_BGR2HSV);
        cv::cvtColor(hsv, d, cv::COLOR_HSV2BGR);
    });
    pair(r[6], [](CFwImage& i) { i.GaussianBlur(3); },
         [](const cv::Mat& s, cv::Mat& d) { cv::GaussianBlur(s, d, cv::Size(), 3); });
    // The resize reads a 4000 x 3000 background.
    benchmark::RegisterBenchmark(("ours/" + r[7].name).c_str(), [](benchmark::State& state) {
        CFwImage img;
        bench_support::makeReference(img, 4000, 3000);
        img.CopyDispToBack();
        bench_support::warmedLoop(state, [&] {
            img.width = 4000;
            img.height = 3000;
            img.ResizeBilinear(kRefWidth, kRefHeight);
            benchmark::DoNotOptimize(img.dispPixels.data());
        });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("theirs/" + r[7].name).c_str(), [](benchmark::State& state) {
        cv::setNumThreads(1);
        Plane p = bench_support::referencePlane(0, 4000, 3000);
        const cv::Mat src = matOf(p);
        cv::Mat dst;
        bench_support::warmedLoop(state, [&] {
            cv::resize(src, dst, cv::Size(kRefWidth, kRefHeight), 0, 0, cv::INTER_LINEAR);
            benchmark::DoNotOptimize(dst.data);
        });
    })->Unit(benchmark::kMillisecond);
    // The yardstick of the halftone: a copy of one plane into another, both
    // allocated and touched beforehand.
    benchmark::RegisterBenchmark(("ours/" + r[8].name).c_str(), [](benchmark::State& s) {
        ours(s, [](CFwImage& i) { i.HalftoneColorDiffusion(); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("theirs/" + r[8].name).c_str(), [](benchmark::State& state) {
        const Plane from = bench_support::referencePlane();
        Plane to = bench_support::referencePlane(1);
        bench_support::warmedLoop(state, [&] {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
        });
    })->Unit(benchmark::kMillisecond);
    // Planes hold the bottom row first: the other side encodes the picture
    // as shown, top row first, as ours does.
    benchmark::RegisterBenchmark(("ours/" + r[9].name).c_str(), [](benchmark::State& s) {
        ours(s, [](CFwImage& i) { i.SaveFile(pngPath("ours.png").c_str(), 2); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("theirs/" + r[9].name).c_str(), [](benchmark::State& state) {
        Plane p = bench_support::referencePlane();
        cv::Mat shown;
        cv::flip(matOf(p), shown, 0);
        bench_support::warmedLoop(state, [&] { cv::imwrite(pngPath("theirs.png"), shown); });
    })->Unit(benchmark::kMillisecond);
}

// ---- Photo edits, tone maps, the fill turn and the blur ----------------------------
// Rows of the photo-edit kernels (work-plane blurs), the per-byte tone maps, the
// grey picture, the hue shift, the turn with a white fill and the Gaussian.
// The other side keeps its output buffer between calls, as in the rows above.

const std::vector<Row>& speedRows()
{
    static const std::vector<Row> r = {
        {"TentBlur(5, 1)", "sepFilter2D 11 taps", 1.5},
        {"TentBlur(5, 5)", "sepFilter2D 11 taps", 1.5},
        {"WorkGaussianBlur(3)", "GaussianBlur sigma 3", 1.5},
        {"Histogram + Levels 20..230 (histogram stretch)", "normalize min-max", 1.3},
        {"RotateWithFill(15 deg)", "warpAffine linear, white", 1.3},
        {"Grayscale", "BGR2GRAY + GRAY2BGR", 1.0},
        {"ChangeBrightness(30)", "convertTo(1, 30)", 1.0},
        {"Levels 30..225 (contrast)", "convertTo(255 / 195, -39.2)", 1.0},
        {"ChangeHSB(30, 20, 10) ", "BGR2HSV + HSV2BGR", 1.0},
        {"GaussianBlur(3) ", "GaussianBlur sigma 3", 1.0},
        {"GaussianBlur(30)", "GaussianBlur sigma 30", 1.0},
        {"GreyToWork (photo edit)", "BGR2GRAY + GRAY2BGR", 1.0},
        {"Histogram alone (the stretch row's count)", "normalize min-max", 1.3},
    };
    return r;
}

// Ours on the reference picture with a zero work plane, as the photo edits
// find it (each kernel leaves it zero or overwrites it whole).
void oursWithWork(benchmark::State& state, const std::function<void(CFwImage&)>& run)
{
    CFwImage img;
    bench_support::makeReference(img);
    img.CopyDispToBack();
    img.ClearWork();
    bench_support::warmedLoop(state, [&] {
        run(img);
        benchmark::DoNotOptimize(img.workPixels.data());
    });
}

void registerSpeedRows()
{
    const auto& r = speedRows();
    auto pair = [](const Row& row, std::function<void(benchmark::State&)> a,
                   std::function<void(const cv::Mat&, cv::Mat&)> b) {
        benchmark::RegisterBenchmark(("ours/" + row.name).c_str(), a)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("theirs/" + row.name).c_str(), [b](benchmark::State& s) { theirs(s, b); })
            ->Unit(benchmark::kMillisecond);
    };
    auto plain = [](std::function<void(CFwImage&)> f) {
        return [f](benchmark::State& s) { ours(s, f); };
    };
    auto work = [](std::function<void(CFwImage&)> f) {
        return [f](benchmark::State& s) { oursWithWork(s, f); };
    };
    // The tent of radius 5 with divisor 1: weights 1 2 3 4 5 6 5 4 3 2 1.
    const cv::Mat tent = (cv::Mat_<float>(1, 11) << 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1) / 36.0f;
    pair(r[0], work([](CFwImage& i) { i.TentBlur(5, 1); }),
         [tent](const cv::Mat& s, cv::Mat& d) { cv::sepFilter2D(s, d, -1, tent, tent); });
    const cv::Mat flat = (cv::Mat_<float>(1, 11) << 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1) / 12.0f;
    pair(r[1], work([](CFwImage& i) { i.TentBlur(5, 5); }),
         [flat](const cv::Mat& s, cv::Mat& d) { cv::sepFilter2D(s, d, -1, flat, flat); });
    pair(r[2], work([](CFwImage& i) { i.WorkGaussianBlur(3); }),
         [](const cv::Mat& s, cv::Mat& d) { cv::GaussianBlur(s, d, cv::Size(), 3); });
    // As the dialog runs it: the counts of the display it shows, then the stretch.
    pair(r[3], plain([](CFwImage& i) {
             int red[256], green[256], blue[256];
             i.Histogram(red, green, blue);
             benchmark::DoNotOptimize(red);
             i.Levels(0, 255, 20, 230, 0);
         }),
         [](const cv::Mat& s, cv::Mat& d) { cv::normalize(s, d, 0, 255, cv::NORM_MINMAX); });
    // The turn reads the 5000 x 3750 background into a display of the turned size.
    constexpr double kAngle = 15 * 3.14159265358979323846 / 180;
    benchmark::RegisterBenchmark(("ours/" + r[4].name).c_str(), [](benchmark::State& state) {
        CFwImage img;
        bench_support::makeReference(img);
        img.CopyDispToBack();
        bench_support::warmedLoop(state, [&] {
            img.width = kRefWidth;
            img.height = kRefHeight;
            img.RotateWithFill(kAngle);
            benchmark::DoNotOptimize(img.dispPixels.data());
        });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("theirs/" + r[4].name).c_str(), [](benchmark::State& state) {
        cv::setNumThreads(1);
        Plane p = bench_support::referencePlane();
        const cv::Mat src = matOf(p);
        const double s = std::sin(kAngle), c = std::cos(kAngle);
        const cv::Size size(static_cast<int>(kRefWidth * c + kRefHeight * s),
                            static_cast<int>(kRefHeight * c + kRefWidth * s));
        // Display (x, y) reads the source at (x c + (W s - y) s, x s - (W s - y) c).
        const double ws = kRefWidth * s;
        const cv::Mat m = (cv::Mat_<double>(2, 3) << c, -s, ws * s, s, c, -ws * c);
        cv::Mat dst;
        bench_support::warmedLoop(state, [&] {
            cv::warpAffine(src, dst, m, size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                           cv::Scalar(255, 255, 255));
            benchmark::DoNotOptimize(dst.data);
        });
    })->Unit(benchmark::kMillisecond);
    pair(r[5], plain([](CFwImage& i) { i.Grayscale(); }), [](const cv::Mat& s, cv::Mat& d) {
        static thread_local cv::Mat grey;
        cv::cvtColor(s, grey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(grey, d, cv::COLOR_GRAY2BGR);
    });
    pair(r[6], plain([](CFwImage& i) { i.ChangeBrightness(30); }),
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, -1, 1, 30); });
    pair(r[7], plain([](CFwImage& i) { i.Levels(0, 255, 30, 225, 0); }),
         [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, -1, 255.0 / 195, -30 * 255.0 / 195); });
    pair(r[8], plain([](CFwImage& i) { i.ChangeHSB(30, 20, 10); }), [](const cv::Mat& s, cv::Mat& d) {
        static thread_local cv::Mat hsv;
        cv::cvtColor(s, hsv, cv::COLOR_BGR2HSV);
        cv::cvtColor(hsv, d, cv::COLOR_HSV2BGR);
    });
    pair(r[9], plain([](CFwImage& i) { i.GaussianBlur(3); }),
         [](const cv::Mat& s, cv::Mat& d) { cv::GaussianBlur(s, d, cv::Size(), 3); });
    pair(r[10], plain([](CFwImage& i) { i.GaussianBlur(30); }),
         [](const cv::Mat& s, cv::Mat& d) { cv::GaussianBlur(s, d, cv::Size(), 30); });
    pair(r[11], work([](CFwImage& i) { i.GreyToWork(); }), [](const cv::Mat& s, cv::Mat& d) {
        static thread_local cv::Mat grey;
        cv::cvtColor(s, grey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(grey, d, cv::COLOR_GRAY2BGR);
    });
    // The floor of the stretch row: its count alone, which does nothing but
    // count, against the other side's whole normalize.
    pair(r[12], plain([](CFwImage& i) {
             int red[256], green[256], blue[256];
             i.Histogram(red, green, blue);
             benchmark::DoNotOptimize(red);
         }),
         [](const cv::Mat& s, cv::Mat& d) { cv::normalize(s, d, 0, 255, cv::NORM_MINMAX); });
}

// ---- Convolutions, edges and unsharp masks ----------------------------------------
// The kernel convolutions of the draw-outline, sharpen, outline and blur
// commands, the shaded edges and both unsharp masks, each against OpenCV's
// nearest work with the same weights (divided by the divisor, as floats). The
// other side keeps its output buffer (and its temporaries) between calls.

const std::vector<Row>& convolutionRows()
{
    static const std::vector<Row> r = {
        {"Emboss 3 x 3 (draw outline 1, 1)", "filter2D 3 x 3", 1.5},
        {"Sharpen 3 x 3 (strength 1)", "filter2D 3 x 3", 1.5},
        {"EdgesShaded(16, 32)", "Sobel x, y + abs + addWeighted of grey", 1.5},
        {"GaussianUnsharpMask(3, 1)", "GaussianBlur sigma 3 + addWeighted", 1.5},
        {"Outline 7 x 7", "filter2D 7 x 7", 1.3},
        {"Disc 9 x 9", "filter2D 9 x 9", 1.3},
        {"UnsharpMask cone 11 x 11", "filter2D 11 x 11 + addWeighted", 1.3},
        {"Convolve cone 11 x 11", "filter2D 11 x 11", 1.0},
        {"Convolve identity 1 x 1", "memcpy of one plane", 10},
    };
    return r;
}

// A kernel as the commands pass it, with the divisor.
struct BenchKernel {
    int n, divisor;
    std::vector<short> w;
};

BenchKernel embossKernel()
{
    const DirectionalKernel k = reversedRows(*MakeDirectionalKernel(0, 1, 1));
    return {3, 1, std::vector<short>(k.weights.begin(), k.weights.begin() + 9)};
}

// The commands' kernels: sharpen at strength 1, the outline, the 9 x 9 disc.
template <std::size_t N>
BenchKernel benchKernel(int n, int divisor, const std::array<short, N>& w)
{
    return {n, divisor, std::vector<short>(w.begin(), w.end())};
}

BenchKernel sharpenKernel() { return benchKernel(3, 5, kernels::sharpenKernel(1)); }
BenchKernel outlineKernel() { return benchKernel(7, 1, kernels::outlineKernel()); }
BenchKernel discKernel() { return benchKernel(9, 57, kernels::discKernel()); }

BenchKernel coneKernel11()
{
    const kernels::ConeKernel c = kernels::coneKernel(5);
    return {c.n, c.divisor, std::vector<short>(c.weights.begin(), c.weights.begin() + c.n * c.n)};
}

// The weights over the divisor, rows flipped: the other side's rows run top
// down, ours bottom up.
cv::Mat floatKernel(const BenchKernel& k)
{
    cv::Mat m(k.n, k.n, CV_32F);
    for (int i = 0; i < k.n; ++i)
        for (int j = 0; j < k.n; ++j)
            m.at<float>(k.n - 1 - i, j) =
                static_cast<float>(k.w[static_cast<std::size_t>(i * k.n + j)]) / static_cast<float>(k.divisor);
    return m;
}

void registerConvolutionRows()
{
    const auto& r = convolutionRows();
    auto pair = [](const Row& row, std::function<void(CFwImage&)> a, std::function<void(const cv::Mat&, cv::Mat&)> b) {
        benchmark::RegisterBenchmark(("ours/" + row.name).c_str(), [a](benchmark::State& s) { ours(s, a); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("theirs/" + row.name).c_str(), [b](benchmark::State& s) { theirs(s, b); })
            ->Unit(benchmark::kMillisecond);
    };
    auto convolution = [&pair](const Row& row, const BenchKernel& k) {
        const cv::Mat f = floatKernel(k);
        pair(row, [k](CFwImage& i) { i.Convolve(k.w.data(), k.n, k.divisor); },
             [f](const cv::Mat& s, cv::Mat& d) { cv::filter2D(s, d, -1, f, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101); });
    };
    convolution(r[0], embossKernel());
    convolution(r[1], sharpenKernel());
    // The other side's gradients of the grey picture, made beforehand.
    pair(r[2], [](CFwImage& i) { i.EdgesShaded(16, 32); }, [](const cv::Mat& s, cv::Mat& d) {
        static thread_local cv::Mat grey, gx, gy, ax, ay;
        if (grey.empty())
            cv::cvtColor(s, grey, cv::COLOR_BGR2GRAY);
        cv::Sobel(grey, gx, CV_16S, 1, 0);
        cv::Sobel(grey, gy, CV_16S, 0, 1);
        cv::convertScaleAbs(gx, ax);
        cv::convertScaleAbs(gy, ay);
        cv::addWeighted(ax, 0.5, ay, 0.5, 0, d);
    });
    pair(r[3], [](CFwImage& i) { i.GaussianUnsharpMask(3, 1.0f); }, [](const cv::Mat& s, cv::Mat& d) {
        static thread_local cv::Mat blurred;
        cv::GaussianBlur(s, blurred, cv::Size(), 3);
        cv::addWeighted(s, 2.0, blurred, -1.0, 0, d);
    });
    convolution(r[4], outlineKernel());
    convolution(r[5], discKernel());
    const BenchKernel cone = coneKernel11();
    const cv::Mat coneF = floatKernel(cone);
    pair(r[6], [cone](CFwImage& i) { i.UnsharpMask(cone.w.data(), cone.n, cone.divisor, 2.5f); },
         [coneF](const cv::Mat& s, cv::Mat& d) {
             static thread_local cv::Mat blurred;
             cv::filter2D(s, blurred, -1, coneF, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
             cv::addWeighted(s, 3.5, blurred, -2.5, 0, d);
         });
    convolution(r[7], cone);
    // The fixed cost of the convolution path per pixel.
    const short one = 1;
    benchmark::RegisterBenchmark(("ours/" + r[8].name).c_str(), [one](benchmark::State& s) {
        ours(s, [one](CFwImage& i) { i.Convolve(&one, 1, 1); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("theirs/" + r[8].name).c_str(), [](benchmark::State& state) {
        const Plane from = bench_support::referencePlane();
        Plane to = bench_support::referencePlane(1);
        bench_support::warmedLoop(state, [&] {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
        });
    })->Unit(benchmark::kMillisecond);
}

// The yardstick of the streaming rows: a copy of the reference picture's
// bytes into a plane touched beforehand.
void registerCopy()
{
    benchmark::RegisterBenchmark("memcpy of one plane", [](benchmark::State& state) {
        const Plane from = bench_support::referencePlane();
        Plane to = bench_support::referencePlane(1);
        bench_support::warmedLoop(state, [&] {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
        });
    })->Unit(benchmark::kMillisecond);
}

class Collecting : public benchmark::ConsoleReporter {
public:
    struct Best {
        double ms, faults;
    };
    std::map<std::string, Best> best;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions, the best of them (the least disturbed on a
        // shared machine), with its faults.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                const auto f = run.counters.find("minflt");
                const Best b{run.GetAdjustedCPUTime(), f == run.counters.end() ? 0.0 : f->second.value};
                const auto [at, fresh] = best.try_emplace(run.run_name.function_name, b);
                if (!fresh && b.ms < at->second.ms)
                    at->second = b;
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    platform::LoadIK5Libraries();
    registerAll();
    registerSpeedRows();
    registerConvolutionRows();
    registerCopy();
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto copy = reporter.best.find("memcpy of one plane");
    if (copy != reporter.best.end())
        std::printf("\nmemcpy of one plane: %.1f ms, %.0f faults\n", copy->second.ms, copy->second.faults);
    std::printf("\n| work (CPU time) | ours ms | faults | theirs | theirs ms | faults | ratio | target | ours / memcpy |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    std::vector<Row> all = rows();
    all.insert(all.end(), speedRows().begin(), speedRows().end());
    all.insert(all.end(), convolutionRows().begin(), convolutionRows().end());
    for (const Row& row : all) {
        const auto a = reporter.best.find("ours/" + row.name), b = reporter.best.find("theirs/" + row.name);
        if (a == reporter.best.end() || b == reporter.best.end())
            continue;
        const Collecting::Best& o = a->second;
        const Collecting::Best& t = b->second;
        const double ratio = o.ms / t.ms;
        char versusCopy[32] = "";
        if (copy != reporter.best.end())
            std::snprintf(versusCopy, sizeof versusCopy, "%.2fx", o.ms / copy->second.ms);
        std::printf("| %s | %.1f | %.0f | %s | %.1f | %.0f | %.2fx | <= %.1fx%s | %s |\n", row.name.c_str(), o.ms,
                    o.faults, row.theirs.c_str(), t.ms, t.faults, ratio, row.target,
                    ratio <= row.target ? "" : " (missed)", versusCopy);
    }
    std::error_code ec;
    const auto oursSize = std::filesystem::file_size(pngPath("ours.png"), ec);
    const auto theirsSize = std::filesystem::file_size(pngPath("theirs.png"), ec);
    if (!ec)
        std::printf("\nPNG files: ours %llu bytes, theirs %llu bytes\n", static_cast<unsigned long long>(oursSize),
                    static_cast<unsigned long long>(theirsSize));
    benchmark::Shutdown();
    return 0;
}
