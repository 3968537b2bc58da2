// Scalmark's photo opening (4000 x 3000 JPEG into the three 5000 x 3750
// images), the cut-out of a 2000-point outline and the re-cut of a 500 x 500
// box, on one core.
#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Ik5.h"
#include "Ik5Options.h"
#include "Profile.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

namespace {

// Answers every save-options question with fixed values instead of asking: JPEG gets {90, 0}, and
// PNG and TIFF get 0.
class Quality90 final : public platform::SaveOptionsUi {
public:
    std::optional<platform::JpegSaveChoice> askJpegOptions() override { return platform::JpegSaveChoice{90, 0}; }
    std::optional<int> askPngOptions() override { return 0; }
    std::optional<int> askTiffOptions() override { return 0; }
};

// Scalmark's start-up as far as the document needs it.
struct Scalmark {
    platform::MemoryProfile profile;
    CutoutProgram program;
    Quality90 options;
    // The work directory variable is set, overwriting any earlier value, before the profile, the
    // program, the save options and the libraries are installed.
    Scalmark()
    {
        ::setenv("DEXTREL_WORK_DIR", (bench_support::benchFolder() + "/work").c_str(), 1);
        platform::setProfile(&profile);
        program.install();
        platform::setSaveOptionsUi(&options);
        platform::LoadIK5Libraries();
    }
};

// A function-local static, so the start-up runs once, on the first call, and all three benchmarks
// share it; each calls this before building its document.
Scalmark& scalmark()
{
    static Scalmark s;
    return s;
}

std::string photo4000()
{
    // The lambda runs only on the first call: it writes a 4000 x 3000 reference JPEG into the
    // bench folder, and later calls return the same path without writing it again.
    static const std::string path = [] {
        const std::string p = bench_support::benchFolder() + "/catch_4000x3000.jpg";
        CFwImage img;
        bench_support::makeReference(img, 4000, 3000);
        img.SaveFile(p.c_str(), 0);
        return p;
    }();
    return path;
}

// n points round an ellipse filling most of the picture, with a wobble.
void wobblyOutline(CCutoutDoc& doc, int n)
{
    // Clearing first keeps repeated calls from appending to an earlier outline.
    doc.ClearCurrentOutline();
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979 * i / n;
        // The wobble keeps r between 0.95 and 1.05, with 17 waves per turn; at r = 1.05, x spans
        // 2500 ± 2310 (190 to 4810) and y spans 1875 ± 1680 (195 to 3555), so every point stays
        // inside 5000 x 3750.
        const double r = 1 + 0.05 * std::sin(17 * t);
        doc.AppendOutlinePoint(static_cast<int>(2500 + 2200 * r * std::cos(t)),
                               static_cast<int>(1875 + 1600 * r * std::sin(t)), 255, 255, 255);
    }
}

void givePhoto(CCutoutDoc& doc)
{
    // The document's image and work image both get the reference picture, and the work image's
    // display is copied to its back and over planes.
    doc.m_pImage = std::make_unique<CFwImage>();
    bench_support::makeReference(*doc.m_pImage);
    doc.m_pWorkImage = std::make_unique<CFwImage>();
    bench_support::makeReference(*doc.m_pWorkImage);
    doc.m_pWorkImage->CopyDispToBack();
    doc.m_pWorkImage->CopyDispToOver();
}

void BM_LoadCatchPhoto(benchmark::State& state)
{
    scalmark();
    const std::string path = photo4000();
    CCutoutDoc doc;
    // Each iteration loads the same file into the same document; a failed load marks the run with
    // an error, but the loop goes on.
    for (auto _ : state) {
        if (!doc.LoadCatchPhoto(path))
            state.SkipWithError("load failed");
    }
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes; it is the peak of
    // the whole process, including any benchmark run before.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LoadCatchPhoto)->Unit(benchmark::kMillisecond);

void BM_CutOut2000Points(benchmark::State& state)
{
    scalmark();
    CCutoutDoc doc;
    givePhoto(doc);
    wobblyOutline(doc, 2000);
    for (auto _ : state) {
        doc.OnCutOut();
        // DoNotOptimize on the work image's display keeps the cut-out's result from being treated
        // as unused.
        benchmark::DoNotOptimize(doc.m_pWorkImage->dispPixels.data());
    }
}
BENCHMARK(BM_CutOut2000Points)->Unit(benchmark::kMillisecond);

void BM_Recut500Box(benchmark::State& state)
{
    scalmark();
    CCutoutDoc doc;
    givePhoto(doc);
    wobblyOutline(doc, 2000);
    // One full cut-out runs before the timed loop, so every timed call is a re-cut.
    doc.OnCutOut();
    const int cur = 100;
    // Point 100 is passed with its neighbours 99 and 101, and the last two arguments are p.x - 500
    // and p.y - 500.
    const platform::Point p = doc.m_outline[cur];
    platform::Rect box;
    for (auto _ : state) {
        box = doc.RecutAroundPoint(cur - 1, cur, cur + 1, p.x - 500, p.y - 500);
        benchmark::DoNotOptimize(doc.m_pWorkImage->dispPixels.data());
    }
    // Only the box from the last iteration is reported.
    state.counters["box_w"] = box.width();
    state.counters["box_h"] = box.height();
}
BENCHMARK(BM_Recut500Box)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
