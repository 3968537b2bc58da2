// The layout program's shape compositor and the rendering of the current
// shape on a 1920 x 1080 canvas: building the two layers for ten visible
// shapes (fish-sized outlines in plain fill and the three gradients), and a
// re-render of a fish-sized (600 x 400) current shape after a transform, a
// point drag and a recolour. Last, as they replace the scene's shapes: a
// document file of 40 000 small shapes loaded (each new top shape made
// current in turn, as the list selection does) and the fish import of an
// outline of 60 000 points.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "Profile.h"
#include "ShapeHost.h"
#include "ShapeModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using platform::Point;
using platform::Rect;

namespace {

constexpr int kW = 1920, kH = 1080;

class BenchHost : public ShapeHost {
public:
    int rows = 0, sel = -1;
    // When set, the list's selection handler runs as the frame runs it.
    bool routeSelection = false;
    int GetListItemCount() const override { return rows; }
    void InsertListItem(const std::string&, int) override { ++rows; }
    void ResetList() override { rows = 0; }
    void SetListSel(int row) override { sel = row; }
    int GetListSel() const override { return sel; }
    void SelectShapeFromList() override
    {
        if (ShapeModel* m = routeSelection ? ShapeModel::of(g_pDoc) : nullptr)
            m->OnSelchangeList();
    }
    int canvasWidth() const override { return kW; }
    int canvasHeight() const override { return kH; }
    platform::Rect clientRect() const override { return {0, 0, kW, kH}; }
};

// A fish-like closed outline of n points round (cx, cy), wavy at the edge.
std::vector<Point> fishOutline(int n, double cx, double cy, double rx, double ry)
{
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * 3.14159265358979 * i / n;
        const double wave = 1.0 + 0.05 * std::sin(23.0 * t);
        pts.push_back({static_cast<int>(cx + rx * wave * std::cos(t)), static_cast<int>(cy + ry * wave * std::sin(t))});
    }
    return pts;
}

// A layout document with the base shape and nine fish of 600 x 400 spread
// over the canvas, their types cycling through plain, circular, linear and
// spreading linear; shape 5 is current.
struct Scene {
    std::filesystem::path work;
    platform::MemoryProfile profile;
    BenchHost host;
    std::unique_ptr<CDextrelDoc> doc;
    ShapeModel* model = nullptr;
    std::unique_ptr<CFwImage> picture;

