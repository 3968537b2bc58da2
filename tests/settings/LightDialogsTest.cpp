// The light-diffusion, light-source, beads, pile and roll dialogs: their
// previews against the full-size methods, their captions, ranges and start
// positions, and what they hand back after OK.
#include "SettingsDialogFixture.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CBeadsDlg.h"
#include "CLightDiffusionDlg.h"
#include "CLightSourceDlg.h"
#include "CPileDlg.h"
#include "CRollDlg.h"
#include "DialogRecord.h"
#include "EffectRunnerTestSupport.h"
#include "Fakes.h"
#include "EffectCommandsFrame.h"
#include "SettingsDialogs.h"

#include "Numeric.h"
#include "Profile.h"
#include "QtDrawContext.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using dialog_testing::applied;
using dialog_testing::at;
using dialog_testing::bottomLeftArea;
using dialog_testing::child;
using dialog_testing::clickCancel;
using dialog_testing::clickOk;
using dialog_testing::flat;
using dialog_testing::fullSize;
using dialog_testing::mouse;
using dialog_testing::noisy;
using dialog_testing::onScreen;
using dialog_testing::runDialog;

// ---- Pictures -----------------------------------------------------------------------

// The effects that lay their grids from the first stored row: the picture
// whose stored rows are the area's rows top first, and its rows read back in
// stored order.
std::unique_ptr<CFwImage> storedAs(const PreviewPixels& area)
{
    // Builds a black picture of the area's size and copies each area row y into stored row y,
    // three bytes per pixel, so stored row 0 holds the area's top row and no rows are flipped.
    auto image = std::make_unique<CFwImage>(area.width, area.height, 0, 0, 0);
    for (int y = 0; y < area.height; ++y)
        std::copy_n(area.row(y), 3 * area.width, image->dispPixels.row(y));
    return image;
}

// Reads the picture back row for row in stored order, with no flip, so storedRows(*storedAs(a))
// gives back a's pixels unchanged.
PreviewPixels storedRows(const CFwImage& image)
{
    PreviewPixels p(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.dispPixels.row(y), 3 * image.width, p.row(y));
    return p;
}

// Runs a full-size method on a picture stored top row first and reads it back the same way, so the
// result lines up with a preview that starts its grid at the area's top row.
PreviewPixels storedFullSize(const PreviewPixels& area, const std::function<void(CFwImage&)>& method)
{
    return storedRows(*applied(*storedAs(area), method));
}

// Turns the sliders' whole degrees into the radians the full-size methods take, multiplying by pi
// and by 1/180; for example, 90 gives pi / 2 and -45 gives -pi / 4.
double radians(int degrees)
{
    return (degrees * platform::kPi) * 0.005555555555555556;
}

// ---- Dialogs --------------------------------------------------------------------------

// The area of the preview static as shown (grabbing it paints it).
PreviewPixels shown(const CPreviewFilterDlg& d)
{
    // Goes through the global document's picture, so it only works while a fixture has set g_pDoc
    // and its m_pImage.
    return dialog_testing::shownArea(d, *g_pDoc->m_pImage);
}

// The fixture that supplies the doc and profile members used below, and runs dialogs against them.
class LightDialog : public dialog_testing::SettingsDialogTest {};

// The fixture behind expectCommand, run, act, expectRecorded and rows: it runs a menu command with
// a scripted dialog and compares the outcome with a full-size method.
class CommandsThroughTheDialogs : public dialog_testing::DialogCommandsTest {};

// The thumbnail the whole-overview dialogs compute on: the picture drawn at
// the overview's scale.
PreviewPixels thumbnail(const CPreviewFilterDlg& d, const CFwImage& image)
{
    // The scale the dialog itself uses for its overview, so the reference thumbnail is drawn at
    // exactly the same size.
    const float s = d.overviewScale();
    QImage canvas(d.overviewStatic()->size(), QImage::Format_RGB32);
    // Black fill, so any part of the canvas the picture does not cover stays black.
    canvas.fill(Qt::black);
    platform::QImageDrawContext dc(canvas);
    // Draw is called through a const_cast because it needs a non-const picture; the drawing only
    // writes to the canvas.
    const_cast<CFwImage&>(image).Draw(dc, s);
    // Keeps only the top-left part the picture covers, with each side truncated from scale times
    // size; for example, a scale of 0.5 on a 400 x 300 picture keeps 200 x 150.
    return previewPixelsFrom(canvas.copy(0, 0, static_cast<int>(static_cast<double>(s) * image.width),
                                         static_cast<int>(static_cast<double>(s) * image.height)));
}

// The overview as shown, its top-left w x h.
PreviewPixels overviewShown(const CPreviewFilterDlg& d, int w, int h)
{
    // Grabbing renders the overview static as it currently is; cropping to w x h drops any part of
    // the static that lies outside the processed thumbnail.
    return previewPixelsFrom(d.overviewStatic()->grab().toImage().copy(0, 0, w, h));
}

} // namespace

// ---- Light diffusion ------------------------------------------------------------------

