// Cell effects on the reference picture: shape mosaics, disc patterns, glass
// cells, square pyramid, random polygons and hue gradients.
//
// "cell_tests/s" counts the cell-membership decisions the effects stand for:
// every position of every cell box (random polygons: of every 4 cw x 4 ch scan
// box) once per scan, as a pixel-by-pixel region test would make them.
#include "CFwImage.h"
#include "Reference.h"
#include "effects/TriangleLattice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

using namespace bench_support;

namespace {

// Every effect bench starts from this picture, with backPixels taken from referencePlane(1).
void setupReference(CFwImage& img)
{
    makeReference(img);
    img.backPixels = referencePlane(1);
}

void runEffect(benchmark::State& state, const std::function<void(CFwImage&)>& effect, double cellTests)
{
    // The image is made once per bench and not reset between iterations, so each run starts from
    // what the previous run left.
    CFwImage img;
    setupReference(img);
    for (auto _ : state) {
        effect(img);
        // ClobberMemory keeps the compiler from dropping the effect's stores as unused.
        benchmark::ClobberMemory();
    }
    // With kIsIterationInvariantRate the value is multiplied by the iterations and divided by the
    // elapsed time, so cellTests is the count for a single run. Benches passing 0 report 0 cell
    // tests.
    state.counters["cell_tests/s"] = benchmark::Counter(cellTests, benchmark::Counter::kIsIterationInvariantRate);
    // The whole reference picture counts as processed once per run, whatever part the effect
    // changes.
    state.counters["pixels/s"] = benchmark::Counter(double(kRefWidth) * kRefHeight,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// Box positions of the hexagon cells (extraColumns 2: mosaic, 3: discs).
double hexagonBoxPositions(int side, int extraColumns)
{
    const effects::TriangleLattice t(side, kRefWidth, kRefHeight, extraColumns, 2);
    double total = 0;
    effects::forEachHexagonCell(t, [&](const effects::LatticeCell& c) {
        // Positions of the box, inclusive at both ends; boxTop is not below boxBottom. A box from
        // x 10 to 29 and y 5 to 24 adds 20 × 20 = 400.
        total += double(c.boxRight - c.boxLeft + 1) * (c.boxTop - c.boxBottom + 1);
    });
    return total;
}

double randomBoxPositions(int n, int m)
{
    const double cw = kRefWidth / n + 1, ch = kRefHeight / m + 1;
    // There are (n + 1) × (m + 1) grid points, each with a 4cw × 4ch scan box, that is 16·cw·ch
    // positions. For n = 2 and m = 1 this gives 3 × 2 × 16 = 96 times cw·ch.
    return double(n + 1) * (m + 1) * 16 * cw * ch;
}

// The slider's smallest n (each bench takes m from n as the callers do).
constexpr int kRandomN = std::min(kRefWidth, kRefHeight) / 25;

} // namespace

static void BM_HexagonMosaic(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    // The count is doubled, as two scans of every hexagon box.
    runEffect(state, [side](CFwImage& i) { i.HexagonMosaic(side); }, 2 * hexagonBoxPositions(side, 2));
}
BENCHMARK(BM_HexagonMosaic)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);

static void BM_TriangleMosaic(benchmark::State& state)
{
    // 0 cell tests, so this bench's cell_tests/s reads 0 and only pixels/s is meaningful.
    runEffect(state, [](CFwImage& i) { i.TriangleMosaic(20); }, 0);
}
BENCHMARK(BM_TriangleMosaic)->Unit(benchmark::kMillisecond);

static void BM_DiamondMosaic(benchmark::State& state)
{
    runEffect(state, [](CFwImage& i) { i.DiamondMosaic(20); }, 0);
}
BENCHMARK(BM_DiamondMosaic)->Unit(benchmark::kMillisecond);

static void BM_RandomTriangles(benchmark::State& state)
{
    // m follows the picture's aspect ratio and is truncated: n = 40 on a 1000 × 750 picture gives
    // m = 30.
    const int n = static_cast<int>(state.range(0)), m = n * kRefHeight / kRefWidth;
    runEffect(state, [n, m](CFwImage& i) { i.RandomTriangles(n, m); }, 2 * randomBoxPositions(n, m));
}
BENCHMARK(BM_RandomTriangles)->Arg(kRandomN)->Arg(1875)->Unit(benchmark::kMillisecond);

static void BM_RandomRectangles(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0)), m = n * kRefHeight / kRefWidth;
    runEffect(state, [n, m](CFwImage& i) { i.RandomRectangles(n, m); }, 2 * randomBoxPositions(n, m));
}
BENCHMARK(BM_RandomRectangles)->Arg(kRandomN)->Arg(1875)->Unit(benchmark::kMillisecond);

