// Plakett's region commands driven through its command table: a 40 x 30
// canvas whose pixels all differ, a work image holding another picture, and a
// triangle outline on the current shape.
#include "CommandTable.h"
#include "DialogTestSupport.h"
#include "EffectRunnerTestSupport.h"
#include "Ik5.h"
#include "LayoutFixture.h"
#include "LayoutRegionCommands.h"
#include "PeakMemory.h"
#include "SettingsDialogs.h"
#include "WorkIds.h"
#include "WorkImageEffects.h"

#include <QSlider>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace effect_testing;
using platform::Point;

namespace {

const std::vector<Point> kTriangle = {{4, 2}, {35, 8}, {14, 27}};

// Fixture that puts a 40 x 30 patterned canvas in doc->m_pImage, a solid work picture of the same
// size in doc->m_pWorkImage and the three kTriangle points on the current outline, then registers
// the work-image and region commands on one table. The dialog fake hands back whatever the test
// has put into answer.
class RegionCommandsTest : public EffectFixture {
protected:
    testing_support::FakeShapeHost shapes;
    ShapeModel* model = nullptr;
    platform::CommandTable table;
    std::vector<int> answer;  // what the settings dialog hands back after OK

    // The order matters: the libraries and shape host must be up before the model attaches to the
    // document, and the outline must exist before any command asks whether it is enabled.
    void SetUp() override
    {
        EffectFixture::SetUp();
        platform::LoadIK5Libraries();
        setShapeHost(&shapes);
        doc->CreateWorkFolder();
        model = &ShapeModel::attach(*doc);
        doc->m_pImage = patternPicture(40, 30);
        doc->m_pWorkImage = history_testing::solidPicture(40, 30, 3);
        for (const Point& p : kTriangle)
            model->AppendOutlinePoint(p.x, p.y, 9, 9, 9, 0);
        // Cleared so each test can see whether a command sets the pending-edit flag itself.
        doc->m_nEditPending = 0;
        effects.dialog = [this](const EffectDialogSpec&, DialogValues& values) {
            values.values = answer;
            return true;
        };
        registerWorkImageCommands(table);
        registerLayoutRegionCommands(table);
    }
    // Undoes SetUp in reverse order, detaching the model before the shape host and libraries go
    // away.
    void TearDown() override
    {
        ShapeModel::detach(*doc);
        setShapeHost(nullptr);
        platform::FreeIK5Libraries();
        EffectFixture::TearDown();
    }
    Bytes current() const { return plane(doc->m_pImage->dispPixels); }
    Bytes result() const { return plane(doc->m_pWorkImage->dispPixels); }

