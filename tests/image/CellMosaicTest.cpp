// Beads, circle mosaic, crystal and weave.
#include "Fakes.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using namespace testing_support;

namespace {

// Deterministic pattern that varies with column, row and channel, so a wrong offset or channel
// changes the bytes compared; for non-negative inputs it stays within 0..255.
int noise(int x, int y, int c)
{
    return (x * 73 + y * 151 + c * 37 + x * y * 11) % 256;
}

// A picture of w x h whose background comes from value and whose display is
// the sentinel 7 (so unpainted pixels show).
void makePicture(CFwImage& img, int w, int h, const std::function<int(int, int, int)>& value)
{
    setDisplay(img, w, h, [](int, int, int) { return 7; });
    // Effects average only the background and write only the display, so a display byte still at 7
    // afterwards was never painted.
    img.backPixels = makePlane(w, h, value);
}

// Straightforward cell painting, written from the effect descriptions: means
// over the offsets that meanIn accepts, painted where paintIn accepts with
// trunc(mean + light - term), clamped.
struct Cell {
    // meanIn and paintIn take offsets from the cell centre, not picture coordinates; term is
    // evaluated at the painted offset and subtracted after light is added.
    std::function<bool(int, int)> meanIn, paintIn;
    std::function<double(int, int)> term;
    double light = 0.0;
    // A flat cell paints the bare mean and ignores light and term.
    bool flat = false;
    bool meanOfPaintedWhenEmpty = false; // the circle mosaic's squares
};

// Two passes over the (2r+1) x (2r+1) block: sum the background where meanIn accepts, then paint
// where paintIn accepts. Offsets outside the picture are skipped in both passes, so a cell centred
// off the edge still paints its visible part.
void referenceCell(CFwImage& img, int r, int cx, int cy, const Cell& cell)
{
    long long sum[3] = {0, 0, 0};
    int count = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int x = cx + dx, y = cy + dy;
            if (x < 0 || y < 0 || x >= img.width || y >= img.height || !cell.meanIn(dx, dy))
                continue;
            for (int c = 0; c < 3; ++c)
                sum[c] += px(img.backPixels, x, y, c);
            ++count;
        }
    // Nothing was averaged: redo the cell once with the painted shape as the averaging shape.
    // Clearing the flag ends the recursion, and without the fallback a count of 0 paints a mean of
    // 0.
    if (count == 0 && cell.meanOfPaintedWhenEmpty) {
        Cell painted = cell;
        painted.meanIn = cell.paintIn;
        painted.meanOfPaintedWhenEmpty = false;
        referenceCell(img, r, cx, cy, painted);
        return;
    }
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int x = cx + dx, y = cy + dy;
            if (x < 0 || y < 0 || x >= img.width || y >= img.height || !cell.paintIn(dx, dy))
                continue;
            for (int c = 0; c < 3; ++c) {
                // The integer sum is divided as a double, so the fraction of the mean survives
                // until the final truncation.
                const double mean = count ? static_cast<double>(sum[c]) / count : 0.0;
                const double v = cell.flat ? mean : mean + cell.light - cell.term(dx, dy);
                // Clamp first, then truncate toward zero: 300 gives 255, -5 gives 0, 99.9 gives
                // 99.
                img.dispPixels.row(y)[3 * x + c] = v > 255 ? 255 : (v < 0 ? 0 : static_cast<int>(v));
            }
        }
}

void expectSamePixels(const CFwImage& a, const CFwImage& b, const std::string& what)
{
    // ASSERT_EQ returns at the first differing byte, so one mismatch is reported rather than every
    // pixel after it.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(px(a.dispPixels, x, y, c), px(b.dispPixels, x, y, c))
                    << what << " at x " << x << " row " << y << " channel " << c;
}

auto disc(long long limit)
{
    // Strict less-than: disc(4) accepts only |dx| and |dy| up to 1, a 3 x 3 square. The squares
    // are taken in long long.
    return [limit](int dx, int dy) { return static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy < limit; };
}

