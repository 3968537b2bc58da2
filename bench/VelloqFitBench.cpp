// The filter program's hand-over import and fit: the three files read, the
// fish and its mask scaled, turned (by 0 or by 0.3 rad, the bilinear turn),
// placed on a 1920 x 1080 canvas, centred on a 1920 x 1080 screen, the mask
// written and the fish blended; then the step file written. Fish of
// 2000 x 1500 and of the 5000 x 3750 reference size. The two turns alone on
// the reference picture for comparison.
#include "CFilterDoc.h"
#include "FilterProgram.h"
#include "ImportFit.h"
#include "PlacementRecord.h"
#include "Profile.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace bench_support;
namespace fs = std::filesystem;

namespace {

class FixedScreen : public ScreenInfo {
public:
    DesktopSize desktopClientSize() override { return {1920, 1080}; }
};

} // namespace

static void BM_VelloqImportAndFit(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const double rotation = static_cast<double>(state.range(2)) / 1000.0;
    const fs::path work = fs::path(benchFolder()) / "velloq-fit";
    fs::create_directories(work);
    ::setenv("DEXTREL_WORK_DIR", work.c_str(), 1);
    platform::MemoryProfile profile;
    platform::setProfile(&profile);
    FilterProgram program;
    program.install();
    FixedScreen screen;
    setScreenInfo(&screen);

    PlacementRecord record;
    record.importDistance = 100;
    record.currentDistance = 90;  // the fish is scaled to 90 %
    record.totalRotation = rotation;
    record.flipHorizontal = 1;
    record.outlineCentre = {960, 540};
    record.canvasWidth = 1920;
    record.canvasHeight = 1080;
    record.opacity = 0.8;
    {
        std::vector<unsigned char> bytes = record.encode();
        FILE* f = std::fopen((work / "wbx_size.tmp").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    CFwImage fish, mask, canvas;
    makeReference(fish, w, h);
    fish.WriteRawImageFile((work / "wux_image.tmp").c_str());
    mask.width = w;
    mask.height = h;
    mask.dispPixels = Plane::allocate(w, h, true);  // all inside the outline
    mask.WriteRawImageFile((work / "wux_mask.tmp").c_str());
    makeReference(canvas, 1920, 1080);
    canvas.WriteRawImageFile((work / "wux_background.tmp").c_str());

    {
        CFilterDoc doc;
        for (auto _ : state) {
            doc.LoadHandOverImages();
            state.PauseTiming();
            fs::remove(doc.MakeUndoFileName(doc.m_nCurStep));
            doc.m_nCurStep = doc.m_nLastStep = -1;
            state.ResumeTiming();
        }
        if (!doc.m_pImage || doc.m_pImage->width != 1920)
            state.SkipWithError("the import failed");
    }
    setScreenInfo(nullptr);
    platform::setProfile(nullptr);
    fs::remove_all(work);
    ::unsetenv("DEXTREL_WORK_DIR");
}
BENCHMARK(BM_VelloqImportAndFit)
    ->Args({2000, 1500, 0})
    ->Args({2000, 1500, 300})
    ->Args({5000, 3750, 0})
    ->Args({5000, 3750, 300})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_VelloqTurn(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    const Plane back = img.dispPixels.clone();
    const bool nearest = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        img.width = kRefWidth;
        img.height = kRefHeight;
        img.backPixels = back.clone();
        state.ResumeTiming();
        nearest ? img.RotateNearest(0.4363323129985819) : img.RotateWithFill(0.3);
        benchmark::DoNotOptimize(img.dispPixels.data());
    }
}
BENCHMARK(BM_VelloqTurn)->Arg(0)->Arg(1)->ArgNames({"nearest"})->Unit(benchmark::kMillisecond)->UseRealTime();
