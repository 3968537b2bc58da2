// Polygon-region tools and the outline hit test on the reference picture.
#include "CFwImage.h"
#include "OutlineGeometry.h"
#include "PolygonRegion.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace bench_support;
using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

// A fish-like closed outline of n points around (cx, cy): an ellipse with a
// wavy edge, so that rows cross it at several places near the tail.
std::vector<Point> fishOutline(int n, double cx, double cy, double rx, double ry)
{
    std::vector<Point> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * 3.14159265358979 * i / n;
        const double wave = 1.0 + 0.08 * std::sin(23.0 * t);
        pts.push_back({static_cast<int>(cx + rx * wave * std::cos(t)), static_cast<int>(cy + ry * wave * std::sin(t))});
    }
    return pts;
}

void setupReference(CFwImage& img)
{
    makeReference(img);
    img.backPixels = referencePlane(1);
}

} // namespace

// The cut-out of the fish: over plane and display of the whole picture.
static void BM_CutOutRegion(benchmark::State& state)
{
    CFwImage img;
    setupReference(img);
    const PolygonRegion region(fishOutline(2000, 2500, 1875, 2200, 1600));
    for (auto _ : state) {
        Rect box = region.boundingBox();
        benchmark::DoNotOptimize(img.CutOutRegion(&region, &box, 255, 255, 255));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CutOutRegion)->Unit(benchmark::kMillisecond);

// The same when over plane and display must first be allocated, as in the
// cut-out program's first cut.
static void BM_CutOutRegionNewPlanes(benchmark::State& state)
{
    CFwImage img;
    setupReference(img);
    const PolygonRegion region(fishOutline(2000, 2500, 1875, 2200, 1600));
    for (auto _ : state) {
        state.PauseTiming();
        img.FreeOver();
        img.dispPixels.reset();
        state.ResumeTiming();
        Rect box = region.boundingBox();
        benchmark::DoNotOptimize(img.CutOutRegion(&region, &box, 255, 255, 255));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CutOutRegionNewPlanes)->Unit(benchmark::kMillisecond);

// Building the region of that outline, which the callers do before the cut-out.
static void BM_BuildRegion2000(benchmark::State& state)
{
    const std::vector<Point> outline = fishOutline(2000, 2500, 1875, 2200, 1600);
    for (auto _ : state) {
        PolygonRegion region(outline);
        benchmark::DoNotOptimize(region);
    }
}
BENCHMARK(BM_BuildRegion2000)->Unit(benchmark::kMillisecond);

// Both blur passes over a 1000 x 1000 box, reach r = 20 (sigma = 20 / 3).
static void BM_RegionBlur1000(benchmark::State& state)
{
    CFwImage img;
    setupReference(img);
    const PolygonRegion region(fishOutline(500, 2500, 1875, 520, 480));
    for (auto _ : state) {
        state.PauseTiming();
        img.backPixels = referencePlane(1); // the blur leaves the box blurred in the background
        state.ResumeTiming();
        Rect box{2000, 1375, 3000, 2375};
        benchmark::DoNotOptimize(img.RegionBlur(&region, &box, 20.0 / 3.0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RegionBlur1000)->Unit(benchmark::kMillisecond);

// A click that hits no edge: every half-width over every edge is tried.
static void BM_HitTestOutlineEdgeMiss(benchmark::State& state)
{
    const std::vector<Point> outline = fishOutline(2000, 2500, 1875, 2200, 1600);
    const int limit = static_cast<int>(state.range(0));
    EdgeBand band;
    for (auto _ : state)
        benchmark::DoNotOptimize(HitTestOutlineEdge(band, outline, limit, 2500, 1875));
}
BENCHMARK(BM_HitTestOutlineEdgeMiss)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// A click near the last edge at a wide half-width.
static void BM_HitTestOutlineEdgeLate(benchmark::State& state)
{
    const std::vector<Point> outline = fishOutline(2000, 2500, 1875, 2200, 1600);
    const Point& p = outline.back();
    EdgeBand band;
    for (auto _ : state)
        benchmark::DoNotOptimize(HitTestOutlineEdge(band, outline, 10, p.x - 7, p.y));
}
BENCHMARK(BM_HitTestOutlineEdgeLate)->Unit(benchmark::kMicrosecond);
