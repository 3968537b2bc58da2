#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testing_support;

namespace {

// Background of w x h: blue and green hold the column (low and high byte),
// red holds the row, counted from the top.
void setColumns(CFwImage& img, int w, int h)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(w, h, [&](int x, int r, int c) { return c == 0 ? x & 0xFF : c == 1 ? x >> 8 : h - 1 - r; });
}

// Background of w x h: blue and green hold the row counted from the top.
void setRows(CFwImage& img, int w, int h)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(w, h, [&](int, int r, int c) { return c == 0 ? (h - 1 - r) & 0xFF : c == 1 ? (h - 1 - r) >> 8 : 100; });
}

int columnOf(const Plane& p, int x, int row)
{
    return px(p, x, row, 0) | px(p, x, row, 1) << 8;
}

std::vector<BYTE> bytes(const Plane& p)
{
    return {p.data(), p.data() + p.size()};
}

} // namespace

TEST(Roll, HorizontalWrapsTheWidthRoundACylinder)
{
    InstalledFakes fakes;
    CFwImage img;
    setColumns(img, 600, 2);
    img.RollHorizontal(0.0, 0);
    ASSERT_EQ(img.width, 190); // R = trunc(600 / 2pi) = 95
    EXPECT_EQ(img.dispPixels.width(), 190);
    EXPECT_EQ(img.backPixels.width(), 600);
    EXPECT_EQ(columnOf(img.dispPixels, 0, 0), 0);
    EXPECT_EQ(columnOf(img.dispPixels, 95, 0), 150); // theta = pi / 2
    EXPECT_EQ(columnOf(img.dispPixels, 95, 1), 150);
    EXPECT_EQ(px(img.dispPixels, 95, 1, 2), 0);      // rows stay in place
    EXPECT_GT(columnOf(img.dispPixels, 189, 0), 250);
    EXPECT_EQ(fakes.host.pumps, 2);

    CFwImage turned;
    setColumns(turned, 600, 2);
    turned.RollHorizontal(0.0, 10);
    EXPECT_EQ(columnOf(turned.dispPixels, 95, 0), 160);
}

TEST(Roll, VerticalWrapsTheHeight)
{
    InstalledFakes fakes;
    CFwImage img;
    setRows(img, 3, 600);
    img.RollVertical(0.0, 0);
    ASSERT_EQ(img.height, 190);
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.dispPixels.height(), 190);
    EXPECT_EQ(img.backPixels.height(), 600);
    // New row 95 from the top (stored row 94) shows row 150 from the top.
    EXPECT_EQ(columnOf(img.dispPixels, 2, 94), 150);
    EXPECT_EQ(columnOf(img.dispPixels, 0, 189), 0); // the top row stays on top
    EXPECT_EQ(fakes.host.pos, 190);                 // one step per new row
}

TEST(Roll, ShadingGrowsWithTheDepthBehindTheFrontLine)
{
    InstalledFakes fakes;
    for (bool vertical : {false, true}) {
        CFwImage img;
        img.width = vertical ? 2 : 600;
        img.height = vertical ? 600 : 2;
        img.bytesPerPixel = 3;
        img.backPixels = makePlane(img.width, img.height, [](int, int, int c) { return 100 + c; });
        // k = -0.5: raised by 0.5 per pixel of depth; depth 95 at the edge.
        if (vertical)
            img.RollVertical(-0.5, 0);
        else
            img.RollHorizontal(-0.5, 0);
        const auto at = [&](int j, int c) { return vertical ? px(img.dispPixels, 0, 189 - j, c) : px(img.dispPixels, j, 0, c); };
        EXPECT_EQ(at(0, 0), 147) << vertical;  // trunc(100 + 47.5)
        EXPECT_EQ(at(0, 2), 149) << vertical;
        EXPECT_EQ(at(95, 0), 100) << vertical; // the front line
        EXPECT_EQ(at(189, 0), 140) << vertical; // depth 81.2 at the far edge
    }
    CFwImage dark;
    dark.width = 600;
    dark.height = 1;
    dark.bytesPerPixel = 3;
    dark.backPixels = makePlane(600, 1, [](int, int, int) { return 100; });
    dark.RollHorizontal(5.0, 0);
    EXPECT_EQ(px(dark.dispPixels, 0, 0, 0), 0); // clamped
}

TEST(Roll, AnglesZeroAndFullTurnAgree)
{
    InstalledFakes fakes;
    for (bool vertical : {false, true}) {
        CFwImage zero, full;
        for (CFwImage* img : {&zero, &full}) {
            img->width = vertical ? 5 : 80;
            img->height = vertical ? 80 : 5;
            img->bytesPerPixel = 3;
            img->backPixels = makePlane(img->width, img->height, [](int x, int r, int c) { return (x * 31 + r * 17 + c) & 0xFF; });
        }
        const int a360 = 80; // trunc(360 * 80 * 0.002777777777777778)
        if (vertical) {
            zero.RollVertical(-0.1, 0);
            full.RollVertical(-0.1, a360);
        } else {
            zero.RollHorizontal(-0.1, 0);
            full.RollHorizontal(-0.1, a360);
        }
        EXPECT_EQ(bytes(zero.dispPixels), bytes(full.dispPixels)) << vertical;
    }
}

TEST(Roll, TooSmallAPictureOrANegativeOffsetIsKept)
{
    InstalledFakes fakes;
    const struct {
        bool vertical;
        int w, h, a;
    } cases[] = {
        {false, 6, 4, 0}, {true, 4, 6, 0}, {false, 1, 4, 0}, {false, 40, 4, -1}, {true, 4, 40, -5},
    };
    for (const auto& c : cases) {
        CFwImage img;
        img.width = c.w;
        img.height = c.h;
        img.bytesPerPixel = 3;
        img.backPixels = makePlane(c.w, c.h, [](int x, int, int) { return x; });
        img.dispPixels = makePlane(c.w, c.h, [](int, int r, int) { return r + 1; });
        const std::vector<BYTE> before = bytes(img.dispPixels);
        if (c.vertical)
            img.RollVertical(0.0, c.a);
        else
            img.RollHorizontal(0.0, c.a);
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        EXPECT_EQ(bytes(img.dispPixels), before) << c.w << "x" << c.h << " a " << c.a;
    }
    EXPECT_EQ(fakes.host.pumps, 0);

    CFwImage seven; // the smallest picture that rolls: R = 1
    setColumns(seven, 7, 1);
    seven.RollHorizontal(0.0, 0);
    EXPECT_EQ(seven.width, 2);
}
