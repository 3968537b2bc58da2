/*
 * Tests ShapeModel's shape set and outline editing on LayoutFixture: resetting to the base shape,
 * adding shapes, removing, inserting and moving points, selecting a shape from the list, per-point
 * commands, clearing all points and the gradient bar region. Most tests call OnResetShapeSet first
 * so the base shape and its file exist. Persistence is checked in two ways: byte for byte through
 * pointBytes, or by reading a shape's point file into a second ShapeModel built on the same
 * document. Comparing the two shows that a command changed both the memory and the file, or only
 * one of them.
 */
#include "CFwImage.h"
#include "LayoutFixture.h"

#include <algorithm>
#include <cmath>

using namespace testing_support;
using platform::Point;
using Points = std::vector<Point>;

namespace {

class ShapeModelTest : public LayoutFixture {};

// The outline of the working copy with n points at (i, 10 i), colour i.
void fillOutline(ShapeModel& m, int n)
{
    // Point i is placed at (i, 10 i) with red i and the other values 0, so each x equals the
    // point's original index.
    m.ClearCurrentOutline();
    for (int i = 0; i < n; ++i)
        m.AppendOutlinePoint(i, 10 * i, static_cast<std::uint8_t>(i), 0, 0, 0);
}

// Returns the x values in order; because x is the original index, the result lists which points
// remain and where.
std::vector<int> xs(const ShapeModel& m)
{
    std::vector<int> out;
    for (const Point& p : m.m_outline)
        out.push_back(p.x);
    return out;
}

} // namespace

TEST_F(ShapeModelTest, ResetGivesTheBaseShapeTheWhiteCanvasAndItsExactPointFile)
{
    model->OnResetShapeSet();

    EXPECT_EQ(doc->m_shapeNames, std::vector<std::string>{"背景"});
    EXPECT_EQ(host.rows, std::vector<std::string>{"○   背景"});
    EXPECT_EQ(host.sel, 0);
    EXPECT_EQ(doc->m_nCurShape, 0);
    EXPECT_EQ(doc->m_nSelPoint, -1);
    // The base outline is the four corners of the 800 × 600 canvas.
    EXPECT_EQ(model->m_outline, (Points{{0, 0}, {0, 600}, {800, 600}, {800, 0}}));
    // The gradient points are inset 10 from two opposite corners, with the canvas centre (400,
    // 300) between them.
    EXPECT_EQ(model->m_gradientPoints, (Points{{10, 10}, {400, 300}, {790, 590}}));
    EXPECT_EQ(model->m_shapeVisible, std::vector<int>{1});
    EXPECT_EQ(model->m_shapeDrawPoints, std::vector<int>{0});
    EXPECT_EQ(model->m_shapeGradientType, std::vector<int>{0});
    // The AND of three bytes is 255 only if every one is 255, so the base fill is white.
    EXPECT_EQ(model->m_shapeRed[0] & model->m_shapeGreen[0] & model->m_shapeBlue[0], 255);
    EXPECT_EQ(host.displayMode, 4);
    EXPECT_EQ(host.outlineClosed, 1);
    EXPECT_EQ(doc->m_bBusy, 0);

    ASSERT_NE(doc->m_pImage, nullptr);
    const CFwImage& canvas = *doc->m_pImage;
    EXPECT_EQ(canvas.width, 800);
    EXPECT_EQ(canvas.height, 600);
    EXPECT_TRUE(canvas.IsMaskEmpty());
    for (const Plane* p : {&canvas.backPixels, &canvas.dispPixels, &canvas.overPixels}) {
        ASSERT_TRUE(p->fits(800, 600));
        EXPECT_TRUE(std::all_of(p->data(), p->data() + p->size(), [](std::uint8_t b) { return b == 255; }));
    }

    // The expected file is the magic, point count, four x/y pairs, one colour byte per channel per
    // point, one fixed byte per point, then the gradient type, gradient count, three pairs and
    // nine colour bytes: 4 + 4 + 32 + 12 + 4 + 4 + 4 + 24 + 9 = 97.
    std::vector<unsigned char> expected{'I', 'J', 'I', 'E'};
    putInt(expected, 4);
    for (int v : {0, 0, 0, 600, 800, 600, 800, 0})
        putInt(expected, v);
    expected.insert(expected.end(), 12, 0);  // red, green, blue of four points
    expected.insert(expected.end(), 4, 0);   // four free points
    putInt(expected, 0);                     // gradient type
    putInt(expected, 3);
    for (int v : {10, 10, 400, 300, 790, 590})
        putInt(expected, v);
    expected.insert(expected.end(), 9, 255);
    ASSERT_EQ(expected.size(), 97u);
    EXPECT_EQ(pointBytes(0), expected);
}

