#include "CompositorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testing_support;
using platform::Point;
using platform::Rect;
using Points = std::vector<Point>;

namespace {

// The recording host with a zoom of its own.
class ZoomHost : public FakeShapeHost {
public:
    float zoomValue = 1.0f;
    float zoom() const override { return zoomValue; }
};

// Shape 1 below the current shape 2 (plane columns 10..29, rows 10..29,
// red 200), shape 3 above it over plane columns 25..39, rows 25..39.
class RenderTest : public CompositorFixture {
protected:
    static constexpr Bgr kFill{30, 20, 200};
    static constexpr Bgr kTop{90, 90, 90};
    static constexpr Bgr kSentinel{7, 7, 7};
    int below = 0, cur = 0, top = 0;

    void SetUp() override
    {
        CompositorFixture::SetUp();
        below = addShape(planeRect(2, 2, 20, 20), 0, {50, 50, 50});
        cur = addShape(planeRect(10, 10, 30, 30), 0, {kFill[2], kFill[1], kFill[0]});
        top = addShape(planeRect(25, 25, 40, 40), 0, {kTop[2], kTop[1], kTop[0]});
        makeCurrent(cur);
        ASSERT_EQ(doc->m_nCurShape, cur);
        ASSERT_EQ(model->m_outline.size(), 4u);
        fillPlane(canvas().dispPixels, kSentinel);
        host.invalidatedRects.clear();
    }
    Bgr disp(int x, int r) { return at(canvas().dispPixels, x, r); }
    // The three-way rule at a pixel of a rendered box.
    Bgr layered(int x, int r, const platform::PolygonRegion& shape, Bgr colour)
    {
        if (doc->m_rgnAbove.contains(x, r))
            return at(canvas().overPixels, x, r);
        if (shape.contains(x, r))
            return colour;
        return at(canvas().backPixels, x, r);
    }
    // Every display pixel: the rule inside box (inclusive bounds), the
    // sentinel elsewhere.
    void expectRendered(const Rect& box, const platform::PolygonRegion& shape, Bgr colour)
    {
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x) {
                const bool in = x >= box.left && x <= box.right && r >= box.top && r <= box.bottom;
                ASSERT_EQ(disp(x, r), in ? layered(x, r, shape, colour) : kSentinel) << x << "," << r;
            }
    }
    void moveCurrentBy(int dx, int dy)
    {
        for (Point& p : model->m_outline)
            p = {p.x + dx, p.y + dy};
    }
};

} // namespace

TEST_F(RenderTest, ReRenderTouchesOnlyTheShapesBoxAndShapesAboveCoverIt)
{
    const Plane back = canvas().backPixels.clone(), over = canvas().overPixels.clone();
    doc->m_bAutoRender = 0;
    host.scroll = {3, 4};

    model->RenderCurrentShape();

    expectRendered({10, 10, 30, 30}, planeRegion(10, 10, 30, 30), kFill);
    EXPECT_EQ(disp(27, 27), kTop);        // over plane wins over the current shape
    EXPECT_EQ(disp(12, 12), kFill);       // the current shape hides the one below
    EXPECT_EQ(disp(30, 15), (Bgr{255, 255, 255}));  // right edge: the back plane
    EXPECT_TRUE(samePlanes(back, canvas().backPixels));
    EXPECT_TRUE(samePlanes(over, canvas().overPixels));
    EXPECT_EQ(doc->m_bShowingBefore, 0);
    EXPECT_EQ(doc->m_nEditPending, 1);
    EXPECT_EQ(doc->m_bAutoRender, 1);
    EXPECT_EQ(doc->m_bBusy, 0);
    // Picture box (10, 33) .. (30, 53), grown by the handle size 5 + 1, less
    // the scroll position.
    EXPECT_EQ(host.invalidatedRects, (std::vector<Rect>{{10 - 6 - 3, 33 - 6 - 4, 30 + 6 - 3, 53 + 6 - 4}}));
}

