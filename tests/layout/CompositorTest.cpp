/*
 * Checks how the shape model composites shapes into the canvas's back and over planes: gradient
 * types 1 to 3 and their negatives, outlines that cannot be read, the layers below and above the
 * current shape, and the base shape with or without a centred background picture. Each test builds
 * shapes through the fixture's addShape and calls CompositeShapes for the layer below an index or
 * CompositeShapesAbove for the layer above it. It then reads pixels back through over and back and
 * compares the document's m_rgnBelow and m_rgnAbove regions. Tests that loop over cases reset the
 * shape set first, so no case sees another's shapes.
 */
#include "CompositorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace testing_support;
using platform::Point;
using Points = std::vector<Point>;

namespace {

// Helpers over the compositor fixture: a whole-canvas gradient shape, pixel reads from the over
// and back planes, and the region the base shape contributes.
class CompositorTest : public CompositorFixture {
protected:
    // A shape over the whole canvas with three gradient points on one plane
    // row: C0 = 0, C1 = 100, C2 = 200.
    int addGradientShape(int type, int row)
    {
        // G0, G1 and G2 sit at columns 10, 20 and 30 of one row, so a distance along that row maps
        // straight onto the values: column 15 is halfway from G0 to G1 and expects 50.
        return addShape(planeRect(0, 0, W, H), type, {1, 2, 3}, Points{{10, row}, {20, row}, {30, row}},
                        {0, 100, 200});
    }
    // Reads the over plane, the layer of shapes above the current one, at column x and plane row
    // r.
    Bgr over(int x, int r) { return at(canvas().overPixels, x, r); }
    // The base shape's outline (0, 0) .. (W, H) in picture rows covers plane
    // rows -1 .. H - 2: the picture's top row is outside it. The layers'
    // regions hold the canvas's part of it, rows 0 .. H - 2.
    static platform::PolygonRegion baseRegion() { return planeRegion(0, 0, W, H - 1); }
    // Reads the back plane, the layer below the current shape, at column x and plane row r.
    Bgr back(int x, int r) { return at(canvas().backPixels, x, r); }
};

// All three channels get the same byte; the cast keeps only the low eight bits of v.
Bgr grey(int v)
{
    const auto b = static_cast<std::uint8_t>(v);
    return {b, b, b};
}

} // namespace

