// Geometry and tilings: pixel mappings on tiny pictures whose pixels are all
// different, the sizes, the row steps and the degenerate sizes.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Pixel (x, row) of the background carries the id 1 + x + 16 * row in its
// blue byte, 100 + the id in green and the row in red.
int idOf(int x, int row)
{
    return 1 + x + 16 * row;
}

void setIdBack(CFwImage& img, int w, int h)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(w, h, [](int x, int r, int c) { return c == 0 ? idOf(x, r) : c == 1 ? 100 + idOf(x, r) : r; });
}

// The background ids each display pixel came from, row by row (0 = black).
std::vector<std::vector<int>> displayIds(const CFwImage& img)
{
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < img.height; ++r) {
        std::vector<int> row;
        for (int x = 0; x < img.width; ++x)
            row.push_back(px(img.dispPixels, x, r, 0));
        rows.push_back(row);
    }
    return rows;
}

using Ids = std::vector<std::vector<int>>;

} // namespace

TEST(Geometry, FlipsTurnsAndMirrorsMapPixels)
{
    // Background 3 x 2, ids: row 0 = 1 2 3, row 1 = 17 18 19.
    using Op = std::function<void(CFwImage&)>;
    const struct {
        const char* name;
        Op op;
        int w, h;
        Ids ids;
    } cases[] = {
        {"FlipVertical", [](CFwImage& i) { i.FlipVertical(); }, 3, 2, {{17, 18, 19}, {1, 2, 3}}},
        {"FlipHorizontal", [](CFwImage& i) { i.FlipHorizontal(); }, 3, 2, {{3, 2, 1}, {19, 18, 17}}},
        {"FlipBoth", [](CFwImage& i) { i.FlipBoth(); }, 3, 2, {{19, 18, 17}, {3, 2, 1}}},
        {"Rotate180", [](CFwImage& i) { i.Rotate180(); }, 3, 2, {{19, 18, 17}, {3, 2, 1}}},
        // display (x, y) = background (W - 1 - y, x); the top-left display
        // pixel (0, 2) is the bottom-left background pixel (0, 0).
        {"RotateRight", [](CFwImage& i) { i.RotateRight(); }, 2, 3, {{3, 19}, {2, 18}, {1, 17}}},
        // display (x, y) = background (y, H - 1 - x); top-left is the source's top-right.
        {"RotateLeft", [](CFwImage& i) { i.RotateLeft(); }, 2, 3, {{17, 1}, {18, 2}, {19, 3}}},
        {"MirrorHalfH", [](CFwImage& i) { i.MirrorHalfH(); }, 3, 2, {{1, 2, 3}, {19, 18, 17}}},
        {"MirrorHalfV", [](CFwImage& i) { i.MirrorHalfV(); }, 3, 2, {{1, 18, 3}, {1, 18, 3}}},
        {"MirrorHalfBoth", [](CFwImage& i) { i.MirrorHalfBoth(); }, 3, 2, {{1, 18, 3}, {3, 18, 1}}},
    };
    for (const auto& c : cases) {
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, 3, 2);
        c.op(img);
        ASSERT_EQ(img.width, c.w) << c.name;
        ASSERT_EQ(img.height, c.h) << c.name;
        ASSERT_TRUE(img.hasPlane(img.dispPixels)) << c.name;
        EXPECT_EQ(displayIds(img), c.ids) << c.name;
        // Whole pixels move: green and red travel with blue.
        EXPECT_EQ(px(img.dispPixels, 1, 1, 1), 100 + c.ids[1][1]) << c.name;
        // The background is only read and keeps its size.
        EXPECT_EQ(img.backPixels.width(), 3) << c.name;
        EXPECT_EQ(px(img.backPixels, 2, 1, 0), idOf(2, 1)) << c.name;
        // One full row step per display row.
        EXPECT_EQ(fakes.host.pos, c.h) << c.name;
        EXPECT_EQ(fakes.host.frameDisables, c.h) << c.name;
        EXPECT_EQ(fakes.host.waitDepth, 0) << c.name;
    }
}