TEST_F(ShapeModelTest, OddCanvasWidthTruncatesTheMiddleGradientPoint)
{
    // Integer halving truncates: 801 / 2 = 400 and 601 / 2 = 300, while the far corner keeps the
    // full size.
    host.width = 801;
    host.height = 601;
    model->OnResetShapeSet();
    EXPECT_EQ(model->m_gradientPoints[1], (Point{400, 300}));
    EXPECT_EQ(model->m_outline[2], (Point{801, 601}));
}

TEST_F(ShapeModelTest, AddNewShapeMakesACentredSquareOnTopAndIgnoresAStaleFile)
{
    model->OnResetShapeSet();
    // Clearing here means only repaints caused by AddNewShape are counted below.
    host.invalidatedRects.clear();  // the reset repaints the base shape
    // A file left by an earlier shape of index 1 must not be read as the new shape.
    testing_support::writeBytes(pointFile(1), {'I', 'J', 'I', 'E', 1, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0});
    // The new shape's file is written from scratch, so the stale file has no effect; its size
    // below matches the 97-byte layout.
    model->AddNewShape();

    EXPECT_EQ(doc->m_shapeNames, (std::vector<std::string>{"背景", "図形 - 1"}));
    EXPECT_EQ(host.rows, (std::vector<std::string>{"○   図形 - 1", "○   背景"}));
    EXPECT_EQ(host.sel, 0);
    EXPECT_EQ(doc->m_nCurShape, 1);
    EXPECT_EQ(doc->m_nPointFileCount, 1);
    EXPECT_EQ(profile.getInt("counter", "m_new_point_set_yobidashi_count", -1), 1);
    // The new shape is a 100 × 100 square centred on (400, 300).
    EXPECT_EQ(model->m_outline, (Points{{350, 250}, {350, 350}, {450, 350}, {450, 250}}));
    // The gradient points are inset 10 from the square's corners, with the centre between them.
    EXPECT_EQ(model->m_gradientPoints, (Points{{360, 260}, {400, 300}, {440, 340}}));
    EXPECT_EQ(model->m_shapeDrawPoints[1], 1);
    EXPECT_EQ(doc->m_nSelPoint, -1);
    // This is the distance from gradient point (360, 260) to (400, 300): 40² + 40² = 3200.
    EXPECT_DOUBLE_EQ(host.len01, std::sqrt(3200.0));
    EXPECT_EQ(pointBytes(1).size(), 97u);
    EXPECT_TRUE(messages().empty());
    // The former current shape was the base shape: its box is not repainted.
    EXPECT_TRUE(host.invalidatedRects.empty());

    // Scrolled: the square follows the window centre; the box of shape 1
    // (grown by the handle half + 1, moved by the scroll) is repainted.
    host.scroll = {100, 40};
    model->AddNewShape();
    // The centre moves with the scroll, so corner (350, 250) becomes (450, 290).
    EXPECT_EQ(model->m_outline[0], (Point{450, 290}));
    EXPECT_EQ(doc->m_shapeNames.back(), "図形 - 2");
    ASSERT_EQ(host.invalidatedRects.size(), 1u);
    // Shape 1's box 350..450 × 250..350 is grown by 6 on each side and shifted back by the scroll
    // (100, 40).
    EXPECT_EQ(host.invalidatedRects[0], (platform::Rect{350 - 6 - 100, 250 - 6 - 40, 450 + 6 - 100, 350 + 6 - 40}));
}

