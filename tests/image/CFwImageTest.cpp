/*
 * Checks CFwImage's pixel planes, covering stride rounding, construction, blending the background
 * with the over plane through the mask into the display, mask ramps, mask filling and inversion,
 * copies and frees between planes, region compositing, and the effect start and row polling. Most
 * tests build an image by hand with setDisplay and makePlane, setting width, height and each plane
 * directly. Where progress matters, InstalledFakes provides a host whose counters show what each
 * call stepped, pumped or disabled.
 */
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "PolygonRegion.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(CFwImage, StrideRoundsThreeBytesPerPixelUpToFour)
{
    const struct {
        int width;
        std::size_t stride;
    } cases[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {5000, 15000}, {30000, 90000}};
    for (const auto& c : cases)
        EXPECT_EQ(strideFor(c.width), c.stride) << c.width;
}

TEST(CFwImage, DefaultAndSolidColourConstruction)
{
    CFwImage empty;
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.bytesPerPixel, 0);
    EXPECT_EQ(empty.opacity, 1.0);
    EXPECT_TRUE(empty.IsBackEmpty());
    EXPECT_TRUE(empty.name.empty());

    // The colour is stored blue, green, red, so the third colour argument lands at byte 0 and the
    // first at byte 2.
    CFwImage solid(3, 2, 255, 0, 0x1FF); // only the low byte of each argument counts
    EXPECT_EQ(solid.name, "ベタ画像");
    EXPECT_EQ(solid.bytesPerPixel, 3);
    EXPECT_EQ(solid.bitCount, 24);
    EXPECT_TRUE(solid.IsOverEmpty());
    EXPECT_TRUE(solid.IsMaskEmpty());
    for (const Plane* p : {&solid.backPixels, &solid.dispPixels})
        for (int r = 0; r < 2; ++r) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(px(*p, x, r, 0), 0xFF); // blue
                EXPECT_EQ(px(*p, x, r, 1), 0);
                EXPECT_EQ(px(*p, x, r, 2), 255);  // red
            }
            // Three pixels fill bytes 0 to 8 of a 12-byte row, so byte 9 is padding and must be
            // zero.
            EXPECT_EQ(p->row(r)[9], 0); // fill bytes zero
        }
}

TEST(CFwImage, ResetKeepsThreeBytesPerPixelWhereTheProgramAsks)
{
    // The trait is set only around the construction and put back to 0 at once, so later images see
    // the default again.
    imageTraits().resetBytesPerPixel = 3;
    CFwImage img;
    imageTraits().resetBytesPerPixel = 0;
    EXPECT_EQ(img.bytesPerPixel, 3);
}

namespace {

// A 256 x 256 picture per mask value holding every background/over pair.
void composeAllPairs(int mask)
{
    CFwImage img;
    img.width = 256;
    img.height = 256;
    img.bytesPerPixel = 3;
    // The background takes its value from the column and the over plane from the row, so each of
    // the 256 x 256 background/over pairs appears exactly once.
    img.backPixels = makePlane(256, 256, [](int x, int, int) { return x; });
    img.overPixels = makePlane(256, 256, [](int, int r, int) { return r; });
    img.maskPixels = makePlane(256, 256, [mask](int, int, int) { return mask; });
    img.Compose();
    for (int r = 0; r < 256; ++r) {
        const BYTE* row = img.dispPixels.row(r);
        for (int i = 0; i < 3 * 256; ++i) {
            const int x = i / 3;
            // The blend is truncated integer arithmetic. For example, B = 255, O = 0, M = 128
            // gives 255 * 127 / 255 = 127.
            const int expected = (x * (255 - mask) + r * mask) / 255;
            // All 768 bytes of every row are compared, and FAIL returns from this helper at the
            // first mismatch, so each mask value reports at most one failure.
            if (row[i] != expected)
                FAIL() << "B=" << x << " O=" << r << " M=" << mask << " gave " << int(row[i]);
        }
    }
}

} // namespace

TEST(CFwImage, ComposeIsTheTruncatedBlendForEveryInput)
{
    for (int m = 0; m < 256; ++m)
        composeAllPairs(m);
}