TEST(Geometry, TurnsAndFlipsOfPicturesLargerThanTheirBlocks)
{
    // 35 x 21 and 21 x 35: whole 16 x 16 blocks and partial ones at both edges.
    // Pixel bytes: column, row, and a mix of both.
    struct Mapping {
        const char* name;
        std::function<void(CFwImage&)> op;
        bool turns;
        // The background pixel (column, row) that display pixel (x, y) shows.
        std::function<std::pair<int, int>(int x, int y, int W, int H)> source;
    };
    const Mapping mappings[] = {
        {"RotateRight", [](CFwImage& i) { i.RotateRight(); }, true,
         [](int x, int y, int W, int) { return std::pair{W - 1 - y, x}; }},
        {"RotateLeft", [](CFwImage& i) { i.RotateLeft(); }, true,
         [](int x, int y, int, int H) { return std::pair{y, H - 1 - x}; }},
        {"FlipHorizontal", [](CFwImage& i) { i.FlipHorizontal(); }, false,
         [](int x, int y, int W, int) { return std::pair{W - 1 - x, y}; }},
        {"FlipBoth", [](CFwImage& i) { i.FlipBoth(); }, false,
         [](int x, int y, int W, int H) { return std::pair{W - 1 - x, H - 1 - y}; }},
    };
    for (auto [W, H] : {std::pair{35, 21}, std::pair{21, 35}, std::pair{16, 16}}) {
        for (const Mapping& m : mappings) {
            InstalledFakes fakes;
            CFwImage img;
            img.width = W;
            img.height = H;
            img.bytesPerPixel = 3;
            img.backPixels = makePlane(W, H, [](int x, int r, int c) { return c == 0 ? x : c == 1 ? r : (x * 7) ^ r; });
            m.op(img);
            const int w = m.turns ? H : W, h = m.turns ? W : H;
            ASSERT_EQ(img.width, w);
            ASSERT_EQ(img.height, h);
            int wrong = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const auto [sx, sy] = m.source(x, y, W, H);
                    for (int c = 0; c < 3; ++c)
                        wrong += px(img.dispPixels, x, y, c) != px(img.backPixels, sx, sy, c);
                }
                for (std::size_t f = 3 * static_cast<std::size_t>(w); f < img.dispPixels.stride(); ++f)
                    wrong += img.dispPixels.row(y)[f] != 0;  // fill bytes of the new display untouched
            }
            EXPECT_EQ(wrong, 0) << m.name << " " << W << "x" << H;
            EXPECT_EQ(fakes.host.pos, h) << m.name;
        }
    }

    // Four quarter turns give the picture back.
    InstalledFakes fakes;
    CFwImage img;
    setIdBack(img, 37, 5);
    const Plane original = img.backPixels.clone();
    for (int turn = 0; turn < 4; ++turn) {
        img.RotateRight();
        img.CopyDispToBack();
    }
    ASSERT_EQ(img.width, 37);
    ASSERT_EQ(img.height, 5);
    for (int r = 0; r < 5; ++r)
        for (int x = 0; x < 37; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(px(img.dispPixels, x, r, c), px(original, x, r, c)) << x << "," << r;
}

TEST(Geometry, ResizesSampleTheirSourceColumns)
{
    InstalledFakes fakes;
    CFwImage img;
    img.width = 3;
    img.height = 1;
    img.bytesPerPixel = 3;
    const int values[3] = {7, 100, 250};
    img.backPixels = makePlane(3, 1, [&](int x, int, int) { return values[x]; });

    // Nearest: x * 2 / 6 + 0.5 truncated -> columns 0, 0, 1, 1, 1, 2.
    img.ResizeNearest(6, 1);
    ASSERT_EQ(img.width, 6);
    EXPECT_EQ(displayIds(img), (Ids{{7, 7, 100, 100, 100, 250}}));
    EXPECT_EQ(fakes.host.pos, 0) << "ResizeNearest makes no row step";

    // Bilinear: columns 0, 1/3, 2/3, 1, 4/3, 5/3, each blend truncated
    // (7 * 2/3 + 100 / 3 = 37.99 -> 37).
    img.width = 3;
    img.ResizeBilinear(6, 1);
    ASSERT_EQ(img.width, 6);
    EXPECT_EQ(displayIds(img), (Ids{{7, 37, 68, 100, 150, 200}}));
    EXPECT_EQ(fakes.host.pos, 1);

    // Along the rows: 3 rows to 2 samples rows y * 2 / 2, that is 0 and 1.
    CFwImage tall;
    setIdBack(tall, 2, 3);
    tall.ResizeBilinear(1, 2);
    EXPECT_EQ(displayIds(tall), (Ids{{1}, {17}}));
}

