// Light diffusion and light sources.
#include "Fakes.h"
#include "ImageFixtures.h"
#include "Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

// Gives a repeatable value from 0 to 255 for non-negative arguments; for example x 1, y 2, c 0
// gives (73 + 302 + 22) % 256 = 141.
int noise(int x, int y, int c)
{
    return (x * 73 + y * 151 + c * 37 + x * y * 11) % 256;
}

// The display holds the picture, as the effect commands leave it.
void makePicture(CFwImage& img, int w, int h, const std::function<int(int, int, int)>& value)
{
    setDisplay(img, w, h, value);
    // The back plane gets the same values, so both planes start equal. The diffusion reads sources
    // and targets from the back plane and only writes the display.
    img.backPixels = makePlane(w, h, value);
}

double degrees(double d)
{
    // 0.00555... is 1/180, so this converts degrees to radians: 45 gives pi/4.
    return d * platform::kPi * 0.005555555555555556;
}

// The offsets (dx, dy) whose display changed around a single source at (cx, cy).
std::set<std::pair<int, int>> litOffsets(const CFwImage& before, const CFwImage& after, int cx, int cy)
{
    std::set<std::pair<int, int>> lit;
    // An offset counts as lit when any of its three channels differs between the two displays.
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (px(after.dispPixels, x, y, c) != px(before.dispPixels, x, y, c))
                    lit.insert({x - cx, y - cy});
    return lit;
}

// Literal light diffusion: every source, channel and offset, the line test
// evaluated per offset.
void referenceDiffusion(CFwImage& img, int r, const std::vector<double>& angles, int t)
{
    // Shallow angles, with |a| at most pi/4, keep one row per column: dy must equal tan(a)·dx
    // truncated toward zero. Steeper angles keep one column per row using tan(pi/2 - a)·dy. At 45
    // degrees the tangent sits just below 1, so dx 2 gives 1.99..., which truncates to 1 and
    // lights (2, 1).
    auto onLine = [](double a, int dx, int dy) {
        if (std::fabs(a) <= platform::kPi * 0.25)
            return dy == static_cast<int>(std::tan(a) * dx);
        // At 90 degrees the tangent of 0 is 0, so only dx 0 passes. At -90 degrees tan(pi) is a
        // tiny value that truncates to 0 for every dy, so both angles give the same vertical line.
        return dx == static_cast<int>(std::tan(platform::kPi * 0.5 - a) * dy);
    };
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* s = img.backPixels.row(y) + 3 * x;
            // A pixel is a source when any one channel reaches t. With t 255, that needs a channel
            // at exactly 255.
            if (s[0] < t && s[1] < t && s[2] < t)
                continue;
            for (int c = 0; c < 3; ++c)
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int tx = x + dx, ty = y + dy;
                        // The disc test is strict, so an offset at distance exactly r is never
                        // lit, and radius 1 lights only the source itself.
                        if (tx < 0 || ty < 0 || tx >= img.width || ty >= img.height || dx * dx + dy * dy >= r * r)
                            continue;
                        // With no angles (the cloud) every offset in the disc is lit. Otherwise an
                        // offset is lit when it lies on any of the lines.
                        bool lit = angles.empty();
                        for (double a : angles)
                            lit = lit || onLine(a, dx, dy);
                        if (!lit)
                            continue;
                        const double d = std::sqrt(dx * dx + dy * dy);
                        const double S = s[c], T = px(img.backPixels, tx, ty, c);
                        // Blends linearly from the source value at d 0 to the target's own value
                        // at d r. For S 255, T 0 and r 5, d 1 gives 51 · 4 = 204.
                        const double v = (S / r) * (r - d) + d * (T / r);
                        BYTE& o = img.dispPixels.row(ty)[3 * tx + c];
                        const int b = v > 255 ? 255 : static_cast<int>(v);
                        // The display is only raised, never lowered. Where sources overlap, the
                        // brightest result wins, and the display's starting values act as a floor.
                        if (o < b)
                            o = static_cast<BYTE>(b);
                    }
        }
}

