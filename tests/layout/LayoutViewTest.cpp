#include "CommandTable.h"
#include "LayoutFixture.h"
#include "LayoutView.h"
#include "PlakettIds.h"
#include "Transforms.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace testing_support;
using platform::Point;
using Points = std::vector<Point>;

namespace {

constexpr double kDegree = 3.14159265358979 * (1.0 / 180);

// A shown layout view over a 200 x 150 canvas with shape 1 current and
// selected: the square (40, 40)-(80, 80).
class LayoutViewTest : public LayoutFixture {
protected:
    platform::CommandTable table;
    std::unique_ptr<CLayoutView> view;
    const Points square{{40, 40}, {40, 80}, {80, 80}, {80, 40}};

    void SetUp() override
    {
        host.width = 200;
        host.height = 150;
        LayoutFixture::SetUp();
        model->OnResetShapeSet();
        model->AddNewShape();
        putSquareBack();
        host.SetListSel(0);
        view = std::make_unique<CLayoutView>();
        view->registerCommands(table);
        view->m_bModeSelect = 0;
        view->resize(260, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        LayoutFixture::TearDown();
    }
    // Shape 1's outline is the square again, none of its points fixed.
    void putSquareBack()
    {
        model->ClearCurrentOutline();
        for (const Point& p : square)
            model->AppendOutlinePoint(p.x, p.y, 0, 0, 0, 0);
        model->WritePointSetFile(1);
    }
    QWindow* window() { return view->windowHandle(); }
    // A viewport position in the window's coordinates.
    QPoint at(int x, int y) { return view->viewport()->mapTo(view.get(), QPoint(x, y)); }
    void wheel(int delta)
    {
        const QPointF pos(10, 10);
        QWheelEvent e(pos, view->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    }
    Points stored()
    {
        Points keep = model->m_outline;
        model->LoadShapeGeometry(1);
        Points out = model->m_outline;
        model->m_outline = keep;
        return out;
    }
};

TEST_F(LayoutViewTest, DragMovesTheShapeByTheMouseMovement)
{
    ASSERT_TRUE(table.execute(ID_MODE_DRAG));
    EXPECT_EQ(view->m_bModeDrag, 1);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at(60, 60));
    QTest::mouseMove(window(), at(65, 58));
    QTest::mouseMove(window(), at(70, 57));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at(70, 57));
    EXPECT_EQ(model->m_outline, (Points{{50, 37}, {50, 77}, {90, 77}, {90, 37}}));
    EXPECT_EQ(stored(), model->m_outline);
}

TEST_F(LayoutViewTest, ThreeWheelStepsThenConfirmThroughTheContextMenu)
{
    // No menu without a pending transform.
    ASSERT_TRUE(table.execute(ID_MODE_ROTATE));
    QTest::mouseClick(window(), Qt::RightButton, Qt::NoModifier, at(60, 60));
    EXPECT_EQ(view->contextMenu(), nullptr);

    doc->m_bFlipHorizontal = 1;  // one flip: confirming subtracts the angle
    for (int i = 0; i < 3; ++i)
        wheel(120 * (i + 1));  // one step per message whatever the delta
    EXPECT_DOUBLE_EQ(view->m_dPendingAngle, -3 * 3.14159265358979 * (1.0 / 180));
    EXPECT_EQ(model->m_previewOutline, square);
    QTest::mouseClick(window(), Qt::RightButton, Qt::NoModifier, at(60, 60));
    ASSERT_NE(view->contextMenu(), nullptr);
    const QList<QAction*> actions = view->contextMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    actions[0]->trigger();  // ID_EDIT_CONFIRM
    view->contextMenu()->hide();

    const Point c = shape_transform::freeCentre(square, {0, 0, 0, 0}, 150);
    Points expected;
    for (const Point& p : square)
        expected.push_back(shape_transform::turnPoint(p, c, -3 * kDegree));
    EXPECT_EQ(model->m_outline, expected);
    EXPECT_EQ(stored(), expected);
    EXPECT_NEAR(view->m_dTotalRotation, 3 * kDegree, 1e-12);
    EXPECT_EQ(view->m_dPendingAngle, 0.0);
    EXPECT_EQ(view->m_bWheelSnapshotDue, 1);
}

TEST_F(LayoutViewTest, WheelZoomConfirmAndCancel)
{
    ASSERT_TRUE(table.execute(ID_MODE_ZOOM));
    wheel(-120);
    wheel(-120);
    EXPECT_NEAR(view->m_dPendingScale, 1.0201, 1e-12);
    table.execute(ID_EDIT_CANCEL);  // cancel: the outline from before the first step
    EXPECT_EQ(model->m_outline, square);
    EXPECT_EQ(view->m_dPendingScale, 1.0);

    wheel(-120);
    wheel(120);
    EXPECT_NEAR(view->m_dPendingScale, 1.0, 1e-12);
    for (int i = 0; i < 10; ++i)
        wheel(-120);
    table.execute(ID_EDIT_CONFIRM);
    const double f = std::pow(1.01, 10) - 1;
    EXPECT_NEAR(model->m_outline[2].x - model->m_outline[0].x, 40 * (1 + f), 1.0);
    EXPECT_EQ(stored(), model->m_outline);
}

TEST_F(LayoutViewTest, ResizeDropsAPendingRotationAndConfirmedOnesStay)
{
    ASSERT_TRUE(table.execute(ID_MODE_ROTATE));
    wheel(120);
    table.execute(ID_EDIT_CONFIRM);
    const Points confirmed = model->m_outline;
    ASSERT_NE(confirmed, square);
    wheel(120);
    wheel(120);
    ASSERT_NE(model->m_outline, confirmed);
    view->ClearEditModes();  // the frame's size message
    EXPECT_EQ(model->m_outline, confirmed);
    EXPECT_EQ(view->m_bModeRotate, 0);
    EXPECT_EQ(view->m_dPendingAngle, 0.0);
    // A second size message with nothing pending keeps the confirmed place.
    view->m_bModeRotate = 1;
    view->ClearEditModes();
    EXPECT_EQ(model->m_outline, confirmed);
}

TEST_F(LayoutViewTest, ModeChangeConfirmsAndTheWheelGateBlocksTheMouse)
{
    ASSERT_TRUE(table.execute(ID_MODE_ROTATE));
    wheel(-120);
    // The left button does nothing in a wheel mode.
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at(60, 60));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at(70, 70));
    const Points turned = model->m_outline;
    ASSERT_TRUE(table.execute(ID_MODE_DRAG));  // applies the rotation
    EXPECT_EQ(view->m_bModeRotate, 0);
    EXPECT_NEAR(view->m_dTotalRotation, kDegree, 1e-12);
    EXPECT_EQ(model->m_outline, turned);
    // On the base shape's row the mode commands do nothing.
    host.SetListSel(1);
    table.execute(ID_MODE_ZOOM);
    EXPECT_EQ(view->m_bModeZoom, 0);
    EXPECT_EQ(view->m_bModeDrag, 1);
}

