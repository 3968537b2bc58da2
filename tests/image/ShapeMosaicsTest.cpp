// Cell spans, the triangular lattice, the shape mosaics and the disc and
// sphere patterns.
#include "CFwImage.h"
#include "EffectTestSupport.h"
#include "Fakes.h"
#include "PolygonRegion.h"
#include "effects/TriangleLattice.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace testing_support;
using effects::CellPolygon;
using effects::LatticeCell;
using effects::TriangleLattice;

namespace {

// How many cells hold each pixel of a w x h picture (box and picture clipped).
std::vector<int> coverage(int w, int h, const std::function<void(const std::function<void(const LatticeCell&)>&)>& cells)
{
    std::vector<int> count(static_cast<std::size_t>(w) * h, 0);
    cells([&](const LatticeCell& cell) {
        effects::forEachCellRow(cell.polygon(), cell.boxLeft, cell.boxBottom, cell.boxRight, cell.boxTop, w, h,
                                [&](int y, const effects::Span* spans, int n) {
                                    for (int s = 0; s < n; ++s)
                                        for (int x = spans[s].x0; x < spans[s].x1; ++x)
                                            ++count[static_cast<std::size_t>(y) * w + x];
                                });
    });
    return count;
}

// Background from a small hash, display a copy of it (as the commands leave it).
void setPattern(CFwImage& img, int w, int h)
{
    setBackground(img, w, h, [](int x, int y, int c) { return (x * 37 + y * 91 + c * 53 + x * y * 7) % 256; });
    img.dispPixels = img.backPixels.clone();
}

// The mosaic by the literal rule: each cell's box scanned pixel by pixel
// against a polygon region, the integer mean painted.
Plane literalMosaic(const CFwImage& img, const std::function<void(const std::function<void(const LatticeCell&)>&)>& cells)
{
    Plane out = img.dispPixels.clone();
    cells([&](const LatticeCell& cell) {
        const platform::PolygonRegion region(std::span<const platform::Point>(cell.corners, cell.count));
        int sum[3] = {0, 0, 0}, count = 0;
        for (int y = cell.boxBottom; y <= cell.boxTop; ++y)
            for (int x = cell.boxLeft; x <= cell.boxRight; ++x)
                if (x >= 0 && x < img.width && y >= 0 && y < img.height && region.contains(x, y)) {
                    for (int c = 0; c < 3; ++c)
                        sum[c] += px(img.backPixels, x, y, c);
                    ++count;
                }
        for (int y = cell.boxBottom; y <= cell.boxTop; ++y)
            for (int x = cell.boxLeft; x <= cell.boxRight; ++x)
                if (x >= 0 && x < img.width && y >= 0 && y < img.height && region.contains(x, y))
                    for (int c = 0; c < 3; ++c)
                        out.row(y)[3 * x + c] = static_cast<BYTE>(count ? sum[c] / count : 0);
    });
    return out;
}

bool samePixels(const Plane& a, const Plane& b, int w, int h)
{
    for (int y = 0; y < h; ++y)
        if (std::memcmp(a.row(y), b.row(y), 3 * static_cast<std::size_t>(w)) != 0)
            return false;
    return true;
}

} // namespace

TEST(CellPolygon, SpansEqualPolygonRegionSpans)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 4000; ++trial) {
        const int count = 3 + static_cast<int>(rng() % 6);
        const int range = trial % 2 ? 40 : 6; // small ranges give many degenerate edges
        std::vector<platform::Point> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back({static_cast<int>(rng() % (2 * range + 1)) - range,
                           static_cast<int>(rng() % (2 * range + 1)) - range});
        const platform::PolygonRegion region(pts);
        const CellPolygon cell(pts.data(), count);
        for (int y = -range - 1; y <= range + 1; ++y) {
            effects::Span spans[CellPolygon::kMaxSpans];
            const int n = cell.rowSpans(y, spans);
            const auto expected = region.rowSpans(y);
            ASSERT_TRUE(std::equal(spans, spans + n, expected.begin(), expected.end())) << "trial " << trial << " row " << y;
        }
    }
}

