/*
 * Checks the figures that the overlays functions emit for the current shape: outline edges, point
 * handles under each placement mode, selection markers and gradient handles. Each test fills the
 * model through SetUp and points, calls one overlays function into an empty figure list, and
 * compares that list with boxes built by fig.
 */
#include "LayoutFixture.h"
#include "LayoutViewOverlays.h"

#include <gtest/gtest.h>

using namespace testing_support;
using Kind = OverlayFigure::Kind;
using Mode = overlays::Placement::Mode;

namespace {

// Builds an expected figure of kind k with box (l, t, r, b) and every other field as a default
// OverlayFigure has it.
OverlayFigure fig(Kind k, int l, int t, int r, int b)
{
    OverlayFigure f;
    f.kind = k;
    f.box = {l, t, r, b};
    return f;
}

// Shape 1 current, drawing its points; points (20, 30) free and (40, 30) fixed.
class OverlayTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        model->OnResetShapeSet();
        model->AddNewShape();
        model->ClearCurrentOutline();
        model->ClearGradientPoints();
        model->m_shapeDrawPoints[1] = 1;
        doc->m_nSelPoint = -1;
    }
    void points(int n)
    {
        const platform::Point pts[] = {{20, 30}, {40, 30}, {40, 50}};
        // Appends the first n of three points, so n must be at most 3; only the second point gets
        // the fixed flag, so the tests see both handle styles.
        for (int i = 0; i < n; ++i)
            model->AppendOutlinePoint(pts[i].x, pts[i].y, 0, 0, 0, i == 1 ? 1 : 0);
        doc->m_nSelPoint = -1;
    }
};

TEST_F(OverlayTest, OutlineEdgesByPointCount)
{
    const struct {
        int n;
        OverlayFigures expected;
    } cases[] = {
        {1, {}},
        {2, {fig(Kind::Line, 20, 30, 40, 30)}},
        {3, {fig(Kind::Line, 20, 30, 40, 30), fig(Kind::Line, 40, 30, 40, 50), fig(Kind::Line, 40, 50, 20, 30)}},
    };
    // Two points give one edge, and three also give the closing edge from (40, 50) back to (20,
    // 30).
    for (const auto& c : cases) {
        model->ClearCurrentOutline();
        points(c.n);
        OverlayFigures out;
        overlays::outline(out, *model, {}, 1.0);
        EXPECT_EQ(out, c.expected) << c.n;
    }
}

TEST_F(OverlayTest, HandleFiguresPerRoutine)
{
    points(2);
    // At shifts a point by minus (3, 4), so point 0 at (20, 30) is drawn around (17, 26) with
    // radius 5. Moved then adds (10, 20), which gives (27, 46). Under At the fixed point's hollow
    // square becomes a filled ellipse.
    const overlays::Placement onDraw{}, at{Mode::At, 3, 4, 0, 0}, moved{Mode::Moved, 3, 4, 10, 20};
    const struct {
        int i;
        overlays::Placement where;
        OverlayFigures expected;
    } cases[] = {
        {0, onDraw, {fig(Kind::HollowEllipse, 15, 25, 25, 35)}},
        {1, onDraw, {fig(Kind::HollowRect, 35, 25, 45, 35)}},
        {0, at, {fig(Kind::HollowEllipse, 12, 21, 22, 31)}},
        {1, at, {fig(Kind::FilledEllipse, 32, 21, 42, 31)}},
        {0, moved, {fig(Kind::HollowEllipse, 22, 41, 32, 51)}},
    };
    for (const auto& c : cases) {
        OverlayFigures out;
        overlays::pointHandle(out, *model, c.i, c.where, 1.0, 5);
        EXPECT_EQ(out, c.expected) << c.i << " mode " << static_cast<int>(c.where.mode);
    }
    // A shape that does not draw its points shows no handles.
    model->m_shapeDrawPoints[1] = 0;
    OverlayFigures none;
    overlays::pointHandles(none, *model, {}, 1.0, 5);
    EXPECT_TRUE(none.empty());
}