void expectSamePixels(const CFwImage& a, const CFwImage& b, const std::string& what)
{
    // ASSERT_EQ stops at the first mismatch and reports its position and channel.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(px(a.dispPixels, x, y, c), px(b.dispPixels, x, y, c))
                    << what << " at x " << x << " row " << y << " channel " << c;
}

} // namespace

TEST(LightDiffusion, LinesLightTheirOffsets)
{
    using Offsets = std::set<std::pair<int, int>>;
    struct Case {
        double deg;
        Offsets lit;
    };
    // 45 degrees is pi/4 exactly, takes the row rule, and its tangent lies a
    // hair below 1: the line runs one pixel off the diagonal.
    const Case cases[] = {
        {45, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {-1, 0}, {-2, -1}, {-3, -2}}},
        {0, {{-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {90, {{0, -4}, {0, -3}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {-90, {{0, -4}, {0, -3}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
    };
    for (const Case& k : cases) {
        // A white source on a picture of 1s (the source itself changes by 0,
        // so it is marked by putting a 0 under it in the display).
        auto pic = [](int x, int y, int) { return x == 7 && y == 7 ? 255 : 1; };
        CFwImage before, img;
        makePicture(before, 15, 15, pic);
        makePicture(img, 15, 15, pic);
        // Byte 21 of row 7 is channel 0 of x 7, the source pixel.
        before.dispPixels.row(7)[21] = img.dispPixels.row(7)[21] = 0;
        // Radius 5 admits offsets with dx² + dy² below 25. This is why the 45-degree case stops at
        // (3, 2): the next point, (4, 3), lies at distance exactly 5.
        img.LightLine(5, degrees(k.deg), 255);
        EXPECT_EQ(litOffsets(before, img, 7, 7), k.lit) << k.deg << " degrees";
    }
}

TEST(LightDiffusion, LightFadesFromTheSourceToTheTarget)
{
    CFwImage img;
    makePicture(img, 15, 15, [](int x, int y, int) { return x == 7 && y == 7 ? 255 : 0; });
    img.LightCloud(5, 255);
    EXPECT_EQ(px(img.dispPixels, 7, 7, 0), 255);
    EXPECT_EQ(px(img.dispPixels, 8, 7, 1), 204);  // 51 * 4
    EXPECT_EQ(px(img.dispPixels, 9, 8, 2), 140);  // 51 * (5 - sqrt 5)
    EXPECT_EQ(px(img.dispPixels, 11, 10, 0), 0);  // distance 5: outside
    EXPECT_EQ(px(img.dispPixels, 7, 12, 0), 0);

    // A radius of 1 lights only the source itself.
    CFwImage one;
    makePicture(one, 5, 5, [](int x, int y, int) { return x == 2 && y == 2 ? 255 : 0; });
    // Only dx = dy = 0 passes dx² + dy² < 1.
    one.LightCloud(1, 255);
    EXPECT_EQ(px(one.dispPixels, 3, 2, 0), 0);
}

TEST(LightDiffusion, ChannelsShineOnTheirOwn)
{
    CFwImage img;
    makePicture(img, 9, 9, [](int x, int y, int c) { return x == 4 && y == 4 && c == 2 ? 255 : 10; });
    img.LightCross(4, degrees(45), degrees(-45), 255);
    // The pixel is a source through channel 2 alone. In channels 0 and 1 the source and target are
    // both 10, so the blend returns 10 and those channels stay unchanged.
    EXPECT_GT(px(img.dispPixels, 5, 4, 2), 10);
    EXPECT_EQ(px(img.dispPixels, 5, 4, 0), 10);
    EXPECT_EQ(px(img.dispPixels, 5, 4, 1), 10);
}

TEST(LightDiffusion, ThresholdTwoFiftyFiveLeavesADullPictureAlone)
{
    CFwImage img;
    // % 255 keeps every channel at 254 or below, so with threshold 255 no pixel is a source.
    makePicture(img, 20, 16, [](int x, int y, int c) { return noise(x, y, c) % 255; });
    img.LightCloud(20, 255);
    img.LightSnow(20, degrees(-30), degrees(30), degrees(90), 255);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(px(img.dispPixels, x, y, c), px(img.backPixels, x, y, c));
}

// A white ground (every pixel a source at 255) around a dark patch across the
// 64th column, with pixels white in one channel only at its edge.
int whiteGround(int x, int y, int c)
{
    // Everything outside columns 58 to 74 and rows 5 to 13 is white.
    if (x < 58 || x >= 75 || y < 5 || y >= 14)
        return 255;
    // The left column and bottom row of the patch reach 255 in channel 1 only, so they are sources
    // through a single channel.
    if (x == 58 || y == 13)
        return c == 1 ? 255 : 120;
    return noise(x, y, c) % 200;
}

TEST(LightDiffusion, MatchesEveryOffsetOfEverySource)
{
    struct Case {
        const char* name;
        int r, t;
        std::vector<double> angles;
        // Cases that give only a name, r, t and angles use the noise picture at width 23.
        int (*picture)(int, int, int) = noise;
        int width = 23;
    };
    const Case cases[] = {
        {"cloud", 4, 200, {}},
        {"cloud, display differs from the picture", 6, 240, {}},
        {"line", 7, 180, {degrees(20)}},
        {"cross", 5, 150, {degrees(45), degrees(-45)}},
        {"snow", 8, 230, {degrees(-30), degrees(30), degrees(90)}},
        {"steep line", 6, 200, {degrees(-63)}},
        {"cloud over a white ground", 5, 255, {}, whiteGround, 140},
        {"cloud over a white ground, reaching across it", 20, 250, {}, whiteGround, 140},
        {"snow over a white ground", 7, 255, {degrees(-30), degrees(30), degrees(90)}, whiteGround, 140},
    };
    for (const Case& k : cases) {
        CFwImage img, ref;
        makePicture(img, k.width, 19, k.picture);
        makePicture(ref, k.width, 19, k.picture);
        // Gives the display a pattern unlike the back plane, so the raise-only rule is checked
        // against display values that the picture does not explain. Width 23 here matches the
        // case's default width.
        if (std::string(k.name).find("differs") != std::string::npos) {
            img.dispPixels = makePlane(23, 19, [](int x, int y, int c) { return (x * 5 + y * 3 + c * 90) % 256; });
            ref.dispPixels = img.dispPixels.clone();
        }
        // The number of angles picks the effect: 0 is cloud, 1 is line, 2 is cross and 3 is snow.
        switch (k.angles.size()) {
        case 0: img.LightCloud(k.r, static_cast<unsigned char>(k.t)); break;
        case 1: img.LightLine(k.r, k.angles[0], static_cast<unsigned char>(k.t)); break;
        case 2: img.LightCross(k.r, k.angles[0], k.angles[1], static_cast<unsigned char>(k.t)); break;
        default: img.LightSnow(k.r, k.angles[0], k.angles[1], k.angles[2], static_cast<unsigned char>(k.t));
        }
        referenceDiffusion(ref, k.r, k.angles, k.t);
        expectSamePixels(img, ref, k.name);
    }
}

TEST(LightDiffusion, StepsOncePerRow)
{
    InstalledFakes fakes;
    CFwImage img;
    makePicture(img, 6, 11, noise);
    img.LightLine(3, 0.5, 128);
    // Both counts equal the picture's 11 rows.
    EXPECT_EQ(fakes.host.pos, 11);
    EXPECT_EQ(fakes.host.pumps, 11);
}

namespace {

// The fade written out with its four divisions.
void referenceLight(CFwImage& img, int cx, int cy, int outer, int inner, int rgb[3], bool cross)
{
    // The colour is taken in reverse order, so the last argument fills channel 0. For example,
    // 255, 200, 17 become channels 17, 200, 255.
    const int colour[3] = {rgb[2], rgb[1], rgb[0]};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const long long dx = x - cx, dy = y - cy;
            // For the cross laser, r is sqrt(|dx² - dy²|). This is 0 wherever |dx| = |dy|, so both
            // diagonals count as core at any distance.
            const double r = std::sqrt(static_cast<double>(cross ? std::llabs(dx * dx - dy * dy) : dx * dx + dy * dy));
            for (int c = 0; c < 3; ++c) {
                const int b = px(img.backPixels, x, y, c);
                int v = b;
                // Inside inner the pixel takes the colour. Between inner and outer it blends from
                // the colour at inner to the back value at outer. If outer is not above inner, the
                // blend branch cannot be reached, so nothing divides by zero. With inner 0, r 0
                // falls into the blend branch and still gives the full colour.
                if (inner - r > 0)
                    v = colour[c];
                else if (outer - r > 0)
                    v = static_cast<int>(b * (r - inner) / (outer - inner) + colour[c] * (outer - r) / (outer - inner));
                // Every pixel is written, and pixels outside the light are copied from the back
                // plane.
                img.dispPixels.row(y)[3 * x + c] = static_cast<BYTE>(v);
            }
        }
}

} // namespace

TEST(LightSources, FadeMatchesTheDividedSum)
{
    struct Case {
        int cx, cy, outer, inner;
    };
    int rgb[3] = {255, 200, 17};
    // The cases cover a centre on the image corner, a centre off the image, equal radii, inner
    // larger than outer, both radii zero, and radii far beyond the image.
    for (bool cross : {false, true})
        for (const Case& k : {Case{20, 15, 30, 5}, Case{0, 0, 45, 0}, Case{-10, 40, 35, 12}, Case{20, 15, 7, 7},
                              Case{20, 15, 3, 9}, Case{20, 15, 0, 0}, Case{39, 2, 1000, 999}}) {
            CFwImage img, ref;
            makePicture(img, 40, 31, noise);
            makePicture(ref, 40, 31, noise);
            if (cross)
                img.AddLightCrossLaser(k.cx, k.cy, k.outer, k.inner, 255, 200, 17);
            else
                img.AddLightSphere(k.cx, k.cy, k.outer, k.inner, 255, 200, 17);
            referenceLight(ref, k.cx, k.cy, k.outer, k.inner, rgb, cross);
            expectSamePixels(img, ref,
                             std::string(cross ? "cross" : "sphere") + " outer " + std::to_string(k.outer) + " inner " +
                                 std::to_string(k.inner));
        }
}

TEST(LightSources, CoreAndEdgesOfTheLight)
{
    // Sphere with inner 0: the centre takes the colour in full.
    CFwImage sphere;
    makePicture(sphere, 21, 21, [](int, int, int) { return 0; });
    sphere.AddLightSphere(10, 10, 5, 0, 30, 60, 90);
    EXPECT_EQ(px(sphere.dispPixels, 10, 10, 0), 90);
    EXPECT_EQ(px(sphere.dispPixels, 10, 10, 2), 30);
    // At r = outer, outer - r is 0, so the blend branch is skipped.
    EXPECT_EQ(px(sphere.dispPixels, 15, 10, 0), 0); // r = outer keeps the picture

    // Cross laser: both diagonals through the centre are core, however far.
    CFwImage laser;
    makePicture(laser, 41, 41, [](int, int, int) { return 0; });
    // With inner 1, the core needs |dx² - dy²| < 1, which holds only on the two diagonals.
    laser.AddLightCrossLaser(20, 20, 4, 1, 255, 255, 255);
    for (int k = -20; k <= 20; ++k) {
        EXPECT_EQ(px(laser.dispPixels, 20 + k, 20 + k, 1), 255) << k;
        EXPECT_EQ(px(laser.dispPixels, 20 + k, 20 - k, 1), 255) << k;
    }
    // Offset (20, 0) gives r = 20, past outer 4, so the back value 0 stays.
    EXPECT_EQ(px(laser.dispPixels, 40, 20, 1), 0);
}
