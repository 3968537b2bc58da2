// The row step through the programs' own Qt row host: event delivery, frame
// disabling, wait cursor and progress once per row of the reference picture.
#include "QtRowHost.h"
#include "Reference.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>

#include <benchmark/benchmark.h>

using namespace bench_support;

static void BM_QtRowStepPerPicture(benchmark::State& state)
{
    QMainWindow frame;
    QProgressBar bar(&frame);
    QLabel name(&frame), idle(&frame);
    frame.show();
    platform::QtRowHost host;
    host.attach(&frame, &bar, &name, &idle);
    host.setProgressRange(0, 2 * kRefHeight);
    platform::setRowHost(&host);
    for (auto _ : state) {
        host.setProgressPos(0);
        int sum = 0;
        platform::forEachRow(kRefHeight, [&](int r) { sum += r; });
        benchmark::DoNotOptimize(sum);
        host.enableFrame(true);
    }
    platform::setRowHost(nullptr);
}
BENCHMARK(BM_QtRowStepPerPicture)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