TEST(TriangleLattice, ConstantsAndFirstPoints)
{
    const struct {
        int a, h, y0, half;
    } cases[] = {{20, 17, -2, 10}, {5, 4, 0, 2}, {2, 1, 0, 1}, {7, 6, 0, 3}, {100, 87, -13, 50}};
    for (const auto& c : cases) {
        const TriangleLattice t(c.a, 10, 10, 2, 1);
        EXPECT_EQ(t.h, c.h) << c.a;
        EXPECT_EQ(t.y0, c.y0) << c.a;
        EXPECT_EQ(t.half, c.half) << c.a;
    }
    // 100 x 50 with side 20: -20 + 6 * 20 >= 100 and -20 + 5 * 17 >= 50.
    const TriangleLattice t(20, 100, 50, 2, 1);
    EXPECT_EQ(t.n, 8);
    EXPECT_EQ(t.f, 6);
    EXPECT_EQ(TriangleLattice(20, 100, 50, 3, 2).n, 9);
    EXPECT_EQ(TriangleLattice(20, 100, 50, 3, 2).f, 7);
    EXPECT_EQ(t.p(0, 0), (platform::Point{-20, -20}));
    EXPECT_EQ(t.l(0, 0), (platform::Point{-30, -2}));
    EXPECT_EQ(t.rt(0, 0), (platform::Point{-10, -2}));
    EXPECT_EQ(t.rt(0, 1), (platform::Point{10, -2}));
    EXPECT_EQ(t.p(1, 0), (platform::Point{-10, -2}));  // on R of band 0
    EXPECT_EQ(t.l(1, 0), (platform::Point{-20, 15}));
    EXPECT_EQ(t.p(2, 1), (platform::Point{0, 15}));    // on L of band 1
}

TEST(TriangleLattice, TrianglesDiamondsAndDiscHexagonsCoverEveryPixelOnce)
{
    const struct {
        int w, h;
    } sizes[] = {{37, 29}, {50, 41}, {23, 61}, {3, 2}};
    for (const auto& s : sizes) {
        for (int side : {2, 5, 6, 9, 20}) {
            const TriangleLattice tri(side, s.w, s.h, 2, 1);
            const TriangleLattice hex(side, s.w, s.h, 3, 2);
            const std::vector<int> counts[] = {
                coverage(s.w, s.h, [&](const auto& fn) { effects::forEachTriangleCell(tri, fn); }),
                coverage(s.w, s.h, [&](const auto& fn) { effects::forEachDiamondCell(tri, fn); }),
                coverage(s.w, s.h, [&](const auto& fn) { effects::forEachHexagonCell(hex, fn); }),
            };
            for (int k = 0; k < 3; ++k)
                for (std::size_t i = 0; i < counts[k].size(); ++i)
                    ASSERT_EQ(counts[k][i], 1) << "lattice " << k << " size " << s.w << "x" << s.h << " side " << side
                                               << " pixel " << i % s.w << "," << i / s.w;
        }
    }
}

TEST(ShapeMosaics, EqualTheLiteralCellScanAndLeaveUncoveredPixels)
{
    InstalledFakes fakes;
    using Cells = std::function<void(const std::function<void(const LatticeCell&)>&)>;
    bool sawUncovered = false;
    for (int w : {31, 40, 47}) {
        for (int side : {5, 8}) {
            const int h = 23;
            const TriangleLattice tri(side, w, h, 2, 1), hex(side, w, h, 2, 2);
            const struct {
                void (CFwImage::*method)(int);
                Cells cells;
            } mosaics[] = {
                {&CFwImage::TriangleMosaic, [&](const auto& fn) { effects::forEachTriangleCell(tri, fn); }},
                {&CFwImage::DiamondMosaic, [&](const auto& fn) { effects::forEachDiamondCell(tri, fn); }},
                {&CFwImage::HexagonMosaic, [&](const auto& fn) { effects::forEachHexagonCell(hex, fn); }},
            };
            for (const auto& m : mosaics) {
                CFwImage img;
                setPattern(img, w, h);
                // A display unlike the background shows which pixels no cell holds.
                img.dispPixels = makePlane(w, h, [](int, int, int) { return 1; });
                const Plane expected = literalMosaic(img, m.cells);
                (img.*m.method)(side);
                ASSERT_TRUE(samePixels(img.dispPixels, expected, w, h)) << w << " side " << side;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (rgbAt(img.dispPixels, x, y) == (Rgb{1, 1, 1})) {
                            sawUncovered = true;
                            EXPECT_EQ(m.method, &CFwImage::HexagonMosaic);
                            EXPECT_GE(x, w - 2 * side) << "uncovered pixel away from the right edge";
                        }
            }
        }
    }
    EXPECT_TRUE(sawUncovered); // the hexagon lattice stops short of the right edge for some widths
}

