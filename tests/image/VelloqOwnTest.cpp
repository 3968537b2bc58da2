// The filter program's own image methods: diagonal weave, colour fill,
// reversed composition and the raw mask reader.
#include "EffectTestSupport.h"
#include "Fakes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

using namespace testing_support;

namespace {

int varied(int x, int row, int c)
{
    return (x * 7 + row * 3 + c * 50) % 256;
}

// The clipped square mean of one channel, truncated: what a flat diamond gets.
int squareMean(const CFwImage& img, int cx, int cy, int r, int c)
{
    long long sum = 0;
    int count = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if (x >= 0 && x < img.width && y >= 0 && y < img.height) {
                sum += px(img.backPixels, x, y, c);
                ++count;
            }
    return static_cast<int>(static_cast<double>(sum) / count);
}

void writeRaw(const std::string& path, std::int32_t w, std::int32_t h, const std::vector<unsigned char>& rows)
{
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&out](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 24)};
        out.write(b, 4);
    };
    put32(w);
    put32(h);
    out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
}

} // namespace

TEST(WeaveDiagonal, FlatDiamondsSitOnTheStaggeredGrid)
{
    InstalledFakes fakes;
    CFwImage img;
    setBackground(img, 45, 32, varied);
    img.WeaveDiagonal(10, 0.0, 0.0, 12);
    // Centres (0, 0), (20, 0), (40, 0) in row 0; (10, 10), (30, 10) in row 10;
    // (0, 20), (20, 20) in row 20.
    const int centres[][2] = {{0, 0}, {20, 0}, {40, 0}, {10, 10}, {30, 10}, {0, 20}, {20, 20}, {10, 30}};
    for (const auto& [x, y] : centres)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(px(img.dispPixels, x, y, c), squareMean(img, x, y, 10, c)) << x << "," << y << " ch " << c;
    // Flat: a pixel inside diamond (20, 0) has its centre's colour.
    EXPECT_EQ(px(img.dispPixels, 23, 4, 1), px(img.dispPixels, 20, 0, 1));
    // (15, 5) lies on the common edge of (20, 0) and the later (10, 10).
    EXPECT_EQ(px(img.dispPixels, 15, 5, 2), squareMean(img, 10, 10, 10, 2));
}

TEST(WeaveDiagonal, HeightProfilesAndFixedSaddles)
{
    // Grey 50, light 100, shade 2; probes at (dx, dy) from the centre (30, 10)
    // and, for the saddles, from its neighbour (20, 20) as well.
    struct Case {
        int type;
        int dx, dy;
        int expected; // 150 - H * 2
    };
    const Case cases[] = {
        {1, 3, 0, 132},  {1, 0, 3, 168},  {6, 3, 0, 168}, {6, 0, 3, 132}, {2, -3, 0, 144}, {3, -3, 0, 156},
        {4, -3, 0, 156}, {5, -3, 0, 144}, {7, 0, -3, 144}, {8, 0, -3, 156}, {9, 0, 3, 144}, {10, 0, 3, 156},
        {11, 3, 4, 140}, {12, -2, 3, 140}, {13, 3, 4, 150},
    };
    for (const Case& k : cases) {
        CFwImage img;
        setGreyBackground(img, 60, 40, 50);
        img.WeaveDiagonal(10, 100.0, 2.0, k.type);
        EXPECT_EQ(px(img.dispPixels, 30 + k.dx, 10 + k.dy, 0), k.expected) << "type " << k.type;
        if (k.type == 1 || k.type == 6) {
            EXPECT_EQ(px(img.dispPixels, 20 + k.dx, 20 + k.dy, 0), k.expected) << "neighbour, type " << k.type;
        }
    }
}

TEST(WeaveDiagonal, FromTheLeftClampsAndStepsPerRowOfCells)
{
    InstalledFakes fakes;
    CFwImage img;
    setGreyBackground(img, 60, 30, 100);
    img.WeaveDiagonal(10, 100.0, 10.0, 4);
    EXPECT_EQ(px(img.dispPixels, 30, 10, 0), 200);  // centre: mean + light
    EXPECT_EQ(px(img.dispPixels, 39, 10, 1), 110);  // near the right corner
    EXPECT_EQ(px(img.dispPixels, 21, 10, 2), 255);  // mean + 190, clamped
    // Rows of cells at 0, 10, .., 40: five row steps of +10.
    EXPECT_EQ(fakes.host.pos, 50);
    EXPECT_EQ(fakes.host.pumps, 5);

    CFwImage none;
    setDisplay(none, 4, 4, [](int, int, int) { return 9; });
    none.WeaveDiagonal(2, 0.0, 0.0, 12);  // no background: nothing
    setGreyBackground(img, 8, 8, 1);
    img.WeaveDiagonal(0, 0.0, 0.0, 12);   // no radius: nothing
    EXPECT_EQ(px(none.dispPixels, 1, 1, 0), 9);
    EXPECT_FALSE(img.dispPixels);
}

