// Glass cells and the square pyramid, against a literal pixel-by-pixel
// rendering of the same cells through polygon regions.
#include "CFwImage.h"
#include "EffectTestSupport.h"
#include "Fakes.h"
#include "PolygonRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

using namespace testing_support;
using platform::Point;
using platform::PolygonRegion;

namespace {

// literalGlass indexes its per-shape tables with these values, and the first test casts its loop
// counter 0..2 to a Shape while calling the member at the same index. So Triangles, Diamonds and
// Hexagons must stay 0, 1 and 2.
enum Shape { Triangles, Diamonds, Hexagons };

void setPattern(CFwImage& img, int w, int h)
{
    // Channels differ through the c term and neighbouring pixels differ through the x and y terms,
    // so a copy from the wrong position or channel changes the comparison.
    setBackground(img, w, h, [](int x, int y, int c) { return (x * 41 + y * 13 + c * 71 + x * y * 5) % 256; });
    // The display starts at 3 in every byte, so a pixel that no cell paints still shows the old
    // display.
    img.dispPixels = makePlane(w, h, [](int, int, int) { return 3; });
}

PolygonRegion region(std::vector<Point> pts)
{
    return PolygonRegion(pts);
}

// Every cell: gather (mirrors, then the nearest pixel), sort, then the paint
// rectangle scanned position by position with region hit tests.
Plane literalGlass(const CFwImage& img, Shape shape, int a, int b)
{
    // Starting from the display means that pixels covered by neither region of any cell keep their
    // value.
    Plane out = img.dispPixels.clone();
    const int w = img.width, h = img.height;
    // Per-shape tables indexed by Shape. For hexagons with b = 10, bands start at -(10/3) = -3 and
    // step 4*10/3 - 1 = 12. A picture 30 high then gets bands at y = -3, 9, 21, 33, the counts the
    // progress test uses.
    const int firstY[] = {0, -b, -(b / 3)}, stepY[] = {b, b, 4 * b / 3 - 1};
    // The gather window covers rows y+gatherOff to y+gatherOff+gatherRows-1 and columns x-a to
    // x+a-1. For diamonds it starts 2b rows above the band, and for hexagons b rows above.
    const int gatherOff[] = {0, -2 * b, -b}, gatherRows[] = {b, 2 * b, 2 * b};
    // paintRows never exceeds gatherRows (b, 1.5b and 5b/3 against b, 2b and 2b), so the paint
    // index k stays below n and both buf[k] and buf[n-1-k] stay inside the gathered samples.
    const int paintRows[] = {b, b + b / 2, b + 2 * b / 3};
    // Samples per channel gathered for one cell; triangles with a = 4 and b = 5 give 5 * 8 = 40.
    const int n = gatherRows[shape] * 2 * a;
    std::vector<BYTE> buf[3];
    // Both loops run one cell past the right and bottom edges, so partly visible border cells are
    // painted too. Later cells overwrite earlier ones where their regions overlap.
    for (int y = firstY[shape]; y < h + b; y += stepY[shape]) {
        for (int x = 0; x < w + a; x += a) {
            for (auto& v : buf)
                v.clear();
            for (int r = y + gatherOff[shape]; r < y + gatherOff[shape] + gatherRows[shape]; ++r)
                for (int c = x - a; c < x + a; ++c) {
                    // Candidates are tried in order: the position itself, its point mirror through
                    // (y, x), the column mirror, then the row mirror. The first one inside the
                    // picture wins; otherwise the clamped nearest pixel set on the next line is
                    // kept. With x = 0 and w = 5, column c = -3 maps to 2*0 - (-3) = 3.
                    const int tries[4][2] = {{r, c}, {2 * y - r, 2 * x - c}, {r, 2 * x - c}, {2 * y - r, c}};
                    int rr = std::clamp(r, 0, h - 1), cc = std::clamp(c, 0, w - 1);
                    for (const auto& t : tries)
                        if (t[0] >= 0 && t[0] < h && t[1] >= 0 && t[1] < w) {
                            rr = t[0], cc = t[1];
                            break;
                        }
                    for (int k = 0; k < 3; ++k)
                        buf[k].push_back(px(img.backPixels, cc, rr, k));
                }
            // Each channel is sorted on its own, so a painted pixel can combine channel values
            // that came from different source pixels.
            for (auto& v : buf)
                std::sort(v.begin(), v.end());
            // p1 is the cell's own shape in the box from (x, y) to (x+a, y+b). p2 is the
            // interlocking neighbour: for triangles, the inverted triangle sharing p1's left edge;
            // for diamonds and hexagons, the same shape moved -a/2 across and b/2 or 2b/3 down.
            PolygonRegion p1, p2;
            if (shape == Triangles) {
                p1 = region({{x, y}, {x + a, y}, {x + a / 2, y + b}});
                p2 = region({{x, y}, {x + a / 2, y + b}, {x - a / 2, y + b}});
            } else if (shape == Diamonds) {
                p1 = region({{x + a / 2, y}, {x + a, y + b / 2}, {x + a / 2, y + b}, {x, y + b / 2}});
                p2 = region({{x, y + b / 2}, {x + a / 2, y + b}, {x, y + b + b / 2}, {x - a / 2, y + b}});
            } else {
                std::vector<Point> hex = {{x + a / 2, y}, {x + a, y + b / 3}, {x + a, y + 2 * b / 3},
                                          {x + a / 2, y + b}, {x, y + 2 * b / 3}, {x, y + b / 3}};
                p1 = region(hex);
                for (Point& q : hex)
                    q.x -= a / 2, q.y += 2 * b / 3;
                p2 = region(hex);
            }
            // k counts every position of the paint rectangle, including positions clipped by the
            // picture edge, because continue still runs ++k. The sample a position receives
            // therefore depends only on its place in the cell.
            int k = 0;
            for (int r = y; r < y + paintRows[shape]; ++r)
                for (int c = x - a; c < x + a; ++c, ++k) {
                    if (r < 0 || r >= h || c < 0 || c >= w)
                        continue;
                    for (int ch = 0; ch < 3; ++ch) {
                        // p1 is tested first, so a pixel inside both regions takes p1's value. p1
                        // reads the sorted samples upward from the lowest, and p2 reads them
                        // downward from the highest.
                        if (p1.contains(c, r))
                            out.row(r)[3 * c + ch] = buf[ch][static_cast<std::size_t>(k)];
                        else if (p2.contains(c, r))
                            out.row(r)[3 * c + ch] = buf[ch][static_cast<std::size_t>(n - 1 - k)];
                    }
                }
        }
    }
    return out;
}

Plane literalPyramid(const CFwImage& img, int a, int b, int c, int d)
{
    Plane out = img.dispPixels.clone();
    const int w = img.width, h = img.height;
    // Bands step by half a block height, so successive rows of diamond-shaped blocks interlock.
    for (int y = -b; y < h; y += b / 2) {
        // Alternate bands shift by half a block. With b = 12, y = -12 gives -12 / -6 = 2,
        // remainder 0, so x0 = -a. y = -6 gives remainder 1, so x0 = -a/2. y = 6 gives -1 % 2 =
        // -1, so x0 = -3a/2, which is again half a block off -a.
        const int x0 = (a / 2) * ((y / (-(b / 2))) % 2) - a;
        for (int x = x0; x < w; x += a) {
            // B, R, T and L are the midpoints of the block's top, right, bottom and left edges,
            // and P is the apex at offset (c, d), which may lie outside the block. Each face is
            // one triangle of the diamond BRTL meeting at P.
            const Point B{x + a / 2, y}, R{x + a, y + b / 2}, T{x + a / 2, y + b}, L{x, y + b / 2}, P{x + c, y + d};
            const PolygonRegion face[4] = {region({B, R, P}), region({R, T, P}), region({T, L, P}), region({L, B, P})};
            std::array<std::vector<BYTE>, 3> buf[4];
            // Each face buffer has a*b slots, the block's pixel count, prefilled with 255. A face
            // takes at most one sample per pixel in each pass, so next never runs past the end,
            // and unused 255 slots sort to the back.
            for (auto& f : buf)
                for (auto& v : f)
                    v.assign(static_cast<std::size_t>(a * b), 255);
            std::size_t next[4] = {0, 0, 0, 0};
            auto inPicture = [&](int col, int row) { return col >= 0 && col < w && row >= 0 && row < h; };
            for (int row = y; row < y + b; ++row)
                for (int col = x; col < x + a; ++col) {
                    if (!inPicture(col, row))
                        continue;
                    // A pixel goes to the first face in the order 0, 3, 1, 2 that contains it, so
                    // a pixel on a shared edge is gathered only once.
                    for (int f : {0, 3, 1, 2})
                        if (face[f].contains(col, row)) {
                            for (int k = 0; k < 3; ++k)
                                buf[f][k][next[f]] = px(img.backPixels, col, row, k);
                            ++next[f];
                            break;
                        }
                }
            for (auto& f : buf)
                for (auto& v : f)
                    std::sort(v.begin(), v.end());
            // The counters restart so the paint passes read each sorted buffer from its smallest
            // value.
            std::fill(std::begin(next), std::end(next), 0);
            auto paint = [&](int col, int row, std::initializer_list<int> order) {
                if (!inPicture(col, row))
                    return;
                for (int f : order)
                    if (face[f].contains(col, row)) {
                        for (int k = 0; k < 3; ++k)
                            out.row(row)[3 * col + k] = buf[f][k][next[f]];
                        ++next[f];
                        return;
                    }
            };
            // Faces 0 and 3 are painted scanning down from row y. Faces 1 and 2, which share T on
            // the bottom edge, are painted scanning up from the block's last row.
            for (int row = y; row < y + b; ++row)
                for (int col = x; col < x + a; ++col)
                    paint(col, row, {0, 3});
            for (int row = y + b - 1; row >= y; --row)
                for (int col = x; col < x + a; ++col)
                    paint(col, row, {1, 2});
        }
    }
    return out;
}

bool samePixels(const Plane& a, const Plane& b, int w, int h)
{
    // Only the first 3*w bytes of each row are compared, so any bytes after a row's last pixel are
    // ignored.
    for (int y = 0; y < h; ++y)
        if (std::memcmp(a.row(y), b.row(y), 3 * static_cast<std::size_t>(w)) != 0)
            return false;
    return true;
}

} // namespace

