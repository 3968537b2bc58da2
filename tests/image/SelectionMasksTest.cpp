// The selection masks of the mouse-drag composite: the linear and radial
// ramps, their merge, and the region masks with their top-down rows.
#include "CFwImage.h"
#include "PolygonRegion.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<CFwImage> picture(int w, int h)
{
    auto image = std::make_unique<CFwImage>();
    std::vector<BYTE> rows(strideFor(w) * static_cast<std::size_t>(h), 100);
    image->SetDisp(w, h, rows.data());
    image->bytesPerPixel = 3;
    return image;
}

// The mask byte of pixel x on stored row r, after checking that the pixel's
// three bytes agree.
int maskAt(const CFwImage& image, int x, int r)
{
    const BYTE* p = image.maskPixels.row(r) + 3 * x;
    EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << r;
    return p[0];
}

std::vector<BYTE> maskBytes(const CFwImage& image)
{
    return {image.maskPixels.data(), image.maskPixels.data() + image.maskPixels.size()};
}

// Pixels whose mask is 0.
int zeros(const CFwImage& image)
{
    int n = 0;
    for (int r = 0; r < image.height; ++r)
        for (int x = 0; x < image.width; ++x)
            n += maskAt(image, x, r) == 0;
    return n;
}

} // namespace

TEST(SelectionMasks, TheLinearRampRunsAlongTheDragAndIsFlatBeyondItsEnds)
{
    auto image = picture(41, 41);  // stride 124: one fill byte per row
    image->SetMaskGradientLinear(10, 10, 30, 30, 0, 255);
    EXPECT_EQ(image->maskChanged, 1);
    EXPECT_EQ(maskAt(*image, 10, 10), 0);
    EXPECT_EQ(maskAt(*image, 0, 0), 0);
    EXPECT_EQ(maskAt(*image, 0, 20), 0) << "on the P0 line";
    EXPECT_EQ(maskAt(*image, 30, 30), 255);
    EXPECT_EQ(maskAt(*image, 40, 40), 255);
    // Half way along: 255 / 2 truncated, the same across the drag.
    EXPECT_NEAR(maskAt(*image, 20, 20), 127, 1);
    EXPECT_NEAR(maskAt(*image, 15, 25), maskAt(*image, 20, 20), 1);
    EXPECT_NEAR(maskAt(*image, 15, 15), 63, 1);
    EXPECT_EQ(image->maskPixels.row(5)[123], 0) << "fill bytes stay 0";
    // Values rise along the drag.
    for (int t = 10; t < 30; ++t)
        EXPECT_LE(maskAt(*image, t, t), maskAt(*image, t + 1, t + 1));

    // The drag backwards with the values exchanged is the same ramp.
    auto reversed = picture(41, 41);
    reversed->SetMaskGradientLinear(30, 30, 10, 10, 255, 0);
    EXPECT_EQ(maskBytes(*reversed), maskBytes(*image));
}

TEST(SelectionMasks, AxisDragsAreTheRowAndColumnRampsAndAPointChangesNothing)
{
    struct Case {
        int x0, y0, x1, y1;
        bool rows;
    } cases[] = {{5, 3, 5, 20, true}, {2, 7, 17, 7, false}, {15, 9, 4, 9, false}};
    for (const Case& c : cases) {
        auto linear = picture(23, 21), ramp = picture(23, 21);
        linear->SetMaskGradientLinear(c.x0, c.y0, c.x1, c.y1, 0, 255);
        if (c.rows)
            ramp->SetMaskGradientV(c.y0, c.y1, 0, 255);
        else
            ramp->SetMaskGradientH(c.x0, c.x1, 0, 255);
        EXPECT_EQ(maskBytes(*linear), maskBytes(*ramp)) << c.x0 << "," << c.y0;
    }
    auto image = picture(9, 7);
    image->FillMask(77);
    image->maskChanged = 0;
    image->SetMaskGradientLinear(4, 4, 4, 4, 0, 255);
    image->SetMaskGradientRadial(4, 4, 4, 4, 0, 255);
    image->AddMaskGradientRadial(4, 4, 4, 4, 0, 255);
    EXPECT_EQ(image->maskChanged, 0);
    EXPECT_EQ(maskAt(*image, 3, 3), 77);
}

TEST(SelectionMasks, TheRadialRampGrowsWithTheDistanceAndAddingKeepsTheSmallerByte)
{
    auto image = picture(60, 50);
    image->SetMaskGradientRadial(20, 20, 20, 30, 0, 255);
    const struct {
        int x, r, value;
    } expected[] = {{20, 20, 0}, {25, 20, 127}, {20, 15, 127}, {23, 24, 127}, {20, 30, 255}, {59, 49, 255}, {21, 20, 25}};
    for (const auto& e : expected)
        EXPECT_EQ(maskAt(*image, e.x, e.r), e.value) << e.x << "," << e.r;

    // A second disc merged: both centres show 0, each disc keeps its ramp.
    image->maskChanged = 0;
    image->AddMaskGradientRadial(45, 35, 45, 40, 0, 255);
    EXPECT_EQ(image->maskChanged, 1);
    EXPECT_EQ(maskAt(*image, 20, 20), 0);
    EXPECT_EQ(maskAt(*image, 45, 35), 0);
    EXPECT_EQ(maskAt(*image, 25, 20), 127);
    EXPECT_EQ(maskAt(*image, 45, 37), 102);  // 255 / 5 * 2
    EXPECT_EQ(maskAt(*image, 0, 0), 255);

    // Without a mask adding is setting.
    auto added = picture(60, 50), set = picture(60, 50);
    added->AddMaskGradientRadial(20, 20, 20, 30, 0, 255);
    set->SetMaskGradientRadial(20, 20, 20, 30, 0, 255);
    EXPECT_EQ(maskBytes(*added), maskBytes(*set));
}

TEST(SelectionMasks, RegionsClearTheirPixelsCountedFromTheTopRow)
{
    auto image = picture(120, 80);
    const auto first = platform::PolygonRegion::fromRect({10, 20, 110, 70});
    image->SetMaskFromRegion(&first);
    EXPECT_EQ(image->maskChanged, 1);
    EXPECT_EQ(zeros(*image), 100 * 50);
    // Top-down row 20 is stored row 59, row 69 stored row 10.
    EXPECT_EQ(maskAt(*image, 10, 59), 0);
    EXPECT_EQ(maskAt(*image, 109, 10), 0);
    EXPECT_EQ(maskAt(*image, 110, 10), 255);
    EXPECT_EQ(maskAt(*image, 10, 60), 255);
    EXPECT_EQ(maskAt(*image, 10, 9), 255);

    // Added: both areas; a region reaching out of the picture is clipped.
    const auto second = platform::PolygonRegion::fromRect({100, 60, 200, 100});
    image->AddMaskFromRegion(&second);
    EXPECT_EQ(zeros(*image), 100 * 50 + 20 * 20 - 10 * 10);
    EXPECT_EQ(maskAt(*image, 119, 0), 0);

    // Set again: only the new area.
    image->SetMaskFromRegion(&second);
    EXPECT_EQ(zeros(*image), 20 * 20);

    // Empty and missing regions: set gives 255 everywhere, add changes nothing.
    const platform::PolygonRegion empty;
    image->AddMaskFromRegion(&empty);
    image->AddMaskFromRegion(nullptr);
    EXPECT_EQ(zeros(*image), 20 * 20);
    image->SetMaskFromRegion(&empty);
    EXPECT_EQ(zeros(*image), 0);
    EXPECT_EQ(maskAt(*image, 0, 0), 255);
}