TEST(LightDiffusionPreview, OneWhiteSourceFadesLinearlyAndOnlyBrightens)
{
    // A 41 x 41 black area with one white pixel at the centre (20, 20), spread with radius 20 and
    // threshold 255, so only that pixel is a source.
    PreviewPixels black = flat(41, 41, 0), got;
    std::fill_n(at(black, 20, 20), 3, BYTE{255});
    CCloudDlg::PreviewCloud(black, got, 20, 255);
    // Green values at offsets from the source fall off linearly with distance and are truncated:
    // 255 * (20 - d) / 20 gives 127 at d = 10 (also at (6, 8)), 12 at d = 19, 2 at d of about 19.8
    // (14, 14), and 0 at d = 20.
    const struct {
        int dx, dy, value;
    } cases[] = {{0, 0, 255}, {10, 0, 127}, {0, -19, 12}, {6, 8, 127}, {20, 0, 0}, {12, 16, 0}, {14, 14, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(at(got, 20 + c.dx, 20 + c.dy)[1], c.value) << c.dx << "," << c.dy;

    // Only the channel that is brighter than the neighbour's spreads; two
    // overlapping lights give the larger, never the sum; radius 1 changes
    // nothing.
    PreviewPixels grey = flat(30, 9, 100);
    // BGR order, so index 2 is red: a pure red source at (5, 4) on a grey 100 background.
    BYTE* red = at(grey, 5, 4);
    red[0] = 0, red[1] = 0, red[2] = 255;
    // A white source at (9, 4), four columns to the right of the red one.
    std::fill_n(at(grey, 9, 4), 3, BYTE{255});
    CCloudDlg::PreviewCloud(grey, got, 8, 255);
    // Pixel (7, 4) is 2 away from both sources: weight 6/8 goes to the source's 255 and 2/8 to the
    // pixel's own 100; the result is that single blend, not the sum of two.
    EXPECT_EQ(at(got, 7, 4)[2], platform::toByte(6 * (255 / 8.0) + 2 * (100 / 8.0)));  // both lights: one, not two
    EXPECT_EQ(at(got, 1, 4)[0], 100);                    // blue and green of the red source do not spread
    // Pixel (1, 4) is 4 from the red source and 8 from the white one, so only red reaches it, at
    // an even 4/8 : 4/8 blend.
    EXPECT_EQ(at(got, 1, 4)[2], platform::toByte(4 * (255 / 8.0) + 4 * (100 / 8.0)));
    // The red source's own blue is 0, yet the white light 4 away lifts it to a half blend of 255
    // and 0.
    EXPECT_EQ(at(got, 5, 4)[0], platform::toByte(4 * (255 / 8.0) + 4 * (0 / 8.0)));  // the white light, not 0
    // Radius 1 with threshold 0 must return the area byte for byte.
    CCloudDlg::PreviewCloud(grey, got, 1, 0);
    EXPECT_EQ(got.bgr, grey.bgr);
    // Threshold 0: every pixel a source, still no pixel darker.
    const auto picture = noisy(23, 19);
    // The area as the screen shows it, which is the input every preview below takes.
    const PreviewPixels area = onScreen(*picture);
    // With threshold 0 every pixel counts as a source; the loop checks that no byte of the result
    // is below its input.
    CCloudDlg::PreviewCloud(area, got, 5, 0);
    for (std::size_t i = 0; i < got.bgr.size(); ++i)
        ASSERT_GE(got.bgr[i], area.bgr[i]) << i;
}

TEST(LightDiffusionPreview, StreaksFollowTheirAngles)
{
    // The lit offsets of one white source at the centre of a black area.
    const auto lit = [](const std::function<void(const PreviewPixels&, PreviewPixels&)>& preview) {
        // A 21 x 21 black area with one white pixel at the centre, so the only lit pixels are
        // those of the source's own streaks.
        PreviewPixels black = flat(21, 21, 0), got;
        std::fill_n(at(black, 10, 10), 3, BYTE{255});
        preview(black, got);
        std::vector<std::pair<int, int>> offsets;
        // Scans rows, then columns, and checks blue only (the source is white), so offsets come
        // out sorted by dy and then by dx.
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x)
                if (at(got, x, y)[0] != 0)
                    offsets.emplace_back(x - 10, y - 10);
        return offsets;
    };
    using Offsets = std::vector<std::pair<int, int>>;
    // 0 degrees: dx = -4 .. 4 on the source's row.
    Offsets horizontal;
    // Length 5 reaches 4 pixels to either side, nine pixels in all.
    for (int dx = -4; dx <= 4; ++dx)
        horizontal.emplace_back(dx, 0);
    EXPECT_EQ(lit([](auto& s, auto& d) { CLineLightDlg::PreviewLine(s, d, 5, 0, 255); }), horizontal);
    // 90 and -90: the source's column.
    Offsets vertical;
    for (int dy = -4; dy <= 4; ++dy)
        vertical.emplace_back(0, dy);
    EXPECT_EQ(lit([](auto& s, auto& d) { CLineLightDlg::PreviewLine(s, d, 5, 90, 255); }), vertical);
    EXPECT_EQ(lit([](auto& s, auto& d) { CLineLightDlg::PreviewLine(s, d, 5, -90, 255); }), vertical);
    // A cross with its two arms at 90 and -90 lands both arms on the same column, so it lights the
    // same pixels as the vertical line.
    EXPECT_EQ(lit([](auto& s, auto& d) { CCrossLightDlg::PreviewCross(s, d, 5, 90, -90, 255); }), vertical);
    // 45 degrees: tan just below 1, |dy| = |dx| - 1 (the preview passes
    // screen angles, so -45 rises to the right).
    const Offsets diagonal{{-3, 2}, {-2, 1}, {-1, 0}, {0, 0}, {1, 0}, {2, -1}, {3, -2}};
    // Puts the expected diagonal in the scan order lit returns: by dy first, then by dx.
    Offsets sorted = diagonal;
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(lit([](auto& s, auto& d) { CLineLightDlg::PreviewLine(s, d, 5, -45, 255); }), sorted);
    // Equal angles draw the line's one streak; the cross at its start opens
    // from a three-pixel horizontal run.
    const auto line30 = lit([](auto& s, auto& d) { CLineLightDlg::PreviewLine(s, d, 7, 30, 255); });
    // A cross with both arms at one angle, and a snow with all three at one angle, must light
    // exactly the pixels of the single line.
    EXPECT_EQ(lit([](auto& s, auto& d) { CCrossLightDlg::PreviewCross(s, d, 7, 30, 30, 255); }), line30);
    EXPECT_EQ(lit([](auto& s, auto& d) { CSnowLightDlg::PreviewSnow(s, d, 7, 30, 30, 30, 255); }), line30);
    const auto cross = lit([](auto& s, auto& d) { CCrossLightDlg::PreviewCross(s, d, 5, -45, 45, 255); });
    // 11 pixels: 3 on the source's row plus 2 arms in each of 2 directions, each 2 pixels long.
    EXPECT_EQ(cross.size(), 11u);  // 3 on the row, 2 x 2 arms of 2 pixels
    // 46 degrees takes the steep test: one pixel per row.
    const auto steep = lit([](auto& s, auto& d) { CLineLightDlg::PreviewLine(s, d, 5, 46, 255); });
    // Just past 45 degrees the streak steps one pixel per row, so dy runs from -3 to 3 while dx
    // moves by at most one per row.
    EXPECT_EQ(steep, (Offsets{{-2, -3}, {-1, -2}, {0, -1}, {0, 0}, {0, 1}, {1, 2}, {2, 3}}));
}

TEST(LightDiffusionPreview, MatchesTheFullSizeEffectsOnTheScreen)
{
    // Sparse sources: a channel at 250 or above.
    const auto picture = noisy(37, 29, 5);
    const PreviewPixels area = onScreen(*picture);
    PreviewPixels got;
    CCloudDlg::PreviewCloud(area, got, 7, 250);
    EXPECT_EQ(got.bgr, fullSize(*picture, [](CFwImage& i) { i.LightCloud(7, 250); }).bgr);
    // Guards against a match where neither side changed anything.
    EXPECT_NE(got.bgr, area.bgr);
    // Includes 0, both 45s, and the vertical 90, so flat, diagonal and steep streaks are all
    // compared with the full-size method.
    for (const int a : {0, 30, -45, 45, 60, -75, 90}) {
        SCOPED_TRACE(a);
        // The slider's angle, negated for the screen's downward rows.
        CLineLightDlg::PreviewLine(area, got, 9, -a, 250);
        // The full-size method takes the slider angle unnegated, in radians; the preview took -a
        // in degrees.
        EXPECT_EQ(got.bgr, fullSize(*picture, [a](CFwImage& i) { i.LightLine(9, radians(a), 250); }).bgr);
    }
    CCrossLightDlg::PreviewCross(area, got, 9, -45, 45, 250);
    // Each preview angle is negated for the method while the order is kept: -45, 45 becomes
    // radians(45), radians(-45).
    EXPECT_EQ(got.bgr, fullSize(*picture, [](CFwImage& i) { i.LightCross(9, radians(45), radians(-45), 250); }).bgr);
    // Likewise 30, -30, -90 in degrees become -30, 30, 90 in radians for the full-size snow.
    CSnowLightDlg::PreviewSnow(area, got, 9, 30, -30, -90, 250);
    EXPECT_EQ(got.bgr, fullSize(*picture, [](CFwImage& i) {
        i.LightSnow(9, radians(-30), radians(30), radians(90), 250);
    }).bgr);
}

TEST_F(LightDialog, LightDiffusionCaptionsSlidersAndStartPositions)
{
    // One row per dialog: its class, its caption, its slider starts from 1066 upward and the text
    // each echo edit shows.
    const struct {
        const char* className;
        const char* caption;
        std::vector<int> starts;  // 1066 upward
        std::vector<std::string> echoes;
    } cases[] = {
        {"CCloudDlg", "クラウド", {20, 255}, {"20", "255"}},
        {"CLineLightDlg", "ライン", {20, 0, 255}, {"20", "0°", "255"}},
        {"CCrossLightDlg", "クロス", {20, 45, -45, 255}, {"20", "45°", "-45°", "255"}},
        {"CSnowLightDlg", "スノー", {20, -30, 30, 90, 255}, {"20", "-30°", "30°", "90°", "255"}},
    };
    // Slider and edit object names paired by index: slider i echoes into edit i.
    static const char* const sliders[] = {"1066", "1067", "1068", "1069", "1070"};
    static const char* const edits[] = {"1055", "1056", "1057", "1061", "1062"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        DialogValues values;
        EXPECT_FALSE(runDialog(c.className, values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            const std::size_t n = c.starts.size();
            for (std::size_t i = 0; i < n; ++i) {
                auto* s = child<QSlider>(d, sliders[i]);
                // The first slider is the radius (1 .. 150), the last is the threshold (0 .. 255),
                // and any in between are angles (-90 .. 90); the cloud has no angle sliders.
                const bool angle = i > 0 && i + 1 < n;
                EXPECT_EQ(s->minimum(), i == 0 ? 1 : angle ? -90 : 0) << i;
                EXPECT_EQ(s->maximum(), i == 0 ? 150 : angle ? 90 : 255) << i;
                EXPECT_EQ(s->value(), c.starts[i]) << i;
                // Angle echoes carry a degree sign; radius and threshold echoes do not.
                EXPECT_EQ(child<QLineEdit>(d, edits[i])->text().toStdString(), c.echoes[i]) << i;
            }
            // Preview starts unticked and the progress bar stays hidden until it is ticked.
            EXPECT_FALSE(child<QCheckBox>(d, "1192")->isChecked());
            EXPECT_FALSE(child<QProgressBar>(d, "1186")->isVisible());
            clickCancel(d);
        }));
        // A cancelled dialog returns false and hands back no values.
        EXPECT_TRUE(values.values.empty());
    }
}

