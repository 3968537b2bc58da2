/*
 * Checks how CFwImage puts its planes onto a draw context: scaling, enlarged coverage, offsets,
 * zero-size zooms, partial and plane drawing, recomposition and a Qt target. Most pictures encode
 * each pixel's column in blue and its row from the bottom in green. CanvasContext decodes every
 * block it receives back into those pairs per target cell, so each check reads which source pixel
 * reached where. Target cells are addressed from the top, source rows from the bottom.
 */
#include "CFwImage.h"
#include "DrawContext.h"
#include "ImageFixtures.h"
#include "QtDrawContext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace testing_support;
using platform::Rect;

namespace {

// A canvas of W x H cells, each holding the (x, y-from-bottom) pair that the
// picture encodes in its blue and green bytes, or (-1, -1) where nothing was put.
class CanvasContext : public platform::DrawContext {
public:
    CanvasContext(int w, int h) : w_(w), h_(h), cells_(static_cast<std::size_t>(w * h), {-1, -1}) {}
    Rect clipBox() const override { return {0, 0, w_, h_}; }
    // Rows come bottom first, so row r of a block placed at y lands at y + height - 1 - r; a 2-row
    // block at y = 0 puts its first row at 1. Pixels are 3 bytes apart, and any part off the
    // canvas is dropped.
    void putBlock(int x, int y, const std::uint8_t* rows, int width, int height, std::size_t stride) override
    {
        ++blocks;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                const int tx = x + c, ty = y + (height - 1 - r);
                if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_)
                    continue;
                const std::uint8_t* p = rows + r * stride + 3 * c;
                // Only blue and green are kept; white counts cells whose three bytes are all 255.
                cells_[ty * w_ + tx] = {p[0], p[1]};
                white_ += p[0] == 255 && p[1] == 255 && p[2] == 255;
            }
    }
    std::pair<int, int> at(int x, int y) const { return cells_[y * w_ + x]; }
    int blocks = 0;
    int white() const { return white_; }

private:
    int w_, h_;
    std::vector<std::pair<int, int>> cells_;
    int white_ = 0;
};

// blue = column, green = row from the bottom.
void coordinatePicture(CFwImage& img, int w, int h)
{
    // Blue holds x, green holds the row from the bottom and red is 0; the pictures here stay under
    // 256 pixels so both values fit a byte.
    setDisplay(img, w, h, [](int x, int r, int c) { return c == 0 ? x : (c == 1 ? r : 0); });
}

} // namespace

TEST(Drawing, ReductionSamplesNearestLower)
{
    CFwImage img;
    coordinatePicture(img, 4, 4);
    CanvasContext dc(8, 8);
    // At 0.5 the 4 x 4 picture covers 2 x 2 cells. Target column 1 samples source column 2, and
    // target row 0 at the top samples source row 2 from the bottom.
    img.Draw(dc, 0.5f);
    EXPECT_EQ(dc.blocks, 1);
    // Target (x, y) from the top: y = 1 is the bottom row of a 2-pixel-high picture.
    EXPECT_EQ(dc.at(0, 1), std::make_pair(0, 0));
    EXPECT_EQ(dc.at(1, 1), std::make_pair(2, 0));
    EXPECT_EQ(dc.at(0, 0), std::make_pair(0, 2));
    EXPECT_EQ(dc.at(1, 0), std::make_pair(2, 2));
    EXPECT_EQ(dc.at(2, 0), std::make_pair(-1, -1));

    CFwImage wide;
    coordinatePicture(wide, 10, 10);
    CanvasContext dc2(10, 10);
    // 0.3 of 10 covers 3 cells. Target 1 samples 1 / 0.3 = 3.33, rounded down to 3, and target 2
    // samples 6.67, rounded down to 6.
    wide.Draw(dc2, 0.3f);
    EXPECT_EQ(dc2.at(0, 0).second, 6); // rows from the bottom: 0, 3, 6
    EXPECT_EQ(dc2.at(0, 0).first, 0);
    EXPECT_EQ(dc2.at(1, 0).first, 3);
    EXPECT_EQ(dc2.at(2, 0).first, 6);
    EXPECT_EQ(dc2.at(3, 0).first, -1);
}