TEST_F(OverlayTest, SelectedHandlesAndDragKeepsFixedEnds)
{
    points(2);
    doc->m_nSelPoint = 0;
    OverlayFigures free;
    // A selected free point adds four 4-pixel ellipses at its handle's corners.
    overlays::pointHandle(free, *model, 0, {}, 1.0, 5);
    EXPECT_EQ(free, (OverlayFigures{fig(Kind::HollowEllipse, 15, 25, 25, 35), fig(Kind::HollowEllipse, 15, 25, 19, 29),
                                    fig(Kind::HollowEllipse, 21, 25, 25, 29), fig(Kind::HollowEllipse, 15, 31, 19, 35),
                                    fig(Kind::HollowEllipse, 21, 31, 25, 35)}));
    doc->m_nSelPoint = 1;
    OverlayFigures fixed;
    // Zoom 2 and At (3, 4) put the fixed point (40, 30) at (77, 56), while the selection square
    // stays around (37, 26).
    overlays::pointHandle(fixed, *model, 1, {Mode::At, 3, 4, 0, 0}, 2.0, 5);
    // The handle is zoomed, the selection square around the image position is not.
    EXPECT_EQ(fixed, (OverlayFigures{fig(Kind::FilledEllipse, 72, 51, 82, 61), fig(Kind::HollowRect, 34, 23, 40, 29)}));

    OverlayFigures drag;
    // Moved shifts only the free point, from (20, 30) to (30, 50), and the fixed end stays at (40,
    // 30).
    overlays::outline(drag, *model, {Mode::Moved, 0, 0, 10, 20}, 1.0);
    EXPECT_EQ(drag, (OverlayFigures{fig(Kind::Line, 30, 50, 40, 30)}));
    OverlayFigures handles;
    doc->m_nSelPoint = -1;
    overlays::pointHandles(handles, *model, {Mode::Moved, 0, 0, 10, 20}, 1.0, 5);
    EXPECT_EQ(handles, (OverlayFigures{fig(Kind::HollowEllipse, 25, 45, 35, 55)}));
}

TEST_F(OverlayTest, GradientHandlesAndBar)
{
    points(3);
    model->AppendGradientPoint(10, 10, 1, 2, 3);
    model->AppendGradientPoint(20, 10, 4, 5, 6);
    model->AppendGradientPoint(30, 10, 7, 8, 9);
    model->m_shapeGradientType[1] = 1;
    doc->m_nSelGradPoint = 0;
    OverlayFigures out;
    overlays::currentShape(out, *model, 1.0, 5);
    // The gradient figures come last. Each point gets a solid 8-pixel colour square, then selected
    // point 0 gets two hollow squares and the other points a hollow ellipse. A final line joins
    // the first and last gradient points.
    OverlayFigures tail(out.end() - 8, out.end());
    OverlayFigure c0 = fig(Kind::SolidRect, 6, 6, 14, 14);
    c0.red = 1, c0.green = 2, c0.blue = 3;
    OverlayFigure c1 = fig(Kind::SolidRect, 16, 6, 24, 14);
    c1.red = 4, c1.green = 5, c1.blue = 6;
    OverlayFigure c2 = fig(Kind::SolidRect, 26, 6, 34, 14);
    c2.red = 7, c2.green = 8, c2.blue = 9;
    EXPECT_EQ(tail, (OverlayFigures{c0, fig(Kind::HollowRect, 5, 5, 15, 15), fig(Kind::HollowRect, 7, 7, 13, 13), c1,
                                    fig(Kind::HollowEllipse, 15, 5, 25, 15), c2,
                                    fig(Kind::HollowEllipse, 25, 5, 35, 15), fig(Kind::Line, 10, 10, 30, 10)}));
    // A plain fill draws no gradient figures.
    model->m_shapeGradientType[1] = 0;
    OverlayFigures plain;
    overlays::currentShape(plain, *model, 1.0, 5);
    EXPECT_EQ(plain.size(), out.size() - 8);
}

} // namespace