TEST_F(LightDialog, LightDiffusionPreviewsOnlyWhileTickedAndOkHandsBackTheSliders)
{
    DialogValues values;
    ASSERT_TRUE(runDialog("CLineLightDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CLineLightDlg&>(d);
        // The part of the document's picture the preview static shows, taken from the picture's
        // bottom-left.
        const PreviewPixels area = bottomLeftArea(dlg, *doc.m_pImage);
        EXPECT_EQ(shown(dlg).bgr, area.bgr);  // unticked: unprocessed
        // Ticking shows the progress bar, its maximum the preview static's height and its value 0
        // before any row is done.
        dlg.m_chkPreview->click();
        EXPECT_TRUE(dlg.m_progress->isVisible());
        EXPECT_EQ(dlg.m_progress->maximum(), dlg.previewStatic()->height());
        EXPECT_EQ(dlg.m_progress->value(), 0);
        // The angle is set first, then the radius, then the threshold; the shown preview must
        // follow the last values, 12, -30 and 240.
        child<QSlider>(d, "1067")->setValue(30);
        child<QSlider>(d, "1066")->setValue(12);
        child<QSlider>(d, "1068")->setValue(240);
        PreviewPixels want;
        CLineLightDlg::PreviewLine(area, want, 12, -30, 240);
        EXPECT_NE(want.bgr, area.bgr);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        // After a pass the bar stands at the area's height and the dialog is enabled again.
        EXPECT_EQ(dlg.m_progress->value(), area.height);
        EXPECT_TRUE(dlg.isEnabled());
        // Unticking hides the bar and brings back the unprocessed area.
        dlg.m_chkPreview->click();
        EXPECT_FALSE(dlg.m_progress->isVisible());
        EXPECT_EQ(shown(dlg).bgr, area.bgr);
        clickOk(d);
    }));
    // The record keeps the slider's angle as set, 30, not the negated angle used by the preview.
    EXPECT_EQ(readRecord<LineLightValues>(values), (LineLightValues{12, 30, 240}));

    // The sliders from 1066 down the dialog.
    const struct {
        const char* className;
        std::vector<int> positions, want;
    } cases[] = {
        {"CCloudDlg", {7, 200}, recordValues(CloudLightValues{7, 200})},
        {"CCrossLightDlg", {3, 10, -20, 99}, recordValues(CrossLightValues{3, 10, -20, 99})},
        {"CSnowLightDlg", {150, -90, 0, 90, 0}, recordValues(SnowLightValues{150, -90, 0, 90, 0})},
    };
    static const char* const sliders[] = {"1066", "1067", "1068", "1069", "1070"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        DialogValues v;
        ASSERT_TRUE(runDialog(c.className, v, [&](QDialog& d) {
            for (std::size_t i = 0; i < c.positions.size(); ++i)
                child<QSlider>(d, sliders[i])->setValue(c.positions[i]);
            clickOk(d);
        }));
        EXPECT_EQ(v.values, c.want);
    }
}

// ---- Light source ---------------------------------------------------------------------

