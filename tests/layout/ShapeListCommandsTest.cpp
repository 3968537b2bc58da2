/*
 * Tests the shape-list commands on a compositor fixture that holds a base shape and four
 * overlapping squares. The commands covered are reordering, deleting, duplicating, hiding,
 * hit-testing, colouring, gradient points and canvas export. Each test runs a command function on
 * the model and then checks several layers together: the document's names, the model's per-shape
 * arrays, each shape's point file, the host's list rows and selected row, and the rendered display
 * pixels. expectOrder checks all of these against the original shape numbers at once, so a command
 * that moves names without files, or files without fills, fails.
 */
#include "CommandTable.h"
#include "../image/PictureFileTestSupport.h"
#include "CompositorFixture.h"
#include "ShapeListCommands.h"
#include "DocumentTitle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace testing_support;
using platform::Point;

namespace {

// Shapes 1..4 ("図形 - k") as staggered squares over plane columns and rows
// 4k..4k+30, fill red 50k: plane pixel (20, 20) lies in all four, (9, 9) in
// shapes 1 and 2 only. The selected shape is current and rendered.
class ShapeListTest : public CompositorFixture {
protected:
    // Indexed by original shape number 0..4 and captured once all shapes exist, so any later check
    // can tell whether a file travelled with its shape; index 0 is the base shape's file.
    std::vector<std::vector<unsigned char>> original;  // point file bytes by shape

    void SetUp() override
    {
        CompositorFixture::SetUp();
        // addShape must return k, so each shape's index equals the number in its name and its fill
        // red is 50 k (50, 100, 150, 200).
        for (int k = 1; k <= 4; ++k)
            ASSERT_EQ(addShape(planeRect(4 * k, 4 * k, 4 * k + 30, 4 * k + 30), 0, fill(k)), k);
        // Starts at 0 so the base shape's file is recorded too; this lets expectOrder compare
        // position 0 like any other.
        for (int k = 0; k <= 4; ++k)
            original.push_back(pointBytes(k));
        select(4);
    }
    // The document colour is stored red first, while display pixels are blue first, so shown swaps
    // the two; for shape 3, fill {150, 10, 20} is displayed as {20, 10, 150}.
    static DocColor fill(int k) { return {static_cast<std::uint8_t>(50 * k), 10, 20}; }
    static Bgr shown(int k) { return {20, 10, static_cast<std::uint8_t>(50 * k)}; }
    // Rendering after makeCurrent makes disp read the picture with the newly current shape drawn.
    void select(int k)
    {
        makeCurrent(k);
        model->RenderCurrentShape();
    }
    Bgr disp(int x, int r) { return at(canvas().dispPixels, x, r); }
    // A list row is the visibility mark (○ shown, × hidden), three spaces, then the name.
    static std::string row(int k, bool visible = true)
    {
        return std::string(visible ? "○" : "×") + "   図形 - " + std::to_string(k);
    }
    // The shapes, bottom first, are the original shapes `order`: names, rows
    // (top first), files, and the top one's fill at the common pixel.
    void expectOrder(const std::vector<int>& order)
    {
        // Stops the test before the loop indexes the model's arrays by positions that may not
        // exist.
        ASSERT_EQ(model->shapeCount(), static_cast<int>(order.size()));
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int k = order[i];
            // For an entry of 0 the name and red are compared with index 0's own values, so only
            // non-base shapes are checked against fixed names and fills.
            EXPECT_EQ(doc->m_shapeNames[i], k == 0 ? doc->m_shapeNames[0] : "図形 - " + std::to_string(k)) << i;
            EXPECT_EQ(model->m_shapeRed[i], k == 0 ? model->m_shapeRed[0] : fill(k).red) << i;
            // Files are compared byte for byte with the shape's original file, so a reorder must
            // rename or rewrite the point files together with the names.
            EXPECT_EQ(pointBytes(static_cast<int>(i)), original[static_cast<std::size_t>(k)]) << i;
            // Rows are listed top first, so each shape row goes to the front; the base shape's row
            // is taken as it stands from the host's last row.
            if (k != 0)
                rows.insert(rows.begin(), row(k));
        }
        rows.push_back(host.rows.back());
        EXPECT_EQ(host.rows, rows);
        // Pixel (20, 20) lies in all four squares, so it shows the fill of whichever shape ends up
        // on top.
        EXPECT_EQ(disp(20, 20), shown(order.back()));
    }
};