TEST(Drawing, EnlargementCoversTheTruncatedSize)
{
    const struct {
        float zoom;
        int covered;
    } cases[] = {{2.0f, 6}, {1.5f, 4}, {1.0f, 3}};
    for (const auto& c : cases) {
        CFwImage img;
        coordinatePicture(img, 3, 3);
        CanvasContext dc(8, 8);
        img.Draw(dc, c.zoom);
        EXPECT_NE(dc.at(c.covered - 1, c.covered - 1).first, -1) << c.zoom;
        EXPECT_EQ(dc.at(c.covered, 0).first, -1) << c.zoom;
        EXPECT_EQ(dc.at(0, c.covered).first, -1) << c.zoom;
        EXPECT_EQ(dc.at(c.covered - 1, 0), std::make_pair(2, 2)) << c.zoom; // top right
    }
}

TEST(Drawing, DrawOffsetAndDegenerateZooms)
{
    CFwImage img;
    coordinatePicture(img, 2, 2);
    // The offset moves the picture 3 columns right, so its bottom-left pixel lands on (3, 1), the
    // lower row of a 2-high picture.
    img.drawOffsetX = 3;
    CanvasContext dc(8, 4);
    img.Draw(dc, 1.0f);
    EXPECT_EQ(dc.at(3, 1), std::make_pair(0, 0));
    for (float z : {0.0f, -1.0f, 0.1f}) { // 0.1 of 2 pixels is 0 pixels
        CanvasContext none(8, 4);
        img.Draw(none, z);
        EXPECT_EQ(none.blocks, 0) << z;
    }
}

TEST(Drawing, VisiblePartAtActualSize)
{
    CFwImage img;
    coordinatePicture(img, 40, 100);
    CanvasContext dc(60, 120);
    // At zoom 1 the rectangle's cells keep picture coordinates: (10, 20) from the top is row 100 -
    // 1 - 20 = 79 from the bottom. Cells outside the rectangle stay untouched.
    img.DrawVisiblePart(dc, {10, 20, 30, 25}, 1.0f);
    EXPECT_EQ(dc.at(10, 20), std::make_pair(10, 79));
    EXPECT_EQ(dc.at(29, 24), std::make_pair(29, 75));
    EXPECT_EQ(dc.at(9, 20).first, -1);
    EXPECT_EQ(dc.at(10, 25).first, -1);

    // A rectangle larger than the picture draws only the picture's part.
    CanvasContext big(60, 120);
    img.DrawVisiblePart(big, {-5, -5, 60, 120}, 1.0f);
    EXPECT_EQ(big.at(39, 99), std::make_pair(39, 0));
    EXPECT_EQ(big.at(40, 50).first, -1);
    EXPECT_EQ(big.at(20, 100).first, -1);
}

TEST(Drawing, VisiblePartAtOtherZoomsStaysInsideThePicture)
{
    CFwImage img;
    coordinatePicture(img, 40, 100);
    CanvasContext dc(200, 300);
    img.DrawVisiblePart(dc, {0, 0, 200, 300}, 2.0f); // 80 x 200 on the target
    EXPECT_EQ(dc.at(79, 199), std::make_pair(39, 0));
    EXPECT_EQ(dc.at(80, 0).first, -1);
    CanvasContext small(200, 300);
    // At 0.5 the picture covers 20 x 50 cells; the last of them, (19, 49), samples column 38 of
    // the bottom row.
    img.DrawVisiblePart(small, {5, 5, 200, 300}, 0.5f);
    EXPECT_EQ(small.at(19, 49), std::make_pair(38, 0));
    EXPECT_EQ(small.at(20, 20).first, -1);
}