TEST(ShapeMosaics, FlatPictureStaysFlatUnderEveryMosaicAndDiscPattern)
{
    InstalledFakes fakes;
    const std::function<void(CFwImage&)> effects[] = {
        [](CFwImage& i) { i.TriangleMosaic(6); },
        [](CFwImage& i) { i.DiamondMosaic(7); },
        [](CFwImage& i) { i.HexagonMosaic(5); },
        [](CFwImage& i) { i.Discs(9, 0.5, 90, 60, 30); },
        [](CFwImage& i) { i.Spheres(9, 0, 0, 0.7, 90, 60, 30, 3); },
        [](CFwImage& i) { i.RaisedDiscs(9, 0, 0, 0.8); },
        [](CFwImage& i) { i.PatternedSpheres(9, 0, 0, 0.6, 90, 60, 30, 0); },
        [](CFwImage& i) { i.PatternedDiscs(9, 0.5, 90, 60, 30); },
    };
    for (const auto& effect : effects) {
        CFwImage img;
        setBackground(img, 29, 21, [](int, int, int c) { return 30 + 30 * c; });
        img.dispPixels = img.backPixels.clone();
        effect(img);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 29; ++x)
                ASSERT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{90, 60, 30})) << x << "," << y;
    }
}

TEST(ShapeMosaics, MosaicsStepOncePerBandByTheBandHeightAndRefuseSideBelowTwo)
{
    InstalledFakes fakes;
    CFwImage img;
    setPattern(img, 100, 50); // side 20: n = 8, f = 6 (7 for hexagons)
    img.TriangleMosaic(20);
    EXPECT_EQ(fakes.host.pos, 5 * 17);
    fakes.host.pos = 0;
    img.DiamondMosaic(20);
    EXPECT_EQ(fakes.host.pos, (3 + 2) * 17);
    fakes.host.pos = 0;
    img.HexagonMosaic(20);
    EXPECT_EQ(fakes.host.pos, (3 + 2) * 17);

    CFwImage bad;
    setPattern(bad, 10, 10);
    const Plane before = bad.dispPixels.clone();
    fakes.host.pos = 0;
    for (int side : {1, 0, -4}) {
        bad.TriangleMosaic(side);
        bad.HexagonMosaic(side);
        bad.Discs(side, 0.5, 1, 2, 3);
        bad.HueGradientHexagonRotation(side, 5, 0);
    }
    EXPECT_EQ(fakes.host.pos, 0);
    EXPECT_TRUE(samePixels(bad.dispPixels, before, 10, 10));
}

// A disc pattern's inside test at a pixel exactly one radius from a cell
// centre: inside only when spacing * (radius / spacing) rounds above it.
TEST(Discs, RadiusProductDecidesTheBoundaryPixel)
{
    InstalledFakes fakes;
    const struct {
        int spacing, radius;
        bool inside;
    } cases[] = {{20, 16, false}, {25, 7, true}, {22, 15, false}};
    for (const auto& c : cases) {
        const double ratio = static_cast<double>(c.radius) / c.spacing;
        CFwImage img;
        setGreyBackground(img, 120, 120, 50);
        img.dispPixels = img.backPixels.clone();
        img.PatternedDiscs(c.spacing, ratio, 200, 200, 200);
        // A cell well inside the picture: its centre is the integer mean of its corners.
        const TriangleLattice t(c.spacing, 120, 120, 3, 2);
        const LatticeCell cell = effects::hexagonCell(t, 2, 3);
        int cx = 0, cy = 0;
        for (const auto& p : cell.corners)
            cx += p.x, cy += p.y;
        cx /= 6, cy /= 6;
        ASSERT_TRUE(cx + c.radius < 120 && cy < 120 && cx >= 0 && cy >= 0);
        EXPECT_EQ(rgbAt(img.dispPixels, cx, cy), (Rgb{50, 50, 50}));
        EXPECT_EQ(rgbAt(img.dispPixels, cx + c.radius, cy), c.inside ? (Rgb{50, 50, 50}) : (Rgb{200, 200, 200}))
            << c.spacing << "/" << c.radius;
        EXPECT_EQ(rgbAt(img.dispPixels, cx + c.radius - 1, cy), (Rgb{50, 50, 50}));
    }
}