TEST(LightSourcePreview, MatchesTheFullSizeMethodsAndBlendsAsPrescribed)
{
    const auto picture = noisy(41, 33);
    const PreviewPixels area = onScreen(*picture);
    PreviewPixels got;
    // The centre counts rows from the bottom, as the picture does.
    for (const auto& [cx, cy, spread, size] : {std::tuple{12, 7, 20, 5}, std::tuple{30, 25, 9, 12},
                                               std::tuple{-5, 40, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << cx << "," << cy << " " << spread << "/" << size);
        // Colour arguments 250, 20, 90 go to both the preview and the method in the same order.
        CLightSourceDlg::PreviewLightSphere(area, got, cx, cy, spread, size, 250, 20, 90);
        EXPECT_EQ(got.bgr, fullSize(*picture, [&](CFwImage& i) { i.AddLightSphere(cx, cy, spread, size, 250, 20, 90); }).bgr);
        CLightSourceDlg::PreviewLightCrossLaser(area, got, cx, cy, spread, size, 250, 20, 90);
        EXPECT_EQ(got.bgr,
                  fullSize(*picture, [&](CFwImage& i) { i.AddLightCrossLaser(cx, cy, spread, size, 250, 20, 90); }).bgr);
    }
    // Frame widths 0, 1 and 6 with colour 1, 2, 3 must match the full-size frame.
    for (const int f : {0, 1, 6}) {
        CLightSourceDlg::PreviewPictureFrame(area, got, f, 1, 2, 3);
        EXPECT_EQ(got.bgr, fullSize(*picture, [f](CFwImage& i) { i.PictureFrame(f, 1, 2, 3); }).bgr) << f;
    }
    // Frame 1: the left column and the bottom row only.
    CLightSourceDlg::PreviewPictureFrame(area, got, 1, 1, 2, 3);
    // Width 1 writes the first colour argument into channel index 2 on the left column (x = 0) and
    // the bottom row (y = 32 of 33), while the right column and the top row keep the area's red.
    EXPECT_EQ(at(got, 0, 5)[2], 1);
    EXPECT_EQ(at(got, 5, 32)[2], 1);
    EXPECT_EQ(at(got, 40, 5)[2], at(area, 40, 5)[2]);
    EXPECT_EQ(at(got, 5, 0)[2], at(area, 5, 0)[2]);

    // Size 10, spread 30, white on black: 255 at 10, 127 at 20, 0 at 30.
    CLightSourceDlg::PreviewLightSphere(flat(61, 61, 0), got, 30, 30, 30, 10, 255, 255, 255);
    EXPECT_EQ(at(got, 40, 30)[0], 255);
    EXPECT_EQ(at(got, 50, 30)[0], 127);
    EXPECT_EQ(at(got, 30, 0)[0], 0);
}

TEST_F(LightDialog, LightSourceModesFromTheTableAndTheProfile)
{
    // A 400 x 300 picture, so the light starts at its centre, (200, 150), and the overview is
    // landscape.
    doc.m_pImage = noisy(400, 300);
    // Only the cross-laser mode reads this key, so only mode 1 expects 0x0000FF; the sphere and
    // the frame start white, and mode 5 starts at 0 with the generic caption and 0 .. 99 sliders.
    profile.writeInt("color", "Light1_cross", 0x0000FF);
    const struct {
        int mode;
        const char* caption;
        const char* sizeLabel;
        const char* group;
        int sizeMax, sizeStart, spreadMax, spreadStart;
        bool spreadShown;
        int colour;
    } cases[] = {
        {0, "光源を追加（球体）", "光源の大きさ", "光源の色", 50, 25, 500, 250, true, 0xFFFFFF},
        {1, "光源を追加（クロスレーザー）", "光源の大きさ", "光源の色", 50, 25, 500, 250, true, 0x0000FF},
        {2, "額縁", "額縁の幅", "額縁の色", 150, 15, -1, -1, false, 0xFFFFFF},
        {5, "光源", "光源の大きさ", "光源の色", 99, 0, 99, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        EXPECT_FALSE(runDialog("CLightSourceDlg", values, [&](QDialog& d) {
            auto& dlg = static_cast<CLightSourceDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(child<QLabel>(d, "1185")->text(), QString::fromUtf8(c.sizeLabel));
            EXPECT_EQ(child<QGroupBox>(d, "1204")->title(), QString::fromUtf8(c.group));
            EXPECT_EQ(dlg.m_sliderSize->maximum(), c.sizeMax);
            EXPECT_EQ(dlg.m_sliderSize->value(), c.sizeStart);
            // The frame mode hides the spread slider and its label; the other modes show both.
            EXPECT_EQ(dlg.m_sliderSpread->isVisible(), c.spreadShown);
            EXPECT_EQ(child<QLabel>(d, "1184")->isVisible(), c.spreadShown);
            if (c.spreadMax >= 0) {
                EXPECT_EQ(dlg.m_sliderSpread->maximum(), c.spreadMax);
                EXPECT_EQ(dlg.m_sliderSpread->value(), c.spreadStart);
            }
            EXPECT_EQ(static_cast<int>(dlg.m_clrLight), c.colour);
            EXPECT_EQ(dlg.m_nLightX, 200);
            EXPECT_EQ(dlg.m_nLightY, 150);
            // A landscape picture keeps the overview's width at (30, 30).
            const QRect ov = dlg.overviewStatic()->geometry();
            EXPECT_EQ(ov.topLeft(), QPoint(30, 30));
            // The overview's height follows the picture's aspect: width times 300 / 400,
            // truncated.
            EXPECT_EQ(ov.height(), 300 * ov.width() / 400);
            clickCancel(d);
        }));
    }
}

TEST_F(LightDialog, LightSourcePlacedByTheReleaseShownOnTheThumbnailAndHandedBack)
{
    doc.m_pImage = noisy(400, 300);
    int chooserCalls = 0;
    // A stub chooser that counts its calls, checks that it opens on white and picks 0x102030
    // without any UI.
    CPreviewFilterDlg::colourChooser() = [&](long initial) {
        ++chooserCalls;
        EXPECT_EQ(initial, 0xFFFFFF);
        return 0x102030L;
    };
    DialogValues values;
    values.mode = 0;
    ASSERT_TRUE(runDialog("CLightSourceDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CLightSourceDlg&>(d);
        const double s = dlg.overviewScale();
        QWidget* ov = dlg.overviewStatic();
        // The press starts inside; the release places the light, even outside.
        mouse(ov, QEvent::MouseButtonPress, QPoint(5, 5));
        mouse(ov, QEvent::MouseButtonRelease, QPoint(40, 30));
        // x is the release column over the scale, truncated; y is counted from the bottom, 300
        // minus the scaled row; for example, at a scale of 0.5 this gives (80, 240).
        EXPECT_EQ(dlg.m_nLightX, static_cast<int>(40 / s));
        EXPECT_EQ(dlg.m_nLightY, 300 - static_cast<int>(30 / s));
        // A release with no press before it leaves the light where it was.
        mouse(ov, QEvent::MouseButtonRelease, QPoint(70, 70));  // no press: nothing
        EXPECT_EQ(dlg.m_nLightX, static_cast<int>(40 / s));
        dlg.m_buttonColor->click();
        EXPECT_EQ(static_cast<int>(dlg.m_clrLight), 0x102030);
        // The low byte of the colour is red (0x30) and the third byte is blue (0x10).
        EXPECT_EQ(dlg.m_byRed, 0x30);
        EXPECT_EQ(dlg.m_byBlue, 0x10);
        // Cancelled: nothing changes.
        CPreviewFilterDlg::colourChooser() = [&](long) { return -1L; };
        dlg.m_buttonColor->click();
        EXPECT_EQ(static_cast<int>(dlg.m_clrLight), 0x102030);
        dlg.m_sliderSize->setValue(12);
        dlg.m_sliderSpread->setValue(120);
        const PreviewPixels thumb = thumbnail(dlg, *doc.m_pImage);
        PreviewPixels want;
        // Position, spread and size are scaled into thumbnail pixels with truncation, just as the
        // dialog draws its overview preview.
        const auto scaled = [s](int v) { return static_cast<int>(v * s); };
        // The colour goes in as red, green, blue: 0x30, 0x20, 0x10.
        CLightSourceDlg::PreviewLightSphere(thumb, want, scaled(dlg.m_nLightX), scaled(dlg.m_nLightY), scaled(120),
                                            scaled(12), 0x30, 0x20, 0x10);
        EXPECT_EQ(overviewShown(dlg, thumb.width, thumb.height).bgr, want.bgr);
        clickOk(d);
    }));
    // Resets the chooser so later tests do not run this stub.
    CPreviewFilterDlg::colourChooser() = nullptr;
    EXPECT_EQ(chooserCalls, 1);
    // OK in the sphere mode stores the chosen colour under the sphere's key in the profile.
    EXPECT_EQ(profile.getInt("color", "Light1_kyu", -1), 0x102030);
    // Five values: size, then spread, with the colour at index 4.
    ASSERT_EQ(values.values.size(), 5u);
    EXPECT_EQ(values.values[0], 12);
    EXPECT_EQ(values.values[1], 120);
    EXPECT_EQ(values.values[4], 0x102030);
}

TEST_F(CommandsThroughTheDialogs, LightSourceCommandsRunWithTheDialogsValues)
{
    // The stub's colour 0x00FF80 has red 0x80, green 0xFF and blue 0.
    CPreviewFilterDlg::colourChooser() = [](long) { return 0x00FF80L; };
    expectCommand(ID_LIGHT_SOURCE_SPHERE, "光源を追加（球体）",
                  [](QDialog& d) {
                      auto& dlg = static_cast<CLightSourceDlg&>(d);
                      dlg.m_sliderSize->setValue(3);
                      dlg.m_sliderSpread->setValue(17);
                      // Pressing inside and releasing at (0, 0) puts the light at x 0 and, counted
                      // from the bottom of the 30-row picture, y 30.
                      mouse(dlg.overviewStatic(), QEvent::MouseButtonPress, QPoint(2, 2));
                      mouse(dlg.overviewStatic(), QEvent::MouseButtonRelease, QPoint(0, 0));
                      dlg.m_buttonColor->click();
                      clickOk(d);
                  },
                  [](CFwImage& i) { i.AddLightSphere(0, 30, 17, 3, 0x80, 0xFF, 0x00); });
    CPreviewFilterDlg::colourChooser() = nullptr;
    // 40 x 30: the frame width opens at 30 / 20 = 1 in the profile's colour.
    expectCommand(ID_PICTURE_FRAME, "額縁", clickOk, [](CFwImage& i) { i.PictureFrame(1, 0xFF, 0xFF, 0xFF); });
    // Cancelling the cross-laser dialog must apply nothing; the rows recorded so far are then
    // checked.
    act = clickCancel;
    run(ID_LIGHT_SOURCE_CROSS_LASER);
    expectRecorded(rows);
}

// ---- Beads ----------------------------------------------------------------------------

TEST(BeadsPreview, MatchesTheFullSizeMethodsFromTheAreasTopRow)
{
    const auto picture = noisy(45, 38);
    const PreviewPixels area = onScreen(*picture);
    PreviewPixels got;
    // Includes light and shade 0 with squareness 2, and the maxima 255 with squareness 50; shade
    // is handed over as a tenth of the slider value.
    for (const auto& [r, light, shade, q] : {std::tuple{4, 30, 25, 0}, std::tuple{3, 0, 0, 2}, std::tuple{7, 255, 255, 50}}) {
        SCOPED_TRACE(r);
        CBeadsDlg::PreviewBeads(area, got, r, light, shade * 0.1, q, false);
        // The preview starts its grid at the area's top row, so it is compared through
        // storedFullSize and not through fullSize.
        EXPECT_EQ(got.bgr, storedFullSize(area, [&](CFwImage& i) { i.Beads(r, light, shade * 0.1, q); }).bgr);
        CBeadsDlg::PreviewBeads(area, got, r, light, shade * 0.1, q, true);
        EXPECT_EQ(got.bgr, storedFullSize(area, [&](CFwImage& i) { i.BeadsDouble(r, light, shade * 0.1, q); }).bgr);
    }
    // Light and shade 0: each bead its flat mean; between the round beads
    // the picture shows through, and with "ダブル" the underlying beads do.
    CBeadsDlg::PreviewBeads(flat(30, 30, 90), got, 5, 0, 0, 0, false);
    EXPECT_EQ(got.bgr, flat(30, 30, 90).bgr);
    // A bead's mean comes from its disc dx^2 + dy^2 < r^2, 69 pixels at r = 5;
    // the pixel between the discs keeps its value.
    PreviewPixels dotted = flat(30, 30, 0);
    // A single blue 200 pixel on black inside one bead, and a green 7 at (5, 5).
    at(dotted, 10, 5)[0] = 200;
    at(dotted, 5, 5)[1] = 7;
    CBeadsDlg::PreviewBeads(dotted, got, 5, 0, 0, 0, false);
    // The disc with r = 5 holds 9 + 2 * 9 + 2 * 9 + 2 * 7 + 2 * 5 = 69 pixels, so the mean is 200
    // / 69 = 2 in integer division.
    EXPECT_EQ(at(got, 10, 5)[0], 200 / 69);
    // (5, 5) lies outside every disc of the single grid and keeps its 7.
    EXPECT_EQ(at(got, 5, 5)[1], 7);
}

TEST_F(LightDialog, BeadsStartsAndHandsBackItsSliders)
{
    DialogValues values;
    ASSERT_TRUE(runDialog("CBeadsDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CBeadsDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ビーズ"));
        const struct {
            QSlider* slider;
            int low, high, start;
        } sliders[] = {{dlg.m_sliderRadius, 3, 100, 10},
                       {dlg.m_sliderLight, 0, 255, 100},
                       {dlg.m_sliderShade, 0, 255, 100},
                       {dlg.m_sliderSquareness, 0, 50, 0}};
        // Radius 3 .. 100 from 10, light and shade 0 .. 255 from 100, squareness 0 .. 50 from 0.
        for (const auto& s : sliders) {
            EXPECT_EQ(s.slider->minimum(), s.low);
            EXPECT_EQ(s.slider->maximum(), s.high);
            EXPECT_EQ(s.slider->value(), s.start);
        }
        // Button 1059 is chosen at the start; clicking 1060 switches the preview to the double
        // grid.
        EXPECT_TRUE(child<QAbstractButton>(d, "1059")->isChecked());
        child<QAbstractButton>(d, "1060")->click();
        dlg.m_sliderRadius->setValue(6);
        dlg.m_sliderShade->setValue(37);
        PreviewPixels want;
        // Shade 37 reaches the preview as 3.7; light keeps its start value of 100.
        CBeadsDlg::PreviewBeads(bottomLeftArea(dlg, *doc.m_pImage), want, 6, 100, 37 * 0.1, 0, true);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        clickOk(d);
    }));
    // Handed back: radius, light, shade as set (not divided), squareness, and 1 for the double
    // grid.
    EXPECT_EQ(values.values, (std::vector<int>{6, 100, 37, 0, 1}));
}

