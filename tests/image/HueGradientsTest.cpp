// Hue gradients: the angle per pixel, checked against the single-hue filter
// at that angle and against worked values of pure colours.
#include "CFwImage.h"
#include "EffectTestSupport.h"
#include "Fakes.h"
#include "PolygonRegion.h"
#include "effects/TriangleLattice.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace testing_support;

namespace {

// A colourful picture: every pixel differs.
int colourful(int x, int y, int c)
{
    // The multipliers differ per channel and the x*y term breaks linearity, so neighbouring pixels
    // and the three channels differ.
    return (x * 67 + y * 29 + c * 101 + x * y * 3) % 256;
}

// The picture after SingleHueFilter(theta), per angle.
class HueReference {
public:
    // Builds, on first request for an angle, the whole picture passed through SingleHueFilter at
    // that angle, and keeps it for later lookups.
    HueReference(int w, int h) : w_(w), h_(h) {}
    Rgb at(int theta, int x, int y)
    {
        auto it = planes_.find(theta);
        if (it == planes_.end()) {
            CFwImage img;
            setBackground(img, w_, h_, colourful);
            img.SingleHueFilter(static_cast<short>(theta));
            // The display plane is moved into the map, so each angle is filtered only once per
            // HueReference.
            it = planes_.emplace(theta, std::move(img.dispPixels)).first;
        }
        return rgbAt(it->second, x, y);
    }

private:
    int w_, h_;
    std::map<int, Plane> planes_;
};

} // namespace

TEST(HueGradients, EachFormTurnsPixelsToItsAngle)
{
    InstalledFakes fakes;
    const int w = 9, h = 7;
    HueReference ref(w, h);
    const struct {
        const char* name;
        std::function<void(CFwImage&)> effect;
        std::function<int(int, int)> theta;
    } forms[] = {
        // Interval 5, base -10: rows 0..3 get -10, -9, -9, -8 (truncation toward zero).
        {"horizontal", [](CFwImage& i) { i.HueGradientHorizontal(5, -10); }, [](int, int y) { return int(y * 5 * 0.1 - 10); }},
        {"vertical", [](CFwImage& i) { i.HueGradientVertical(30, 7); }, [](int x, int) { return x * 3 + 7; }},
        {"left diagonal", [](CFwImage& i) { i.HueGradientLeftDiagonal(25, 0); }, [](int x, int y) { return int((x + y) * 2.5); }},
        {"right diagonal", [](CFwImage& i) { i.HueGradientRightDiagonal(25, 0); }, [](int x, int y) { return int((x - y) * 2.5); }},
    };
    for (const auto& f : forms) {
        CFwImage img;
        setBackground(img, w, h, colourful);
        // Resets the progress counter so each form's row count is checked alone.
        fakes.host.pos = 0;
        f.effect(img);
        EXPECT_EQ(fakes.host.pos, h); // one step per stored row
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(rgbAt(img.dispPixels, x, y), ref.at(f.theta(x, y), x, y)) << f.name << " " << x << "," << y;
    }
    // Checks the worked truncation: row 1 gives 0.5 - 10 = -9.5, which becomes -9, not -10.
    const int horizontalRows[] = {-10, -9, -9, -8};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(forms[0].theta(0, y), horizontalRows[y]);
}

TEST(HueGradients, ConcentricTruncatesTheDistance)
{
    InstalledFakes fakes;
    HueReference ref(5, 5);
    CFwImage img;
    setBackground(img, 5, 5, colourful);
    img.HueGradientConcentric(10, 0);
    // Distances 2, 2.83 and 2.83 from the centre (2, 2) all give hue 2.
    for (auto [x, y] : {std::pair{4, 2}, {4, 4}, {0, 0}})
        EXPECT_EQ(rgbAt(img.dispPixels, x, y), ref.at(2, x, y)) << x << "," << y;
    // The centre pixel, at distance 0, takes hue 0, and its neighbour one pixel right, at distance
    // 1, takes hue 1.
    EXPECT_EQ(rgbAt(img.dispPixels, 2, 2), ref.at(0, 2, 2));
    EXPECT_EQ(rgbAt(img.dispPixels, 3, 2), ref.at(1, 3, 2));
}

