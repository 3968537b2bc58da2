// Editing the outline in fine-tune mode on the reference picture: a drag of
// one point of a 2000-point outline followed by the button-up's re-cut, and
// the editor's click-on-edge test (band width bookkeeping included).
#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "OutlineEditor.h"
#include "Profile.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace bench_support;
using platform::Point;

namespace {

std::vector<Point> fishOutline(int n, double cx, double cy, double rx, double ry)
{
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * 3.14159265358979 * i / n;
        const double wave = 1.0 + 0.08 * std::sin(23.0 * t);
        pts.push_back({static_cast<int>(cx + rx * wave * std::cos(t)), static_cast<int>(cy + ry * wave * std::sin(t))});
    }
    return pts;
}

// A pane with nothing to repaint: the cost measured is the document's.
class QuietPane : public EditPane {
public:
    int key = 0;
    platform::Rect GetPointHandleRect(int) const override { return {}; }
    void SetEdgeRegion(int, int) override {}
    platform::PolygonRegion edgeRegion() const override { return {}; }
    void invalidateRect(const platform::Rect&) override {}
    void invalidateRegion(const platform::PolygonRegion&) override {}
    void invalidateAll() override {}
    bool isFit() const override { return false; }
    float zoom() const override { return 1.0f; }
    Point scrollPosition() const override { return {}; }
    void xorLine(Point, Point) override {}
    void viewActualSize() override {}
    int& keyMove() override { return key; }
};

struct Scene {
    platform::MemoryProfile profile;
    std::unique_ptr<CCutoutDoc> doc;
    QuietPane pane;
    Point old{};
    int after = 0, closed = 0;
    EditPane* capture = nullptr;

    Scene()
    {
        platform::setProfile(&profile);
        doc = std::make_unique<CCutoutDoc>();
        doc->m_pImage = std::make_unique<CFwImage>();
        makeReference(*doc->m_pImage);
        doc->m_pWorkImage = std::make_unique<CFwImage>();
        makeReference(*doc->m_pWorkImage);
        doc->m_pWorkImage->CopyDispToOver();
        for (const Point& p : fishOutline(2000, 2500, 1875, 2200, 1600))
            doc->AppendOutlinePoint(p.x, p.y, 255, 255, 255);
        doc->m_bAutoRender = 1;
    }
    ~Scene()
    {
        doc.reset();
        platform::setProfile(nullptr);
    }
    OutlineEditor editor() { return OutlineEditor(*doc, {old, after, closed, capture}, {&pane, nullptr, nullptr}); }
};

} // namespace

// Press on point 700, drag it 12 pixels outwards and back in turns, release:
// the release re-cuts the box of the point, its neighbours and its old place.
static void BM_DragAndRecut(benchmark::State& state)
{
    Scene s;
    const Point p = s.doc->m_outline[700];
    int step = 0;
    for (auto _ : state) {
        OutlineEditor e = s.editor();
        const Point at = s.doc->m_outline[700];
        e.OnLButtonDown(s.pane, at);
        e.OnMouseMove(s.pane, {p.x + (step % 2 ? 0 : 12), p.y + (step % 2 ? 0 : 5)});
        e.OnLButtonUp(s.pane);
        ++step;
    }
}
BENCHMARK(BM_DragAndRecut)->Unit(benchmark::kMillisecond);

// The editor's click-on-edge test missing every edge of 2000 (half-widths 1
// to 9, and 1 to 49 at sensitivity 50).
static void BM_EditorHitTestMiss(benchmark::State& state)
{
    Scene s;
    s.doc->m_nLimitDistance = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.editor().HitTestOutlineEdge(2500, 1875));
}
BENCHMARK(BM_EditorHitTestMiss)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
