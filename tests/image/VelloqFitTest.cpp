// The filter program's canvas geometry: turned sizes, the per-pixel mapping of
// both turns against the formulas written out plainly, the white border of a
// turn by 0, and placing and centring with cropping.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "Numeric.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace {

// A background of w x h whose pixels all differ (and none is white).
void setPatternBack(CFwImage& img, int w, int h)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    // The pattern never reaches 250, so no pixel equals the white 255 used for uncovered points.
    img.backPixels = makePlane(w, h, [](int x, int r, int c) { return (7 * x + 31 * r + 50 * c) % 250; });
}

// Fields follow the stored channel order: channel 0 is blue and channel 2 is red.
struct Rgb {
    int b, g, r;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb at(const Plane& p, int x, int row)
{
    return {px(p, x, row, 0), px(p, x, row, 1), px(p, x, row, 2)};
}

constexpr Rgb kWhite{255, 255, 255};

// The turn's source point of display pixel (x, y), as written in the contract.
void sourcePoint(int W, double angle, int x, int y, double& sx, double& sy)
{
    const double s = std::sin(angle), c = std::cos(angle);
    // With angle 0, s = 0 and c = 1, so sx = x and sy = y: the mapping is the identity.
    sx = x * c + (W * s - y) * s;
    sy = x * s - (W * s - y) * c;
}

} // namespace

TEST(VelloqFit, TurnedSizes)
{
    InstalledFakes fakes;
    const double rotateAngle = platform::kPi / 2 * 0.2777777777777778;
    struct Case {
        int w, h;
        double angle;
        bool nearest;
        // The new sizes are the truncated bounding box: w·cos + h·sin by w·sin + h·cos. For 100 x
        // 50 at 0.3 that is 95.5 + 14.8 = 110 by 29.6 + 47.8 = 77.
        int newW, newH;
    } cases[] = {
        {100, 50, 0.3, false, 110, 77},
        {200, 100, rotateAngle, true, 223, 175},
        {7, 3, 0.0, false, 7, 3},
        {7, 3, 0.0, true, 7, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " by " << k.angle);
        CFwImage img;
        setPatternBack(img, k.w, k.h);
        // Resetting the host position lets each case count only its own row steps.
        fakes.host.pos = 0;
        k.nearest ? img.RotateNearest(k.angle) : img.RotateWithFill(k.angle);
        EXPECT_EQ(img.width, k.newW);
        EXPECT_EQ(img.height, k.newH);
        ASSERT_TRUE(img.hasPlane(img.dispPixels));
        EXPECT_EQ(fakes.host.pos, k.newH) << "one row step per display row";
    }
    // The rotate command's picture has white corners.
    CFwImage img;
    setPatternBack(img, 200, 100);
    img.RotateNearest(rotateAngle);
    // The corners of the turned 223 x 175 canvas have no source pixel.
    for (auto [x, y] : {std::pair{0, 0}, {222, 0}, {0, 174}, {222, 174}})
        EXPECT_EQ(at(img.dispPixels, x, y), kWhite) << x << "," << y;
}

TEST(VelloqFit, RotateWithFillMapsEveryPixelBilinearly)
{
    InstalledFakes fakes;
    for (double angle : {0.3, 1.2, 0.0}) {
        SCOPED_TRACE(angle);
        CFwImage img;
        setPatternBack(img, 13, 9);
        // The background is copied before the turn, so the expectations read the original pixels
        // whatever the turn does to the image.
        const Plane back = img.backPixels.clone();
        img.RotateWithFill(angle);
        int inside = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                double sx, sy;
                sourcePoint(13, angle, x, y, sx, sy);
                const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
                Rgb want = kWhite;
                // The bounds are one short of 13 and 9 because the bilinear blend also reads ix +
                // 1 and iy + 1. This is why a turn by 0 whitens the last column and the top stored
                // row.
                if (ix >= 0 && ix < 12 && iy >= 0 && iy < 8) {
                    ++inside;
                    const double fx = sx - ix, fy = sy - iy;
                    int v[3];
                    for (int c = 0; c < 3; ++c)
                        v[c] = platform::toByte((1 - fx) * (1 - fy) * px(back, ix, iy, c) +
                                                fx * (1 - fy) * px(back, ix + 1, iy, c) +
                                                (1 - fx) * fy * px(back, ix, iy + 1, c) + fx * fy * px(back, ix + 1, iy + 1, c));
                    want = {v[0], v[1], v[2]};
                }
                ASSERT_EQ(at(img.dispPixels, x, y), want) << x << "," << y;
            }
        // Requiring more than 40 mapped pixels stops an all-white result from passing.
        EXPECT_GT(inside, 40);
    }
    // A turn by 0 keeps the picture but whitens the last column and the top row.
    CFwImage img;
    setPatternBack(img, 5, 4);
    const Plane back = img.backPixels.clone();
    img.RotateWithFill(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(at(img.dispPixels, x, y), (x == 4 || y == 3) ? kWhite : at(back, x, y)) << x << "," << y;
}

