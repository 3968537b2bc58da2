// Repaints of the reference picture into a full-HD screen surface.
#include "CFwImage.h"
#include "QtDrawContext.h"
#include "Reference.h"

#include <QImage>

#include <benchmark/benchmark.h>

using namespace bench_support;

static void BM_DrawFitIntoFullHd(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    QImage surface(1920, 1080, QImage::Format_RGB32);
    // 3750 rows times 1000 / 3750 gives 1000 rows, and 5000 columns give about 1333, which fits in
    // 1920.
    const float zoom = 1000.0f / 3750.0f; // fit for a 1920 x 1000 client
    for (auto _ : state) {
        // A fresh draw context over the same surface is made in each iteration; ClobberMemory
        // keeps the writes into the surface from being dropped.
        platform::QImageDrawContext dc(surface);
        img.Draw(dc, zoom);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFitIntoFullHd)->Unit(benchmark::kMillisecond);

static void BM_DrawVisiblePartActualSize(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    QImage surface(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        platform::QImageDrawContext dc(surface);
        // Only the top-left 1920 x 1080 part is drawn, at zoom 1.
        img.DrawVisiblePart(dc, {0, 0, 1920, 1080}, 1.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawVisiblePartActualSize)->Unit(benchmark::kMillisecond);