TEST_F(RenderTest, AGradientShapeIsRenderedWithItsRuleAndOpacityOnlyBlendsPlainFills)
{
    const auto k = static_cast<std::size_t>(cur);
    canvas().opacity = 0.0;
    model->RenderCurrentShape();
    EXPECT_EQ(disp(12, 12), at(canvas().backPixels, 12, 12));

    // A circular gradient: C0 at G0, writing left <= x < right only.
    model->m_shapeGradientType[k] = 1;
    for (auto [x, r] : {std::pair{15, 15}, {20, 15}, {25, 15}})
        model->AppendGradientPoint(x, H - 1 - r, 40, 40, 40);
    model->m_gradientRed[1] = 140;
    fillPlane(canvas().dispPixels, kSentinel);
    model->RenderCurrentShape();
    EXPECT_EQ(disp(15, 15), (Bgr{40, 40, 40}));
    EXPECT_EQ(disp(20, 15), (Bgr{40, 40, 140}));
    EXPECT_EQ(disp(30, 15), kSentinel);

    // Two gradient points: nothing is written.
    model->RemoveGradientPoint(2);
    fillPlane(canvas().dispPixels, kSentinel);
    model->RenderCurrentShape();
    expectRendered({0, 0, -1, -1}, planeRegion(0, 0, 0, 0), kFill);
}