TEST_F(CommandsThroughTheDialogs, BeadsCommandRunsTheChosenGrid)
{
    expectCommand(ID_MOSAIC_BEADS, "ビーズ",
                  [](QDialog& d) {
                      auto& dlg = static_cast<CBeadsDlg&>(d);
                      dlg.m_sliderRadius->setValue(4);
                      dlg.m_sliderSquareness->setValue(2);
                      child<QAbstractButton>(d, "1060")->click();
                      clickOk(d);
                  },
                  [](CFwImage& i) { i.BeadsDouble(4, 100, 10.0, 2); });
}

// ---- Pile -----------------------------------------------------------------------------

TEST(PilePreview, RoutinesMatchTheFullSizeMethodsFromTheAreasTopLeft)
{
    // The preview starts its runs at the area's top row, the method at the
    // picture's bottom row: on a picture stored top row first they agree,
    // with the column routines' ramp ends exchanged.
    using Routine = void (*)(const PreviewPixels&, PreviewPixels&, int, double, int, int);
    using Method = void (CFwImage::*)(int, double, int, int);
    // Each preview routine paired with the full-size method it must match; the column routines are
    // paired top-to-bottom with bottom-to-top, and the other way round.
    const struct {
        Routine routine;
        Method method;
    } pairs[] = {
        {CPileDlg::PreviewPileLeftToRight, &CFwImage::PileLeftToRight},
        {CPileDlg::PreviewPileRightToLeft, &CFwImage::PileRightToLeft},
        {CPileDlg::PreviewPileTopToBottom, &CFwImage::PileBottomToTop},
        {CPileDlg::PreviewPileBottomToTop, &CFwImage::PileTopToBottom},
        {CPileDlg::PreviewBrightnessPileLeftToRight, &CFwImage::BrightnessPileLeftToRight},
        {CPileDlg::PreviewBrightnessPileRightToLeft, &CFwImage::BrightnessPileRightToLeft},
        {CPileDlg::PreviewBrightnessPileTopToBottom, &CFwImage::BrightnessPileBottomToTop},
        {CPileDlg::PreviewBrightnessPileBottomToTop, &CFwImage::BrightnessPileTopToBottom},
    };
    const auto picture = noisy(53, 41);
    const PreviewPixels area = onScreen(*picture);
    for (std::size_t i = 0; i < std::size(pairs); ++i)
        for (const auto& [len, step, band, flag] : {std::tuple{10, 3.0, 1, 0}, std::tuple{17, 25.5, 4, 1},
                                                    std::tuple{2, 10.0, 1, 1}, std::tuple{60, 0.7, 50, 0}}) {
            SCOPED_TRACE(testing::Message() << "routine " << i << " len " << len << " band " << band);
            PreviewPixels got;
            pairs[i].routine(area, got, len, step, band, flag);
            const Method method = pairs[i].method;
            // Copies into plain locals so the lambda can capture them by value.
            const int l = len, b = band, f = flag;
            const double st = step;
            EXPECT_EQ(got.bgr, storedFullSize(area, [=](CFwImage& img) { (img.*method)(l, st, b, f); }).bgr);
        }
}

