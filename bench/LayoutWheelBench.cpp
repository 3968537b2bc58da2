// One wheel step of Plakett's view on a 1000-point outline: the XOR figures
// of outline and handles erased on a 1920 x 1080 screen surface, the preview
// computed from the snapshot and the point file written, the figures drawn
// again. Rotation and zoom.
#include "CDextrelDoc.h"
#include "LayoutView.h"
#include "LayoutViewOverlays.h"
#include "Profile.h"
#include "ShapeHost.h"
#include "ShapeModel.h"
#include "Transforms.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

using platform::Point;

namespace {

constexpr int kW = 1920, kH = 1080;

// Reports a 1920 x 1080 canvas and client rect, matching the surface, and keeps the list as a bare
// row count: each insert adds one, and a reset returns it to zero.
class BenchHost : public ShapeHost {
public:
    int rows = 0;
    int GetListItemCount() const override { return rows; }
    void InsertListItem(const std::string&, int) override { ++rows; }
    void ResetList() override { rows = 0; }
    int canvasWidth() const override { return kW; }
    int canvasHeight() const override { return kH; }
    platform::Rect clientRect() const override { return {0, 0, kW, kH}; }
};

struct Scene {
    std::filesystem::path work;
    platform::MemoryProfile profile;
    BenchHost host;
    std::unique_ptr<CDextrelDoc> doc;
    ShapeModel* model = nullptr;
    QImage surface{kW, kH, QImage::Format_RGB32};

    Scene()
    {
        // The work folder carries the process id, so two bench runs at once use separate folders;
        // the variable is set before the document is made and its folder created.
        work = std::filesystem::temp_directory_path() / ("layout_wheel_bench_" + std::to_string(::getpid()));
        ::setenv("DEXTREL_WORK_DIR", work.c_str(), 1);
        platform::setProfile(&profile);
        setShapeHost(&host);
        doc = std::make_unique<CDextrelDoc>();
        doc->CreateWorkFolder();
        model = &ShapeModel::attach(*doc);
        model->OnResetShapeSet();
        model->AddNewShape();
        model->ClearCurrentOutline();
        // A wavy ellipse of 1000 points round the screen centre, radii 600 and 350 with a 5%
        // ripple of 23 waves, so the outline stays inside the surface: x spans about 330 to 1590,
        // y about 172 to 907.
        for (int i = 0; i < 1000; ++i) {
            const double t = 2.0 * 3.14159265358979 * i / 1000;
            const double wave = 1.0 + 0.05 * std::sin(23.0 * t);
            model->AppendOutlinePoint(static_cast<int>(960 + 600 * wave * std::cos(t)),
                                      static_cast<int>(540 + 350 * wave * std::sin(t)), 0, 0, 0, 0);
        }
        model->m_shapeDrawPoints[static_cast<std::size_t>(doc->m_nCurShape)] = 1;
        model->WritePointSetFile(doc->m_nCurShape);
        surface.fill(Qt::darkGray);
    }
    ~Scene()
    {
        // Teardown runs in reverse of setup: the model is detached while the document still
        // exists, then the host and profile are cleared; the error_code form keeps a failed folder
        // removal from throwing out of the destructor.
        ShapeModel::detach(*doc);
        doc.reset();
        setShapeHost(nullptr);
        platform::setProfile(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }
    void drawFigures()
    {
        OverlayFigures f;
        const overlays::Placement at{overlays::Placement::Mode::At, 0, 0, 0, 0};
        overlays::outline(f, *model, at, 1.0);
        overlays::pointHandles(f, *model, at, 1.0, 5);
        paintOverlayFigures(surface, f);
    }
};

void BM_WheelRotateStep(benchmark::State& state)
{
    Scene s;
    int due = 1;
    double angle = 0;
    for (auto _ : state) {
        // The angle is cumulative, one degree less each step, so step n previews a rotation of -n
        // degrees.
        angle -= 3.14159265358979 * (1.0 / 180);
        s.drawFigures();
        shape_transform::PreviewRotateOutline(*s.model, angle, -1, due);
        s.drawFigures();
    }
}
BENCHMARK(BM_WheelRotateStep)->Unit(benchmark::kMillisecond);

void BM_WheelZoomStep(benchmark::State& state)
{
    Scene s;
    int due = 1;
    double scale = 1.0;
    for (auto _ : state) {
        // The scale compounds by 1% a step, and the preview takes the excess over one for both
        // axes: after three steps the scale is 1.030301 and 0.030301 is passed.
        scale *= 1 + 0.01;
        s.drawFigures();
        shape_transform::PreviewScaleOutline(*s.model, scale - 1, scale - 1, due);
        s.drawFigures();
    }
}
BENCHMARK(BM_WheelZoomStep)->Unit(benchmark::kMillisecond);

} // namespace