TEST(Drawing, OverVisiblePartAndPlanesWithoutRecompose)
{
    CFwImage img;
    coordinatePicture(img, 4, 4);
    // The over plane takes the coordinate picture before the back plane and the mask change.
    img.CopyDispToOver();
    img.FillBack(9, 9, 9);
    img.FillMask(255); // flags the mask as changed
    CanvasContext back(4, 4);
    img.DrawBack(back, 1.0f);
    EXPECT_EQ(back.at(0, 0), std::make_pair(9, 9));
    EXPECT_EQ(img.maskChanged, 1); // plane drawing does not recompose

    CanvasContext over(8, 8);
    // Over cell (1, 1) holds column 1 and row 4 - 1 - 1 = 2 from the bottom; column 4 lies past
    // the 4-wide picture.
    img.DrawOverVisiblePart(over, {1, 1, 10, 10});
    EXPECT_EQ(over.at(1, 1), std::make_pair(1, 2));
    EXPECT_EQ(over.at(0, 0).first, -1);
    EXPECT_EQ(over.at(4, 1).first, -1);
}

TEST(Drawing, DisplayDrawingRecomposesWhenAPlaneChanged)
{
    CFwImage img;
    setDisplay(img, 2, 2, [](int, int, int) { return 50; });
    img.FillBack(0, 0, 0);
    img.FillMask(255);
    CanvasContext stale(2, 2);
    img.Draw(stale, 1.0f); // no over plane: the stale display, the flag stays
    EXPECT_EQ(stale.at(0, 0).first, 50);
    EXPECT_EQ(img.maskChanged, 1);

    // With an over plane in place the draw recomposes: under a mask of 255 the display shows the
    // over plane's 200, and both change flags are cleared.
    img.overPixels = makePlane(2, 2, [](int, int, int) { return 200; });
    CanvasContext fresh(2, 2);
    img.Draw(fresh, 1.0f);
    EXPECT_EQ(fresh.at(0, 0).first, 200);
    EXPECT_EQ(img.maskChanged, 0);
    EXPECT_EQ(img.overChanged, 0);
}

TEST(Drawing, PartCopiesPlaneRowsAndWhitensWhatLiesOutside)
{
    CFwImage img;
    coordinatePicture(img, 10, 10);
    CanvasContext dc(6, 6);
    img.DrawPart(dc, {2, 3, 5, 5}); // rows 3 and 4 from the bottom, columns 2..4
    EXPECT_EQ(dc.at(0, 1), std::make_pair(2, 3)); // block's bottom row
    EXPECT_EQ(dc.at(2, 0), std::make_pair(4, 4));
    EXPECT_EQ(dc.white(), 0);

    CanvasContext edge(6, 6);
    // The part covers columns 8 to 11 of row 8. Columns 10 and 11 lie outside the 10-wide picture
    // and are whitened, which gives 2 white pixels.
    img.DrawPart(edge, {8, 8, 12, 9}); // runs off the right edge
    EXPECT_EQ(edge.at(1, 0), std::make_pair(9, 8));
    EXPECT_EQ(edge.white(), 2);
    EXPECT_EQ(img.GetRect(), (Rect{0, 0, 10, 10}));
}

TEST(Drawing, QImageTargetShowsThePictureUprightInItsColours)
{
    CFwImage img;
    // Bottom row blue, top row red.
    setDisplay(img, 2, 2, [](int, int r, int c) { return (r == 0 && c == 0) || (r == 1 && c == 2) ? 255 : 0; });
    QImage surface(4, 4, QImage::Format_RGB32);
    surface.fill(Qt::green);
    // Target (0, 0) is the top row and shows red, while (1, 1) is the bottom row and shows blue.
    // Column 2 lies past the 2-wide picture and keeps the fill.
    platform::QImageDrawContext dc(surface);
    img.Draw(dc, 1.0f);
    EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(surface.pixel(2, 0), qRgb(0, 255, 0));

    QImage clipped(4, 4, QImage::Format_RGB32);
    clipped.fill(Qt::green);
    // Clipped to columns 1 to 3 of row 0, only (1, 0) of the picture's cells changes; (0, 0) and
    // the row below keep the fill.
    platform::QImageDrawContext part(clipped, QRect(1, 0, 3, 1));
    img.Draw(part, 1.0f);
    EXPECT_EQ(clipped.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(clipped.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(clipped.pixel(1, 1), qRgb(0, 255, 0));
}
