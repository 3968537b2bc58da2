// Scalmark's photo mosaic run (ID_PHOTOMOSAIC_RUN): a 40 x 30 mosaic of 5000 x
// 3750 from 200 frames of 640 x 480 JPEG, best match with the background
// corrected, on one core. The frames are written once, in the set-up.
#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Ik5.h"
#include "MessageSink.h"
#include "PhotoMosaicRun.h"
#include "Profile.h"
#include "Reference.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Drops every message and answers every question with yes, so the run goes on without asking.
class QuietSink final : public platform::MessageSink {
public:
    void message(const std::string&) override {}
    bool question(const std::string&) override { return true; }
};

struct Scalmark {
    platform::MemoryProfile profile;
    CutoutProgram program;
    QuietSink sink;
    // The work folder is put in the environment before the profile, sink, program and libraries
    // are installed.
    Scalmark()
    {
        ::setenv("DEXTREL_WORK_DIR", (bench_support::benchFolder() + "/work").c_str(), 1);
        platform::setProfile(&profile);
        platform::setMessageSink(&sink);
        program.install();
        platform::LoadIK5Libraries();
    }
};

// 200 frames of 640 x 480, each the reference pattern shifted and tinted.
std::vector<std::string> framePaths()
{
    // Built once per process by the static initializer; a frame file already on disk under the
    // same name is kept as it is, not rewritten.
    static const std::vector<std::string> paths = [] {
        const std::string folder = bench_support::benchFolder() + "/mosaic_frames";
        std::filesystem::create_directories(folder);
        std::vector<std::string> out;
        for (int i = 0; i < 200; ++i) {
            CFwImage frame;
            frame.width = 640;
            frame.height = 480;
            frame.bytesPerPixel = 3;
            frame.dispPixels = bench_support::referencePlane(i * 37, 640, 480);
            for (int y = 0; y < 480; ++y) {
                BYTE* row = frame.dispPixels.row(y);
                for (int x = 0; x < 640; ++x)
                    row[3 * x + i % 3] = static_cast<BYTE>((row[3 * x + i % 3] + i) & 0xFF);
            }
            char name[32];
            std::snprintf(name, sizeof name, "/frame%03d.jpg", i);
            out.push_back(folder + name);
            if (!std::filesystem::exists(out.back()))
                frame.SaveJpeg(out.back().c_str());
        }
        return out;
    }();
    return paths;
}

void BM_PhotoMosaicRun40x30(benchmark::State& state)
{
    // Static, so the profile, sink, program install and library load happen once per process, not
    // once per benchmark call.
    static Scalmark scalmark;
    const std::vector<std::string> paths = framePaths();
    CCutoutDoc doc;
    for (const std::string& path : paths)
        doc.AddPhotoMosaicFrame(path);
    // 40 columns of 125 give 5000 and 30 rows of 125 give 3750, matching the mosaic size set
    // below.
    doc.m_nTileWidth = doc.m_nTileHeight = 125;
    doc.m_nMosaicColumns = 40;
    doc.m_nMosaicRows = 30;
    doc.m_nMosaicWidth = 5000;
    doc.m_nMosaicHeight = 3750;
    doc.m_bMosaicSettingsDone = 1;
    PhotoMosaic mosaic;
    for (auto _ : state) {
        // A fresh reference work image is made outside the timed part, so each run starts from the
        // same picture.
        state.PauseTiming();
        doc.m_pWorkImage = std::make_unique<CFwImage>();
        bench_support::makeReference(*doc.m_pWorkImage);
        state.ResumeTiming();
        mosaic.OnPhotoMosaicRun(doc);
        // 40 x 30 = 1200 cells; any other count marks the benchmark as failed.
        if (mosaic.m_cellFrame.size() != 1200)
            state.SkipWithError("the run placed no mosaic");
    }
}
BENCHMARK(BM_PhotoMosaicRun40x30)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
