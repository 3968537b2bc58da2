// Scalmark's remainder pane on the reference picture in a 1000 x 800 pane at
// fit: a whole repaint with a 2000-point outline, and one drag step of the
// outline (XOR erase, move, XOR redraw, the two handle rectangles invalidated
// and repainted); a repaint with an outline reaching far outside the picture.
#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CPaneView.h"
#include "Reference.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace bench_support;

namespace {

// An ellipse around the middle of the picture.
std::vector<platform::Point> ellipseOutline(int points)
{
    std::vector<platform::Point> out;
    for (int i = 0; i < points; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / points;
        out.push_back({2500 + static_cast<int>(2000 * std::cos(a)), 1875 + static_cast<int>(1400 * std::sin(a))});
    }
    return out;
}

struct PaneSetup {
    CCutoutDoc doc;
    std::unique_ptr<CDKPView> pane;
    explicit PaneSetup(int points) : PaneSetup(ellipseOutline(points)) {}
    explicit PaneSetup(const std::vector<platform::Point>& outline)
    {
        doc.m_pWorkImage = std::make_unique<CFwImage>();
        makeReference(*doc.m_pWorkImage);
        for (platform::Point p : outline)
            doc.AppendOutlinePoint(p.x, p.y, 255, 0, 0);
        doc.m_nSelPoint = 0;
        CDextrelView::sleeper() = [](int) {};
        pane = std::make_unique<CDKPView>();
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->resize(1000, 800);
        pane->show();
        for (int i = 0; i < 50 && !pane->windowHandle()->isExposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pane->OnInitialUpdate();
        pane->OnViewFit();
        pane->renderInvalid();
    }
};

} // namespace

static void BM_PaneRepaintFit(benchmark::State& state)
{
    PaneSetup s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.pane->Invalidate();
        s.pane->viewport()->repaint();
        benchmark::ClobberMemory();
    }
    state.counters["zoom"] = s.pane->m_fZoom;
}
BENCHMARK(BM_PaneRepaintFit)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_PaneOutlineDragStep(benchmark::State& state)
{
    PaneSetup s(2000);
    int step = 0;
    for (auto _ : state) {
        const int k = step % 2000;
        const platform::Point p = s.doc.m_outline[static_cast<std::size_t>(k)];
        const int dx = (step & 1) ? -3 : 3;
        ViewDC dc = s.pane->surfaceDC();
        s.pane->DrawOutline(dc);
        s.pane->InvalidateRect(s.pane->GetPointHandleRect(k));
        s.doc.MoveOutlinePoint(k, p.x + dx, p.y + dx);
        s.pane->DrawOutline(dc);
        s.pane->InvalidateRect(s.pane->GetPointHandleRect(k));
        s.pane->viewport()->repaint();
        ++step;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaneOutlineDragStep)->Unit(benchmark::kMicrosecond);

// A whole repaint at fit with an outline whose points lie far above and below
// the picture (y = +reach and -reach in turn, x across the picture), as a
// point set file may hold them: every segment crosses the pane.
static void BM_PaneRepaintFarOutline(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const int reach = static_cast<int>(state.range(1));
    std::vector<platform::Point> outline;
    for (int i = 0; i < points; ++i)
        outline.push_back({static_cast<int>(5000LL * i / points), i % 2 ? -reach : reach});
    PaneSetup s(outline);
    for (auto _ : state) {
        s.pane->Invalidate();
        s.pane->viewport()->repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaneRepaintFarOutline)
    ->Args({10, 2000000000})
    ->Args({1203, 2000000000})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