TEST(Geometry, ShrinkSmoothAveragesBoxesAndSkipsTheIgnoreColour)
{
    InstalledFakes fakes;
    CFwImage img;
    img.width = 100;
    img.height = 1;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(100, 1, [](int x, int, int c) { return c == 0 ? x : 0; });

    // 100 -> 33: boxes of 3 pixels (99 / 33), means 3x + 1.
    img.ShrinkSmooth(33, 1, 0xFFFFFF);
    ASSERT_EQ(img.width, 33);
    for (int x = 0; x < 33; ++x)
        ASSERT_EQ(px(img.dispPixels, x, 0, 0), 3 * x + 1) << x;
    // 100 -> 50: one-pixel boxes at trunc(x * 99 / 50).
    img.width = 100;
    img.ShrinkSmooth(50, 1, 0xFFFFFF);
    EXPECT_EQ(px(img.dispPixels, 1, 0, 0), 1);
    EXPECT_EQ(px(img.dispPixels, 49, 0, 0), 97);
    // Pixels of the ignore colour (red in the low byte: blue 4, green 0, red 0)
    // are skipped: box 3, 4, 5 averages 3 and 4 only.
    img.width = 100;
    img.ShrinkSmooth(33, 1, 0x050000);
    EXPECT_EQ(px(img.dispPixels, 1, 0, 0), 3);
    // Enlarging gives empty boxes: the ignore colour.
    img.width = 100;
    img.ShrinkSmooth(200, 1, 0x030201);
    EXPECT_EQ(px(img.dispPixels, 7, 0, 0), 3);
    EXPECT_EQ(px(img.dispPixels, 7, 0, 1), 2);
    EXPECT_EQ(px(img.dispPixels, 7, 0, 2), 1);

    // A box that is entirely the ignore colour gives that colour.
    CFwImage white;
    setIdBack(white, 4, 4);
    white.backPixels = makePlane(4, 4, [](int, int, int) { return 255; });
    white.ShrinkSmooth(2, 2, 0xFFFFFF);
    EXPECT_EQ(px(white.dispPixels, 1, 1, 2), 255);
    EXPECT_EQ(fakes.host.pos, 1 + 1 + 1 + 1 + 2);
}

TEST(Geometry, ReducedTilings)
{
    // 4 x 4, n = 2: the reduced copy is 2 x 2 of one-pixel boxes, so reduced
    // (x, y) = background (x, y).
    const int r00 = idOf(0, 0), r10 = idOf(1, 0), r01 = idOf(0, 1), r11 = idOf(1, 1);
    {
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, 4, 4);
        img.TileReducedTranslucent(2);
        const Ids ids = displayIds(img);
        EXPECT_EQ(ids[0][0], idOf(0, 0));  // x + y even: the background
        EXPECT_EQ(ids[1][1], idOf(1, 1));
        EXPECT_EQ(ids[0][2], idOf(2, 0));
        EXPECT_EQ(ids[3][3], idOf(3, 3));
        EXPECT_EQ(ids[0][1], r10);  // x + y odd: reduced (x mod 2, y mod 2)
        EXPECT_EQ(ids[0][3], r10);
        EXPECT_EQ(ids[1][0], r01);
        EXPECT_EQ(ids[3][2], r01);
        EXPECT_EQ(ids[2][1], r10);
        EXPECT_EQ(fakes.host.pos, 2 + 4) << "reduced rows, then display rows";
    }
    {
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, 4, 4);
        img.TileReducedKaleidoscope(2);
        // Tile (even, even) mirrors both ways, (odd, odd) not at all.
        EXPECT_EQ(displayIds(img), (Ids{{r11, r01, r01, r11}, {r10, r00, r00, r10},
                                        {r10, r00, r00, r10}, {r11, r01, r01, r11}}));
    }
    {
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, 4, 4);
        img.TileReducedWoven(2);
        // w = h = 2, S = 4, d = 0.
        EXPECT_EQ(displayIds(img), (Ids{{r00, r10, r11, r10}, {r01, r11, r01, r00},
                                        {r00, r01, r11, r01}, {r10, r11, r10, r00}}));
    }
    {
        // Wider than high: the reduced copy (2 x 1) is transposed to 1 x 2;
        // S = 3 and tile pixel (1, 1) is never written.
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, 4, 2);
        img.TileReducedWoven(2);
        const int a = idOf(0, 0), b = idOf(1, 0);
        EXPECT_EQ(displayIds(img), (Ids{{a, b, a, a}, {b, 0, b, b}}));
    }
}