TEST(GlassCells, EqualTheLiteralCellRendering)
{
    InstalledFakes fakes;
    // Member pointers in Shape order, matched to literalGlass through the same index s.
    void (CFwImage::*methods[])(int, int) = {&CFwImage::GlassTriangles, &CFwImage::GlassDiamonds,
                                             &CFwImage::GlassHexagons};
    const struct {
        int w, h, a, b;
    } cases[] = {
        {33, 27, 4, 5}, {40, 31, 7, 3}, {25, 25, 10, 10}, {29, 22, 3, 2},
        // Pictures smaller than the gather window: some positions have no
        // mirror inside and take the nearest pixel.
        {5, 4, 6, 7}, {2, 9, 3, 4},
    };
    // Each case and shape builds a fresh image, so no effect sees another's output.
    for (const auto& c : cases)
        for (int s = 0; s < 3; ++s) {
            CFwImage img;
            setPattern(img, c.w, c.h);
            const Plane expected = literalGlass(img, static_cast<Shape>(s), c.a, c.b);
            (img.*methods[s])(c.a, c.b);
            EXPECT_TRUE(samePixels(img.dispPixels, expected, c.w, c.h))
                << "shape " << s << " " << c.w << "x" << c.h << " cells " << c.a << "x" << c.b;
        }
}

