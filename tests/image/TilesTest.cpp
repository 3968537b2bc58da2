/*
 * Checks CFwImage's tile effects: chocolate-bar bevels and cylinder shading, each in a horizontal
 * and a vertical feed, drawn from backPixels into dispPixels. Each test installs the fakes, builds
 * a background with setBack and runs one feed method. It then reads the display back with px,
 * either pixel by pixel or as letter strings built by letters. The cases cover bevel width,
 * clamping, sign swapping, edge tiles, stagger per band, progress reporting through the fake host,
 * and sizes below one that leave the picture as it was.
 */
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace testing_support;

namespace {

// An image of w x h with a background from value and no display.
void setBack(CFwImage& img, int w, int h, const std::function<int(int, int, int)>& value)
{
    img.width = w;
    img.height = h;
    // Three bytes per pixel, matching the channels 0 to 2 that px reads.
    img.bytesPerPixel = 3;
    // makePlane calls value for each column, stored row and channel; dispPixels is not set here.
    img.backPixels = makePlane(w, h, value);
}

// The display as letters, top row first: L for lit, M for mean, S for shaded.
std::string letters(const CFwImage& img, int lit, int mean, int shaded)
{
    std::string out;
    // Stored rows run from the bottom, so walking r downward puts the picture's top row first;
    // only channel 0 is compared.
    for (int r = img.height - 1; r >= 0; --r) {
        for (int x = 0; x < img.width; ++x) {
            const int v = px(img.dispPixels, x, r, 0);
            // Any value other than the three given becomes '?', so a stray result shows up in the
            // string.
            out += v == lit ? 'L' : v == mean ? 'M' : v == shaded ? 'S' : '?';
        }
        // Rows are joined by '/', with none after the last stored row (r == 0).
        out += r ? "/" : "";
    }
    return out;
}

} // namespace

TEST(Tiles, ChocolateBarPaintsBevelsWithMitres)
{
    InstalledFakes fakes;
    // d is the bevel width; light and shade are passed on; lit and shaded are the channel-0 values
    // expected on the lit and shaded edges around the mean of 100. For example, 100 + 50 gives 150
    // and 100 - 50 gives 50, while 100 + 200 clamps to 255 and 100 - 200 clamps to 0.
    const struct {
        int d;
        short light, shade;
        int lit, shaded;
        const char* expected;
    } cases[] = {
        {2, 50, 50, 150, 50, "LLLLLS/LLLLSS/LLMSSS/LSSSSS/SSSSSS"},
        {0, 50, 50, 150, 50, "MMMMMS/MMMMMS/MMMMMS/MMMMMS/MMMMMS"},
        // A negative value swaps the lit and shaded edges.
        {2, -50, -50, 50, 150, "LLLLLS/LLLLSS/LLMSSS/LSSSSS/SSSSSS"},
        // Clamped at both ends.
        {1, 200, 200, 255, 0, "LLLLLS/LMMMSS/SSSSSS"},
    };
    for (const auto& c : cases) {
        for (bool vertical : {false, true}) {
            CFwImage img;
            // A bevel of 1 is checked on a shorter tile, giving three rows.
            const int h = c.d == 1 ? 3 : 5;
            // Channel ch holds 100 + ch, so channel 0 is the mean of 100 and channel 2 sits 2
            // above it.
            setBack(img, 6, h, [](int, int, int ch) { return 100 + ch; });
            if (vertical)
                img.ChocolateBarVerticalFeed(6, h, c.d, c.light, c.shade, 1);
            else
                img.ChocolateBarHorizontalFeed(6, h, c.d, c.light, c.shade, 1);
            EXPECT_EQ(letters(img, c.lit, 100, c.shaded), c.expected) << c.d << " " << c.light << " " << vertical;
            if (c.d > 0) { // the top-left pixel is lit; channels apart
                // Stored row h - 1 is the top. Channel 2 keeps its offset of 2 and is clamped
                // separately, e.g. 150 + 2 = 152, but 255 + 2 stays 255.
                EXPECT_EQ(px(img.dispPixels, 0, h - 1, 2), std::min(255, c.lit + 2));
            }
        }
    }
}

TEST(Tiles, ChocolateBevelWiderThanTheTileReachesTheNeighbours)
{
    InstalledFakes fakes;
    CFwImage img;
    // A flat background of 100, so letters reads 150 as lit and 50 as shaded.
    setBack(img, 6, 2, [](int, int, int) { return 100; });
    // The second tile's right strip (d + 1 = 5 columns) reaches back over the
    // first tile's columns 1 and 2; its left strip (4 columns) past the right edge.
    img.ChocolateBarHorizontalFeed(3, 2, 4, 50, 50, 1);
    EXPECT_EQ(letters(img, 150, 100, 50), "LSSLLS/LSSLSS");
}

