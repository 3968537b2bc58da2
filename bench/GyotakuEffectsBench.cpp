// The gyotaku effects and the families they are built from: transparent and
// painted gyotaku at the filter program's working size (1920 x 1080) and on the
// reference picture, the oil painting, the halftone screens, the uniform spray,
// metal and the glow family.
//
// The BM_Magick* runs time ImageMagick's nearest operations on the same picture
// in the same run, single-threaded (MAGICK_THREAD_LIMIT=1), when its convert
// program is installed (GYO_MAGICK_CONVERT, default /usr/bin/convert-im6.q16);
// BM_MagickReadOnly is the read of the picture alone, to be subtracted. They
// are skipped without it. The product never calls ImageMagick.
#include "CFwImage.h"
#include "Reference.h"
#include "effects/Kernels.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void sizeArgs(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({bench_support::kRefWidth, bench_support::kRefHeight})->Unit(benchmark::kMillisecond);
}

struct Picture {
    CFwImage img;
    Plane original;
    Picture(int w, int h)
    {
        bench_support::makeReference(img, w, h);
        original = img.dispPixels.clone();
    }
    // The command's start: display and background both the picture.
    void reset()
    {
        img.dispPixels = original.clone();
        img.CopyDispToBack();
    }
};

// Runs op on a fresh copy of the picture per iteration (the copy untimed).
template <class Op>
void runOnPicture(benchmark::State& state, Op op)
{
    Picture p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
        op(p.img);
        benchmark::DoNotOptimize(p.img.dispPixels.data());
    }
}

// ---- The gyotaku effects --------------------------------------------------------

void BM_TransparentGyotaku(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.TransparentGyotaku(2, 0.2); });
}
BENCHMARK(BM_TransparentGyotaku)->Apply(sizeArgs);

// Oil painting of radius u and roughness 5u, then the unsharp mask with the
// cone kernel of strength l (the filter program's build runs in the progress
// frame).
void paintedGyotaku(CFwImage& img, int u, int l)
{
    img.OilPainting(u, 5 * u);
    img.CopyDispToBack();
    const kernels::ConeKernel k = kernels::coneKernel(l);
    img.unsharpMaskIn(CFwImage::RowFrame::Progress, k.data(), k.n, k.divisor, 0.5f * static_cast<float>(l));
}

void BM_PaintedGyotaku_u2_l2(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { paintedGyotaku(img, 2, 2); });
}
BENCHMARK(BM_PaintedGyotaku_u2_l2)->Apply(sizeArgs);

void BM_PaintedGyotaku_u5_l5(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { paintedGyotaku(img, 5, 5); });
}
BENCHMARK(BM_PaintedGyotaku_u5_l5)->Apply(sizeArgs);

// ---- Families -------------------------------------------------------------------

void BM_OilPainting(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(2));
    runOnPicture(state, [r](CFwImage& img) { img.OilPainting(r, 5 * r); });
}
BENCHMARK(BM_OilPainting)
    ->Args({1920, 1080, 2})
    ->Args({1920, 1080, 5})
    ->Args({bench_support::kRefWidth, bench_support::kRefHeight, 5})
    ->Unit(benchmark::kMillisecond);

int g_matrix[16] = {0, 128, 32, 160, 192, 64, 224, 96, 48, 176, 16, 144, 240, 112, 208, 80};

void BM_HalftoneColorOrdered(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.HalftoneColorOrdered(g_matrix, 4); });
}
BENCHMARK(BM_HalftoneColorOrdered)->Apply(sizeArgs);

void BM_HalftoneMonoOrdered(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.HalftoneMonoOrdered(g_matrix, 4); });
}
BENCHMARK(BM_HalftoneMonoOrdered)->Apply(sizeArgs);

void BM_HalftoneColorDiffusion(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.HalftoneColorDiffusion(); });
}
BENCHMARK(BM_HalftoneColorDiffusion)->Apply(sizeArgs);