TEST(Discs, ShadingByDistanceFromCentreOrHighlight)
{
    InstalledFakes fakes;
    const TriangleLattice t(20, 90, 90, 3, 2);
    const LatticeCell cell = effects::hexagonCell(t, 2, 3);
    int cx = 0, cy = 0;
    for (const auto& p : cell.corners)
        cx += p.x, cy += p.y;
    cx /= 6, cy /= 6;

    // Raised discs: + 50 at the centre, - trunc(5 * distance) round it, the
    // rest untouched (here a ring beyond the radius 10).
    CFwImage raised;
    setGreyBackground(raised, 90, 90, 100);
    raised.dispPixels = raised.backPixels.clone();
    raised.RaisedDiscs(20, 5, 50, 0.5);
    EXPECT_EQ(rgbAt(raised.dispPixels, cx, cy)[0], 150);
    EXPECT_EQ(rgbAt(raised.dispPixels, cx + 3, cy)[0], 135);
    EXPECT_EQ(rgbAt(raised.dispPixels, cx + 1, cy + 1)[0], 143); // 150 - trunc(5 * 1.414)
    EXPECT_EQ(rgbAt(raised.dispPixels, cx + 10, cy)[0], 100);

    // Spheres lit from position 2 (the top edge): the brightest pixel of the
    // cell lies above its centre, at the highlight point.
    CFwImage sphere;
    setGreyBackground(sphere, 90, 90, 100);
    sphere.Spheres(20, 5, 50, 1.1, 0, 0, 0, 2);
    const int hx = (cx + cell.corners[2].x + cell.corners[3].x) / 3;
    const int hy = (cy + cell.corners[2].y + cell.corners[3].y) / 3;
    EXPECT_GT(hy, cy);
    EXPECT_EQ(rgbAt(sphere.dispPixels, hx, hy)[0], 150);
    EXPECT_EQ(rgbAt(sphere.dispPixels, hx, hy - 4)[0], 130);
    EXPECT_LT(rgbAt(sphere.dispPixels, cx, cy)[0], 150);

    // Centre light: symmetric about the centre.
    CFwImage centred;
    setGreyBackground(centred, 90, 90, 100);
    centred.Spheres(20, 5, 50, 0.5, 0, 0, 0, 0);
    EXPECT_EQ(rgbAt(centred.dispPixels, cx, cy)[0], 150);
    EXPECT_EQ(rgbAt(centred.dispPixels, cx, cy + 4), rgbAt(centred.dispPixels, cx, cy - 4));
    EXPECT_EQ(rgbAt(centred.dispPixels, cx + 10, cy), (Rgb{0, 0, 0})); // outside: the colour
}

TEST(Discs, DiscsPaintTheCellMeanInsideAndTheColourOutside)
{
    InstalledFakes fakes;
    CFwImage img;
    // Left half 40, right half 80: a cell over the divide gets the mean of its pixels.
    setBackground(img, 60, 60, [](int x, int, int) { return x < 30 ? 40 : 80; });
    img.Discs(20, 0.5, 1, 2, 3);
    const TriangleLattice t(20, 60, 60, 3, 2);
    std::vector<int> seen(60 * 60, 0);
    effects::forEachHexagonCell(t, [&](const LatticeCell& cell) {
        const platform::PolygonRegion region(std::span<const platform::Point>(cell.corners, 6));
        int sum = 0, count = 0, cx = 0, cy = 0;
        for (const auto& p : cell.corners)
            cx += p.x, cy += p.y;
        cx /= 6, cy /= 6;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (region.contains(x, y))
                    sum += x < 30 ? 40 : 80, ++count;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (region.contains(x, y)) {
                    const bool inside = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y)) < 10.0;
                    const Rgb expected = inside ? Rgb{sum / count, sum / count, sum / count} : Rgb{1, 2, 3};
                    ASSERT_EQ(rgbAt(img.dispPixels, x, y), expected) << x << "," << y;
                    ++seen[static_cast<std::size_t>(y) * 60 + x];
                }
    });
    for (int v : seen)
        ASSERT_EQ(v, 1);
}