    // What the region method gives on a fresh copy of the canvas.
    Bytes expected(const std::function<bool(CFwImage&, const platform::PolygonRegion*, platform::Rect*)>& method,
                   Bytes* over = nullptr) const
    {
        // A fresh pattern picture, so the reference never sees what an earlier command left in the
        // work image.
        std::unique_ptr<CFwImage> image(patternPicture(40, 30));
        image->CopyDispToBack();
        platform::Rect box;
        // Uses the same points and the canvas height of 30 as the commands, so the reference
        // covers exactly the same pixels.
        const platform::PolygonRegion region = RegionCommands::BuildRegion(kTriangle, 30, box);
        EXPECT_TRUE(method(*image, &region, &box));
        if (over)
            *over = plane(image->overPixels);
        return plane(image->dispPixels);
    }
};

using Method = std::function<bool(CFwImage&, const platform::PolygonRegion*, platform::Rect*)>;

TEST_F(RegionCommandsTest, EachCommandRunsItsMethodInsideTheOutlineAndStoresTheDialogsValues)
{
    // One row per region command: the dialog values to return, the dialog class and mode expected,
    // the profile entries expected afterwards, the reference call and the history row text.
    struct Case {
        int id;
        std::vector<int> values;
        const char* dialog;  // "" : no settings dialog
        int mode;
        // A key such as "mosaic/tile_width" is split at its slash into section and key when it is
        // checked.
        std::vector<std::pair<std::string, int>> stored;  // "section/key", value
        Method method;
        const char* row;
    };
    using R = const platform::PolygonRegion*;
    using B = platform::Rect*;
    // The fill colour comes from the colour picker rather than a dialog; {200, 100, 50} is stored
    // as 0x3264C8, blue in the high byte and red in the low byte.
    shapes.colorAnswer = DocColor{200, 100, 50};
    // The shifted mosaic gets four values but only the first two are stored, and its reference
    // passes 0, 0 as the shift. The chocolate and brick rows differ only in the last argument (1
    // or 2), and both pass the noutan value twice.
    const Case cases[] = {
        {ID_REGION_MOSAIC, {5, 4}, "CTileMosaicDlg", 1, {{"mosaic/tile_width", 5}, {"mosaic/tile_length", 4}},
         [](CFwImage& i, R r, B b) { return i.RegionMosaic(r, b, 5, 4); }, "ノーマルモザイク"},
        {ID_REGION_MOSAIC_SHIFTED, {6, 3, 9, 9}, "CTileMosaicDlg", 2,
         {{"mosaic/tile_width", 6}, {"mosaic/tile_length", 3}},
         [](CFwImage& i, R r, B b) { return i.RegionMosaicShifted(r, b, 6, 3, 0, 0); }, "横ずらしモザイク"},
        {ID_REGION_MOSAIC_SEE_THROUGH, {6, 3, 2, 1}, "CTileMosaicDlg", 3,
         {{"mosaic/tile_width", 6}, {"mosaic/tile_length", 3}, {"mosaic/zurashi_width", 2},
          {"mosaic/zurashi_length", 1}},
         [](CFwImage& i, R r, B b) { return i.RegionMosaicShifted(r, b, 6, 3, 2, 1); }, "見えそうで見えないモザイク"},
        {ID_REGION_MOSAIC_CHOCOLATE, {7, 5, 2, 30}, "CTileMosaicDlg", 4,
         {{"mosaic/tile_width", 7}, {"mosaic/tile_length", 5}, {"mosaic/tile_depth", 2}, {"mosaic/tile_noutan", 30}},
         [](CFwImage& i, R r, B b) { return i.RegionBrickMosaic(r, b, 7, 5, 2, 30, 30, 1); }, "板チョコモザイク"},
        {ID_REGION_MOSAIC_BRICK, {7, 5, 2, 30}, "CTileMosaicDlg", 5,
         {{"mosaic/tile_width", 7}, {"mosaic/tile_length", 5}, {"mosaic/tile_depth", 2}, {"mosaic/tile_noutan", 30}},
         [](CFwImage& i, R r, B b) { return i.RegionBrickMosaic(r, b, 7, 5, 2, 30, 30, 2); }, "レンガモザイク"},
        {ID_REGION_FILL_COLOR, {}, "", -1, {{"color/nuritubushi", 0x3264C8}},
         [](CFwImage& i, R r, B b) { return i.RegionFillColor(r, b, 0x3264C8); }, "指定色で塗りつぶし"},
        {ID_REGION_INVERT, {}, "", -1, {}, [](CFwImage& i, R r, B b) { return i.RegionInvert(r, b); }, "反転"},
        {ID_REGION_FILL_BEST_COLOR, {}, "", -1, {}, [](CFwImage& i, R r, B b) { return i.RegionFillBestColor(r, b); },
         "最適色で塗りつぶし"},
        {ID_REGION_SPRAY, {12}, "CSprayDlg", 0, {{"spray/delta", 12}},
         [](CFwImage& i, R r, B b) { return i.RegionSpray(r, b, 12); }, "スプレー"},
        {ID_REGION_BLUR, {5}, "CBlurDlg", 4, {{"bokashi/gauss_ar", 5}},
         [](CFwImage& i, R r, B b) { return i.RegionBlur(r, b, 5.0); }, "ぼかし"},
        {ID_REGION_BLUR_HORIZONTAL, {3}, "CBlurDlg", 5, {{"bokashi/gauss_ar", 3}},
         [](CFwImage& i, R r, B b) { return i.RegionBlurHorizontal(r, b, 3.0); }, "水平ぼかし"},
        {ID_REGION_BLUR_VERTICAL, {7}, "CBlurDlg", 6, {{"bokashi/gauss_ar", 7}},
         [](CFwImage& i, R r, B b) { return i.RegionBlurVertical(r, b, 7.0); }, "垂直ぼかし"},
    };
    // Taken once: the canvas must stay the same over every case, so one copy serves all of them.
    const Bytes before = current();
    platform::Rect box;
    // Region used below to find the pixels outside the outline.
    const platform::PolygonRegion region = RegionCommands::BuildRegion(kTriangle, 30, box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Everything a command writes is reset per case, so each case's checks see only its own
        // command.
        profile = platform::MemoryProfile();
        ui.rows.clear();
        effects.lastDialog.clear();
        effects.lastMode = -1;
        doc->m_nEditPending = 0;
        doc->m_bShowingBefore = 1;
        answer = c.values;
        ASSERT_TRUE(table.update(c.id).enabled);
        ASSERT_TRUE(table.execute(c.id));

        EXPECT_EQ(effects.lastDialog, c.dialog);
        EXPECT_EQ(effects.lastMode, c.mode);
        for (const auto& [key, value] : c.stored) {
            const std::size_t slash = key.find('/');
            EXPECT_EQ(profile.getInt(key.substr(0, slash), key.substr(slash + 1), -999), value) << key;
        }
        const Bytes out = result();
        // Matching a run on a fresh canvas shows that each command starts from the canvas, not
        // from the previous case's work image.
        EXPECT_EQ(out, expected(c.method));
        EXPECT_NE(out, before);
        // Outside the outline the work display shows the canvas unchanged
        // (a mosaic paints the whole tile of a grid point inside it).
        const bool tiles = c.id == ID_REGION_MOSAIC
            || (c.id >= ID_REGION_MOSAIC_SHIFTED && c.id <= ID_REGION_MOSAIC_BRICK);
        for (int r = 0; r < 30 && !tiles; ++r)
            for (int x = 0; x < 40; ++x)
                if (!region.contains(x, r))
                    for (int k = 0; k < 3; ++k) {
                        // Three bytes per pixel, rows of 40 pixels: x = 2, r = 1, k = 0 gives (1 *
                        // 40 + 2) * 3 = 126.
                        const std::size_t i = (static_cast<std::size_t>(r) * 40 + x) * 3 + k;
                        ASSERT_EQ(out[i], before[i]) << x << "," << r;
                    }
        // After any command, the canvas and the work image's back plane both still hold the
        // original pixels.
        EXPECT_EQ(current(), before);
        EXPECT_EQ(plane(doc->m_pWorkImage->backPixels), before);
        // Exactly one history row per command, and the progress display is hidden as many times as
        // it was shown.
        EXPECT_EQ(ui.rows, std::vector<std::string>{c.row});
        EXPECT_EQ(doc->m_nEditPending, 1);
        EXPECT_EQ(doc->m_bShowingBefore, 0);
        EXPECT_EQ(doc->m_bBusy, 0);
        EXPECT_EQ(ui.hidden, ui.shown);
    }
}

TEST_F(RegionCommandsTest, RegionTakesPlaneRowsAndTheExtentOfTheFlippedPoints)
{
    platform::Rect box;
    // Rows are flipped against the canvas height: y becomes 99 - y, so rows 0 and 9 map to 99 and
    // 90. The box is {left, top, right, bottom} in those flipped rows.
    const platform::PolygonRegion triangle = RegionCommands::BuildRegion({{10, 0}, {20, 0}, {15, 9}}, 100, box);
    EXPECT_EQ(box, (platform::Rect{10, 90, 20, 99}));
    EXPECT_TRUE(triangle.contains(15, 98));
    EXPECT_FALSE(triangle.contains(15, 5));

    // A pentagram joined point to every other point: its central pentagon is
    // covered twice and lies outside.
    const platform::PolygonRegion star =
        RegionCommands::BuildRegion({{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}}, 100, box);
    EXPECT_FALSE(star.contains(50, 50));
    EXPECT_TRUE(star.contains(50, 95));
    EXPECT_EQ(box, (platform::Rect{2, 9, 98, 99}));
}

// An outline of thousands of edges over the whole int range of rows (as a
// damaged point file gives) costs the picture's rows only, and the commands
// give what an outline of the same teeth fitted to the picture gives.
TEST_F(RegionCommandsTest, OutlineOfManyTallEdgesCostsOnlyThePicturesRows)
{
    // Teeth over columns 2i of picture rows [top, bottom].
    auto setComb = [this](int teeth, int top, int bottom) {
        // Each tooth is a thin upright rectangle over columns 2i and 2i + 1, so 20 teeth cover
        // columns 0 to 39, the canvas's full width.
        model->ClearCurrentOutline();
        for (int i = 0; i < teeth; ++i)
            for (const Point& p : {Point{2 * i, top}, Point{2 * i, bottom}, Point{2 * i + 1, bottom},
                                   Point{2 * i + 1, top}})
                model->AppendOutlinePoint(p.x, p.y, 9, 9, 9, 0);
    };
    for (const int id : {ID_REGION_INVERT, ID_REGION_MOSAIC}) {
        SCOPED_TRACE(id);
        // Only the mosaic reads these values; they give it tile width 5 and length 4.
        answer = {5, 4};
        // Rows -5 to 40 overrun the canvas's rows 0 to 29 on both sides, so this outline is
        // clipped to the canvas.
        setComb(20, -5, 40);
        ASSERT_TRUE(table.execute(id));
        const Bytes fitted = result();
        // Teeth past column 39 fall outside the canvas, so the result must match the 20-tooth run.
        // The rows span the whole int range, which would overflow any per-row allocation made from
        // the outline's extent.
        setComb(3000, INT_MIN, INT_MAX);
        const long before = testing_support::peakRssKb();
        ASSERT_TRUE(table.execute(id));
        // 50 * 1024 kB is a 50 MB limit on the growth of peak memory.
        EXPECT_LT(testing_support::peakRssKb() - before, 50 * 1024) << "kB of peak memory";
        EXPECT_EQ(result(), fitted);
    }
}

TEST_F(RegionCommandsTest, CancelledDialogOrRunLeavesNothingBehind)
{
    const Bytes other = result();
    // -1 marks the flag, so any command that touches it shows up.
    doc->m_nEditPending = -1;
    effects.dialog = [](const EffectDialogSpec&, DialogValues&) { return false; };
    ASSERT_TRUE(table.execute(ID_REGION_MOSAIC));
    // With no colour answer the picker counts as cancelled, so the fill-colour command stops
    // before it runs.
    shapes.colorAnswer.reset();
    ASSERT_TRUE(table.execute(ID_REGION_FILL_COLOR));
    EXPECT_EQ(result(), other);
    // Neither cancelled command writes its setting to the profile, and no progress was ever shown.
    EXPECT_EQ(profile.getInt("mosaic", "tile_width", -1), -1);
    EXPECT_EQ(profile.getInt("color", "nuritubushi", -1), -1);
    EXPECT_EQ(ui.shown, 0);

    // 中止 during the run: the work display shows the canvas again.
    effects.dialog = [](const EffectDialogSpec&, DialogValues& v) {
        v.values = {5, 5};
        return true;
    };
    // Clearing the busy flag on the first pump stops the run part-way through.
    fakes.host.onPump = [](testing_support::RecordingRowHost& h) { h.busyFlag = false; };
    for (int id : {ID_REGION_MOSAIC, ID_REGION_INVERT, ID_REGION_CUT_OUT}) {
        SCOPED_TRACE(id);
        fakes.sink.messages.clear();
        ASSERT_TRUE(table.execute(id));
        // After the stop, the work display again equals the canvas, only the stop message is
        // reported, no history row is added and the pending flag keeps its -1.
        EXPECT_EQ(result(), current());
        EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"処理を中止しました。"});
        EXPECT_EQ(doc->m_nEditPending, -1);
        EXPECT_EQ(doc->m_bBusy, 0);
        EXPECT_TRUE(ui.rows.empty());
    }
}