TEST(CFwImage, ComposeAllocatesTheDisplayAndStepsOnlyTheProgress)
{
    InstalledFakes fakes;
    CFwImage img;
    img.width = 2;
    img.height = 3;
    img.backPixels = makePlane(2, 3, [](int, int, int) { return 255; });
    img.overPixels = makePlane(2, 3, [](int, int, int) { return 0; });
    img.maskPixels = makePlane(2, 3, [](int, int, int) { return 128; });
    img.Compose();
    // The display did not exist before, so Compose had to allocate it.
    ASSERT_TRUE(img.hasPlane(img.dispPixels));
    EXPECT_EQ(px(img.dispPixels, 1, 2, 0), 127);
    EXPECT_EQ(img.dispPixels.row(0)[6], 0); // fill bytes of the new display stay zero
    // There are three rows and three progress steps. Compose disables no frame, pumps no events
    // and starts no wait cursor.
    EXPECT_EQ(fakes.host.pos, 3);
    EXPECT_EQ(fakes.host.frameDisables, 0);
    EXPECT_EQ(fakes.host.pumps, 0);
    EXPECT_EQ(fakes.host.waitBegun, 0);
}

TEST(CFwImage, ComposeTreatsAPlaneOfAnotherSizeAsAbsent)
{
    CFwImage img;
    setDisplay(img, 4, 4, [](int, int, int) { return 7; });
    img.backPixels = makePlane(4, 4, [](int, int, int) { return 0; });
    img.overPixels = makePlane(4, 4, [](int, int, int) { return 255; });
    img.maskPixels = makePlane(2, 2, [](int, int, int) { return 255; }); // stale, smaller
    img.Compose();
    // The smaller mask counts as absent: Compose writes nothing, the display keeps its 7, and the
    // mask reads as empty even though a plane object was assigned.
    EXPECT_EQ(px(img.dispPixels, 3, 3, 0), 7);
    EXPECT_TRUE(img.IsMaskEmpty());
}

TEST(CFwImage, MaskRampAlongRows)
{
    CFwImage img;
    setDisplay(img, 2, 14, [](int, int, int) { return 0; });
    img.SetMaskGradientV(0, 10, 0, 255);
    // Values from position 0 to 10 scale 0..255 and truncate: row 1 gets 25.5, kept as 25, and row
    // 3 gets 76.5, kept as 76. From row 10 onward the value is held at 255.
    const int expected[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 255, 255, 255};
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(img.maskPixels.row(r)[c], expected[r]) << r;
    // Two pixels use 6 bytes of the 8-byte row, so padding byte 6 keeps its zero.
    EXPECT_EQ(img.maskPixels.row(0)[6], 0);
    EXPECT_EQ(img.maskChanged, 1);

    // Reversed positions: below both the lower position's value, above both the higher's.
    img.SetMaskGradientV(12, 2, 0, 200);
    EXPECT_EQ(img.maskPixels.row(0)[0], 200);
    EXPECT_EQ(img.maskPixels.row(13)[0], 0);
    // Row 7 lies halfway between positions 12 and 2, so it gets half of 200.
    EXPECT_EQ(img.maskPixels.row(7)[0], 100);
}

TEST(CFwImage, MaskRampWithEqualPositionsChangesNothing)
{
    CFwImage img;
    setDisplay(img, 2, 2, [](int, int, int) { return 0; });
    img.SetMaskGradientV(10, 10, 0, 255);
    // With equal positions no mask plane is created and maskChanged stays 0, in both directions.
    EXPECT_TRUE(img.IsMaskEmpty());
    EXPECT_EQ(img.maskChanged, 0);
    img.SetMaskGradientH(3, 3, 0, 255);
    EXPECT_TRUE(img.IsMaskEmpty());
}

TEST(CFwImage, MaskRampAlongColumns)
{
    CFwImage img;
    setDisplay(img, 6, 2, [](int, int, int) { return 0; });
    img.SetMaskGradientH(1, 4, 30, 0);
    // From column 1 at 30 down to column 4 at 0, the value falls 10 per column; columns outside
    // that span keep the end values.
    const int expected[] = {30, 30, 20, 10, 0, 0};
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(px(img.maskPixels, x, r, 2), expected[x]) << x;
}

