// Polygon-region tools and the outline hit test on the reference picture;
// the region of a shape of 200 000 points and Plakett's load of it.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "OutlineGeometry.h"
#include "PolygonRegion.h"
#include "Profile.h"
#include "Reference.h"
#include "ShapeFiles.h"
#include "ShapeHost.h"
#include "ShapeModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// ---- A shape of 200 000 points on a 5000 x 5000 canvas ----------------------------------

namespace {

constexpr int kCanvasSide = 5000;
constexpr int kBigShapePoints = 200000;

// Kind 0: a detailed outline (a wavy ellipse over most of the canvas), a few
// crossings a row. Kind 1: points at random over the canvas, as a damaged or
// hostile file may hold; every row crosses about a third of the edges.
std::vector<Point> bigShape(int kind)
{
    if (kind == 0)
        return fishOutline(kBigShapePoints, kCanvasSide / 2.0, kCanvasSide / 2.0, 2200, 2200);
    std::vector<Point> pts;
    std::uint32_t state = 12345;
    auto draw = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % kCanvasSide);
    };
    for (int i = 0; i < kBigShapePoints; ++i) {
        const int x = draw();
        pts.push_back({x, draw()});
    }
    return pts;
}

class CanvasHost : public ShapeHost {
public:
    int rows = 0, sel = -1;
    int GetListItemCount() const override { return rows; }
    void InsertListItem(const std::string&, int) override { ++rows; }
    void ResetList() override { rows = 0; }
    void SetListSel(int row) override { sel = row; }
    int GetListSel() const override { return sel; }
    // The list's selection handler runs as the frame runs it.
    void SelectShapeFromList() override
    {
        if (ShapeModel* m = ShapeModel::of(g_pDoc))
            m->OnSelchangeList();
    }
    int canvasWidth() const override { return kCanvasSide; }
    int canvasHeight() const override { return kCanvasSide; }
    platform::Rect clientRect() const override { return {0, 0, 1200, 900}; }
};

} // namespace

// The region of the shape on the canvas, as the layers and the rendering
// build it.
static void BM_BuildRegionOf200000Points(benchmark::State& state)
{
    const std::vector<Point> shape = bigShape(static_cast<int>(state.range(0)));
    std::size_t spans = 0;
    for (auto _ : state) {
        PolygonRegion region(shape, Rect{0, 0, kCanvasSide, kCanvasSide});
        spans = 0;
        for (int y = region.firstRow(); y < region.endRow(); ++y)
            spans += region.rowSpans(y).size();
        benchmark::DoNotOptimize(region);
    }
    state.counters["spans"] = static_cast<double>(spans);
}
BENCHMARK(BM_BuildRegionOf200000Points)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Plakett's load of a document file holding the base shape and that shape.
static void BM_LoadDocumentWith200000PointShape(benchmark::State& state)
{
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("region_bench_" + std::to_string(::getpid()));
    ::setenv("DEXTREL_WORK_DIR", work.c_str(), 1);
    platform::MemoryProfile profile;
    platform::setProfile(&profile);
    CanvasHost host;
    setShapeHost(&host);
    {
        CDextrelDoc doc;
        doc.CreateWorkFolder();
        ShapeModel& model = ShapeModel::attach(doc);
        model.OnResetShapeSet();
        DocumentFileData data;
        data.width = data.height = kCanvasSide;
        auto record = [](std::vector<Point> outline, std::uint8_t red) {
            ShapeRecord s;
            s.red = red;
            const std::size_t n = outline.size();
            s.geometry.outline = std::move(outline);
            for (auto* colour : {&s.geometry.outlineRed, &s.geometry.outlineGreen, &s.geometry.outlineBlue})
                colour->assign(n, 0);
            s.geometry.outlineFixed.assign(n, 0);
            return s;
        };
        data.shapes.push_back(record({{0, 0}, {0, kCanvasSide}, {kCanvasSide, kCanvasSide}, {kCanvasSide, 0}}, 255));
        data.shapes.push_back(record(bigShape(static_cast<int>(state.range(0))), 90));
        const std::string path = (work / "big.wbx").string();
        const std::string bytes = encodeDocumentFile(data);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        for (auto _ : state)
            if (!model.LoadDocumentFile(path))
                state.SkipWithError("the document did not load");
        state.counters["bytes"] = static_cast<double>(bytes.size());
        ShapeModel::detach(doc);
    }
    setShapeHost(nullptr);
    platform::setProfile(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
}
BENCHMARK(BM_LoadDocumentWith200000PointShape)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