TEST(PilePreview, FirstRowCutAfterAFreshSeed)
{
    // Draws 38, 7719, 21238, ...: L = 8 with offset 4, then 8 .. 15, 16 .. 22.
    PreviewPixels row(60, 1), got;
    // One row of 60 pixels whose value is 100 + x, so each expected value can be written as a
    // column's value plus an added amount.
    for (int x = 0; x < 60; ++x)
        std::fill_n(at(row, x, 0), 3, static_cast<BYTE>(100 + x));
    CPileDlg::PreviewPileLeftToRight(row, got, 10, 1.0, 1, 1);
    const struct {
        int x, value;
    } cases[] = {{0, 104 + 11}, {7, 104 + 4}, {8, 108 + 7}, {15, 108}, {16, 116 + 6}, {22, 116}, {23, 123 + 4}};
    for (const auto& c : cases)
        EXPECT_EQ(at(got, c.x, 0)[1], c.value) << c.x;
    // Length 2 gives runs of one pixel: the pile leaves the area as it is.
    const auto picture = noisy(20, 9);
    const PreviewPixels area = onScreen(*picture);
    // With length 2 every run is one pixel long, so even a large step leaves the area unchanged.
    CPileDlg::PreviewPileTopToBottom(area, got, 2, 25.5, 1, 1);
    EXPECT_EQ(got.bgr, area.bgr);
}