TEST(VelloqFit, RotateNearestPicksTheRoundedSource)
{
    InstalledFakes fakes;
    for (double angle : {0.4363323129985819, 1.0, 0.0}) {
        SCOPED_TRACE(angle);
        CFwImage img;
        setPatternBack(img, 11, 6);
        const Plane back = img.backPixels.clone();
        img.RotateNearest(angle);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                double sx, sy;
                sourcePoint(11, angle, x, y, sx, sy);
                // Adding 0.5 before truncating toward zero rounds to the nearest pixel; e.g. -0.4
                // becomes 0.
                const int ix = static_cast<int>(sx + 0.5), iy = static_cast<int>(sy + 0.5);
                const bool in = ix >= 0 && ix < 11 && iy >= 0 && iy < 6;
                ASSERT_EQ(at(img.dispPixels, x, y), in ? at(back, ix, iy) : kWhite) << x << "," << y;
            }
    }
}

TEST(VelloqFit, PlaceAndCentreOnANewCanvas)
{
    InstalledFakes fakes;
    const Rgb red{0, 0, 255};
    struct Case {
        const char* what;
        bool centred;
        int x0, y0;  // PlaceOnCanvas origin
        int cw, ch;
        // Centred origins are (canvas - picture) / 2, truncated. 12 x 9 gives 3 and 2 (from 2.5);
        // 3 x 2 gives -1 (from -1.5) and -1.
        int wantX, wantY;  // where background (0, 0) lands
    } cases[] = {
        {"inside", false, 2, 1, 9, 7, 2, 1},
        {"cut left and below", false, -3, -1, 6, 5, -3, -1},
        {"cut right and above", false, 4, 3, 6, 5, 4, 3},
        {"wholly outside", false, 20, 0, 6, 5, 20, 0},
        {"centred on a larger canvas", true, 0, 0, 12, 9, 3, 2},
        {"centred on a smaller canvas", true, 0, 0, 3, 2, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CFwImage img;
        setPatternBack(img, 6, 4);
        const Plane back = img.backPixels.clone();
        fakes.host.pos = 0;
        // The fill passed as 255, 0, 0 is expected as red, i.e. blue 0, green 0, red 255.
        k.centred ? img.ResizeCanvasCentred(k.cw, k.ch, 255, 0, 0) : img.PlaceOnCanvas(k.x0, k.y0, k.cw, k.ch, 255, 0, 0);
        ASSERT_EQ(img.width, k.cw);
        ASSERT_EQ(img.height, k.ch);
        EXPECT_EQ(fakes.host.pos, k.ch);
        for (int y = 0; y < k.ch; ++y) {
            for (int x = 0; x < k.cw; ++x) {
                const int sx = x - k.wantX, sy = y - k.wantY;
                const bool in = sx >= 0 && sx < 6 && sy >= 0 && sy < 4;
                ASSERT_EQ(at(img.dispPixels, x, y), in ? at(back, sx, sy) : red) << x << "," << y;
            }
            // Bytes between 3 * width and the row stride are padding and must stay 0.
            for (std::size_t i = 3 * static_cast<std::size_t>(k.cw); i < img.dispPixels.stride(); ++i)
                ASSERT_EQ(img.dispPixels.row(y)[i], 0) << "fill bytes stay zero";
        }
    }
    // A canvas side below 1 changes nothing.
    CFwImage img;
    setPatternBack(img, 6, 4);
    // A width of 0 and then a height of -1 are both refused.
    img.PlaceOnCanvas(0, 0, 0, 5, 1, 2, 3);
    img.ResizeCanvasCentred(5, -1, 1, 2, 3);
    EXPECT_EQ(img.width, 6);
    EXPECT_EQ(img.height, 4);
}