    Scene()
    {
        work = std::filesystem::temp_directory_path() / ("compositor_bench_" + std::to_string(::getpid()));
        ::setenv("DEXTREL_WORK_DIR", work.c_str(), 1);
        platform::setProfile(&profile);
        setShapeHost(&host);
        doc = std::make_unique<CDextrelDoc>();
        doc->CreateWorkFolder();
        model = &ShapeModel::attach(*doc);
        model->OnResetShapeSet();
        for (int i = 0; i < 9; ++i) {
            model->AddNewShape();
            const int k = doc->m_nCurShape;
            const double cx = 320 + (i % 3) * 640, cy = 200 + (i / 3) * 340;
            model->ClearCurrentOutline();
            model->ClearGradientPoints();
            for (Point p : fishOutline(400, cx, cy, 300, 200))
                model->AppendOutlinePoint(p.x, p.y, 0, 0, 0, 0);
            const int g[3][2] = {{-250, -20}, {0, 40}, {250, 80}};
            for (int j = 0; j < 3; ++j)
                model->AppendGradientPoint(static_cast<int>(cx) + g[j][0], static_cast<int>(cy) + g[j][1],
                                           static_cast<std::uint8_t>(60 * j), static_cast<std::uint8_t>(200 - 70 * j),
                                           static_cast<std::uint8_t>(90 + 50 * j));
            model->m_shapeGradientType[static_cast<std::size_t>(k)] = i % 4;
            model->WritePointSetFile(k);
        }
        picture = std::make_unique<CFwImage>(kW + 200, kH + 100, 30, 90, 150);
    }
    ~Scene()
    {
        ShapeModel::detach(*doc);
        doc.reset();
        setShapeHost(nullptr);
        platform::setProfile(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }
    void makeCurrent(int k)
    {
        doc->m_nCurShape = k;
        model->CompositeShapes(k);
        model->CompositeShapesAbove(k);
        model->LoadShapeGeometry(k);
    }
    Rect planeBox() const
    {
        Rect r{kW, kH, -1, -1};
        for (Point p : model->m_outline) {
            const int row = kH - 1 - p.y;
            r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
            r.top = std::min(r.top, row), r.bottom = std::max(r.bottom, row);
        }
        return r;
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

// Both passes for the current shape 5 (ten visible shapes in all), without
// and with a background picture for the base shape.
void BM_BuildLayers(benchmark::State& state)
{
    Scene& s = scene();
    if (state.range(0))
        s.doc->m_pBackgroundImage = std::move(s.picture);
    for (auto _ : state) {
        s.model->CompositeShapes(5);
        s.model->CompositeShapesAbove(5);
    }
    if (state.range(0))
        s.picture = s.doc->m_pBackgroundImage.release();
}
BENCHMARK(BM_BuildLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The current shape (gradient type = range) moved by 40 pixels and rendered
// after the transform: the old box composed from the layers, the new one
// rendered.
void BM_RenderAfterTransform(benchmark::State& state)
{
    Scene& s = scene();
    s.makeCurrent(5);
    const auto k = static_cast<std::size_t>(s.doc->m_nCurShape);
    const int saved = s.model->m_shapeGradientType[k];
    s.model->m_shapeGradientType[k] = static_cast<int>(state.range(0));
    int dx = 40;
    for (auto _ : state) {
        const Rect oldBox = s.planeBox();
        for (Point& p : s.model->m_outline)
            p.x += dx;
        dx = -dx;
        s.model->RenderAfterTransform(nullptr, &oldBox);
    }
    s.model->m_shapeGradientType[k] = saved;
}
BENCHMARK(BM_RenderAfterTransform)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// RenderCurrentShape of the fish (recolour or reload), gradient type = range.
void BM_RenderCurrentShape(benchmark::State& state)
{
    Scene& s = scene();
    s.makeCurrent(5);
    const auto k = static_cast<std::size_t>(s.doc->m_nCurShape);
    const int saved = s.model->m_shapeGradientType[k];
    s.model->m_shapeGradientType[k] = static_cast<int>(state.range(0));
    for (auto _ : state)
        s.model->RenderCurrentShape();
    s.model->m_shapeGradientType[k] = saved;
}
BENCHMARK(BM_RenderCurrentShape)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One outline point dragged across the whole fish: the point entry renders
// the box of its neighbours and its old place (about 600 x 200).
void BM_RenderAfterPointDrag(benchmark::State& state)
{
    Scene& s = scene();
    s.makeCurrent(5);
    const auto k = static_cast<std::size_t>(s.doc->m_nCurShape);
    const int saved = s.model->m_shapeGradientType[k];
    s.model->m_shapeGradientType[k] = static_cast<int>(state.range(0));
    const int n = static_cast<int>(s.model->m_outline.size());
    const Point home = s.model->m_outline[0];
    Point from = home, to{home.x - 600, home.y + 200};
    for (auto _ : state) {
        s.model->m_outline[0] = to;
        benchmark::DoNotOptimize(s.model->RenderAfterPointDrag(n - 1, 0, 1, from.x, from.y));
        std::swap(from, to);
    }
    s.model->m_outline[0] = home;
    s.model->m_shapeGradientType[k] = saved;
}
BENCHMARK(BM_RenderAfterPointDrag)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A small triangle shape of a document file at (x, y).
ShapeRecord smallTriangle(int x, int y, std::uint8_t red)
{
    ShapeRecord s;
    s.red = red;
    s.geometry.outline = {{x, y}, {x + 12, y + 3}, {x + 4, y + 14}};
    const std::size_t n = s.geometry.outline.size();
    for (auto* colour : {&s.geometry.outlineRed, &s.geometry.outlineGreen, &s.geometry.outlineBlue})
        colour->assign(n, 0);
    s.geometry.outlineFixed.assign(n, 0);
    return s;
}

std::string writeWorkFile(const Scene& s, const std::string& name, const std::string& bytes)
{
    const std::string path = (s.work / name).string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void BM_LoadDocumentOf40000Shapes(benchmark::State& state)
{
    Scene& s = scene();
    DocumentFileData data;
    data.width = kW, data.height = kH;
    data.shapes.push_back(smallTriangle(0, 0, 255));
    data.shapes[0].geometry.outline = {{0, 0}, {0, kH}, {kW, kH}, {kW, 0}};
    for (auto* v : {&data.shapes[0].geometry.outlineRed, &data.shapes[0].geometry.outlineGreen,
                    &data.shapes[0].geometry.outlineBlue})
        v->push_back(0);
    data.shapes[0].geometry.outlineFixed.push_back(0);
    for (int k = 1; k < 40000; ++k)
        data.shapes.push_back(smallTriangle((k * 37) % (kW - 20), (k * 53) % (kH - 20), static_cast<std::uint8_t>(k)));
    const std::string path = writeWorkFile(s, "many.wbx", encodeDocumentFile(data));
    s.host.routeSelection = true;
    for (auto _ : state)
        if (!s.model->LoadDocumentFile(path))
            state.SkipWithError("the document did not load");
    s.host.routeSelection = false;
    state.counters["shapes"] = static_cast<double>(s.model->shapeCount());
}
BENCHMARK(BM_LoadDocumentOf40000Shapes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportFishOf60000Points(benchmark::State& state)
{
    Scene& s = scene();
    constexpr int n = 60000;
    std::string bytes = "IJIE";
    auto put = [&bytes](int v) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((static_cast<unsigned>(v) >> shift) & 0xFF));
    };
    put(n);
    for (Point p : fishOutline(n, 2500, 1800, 2000, 1200)) {
        put(p.x);
        put(p.y);
    }
    bytes.append(3 * static_cast<std::size_t>(n), '\0');
    const std::string path = writeWorkFile(s, "fish.pts", bytes);
    for (auto _ : state)
        s.model->ImportFishOutline(path);
    state.counters["points"] = static_cast<double>(s.model->m_outline.size());
}
BENCHMARK(BM_ImportFishOf60000Points)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
