// 光の拡散（クラウド） (ID_LIGHT_DIFFUSE_CLOUD) at the dialog's start values (radius 20,
// threshold 255) on a photo of the cut-out program's size, 5000 x 3333: a
// white ground around a darker fish with a few highlights, so that most
// pixels are sources. The row host counts the progress it is given; the
// counter "progress rows" must equal the picture's height.
#include "CFwImage.h"
#include "RowHost.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kPhotoWidth = 5000;
constexpr int kPhotoHeight = 3333;

// Counts the progress and the pumps; everything else is silent.
class CountingRowHost final : public platform::RowHost {
public:
    long long advanced = 0, pumps = 0;
    int progressPos() override { return static_cast<int>(advanced); }
    void setProgressPos(int pos) override { advanced = pos; }
    void advanceProgress(int amount) override { advanced += amount; }
    void setProgressRange(int, int) override {}
    bool progressVisible() override { return true; }
    void beginProgress() override {}
    void endProgress() override {}
    void setOperationName(const std::string&) override {}
    void pump() override { ++pumps; }
    void enableFrame(bool) override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
    bool busy() override { return true; }
    void setBusy(bool) override {}
};

// Blue-green-red rows: white ground; inside the ellipse a grey-blue fish
// darker towards its belly, with a white highlight every 97th pixel of every
// 13th row.
Plane photo()
{
    Plane p = Plane::allocate(kPhotoWidth, kPhotoHeight, true);
    const double cx = kPhotoWidth * 0.5, cy = kPhotoHeight * 0.5;
    const double ax = kPhotoWidth * 0.38, ay = kPhotoHeight * 0.27;
    for (int y = 0; y < kPhotoHeight; ++y) {
        BYTE* row = p.row(y);
        for (int x = 0; x < kPhotoWidth; ++x) {
            BYTE* px = row + 3 * static_cast<std::size_t>(x);
            const double u = (x - cx) / ax, v = (y - cy) / ay;
            if (u * u + v * v >= 1.0) {
                px[0] = px[1] = px[2] = 255;
                continue;
            }
            if (y % 13 == 0 && x % 97 == 0) {
                px[0] = px[1] = px[2] = 255;
                continue;
            }
            const int shade = 60 + static_cast<int>(80.0 * (v + 1.0)) + (x * 7 + y * 3) % 23;
            px[0] = static_cast<BYTE>(shade + 30);
            px[1] = static_cast<BYTE>(shade + 10);
            px[2] = static_cast<BYTE>(shade);
        }
    }
    return p;
}

void BM_LightCloudPhoto(benchmark::State& state)
{
    CFwImage img;
    img.width = kPhotoWidth;
    img.height = kPhotoHeight;
    img.bytesPerPixel = 3;
    img.backPixels = photo();
    img.dispPixels = img.backPixels.clone();
    CountingRowHost host;
    platform::setRowHost(&host);
    const int radius = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(img.dispPixels.data(), img.backPixels.data(), img.backPixels.size());
        host.advanced = 0;
        state.ResumeTiming();
        img.LightCloud(radius, 255);
        benchmark::ClobberMemory();
    }
    platform::setRowHost(nullptr);
    state.counters["progress rows"] = static_cast<double>(host.advanced);
}
BENCHMARK(BM_LightCloudPhoto)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
