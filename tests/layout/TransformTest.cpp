#include "CompositorFixture.h"
#include "Transforms.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace testing_support;
using namespace shape_transform;
using platform::Point;
using Points = std::vector<Point>;

namespace {

constexpr double kDegree = 3.14159265358979 * (1.0 / 180);
const char kNotOne[] = "固定ポイントの数が１ではありません。";

// A transform as a command or the view's wheel and drag run it.
struct Operation {
    const char* name;
    void (*run)(ShapeModel&);
};

// One shape (index 1) over the base shape, current and selected in the list.
class TransformTest : public CompositorFixture {
protected:
    int cur = 0;
    int due = 1;

    void SetUp() override
    {
        CompositorFixture::SetUp();
        cur = addShape({{10, 10}, {10, 20}, {20, 20}, {20, 10}}, 0, {200, 0, 0});
        makeCurrent(cur);
    }
    void setOutline(const Points& pts, const std::vector<int>& fixed = {})
    {
        model->ClearCurrentOutline();
        for (std::size_t i = 0; i < pts.size(); ++i)
            model->AppendOutlinePoint(pts[i].x, pts[i].y, 0, 0, 0, i < fixed.size() ? fixed[i] : 0);
        model->WritePointSetFile(cur);
    }
    void setGradient(int type, const Points& pts)
    {
        model->ClearGradientPoints();
        for (const Point& p : pts)
            model->AppendGradientPoint(p.x, p.y, 0, 0, 0);
        model->m_shapeGradientType[static_cast<std::size_t>(cur)] = type;
    }
    // The outline as its point file holds it.
    Points stored()
    {
        Points keep = model->m_outline;
        model->LoadShapeGeometry(cur);
        Points out = model->m_outline;
        model->m_outline = keep;
        return out;
    }
};

TEST(TurnPoint, MatchesTheRotationAndKeepsThePivot)
{
    const Point c{30, 30};
    EXPECT_EQ(turnPoint(c, c, 1.0), c);
    for (const Point p : {Point{40, 30}, Point{30, 45}, Point{22, 37}, Point{31, 10}, Point{45, 44}})
        for (double a : {0.3, -1.1, 2.5}) {
            const double dx = p.x - c.x, dy = p.y - c.y;
            const Point q = turnPoint(p, c, a);
            EXPECT_NEAR(q.x, c.x + dx * std::cos(a) - dy * std::sin(a), 1.0);
            EXPECT_NEAR(q.y, c.y + dx * std::sin(a) + dy * std::cos(a), 1.0);
        }
    // A positive quarter turn is clockwise on screen (y down).
    EXPECT_EQ(turnPoint({40, 30}, c, 3.14159265358979 * 0.5), (Point{30, 40}));
}

TEST(TurnPoint, ExtendedPrecisionDecidesTheTruncation)
{
    // The exact turn gives (443, 1000); the prescribed arithmetic lands just
    // below both in extended precision, and at y 1000 in double precision.
    EXPECT_EQ(turnPoint({0, 443}, {500, 500}, -90 * 3.14159265358979 * (1.0 / 180)), (Point{442, 999}));
}

TEST(FarPoints, HelpersWorkAcrossTheWholeIntRange)
{
    constexpr int hi = INT_MAX, lo = INT_MIN;
    const double pi = 3.14159265358979;
    // A half turn about the far end: the distance is 2^32 - 1, the result
    // saturates.
    EXPECT_EQ(turnPoint({hi, 0}, {lo, 0}, pi), (Point{lo, 0}));
    EXPECT_EQ(turnPoint({lo, 0}, {hi, 0}, pi), (Point{hi, 0}));
    // A quarter turn of the same distance: the sine of the prescribed pi puts
    // y a little below the largest int.
    EXPECT_EQ(turnPoint({0, lo}, {0, hi}, 0.5 * pi), (Point{hi, hi - 1}));
    // Rows counted from the bottom of a canvas of height 10 pass the int range.
    EXPECT_EQ(freeCentre({{0, lo}, {0, hi}}, {}, 10), (Point{0, 0}));
    EXPECT_EQ(freeCentre({{lo, lo}, {lo, lo + 2}}, {}, 10), (Point{lo, lo + 1}));
    EXPECT_EQ(freeCentre({{hi, hi}, {hi - 4, hi}}, {}, 10), (Point{hi - 2, hi}));
    EXPECT_EQ(slideMiddleGradientPoint({lo, lo}, {hi, hi}, 17, 33, 1.0), (Point{17, 17}));
    EXPECT_EQ(slideMiddleGradientPoint({lo, hi}, {hi, lo}, 17, 33, 1.0), (Point{17, -18}));
}

TEST(FreeCentre, LowerMiddleRowForAnOddSumAndSkipsFixedPoints)
{
    // y 0 and 3 on a canvas of height 10: rows 9 and 6 from the bottom, middle 7 -> y 2.
    EXPECT_EQ(freeCentre({{0, 0}, {5, 3}}, {0, 0}, 10), (Point{2, 2}));
    EXPECT_EQ(freeCentre({{0, 0}, {4, 4}, {100, 100}}, {0, 0, 1}, 10), (Point{2, 2}));
}

TEST(GradientHelpers, MiddlePointProportionAndSlide)
{
    EXPECT_EQ(middleGradientPoint({0, 0}, {30, 60}, 1.0, 2.0), (Point{10, 20}));
    // Coincident points: lengths 0 give G0, not a NaN.
    EXPECT_EQ(middleGradientPoint({7, 8}, {7, 8}, 0.0, 0.0), (Point{7, 8}));
    // Horizontal bar: only x follows; vertical bar: only y.
    EXPECT_EQ(slideMiddleGradientPoint({0, 5}, {40, 5}, 17, 33, 1.0), (Point{17, 5}));
    EXPECT_EQ(slideMiddleGradientPoint({5, 0}, {5, 40}, 17, 33, 1.0), (Point{5, 33}));
    EXPECT_EQ(slideMiddleGradientPoint({0, 0}, {40, 20}, 20, 99, 1.0), (Point{20, 10}));
}

TEST_F(TransformTest, QuarterTurnsMoveTheSquareOneCornerOn)
{
    setOutline({{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    OnRotate90(*model);
    EXPECT_EQ(model->m_outline, (Points{{20, 10}, {10, 10}, {10, 20}, {20, 20}}));
    EXPECT_EQ(stored(), model->m_outline);
    OnRotateMinus90(*model);
    EXPECT_EQ(model->m_outline, (Points{{10, 10}, {10, 20}, {20, 20}, {20, 10}}));
}

TEST_F(TransformTest, MirrorsUseTheBoxMiddleAndToggleTheFlags)
{
    setOutline({{10, 0}, {13, 5}, {11, 9}});
    OnFlipShapeHorizontal(*model);
    EXPECT_EQ(model->m_outline, (Points{{12, 0}, {9, 5}, {11, 9}}));
    EXPECT_EQ(doc->m_bFlipHorizontal, 1);
    setOutline({{5, 0}, {6, 3}});
    OnFlipShapeVertical(*model);
    EXPECT_EQ(model->m_outline, (Points{{5, 4}, {6, 1}}));
    EXPECT_EQ(doc->m_bFlipVertical, 1);
}

TEST_F(TransformTest, PlainShapeKeepsGradientPointsAndGradientShapeMirrorsThem)
{
    setGradient(0, {{1, 2}, {3, 4}, {5, 6}});
    OnFlipShapeHorizontal(*model);
    OnFlipShapeHorizontal(*model);
    EXPECT_EQ(model->m_gradientPoints, (Points{{1, 2}, {3, 4}, {5, 6}}));
    setGradient(1, {{10, 2}, {15, 4}, {20, 6}});
    OnFlipShapeHorizontal(*model);  // axis 15
    EXPECT_EQ(model->m_gradientPoints, (Points{{20, 2}, {15, 4}, {10, 6}}));
}

TEST_F(TransformTest, GradientPointsFollowForEveryTypeButThePlainFill)
{
    const Points start{{10, 1}, {12, 2}, {14, 3}};
    const Operation operations[] = {
        {"33179", OnFlipShapeHorizontal},
        {"33180", OnFlipShapeVertical},
        {"33194", OnRotate90},
        {"33205", OnRotate90AtFixedPoint},
        {"33209", OnFlipHorizontalAtFixedPoint},
        {"wheel rotation", [](ShapeModel& m) { RotateCurrentShape(m, 0.3, -1, true, true); }},
        {"wheel zoom", [](ShapeModel& m) { ScaleCurrentShape(m, 0.5, 0.5, true, true); }},
    };
    for (const auto& op : operations) {
        std::vector<Points> moved;  // per type, in the order below
        for (int type : {0, 1, -1, -2, 2}) {
            setOutline({{10, 0}, {13, 5}, {11, 9}}, {1, 0, 0});
            model->m_previewOutline = model->m_outline;
            setGradient(type, start);
            op.run(*model);
            moved.push_back(model->m_gradientPoints);
        }
        EXPECT_EQ(moved[0], start) << op.name << ": a plain fill keeps its gradient points";
        EXPECT_NE(moved[1], start) << op.name;
        for (std::size_t t = 2; t < moved.size(); ++t)
            EXPECT_EQ(moved[t], moved[1]) << op.name << ", type index " << t;
    }
    // The mirror about column 11 for a negative type.
    setOutline({{10, 0}, {13, 5}, {11, 9}});
    setGradient(-2, start);
    OnFlipShapeHorizontal(*model);
    EXPECT_EQ(model->m_gradientPoints, (Points{{12, 1}, {10, 2}, {8, 3}}));
}

TEST_F(TransformTest, CommandsLeaveTheBaseShapeAndHiddenShapesAlone)
{
    const Points before = model->m_outline;
    host.SetListSel(host.GetListItemCount() - 1);  // the base shape's row
    OnFlipShapeHorizontal(*model);
    host.SetListSel(-1);
    OnFlipShapeVertical(*model);
    host.SetListSel(0);
    model->m_shapeVisible[static_cast<std::size_t>(cur)] = 0;
    OnFlipShapeHorizontal(*model);
    OnRotate90(*model);
    EXPECT_EQ(model->m_outline, before);
    EXPECT_EQ(doc->m_bFlipHorizontal, 0);
    EXPECT_EQ(doc->m_bFlipVertical, 0);
}

TEST_F(TransformTest, FixedPointCommandsNeedExactlyOneFixedPoint)
{
    setOutline({{10, 10}, {10, 20}, {20, 20}, {20, 10}}, {0, 0, 0, 0});
    EXPECT_FALSE(OnUpdateFixedPointCommand(*model));
    // Refused: no change and no flip recorded.
    OnFlipHorizontalAtFixedPoint(*model);
    OnFlipVerticalAtFixedPoint(*model);
    OnRotate90AtFixedPoint(*model);
    EXPECT_EQ(messages(), (std::vector<std::string>{kNotOne, kNotOne, kNotOne}));
    EXPECT_EQ(doc->m_bFlipHorizontal, 0);
    EXPECT_EQ(doc->m_bFlipVertical, 0);
    EXPECT_EQ(model->m_outline, (Points{{10, 10}, {10, 20}, {20, 20}, {20, 10}}));

    setOutline({{10, 10}, {10, 20}, {20, 20}, {20, 10}}, {1, 0, 0, 0});
    EXPECT_TRUE(OnUpdateFixedPointCommand(*model));
    OnFlipHorizontalAtFixedPoint(*model);  // axis x = 10
    EXPECT_EQ(model->m_outline, (Points{{10, 10}, {10, 20}, {0, 20}, {0, 10}}));
    EXPECT_EQ(doc->m_bFlipHorizontal, 1);
    OnRotate90AtFixedPoint(*model);  // about (10, 10), clockwise
    EXPECT_EQ(model->m_outline, (Points{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
}

TEST_F(TransformTest, DragKeepsFixedPointsAndMovesEveryGradientPoint)
{
    setOutline({{10, 10}, {10, 20}, {20, 20}, {20, 10}}, {0, 1, 0, 0});
    setGradient(0, {{1, 2}, {3, 4}, {5, 6}});
    OffsetCurrentShape(*model, 5, -3, true);
    EXPECT_EQ(model->m_outline, (Points{{15, 7}, {10, 20}, {25, 17}, {25, 7}}));
    EXPECT_EQ(model->m_gradientPoints, (Points{{6, -1}, {8, 1}, {10, 3}}));
    EXPECT_EQ(stored(), model->m_outline);
    EXPECT_FALSE(host.invalidatedRects.empty());
}

TEST_F(TransformTest, WheelZoomPreviewConfirmAndCancel)
{
    const Points start{{10, 10}, {10, 30}, {30, 30}, {30, 10}};
    setOutline(start);
    // Two backward steps: 1.0201.
    const double f = 1.0 * (1 + 0.01) * (1 + 0.01);
    PreviewScaleOutline(*model, 1.0 * (1 + 0.01) - 1, 1.0 * (1 + 0.01) - 1, due);
    EXPECT_EQ(due, 0);
    PreviewScaleOutline(*model, f - 1, f - 1, due);
    EXPECT_EQ(model->m_previewOutline, start);
    EXPECT_EQ(stored(), model->m_outline);
    // Cancel: exactly the outline from before the first step.
    ScaleCurrentShape(*model, 0, 0, false, true);
    EXPECT_EQ(model->m_outline, start);

    due = 1;
    for (int step = 0; step < 20; ++step)
        PreviewScaleOutline(*model, 0.5, 0.5, due);
    ScaleCurrentShape(*model, 0.5, 0.0, true, true);  // confirm: once from the snapshot
    // Centre (20, 20): x scaled by 1.5, y untouched.
    EXPECT_EQ(model->m_outline, (Points{{5, 10}, {5, 30}, {35, 30}, {35, 10}}));
    EXPECT_EQ(stored(), model->m_outline);
}

TEST_F(TransformTest, WheelZoomTruncatesInExtendedPrecision)
{
    // Centre x 150; (50 - 150) x (1.01 - 1) + 50 is 48.99999999999999991, which
    // double arithmetic rounds to 49.
    setOutline({{50, 10}, {50, 30}, {250, 30}, {250, 10}});
    PreviewScaleOutline(*model, 1.0 * (1 + 0.01) - 1, 0.0, due);
    EXPECT_EQ(model->m_outline[0].x, 48);
    EXPECT_EQ(model->m_outline[2].x, 251);
}

TEST_F(TransformTest, WheelRotationConfirmFromSnapshotAndExactCancel)
{
    const Points start{{10, 12}, {13, 40}, {41, 37}, {37, 9}};
    setOutline(start, {0, 0, 0, 0});
    setGradient(1, {{1, 2}, {3, 4}, {5, 6}});
    const Point c = freeCentre(start, {0, 0, 0, 0}, H);
    double angle = 0;
    for (int step = 0; step < 3; ++step) {
        angle += -1 * kDegree;
        PreviewRotateOutline(*model, angle, -1, due);
    }
    EXPECT_EQ(model->m_previewOutline, start);
    EXPECT_EQ(model->m_gradientPoints, (Points{{1, 2}, {3, 4}, {5, 6}}));  // previews leave them
    Points expected;
    for (const Point& p : start)
        expected.push_back(turnPoint(p, c, angle));
    EXPECT_EQ(model->m_outline, expected);

    // Cancel: the snapshot exactly, gradient points untouched.
    RotateCurrentShape(*model, 0.0, -1, false, true);
    EXPECT_EQ(model->m_outline, start);
    EXPECT_EQ(model->m_gradientPoints, (Points{{1, 2}, {3, 4}, {5, 6}}));

    due = 1;
    PreviewRotateOutline(*model, 0.2, -1, due);
    PreviewRotateOutline(*model, 0.4, -1, due);
    RotateCurrentShape(*model, 0.4, -1, true, true);
    expected.clear();
    for (const Point& p : start)
        expected.push_back(turnPoint(p, c, 0.4));
    EXPECT_EQ(model->m_outline, expected);
    EXPECT_EQ(model->m_gradientPoints[0], turnPoint({1, 2}, c, 0.4));
}

TEST_F(TransformTest, FixedPointsStayAndTooFewFreePointsDoNothing)
{
    setOutline({{10, 10}, {10, 30}, {30, 30}}, {1, 0, 0});
    PreviewRotateOutline(*model, 0.5, 0, due);
    EXPECT_EQ(model->m_outline[0], (Point{10, 10}));
    EXPECT_NE(model->m_outline[1], (Point{10, 30}));
    RotateCurrentShape(*model, 0.0, 0, false, true);

    setOutline({{10, 10}, {10, 30}, {30, 30}}, {1, 1, 0});
    due = 1;
    PreviewScaleOutline(*model, 1.0, 1.0, due);
    ScaleCurrentShape(*model, 1.0, 1.0, true, true);
    RotateCurrentShape(*model, 1.0, -1, true, true);
    EXPECT_EQ(model->m_outline, (Points{{10, 10}, {10, 30}, {30, 30}}));
}

TEST_F(TransformTest, ConfirmWithoutASnapshotOfTheOutlinesLengthTakesOne)
{
    setOutline({{10, 10}, {10, 30}, {30, 30}, {30, 10}});
    model->m_previewOutline = {{1, 1}};  // stale, shorter than the outline
    RotateCurrentShape(*model, 0.7, -1, true, true);
    Points expected;
    for (const Point p : {Point{10, 10}, Point{10, 30}, Point{30, 30}, Point{30, 10}})
        expected.push_back(turnPoint(p, {20, 20}, 0.7));
    EXPECT_EQ(model->m_outline, expected);
    model->m_previewOutline.clear();
    ScaleCurrentShape(*model, 0.0, 0.0, false, true);
    EXPECT_EQ(model->m_outline, expected);
}

TEST_F(TransformTest, FarPointsStayInTheIntRange)
{
    constexpr int hi = INT_MAX, lo = INT_MIN;
    host.scroll = {40, 40};
    const Operation operations[] = {
        {"33179", OnFlipShapeHorizontal},
        {"33180", OnFlipShapeVertical},
        {"33194", OnRotate90},
        {"33195", OnRotateMinus90},
        {"33205", OnRotate90AtFixedPoint},
        {"33206", OnRotateMinus90AtFixedPoint},
        {"33209", OnFlipHorizontalAtFixedPoint},
        {"33210", OnFlipVerticalAtFixedPoint},
        {"minus 30 degrees", OnRotateMinus30},
        {"wheel rotation about a point", [](ShapeModel& m) { RotateCurrentShape(m, 0.3, 0, true, true); }},
        {"wheel zoom", [](ShapeModel& m) { ScaleCurrentShape(m, 0.5, 0.5, true, true); }},
        {"drag", [](ShapeModel& m) { OffsetCurrentShape(m, 9, -9, true); }},
        {"drag back", [](ShapeModel& m) { OffsetCurrentShape(m, -9, 9, true); }},
    };
    // The first point is the fixed one.
    const Points outlines[] = {
        {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}},
        {{hi, hi}, {hi - 1, hi - 5}, {hi - 3, hi}, {hi - 2, hi - 2}},
        {{lo, lo}, {lo + 1, lo + 5}, {lo + 3, lo}, {lo + 2, lo + 2}},
        {{10, 10}, {hi, 0}, {lo, 3}, {0, hi}},
    };
    for (const auto& op : operations)
        for (const Points& outline : outlines) {
            SCOPED_TRACE(op.name);
            setOutline(outline, {1, 0, 0, 0});
            model->m_previewOutline = outline;
            setGradient(2, {outline[1], outline[2], outline[3]});
            op.run(*model);
            EXPECT_EQ(model->m_outline.size(), outline.size());
            EXPECT_EQ(stored(), model->m_outline);
        }

    // The exact ones: the mirror about column 0 and a quarter turn about the
    // fixed point (hi, 0) saturate where the result passes the int range.
    setOutline({{lo, 0}, {hi, 0}, {0, 5}});
    OnFlipShapeHorizontal(*model);
    EXPECT_EQ(model->m_outline, (Points{{hi, 0}, {-hi, 0}, {0, 5}}));
    setOutline({{hi, 0}, {0, 10}, {hi, lo}}, {1, 0, 0});
    OnRotate90AtFixedPoint(*model);
    EXPECT_EQ(model->m_outline, (Points{{hi, 0}, {hi - 10, -hi}, {hi, 0}}));
    setOutline({{hi, 0}, {0, 10}, {hi, lo}}, {1, 0, 0});
    OnFlipVerticalAtFixedPoint(*model);
    EXPECT_EQ(model->m_outline, (Points{{hi, 0}, {0, -10}, {hi, hi}}));
}

TEST_F(TransformTest, FixAllAndUnfixAll)
{
    OnFixAllPoints(*model);
    EXPECT_EQ(model->CountFixedPoints(), 4);
    OnUnfixAllPoints(*model);
    EXPECT_EQ(model->CountFixedPoints(), 0);
    EXPECT_EQ(host.handleInvalidations, 2);
}

} // namespace