// Staggered layer: rows from -r every 2r, with columns starting at r * ((y / 2r) % 2). Integer
// division truncates toward zero, so for r = 10 the rows -10 and 10 start at column 0 and row 30
// at column 10. It paints a disc widened to r + s. The plain layer starts rows at 0 and columns at
// r / 2 and paints only the averaging disc.
void referenceBeadLayer(CFwImage& img, int r, double light, double shade, int s, bool staggered)
{
    Cell cell;
    cell.meanIn = disc(static_cast<long long>(r) * r);
    cell.paintIn = staggered ? disc(static_cast<long long>(r + s) * (r + s)) : cell.meanIn;
    // Brightness falls linearly with Euclidean distance from the centre, shade levels per pixel.
    cell.term = [shade](int dx, int dy) { return std::pow(dx * dx + dy * dy, 0.5) * shade; };
    cell.light = light;
    for (int y = staggered ? -r : 0; y < img.height + 2 * r; y += 2 * r)
        for (int x = staggered ? r * ((y / (2 * r)) % 2) : r / 2; x < img.width + 2 * r; x += 2 * r)
            referenceCell(img, r, x, y, cell);
}

// First pass: rows every 2r from -r, columns shifted left by r or 2r, each diamond coloured with
// the mean of its whole square. Second pass: rows every r, painted afterwards so that its diamonds
// overwrite. up runs from the bottom row upward and down from -r downward; the row order decides
// which diamond keeps the pixels where tips meet.
void referenceCrystal(CFwImage& img, int r, double light, double shade, bool up)
{
    Cell cell;
    cell.meanIn = [](int, int) { return true; };
    cell.paintIn = [r](int dx, int dy) { return std::abs(dx) + std::abs(dy) <= r; };
    cell.term = [shade](int dx, int dy) { return (std::abs(dx) + std::abs(dy)) * shade; };
    cell.light = light;
    const int h = img.height, w = img.width;
    for (int y = -r; y < h + 2 * r; y += 2 * r)
        for (int x = -r * (((y / (2 * r)) % 2) + 1); x < w + 2 * r; x += 2 * r)
            referenceCell(img, r, x, y, cell);
    auto row = [&](int y) {
        for (int x = -r * ((y / (2 * r)) % 2); x < w + 2 * r; x += 2 * r)
            referenceCell(img, r, x, y, cell);
    };
    // The upward start is h + 2r - 1 - (h % r). For h = 40 and r = 5 that is 49, giving rows 49,
    // 44, ..., -1: eleven rows, as many as the downward -5 .. 45.
    if (up)
        for (int y = h + 2 * r - 1 - (h % r); y >= -r; y -= r)
            row(y);
    else
        for (int y = -r; y < h + 2 * r; y += r)
            row(y);
}

} // namespace

TEST(CellMosaic, BeadShadingFallsByShadePerPixelFromTheCentre)
{
    CFwImage img;
    makePicture(img, 45, 41, [](int, int, int) { return 50; });
    // Worked: mean 50 plus light 100 is 150 at the centre. At distance 5 it is 150 - 5 * 10 = 100,
    // at distance 9 it is 60.
    img.Beads(10, 100.0, 10.0, 0);
    // The cell centred at column 20, row 10.
    EXPECT_EQ(px(img.dispPixels, 20, 10, 0), 150);
    EXPECT_EQ(px(img.dispPixels, 25, 10, 1), 100);
    EXPECT_EQ(px(img.dispPixels, 29, 10, 2), 60);
    EXPECT_EQ(px(img.dispPixels, 20, 15, 0), 100);

    // Without light and shade every disc is flat mean colour, and with
    // squareness 0 the gaps between the discs keep the display.
    CFwImage flat;
    makePicture(flat, 45, 41, [](int, int, int) { return 50; });
    flat.Beads(10, 0.0, 0.0, 0);
    EXPECT_EQ(px(flat.dispPixels, 29, 10, 0), 50);
    // (10, 20) is 10 * sqrt(2) from the centres (0, 10) and (20, 10), and exactly 10 from (10,
    // 30), so no strict disc of radius 10 reaches it.
    EXPECT_EQ(px(flat.dispPixels, 10, 20, 0), 7); // corner of four cells
}

TEST(CellMosaic, BeadSquarenessFiveCoversEverySquare)
{
    CFwImage img;
    makePicture(img, 47, 43, [](int, int, int) { return 50; });
    // The painted radius becomes r + s = 15 against a centre spacing of 2r = 20.
    img.Beads(10, 0.0, 0.0, 5);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            ASSERT_EQ(px(img.dispPixels, x, y, 0), 50) << x << "," << y;
}