TEST_F(ShapeModelTest, RemovingPointsShiftsTheRestAndMovesTheSelection)
{
    model->OnResetShapeSet();
    // Each case gives the index to remove, the selection before, the x values left and the
    // selection after. Removing the selected point clears the selection, and an index past the
    // end, including −1, removes the last point.
    struct Case {
        int remove, selected;
        std::vector<int> left;
        int selectedAfter;
    } cases[] = {
        {2, 4, {0, 1, 3, 4}, 3},
        {4, 2, {0, 1, 2, 3}, 1},
        {2, 2, {0, 1, 3, 4}, -1},
        {7, 1, {0, 1, 2, 3}, 0},   // past the end: the last point goes
        {-1, 3, {0, 1, 2, 3}, 2},  // as an unsigned index too
        {0, -1, {1, 2, 3, 4}, -1},
    };
    for (const Case& c : cases) {
        fillOutline(*model, 5);
        doc->m_nSelPoint = c.selected;
        const auto before = pointBytes(0);
        // Returns the new count, which is 4 of 5 in every case.
        EXPECT_EQ(model->RemoveOutlinePoint(c.remove), 4);
        EXPECT_EQ(xs(*model), c.left) << c.remove;
        EXPECT_EQ(doc->m_nSelPoint, c.selectedAfter) << c.remove;
        EXPECT_EQ(model->m_outlineRed.size(), 4u);
        EXPECT_EQ(pointBytes(0), before) << "removing writes no file";
    }
    // Delete writes the file of the current shape.
    fillOutline(*model, 5);
    // Unlike RemoveOutlinePoint, deleting writes the current shape's file, so reading it back
    // shows point 0 gone from coordinates and colours alike.
    model->DeleteOutlinePoint(0);
    ShapeModel copy(*doc);
    EXPECT_TRUE(copy.ReadPointSetFile(pointFile(0), false));
    EXPECT_EQ(xs(copy), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(copy.m_outlineRed, (std::vector<std::uint8_t>{1, 2, 3, 4}));

    fillOutline(*model, 5);
    doc->m_nSelPoint = 4;
    model->ClearCurrentOutline();
    EXPECT_TRUE(model->m_outline.empty() && model->m_outlineFixed.empty());
    EXPECT_EQ(doc->m_nSelPoint, -1);
    // Removing from an empty outline returns 0 and leaves it empty.
    EXPECT_EQ(model->RemoveOutlinePoint(0), 0) << "an empty outline stays empty";
}

TEST_F(ShapeModelTest, InsertingPlacesThePointSelectsItAndSaves)
{
    model->OnResetShapeSet();
    struct Case {
        int index;
        std::vector<int> result;
    } cases[] = {{3, {0, 1, 2, 99}}, {0, {99, 0, 1, 2}}, {1, {0, 99, 1, 2}}, {4, {0, 1, 2}}, {-1, {0, 1, 2}}};
    for (const Case& c : cases) {
        fillOutline(*model, 3);
        doc->m_nSelPoint = -1;
        // Inserts x 99, y 7, colour 1, 2, 3, marked fixed, at the case's index.
        const int n = model->InsertOutlinePoint(99, 7, 1, 2, 3, 1, c.index);
        EXPECT_EQ(xs(*model), c.result) << c.index;
        EXPECT_EQ(n, static_cast<int>(c.result.size()));
        if (c.result.size() == 4) {
            EXPECT_EQ(doc->m_nSelPoint, c.index);
            EXPECT_EQ(model->m_outlineFixed[static_cast<std::size_t>(c.index)], 1);
            EXPECT_EQ(model->CountFixedPoints(), 1);
            ShapeModel copy(*doc);
            // A successful insert saves the file, so a fresh model reads back the same points and
            // fixed flags.
            ASSERT_TRUE(copy.ReadPointSetFile(pointFile(0), false));
            EXPECT_EQ(copy.m_outline, model->m_outline);
            EXPECT_EQ(copy.m_outlineFixed, model->m_outlineFixed) << "fixed: 0xFF written, 1 read";
        } else {
            EXPECT_EQ(doc->m_nSelPoint, -1);
        }
    }
    const auto bytes = pointBytes(0);
    // The offset skips 8 header bytes, four x/y pairs and the 12 colour bytes, landing on point
    // 1's fixed byte. The last write was the insert at index 1, because the two refused cases
    // write nothing.
    EXPECT_EQ(bytes[8 + 8 * 4 + 3 * 4 + 1], 0xFF) << "fixed byte of point 1";
}

TEST_F(ShapeModelTest, SelectingARowMakesItsShapeCurrentFromItsFile)
{
    model->OnResetShapeSet();
    model->AddNewShape();
    // Moves shape 1's point 0 to (1, 2); the reselection below reads it back from the file.
    model->MoveOutlinePoint(0, 1, 2);
    // Shape 0's gradient type is changed only in memory; loading shape 0 from its file leaves it
    // at −2.
    model->m_shapeGradientType[0] = -2;

    // Rows run top first, so with two shapes row 1 is the base shape.
    host.SetListSel(1);  // row 1 = shape 0
    host.SelectShapeFromList();
    EXPECT_EQ(doc->m_nCurShape, 0);
    EXPECT_EQ(model->m_outline[2], (Point{800, 600}));
    EXPECT_EQ(model->m_shapeGradientType[0], -2) << "the stored type does not override";

    host.SetListSel(0);
    host.SelectShapeFromList();
    EXPECT_EQ(doc->m_nCurShape, 1);
    EXPECT_EQ(model->m_outline[0], (Point{1, 2}));

    // A shape whose file went missing shows no points rather than shape 1's.
    std::filesystem::remove(pointFile(0));
    host.SetListSel(1);
    host.SelectShapeFromList();
    EXPECT_EQ(doc->m_nCurShape, 0);
    EXPECT_TRUE(model->m_outline.empty());
    EXPECT_TRUE(messages().empty());

    // No selected row, or a busy document: nothing changes.
    host.SetListSel(-1);
    host.SelectShapeFromList();
    EXPECT_EQ(doc->m_nCurShape, 0);
    doc->m_bBusy = 1;
    host.SetListSel(0);
    host.SelectShapeFromList();
    EXPECT_EQ(doc->m_nCurShape, 0);
}

TEST_F(ShapeModelTest, PointCommandsActOnTheSelectedPointOnly)
{
    model->OnResetShapeSet();
    model->AddNewShape();
    // The new square is saved so the no-selection checks can confirm it is untouched.
    const Points square = model->m_outline;

    // Without a selected point every command does nothing.
    doc->m_nSelPoint = -1;
    host.colorAnswer = DocColor{1, 2, 3};
    model->OnAddPoint();
    model->OnPointColor();
    model->OnFixPoint();
    model->OnCopyPointCoords();
    EXPECT_FALSE(model->OnUpdatePastePointCoords());
    model->OnPastePointCoords();
    EXPECT_EQ(model->m_outline, square);
    EXPECT_EQ(model->CountFixedPoints(), 0);
    // The copied point keeps its −1, −1 value, which is why pasting is not offered.
    EXPECT_EQ(doc->m_copiedPoint, (Point{-1, -1}));

    doc->m_nSelPoint = 2;
    // Adding at selected point 2 duplicates it as point 3, giving five points, and keeps the
    // selection on 2.
    model->OnAddPoint();
    EXPECT_EQ(model->m_outline.size(), 5u);
    EXPECT_EQ(model->m_outline[2], model->m_outline[3]);
    EXPECT_EQ(doc->m_nSelPoint, 2);

    model->OnPointColor();
    EXPECT_EQ(model->m_outlineRed[2], 1);
    EXPECT_EQ(model->m_outlineBlue[2], 3);
    host.colorAnswer.reset();
    // With no colour answer the dialog counts as cancelled, so the point keeps its colour.
    model->OnPointColor();  // cancelled
    EXPECT_EQ(model->m_outlineRed[2], 1);

    model->OnCopyPointCoords();
    EXPECT_TRUE(model->OnUpdatePastePointCoords());
    doc->m_nSelPoint = 0;
    // Point 2 was (450, 350), the square's third corner; pasting puts that onto point 0.
    model->OnPastePointCoords();
    EXPECT_EQ(model->m_outline[0], (Point{450, 350}));

    model->OnFixPoint();
    EXPECT_EQ(model->CountFixedPoints(), 1);
    model->OnUnfixPoint();
    EXPECT_EQ(model->CountFixedPoints(), 0);

    // Clearing writes the file: reading it back shows no outline but all three gradient points
    // kept.
    model->OnClearShapeOutline();
    EXPECT_TRUE(model->m_outline.empty());
    EXPECT_EQ(host.outlineClosed, 0);
    EXPECT_FALSE(model->OnUpdateHasOutline());
    ShapeModel copy(*doc);
    ASSERT_TRUE(copy.ReadPointSetFile(pointFile(1), false));
    EXPECT_TRUE(copy.m_outline.empty());
    EXPECT_EQ(copy.m_gradientPoints.size(), 3u);
}

TEST_F(ShapeModelTest, DeleteAllPointsCopiesTheCanvasIntoAWorkImageOfItsSize)
{
    model->OnResetShapeSet();
    // The marker 7 in the canvas lets the check below trace the copy into the work image.
    doc->m_pImage->dispPixels[0] = 7;
    doc->m_pWorkImage = std::make_unique<CFwImage>(800, 600, 0, 0, 0);
    model->OnDeleteAllPoints();
    EXPECT_TRUE(model->m_outline.empty() && model->m_gradientPoints.empty());
    // With an equal size, both the over and display planes of the work image receive the canvas
    // display pixels.
    EXPECT_EQ(doc->m_pWorkImage->overPixels[0], 7);
    EXPECT_EQ(doc->m_pWorkImage->dispPixels[0], 7);
    EXPECT_EQ(host.outlineClosed, 0);

    // A work image of another size is left alone.
    doc->m_pWorkImage = std::make_unique<CFwImage>(10, 10, 0, 0, 0);
    model->OnDeleteAllPoints();
    // A work image of another size keeps an empty over plane and its original display pixels.
    EXPECT_FALSE(doc->m_pWorkImage->overPixels);
    EXPECT_EQ(doc->m_pWorkImage->dispPixels[0], 0);
}

TEST_F(ShapeModelTest, GradientBarRegionIsTheBandFromPointTwoToPointZero)
{
    model->OnResetShapeSet();
    model->BuildGradientBarRegion();
    // (400, 300) lies on the line from (10, 10) to (790, 590), since 10 + 390 × 580 / 780 = 300.
    // (400, 320), 20 below it, is outside the band.
    EXPECT_TRUE(doc->m_rgnEdge.contains(400, 300));
    EXPECT_FALSE(doc->m_rgnEdge.contains(400, 320));
    EXPECT_EQ(doc->m_ptEdge[1], (Point{10, 10})) << "V1 is the end point, gradient point 0";
    EXPECT_EQ(doc->m_ptEdge[4], (Point{790, 590})) << "V4 is the start point, gradient point 2";
}