void BM_HalftoneMonoDiffusion(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.HalftoneMonoDiffusion(); });
}
BENCHMARK(BM_HalftoneMonoDiffusion)->Apply(sizeArgs);

void BM_SprayUniform10(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.SprayUniform(10); });
}
BENCHMARK(BM_SprayUniform10)->Apply(sizeArgs);

void BM_SandPainting100(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.SandPainting(100); });
}
BENCHMARK(BM_SandPainting100)->Apply(sizeArgs);

void BM_MetallizeGray(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.MetallizeGray(40); });
}
BENCHMARK(BM_MetallizeGray)->Apply(sizeArgs);

void BM_Illustration(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.Illustration(30, 100); });
}
BENCHMARK(BM_Illustration)->Apply(sizeArgs);

void BM_LineMosaicHorizontal(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.LineMosaicHorizontal(10, 10); });
}
BENCHMARK(BM_LineMosaicHorizontal)->Apply(sizeArgs);

void BM_Pearl(benchmark::State& state)
{
    runOnPicture(state, [](CFwImage& img) { img.Pearl(150); });
}
BENCHMARK(BM_Pearl)->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// ---- ImageMagick, single-threaded, on the same picture --------------------------

std::string magickConvert()
{
    const char* env = std::getenv("GYO_MAGICK_CONVERT");
    const std::string path = env ? env : "/usr/bin/convert-im6.q16";
    return std::ifstream(path).good() ? path : std::string();
}

// The reference picture as a binary PPM (top row first), written once.
std::string referencePpm(int w, int h)
{
    const std::string path =
        bench_support::benchFolder() + "/gyotaku_" + std::to_string(w) + "x" + std::to_string(h) + ".ppm";
    if (std::ifstream(path).good())
        return path;
    const Plane p = bench_support::referencePlane(0, w, h);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int r = h - 1; r >= 0; --r) {
        const BYTE* row = p.row(r);
        for (int x = 0; x < w; ++x) {
            const char rgb[3] = {static_cast<char>(row[3 * x + 2]), static_cast<char>(row[3 * x + 1]),
                                 static_cast<char>(row[3 * x])};
            out.write(rgb, 3);
        }
    }
    return path;
}

void runMagick(benchmark::State& state, const std::string& operation)
{
    const std::string convert = magickConvert();
    if (convert.empty()) {
        state.SkipWithError("ImageMagick's convert is not installed");
        for (auto _ : state) {
        }
        return;
    }
    const std::string in = referencePpm(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string cmd = "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 " + convert + " " + in + " " + operation +
                            " null: 2>/dev/null";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("convert failed");
            break;
        }
    }
}

void magickArgs(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})
        ->Args({bench_support::kRefWidth, bench_support::kRefHeight})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->UseRealTime();
}

void BM_MagickReadOnly(benchmark::State& state) { runMagick(state, ""); }
BENCHMARK(BM_MagickReadOnly)->Apply(magickArgs);
void BM_MagickPaint5(benchmark::State& state) { runMagick(state, "-paint 5"); }
BENCHMARK(BM_MagickPaint5)->Apply(magickArgs);
void BM_MagickPaint2(benchmark::State& state) { runMagick(state, "-paint 2"); }
BENCHMARK(BM_MagickPaint2)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
void BM_MagickOrderedDither4x4(benchmark::State& state) { runMagick(state, "-ordered-dither o4x4"); }
BENCHMARK(BM_MagickOrderedDither4x4)->Apply(magickArgs);
// Two levels per channel with Floyd-Steinberg diffusion: the counterpart of
// the colour diffusion screen.
void BM_MagickFloydSteinberg(benchmark::State& state) { runMagick(state, "-dither FloydSteinberg -posterize 2"); }
BENCHMARK(BM_MagickFloydSteinberg)->Apply(magickArgs);
void BM_MagickSpread5(benchmark::State& state) { runMagick(state, "-spread 5"); }
BENCHMARK(BM_MagickSpread5)->Apply(magickArgs);

} // namespace