TEST(CellMosaic, BeadRowsStaggerFromTheThirdRow)
{
    // Radius 2 paints 3 x 3 squares. The row of cells at 2 starts at column
    // 0, the one at 6 at column 2; rows 0, 4 and 8 lie between the discs.
    CFwImage img;
    makePicture(img, 10, 9, [](int, int, int) { return 50; });
    img.Beads(2, 0.0, 0.0, 0);
    std::string rows;
    // Rows go from the highest stored row down, so the string reads with row 0 at the bottom.
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x)
            rows += px(img.dispPixels, x, y, 0) == 50 ? '#' : '.';
        rows += '/';
    }
    EXPECT_EQ(rows, "........../"
                    ".###.###.#/"
                    ".###.###.#/"
                    ".###.###.#/"
                    "........../"
                    "##.###.###/"
                    "##.###.###/"
                    "##.###.###/"
                    "........../");
}

TEST(CellMosaic, CircleMosaicPaintsEveryPixelWithMeans)
{
    // 61 rows at radius 10: the top row holds squares whose averaging disc is
    // outside the picture; they take the mean of their own pixels.
    CFwImage img;
    makePicture(img, 63, 61, [](int, int, int) { return 50; });
    // Worked: the squares centred on row 70 paint rows 60 .. 80, but their averaging disc only
    // reaches rows 61 .. 79, all outside the 61 rows. Row 60 is therefore painted with the mean of
    // the squares' own pixels.
    img.CircleMosaic(10, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            ASSERT_EQ(px(img.dispPixels, x, y, 1), 50) << x << "," << y;
}

TEST(CellMosaic, BeadsAndCirclesMatchTheCellRules)
{
    struct Case {
        int w, h, r, s;
        double light, shade;
    };
    // The cases cover radius 1, negative light, a fractional shade, squareness larger than the
    // radius and a light of 255 that saturates.
    for (const Case& k : {Case{23, 17, 1, 0, 30.0, 5.0}, Case{23, 17, 3, 0, 100.0, 10.0}, Case{31, 29, 4, 2, -20.0, 25.5},
                          Case{30, 20, 5, 9, 255.0, 0.0}}) {
        const std::string what = "r " + std::to_string(k.r) + " s " + std::to_string(k.s);
        CFwImage single, twice, circle, refSingle, refTwice, refCircle;
        // All six pictures share the same noise background, so effect and reference see identical
        // input.
        for (CFwImage* p : {&single, &twice, &circle, &refSingle, &refTwice, &refCircle})
            makePicture(*p, k.w, k.h, noise);
        single.Beads(k.r, k.light, k.shade, k.s);
        referenceBeadLayer(refSingle, k.r, k.light, k.shade, k.s, true);
        expectSamePixels(single, refSingle, "Beads " + what);

        // Plain layer first, then staggered on top; overlaps keep the later layer's bytes, so the
        // order of the two reference calls matters.
        twice.BeadsDouble(k.r, k.light, k.shade, k.s);
        referenceBeadLayer(refTwice, k.r, k.light, k.shade, k.s, false);
        referenceBeadLayer(refTwice, k.r, k.light, k.shade, k.s, true);
        expectSamePixels(twice, refTwice, "BeadsDouble " + what);

        circle.CircleMosaic(k.r, k.s);
        const int r = k.r;
        // Flat squares covering the full block are averaged over the disc of radius r + s. Flat
        // discs of that radius on an offset grid are then painted over them.
        Cell square;
        square.meanIn = disc(static_cast<long long>(r + k.s) * (r + k.s));
        square.paintIn = [](int, int) { return true; };
        square.flat = true;
        square.meanOfPaintedWhenEmpty = true;
        // Square columns start at r * (((y / 2r) % 2) - 1). For r = 4, rows -4 and 4 start at -4
        // and row 12 starts at 0.
        for (int y = -r; y < k.h + 2 * r; y += 2 * r)
            for (int x = r * (((y / (2 * r)) % 2) - 1); x < k.w + 2 * r; x += 2 * r)
                referenceCell(refCircle, r, x, y, square);
        Cell round = square;
        round.paintIn = square.meanIn;
        round.meanOfPaintedWhenEmpty = false;
        for (int y = 0; y < k.h + 2 * r; y += 2 * r)
            for (int x = r * ((y / (2 * r)) % 2); x < k.w + 2 * r; x += 2 * r)
                referenceCell(refCircle, r, x, y, round);
        expectSamePixels(circle, refCircle, "CircleMosaic " + what);
    }
}

TEST(CellMosaic, CrystalPassesMatchTheCellRules)
{
    struct Case {
        int w, h, r;
    };
    // Heights that are and are not multiples of the radius.
    for (const Case& k : {Case{21, 15, 1}, Case{25, 20, 5}, Case{25, 23, 5}, Case{30, 19, 3}, Case{12, 9, 7}}) {
        for (bool up : {true, false}) {
            CFwImage img, ref;
            makePicture(img, k.w, k.h, noise);
            makePicture(ref, k.w, k.h, noise);
            if (up)
                img.CrystalUp(k.r, 40.0, 6.5);
            else
                img.CrystalDown(k.r, 40.0, 6.5);
            referenceCrystal(ref, k.r, 40.0, 6.5, up);
            expectSamePixels(img, ref, (up ? "up r " : "down r ") + std::to_string(k.r) + " h " + std::to_string(k.h));
        }
    }
}

TEST(CellMosaic, CrystalDirectionDecidesWhichDiamondsLieOnTop)
{
    // Rows 10 apart: a lower diamond's top tip and the next row's bottom tip
    // meet; Up leaves the lower row's cells on top, Down the higher ones.
    CFwImage up, down;
    // Stored rows below 20 are 0 and the rest 200. Diamonds meeting at the band edge average
    // differently, so whichever pass paints last shows in the tip bytes.
    auto bands = [](int, int y, int) { return y < 20 ? 0 : 200; };
    makePicture(up, 40, 40, bands);
    makePicture(down, 40, 40, bands);
    up.CrystalUp(10, 0.0, 0.0);
    down.CrystalDown(10, 0.0, 0.0);
    // Only that the two directions differ is checked, not which bytes each one leaves.
    EXPECT_NE(0, std::memcmp(up.dispPixels.data(), down.dispPixels.data(), up.dispPixels.size()));
}

TEST(CellMosaic, WeaveFromTheLeftLightsTheLeftColumn)
{
    CFwImage img;
    makePicture(img, 60, 30, [](int, int, int) { return 50; });
    // The cell centred at 25 with mean 50 and light 100 gains 10 per column to the left: 24 gives
    // 160 and 16 gives 240. Column 15 gives 250. On the right, 34 gives 150 - 90 = 60. Column 35
    // is the left column of the cell at 45 and shows that cell's 250.
    img.Weave(10, 100.0, 10.0, 4);
    // The cell centred at column 25: left column 15, right column 35, each
    // shared with a neighbour; the later cell (the right one) wins there.
    EXPECT_EQ(px(img.dispPixels, 25, 5, 0), 150);
    EXPECT_EQ(px(img.dispPixels, 24, 5, 0), 160);
    EXPECT_EQ(px(img.dispPixels, 16, 5, 1), 240);
    EXPECT_EQ(px(img.dispPixels, 15, 5, 1), 250);
    EXPECT_EQ(px(img.dispPixels, 34, 5, 2), 60);
    EXPECT_EQ(px(img.dispPixels, 35, 5, 2), 250);

    CFwImage bright;
    makePicture(bright, 60, 30, [](int, int, int) { return 100; });
    bright.Weave(10, 100.0, 10.0, 4);
    // A mean of 100 plus light 100 plus 10 * 10 at the left column is 300, clamped to 255.
    EXPECT_EQ(px(bright.dispPixels, 15, 5, 0), 255);
}

TEST(CellMosaic, WeaveTypesAndSaddleCheckerboards)
{
    // Cells at columns 5, 25, 45, 65 (c = 1..4) and rows 0, 20, 40 (n = 1..3);
    // the probe sits 3 columns right of a centre: H(3, 0).
    struct Case {
        int type;
        int n, c;
        int expected; // 50 + 100 - H * 2
    };
    // With shade 2 the expected values mean H = 9 (132), -9 (168), 3 (144), -3 (156) or 0 (150).
    // Types 1 and 6 change the sign between the tested cells, type 1 between neighbouring cells
    // and type 6 between cells 1 and 3.
    const Case cases[] = {
        {1, 1, 1, 132},  {1, 1, 2, 168},  {1, 2, 1, 168},  {1, 2, 2, 132},  {6, 1, 1, 132},  {6, 1, 3, 168},
        {6, 3, 1, 168},  {6, 3, 3, 132},  {2, 1, 1, 144},  {3, 1, 1, 156},  {4, 1, 1, 144},  {5, 1, 1, 156},
        {7, 1, 1, 150},  {8, 1, 1, 150},  {9, 1, 1, 150},  {10, 1, 1, 150}, {11, 1, 1, 144}, {12, 1, 1, 144},
        {13, 1, 1, 150},
    };
    for (const Case& k : cases) {
        CFwImage img;
        makePicture(img, 80, 50, [](int, int, int) { return 50; });
        img.Weave(10, 100.0, 2.0, k.type);
        // The probe row is the cell's centre row, and the column is 3 right of the centre column.
        const int x = 5 + 20 * (k.c - 1) + 3, y = 20 * (k.n - 1);
        EXPECT_EQ(px(img.dispPixels, x, y, 0), k.expected) << "type " << k.type << " n " << k.n << " c " << k.c;
    }
    // Vertical profiles: H(0, 3) one row up from a centre.
    CFwImage up;
    makePicture(up, 80, 50, [](int, int, int) { return 50; });
    up.Weave(10, 100.0, 2.0, 9);
    // Row 23 is 3 rows up from the centre row 20: H(0, 3) = 3 gives 150 - 6 = 144.
    EXPECT_EQ(px(up.dispPixels, 5, 23, 0), 144);
}

TEST(CellMosaic, ProgressAdvancesOncePerRowOfCells)
{
    // 40 rows at radius 5: rows of cells at -5, 5, ..., 45 (6) or 0, 10, ..,
    // 40 (5); the crystal's second pass has 11 rows (-5 .. 45 or 49 .. -1).
    struct Case {
        const char* name;
        std::function<void(CFwImage&)> run;
        int pos, rowSteps;
    };
    // The expected pos is each pass's row count times its per-row advance, summed. For
    // CircleMosaic that is 6 square rows times 10 plus 5 disc rows times 10. rowSteps is the total
    // number of rows of cells.
    const Case cases[] = {
        {"Beads", [](CFwImage& i) { i.Beads(5, 1, 1, 0); }, 6 * 10, 6},
        {"BeadsDouble", [](CFwImage& i) { i.BeadsDouble(5, 1, 1, 0); }, 5 * 5 + 6 * 5, 11},
        {"CircleMosaic", [](CFwImage& i) { i.CircleMosaic(5, 0); }, 6 * 10 + 5 * 10, 11},
        {"CrystalUp", [](CFwImage& i) { i.CrystalUp(5, 1, 1); }, 6 * 5 + 11 * 5, 17},
        {"CrystalDown", [](CFwImage& i) { i.CrystalDown(5, 1, 1); }, 6 * 5 + 11 * 5, 17},
        {"Weave", [](CFwImage& i) { i.Weave(5, 1, 1, 4); }, 5 * 10, 5},
    };
    for (const Case& k : cases) {
        // Fresh fakes per case, so the counters start at zero.
        InstalledFakes fakes;
        CFwImage img;
        makePicture(img, 30, 40, noise);
        k.run(img);
        EXPECT_EQ(fakes.host.pos, k.pos) << k.name;
        EXPECT_EQ(fakes.host.pumps, k.rowSteps) << k.name;
        // A wait depth back at 0 means every wait that was begun was also ended.
        EXPECT_EQ(fakes.host.waitDepth, 0) << k.name;
    }
}

TEST(CellMosaic, WithoutABackgroundOrRadiusNothingChanges)
{
    CFwImage img;
    setDisplay(img, 5, 5, [](int, int, int) { return 9; });
    // No background yet: Beads and Weave leave the display at 9.
    img.Beads(3, 10, 1, 0);
    img.Weave(3, 10, 1, 1);
    EXPECT_EQ(px(img.dispPixels, 2, 2, 0), 9);
    img.backPixels = makePlane(5, 5, noise);
    // With a background in place, radius 0 still leaves the display unchanged.
    img.CrystalUp(0, 10, 1);
    img.CircleMosaic(0, 0);
    EXPECT_EQ(px(img.dispPixels, 2, 2, 0), 9);
}
