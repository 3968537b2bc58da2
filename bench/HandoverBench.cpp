// Scalmark's hand-over of a 3000 x 2000 crop of the 5000 x 3750 photo: the
// crop, the image and mask raw files, the points file and the reset of the
// crop image, with a starter that starts nothing. One core.
#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Profile.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

class NoStart final : public CutoutUi {
public:
    int starts = 0;
    bool startProgram(const std::string&, const std::string&) override { return ++starts > 0; }
};

struct Scalmark {
    platform::MemoryProfile profile;
    CutoutProgram program;
    Scalmark()
    {
        ::setenv("DEXTREL_WORK_DIR", (bench_support::benchFolder() + "/handover-work").c_str(), 1);
        platform::setProfile(&profile);
        program.install();
    }
};

void BM_HandOver3000x2000(benchmark::State& state)
{
    static Scalmark scalmark;
    CCutoutDoc doc;
    NoStart ui;
    doc.SetUi(&ui);
    for (OwnedImage* img : {&doc.m_pImage, &doc.m_pWorkImage, &doc.m_pCropImage}) {
        *img = std::make_unique<CFwImage>();
        bench_support::makeReference(**img);
    }
    // 400 points round an ellipse whose box is 3000 x 2000.
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979 * i / n;
        doc.AppendOutlinePoint(static_cast<int>(std::lround(2500 + 1500 * std::cos(t))),
                               static_cast<int>(std::lround(1875 + 1000 * std::sin(t))), 255, 0, 0);
    }
    doc.m_bAutoRender = 1;
    for (auto _ : state)
        doc.OnGoToLayoutScreen();
    if (ui.starts != static_cast<int>(state.iterations()))
        state.SkipWithError("the hand-over did not complete");
}
BENCHMARK(BM_HandOver3000x2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