static void BM_Discs(benchmark::State& state)
{
    // Counted on the lattice with 3 extra columns, the one the discs use, and doubled like the
    // mosaic.
    runEffect(state, [](CFwImage& i) { i.Discs(20, 16.0 / 20, 0, 0, 0); }, 2 * hexagonBoxPositions(20, 3));
}
BENCHMARK(BM_Discs)->Unit(benchmark::kMillisecond);

static void BM_Spheres(benchmark::State& state)
{
    runEffect(state, [](CFwImage& i) { i.Spheres(20, 5, 50, 16.0 / 20, 0, 0, 0, 2); }, 2 * hexagonBoxPositions(20, 3));
}
BENCHMARK(BM_Spheres)->Unit(benchmark::kMillisecond);

static void BM_GlassTriangles(benchmark::State& state)
{
    runEffect(state, [](CFwImage& i) { i.GlassTriangles(10, 10); }, 0);
}
BENCHMARK(BM_GlassTriangles)->Unit(benchmark::kMillisecond);

static void BM_GlassHexagons(benchmark::State& state)
{
    runEffect(state, [](CFwImage& i) { i.GlassHexagons(10, 10); }, 0);
}
BENCHMARK(BM_GlassHexagons)->Unit(benchmark::kMillisecond);

static void BM_SquarePyramid(benchmark::State& state)
{
    runEffect(state, [](CFwImage& i) { i.SquarePyramid(40, 40, 20, 20); }, 0);
}
BENCHMARK(BM_SquarePyramid)->Unit(benchmark::kMillisecond);

static void BM_HueGradientRotation(benchmark::State& state)
{
    runEffect(state, [](CFwImage& i) { i.HueGradientRotation(5, 0); }, 0);
}
BENCHMARK(BM_HueGradientRotation)->Unit(benchmark::kMillisecond);

static void BM_HueGradientHexagonRotation(benchmark::State& state)
{
    // Counted once here, not doubled like the other hexagon benches.
    runEffect(state, [](CFwImage& i) { i.HueGradientHexagonRotation(20, 5, 0); }, hexagonBoxPositions(20, 2));
}
BENCHMARK(BM_HueGradientHexagonRotation)->Unit(benchmark::kMillisecond);

// Making the cells' pixel spans: the platform's region against the
// allocation-free cell polygon, for the hexagon cells of side 5.
static void BM_HexagonCellSpans(benchmark::State& state)
{
    // Arg 1 measures the platform's PolygonRegion and Arg 0 the CellPolygon. Both sum span widths
    // over the same cells, so the two times compare directly.
    const bool region = state.range(0) != 0;
    const effects::TriangleLattice t(5, kRefWidth, kRefHeight, 2, 2);
    // cells grows over all iterations, so with kIsRate the counter is cells per second of the
    // whole run.
    long long cells = 0;
    for (auto _ : state) {
        long long pixels = 0;
        effects::forEachHexagonCell(t, [&](const effects::LatticeCell& c) {
            if (region) {
                // A region is built for every cell, so its construction is part of the time.
                const platform::PolygonRegion r(std::span<const platform::Point>(c.corners, 6));
                for (int y = r.firstRow(); y < r.endRow(); ++y)
                    for (const platform::Span& s : r.rowSpans(y))
                        pixels += s.x1 - s.x0;
            } else {
                const effects::CellPolygon p = c.polygon();
                // A fixed stack array of kMaxSpans spans; rowSpans returns how many it filled for
                // row y.
                effects::Span spans[effects::CellPolygon::kMaxSpans];
                for (int y = p.firstRow(); y < p.endRow(); ++y) {
                    const int n = p.rowSpans(y, spans);
                    for (int k = 0; k < n; ++k)
                        pixels += spans[k].x1 - spans[k].x0;
                }
            }
            ++cells;
        });
        // Keeps the pixel sum, and with it the span work, from being optimised away.
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HexagonCellSpans)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