// A mirror from the tool bar, or the turn by -30 degrees, while a wheel
// transform is pending acts on the previewed place: the pending turn or
// scaling is applied first, and a later confirm, cancel or mode change keeps
// the mirrored or turned outline.
TEST_F(LayoutViewTest, MirrorDuringAPendingWheelTransformKeepsBoth)
{
    const struct {
        const char* name;
        int mode, mirror, after;
        void (*apply)(ShapeModel&);
        int flips;
    } cases[] = {
        {"turn, horizontal mirror, confirm", ID_MODE_ROTATE, ID_SHAPE_FLIP_HORIZONTAL, ID_EDIT_CONFIRM,
         [](ShapeModel& m) { shape_transform::FlipShapeHorizontal(m, true); }, 1},
        {"turn, vertical mirror, cancel", ID_MODE_ROTATE, ID_SHAPE_FLIP_VERTICAL, ID_EDIT_CANCEL,
         [](ShapeModel& m) { shape_transform::FlipShapeVertical(m, true); }, 1},
        {"scaling, horizontal mirror, mode change", ID_MODE_ZOOM, ID_SHAPE_FLIP_HORIZONTAL, ID_MODE_DRAG,
         [](ShapeModel& m) { shape_transform::FlipShapeHorizontal(m, true); }, 1},
        {"turn, -30 degrees, confirm", ID_MODE_ROTATE, ID_SHAPE_ROTATE_MINUS_30, ID_EDIT_CONFIRM,
         shape_transform::OnRotateMinus30, 0},
        {"scaling, -30 degrees, cancel", ID_MODE_ZOOM, ID_SHAPE_ROTATE_MINUS_30, ID_EDIT_CANCEL,
         shape_transform::OnRotateMinus30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putSquareBack();
        doc->m_bFlipHorizontal = doc->m_bFlipVertical = 0;
        view->m_dTotalRotation = 0.0;
        ASSERT_TRUE(table.execute(c.mode));
        for (int i = 0; i < 12; ++i)
            wheel(120);
        const Points previewed = model->m_outline;
        ASSERT_NE(previewed, square);
        // What the mirror of the previewed outline gives.
        model->m_outline = previewed;
        const Points keep = model->m_previewOutline;
        c.apply(*model);
        const Points expected = model->m_outline;
        model->m_outline = previewed;
        model->m_previewOutline = keep;
        model->WritePointSetFile(1);

        ASSERT_TRUE(table.execute(c.mirror));
        ASSERT_TRUE(table.execute(c.after));
        EXPECT_EQ(model->m_outline, expected);
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(doc->m_bFlipHorizontal + doc->m_bFlipVertical, c.flips);
        // The turn was applied before the mirror, with no mirror set: it
        // counts as the wheel gave it.
        if (c.mode == ID_MODE_ROTATE) {
            EXPECT_NEAR(view->m_dTotalRotation, -12 * kDegree, 1e-12);
        }
        // Wheel steps after it start from the mirrored outline.
        ASSERT_TRUE(table.execute(c.mode));
        wheel(120);
        table.execute(ID_EDIT_CANCEL);
        EXPECT_EQ(model->m_outline, expected);
    }
}

// In a wheel mode with nothing pending the transform commands have nothing
// to confirm: with every point fixed in the turn about the fixed point they
// act without a word, and after wheel steps that cancel out the next steps
// start from the mirrored outline. (Leaving that turn by a mode command
// confirms it, and says the fixed points are wrong.)
TEST_F(LayoutViewTest, TransformCommandsWithNothingPendingConfirmNothing)
{
    model->m_outlineFixed[0] = 1;
    model->WritePointSetFile(1);
    ASSERT_TRUE(table.execute(ID_MODE_ROTATE_FIXED));  // 固定ポイントで回転
    ASSERT_EQ(view->m_bModeRotateFixed, 1);
    ASSERT_TRUE(table.execute(ID_POINTS_FIX_ALL));  // every point fixed: no longer one
    ASSERT_EQ(model->CountFixedPoints(), 4);
    for (int id : {ID_SHAPE_FLIP_HORIZONTAL, ID_SHAPE_FLIP_VERTICAL, ID_SHAPE_ROTATE_90, ID_SHAPE_ROTATE_MINUS_90,
                   ID_SHAPE_ROTATE_MINUS_30, ID_POINTS_UNFIX_ALL, ID_POINTS_FIX_ALL}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(table.execute(id));
    }
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(view->m_bModeRotateFixed, 1);

    ASSERT_TRUE(table.execute(ID_POINTS_UNFIX_ALL));
    ASSERT_TRUE(table.execute(ID_MODE_ROTATE));
    messages().clear();
    wheel(120);
    wheel(-120);
    ASSERT_EQ(view->m_dPendingAngle, 0.0);
    const Points before = model->m_outline;
    ASSERT_TRUE(table.execute(ID_SHAPE_FLIP_HORIZONTAL));
    const Points mirrored = model->m_outline;
    ASSERT_NE(mirrored, before);
    wheel(120);
    table.execute(ID_EDIT_CANCEL);
    EXPECT_EQ(model->m_outline, mirrored);
    EXPECT_EQ(stored(), mirrored);
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

// Each mode command first confirms when a wheel mode is on, pending or not:
// a pending turn or scaling is applied and the shape's file written; with
// nothing pending the outline, its file and the total turn stay; a turn about
// the fixed point without exactly one fixed point is refused with the
// confirm's message. Leaving any other mode confirms nothing.
TEST_F(LayoutViewTest, ModeCommandsConfirmWhenAWheelModeIsOn)
{
    const std::vector<std::string> refused{"固定ポイントの数が不正です。"};
    const struct {
        const char* name;
        int from, steps, fixed, to;
        bool applied;
        std::vector<std::string> said;
    } cases[] = {
        {"turn pending, to drag", ID_MODE_ROTATE, 3, 0, ID_MODE_DRAG, true, {}},
        {"scaling pending, to points", ID_MODE_ZOOM, 2, 0, ID_MODE_POINTS, true, {}},
        {"height scaling pending, to turn", ID_MODE_ZOOM_V, 2, 0, ID_MODE_ROTATE, true, {}},
        {"turn about the fixed point pending, to select", ID_MODE_ROTATE_FIXED, 3, 1, ID_MODE_SELECT, true, {}},
        {"turn, nothing pending, to drag", ID_MODE_ROTATE, 0, 0, ID_MODE_DRAG, false, {}},
        {"width scaling, nothing pending, to fix", ID_MODE_ZOOM_H, 0, 0, ID_MODE_FIX, false, {}},
        {"turn about the fixed point, nothing pending, to select", ID_MODE_ROTATE_FIXED, 0, 1, ID_MODE_SELECT, false,
         {}},
        {"turn about the fixed point, all fixed, to select", ID_MODE_ROTATE_FIXED, 0, 4, ID_MODE_SELECT, false,
         refused},
        {"drag, to turn", ID_MODE_DRAG, 0, 0, ID_MODE_ROTATE, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putSquareBack();
        view->m_dTotalRotation = 0.0;
        ASSERT_TRUE(table.execute(ID_MODE_DRAG));
        if (c.from == ID_MODE_ROTATE_FIXED)
            model->m_outlineFixed[0] = 1;
        ASSERT_TRUE(table.execute(c.from));
        for (int k = 1; k < c.fixed; ++k)
            model->m_outlineFixed[static_cast<std::size_t>(k)] = 1;
        model->WritePointSetFile(1);
        for (int i = 0; i < c.steps; ++i)
            wheel(-120);
        const Points shown = model->m_outline;
        ASSERT_EQ(shown != square, c.applied);
        const double turn = view->m_dPendingAngle;
        messages().clear();

        ASSERT_TRUE(table.execute(c.to));
        EXPECT_EQ(model->m_outline, shown);
        EXPECT_EQ(stored(), shown);
        EXPECT_EQ(messages(), c.said);
        EXPECT_NEAR(view->m_dTotalRotation, c.from == ID_MODE_ROTATE ? turn : 0.0, 1e-12);
        // The next wheel steps start from the confirmed outline.
        if (c.applied && c.to == ID_MODE_ROTATE) {
            wheel(120);
            table.execute(ID_EDIT_CANCEL);
            EXPECT_EQ(model->m_outline, shown);
        }
    }
}

// An outline a file put at the ends of the int range, with one point on the
// canvas to take the mouse: the view paints it with its handles and gradient
// bar, and the commands and mouse edits on it keep every result inside the
// int range.
TEST_F(LayoutViewTest, FarPointsArePaintedAndEdited)
{
    constexpr int hi = INT_MAX, lo = INT_MIN;
    const Points far{{hi, hi}, {hi - 1, 40}, {lo, 60}, {60, lo}, {40, 40}, {lo, hi}};
    model->m_shapeGradientType[1] = 1;
    model->m_shapeDrawPoints[1] = 1;
    view->m_fZoom = 1.0f;
    view->resize(150, 120);
    view->horizontalScrollBar()->setValue(30);
    ASSERT_EQ(view->GetScrollPosition(), QPoint(30, 0));
    host.scroll = {30, 0};  // the frame's host reports the view's
    const QPoint onCanvas = at(40 - 30, 40), gradientHandle = at(100 - 30, 100);
    auto load = [&] {
        model->ClearCurrentOutline();
        model->ClearGradientPoints();
        for (const Point& p : far)
            model->AppendOutlinePoint(p.x, p.y, 0, 0, 0, 0);
        for (const Point& g : {Point{lo, lo}, Point{100, 100}, Point{hi, hi}})
            model->AppendGradientPoint(g.x, g.y, 0, 0, 0);
        model->WritePointSetFile(1);
        doc->m_nSelPoint = 0;  // a far point's handle selected
    };
    auto check = [&](const char* step) {
        view->viewport()->repaint();
        EXPECT_GE(model->m_outline.size(), far.size() - 1) << step;
        EXPECT_EQ(stored(), model->m_outline) << step;
    };
    auto click = [&](QPoint from, QPoint to) {
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window(), to);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to);
    };

    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"painted, outline area taken", [&] { view->collectOutlineArea(); }},
        {"transform commands",
         [&] {
             for (int id : {ID_SHAPE_FLIP_HORIZONTAL, ID_SHAPE_FLIP_VERTICAL, ID_SHAPE_ROTATE_90,
                            ID_SHAPE_ROTATE_MINUS_90, ID_SHAPE_ROTATE_MINUS_30, ID_POINTS_FIX_ALL, ID_POINTS_UNFIX_ALL})
                 ASSERT_TRUE(table.execute(id));
         }},
        {"point dragged",
         [&] {
             ASSERT_TRUE(table.execute(ID_MODE_POINTS));
             click(onCanvas, onCanvas + QPoint(7, 5));
             EXPECT_EQ(model->m_outline[4], (Point{47, 45}));
         }},
        {"point fixed",
         [&] {
             ASSERT_TRUE(table.execute(ID_MODE_FIX));
             click(onCanvas, onCanvas);
             EXPECT_EQ(model->CountFixedPoints(), 1);
         }},
        {"point deleted",
         [&] {
             ASSERT_TRUE(table.execute(ID_MODE_DELETE));
             click(onCanvas, onCanvas);
             EXPECT_EQ(model->m_outline.size(), far.size() - 1);
         }},
        {"shape dragged",
         [&] {
             ASSERT_TRUE(table.execute(ID_MODE_DRAG));
             click(onCanvas, onCanvas + QPoint(9, -9));
             EXPECT_EQ(model->m_outline[4], (Point{49, 31}));
             EXPECT_EQ(model->m_outline[0], (Point{hi, hi - 9}));
             EXPECT_EQ(model->m_outline[5], (Point{lo + 9, hi - 9}));
         }},
        {"gradient handle dragged",
         [&] {
             ASSERT_TRUE(table.execute(ID_MODE_GRADIENT));
             click(gradientHandle, gradientHandle + QPoint(-8, 6));
             EXPECT_NE(model->m_gradientPoints[1], (Point{100, 100}));
         }},
        {"rotation cancelled and confirmed",
         [&] {
             ASSERT_TRUE(table.execute(ID_MODE_ROTATE));
             wheel(120);
             table.execute(ID_EDIT_CANCEL);
             wheel(-120);
             table.execute(ID_EDIT_CONFIRM);
         }},
        {"zoom confirmed",
         [&] {
             ASSERT_TRUE(table.execute(ID_MODE_ZOOM));
             wheel(-120);
             wheel(-120);
             table.execute(ID_EDIT_CONFIRM);
         }},
        {"selection click and back",
         [&] {
             ASSERT_TRUE(table.execute(ID_MODE_SELECT));
             click(onCanvas, onCanvas);  // outside the far outline: the base shape
             EXPECT_EQ(doc->m_nCurShape, 0);
             host.SetListSel(0);
             model->OnSelchangeList();
             EXPECT_EQ(doc->m_nCurShape, 1);
         }},
        {"quarter zoom", [&] { ASSERT_TRUE(table.execute(ID_VIEW_ZOOM_QUARTER)); }},
    };
    for (const auto& step : steps) {
        load();
        step.run();
        check(step.name);
    }
}

