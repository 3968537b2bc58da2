// A region command from the command to its list row on the reference
// picture: dialog values in, work background copied, region built from a
// 2000-point outline covering half the picture, the method, the row.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "EffectRunner.h"
#include "LayoutRegionCommands.h"
#include "Reference.h"
#include "ShapeModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace bench_support;

namespace {

// The settings dialogs answered at once with fixed values.
class AnsweringEffectUi final : public EffectUi {
public:
    std::vector<int> values;
    bool runSettingsDialog(const EffectDialogSpec&, DialogValues& v) override
    {
        v.values = values;
        return true;
    }
    void showDisplayMode(int) override {}
    void refit(int) override {}
    bool fitMode() override { return false; }
    float zoom() override { return 1.0f; }
    void setActualSize() override {}
};

// An ellipse of 2000 points with half the picture's area, centred.
std::vector<platform::Point> halfPictureOutline()
{
    const double rx = 2000.0, ry = 0.5 * kRefWidth * kRefHeight / (3.14159265358979 * rx);
    std::vector<platform::Point> pts;
    for (int i = 0; i < 2000; ++i) {
        const double t = 2.0 * 3.14159265358979 * i / 2000;
        pts.push_back({static_cast<int>(kRefWidth / 2 + rx * std::cos(t)),
                       static_cast<int>(kRefHeight / 2 + ry * std::sin(t))});
    }
    return pts;
}

void runRegionCommand(benchmark::State& state, RegionEffect effect, std::vector<int> values)
{
    AnsweringEffectUi ui;
    ui.values = std::move(values);
    setEffectUi(&ui);
    {
        CDextrelDoc doc;
        ShapeModel& model = ShapeModel::attach(doc);
        doc.m_pImage = std::make_unique<CFwImage>();
        makeReference(*doc.m_pImage);
        doc.m_pWorkImage = std::make_unique<CFwImage>();
        makeReference(*doc.m_pWorkImage);
        for (const platform::Point& p : halfPictureOutline())
            model.AppendOutlinePoint(p.x, p.y, 255, 255, 255, 0);
        for (auto _ : state) {
            doc.m_nEditPending = 0;
            LayoutRegionCommands(model).Run(effect);
            if (doc.m_nEditPending != 1)
                state.SkipWithError("the command did not finish");
            benchmark::ClobberMemory();
        }
        ShapeModel::detach(doc);
    }
    setEffectUi(nullptr);
}

} // namespace

static void BM_RegionMosaic10x10(benchmark::State& state)
{
    runRegionCommand(state, RegionEffect::Mosaic, {10, 10});
}
BENCHMARK(BM_RegionMosaic10x10)->Unit(benchmark::kMillisecond);

static void BM_RegionBlurRadius5(benchmark::State& state)
{
    runRegionCommand(state, RegionEffect::Blur, {5});
}
BENCHMARK(BM_RegionBlurRadius5)->Unit(benchmark::kMillisecond);