TEST_F(CompositorTest, CircularAndLinearGradientsPaintTheirRingsAndBands)
{
    // One gradient type, the plane row of its points, and the (column, grey) pairs expected on
    // that row.
    struct Case {
        int type;
        int row;  // of the three gradient points
        std::vector<std::pair<int, int>> columnValue;
    };
    // Worked case for type 3: column 5 lies 5 from G0 on the far side, and mirroring gives it the
    // same 50 as column 15.
    const Case cases[] = {
        // Rings round G0 = (10, 10): distance 5 -> 50, 15 -> 200 - 5 * 10, 25 -> C2.
        {1, 10, {{15, 50}, {25, 150}, {35, 200}, {5, 50}}},
        // Bands across the horizontal axis at row 50: C0 behind G0, then the
        // two ramps, C2 beyond G2.
        {2, 50, {{5, 0}, {15, 50}, {25, 150}, {35, 200}, {0, 0}, {63, 200}}},
        // The spreading form mirrors the bands about G0's line.
        {3, 50, {{5, 50}, {15, 50}, {25, 150}, {35, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        model->OnResetShapeSet();
        addGradientShape(c.type, c.row);
        // Compositing everything above shape 0 leaves only the gradient shape in the over plane.
        model->CompositeShapesAbove(0);
        for (auto [x, v] : c.columnValue)
            EXPECT_EQ(over(x, c.row), grey(v)) << "column " << x;
        // A linear band is the same on every row.
        if (c.type != 1) {
            // Row 3 is far from both point rows, so a match there shows the value does not depend
            // on the row.
            EXPECT_EQ(over(15, 3), over(15, c.row));
        }
    }
}

TEST_F(CompositorTest, NegativeTypesPaintAsTheirAbsoluteValue)
{
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        model->OnResetShapeSet();
        addGradientShape(type, 20);
        model->CompositeShapesAbove(0);
        // The clone keeps the positive result, because the second composite paints into the same
        // live plane.
        const Plane positive = canvas().overPixels.clone();
        model->OnResetShapeSet();
        addGradientShape(-type, 20);
        model->CompositeShapesAbove(0);
        EXPECT_TRUE(samePlanes(positive, canvas().overPixels));
    }
}

TEST_F(CompositorTest, GradientsWithoutThreePointsPaintNothingButJoinTheRegion)
{
    // Two and four points both miss the three a gradient needs; the slice takes the first 2 or 4
    // of g, while all four values are passed each time.
    for (std::size_t points : {2u, 4u}) {
        SCOPED_TRACE(points);
        model->OnResetShapeSet();
        const Points g = {{1, 1}, {20, 1}, {40, 1}, {50, 1}};
        addShape(planeRect(5, 5, 30, 20), 2, {9, 9, 9}, Points(g.begin(), g.begin() + static_cast<long>(points)),
                 {0, 100, 200, 50});
        // The grey 7 fill shows any pixel the shape would paint.
        fillPlane(canvas().overPixels, grey(7));
        model->CompositeShapesAbove(0);
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(over(x, r), grey(7)) << x << "," << r;
        // Although nothing is painted, the shape's rectangle still joins the region above.
        EXPECT_EQ(doc->m_rgnAbove, planeRegion(5, 5, 30, 20));
    }
}

TEST_F(CompositorTest, LinearPixelsAtEqualDistancesFromG0AndG2KeepTheirValue)
{
    // G1 behind G0: at column 20 e0 = e2 = 10 and neither ramp holds.
    addShape(planeRect(0, 0, W, H), 2, {1, 2, 3}, Points{{10, 30}, {0, 30}, {30, 30}}, {0, 100, 200});
    fillPlane(canvas().overPixels, grey(7));
    model->CompositeShapesAbove(0);
    EXPECT_EQ(over(20, 30), grey(7));
    // One column either side the tie breaks: column 19 is nearer G0 and takes C0 = 0, and column
    // 21 is nearer G2 and takes C2 = 200.
    EXPECT_EQ(over(19, 30), grey(0));
    EXPECT_EQ(over(21, 30), grey(200));
}

TEST_F(CompositorTest, LayersHoldTheVisibleShapesBelowAndAboveTheCurrentOne)
{
    const int a = addShape(planeRect(2, 2, 20, 20), 0, {10, 20, 30});
    const int hidden = addShape(planeRect(4, 4, 40, 40), 0, {40, 50, 60});
    const int cur = addShape(planeRect(30, 30, 50, 50), 0, {70, 80, 90});
    const int top = addShape(planeRect(40, 0, 60, 10), 0, {100, 110, 120});
    const int hiddenTop = addShape(planeRect(0, 50, 10, 60), 0, {1, 1, 1});
    // hidden lies below cur and hiddenTop above it, so both layers are checked for leaving out
    // invisible shapes.
    model->m_shapeVisible[static_cast<std::size_t>(hidden)] = 0;
    model->m_shapeVisible[static_cast<std::size_t>(hiddenTop)] = 0;
    fillPlane(canvas().backPixels, grey(7));
    fillPlane(canvas().overPixels, grey(7));
    const Plane dispBefore = canvas().dispPixels.clone();
    doc->m_nCurShape = cur;

    // Both layers are built for the same current index: shapes before cur go to the back plane,
    // shapes after it to the over plane.
    model->CompositeShapes(cur);
    model->CompositeShapesAbove(cur);

    // The base shape (white) under shape a; the hidden shape left out.
    EXPECT_EQ(back(5, 5), (Bgr{30, 20, 10}));
    // (25, 25) lies outside a but inside the hidden shape, so white proves the hidden shape was
    // skipped.
    EXPECT_EQ(back(25, 25), grey(255));
    // (35, 35) is inside cur, and white shows the current shape is in neither layer.
    EXPECT_EQ(back(35, 35), grey(255));
    EXPECT_EQ(over(45, 5), (Bgr{120, 110, 100}));
    EXPECT_EQ(over(5, 55), grey(7));
    // The over plane keeps its fill where only the current shape lies.
    EXPECT_EQ(over(35, 35), grey(7));
    // Shape a lies inside the base shape's region, so the union below is the base region alone.
    EXPECT_EQ(doc->m_rgnBelow, baseRegion());
    EXPECT_EQ(doc->m_rgnAbove, planeRegion(40, 0, 60, 10));
    // The display is not touched; the working copy is left empty.
    EXPECT_TRUE(samePlanes(dispBefore, canvas().dispPixels));
    EXPECT_TRUE(model->m_outline.empty());
    EXPECT_TRUE(model->m_gradientPoints.empty());
    (void)a, (void)top;
}

TEST_F(CompositorTest, AShapeWithoutAReadableOutlineIsSkipped)
{
    // Three unreadable kinds follow: an empty outline, a point file removed from disk, and a point
    // file cut down to four bytes that cannot be parsed.
    const int empty = addShape({}, 0, {10, 20, 30});
    const int missing = addShape(planeRect(0, 0, 30, 30), 0, {10, 20, 30});
    std::filesystem::remove(pointFile(missing));
    const int damaged = addShape(planeRect(0, 0, 30, 30), 0, {10, 20, 30});
    {
        std::ofstream f(pointFile(damaged), std::ios::binary | std::ios::trunc);
        f << "XXXX";
    }
    const int cur = addShape(planeRect(0, 0, 5, 5), 0, {1, 1, 1});
    fillPlane(canvas().overPixels, grey(7));
    messages().clear();

    // Starting one index before the empty shape brings every added shape into the layer above.
    model->CompositeShapesAbove(empty - 1);

    for (int r = 0; r < H; ++r)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(over(x, r), (x < 5 && r < 5) ? grey(1) : grey(7)) << x << "," << r;
    // Skipped shapes do not join the region either.
    EXPECT_EQ(doc->m_rgnAbove, planeRegion(0, 0, 5, 5));
    // The three skipped shapes give one message between them.
    EXPECT_EQ(messages(), std::vector<std::string>{"ファイル形式が無効です。"});
    EXPECT_TRUE(model->m_outline.empty());
    (void)cur;
}

TEST_F(CompositorTest, WithoutABackgroundImageTheBaseShapeIsPaintedOnlyBelowOthers)
{
    const int a = addShape(planeRect(2, 2, 20, 20), 0, {10, 20, 30});
    // Shape 0 is the base shape; red 5, green 6, blue 7 is stored as Bgr{7, 6, 5}.
    model->m_shapeRed[0] = 5, model->m_shapeGreen[0] = 6, model->m_shapeBlue[0] = 7;
    fillPlane(canvas().backPixels, grey(9));

    // With nothing below shape 0 the back plane keeps its fill, and both the region and the mask
    // stay empty.
    model->CompositeShapes(0);
    EXPECT_EQ(back(30, 30), grey(9));
    EXPECT_TRUE(doc->m_rgnBelow.isEmpty());
    EXPECT_TRUE(canvas().IsMaskEmpty());

    // Below shape a the base shape is painted, so (30, 30), outside a, shows its colour.
    model->CompositeShapes(a);
    EXPECT_EQ(back(30, 30), (Bgr{7, 6, 5}));
    EXPECT_EQ(doc->m_rgnBelow, baseRegion());
}

TEST_F(CompositorTest, TheBaseShapeShowsTheBackgroundPictureCentred)
{
    model->m_shapeRed[0] = 5, model->m_shapeGreen[0] = 6, model->m_shapeBlue[0] = 7;
    const Bgr fill{7, 6, 5};
    struct Case {
        int bgW, bgH;
    };
    // The cases are the canvas size, a larger picture, a smaller one, and one wider but shorter
    // than the canvas.
    for (const Case& c : {Case{W, H}, Case{W + 10, H + 7}, Case{20, 11}, Case{W + 3, 9}}) {
        SCOPED_TRACE(testing::Message() << c.bgW << " x " << c.bgH);
        auto bg = std::make_unique<CFwImage>();
        bg->width = c.bgW;
        bg->height = c.bgH;
        bg->bytesPerPixel = 3;
        bg->dispPixels = Plane::allocate(c.bgW, c.bgH, true);
        for (int r = 0; r < c.bgH; ++r)
            for (int x = 0; x < c.bgW; ++x) {
                std::uint8_t* q = bg->dispPixels.row(r) + 3 * x;
                // Blue holds the picture column and green the row, so each expected pixel tells
                // which picture pixel landed there.
                q[0] = static_cast<std::uint8_t>(x), q[1] = static_cast<std::uint8_t>(r), q[2] = 200;
            }
        doc->m_pBackgroundImage = std::move(bg);
        fillPlane(canvas().backPixels, grey(9));

        model->CompositeShapes(0);

        // Integer division truncates toward zero: a picture W + 3 wide gives offX = -3 / 2 = -1.
        const int offX = (W - c.bgW) / 2, offY = (H - c.bgH) / 2;
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x) {
                const int bx = x - offX, br = r - offY;
                const bool inPicture = bx >= 0 && bx < c.bgW && br >= 0 && br < c.bgH;
                // The last plane row lies outside the base region, so it keeps the grey 9 fill.
                const Bgr want = r == H - 1 ? grey(9)
                                 : inPicture ? Bgr{static_cast<std::uint8_t>(bx), static_cast<std::uint8_t>(br), 200}
                                             : fill;
                ASSERT_EQ(back(x, r), want) << x << "," << r;
            }
        // After compositing the base shape the mask plane matches the back plane byte for byte.
        EXPECT_TRUE(samePlanes(canvas().maskPixels, canvas().backPixels));
        EXPECT_EQ(doc->m_rgnBelow, baseRegion());
        // Dropping the picture keeps it out of the next case.
        doc->m_pBackgroundImage.reset();
    }
}
