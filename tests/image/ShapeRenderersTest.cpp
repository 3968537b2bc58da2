#include "CFwImage.h"
#include "ImageFixtures.h"
#include "PolygonRegion.h"
#include "ShapePaint.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using namespace testing_support;
using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

constexpr int W = 12, H = 10;
constexpr BYTE kUntouched = 77;

// A canvas with a background that differs per pixel, an over plane of 200
// and a display of 77 everywhere.
class ShapeRenderersTest : public ::testing::Test {
protected:
    CFwImage img;
    // The shape: columns 2..7 of rows 2..5; the region above: columns 6..9 of
    // rows 4..7 (they share columns 6..7 of rows 4..5).
    PolygonRegion shape{std::vector<Point>{{2, 2}, {8, 2}, {8, 6}, {2, 6}}};
    PolygonRegion above{std::vector<Point>{{6, 4}, {10, 4}, {10, 8}, {6, 8}}};
    PolygonRegion below;

    void SetUp() override
    {
        img.width = W;
        img.height = H;
        img.bytesPerPixel = 3;
        img.backPixels = makePlane(W, H, [](int x, int r, int c) { return 10 * x + r + c; });
        img.overPixels = makePlane(W, H, [](int, int, int) { return 200; });
        img.dispPixels = makePlane(W, H, [](int, int, int) { return kUntouched; });
    }
    std::array<BYTE, 3> disp(int x, int r) const
    {
        return {px(img.dispPixels, x, r, 0), px(img.dispPixels, x, r, 1), px(img.dispPixels, x, r, 2)};
    }
    std::array<BYTE, 3> back(int x, int r) const
    {
        return {px(img.backPixels, x, r, 0), px(img.backPixels, x, r, 1), px(img.backPixels, x, r, 2)};
    }
    // What the three-way rule gives at (x, r) inside the box, the shape colour
    // being `colour`.
    std::array<BYTE, 3> expected(int x, int r, std::array<BYTE, 3> colour) const
    {
        if (above.contains(x, r))
            return {200, 200, 200};
        if (shape.contains(x, r))
            return colour;
        return back(x, r);
    }
};

using Bgr = std::array<BYTE, 3>;

} // namespace

TEST_F(ShapeRenderersTest, PlainFillComposesTheBoxWithBothEndsAndBlendsByOpacity)
{
    // (red, green, blue) = (90, 60, 30); box columns 1..9, rows 1..6 inclusive.
    const Rect box{1, 1, 9, 6};
    struct Case {
        double opacity;
        bool inRect;  // FillShapeRegionInRect
    };
    for (const Case& c : {Case{1.0, false}, Case{0.0, false}, Case{0.25, false}, Case{0.0, true}, Case{0.5, true}}) {
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << (c.inRect ? " in rect" : ""));
        SetUp();
        img.opacity = c.opacity;
        const bool ok = c.inRect ? img.FillShapeRegionInRect(&below, &above, &shape, &box, 90, 60, 30)
                                 : img.FillShapeRegion(&below, &above, &shape, &box, 90, 60, 30);
        EXPECT_TRUE(ok);
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x) {
                const bool inBox = x >= 1 && x <= 9 && r >= 1 && r <= 6;
                if (!inBox) {
                    ASSERT_EQ(disp(x, r), (Bgr{kUntouched, kUntouched, kUntouched})) << x << "," << r;
                    continue;
                }
                Bgr colour{30, 60, 90};
                if (!c.inRect) {
                    const Bgr b = back(x, r);
                    for (int ch = 0; ch < 3; ++ch)
                        colour[static_cast<std::size_t>(ch)] = platform::toByte(
                            b[static_cast<std::size_t>(ch)] * (1.0 - c.opacity) +
                            colour[static_cast<std::size_t>(ch)] * c.opacity);
                }
                ASSERT_EQ(disp(x, r), expected(x, r, colour)) << x << "," << r;
            }
    }
    // The two ends of the table: opacity 1 writes the fill, 0 the background.
    img.opacity = 1.0;
    img.FillShapeRegion(&below, &above, &shape, &box, 90, 60, 30);
    EXPECT_EQ(disp(3, 3), (Bgr{30, 60, 90}));
    img.opacity = 0.0;
    img.FillShapeRegion(&below, &above, &shape, &box, 90, 60, 30);
    EXPECT_EQ(disp(3, 3), back(3, 3));
    // Inside both regions the over plane wins.
    EXPECT_EQ(disp(6, 4), (Bgr{200, 200, 200}));
}