TEST(Tiles, EdgeTilesAreAveragedOverTheirInsidePart)
{
    InstalledFakes fakes;
    CFwImage img;
    const int values[] = {0, 0, 0, 0, 100, 200};
    setBack(img, 6, 1, [&](int x, int, int) { return values[x]; });
    // Tiles of 4: the second one holds columns 4 and 5 only; its shaded last
    // column lies outside.
    img.ChocolateBarHorizontalFeed(4, 1, 0, 0, -10, 1);
    // The first tile's mean is 0, and its last column 3 gets 0 - (-10) = 10. The second tile
    // averages only columns 4 and 5: (100 + 200) / 2 = 150.
    const int expected[] = {0, 0, 0, 10, 150, 150};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(px(img.dispPixels, x, 0, 1), expected[x]) << x;
}

TEST(Tiles, StaggerShiftsEachBandBack)
{
    InstalledFakes fakes;
    // Tile 10 long across the bands, 2 across; stagger 4. Per case the value
    // that marks one position in each tile, that position's offset in the
    // tile, and the first origin of bands 0 to 3.
    using Run = std::function<void(CFwImage&)>;
    const struct {
        const char* name;
        bool vertical;
        Run run;
        int marker, offset;
        int origins[4];
    } cases[] = {
        {"chocolate horizontal", false, [](CFwImage& i) { i.ChocolateBarHorizontalFeed(10, 2, 0, 0, 50, 4); }, 50, 9,
         {0, -2, -4, -6}},
        {"cylinder horizontal", false, [](CFwImage& i) { i.CylinderHorizontalFeed(10, 2, 0, 10, true, 4); }, 100, 5,
         {0, -2, -5, -7}},
        {"chocolate vertical", true, [](CFwImage& i) { i.ChocolateBarVerticalFeed(2, 10, 1, 50, 50, 4); }, 150, 9,
         {0, -2, -4, -6}},
        {"cylinder vertical", true, [](CFwImage& i) { i.CylinderVerticalFeed(2, 10, 0, 10, false, 4); }, 100, 5,
         {0, -2, -4, -6}},
    };
    for (const auto& c : cases) {
        CFwImage img;
        // Each run is 30 long along the bands and 8 across, which gives four bands of 2.
        setBack(img, c.vertical ? 8 : 30, c.vertical ? 30 : 8, [](int, int, int) { return 100; });
        c.run(img);
        for (int band = 0; band < 4; ++band) {
            std::set<int> found, expected;
            for (int p = 0; p < 30; ++p) {
                // Only the first line of each band (2 * band) is sampled, on channel 0.
                const int v = c.vertical ? px(img.dispPixels, 2 * band, p, 0) : px(img.dispPixels, p, 2 * band, 0);
                if (v == c.marker)
                    found.insert(p);
            }
            // The marker is expected at origin + offset and then every 10 (the tile length), with
            // negative positions dropped. For example, chocolate horizontal band 1 gives -2 + 9 =
            // 7, then 17 and 27. Cylinder horizontal expects -5 and -7 for bands 2 and 3, where
            // the others expect -4 and -6.
            for (int p = c.origins[band] + c.offset; p < 30; p += 10)
                if (p >= 0)
                    expected.insert(p);
            EXPECT_EQ(found, expected) << c.name << " band " << band;
        }
    }
}