TEST(Geometry, DegenerateSizesStayInsideThePlanes)
{
    using Op = std::function<void(CFwImage&)>;
    const struct {
        const char* name;
        Op op;
        int w, h;
    } resizes[] = {
        {"ResizeBilinear", [](CFwImage& i) { i.ResizeBilinear(5, 4); }, 5, 4},
        {"ResizeNearest", [](CFwImage& i) { i.ResizeNearest(5, 4); }, 5, 4},
        {"ShrinkSmooth", [](CFwImage& i) { i.ShrinkSmooth(5, 4, 0); }, 5, 4},
        {"ShrinkSmooth to 1", [](CFwImage& i) { i.ShrinkSmooth(1, 1, 0); }, 1, 1},
    };
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 1}}) {
        for (const auto& c : resizes) {
            InstalledFakes fakes;
            CFwImage img;
            img.width = w;
            img.height = h;
            img.bytesPerPixel = 3;
            img.backPixels = makePlane(w, h, [](int, int, int) { return 200; });
            c.op(img);
            ASSERT_EQ(img.width, c.w) << c.name << " " << w << "x" << h;
            ASSERT_EQ(img.height, c.h);
            if (std::string(c.name) != "ShrinkSmooth") {
                // One source pixel per axis at most: every sample is near it.
                EXPECT_GE(px(img.dispPixels, c.w - 1, c.h - 1, 0), 199) << c.name << " " << w << "x" << h;
            }
        }
    }

    // A new size below 1 is refused without change.
    for (auto [nw, nh] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, -3}}) {
        for (int method = 0; method < 3; ++method) {
            InstalledFakes fakes;
            CFwImage img;
            setIdBack(img, 3, 2);
            setDisplay(img, 3, 2, [](int, int, int) { return 42; });
            img.backPixels = makePlane(3, 2, [](int, int, int) { return 1; });
            if (method == 0)
                img.ResizeBilinear(nw, nh);
            else if (method == 1)
                img.ResizeNearest(nw, nh);
            else
                img.ShrinkSmooth(nw, nh, 0);
            EXPECT_EQ(img.width, 3);
            EXPECT_EQ(img.height, 2);
            EXPECT_EQ(px(img.dispPixels, 2, 1, 0), 42);
            EXPECT_EQ(fakes.host.pos, 0);
        }
    }

    // Tilings with n < 1 or a reduced copy under one pixel copy the background.
    const Op tilings[] = {[](CFwImage& i) { i.TileReducedTranslucent(0); },
                          [](CFwImage& i) { i.TileReducedKaleidoscope(-2); },
                          [](CFwImage& i) { i.TileReducedWoven(5); },
                          [](CFwImage& i) { i.TileReducedTranslucent(4); }};
    for (const Op& op : tilings) {
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, 4, 3);
        op(img);
        EXPECT_EQ(displayIds(img), (Ids{{1, 2, 3, 4}, {17, 18, 19, 20}, {33, 34, 35, 36}}));
        EXPECT_EQ(fakes.host.pos, 3);
    }
    // Tilings of one-pixel pictures with n = 1.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 1}}) {
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, w, h);
        img.TileReducedWoven(1);
        img.TileReducedKaleidoscope(1);
        img.TileReducedTranslucent(1);
        EXPECT_TRUE(img.hasPlane(img.dispPixels));
    }
    // MirrorHalfH of a one-pixel-wide picture is the background.
    {
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, 1, 3);
        img.MirrorHalfH();
        EXPECT_EQ(displayIds(img), (Ids{{1}, {17}, {33}}));
    }
}

TEST(Geometry, ABackgroundOfAnotherSizeIsAbsent)
{
    using Op = std::function<void(CFwImage&)>;
    const Op ops[] = {
        [](CFwImage& i) { i.FlipVertical(); },   [](CFwImage& i) { i.FlipHorizontal(); },
        [](CFwImage& i) { i.FlipBoth(); },       [](CFwImage& i) { i.Rotate180(); },
        [](CFwImage& i) { i.RotateRight(); },    [](CFwImage& i) { i.RotateLeft(); },
        [](CFwImage& i) { i.ResizeBilinear(9, 9); }, [](CFwImage& i) { i.ResizeNearest(9, 9); },
        [](CFwImage& i) { i.ShrinkSmooth(1, 1, 0); }, [](CFwImage& i) { i.MirrorHalfH(); },
        [](CFwImage& i) { i.MirrorHalfV(); },    [](CFwImage& i) { i.MirrorHalfBoth(); },
        [](CFwImage& i) { i.TileReducedTranslucent(2); }, [](CFwImage& i) { i.TileReducedKaleidoscope(2); },
        [](CFwImage& i) { i.TileReducedWoven(2); },
    };
    for (const Op& op : ops) {
        InstalledFakes fakes;
        CFwImage img;
        setIdBack(img, 2, 2);
        img.width = 6;
        img.height = 5;
        op(img);
        EXPECT_EQ(img.width, 6);
        EXPECT_EQ(img.height, 5);
        EXPECT_FALSE(img.dispPixels);
        EXPECT_EQ(fakes.host.pos, 0);
    }
}