TEST(CFwImage, FillAndInvertMask)
{
    CFwImage img;
    setDisplay(img, 3, 2, [](int, int, int) { return 0; });
    img.InvertMask(); // no mask: nothing
    EXPECT_EQ(img.maskChanged, 0);
    img.FillMask(200);
    // The flag is cleared after FillMask so that the check at the end shows InvertMask set it.
    img.maskChanged = 0;
    img.maskPixels.row(1)[9] = 0xEE;
    img.InvertMask();
    // Inverting gives 255 - 200 = 55.
    EXPECT_EQ(px(img.maskPixels, 2, 1, 1), 55);
    EXPECT_EQ(img.maskPixels.row(1)[9], 0xEE); // fill bytes untouched
    img.InvertMask();
    EXPECT_EQ(px(img.maskPixels, 0, 0, 0), 200);
    EXPECT_EQ(img.maskChanged, 1);
}

TEST(CFwImage, PlaneCopiesFillsAndFrees)
{
    CFwImage img;
    img.width = 2;
    img.height = 2;
    // The width and height are set but there is no display, so there is nothing to copy.
    img.CopyDispToBack(); // no display: background untouched
    EXPECT_TRUE(img.IsBackEmpty());

    setDisplay(img, 2, 2, [](int x, int r, int c) { return x * 10 + r * 3 + c; });
    img.CopyDispToBack();
    img.CopyDispToOver();
    img.CopyDispToMask();
    for (const Plane* p : {&img.backPixels, &img.overPixels, &img.maskPixels}) {
        ASSERT_TRUE(img.hasPlane(*p));
        // The whole display buffer is compared, padding included, so each copy is byte-identical.
        EXPECT_EQ(0, std::memcmp(p->data(), img.dispPixels.data(), img.dispPixels.size()));
    }
    EXPECT_EQ(img.maskChanged, 0); // copies leave the flags alone

    img.FillBack(255, 255, 255);
    EXPECT_EQ(px(img.backPixels, 1, 1, 2), 255);
    EXPECT_EQ(img.backPixels.row(0)[6], 0);
    img.CopyBackToOver(); // same size: overwritten in place
    EXPECT_EQ(px(img.overPixels, 0, 0, 0), 255);

    img.FreeBack();
    img.FreeOver();
    img.FreeMask();
    EXPECT_TRUE(img.IsBackEmpty() && img.IsOverEmpty() && img.IsMaskEmpty());
}

TEST(CFwImage, CopyBackToOverReplacesAnOverPlaneOfAnotherSize)
{
    CFwImage img;
    setDisplay(img, 5, 3, [](int, int, int) { return 9; });
    img.CopyDispToBack();
    // The 1 x 1 over plane is replaced by a full 5 x 3 copy of the background.
    img.overPixels = makePlane(1, 1, [](int, int, int) { return 0; });
    img.CopyBackToOver();
    ASSERT_TRUE(img.hasPlane(img.overPixels));
    EXPECT_EQ(px(img.overPixels, 4, 2, 2), 9);
}