TEST(SquarePyramid, EqualsTheLiteralFaceRendering)
{
    InstalledFakes fakes;
    const struct {
        int w, h, a, b, c, d;
    } cases[] = {
        {50, 43, 12, 12, 6, 6},  // apex in the centre: four equal faces
        {41, 37, 8, 10, 3, 7},   // apex off centre
        {30, 26, 7, 5, 9, -2},   // apex outside the block
        {9, 7, 20, 16, 10, 8},   // one block larger than the picture
    };
    for (const auto& c : cases) {
        CFwImage img;
        setPattern(img, c.w, c.h);
        const Plane expected = literalPyramid(img, c.a, c.b, c.c, c.d);
        img.SquarePyramid(c.a, c.b, c.c, c.d);
        EXPECT_TRUE(samePixels(img.dispPixels, expected, c.w, c.h)) << c.w << "x" << c.h << " block " << c.a << "x" << c.b;
    }
}

TEST(GlassCells, FlatPictureStaysFlatAndBadSizesChangeNothing)
{
    InstalledFakes fakes;
    const std::function<void(CFwImage&)> flatCases[] = {
        [](CFwImage& i) { i.GlassTriangles(10, 10); },
        [](CFwImage& i) { i.GlassDiamonds(4, 7); },
        [](CFwImage& i) { i.GlassHexagons(5, 6); },
        [](CFwImage& i) { i.SquarePyramid(40, 40, 20, 20); },
        [](CFwImage& i) { i.SquarePyramid(8, 12, 2, 9); },
    };
    for (const auto& effect : flatCases) {
        CFwImage img;
        // With every background pixel alike, sorting and mirroring only move equal values. Bytes
        // 0, 1 and 2 hold 20, 70 and 120, which rgbAt lists as {120, 70, 20}.
        setBackground(img, 31, 23, [](int, int, int c) { return 20 + 50 * c; });
        img.dispPixels = img.backPixels.clone();
        effect(img);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 31; ++x)
                ASSERT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{120, 70, 20})) << x << "," << y;
    }

    // These are zero, negative and one-row sizes. With b = 1, the literal hexagon step 4*b/3 - 1
    // and the pyramid step b/2 are both 0. Every bad case must leave both the progress position
    // and the display unchanged.
    const std::function<void(CFwImage&)> badCases[] = {
        [](CFwImage& i) { i.GlassTriangles(0, 5); },  [](CFwImage& i) { i.GlassDiamonds(5, 0); },
        [](CFwImage& i) { i.GlassHexagons(5, 1); },   [](CFwImage& i) { i.GlassHexagons(-3, 5); },
        [](CFwImage& i) { i.SquarePyramid(4, 1, 2, 1); }, [](CFwImage& i) { i.SquarePyramid(0, 8, 0, 4); },
    };
    for (const auto& effect : badCases) {
        CFwImage img;
        setPattern(img, 12, 9);
        const Plane before = img.dispPixels.clone();
        // The fakes are shared by all cases, so the position is reset before each one.
        fakes.host.pos = 0;
        effect(img);
        EXPECT_EQ(fakes.host.pos, 0);
        EXPECT_TRUE(samePixels(img.dispPixels, before, 12, 9));
    }
}

TEST(GlassCells, ProgressAdvancesPerBandOfCells)
{
    InstalledFakes fakes;
    const struct {
        std::function<void(CFwImage&)> effect;
        int expected;
    } cases[] = {
        {[](CFwImage& i) { i.GlassTriangles(10, 10); }, 4 * 10},      // y = 0, 10, 20, 30 < 40
        {[](CFwImage& i) { i.GlassDiamonds(10, 10); }, 5 * 10},       // y = -10 .. 30
        {[](CFwImage& i) { i.GlassHexagons(10, 10); }, 4 * 10},       // y = -3, 9, 21, 33 (step 12)
        {[](CFwImage& i) { i.SquarePyramid(40, 40, 20, 20); }, 4 * 20}, // y = -40, -20, 0, 20
    };
    // Each band advances the host position by a fixed amount: 10 for the glass shapes and 20 for
    // the pyramid, times the band counts listed beside the cases.
    for (const auto& c : cases) {
        CFwImage img;
        setPattern(img, 30, 30);
        fakes.host.pos = 0;
        c.effect(img);
        EXPECT_EQ(fakes.host.pos, c.expected);
    }
}