// Holds one reorder case: the shape selected before the command, the expected original numbers
// bottom first, and the expected current index afterwards.
struct OrderCase {
    const char* name;
    void (*run)(ShapeModel&);
    int selected;
    std::vector<int> order;
    int current;
};

class OrderTest : public ShapeListTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderTest, MovesShapesTheirFilesAndTheCurrentShape)
{
    const OrderCase& c = GetParam();
    select(c.selected);
    c.run(*model);
    expectOrder(c.order);
    EXPECT_EQ(doc->m_nCurShape, c.current);
    // With four shapes plus the base, rows run top first, so row = 4 − index; for example current
    // 1 is row 3.
    EXPECT_EQ(host.sel, 4 - c.current);
    EXPECT_EQ(doc->m_bBusy, 0);
    const int k = c.order[static_cast<std::size_t>(c.current)];
    // The outline shown must be the square of the original shape now at the current index; in
    // ToFront that is shape 1 at index 4, giving the square 4..34.
    EXPECT_EQ(model->m_outline, planeRect(4 * k, 4 * k, 4 * k + 30, 4 * k + 30));
}

// ToBack places shape 4 at index 1, never below the base shape at 0. Moving the top shape forward
// or the first shape backward or to the back leaves the order and current shape unchanged.
INSTANTIATE_TEST_SUITE_P(
    ShapeList, OrderTest,
    ::testing::Values(OrderCase{"ToFront", OnBringToFront, 1, {0, 2, 3, 4, 1}, 4},
                      OrderCase{"ToBack", OnSendToBack, 4, {0, 4, 1, 2, 3}, 1},
                      OrderCase{"Forward", OnBringForward, 2, {0, 1, 3, 2, 4}, 3},
                      OrderCase{"Backward", OnSendBackward, 3, {0, 1, 3, 2, 4}, 2},
                      OrderCase{"ForwardOnTop", OnBringForward, 4, {0, 1, 2, 3, 4}, 4},
                      OrderCase{"BackwardOnFirst", OnSendBackward, 1, {0, 1, 2, 3, 4}, 1},
                      OrderCase{"ToBackOnFirst", OnSendToBack, 1, {0, 1, 2, 3, 4}, 1}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(ShapeListTest, OrderAndDeleteRefusals)
{
    select(1);
    // While the document is busy, both commands return without changing the order, asking a
    // question or clearing the flag.
    doc->m_bBusy = 1;
    OnBringToFront(*model);
    OnDeleteShape(*model);
    EXPECT_EQ(doc->m_bBusy, 1);
    doc->m_bBusy = 0;
    expectOrder({0, 1, 2, 3, 4});
    EXPECT_TRUE(fakes.sink.questions.empty());

    // A missing file ends the move with a message and changes nothing.
    std::filesystem::remove(pointFile(3));
    original[3] = {};
    select(2);
    // Bringing shape 2 forward would swap it with shape 3, whose file is gone, so the move stops
    // before renaming or rewriting anything.
    OnBringForward(*model);
    EXPECT_EQ(messages(), std::vector<std::string>{"ファイルを保存できませんでした。"});
    EXPECT_EQ(doc->m_nCurShape, 2);
    EXPECT_EQ(doc->m_shapeNames[2], "図形 - 2");
    EXPECT_EQ(pointBytes(2), original[2]);
    EXPECT_FALSE(std::filesystem::exists(pointFile(3)));

    messages().clear();
    select(0);
    // The base shape cannot be deleted: a message is shown and all five shapes remain.
    OnDeleteShape(*model);
    EXPECT_EQ(messages(), std::vector<std::string>{"背景は削除できません。"});
    EXPECT_EQ(model->shapeCount(), 5);
}

TEST_F(ShapeListTest, DeleteKeepsTheOtherShapesInOrderAfterYes)
{
    select(2);
    // When the confirmation is declined, nothing is removed and pixel (9, 9) still shows shape 2.
    fakes.sink.answer = false;
    OnDeleteShape(*model);
    EXPECT_EQ(fakes.sink.questions, std::vector<std::string>{"図形 - 2 を削除しますが？"});
    EXPECT_EQ(model->shapeCount(), 5);
    EXPECT_EQ(disp(9, 9), shown(2));

    fakes.sink.answer = true;
    OnDeleteShape(*model);
    // After yes, the shapes above move down one index, so the highest file index (4) no longer
    // exists. The current shape becomes the base shape, which is the bottom row 3 of four.
    expectOrder({0, 1, 3, 4});
    EXPECT_FALSE(std::filesystem::exists(pointFile(4)));
    EXPECT_EQ(doc->m_nCurShape, 0);
    EXPECT_EQ(host.sel, 3);
    // Pixel (9, 9) lies only in shapes 1 and 2, so with 2 gone it shows shape 1.
    EXPECT_EQ(disp(9, 9), shown(1));
}

TEST_F(ShapeListTest, DuplicateLiesOnItsShapeWithItsFillButItsOwnName)
{
    select(2);
    // Draw points is cleared first so the check below shows it is copied rather than reset.
    model->m_shapeDrawPoints[2] = 0;
    OnDuplicateShape(*model);
    // The duplicate is appended as index 5, which is the top row 0. It is named from its own
    // index, and it copies the fill, gradient type and draw points and is visible.
    ASSERT_EQ(model->shapeCount(), 6);
    EXPECT_EQ(doc->m_nCurShape, 5);
    EXPECT_EQ(doc->m_shapeNames[5], "図形 - 5");
    EXPECT_EQ(model->m_shapeRed[5], fill(2).red);
    EXPECT_EQ(model->m_shapeGradientType[5], 0);
    EXPECT_EQ(model->m_shapeDrawPoints[5], 0);
    EXPECT_EQ(model->m_shapeVisible[5], 1);
    EXPECT_EQ(host.rows.front(), row(5));
    EXPECT_EQ(host.sel, 0);
    // The current outline is shape 2's square 8..38, because the duplicate lies exactly on it.
    EXPECT_EQ(model->m_outline, planeRect(8, 8, 38, 38));
    EXPECT_EQ(disp(20, 20), shown(2));  // the duplicate is on top

    // The base shape is neither duplicated nor offered for it.
    select(0);
    OnDuplicateShape(*model);
    EXPECT_EQ(model->shapeCount(), 6);
    EXPECT_FALSE(OnUpdateDuplicateShape(*model));
}

TEST_F(ShapeListTest, HideMovesThePointsAwayAndShowBringsThemBackExactly)
{
    select(4);
    platform::CmdUI ui;
    OnUpdateHideShape(*model, ui);
    EXPECT_TRUE(ui.enabled);
    EXPECT_FALSE(ui.checked);

    OnHideShape(*model);
    // The hidden outline is shape 4's square 16..46 with 20000 added to both coordinates.
    std::vector<Point> away = planeRect(16, 16, 46, 46);
    for (Point& p : away)
        p = {p.x + 20000, p.y + 20000};
    EXPECT_EQ(model->m_outline, away);
    EXPECT_EQ(model->m_shapeVisible[4], 0);
    EXPECT_EQ(host.rows.front(), row(4, false));
    EXPECT_EQ(host.sel, 0);
    // Hiding shape 4 uncovers pixel (20, 20) to shape 3.
    EXPECT_EQ(disp(20, 20), shown(3));
    OnUpdateHideShape(*model, ui);
    EXPECT_TRUE(ui.checked);
    EXPECT_FALSE(OnUpdateDuplicateShape(*model));

    // A second hide toggles back; subtracting the same 20000 restores the points and leaves the
    // file identical to the original.
    OnHideShape(*model);
    EXPECT_EQ(model->m_outline, planeRect(16, 16, 46, 46));
    EXPECT_EQ(model->m_shapeVisible[4], 1);
    EXPECT_EQ(host.rows.front(), row(4));
    EXPECT_EQ(pointBytes(4), original[4]);
    EXPECT_EQ(disp(20, 20), shown(4));

    select(0);
    // The base shape cannot be hidden, and its update handler disables the command.
    OnHideShape(*model);
    EXPECT_EQ(model->m_shapeVisible[0], 1);
    OnUpdateHideShape(*model, ui);
    EXPECT_FALSE(ui.enabled);
}

TEST_F(ShapeListTest, ShapeAtAPointIsTheTopmostVisibleOneHoldingIt)
{
    // Picture point (x, 63 - r) is plane point (x, r).
    EXPECT_EQ(model->SelectShapeAt(20, 43, 1.0, 0, 0, false), 4);
    EXPECT_EQ(model->m_outline, planeRect(16, 16, 46, 46));
    EXPECT_EQ(model->SelectShapeAt(9, 54, 1.0, 0, 0, false), 2);
    // With zoom 2 and the two offsets of 5, this point still falls inside shape 4.
    EXPECT_EQ(model->SelectShapeAt(30, 76, 2.0, 5, 5, false), 4);
    // Plane row 61 is outside every square (the highest edge is 46) but inside the canvas, so the
    // base shape is returned. A point off the canvas returns −1 and clears both point lists.
    EXPECT_EQ(model->SelectShapeAt(2, 2, 1.0, 0, 0, false), 0);
    EXPECT_EQ(model->SelectShapeAt(500, 500, 1.0, 0, 0, false), -1);
    EXPECT_TRUE(model->m_outline.empty());
    EXPECT_TRUE(model->m_gradientPoints.empty());

    select(4);
    OnHideShape(*model);
    // Hidden shape 4 is skipped, so the next shape down holding the point wins.
    EXPECT_EQ(model->SelectShapeAt(20, 43, 1.0, 0, 0, false), 3);
    // A shape without its file is passed over, not judged by another's points.
    std::filesystem::remove(pointFile(3));
    EXPECT_EQ(model->SelectShapeAt(20, 43, 1.0, 0, 0, false), 2);
}

TEST_F(ShapeListTest, ObjectColourFillsTheCurrentShapeAndIsRemembered)
{
    select(3);
    host.colorAnswer = DocColor{1, 2, 3};
    OnObjectColor(*model);
    // The profile stores the colour packed red in the low byte, green shifted by 8 and blue by 16:
    // 1 | 2 << 8 | 3 << 16.
    EXPECT_EQ(profile.getInt("color", "object_color", -1), 1 | 2 << 8 | 3 << 16);
    EXPECT_EQ(model->m_shapeRed[3], 1);
    // Pixel (13, 13) lies in shapes 1..3 but not 4 (which starts at 16), so it shows shape 3's new
    // colour, while (20, 20) still shows shape 4.
    EXPECT_EQ(disp(13, 13), (Bgr{3, 2, 1}));
    EXPECT_EQ(disp(20, 20), shown(4));
}

TEST_F(ShapeListTest, GradientPointsAppendedShownAndColoured)
{
    select(1);
    const std::size_t before = model->m_gradientPoints.size();
    const Point p = model->m_outline[0];
    OnAppendGradientPoints(*model);
    // Three gradient points are appended; the last is outline point 0 offset by 150 on both axes,
    // with red 255.
    ASSERT_EQ(model->m_gradientPoints.size(), before + 3);
    EXPECT_EQ(model->m_gradientPoints[before + 2], (Point{p.x + 150, p.y + 150}));
    EXPECT_EQ(model->m_gradientRed[before + 2], 255);
    OnShowGradientPoints(*model);
    // The message gives x and y as decimals joined with no separator.
    EXPECT_EQ(messages().back(), std::to_string(p.x + 150) + std::to_string(p.y + 150));

    doc->m_nSelGradPoint = 1;
    host.colorAnswer = DocColor{9, 8, 7};
    // The selected gradient point 1 takes the chosen colour, which also becomes the object colour,
    // and shape 1's point file is rewritten.
    OnGradientPointColor(*model);
    EXPECT_EQ(model->m_gradientBlue[1], 7);
    EXPECT_TRUE(doc->m_objectColor == (DocColor{9, 8, 7}));
    EXPECT_NE(pointBytes(1), original[1]);
}

TEST_F(ShapeListTest, ExportSavesTheCanvasOrSaysItCouldNot)
{
    const LoadedPictureLibrary library;
    const std::string good = (dir.path() / "canvas.bmp").string();
    // The answers are used in order: a writable path, a path in a directory that does not exist,
    // then a cancelled dialog.
    host.fileAnswers = {good, (dir.path() / "missing" / "x.bmp").string(), std::nullopt};
    OnExportCanvas(*model, 1);
    // The file is larger than the 54 bytes of the BMP headers, so pixel data was written.
    EXPECT_GT(std::filesystem::file_size(good), 54u);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(host.displayMode, 4);
    OnExportCanvas(*model, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"ファイルを保存できませんでした。"});
    OnExportCanvas(*model, 1);
    // A cancelled dialog adds no message, and the wait depth is back to 0 after all three
    // outcomes.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(fakes.host.waitDepth, 0);
}

TEST_F(ShapeListTest, ExportOffersTheDocumentTitleAsItsName)
{
    for (const char* title : {"名称未設定", "釣果"}) {
        setDocumentTitle(title);
        OnExportCanvas(*model, 2);
        // The offered file name is the document title followed by "のコピー".
        EXPECT_EQ(host.lastSaveName, std::string(title) + "のコピー");
    }
    // Restores the default title so later tests do not see the last one.
    setDocumentTitle("名称未設定");
}

} // namespace