TEST_F(RegionCommandsTest, UpdateHandlersAskForThreePointsAndTheImages)
{
    struct Case {
        int points;
        bool work, current;
        int busy;
        bool region, cutOut;
    };
    // Each row gives points, work image, canvas, busy flag, then the expected enabling of the
    // region commands and of cut-out. Region commands need three points and both images. Cut-out
    // needs three points and the canvas but not the work image. The busy flag disables neither.
    const Case cases[] = {
        {3, true, true, 0, true, true},    {2, true, true, 0, false, false}, {3, false, true, 0, false, true},
        {3, true, false, 0, true, false},  {3, true, true, 1, true, true},
    };
    // Both images are taken out of the document and moved back in only for the cases that want
    // them.
    std::unique_ptr<CFwImage> work = doc->m_pWorkImage.release();
    std::unique_ptr<CFwImage> canvas = doc->m_pImage.release();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + (c.work ? " work" : "") + (c.current ? " canvas" : "") +
                     (c.busy ? " busy" : ""));
        model->ClearCurrentOutline();
        for (int i = 0; i < c.points; ++i)
            model->AppendOutlinePoint(kTriangle[i].x, kTriangle[i].y, 0, 0, 0, 0);
        if (c.work)
            doc->m_pWorkImage = std::move(work);
        if (c.current)
            doc->m_pImage = std::move(canvas);
        doc->m_bBusy = c.busy;
        for (int id : {ID_REGION_MOSAIC, ID_REGION_FILL_COLOR, ID_REGION_INVERT, ID_REGION_FILL_BEST_COLOR,
                       ID_REGION_MOSAIC_SHIFTED, ID_REGION_MOSAIC_SEE_THROUGH, ID_REGION_MOSAIC_CHOCOLATE,
                       ID_REGION_MOSAIC_BRICK, ID_REGION_SPRAY, ID_REGION_BLUR_HORIZONTAL, ID_REGION_BLUR_VERTICAL,
                       ID_REGION_BLUR})
            EXPECT_EQ(table.update(id).enabled, c.region) << id;
        EXPECT_EQ(table.update(ID_REGION_CUT_OUT).enabled, c.cutOut);
        // The two colour commands stay enabled in every case.
        EXPECT_TRUE(table.update(ID_LINE_COLOR).enabled);
        EXPECT_TRUE(table.update(ID_POINT_BASE_COLOR).enabled);
        // Taken back out so the next case starts with neither image in the document.
        if (c.work)
            work = doc->m_pWorkImage.release();
        if (c.current)
            canvas = doc->m_pImage.release();
    }
    doc->m_pWorkImage = std::move(work);
    doc->m_pImage = std::move(canvas);
    doc->m_bBusy = 0;

    // Two points arriving anyway: nothing runs.
    model->ClearCurrentOutline();
    model->AppendOutlinePoint(1, 1, 0, 0, 0, 0);
    model->AppendOutlinePoint(9, 9, 0, 0, 0, 0);
    const Bytes other = result();
    // Called directly, bypassing the table's enabling check: with two points the command must
    // neither change the picture nor show progress.
    LayoutRegionCommands(*model).Run(RegionEffect::Invert);
    EXPECT_EQ(result(), other);
    EXPECT_EQ(ui.shown, 0);
}