TEST(Tiles, CylinderShadesFromTheCentreLine)
{
    InstalledFakes fakes;
    // One tile of 2 x 3 with the mean 76 / 6 = 12.67 kept as a double.
    const int values[3][2] = {{10, 11}, {12, 13}, {14, 16}};
    // Without across, the value is trunc(mean + light - shade * off), where off is the distance
    // from the middle row. Row 0 gives 12.67 + 2.5 - 3 = 12.17, so 12; the middle row gives 15.17,
    // so 15. The last case gives 12.67 - 20, clamped to 0.
    const struct {
        bool across;
        double light, shade;
        int expected[3][2]; // by stored row
    } cases[] = {
        {false, 2.5, 3.0, {{12, 12}, {15, 15}, {12, 12}}}, // the middle row gets trunc(mean + light)
        {true, 2.5, 3.0, {{12, 15}, {12, 15}, {12, 15}}},  // off = |c - 1|
        {false, 300.0, 0.0, {{255, 255}, {255, 255}, {255, 255}}},
        {true, 0.0, 20.0, {{0, 12}, {0, 12}, {0, 12}}},
    };
    for (const auto& c : cases) {
        for (bool vertical : {false, true}) {
            CFwImage img;
            setBack(img, 2, 3, [&](int x, int r, int) { return values[r][x]; });
            if (vertical)
                img.CylinderVerticalFeed(2, 3, c.light, c.shade, c.across, 1);
            else
                img.CylinderHorizontalFeed(2, 3, c.light, c.shade, c.across, 1);
            // Channel 2 is read; the background ignores the channel, so every channel starts
            // alike.
            for (int r = 0; r < 3; ++r)
                for (int x = 0; x < 2; ++x)
                    EXPECT_EQ(px(img.dispPixels, x, r, 2), c.expected[r][x])
                        << c.across << " " << c.light << " " << vertical << " at " << x << "," << r;
        }
    }
}

TEST(Tiles, ProgressAdvancesOncePerBand)
{
    using Run = std::function<void(CFwImage&)>;
    const struct {
        const char* name;
        Run run;
        int bands, position;
    } cases[] = {
        // 5 x 7 picture.
        {"chocolate horizontal: + b", [](CFwImage& i) { i.ChocolateBarHorizontalFeed(2, 3, 0, 0, 0, 1); }, 3, 9},
        {"chocolate vertical: + trunc(2 * 7 / 5)", [](CFwImage& i) { i.ChocolateBarVerticalFeed(2, 3, 0, 0, 0, 1); },
         3, 6},
        {"cylinder horizontal: one band more", [](CFwImage& i) { i.CylinderHorizontalFeed(2, 3, 0, 0, false, 1); }, 4,
         12},
        {"cylinder vertical: + 7 / (5 div 2)", [](CFwImage& i) { i.CylinderVerticalFeed(2, 3, 0, 0, false, 1); }, 4,
         12},
        {"cylinder vertical, tile wider than the picture: + 0",
         [](CFwImage& i) { i.CylinderVerticalFeed(9, 3, 0, 0, false, 1); }, 2, 0},
    };
    // Each case gets fresh fakes, so the pump count and position start at zero.
    for (const auto& c : cases) {
        InstalledFakes fakes;
        CFwImage img;
        setBack(img, 5, 7, [](int, int, int) { return 9; });
        c.run(img);
        // One pump is expected per band, e.g. ceil(7 / 3) = 3 bands for a tile 3 high.
        EXPECT_EQ(fakes.host.pumps, c.bands) << c.name;
        EXPECT_EQ(fakes.host.pos, c.position) << c.name;
        // After the run, the host's wait depth must be back to 0 and the frame left disabled.
        EXPECT_EQ(fakes.host.waitDepth, 0) << c.name;
        EXPECT_FALSE(fakes.host.frameEnabled) << c.name;
    }
}

TEST(Tiles, SizesOrStaggerBelowOneLeaveThePicture)
{
    InstalledFakes fakes;
    using Run = std::function<void(CFwImage&)>;
    const Run runs[] = {
        [](CFwImage& i) { i.ChocolateBarHorizontalFeed(0, 3, 1, 9, 9, 1); },
        [](CFwImage& i) { i.ChocolateBarVerticalFeed(3, 0, 1, 9, 9, 1); },
        [](CFwImage& i) { i.ChocolateBarHorizontalFeed(3, 3, 1, 9, 9, 0); },
        [](CFwImage& i) { i.CylinderHorizontalFeed(3, 0, 9, 9, true, 1); },
        [](CFwImage& i) { i.CylinderVerticalFeed(0, 3, 9, 9, true, 1); },
        [](CFwImage& i) { i.CylinderVerticalFeed(3, 3, 9, 9, true, -1); },
    };
    for (const auto& run : runs) {
        CFwImage img;
        setBack(img, 4, 4, [](int x, int r, int) { return x + r; });
        // The display is pre-filled with 7 so that any write to it would show.
        img.dispPixels = makePlane(4, 4, [](int, int, int) { return 7; });
        run(img);
        EXPECT_EQ(px(img.dispPixels, 3, 3, 0), 7);
        // The fakes are shared across every run, so a pump count still at 0 also covers all
        // earlier runs.
        EXPECT_EQ(fakes.host.pumps, 0);
    }
}