TEST_F(LightDialog, PileModesLabelsAndTheGlossChoosesTheRoutine)
{
    const struct {
        int mode;
        const char* caption;
        // The three slider labels, in slider order: length, middle and thickness.
        const char* labels[3];
        int lowMiddle, highMiddle, startMiddle;
        bool third;
    } cases[] = {
        {0, "パイル（左から右へ）", {"長さ", "明暗", "太さ"}, 0, 255, 100, false},
        {3, "パイル（下から上へ）", {"長さ", "明暗", "太さ"}, 0, 255, 100, false},
        {5, "ランダムタイル（右から左へ）", {"幅", "高さ", "明暗"}, 2, 100, 10, true},
        {6, "ランダムタイル（上から下へ）", {"高さ", "幅", "明暗"}, 2, 100, 10, true},
        {10, "明るさパイル（上から下へ）", {"長さ", "明暗", "太さ"}, 0, 255, 100, false},
        {12, "ﾀﾞｲｱﾛｸﾞ", {"長さ", "明暗", "太さ"}, 0, 99, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        EXPECT_FALSE(runDialog("CPileDlg", values, [&](QDialog& d) {
            auto& dlg = static_cast<CPileDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(dlg.m_staticLength->text(), QString::fromUtf8(c.labels[0]));
            EXPECT_EQ(dlg.m_staticLightDark->text(), QString::fromUtf8(c.labels[1]));
            EXPECT_EQ(dlg.m_staticThickness->text(), QString::fromUtf8(c.labels[2]));
            EXPECT_EQ(dlg.m_sliderLightDark->minimum(), c.lowMiddle);
            EXPECT_EQ(dlg.m_sliderLightDark->maximum(), c.highMiddle);
            EXPECT_EQ(dlg.m_sliderLightDark->value(), c.startMiddle);
            // The third slider shows only in the random-tile modes and in mode 12.
            EXPECT_EQ(dlg.m_sliderThickness->isVisible(), c.third);
            // Button 1059 (the gloss) is chosen at the start in every mode.
            EXPECT_TRUE(child<QAbstractButton>(d, "1059")->isChecked());
            clickCancel(d);
        }));
    }
    // Mode 1 with gloss: left to right, lightening; without: its own
    // direction, darkening. Mode 6 takes the band from 1067 and the step
    // from 1068.
    DialogValues values;
    values.mode = 1;
    ASSERT_TRUE(runDialog("CPileDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CPileDlg&>(d);
        const PreviewPixels area = bottomLeftArea(dlg, *doc.m_pImage);
        PreviewPixels want;
        // Mode 1 with the gloss previews left to right with flag 1, at length 10 and step 10.0.
        CPileDlg::PreviewPileLeftToRight(area, want, 10, 10.0, 1, 1);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        child<QAbstractButton>(d, "1060")->click();
        dlg.m_sliderLength->setValue(14);
        // After 1060 is clicked and the length is set to 14, the preview runs right to left with
        // flag 0.
        CPileDlg::PreviewPileRightToLeft(area, want, 14, 10.0, 1, 0);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        clickOk(d);
    }));
    // Handed back: length, the middle slider, the third slider, and 1 for the 1060 choice.
    EXPECT_EQ(values.values, (std::vector<int>{14, 100, 100, 1}));
    values.mode = 6;
    ASSERT_TRUE(runDialog("CPileDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CPileDlg&>(d);
        // In mode 6 the middle slider (3) is the band and the third (42) gives a step of 4.2.
        dlg.m_sliderLightDark->setValue(3);
        dlg.m_sliderThickness->setValue(42);
        PreviewPixels want;
        CPileDlg::PreviewPileBottomToTop(bottomLeftArea(dlg, *doc.m_pImage), want, 10, 42 * 0.1, 3, 1);
        EXPECT_EQ(shown(dlg).bgr, want.bgr);
        clickOk(d);
    }));
    // With the gloss still chosen, the last value is 0.
    EXPECT_EQ(values.values, (std::vector<int>{10, 3, 42, 0}));
}

TEST_F(CommandsThroughTheDialogs, PileCommandsRunTheDirectionTheGlossPicks)
{
    // Plain OK at the start values must run the full-size PileRightToLeft with length 10, step
    // 10.0, band 1 and flag 1.
    expectCommand(ID_PILE_LEFT_TO_RIGHT, "パイル（左から右へ）", clickOk,
                  [](CFwImage& i) { i.PileRightToLeft(10, 10.0, 1, 1); });
    expectCommand(ID_RANDOM_TILE_TOP_TO_BOTTOM, "ランダムタイル（上から下へ）",
                  [](QDialog& d) {
                      auto& dlg = static_cast<CPileDlg&>(d);
                      child<QAbstractButton>(d, "1060")->click();
                      dlg.m_sliderLightDark->setValue(4);
                      dlg.m_sliderThickness->setValue(55);
                      clickOk(d);
                  },
                  [](CFwImage& i) { i.PileTopToBottom(10, 5.5, 4, 0); });
}

// ---- Roll -----------------------------------------------------------------------------

TEST(RollPreview, MatchesTheFullSizeRollsAtScaleOne)
{
    const auto picture = noisy(70, 52);
    const PreviewPixels area = onScreen(*picture);
    PreviewPixels got;
    for (const auto& [shade, angle] : {std::pair{0, 0}, std::pair{40, 90}, std::pair{-100, 359}}) {
        SCOPED_TRACE(shade);
        // The curvature is -shade over the size times 30, and the offset is angle * size / 360 in
        // integer division; for example, shade 40 and angle 90 on 70 columns give about -17.14 and
        // 17.
        const double kw = -shade / 70.0 * 30.0, kh = -shade / 52.0 * 30.0;
        const int ow = angle * 70 / 360, oh = angle * 52 / 360;
        CRollDlg::PreviewRollHorizontal(area, got, 1.0, kw, ow);
        EXPECT_EQ(got.bgr, fullSize(*picture, [&](CFwImage& i) { i.RollHorizontal(kw, ow); }).bgr);
        // The output spans twice the cylinder's radius: 70 / (2 pi) is about 11.1, so 22 columns;
        // 52 rows give 2 * 8 = 16.
        EXPECT_EQ(got.width, 2 * static_cast<int>(70 / (2 * platform::kPi)));
        CRollDlg::PreviewRollVertical(area, got, 1.0, kh, oh);
        EXPECT_EQ(got.bgr, fullSize(*picture, [&](CFwImage& i) { i.RollVertical(kh, oh); }).bgr);
        EXPECT_EQ(got.height, 2 * static_cast<int>(52 / (2 * platform::kPi)));
    }
    // A thumbnail 200 wide: r = 31, the columns the cylinder shows.
    PreviewPixels ramp(200, 2);
    for (int x = 0; x < 200; ++x)
        std::fill_n(at(ramp, x, 1), 3, static_cast<BYTE>(x));
    CRollDlg::PreviewRollHorizontal(ramp, got, 0.5, 0.0, 0);
    // At scale 0.5 on 200 columns the radius is 31, so the output is 62 wide.
    ASSERT_EQ(got.width, 62);
    // Output column to source column, bunched at the edges and wider apart near the middle.
    const int columns[][2] = {{0, 0}, {1, 8}, {15, 33}, {31, 50}, {46, 66}, {60, 89}, {61, 92}};
    for (const auto& [k, source] : columns)
        EXPECT_EQ(at(got, k, 1)[0], source) << k;
    // Under 7 pixels there is no cylinder.
    CRollDlg::PreviewRollHorizontal(flat(6, 4, 1), got, 1.0, 0.0, 0);
    EXPECT_EQ(got.width * got.height, 0);
}