TEST_F(RegionCommandsTest, CutOutSplitsTheWorkImageOnTheBackgroundColourWithoutARow)
{
    // The cut-out reference gets these same three components, so the command must take the
    // document's background colour.
    doc->m_backColor = {10, 20, 30};
    // Cut-out turns automatic rendering back on.
    doc->m_bAutoRender = 0;
    ASSERT_TRUE(table.execute(ID_REGION_CUT_OUT));
    Bytes over;
    const Bytes disp = expected([](CFwImage& i, auto r, auto b) { return i.CutOutRegion(r, b, 10, 20, 30); }, &over);
    EXPECT_EQ(result(), disp);
    EXPECT_EQ(plane(doc->m_pWorkImage->overPixels), over);
    EXPECT_EQ(doc->m_nEditPending, 1);
    EXPECT_EQ(doc->m_bAutoRender, 1);
    EXPECT_EQ(doc->m_bShowingBefore, 0);
    EXPECT_EQ(doc->m_bBusy, 0);
    // Unlike the other region commands, cut-out adds no history row.
    EXPECT_TRUE(ui.rows.empty());
}

TEST_F(RegionCommandsTest, ConfirmRevokeAndSaveAfterARegionCommand)
{
    const Bytes before = current();
    answer = {5, 4};
    ASSERT_TRUE(table.execute(ID_REGION_MOSAIC));
    const Bytes mosaic = result();
    // Confirming makes the mosaic result the new canvas; revoking restores the original canvas.
    ASSERT_TRUE(table.execute(ID_WORK_CONFIRM_PREVIEW));
    EXPECT_EQ(current(), mosaic);
    ASSERT_TRUE(table.update(ID_WORK_REVOKE_CONFIRM).enabled);
    ASSERT_TRUE(table.execute(ID_WORK_REVOKE_CONFIRM));
    EXPECT_EQ(current(), before);
    ui.savePath = (dir.path() / "right.jpg").string();
    ASSERT_TRUE(table.execute(ID_WORK_SAVE_RIGHT_IMAGE));
    EXPECT_TRUE(std::filesystem::is_regular_file(ui.savePath));
    // Rows are listed newest first.
    EXPECT_EQ(ui.rows, (std::vector<std::string>{"右の画像を保存 ( right.jpg )", "確定の取り消し", "編集を確定",
                                                 "ノーマルモザイク"}));

    // A second region command starts again from the canvas.
    ASSERT_TRUE(table.execute(ID_REGION_INVERT));
    EXPECT_EQ(result(), expected([](CFwImage& i, auto r, auto b) { return i.RegionInvert(r, b); }));
}

