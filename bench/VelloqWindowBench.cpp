// Velloq's window: from making the frame to its first paint with a
// screen-sized picture, the 1:1 redraw of the visible part, and the PNG and
// JPEG saves of a 1920 x 1080 picture.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "FilterProgram.h"
#include "FilterView.h"
#include "Ik5.h"
#include "Ik5Options.h"
#include "Profile.h"
#include "Reference.h"
#include "StringTable.h"
#include "VelloqFile.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace bench_support;

namespace {

// Answers the save dialogs at once with fixed choices, so the saves run without waiting for a
// user.
class FixedOptions : public platform::SaveOptionsUi {
public:
    std::optional<platform::JpegSaveChoice> askJpegOptions() override { return platform::JpegSaveChoice{75, 0}; }
    std::optional<int> askPngOptions() override { return 0; }
    std::optional<int> askTiffOptions() override { return 0; }
};

// Points the work folder at the bench folder and installs the in-memory profile and the program.
// This is done once per process because it is reached only through environment().
struct Environment {
    platform::MemoryProfile profile;
    FilterProgram program;
    Environment()
    {
        ::setenv("DEXTREL_WORK_DIR", benchFolder().c_str(), 1);
        platform::setProfile(&profile);
        program.install();
    }
};

// The static is built on the first call, which comes from a benchmark after main has made the
// QApplication. It lives until the process exits.
Environment& environment()
{
    static Environment e;
    return e;
}

// Runs up to 50 rounds of event processing of up to 20 ms each, and stops as soon as the window
// has a handle and is exposed. If the window never becomes exposed it returns without an error.
void waitExposed(QWidget& w)
{
    for (int i = 0; i < 50 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Frame, bars, menus and view made, shown, the initial update run and the
// first paint of the picture done.
static void BM_VelloqStartToFirstPaint(benchmark::State& state)
{
    Environment& env = environment();
    CDextrelDoc doc;
    doc.m_pImage = std::make_unique<CFwImage>();
    makeReference(*doc.m_pImage, 1920, 1080);
    // Each iteration makes a new frame, so the timing covers creation, showing, the wait for
    // exposure, the initial update and one full repaint.
    for (auto _ : state) {
        auto frame = env.program.createFrame();
        frame->resize(1600, 900);
        frame->show();
        waitExposed(*frame);
        frame->OnInitialUpdate();
        frame->GetActiveView()->m_nDisplayMode = kDisplayComposed;
        frame->GetActiveView()->Invalidate();
        frame->GetActiveView()->viewport()->repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VelloqStartToFirstPaint)->Unit(benchmark::kMillisecond);

static void BM_VelloqRedrawActualSize(benchmark::State& state)
{
    // Called only to make sure the environment exists before the view is built.
    environment();
    CDextrelDoc doc;
    doc.m_pImage = std::make_unique<CFwImage>();
    makeReference(*doc.m_pImage, 1920, 1080);
    CFilterView view(environment().program.frameTraits().view);
    view.resize(1400, 900);
    view.show();
    waitExposed(view);
    view.OnInitialUpdate();
    view.m_nDisplayMode = kDisplayComposed;
    for (auto _ : state) {
        view.Invalidate();
        view.viewport()->repaint();
        benchmark::ClobberMemory();
    }
    // Reports where the view stands horizontally after the redraws.
    state.counters["scroll_x"] = view.GetScrollPosition().x();
}
BENCHMARK(BM_VelloqRedrawActualSize)->Unit(benchmark::kMillisecond);

static void BM_VelloqSave(benchmark::State& state)
{
    environment();
    platform::LoadIK5Libraries();
    FixedOptions options;
    platform::setSaveOptionsUi(&options);
    CFwImage image;
    makeReference(image, 1920, 1080);
    // Type 2 saves to a PNG path and any other type to a JPEG path. The same file is overwritten
    // in each iteration.
    const int type = static_cast<int>(state.range(0));
    const std::string path = benchFolder() + (type == 2 ? "/velloq.png" : "/velloq.jpg");
    for (auto _ : state)
        if (!velloqSaveFile(image, path.c_str(), type))
            state.SkipWithError("save failed");
    // The options object is unset before it goes out of scope.
    platform::setSaveOptionsUi(nullptr);
}
BENCHMARK(BM_VelloqSave)->Arg(2)->Arg(0)->ArgNames({"type"})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one has already been chosen, so the benchmark runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