TEST_F(LayoutViewTest, XorFiguresDrawnTwiceLeaveThePictureUnchanged)
{
    QImage img(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) & 255));
    const QImage before = img.copy();
    OverlayFigures figs;
    const platform::Rect box{10, 10, 20, 20};
    for (auto kind : {OverlayFigure::Kind::Line, OverlayFigure::Kind::HollowRect, OverlayFigure::Kind::HollowEllipse,
                      OverlayFigure::Kind::FilledEllipse}) {
        OverlayFigure f;
        f.kind = kind;
        f.box = box;
        figs.push_back(f);
    }
    paintOverlayFigures(img, figs);
    EXPECT_NE(img, before);
    paintOverlayFigures(img, figs);
    EXPECT_EQ(img, before);

    // The window system's extents: a line leaves out its end, a rectangle its
    // right column and bottom row.
    QImage black(30, 30, QImage::Format_RGB32);
    black.fill(Qt::black);
    OverlayFigure line;
    line.box = {2, 5, 8, 5};
    OverlayFigure rect;
    rect.kind = OverlayFigure::Kind::HollowRect;
    rect.box = {10, 10, 20, 20};
    paintOverlayFigures(black, {line, rect});
    EXPECT_EQ(black.pixel(2, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(black.pixel(7, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(black.pixel(8, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(black.pixel(19, 19) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(black.pixel(20, 19) & 0xFFFFFF, 0u);
    EXPECT_EQ(black.pixel(10, 20) & 0xFFFFFF, 0u);

    // A repaint's clip box bounds what the figures change.
    QImage clipped(30, 30, QImage::Format_RGB32);
    clipped.fill(Qt::black);
    OverlayFigure longLine;
    longLine.box = {0, 3, 20, 3};
    paintOverlayFigures(clipped, {longLine, rect}, 0, 0, QRect(0, 0, 5, 5));
    EXPECT_EQ(clipped.pixel(4, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(clipped.pixel(5, 3) & 0xFFFFFF, 0u);
    EXPECT_EQ(clipped.pixel(10, 10) & 0xFFFFFF, 0u);
}

} // namespace