TEST_F(RegionCommandsTest, ColourCommandsStoreTheirColourAndRepaint)
{
    shapes.colorAnswer = DocColor{1, 2, 3};
    // Both colour commands run while the document is marked busy.
    doc->m_bBusy = 1;  // neither asks the busy flag
    ASSERT_TRUE(table.execute(ID_LINE_COLOR));
    // {1, 2, 3} is stored as 0x030201, with red in the low byte.
    EXPECT_EQ(profile.getInt("color", "line_base", -1), 0x030201);
    EXPECT_EQ(doc->m_lineBaseColor, (DocColor{1, 2, 3}));
    EXPECT_EQ(shapes.wholeInvalidations, 1);

    shapes.colorAnswer = DocColor{200, 150, 100};
    ASSERT_TRUE(table.execute(ID_POINT_BASE_COLOR));
    EXPECT_EQ(profile.getInt("color", "point_base", -1), 0x6496C8);
    EXPECT_EQ(doc->m_pointBaseColor, (DocColor{200, 150, 100}));
    // The point base colour is also written into every point of the current outline.
    EXPECT_EQ(model->m_outlineRed, (std::vector<std::uint8_t>{200, 200, 200}));
    EXPECT_EQ(model->m_outlineBlue, (std::vector<std::uint8_t>{100, 100, 100}));
    EXPECT_EQ(shapes.wholeInvalidations, 2);

    // A cancelled picker leaves the colour unchanged and triggers no repaint.
    shapes.colorAnswer.reset();
    ASSERT_TRUE(table.execute(ID_LINE_COLOR));
    EXPECT_EQ(doc->m_lineBaseColor, (DocColor{1, 2, 3}));
    EXPECT_EQ(shapes.wholeInvalidations, 2);
    doc->m_bBusy = 0;
}