TEST_F(ShapeRenderersTest, GradientCoversTheBoxWithoutItsEndsAndIsCutToThePicture)
{
    // Circular gradient round G0 = (0, 0): C0 black, C1 = 100 at distance 10,
    // C2 = 200 at 20; the region covers the whole picture.
    CFwImage::ShapePaint paint;
    paint.kind = CFwImage::ShapePaint::Kind::Circular;
    paint.g[0] = {0, 0};
    paint.g[1] = {10, 0};
    paint.g[2] = {20, 0};
    for (int ch = 0; ch < 3; ++ch) {
        paint.c[0][ch] = 0;
        paint.c[1][ch] = 100;
        paint.c[2][ch] = 200;
        paint.s01[ch] = 10.0;
        paint.s12[ch] = 10.0;
    }
    paint.d01 = 10.0;
    paint.d12 = 10.0;
    paint.d02 = 20.0;
    const PolygonRegion whole{std::vector<Point>{{-5, -5}, {50, -5}, {50, 50}, {-5, 50}}};
    const PolygonRegion none;
    // The box reaches far outside the picture on every side.
    const Rect box{-100, -100, 9, 400};
    img.FillShapeRegion(&below, &none, &whole, &box, 1, 2, 3, &paint);
    for (int r = 0; r < H; ++r)
        for (int x = 0; x < W; ++x) {
            if (x >= 9) {
                ASSERT_EQ(disp(x, r), (Bgr{kUntouched, kUntouched, kUntouched})) << x << "," << r;
                continue;
            }
            const double e = SegmentLength(0, 0, x, r);
            const BYTE v = e <= 10.0 ? platform::toByte(0 + e * 10.0) : platform::toByte(200 - (20.0 - e) * 10.0);
            ASSERT_EQ(disp(x, r), (Bgr{v, v, v})) << x << "," << r;
        }
    // The opacity never blends a gradient.
    img.opacity = 0.0;
    img.FillShapeRegion(&below, &none, &whole, &box, 1, 2, 3, &paint);
    EXPECT_EQ(disp(3, 4), (Bgr{50, 50, 50}));
}

TEST_F(ShapeRenderersTest, AGradientThatPaintsNothingWritesNothingInTheBox)
{
    CFwImage::ShapePaint nothing;
    nothing.kind = CFwImage::ShapePaint::Kind::Nothing;
    const Rect box{0, 0, W - 1, H - 1};
    img.FillShapeRegion(&below, &above, &shape, &box, 90, 60, 30, &nothing);
    img.FillShapeRegionInRect(&below, &above, &shape, &box, 90, 60, 30, &nothing);
    const Plane untouched = makePlane(W, H, [](int, int, int) { return kUntouched; });
    EXPECT_EQ(std::memcmp(img.dispPixels.data(), untouched.data(), untouched.size()), 0);
}

TEST_F(ShapeRenderersTest, ComposeRegionFromOverShowsTheLayersInsideTheClippedBox)
{
    const Rect box{5, -3, 40, 5};  // columns 5..11, rows 0..5 once cut
    EXPECT_TRUE(img.ComposeRegionFromOver(&below, &above, &shape, &box, 1, 2, 3));
    for (int r = 0; r < H; ++r)
        for (int x = 0; x < W; ++x) {
            Bgr want{kUntouched, kUntouched, kUntouched};
            if (x >= 5 && r <= 5)
                want = above.contains(x, r) ? Bgr{200, 200, 200} : back(x, r);
            ASSERT_EQ(disp(x, r), want) << x << "," << r;
        }
}

TEST_F(ShapeRenderersTest, RenderersNeedAllThreePlanesAndABox)
{
    const Rect box{0, 0, 3, 3};
    EXPECT_TRUE(img.FillShapeRegion(&below, &above, &shape, nullptr, 1, 2, 3));
    img.overPixels.reset();
    EXPECT_TRUE(img.FillShapeRegion(&below, &above, &shape, &box, 1, 2, 3));
    EXPECT_TRUE(img.ComposeRegionFromOver(&below, &above, &shape, &box, 1, 2, 3));
    EXPECT_EQ(disp(0, 0), (Bgr{kUntouched, kUntouched, kUntouched}));
}

TEST(ShapeDistanceTest, SegmentLengthAndTruncatedLineDistance)
{
    EXPECT_EQ(SegmentLength(0, 0, 3, 4), 5.0);
    // Hidden shapes lie 20000 units off: the squares must not overflow.
    EXPECT_EQ(SegmentLength(-20000, -20000, 20000, 20000), std::sqrt(3200000000.0));
    // Points from a damaged file at the ends of the int range: each square
    // passes 2^63 and their sum 2^64.
    EXPECT_EQ(SegmentLength(INT_MIN, 0, INT_MAX, 0), std::sqrt(4294967295.0 * 4294967295.0));
    EXPECT_EQ(SegmentLength(INT_MIN, INT_MIN, INT_MAX, INT_MAX), std::sqrt(2.0 * 4294967295.0 * 4294967295.0));
    // |trunc(0.5 * 3 - 1 * 0 + 0.9)| = |trunc(2.4)| = 2, over sqrt(1.25).
    EXPECT_EQ(PointToLineDistance(3, 0, 0.5, -1.0, 0.9), 2.0 / std::sqrt(1.25));
    EXPECT_EQ(PointToLineDistance(0, 3, 0.5, -1.0, 0.9), 2.0 / std::sqrt(1.25));  // trunc(-2.1) = -2
    // A numerator beyond the int range saturates instead of being undefined.
    EXPECT_EQ(PointToLineDistance(0, 0, 0.0, -1.0, 1e300), 2147483647.0);
}
