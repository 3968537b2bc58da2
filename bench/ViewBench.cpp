// The main view's full repaint path on the reference picture in a 1920 x 1080
// view: ground, picture into the screen surface, blit to the window.
#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CFwImage.h"
#include "Reference.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

using namespace bench_support;

namespace {

// Counts its paints, so the figures show that every repaint drew.
class CountingView : public CDextrelView {
public:
    long draws = 0;
    void OnDraw(ViewDC& dc) override
    {
        ++draws;
        CDextrelView::OnDraw(dc);
    }
};

struct ViewSetup {
    CDextrelDoc doc;
    std::unique_ptr<CountingView> view;
    ViewSetup()
    {
        doc.m_pImage = std::make_unique<CFwImage>();
        makeReference(*doc.m_pImage);
        CDextrelView::sleeper() = [](int) {};
        view = std::make_unique<CountingView>();
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(1920, 1080);
        view->show();
        // Until the window is exposed a repaint paints nothing.
        for (int i = 0; i < 50 && !view->windowHandle()->isExposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view->OnInitialUpdate();
        view->UpdateScrollSizes();
    }
    // Invalidate everything and paint now (surface + blit to the backing store).
    void repaint()
    {
        view->Invalidate();
        view->viewport()->repaint();
    }
};

} // namespace

static void BM_ViewRepaintFit(benchmark::State& state)
{
    ViewSetup s;
    s.view->OnViewFit();
    for (auto _ : state) {
        s.repaint();
        benchmark::ClobberMemory();
    }
    state.counters["zoom"] = s.view->m_fZoom;
    state.counters["draws_per_repaint"] = static_cast<double>(s.view->draws) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewRepaintFit)->Unit(benchmark::kMillisecond);

static void BM_ViewRepaintActualSizeScrolled(benchmark::State& state)
{
    ViewSetup s;
    s.view->OnViewActualSize();
    s.view->ScrollToPosition({1500, 1200});
    for (auto _ : state) {
        s.repaint();
        benchmark::ClobberMemory();
    }
    state.counters["draws_per_repaint"] = static_cast<double>(s.view->draws) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewRepaintActualSizeScrolled)->Unit(benchmark::kMillisecond);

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