TEST(CFwImage, SetDispTakesTheNewSize)
{
    CFwImage img;
    setDisplay(img, 8, 8, [](int, int, int) { return 0; });
    const BYTE rows[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    // With width 1 the stride is 4, so the 8 bytes are two rows: row 1 is {4, 5, 6, 0}, and its
    // channel 2 is 6.
    img.SetDisp(1, 2, rows);
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(px(img.dispPixels, 0, 1, 2), 6);
}

namespace {

// Each plane is filled with a letter, so a display row read back as a string shows where each
// pixel came from, with '.' meaning untouched.
struct RegionFixture {
    CFwImage img;
    RegionFixture(int w, int h)
    {
        img.width = w;
        img.height = h;
        img.bytesPerPixel = 3;
        img.backPixels = makePlane(w, h, [](int, int, int) { return 'b'; });
        img.overPixels = makePlane(w, h, [](int, int, int) { return 'o'; });
        img.dispPixels = makePlane(w, h, [](int, int, int) { return '.'; });
    }
    std::string row(int r) const
    {
        std::string s;
        for (int x = 0; x < img.width; ++x)
            s += static_cast<char>(px(img.dispPixels, x, r, 0));
        return s;
    }
};

} // namespace

TEST(CFwImage, ComposeRegionsPicksOverThenSourceThenBackground)
{
    RegionFixture f(8, 2);
    const auto over = platform::PolygonRegion::fromRect({1, 0, 3, 2});
    const auto source = platform::PolygonRegion::fromRect({2, 0, 6, 1});
    const Plane src = makePlane(8, 2, [](int, int, int) { return 's'; });
    // Worked row 0: the over rectangle covers columns 1 and 2, and the source rectangle covers
    // columns 2 to 5 of row 0 only. The over plane wins at column 2, so 's' lands at columns 3 to
    // 5. Every other pixel inside the bounds takes 'b', and column 7 lies outside them.
    const platform::Rect bounds{0, 0, 6, 1}; // both ends included
    EXPECT_TRUE(f.img.ComposeRegions(&over, &source, &bounds, src.data(), 8, 2));
    EXPECT_EQ(f.row(0), "boosssb.");
    EXPECT_EQ(f.row(1), "boobbbb.");
}

TEST(CFwImage, ComposeRegionsCentresAWiderSourceWithTruncatedOffset)
{
    // Source 3 wider than the image: offset (5 - 8) / 2 = -1.
    RegionFixture f(5, 1);
    const auto source = platform::PolygonRegion::fromRect({0, 0, 8, 1});
    const Plane src = makePlane(8, 1, [](int x, int, int) { return '0' + x; });
    const platform::Rect bounds{0, 0, 7, 0};
    f.img.ComposeRegions(nullptr, &source, &bounds, src.data(), 8, 1);
    // Source column x lands on display column x - 1; column 0 (landing at -1)
    // and columns from the image width on are skipped.
    EXPECT_EQ(f.row(0), "1234.");
}

TEST(CFwImage, ComposeRegionsIgnoresBoundsOutsideThePicture)
{
    RegionFixture f(3, 3);
    const platform::Rect bounds{-50, -50, 50, 50};
    // Bounds far outside are clipped to the 3 x 3 picture; with no regions, every pixel takes the
    // background.
    f.img.ComposeRegions(nullptr, nullptr, &bounds, nullptr, 3, 3);
    EXPECT_EQ(f.row(0), "bbb");
    EXPECT_EQ(f.row(2), "bbb");
}

TEST(CFwImage, EffectFrameNeedsABackgroundAndAllocatesTheDisplay)
{
    CFwImage img;
    img.width = 3;
    img.height = 2;
    // Without a background, beginEffect fails and leaves the display unallocated.
    EXPECT_FALSE(img.beginEffect());
    EXPECT_TRUE(img.IsDispEmpty());
    img.backPixels = makePlane(3, 2, [](int, int, int) { return 1; });
    ASSERT_TRUE(img.beginEffect());
    ASSERT_TRUE(img.hasPlane(img.dispPixels));
    // The display created by beginEffect starts zero-filled.
    EXPECT_EQ(px(img.dispPixels, 2, 1, 2), 0);
}

TEST(CFwImage, PollRowsStopsAtTheCancelAndKeepsWrittenRows)
{
    InstalledFakes fakes;
    int done = 0;
    // The hook clears busyFlag once two rows are done, so polling stops there: it returns false,
    // the two written rows stay, and one message goes to the sink.
    fakes.host.onPump = [&](auto& h) { h.busyFlag = done < 2; };
    EXPECT_FALSE(CFwImage::pollRows(5, [&](int) { ++done; }));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(fakes.sink.messages.size(), 1u);
    EXPECT_EQ(fakes.host.pos, 0); // no progress, frame or cursor in this frame
    EXPECT_EQ(fakes.host.frameDisables, 0);
}