TEST_F(RegionCommandsTest, PointCommandsOfTheCurrentShapeAreOnTheTable)
{
    doc->m_nSelPoint = 1;
    // With point 1 selected, the add command inserts a copy of point 1 right after it, and the
    // selection stays at index 1.
    ASSERT_TRUE(table.execute(ID_POINT_ADD));
    EXPECT_EQ(model->m_outline, (std::vector<Point>{kTriangle[0], kTriangle[1], kTriangle[1], kTriangle[2]}));
    EXPECT_EQ(doc->m_nSelPoint, 1);

    shapes.colorAnswer = DocColor{7, 8, 9};
    ASSERT_TRUE(table.execute(ID_POINT_COLOR));
    // The colour applies to the selected point only; 8 is the green part of {7, 8, 9}.
    EXPECT_EQ(model->m_outlineGreen[1], 8);

    ASSERT_TRUE(table.update(ID_POINTS_DELETE_ALL).enabled);
    ASSERT_TRUE(table.execute(ID_POINTS_DELETE_ALL));
    EXPECT_TRUE(model->m_outline.empty());
    // With no outline left, the work display shows the canvas again, and delete-all turns
    // disabled.
    EXPECT_EQ(plane(doc->m_pWorkImage->dispPixels), current());
    EXPECT_FALSE(table.update(ID_POINTS_DELETE_ALL).enabled);
}