TEST(FillDispColor, PaintsEveryPixelInBlueGreenRedOrder)
{
    InstalledFakes fakes;
    CFwImage img;
    setDisplay(img, 5, 3, varied);  // stride 16: one fill byte per row
    img.FillDispColor(colorRef(255, 0, 0));
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(rgbAt(img.dispPixels, x, row), (Rgb{255, 0, 0}));
    EXPECT_EQ(img.dispPixels.row(1)[15], 0xEE);  // fill bytes untouched
    EXPECT_EQ(fakes.host.pos, 3);

    CFwImage fresh;
    setGreyBackground(fresh, 2, 2, 7);
    fresh.FillDispColor(colorRef(1, 2, 3));
    EXPECT_EQ(rgbAt(fresh.dispPixels, 1, 1), (Rgb{1, 2, 3}));
    EXPECT_EQ(px(fresh.backPixels, 1, 1, 0), 7);
}

TEST(ComposeReversed, MaskZeroShowsTheOverPlane)
{
    // Every mask value against a few byte pairs, by the single-precision
    // 1/255 product the composition is defined with.
    const double f = static_cast<double>(1.0f / 255.0f);
    CFwImage img;
    setBackground(img, 256, 3, [](int, int row, int) { return row == 0 ? 255 : row == 1 ? 17 : 200; });
    img.overPixels = makePlane(256, 3, [](int, int row, int) { return row == 0 ? 0 : row == 1 ? 254 : 3; });
    img.maskPixels = makePlane(256, 3, [](int x, int, int) { return x; });
    img.maskChanged = 0;
    InstalledFakes fakes;
    img.ComposeReversed();
    for (int row = 0; row < 3; ++row)
        for (int m = 0; m < 256; ++m) {
            const int b = px(img.backPixels, m, row, 0), o = px(img.overPixels, m, row, 0);
            const int expected = static_cast<int>(std::trunc((o * (255 - m) + b * m) * f)) & 0xFF;
            ASSERT_EQ(px(img.dispPixels, m, row, 0), expected) << "mask " << m << " row " << row;
        }
    EXPECT_EQ(px(img.dispPixels, 0, 0, 1), 0);    // mask 0: the over byte
    EXPECT_EQ(px(img.dispPixels, 255, 0, 2), 255);  // mask 255: the background byte
    EXPECT_EQ(px(img.dispPixels, 128, 0, 0), 128);
    EXPECT_EQ(px(img.backPixels, 0, 0, 0), 255);  // the planes keep their roles
    EXPECT_EQ(img.maskChanged, 0);
    EXPECT_EQ(fakes.host.pos, 3);
    EXPECT_EQ(fakes.host.pumps, 0);

    img.FreeMask();
    img.FreeBack();
    img.ComposeReversed();  // a plane missing: nothing
    EXPECT_EQ(px(img.dispPixels, 128, 0, 0), 128);
}

TEST(ReadRawImageFileToMask, TakesTheFileSizeAndFillsWhatIsMissing)
{
    TempDir dir;
    CFwImage img;
    setDisplay(img, 2, 2, varied);
    img.maskChanged = 0;
    // 3 x 2, stride 12: the first row whole, the second one 5 bytes short.
    std::vector<unsigned char> rows(19);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<unsigned char>(i);
    writeRaw(dir.file("mask.tmp"), 3, 2, rows);
    img.ReadRawImageFileToMask(dir.file("mask.tmp").c_str());
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    ASSERT_TRUE(img.hasPlane(img.maskPixels));
    EXPECT_EQ(img.maskPixels.row(0)[11], 11);
    EXPECT_EQ(img.maskPixels.row(1)[6], 18);
    EXPECT_EQ(img.maskPixels.row(1)[7], 255);
    EXPECT_EQ(img.maskChanged, 0);
}

TEST(ReadRawImageFileToMask, RefusedFilesThrowAndChangeNothing)
{
    TempDir dir;
    writeRaw(dir.file("short.tmp"), 3, 0, {});
    {
        std::ofstream(dir.file("header.tmp"), std::ios::binary).write("\x03\0\0\0", 4);
    }
    writeRaw(dir.file("huge.tmp"), 30001, 1, {});
    writeRaw(dir.file("negative.tmp"), 4, -1, {});
    for (const char* name : {"missing.tmp", "header.tmp", "huge.tmp", "negative.tmp", "short.tmp"}) {
        CFwImage img;
        setDisplay(img, 2, 2, varied);
        img.maskPixels = makePlane(2, 2, [](int, int, int) { return 40; });
        EXPECT_THROW(img.ReadRawImageFileToMask(dir.file(name).c_str()), FileException) << name;
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(px(img.maskPixels, 1, 1, 2), 40);
    }
}