TEST(RollPreview, RotationsForeshortenAboutTheCentreLine)
{
    const auto picture = noisy(41, 30);
    const PreviewPixels area = onScreen(*picture);
    PreviewPixels got;
    // At angle 0 the rotation returns the area whatever the strength.
    CRollDlg::PreviewRotateHorizontal(area, got, 300, 0, 0xFFFFFF);
    EXPECT_EQ(got.bgr, area.bgr);
    CRollDlg::PreviewRotateVertical(area, got, -300, 0, 0xFFFFFF);
    EXPECT_EQ(got.bgr, area.bgr);
    // 60 degrees on 41 columns: c = 20, a = 10, margins of 10 columns.
    CRollDlg::PreviewRotateHorizontal(area, got, 0, 60, 0x0000FF);
    for (int x : {0, 9, 31, 40})
        EXPECT_EQ(at(got, x, 3)[2], 255) << x;
    EXPECT_EQ(at(got, 9, 3)[0], 0);
    EXPECT_EQ(at(got, 20, 3)[0], at(area, 20, 3)[0]);
    // Column 15 is 5 left of the centre and reads the source at 20 - 5 / 0.5 = 10.
    EXPECT_EQ(at(got, 15, 3)[1], at(area, 10, 3)[1]);  // trunc(20 - 5 / 0.5)
    EXPECT_EQ(at(got, 25, 3)[1], at(area, 29, 3)[1]);  // trunc(20 + 5 / cos), cos a little above 0.5
    // Strength lightens the left half and darkens the right one.
    PreviewPixels grey = flat(41, 30, 100);
    // Strength 410 at 30 degrees on flat grey: the left half rises above 100 and the right half
    // falls below; in the vertical rotation the upper rows rise and the lower ones fall.
    CRollDlg::PreviewRotateHorizontal(grey, got, 410, 30, 0);
    EXPECT_GT(at(got, 12, 0)[0], 100);
    EXPECT_LT(at(got, 28, 0)[0], 100);
    CRollDlg::PreviewRotateVertical(grey, got, 410, 30, 0);
    EXPECT_GT(at(got, 0, 10)[0], 100);
    EXPECT_LT(at(got, 0, 20)[0], 100);
}

TEST_F(LightDialog, RollModesTheOverviewAndTheBackgroundColour)
{
    // Each mode picks 0x112233 when the colour button is clicked.
    CPreviewFilterDlg::colourChooser() = [](long) { return 0x112233L; };
    const struct {
        int mode;
        const char* caption;
        int shadeLow, shadeStart, angleLow, angleHigh, angleStart;
        bool colour;
        const char* key;
    } cases[] = {
        {1, "ロール（水平）", -100, 0, 0, 360, 0, false, nullptr},
        {2, "ロール（垂直）", -100, 0, 0, 360, 0, false, nullptr},
        {3, "回転（水平）", 0, 30, -89, 89, 45, true, "kaiten_h"},
        {4, "回転（垂直）", 0, 30, -89, 89, 45, true, "kaiten_v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        ASSERT_TRUE(runDialog("CRollDlg", values, [&](QDialog& d) {
            auto& dlg = static_cast<CRollDlg&>(d);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(dlg.m_sliderShade->minimum(), c.shadeLow);
            EXPECT_EQ(dlg.m_sliderShade->value(), c.shadeStart);
            EXPECT_EQ(dlg.m_sliderAngle->minimum(), c.angleLow);
            EXPECT_EQ(dlg.m_sliderAngle->maximum(), c.angleHigh);
            EXPECT_EQ(dlg.m_sliderAngle->value(), c.angleStart);
            // Only the rotation modes show the colour button and its swatch.
            EXPECT_EQ(dlg.m_pColorButton->isVisible(), c.colour);
            EXPECT_EQ(dlg.m_wndColorSwatch->isVisible(), c.colour);
            // A landscape picture (300 x 260) keeps the overview's width.
            const QRect ov = dlg.overviewStatic()->geometry();
            EXPECT_EQ(ov.topLeft(), QPoint(12, 12));
            EXPECT_EQ(ov.height(), 260 * ov.width() / 300);
            // The rolls get 100 and the rotations 20, within each mode's angle range.
            dlg.m_sliderAngle->setValue(c.mode <= 2 ? 100 : 20);
            dlg.m_pColorButton->click();
            const PreviewPixels thumb = thumbnail(dlg, *doc.m_pImage);
            const double s = dlg.overviewScale();
            PreviewPixels want;
            switch (c.mode) {
            // Shade 0 gives curvature 0.0; the offset is 100 * 300 / 360 = 83 in integer division.
            case 1: CRollDlg::PreviewRollHorizontal(thumb, want, s, 0.0, 100 * 300 / 360); break;
            case 2: CRollDlg::PreviewRollVertical(thumb, want, s, 0.0, 100 * 260 / 360); break;
            // The rotation previews expect strength 300 for horizontal and -300 for vertical at
            // the start shade of 30, with the chosen background.
            case 3: CRollDlg::PreviewRotateHorizontal(thumb, want, 300, 20, 0x112233); break;
            default: CRollDlg::PreviewRotateVertical(thumb, want, -300, 20, 0x112233); break;
            }
            EXPECT_EQ(overviewShown(dlg, want.width, want.height).bgr, want.bgr);
            clickOk(d);
        }));
        // Handed back: the shade (unchanged from its start) and the angle.
        EXPECT_EQ(values.values, (std::vector<int>{c.shadeStart, c.mode <= 2 ? 100 : 20}));
        // OK in a rotation mode stores the background under its own key.
        if (c.key) {
            EXPECT_EQ(profile.getInt("color", c.key, -1), 0x112233);
        }
    }
    CPreviewFilterDlg::colourChooser() = nullptr;
    // The horizontal rotation's colour stays in the profile after the later vertical run.
    EXPECT_EQ(profile.getInt("color", "kaiten_h", -1), 0x112233);
}

TEST_F(CommandsThroughTheDialogs, RollCommandsRunWithTheSliders)
{
    // Makes a dialog script that sets shade and angle and then clicks OK.
    const auto drive = [](int shade, int angle) {
        return [shade, angle](QDialog& d) {
            auto& dlg = static_cast<CRollDlg&>(d);
            dlg.m_sliderShade->setValue(shade);
            dlg.m_sliderAngle->setValue(angle);
            clickOk(d);
        };
    };
    expectCommand(ID_DEFORM_ROLL_HORIZONTAL, "ロール（水平）", drive(20, 90),
                  [](CFwImage& i) { i.RollHorizontal(-20 / 40.0 * 30.0, 10); });
    expectCommand(ID_DEFORM_ROLL_VERTICAL, "ロール（垂直）", drive(-50, 180),
                  [](CFwImage& i) { i.RollVertical(50 / 30.0 * 30.0, 15); });
}