TEST_F(RegionCommandsTest, TileDialogOpensAtTheStoredValuesAndItsSlidersReachTheMethod)
{
    registerSettingsDialogs();
    // Tile length is not stored, so its slider opens at its default of 10.
    profile.writeInt("mosaic", "tile_width", 12);
    profile.writeInt("mosaic", "tile_depth", 6);
    profile.writeInt("mosaic", "tile_noutan", 60);
    std::vector<int> opened;
    effects.dialog = [&opened](const EffectDialogSpec& request, DialogValues& values) {
        return dialog_testing::runDialog(request.className, values, [&opened](QDialog& d) {
            // Sliders 1066 to 1069 hold width, length, depth and noutan, read in that order.
            for (const char* id : {"1066", "1067", "1068", "1069"})
                opened.push_back(dialog_testing::child<QSlider>(d, id)->value());
            dialog_testing::child<QSlider>(d, "1066")->setValue(8);
            dialog_testing::child<QSlider>(d, "1067")->setValue(7);
            dialog_testing::child<QSlider>(d, "1068")->setValue(3);
            dialog_testing::child<QSlider>(d, "1069")->setValue(45);
            dialog_testing::clickOk(d);
        });
    };
    ASSERT_TRUE(table.execute(ID_REGION_MOSAIC_BRICK));
    EXPECT_EQ(opened, (std::vector<int>{12, 10, 6, 60}));
    // The noutan slider's 45 appears twice in the brick call, as the noutan value does in the
    // table cases above.
    EXPECT_EQ(result(), expected([](CFwImage& i, auto r, auto b) { return i.RegionBrickMosaic(r, b, 8, 7, 3, 45, 45, 2); }));
    EXPECT_EQ(ui.rows, std::vector<std::string>{"レンガモザイク"});

    // The next tile dialog starts where this one ended.
    opened.clear();
    ASSERT_TRUE(table.execute(ID_REGION_MOSAIC_CHOCOLATE));
    EXPECT_EQ(opened, (std::vector<int>{8, 7, 3, 45}));
}

TEST_F(RegionCommandsTest, WorkImageOfAnotherSizeTakesTheCanvasSize)
{
    for (int id : {ID_REGION_INVERT, ID_REGION_CUT_OUT}) {
        SCOPED_TRACE(id);
        // A 30 x 4 work picture whose over plane is filled as well, so the check shows that both
        // planes are replaced.
        doc->m_pWorkImage = history_testing::solidPicture(30, 4, 9);
        doc->m_pWorkImage->CopyDispToOver();
        ASSERT_TRUE(table.execute(id));
        // The command resizes the work image to the canvas's 40 x 30 before working.
        EXPECT_EQ(doc->m_pWorkImage->width, 40);
        EXPECT_EQ(doc->m_pWorkImage->height, 30);
        Bytes over;
        EXPECT_EQ(result(), id == ID_REGION_INVERT
                                ? expected([](CFwImage& i, auto r, auto b) { return i.RegionInvert(r, b); })
                                : expected([](CFwImage& i, auto r, auto b) {
                                      // The background colour is the document's value after SetUp,
                                      // because this test leaves it unchanged.
                                      return i.CutOutRegion(r, b, 255, 255, 255);
                                  }, &over));
        if (id == ID_REGION_CUT_OUT) {
            EXPECT_EQ(plane(doc->m_pWorkImage->overPixels), over);
        }
    }
}

} // namespace