TEST_F(RenderTest, BusyFlagAndMissingCanvas)
{
    doc->m_bBusy = 1;
    model->RenderCurrentShape();
    EXPECT_EQ(model->RenderAfterPointDrag(3, 0, 1, 10, 33), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(model->RenderAfterPointDelete(1, 1, 2, 2, 3, 3, 4, 4), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(disp(15, 15), kSentinel);
    EXPECT_TRUE(host.invalidatedRects.empty());
    EXPECT_EQ(doc->m_bBusy, 1);

    // The transform renders regardless and clears the flag.
    const Rect oldBox{10, 10, 30, 30};
    model->RenderAfterTransform(nullptr, &oldBox);
    EXPECT_EQ(disp(15, 15), kFill);
    EXPECT_EQ(doc->m_bBusy, 0);

    std::unique_ptr<CFwImage> canvasImage = doc->m_pImage.release();
    model->RenderCurrentShape();
    model->RenderBaseShape();
    model->RenderAfterTransform(nullptr, &oldBox);
    EXPECT_EQ(model->RenderAfterPointDrag(3, 0, 1, 10, 33), (Rect{0, 0, 0, 0}));
    doc->m_pImage = std::move(canvasImage);
}

TEST_F(RenderTest, AfterATransformTheOldBoxShowsOnlyTheLayers)
{
    model->RenderCurrentShape();
    fillPlane(canvas().dispPixels, kFill);  // the old shape everywhere
    host.invalidatedRects.clear();
    const Rect oldBox{10, 10, 30, 30};
    moveCurrentBy(15, 0);  // plane columns 25..44

    model->RenderAfterTransform(nullptr, &oldBox);

    const platform::PolygonRegion moved = planeRegion(25, 10, 45, 30);
    for (int r = 10; r <= 30; ++r)
        for (int x = 10; x <= 45; ++x)
            ASSERT_EQ(disp(x, r), layered(x, r, moved, kFill)) << x << "," << r;
    EXPECT_EQ(disp(12, 12), (Bgr{50, 50, 50}));  // shape 1 again, no trace of the old place
    EXPECT_EQ(disp(9, 12), kFill);               // outside both boxes: untouched
    // The new polygon on the screen: picture columns 25..45, rows 33..53.
    EXPECT_EQ(host.invalidatedRects, (std::vector<Rect>{{25, 33, 45, 53}}));
}

TEST_F(RenderTest, DraggingTheFirstPointRendersTheBoxOfItsNeighboursAndItsOldPlace)
{
    // Outline in plane rows: (10, 10) (30, 10) (30, 30) (10, 30); point 0 is
    // dragged from plane (10, 10) to plane (5, 20).
    model->m_outline[0] = pic(5, 20);
    doc->m_bAutoRender = 0;
    canvas().opacity = 0.0;  // the point entries never blend

    const Rect box = model->RenderAfterPointDrag(3, 0, 1, 10, H - 1 - 10);

    EXPECT_EQ(box, (Rect{5, 10, 30, 30}));
    const platform::PolygonRegion shape(std::vector<Point>{{5, 20}, {30, 10}, {30, 30}, {10, 30}});
    expectRendered(box, shape, kFill);
    EXPECT_EQ(host.invalidatedRects, (std::vector<Rect>{model->ImageBoxToClientRect(box, 1.0, 0, 0)}));
    EXPECT_EQ(doc->m_bAutoRender, 0);
    EXPECT_EQ(doc->m_nEditPending, 1);
    EXPECT_EQ(doc->m_bBusy, 0);

    // An index naming no point renders nothing.
    fillPlane(canvas().dispPixels, kSentinel);
    EXPECT_EQ(model->RenderAfterPointDrag(3, 4, 1, 0, 0), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(disp(15, 15), kSentinel);

    const Rect deleted = model->RenderAfterPointDelete(12, H - 1 - 12, 8, H - 1 - 14, 20, H - 1 - 9, 11, H - 1 - 11);
    EXPECT_EQ(deleted, (Rect{8, 9, 20, 14}));
    expectRendered(deleted, shape, kFill);
}

TEST_F(RenderTest, ZoomedRepaintAreas)
{
    ZoomHost zoomed;
    static_cast<FakeShapeHost&>(zoomed) = host;
    zoomed.zoomValue = 2.0f;
    zoomed.scroll = {1, 4};
    // A window that shows the whole zoomed canvas: nothing is cut at its edge.
    zoomed.width = zoomed.height = 4 * H;
    zoomed.invalidatedRects.clear();
    setShapeHost(&zoomed);

    // Plane box (2, 3) .. (10, 20): columns 4 - 1 - 1 .. 20 - 1 + 1, rows
    // (63 - 20) * 2 - 4 - 1 .. (63 - 3) * 2 - 4 + 1.
    EXPECT_EQ(model->ImageBoxToClientRect({2, 3, 10, 20}, 2.0, 1, 4), (Rect{2, 81, 20, 117}));

    const Rect box = model->RenderAfterPointDrag(3, 0, 1, 10, H - 1 - 10);
    ASSERT_EQ(zoomed.invalidatedRects.size(), 1u);
    EXPECT_EQ(zoomed.invalidatedRects[0], model->ImageBoxToClientRect(box, 2.0, 1, 4));

    // The current shape's own rectangle ignores the zoom; the zoomed box is
    // repainted with it.
    zoomed.invalidatedRects.clear();
    model->RenderCurrentShape();
    ASSERT_EQ(zoomed.invalidatedRects.size(), 1u);
    const Rect area = zoomed.invalidatedRects[0];
    const Rect unzoomed{10 - 6 - 1, 33 - 6 - 4, 30 + 6 - 1, 53 + 6 - 4};
    const Rect zoomedBox = model->ImageBoxToClientRect({10, 10, 30, 30}, 2.0, 1, 4);
    for (const Rect& r : {unzoomed, zoomedBox}) {
        EXPECT_LE(area.left, r.left);
        EXPECT_LE(area.top, r.top);
        EXPECT_GE(area.right, r.right);
        EXPECT_GE(area.bottom, r.bottom);
    }

    // A transform repaints the polygon as the view shows it.
    zoomed.invalidatedRects.clear();
    const Rect oldBox{10, 10, 30, 30};
    model->RenderAfterTransform(nullptr, &oldBox);
    EXPECT_EQ(zoomed.invalidatedRects, (std::vector<Rect>{{20 - 1, 66 - 4, 60 - 1, 106 - 4}}));
    setShapeHost(&host);
}

TEST_F(RenderTest, TheBaseShapeShowsItsFillOrThePictureWithoutAnyFill)
{
    makeCurrent(0);
    fillPlane(canvas().dispPixels, kSentinel);
    model->m_shapeRed[0] = 11, model->m_shapeGreen[0] = 12, model->m_shapeBlue[0] = 13;
    host.invalidatedRects.clear();

    model->RenderBaseShape();
    // The base outline (0, 0) .. (W, H) covers plane rows -1 .. H - 2.
    const platform::PolygonRegion base = planeRegion(0, -1, W, H - 1);
    EXPECT_EQ(disp(5, 5), layered(5, 5, base, {13, 12, 11}));  // shape 1 lies above
    EXPECT_EQ(disp(45, 5), (Bgr{13, 12, 11}));
    EXPECT_EQ(disp(30, 30), kTop);  // shapes 1..3 are above the base shape
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_EQ(host.invalidatedRects, (std::vector<Rect>{{0, 0, W, H}}));

    // A picture of the canvas's size: inside the region it shows the
    // picture, under the over plane, and never the fill colour.
    Plane picture = Plane::allocate(W, H, true);
    fillPlane(picture, {1, 2, 3});
    fillPlane(canvas().dispPixels, kSentinel);
    model->RenderBaseShape(true, picture.data(), W, H);
    for (int r = 0; r < H - 1; ++r)
        for (int x = 0; x < W; ++x) {
            const Bgr want = doc->m_rgnAbove.contains(x, r) ? at(canvas().overPixels, x, r) : Bgr{1, 2, 3};
            ASSERT_EQ(disp(x, r), want) << x << "," << r;
        }
}
