// Scalmark's remainder pane on the reference picture in a 1000 x 800 pane at
// fit: a whole repaint with a 2000-point outline, and one drag step of the
// outline (XOR erase, move, XOR redraw, the two handle rectangles invalidated
// and repainted).
#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CPaneView.h"
#include "Reference.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace bench_support;

namespace {

struct PaneSetup {
    CCutoutDoc doc;
    std::unique_ptr<CDKPView> pane;
    explicit PaneSetup(int points)
    {
        doc.m_pWorkImage = new CFwImage();
        makeReference(*doc.m_pWorkImage);
        // An ellipse around the middle of the picture.
        for (int i = 0; i < points; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / points;
            doc.AppendOutlinePoint(2500 + static_cast<int>(2000 * std::cos(a)),
                                   1875 + static_cast<int>(1400 * std::sin(a)), 255, 0, 0);
        }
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