TEST(HueGradients, RotationOnThreeByThreeRed)
{
    InstalledFakes fakes;
    CFwImage img;
    setBackground(img, 3, 3, [](int, int, int c) { return c == 2 ? 255 : 0; });
    img.HueGradientRotation(5, 0);
    // Hue per pixel (x, stored row): (1,0) 0, (0,1) 90, (1,2) 180, (2,1) -90,
    // (0,0) 45, (2,0) -45, (0,2) 135, (2,2) -135, centre 0.
    const Rgb expected[3][3] = {
        {{213, 0, 213}, {76, 40, 255}, {0, 120, 213}},  // row 0
        {{255, 0, 76}, {76, 40, 255}, {0, 175, 76}},    // row 1
        {{213, 32, 0}, {76, 112, 0}, {0, 171, 0}},      // row 2
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rgbAt(img.dispPixels, x, y), expected[y][x]) << x << "," << y;
    // The same through the per-pixel colour: COLORREF, red in the low byte.
    EXPECT_EQ(CFwImage::HueRotatedColor(5, 0, 255, 0, 0, 1, 1, 0, 1), colorRef(255, 0, 76));
    EXPECT_EQ(CFwImage::HueRotatedColor(5, 0, 0, 0, 255, 1, 1, 2, 1), colorRef(0, 144, 28));
    EXPECT_EQ(CFwImage::HueRotatedColor(5, 0, 0, 128, 0, 5, 5, 4, 4), colorRef(151, 23, 151));
}

TEST(HueGradients, HexagonRotationTurnsEachCellRoundItsCentre)
{
    InstalledFakes fakes;
    const int w = 47, h = 40, side = 6;
    CFwImage img;
    setBackground(img, w, h, colourful);
    // Fills the display with 9 so that any pixel no cell covers can be told from a rotated one.
    img.dispPixels = makePlane(w, h, [](int, int, int) { return 9; });
    img.HueGradientHexagonRotation(side, 5, 30);

    // Built with the same side and picture size as the effect, so each cell's corners and centre
    // match those the effect uses.
    const effects::TriangleLattice t(side, w, h, 2, 2);
    std::vector<bool> covered(static_cast<std::size_t>(w) * h, false);
    effects::forEachHexagonCell(t, [&](const effects::LatticeCell& cell) {
        const platform::PolygonRegion region(std::span<const platform::Point>(cell.corners, 6));
        const platform::Point centre = t.rt(cell.band, cell.column);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (region.contains(x, y)) {
                    // Colour arguments are passed red first (channel 2) and the result carries red
                    // in its low byte, as the unpacking below reads it.
                    const std::uint32_t c = CFwImage::HueRotatedColor(5, 30, colourful(x, y, 2), colourful(x, y, 1),
                                                                      colourful(x, y, 0), centre.x, centre.y, x, y);
                    ASSERT_EQ(rgbAt(img.dispPixels, x, y),
                              (Rgb{int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)}));
                    covered[static_cast<std::size_t>(y) * w + x] = true;
                }
    });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels outside every cell must keep the fill.
            if (!covered[static_cast<std::size_t>(y) * w + x]) {
                ASSERT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{9, 9, 9}));
            }
        }
}

TEST(HueGradients, GreyStaysGrey)
{
    InstalledFakes fakes;
    const std::function<void(CFwImage&)> forms[] = {
        [](CFwImage& i) { i.HueGradientHorizontal(10, 0); },    [](CFwImage& i) { i.HueGradientVertical(30, -180); },
        [](CFwImage& i) { i.HueGradientLeftDiagonal(7, 45); },  [](CFwImage& i) { i.HueGradientRightDiagonal(7, 45); },
        [](CFwImage& i) { i.HueGradientConcentric(13, 90); },   [](CFwImage& i) { i.HueGradientRotation(30, 0); },
        [](CFwImage& i) { i.HueGradientHexagonRotation(5, 5, 0); },
    };
    for (const auto& form : forms) {
        CFwImage img;
        setBackground(img, 13, 11, [](int x, int y, int) { return (x * 19 + y * 23) % 256; });
        // The display starts as a copy of the background, so an unchanged pixel already equals the
        // expected grey.
        img.dispPixels = img.backPixels.clone();
        form(img);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x) {
                const int v = (x * 19 + y * 23) % 256;
                for (int c = 0; c < 3; ++c) {
                    const int got = px(img.dispPixels, x, y, c);
                    // A grey may come back one step lower, from rounding in the hue arithmetic.
                    ASSERT_TRUE(got == v || got == v - 1) << x << "," << y << " " << got << " vs " << v;
                }
            }
    }
}
