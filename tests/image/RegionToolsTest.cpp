// What every polygon-region tool shares: the fresh display, box clipping,
// degenerate arguments, missing planes and cancellation.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "PolygonRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace testing_support;
using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

using Tool = std::function<bool(CFwImage&, const PolygonRegion*, Rect*)>;

// Pairs a label, printed with each failure, with a call that fixes one tool's own arguments, so
// the shared tests can vary only the region pointer and the box.
struct NamedTool {
    std::string name;
    Tool run;
};

// Every tool with ordinary arguments.
std::vector<NamedTool> allTools()
{
    // Each lambda returns the tool's success flag and passes the caller's Rect pointer straight
    // through, so a tool that clips the box in place changes the test's own Rect.
    return {
        {"Mosaic", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaic(r, b, 3, 2); }},
        {"MosaicShifted",
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaicShifted(r, b, 3, 2, 1, 1); }},
        {"FillColor", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionFillColor(r, b, 0x123456); }},
        {"Invert", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionInvert(r, b); }},
        {"FillBestColor", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionFillBestColor(r, b); }},
        {"BrickMosaic",
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBrickMosaic(r, b, 4, 2, 1, 20, 20, 2); }},
        {"Spray", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionSpray(r, b, 5); }},
        {"Blur", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlur(r, b, 1.5); }},
        {"BlurHorizontal", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlurHorizontal(r, b, 1.5); }},
        {"BlurVertical", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlurVertical(r, b, 1.5); }},
        {"CutOut", [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.CutOutRegion(r, b, 1, 2, 3); }},
    };
}

// Gives each background byte a value that varies with column, row and channel, masked to 0..255;
// for example x 7, row 2, channel 2 gives 259 + 22 + 142 = 423, and 423 & 255 = 167.
int pattern(int x, int row, int ch)
{
    return (x * 37 + row * 11 + ch * 71) & 255;
}

// A 12 x 10 picture: background with a pattern, a stale display of 0x55.
void makeImage(CFwImage& img)
{
    // A display of 0x55 everywhere tells a tool that rebuilds the display from the background
    // apart from one that leaves the display as it was.
    setDisplay(img, 12, 10, [](int, int, int) { return 0x55; });
    // The background has the same 12 x 10 size as the display; a test further down shows that a
    // background of another size makes every tool refuse.
    img.backPixels = makePlane(12, 10, pattern);
}

// The size check runs first, so memcmp only ever compares two buffers of equal length and never
// reads past the shorter one.
bool samePlanes(const Plane& a, const Plane& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

PolygonRegion diamond()
{
    // The corners lie outside the 12 x 10 picture on all four sides, so the region covers the
    // picture only in part and a tool must clip its scan to the picture.
    const std::vector<Point> pts{{6, -3}, {15, 5}, {6, 13}, {-3, 5}};
    return PolygonRegion(pts);
}

} // namespace

// Each case leaves the tool nothing to scan, through an empty, off-picture or inverted box or
// through a tile, gap, spray or sigma argument that gives no work; the tool must still succeed,
// copy the background to the display, never poll the host and post no message.
TEST(RegionTools, NothingToScanStillGivesAFreshDisplayAndSuccess)
{
    const PolygonRegion region = diamond();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The cases pair a box with a single call, so each names exactly one way for a scan to be
    // empty.
    const struct {
        const char* name;
        Rect box;
        Tool run;
    } cases[] = {
        {"empty box", {5, 5, 5, 9}, [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionInvert(r, b); }},
        {"box beyond the picture", {20, 0, 30, 10},
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionFillColor(r, b, 0); }},
        {"inverted box", {8, 8, 2, 2}, [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionSpray(r, b, 4); }},
        {"tile width 0", {0, 0, 12, 10},
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaic(r, b, 0, 3); }},
        {"tile height -1", {0, 0, 12, 10},
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaic(r, b, 3, -1); }},
        {"gap leaves no column step", {0, 0, 12, 10},
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaicShifted(r, b, 3, 3, -3, 0); }},
        {"gap leaves no row step", {0, 0, 12, 10},
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaicShifted(r, b, 3, 3, 0, -4); }},
        {"brick tile width 0", {0, 0, 12, 10},
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBrickMosaic(r, b, 0, 4, 1, 9, 9, 1); }},
        {"brick row shift 0", {0, 0, 12, 10},
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBrickMosaic(r, b, 4, 4, 1, 9, 9, 0); }},
        {"spray 0", {0, 0, 12, 10}, [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionSpray(r, b, 0); }},
        {"sigma 0", {0, 0, 12, 10}, [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlur(r, b, 0.0); }},
        {"sigma negative", {0, 0, 12, 10},
         [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlurHorizontal(r, b, -2.0); }},
        {"sigma NaN", {0, 0, 12, 10},
         [nan](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlurVertical(r, b, nan); }},
    };
    // Fresh fakes, image and box for each case keep one case's pump count and messages out of the
    // next, and a tool that clips the box cannot affect later cases.
    for (const auto& c : cases) {
        InstalledFakes fakes;
        CFwImage img;
        makeImage(img);
        Rect box = c.box;
        EXPECT_TRUE(c.run(img, &region, &box)) << c.name;
        // Equality with the background shows that the stale 0x55 display was replaced even though
        // no row was scanned.
        EXPECT_TRUE(samePlanes(img.dispPixels, img.backPixels)) << c.name;
        // Zero pumps means the host is not polled at all when there is no row to process.
        EXPECT_EQ(fakes.host.pumps, 0) << c.name;
        EXPECT_TRUE(fakes.sink.messages.empty()) << c.name;
    }
}

// A default PolygonRegion holds no points; every tool must succeed, leave the display equal to the
// background and post no message.
TEST(RegionTools, EmptyRegionOrItsCountOfZeroChangesNothingButTheDisplay)
{
    const PolygonRegion none;
    for (const auto& tool : allTools()) {
        InstalledFakes fakes;
        CFwImage img;
        makeImage(img);
        // The copy is taken before the call, so a tool that wrote to the background would be
        // caught; comparing against img.backPixels afterwards could not see that.
        const Plane back = img.backPixels.clone();
        Rect box{0, 0, 12, 10};
        EXPECT_TRUE(tool.run(img, &none, &box)) << tool.name;
        EXPECT_TRUE(samePlanes(img.dispPixels, back)) << tool.name;
        EXPECT_TRUE(fakes.sink.messages.empty()) << tool.name;
    }
}

// The box reaches past the picture on every side, and after a successful run it must read exactly
// {0, 0, 12, 10}, showing that the caller's Rect is clipped in place.
TEST(RegionTools, BoxIsClippedInPlaceToThePicture)
{
    const PolygonRegion region = diamond(); // reaches outside the picture
    for (const auto& tool : allTools()) {
        InstalledFakes fakes;
        CFwImage img;
        makeImage(img);
        Rect box{-5, -7, 40, 30};
        EXPECT_TRUE(tool.run(img, &region, &box)) << tool.name;
        EXPECT_EQ(box, (Rect{0, 0, 12, 10})) << tool.name;
    }
}

// Three refused calls on one image, with a null region, a null box, and then a background one
// column narrower than the 12-wide picture; each returns false.
TEST(RegionTools, WithoutRegionBoxOrBackgroundNothingHappens)
{
    const PolygonRegion region = diamond();
    for (const auto& tool : allTools()) {
        InstalledFakes fakes;
        CFwImage img;
        makeImage(img);
        Rect box{0, 0, 12, 10};
        EXPECT_FALSE(tool.run(img, nullptr, &box)) << tool.name;
        EXPECT_FALSE(tool.run(img, &region, nullptr)) << tool.name;
        img.backPixels = makePlane(11, 10, pattern); // not the current size
        EXPECT_FALSE(tool.run(img, &region, &box)) << tool.name;
        // The display still holds 0x55 at (3, 3) after all three refusals, so no failed call wrote
        // to it, and the over plane is still empty.
        EXPECT_EQ(px(img.dispPixels, 3, 3, 0), 0x55) << tool.name;
        EXPECT_TRUE(img.IsOverEmpty()) << tool.name;
    }
}

// A first, uncancelled run counts the polls a full pass makes; then, for each k from 1 to that
// count, the tool is cancelled at poll k and must fail, stop polling and post exactly one message
// with the expected text.
TEST(RegionTools, CancelAtAnyPollStopsWithOneMessageAndFailure)
{
    const PolygonRegion region = diamond();
    for (const auto& tool : allTools()) {
        // How many polls a full run makes.
        int polls = 0;
        {
            InstalledFakes fakes;
            CFwImage img;
            makeImage(img);
            Rect box{0, 0, 12, 10};
            ASSERT_TRUE(tool.run(img, &region, &box)) << tool.name;
            // The count must be positive, so the cancelling loop below runs at least once for each
            // tool.
            polls = fakes.host.pumps;
            EXPECT_GT(polls, 0) << tool.name;
        }
        for (int k = 1; k <= polls; ++k) {
            InstalledFakes fakes;
            // onPump runs at every pump, and clearing busyFlag once the count reaches k is how the
            // fake host cancels the run at that poll.
            fakes.host.onPump = [k](testing_support::RecordingRowHost& h) {
                if (h.pumps == k)
                    h.busyFlag = false;
            };
            CFwImage img;
            makeImage(img);
            Rect box{0, 0, 12, 10};
            EXPECT_FALSE(tool.run(img, &region, &box)) << tool.name << " poll " << k;
            // Exactly k pumps shows that the tool stops at the poll where it sees the cancellation
            // and does not poll again.
            EXPECT_EQ(fakes.host.pumps, k) << tool.name << " poll " << k;
            // ASSERT rather than EXPECT, so messages[0] is never read from an empty vector.
            ASSERT_EQ(fakes.sink.messages.size(), 1u) << tool.name << " poll " << k;
            EXPECT_EQ(fakes.sink.messages[0], "処理を中止しました。");
        }
    }
}

// Cancelling at the fourth poll while filling rows 2 to 9 keeps rows 2, 3 and 4 painted; the rows
// above the box and the rows after the cancel show the background pattern, so the display was
// refreshed from the background before painting began.
TEST(RegionTools, CancelKeepsTheRowsFinishedSoFar)
{
    InstalledFakes fakes;
    fakes.host.onPump = [](testing_support::RecordingRowHost& h) {
        if (h.pumps == 4)
            h.busyFlag = false;
    };
    CFwImage img;
    makeImage(img);
    // The region covers the whole picture, so whether a row is painted depends only on the box and
    // on the cancel.
    const PolygonRegion all = PolygonRegion::fromRect({0, 0, 12, 10});
    Rect box{0, 2, 12, 10};
    EXPECT_FALSE(img.RegionFillColor(&all, &box, 0x0000FF));
    for (int row = 0; row < 10; ++row) {
        const bool painted = row >= 2 && row < 5; // rows 2, 3, 4 before the fourth poll
        // The colour 0x0000FF shows up as 255 in channel 2, so its low byte lands in channel 2,
        // the same order as in the cut-out check below.
        EXPECT_EQ(px(img.dispPixels, 7, row, 2), painted ? 255 : pattern(7, row, 2)) << row;
    }
}

// CutOutRegion clips a box far larger than the picture, then the over plane holds the background
// inside the region and the colour outside it, while the display holds the colour inside and the
// background outside.
TEST(RegionTools, CutOutClipsItsBoxAndFillsTheOverPlaneFirst)
{
    InstalledFakes fakes;
    CFwImage img;
    makeImage(img);
    const PolygonRegion region = diamond();
    // A box far larger than the picture must not be scanned outside it.
    Rect box{-100, -100, 100, 100};
    ASSERT_TRUE(img.CutOutRegion(&region, &box, 10, 20, 30));
    EXPECT_EQ(box, (Rect{0, 0, 12, 10}));
    ASSERT_TRUE(img.hasPlane(img.overPixels));
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 12; ++x) {
            // region.contains decides, pixel by pixel, which of the two expectations applies.
            const bool in = region.contains(x, row);
            for (int ch = 0; ch < 3; ++ch) {
                // The arguments 10, 20, 30 come back in reverse channel order, so channel 0 is 30
                // and channel 2 is 10.
                const int colour = 30 - 10 * ch; // blue 30, green 20, red 10
                EXPECT_EQ(px(img.overPixels, x, row, ch), in ? pattern(x, row, ch) : colour) << x << "," << row;
                EXPECT_EQ(px(img.dispPixels, x, row, ch), in ? colour : pattern(x, row, ch)) << x << "," << row;
            }
        }

    // An empty box: the over plane is the colour alone, the display the background.
    Rect empty{3, 3, 3, 3};
    // A second call on the same image with an empty box must still fill the over plane with the
    // colour and reset the display to the background, so nothing of the first cut-out survives.
    ASSERT_TRUE(img.CutOutRegion(&region, &empty, 10, 20, 30));
    EXPECT_TRUE(samePlanes(img.dispPixels, img.backPixels));
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(px(img.overPixels, x, row, 0), 30);
}

// Ints at their limits, infinity and extreme doubles go to each tool with an unclipped box, and
// every call must return true.
TEST(RegionTools, ExtremeArgumentsStayDefined)
{
    // Run under the sanitizers: no overflow, no division by zero, no NaN
    // conversion, and each call ends.
    const PolygonRegion region = diamond();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr int big = std::numeric_limits<int>::max();
    const Tool cases[] = {
        [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaic(r, b, big, big); },
        [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaicShifted(r, b, big, big, big, big); },
        [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionMosaicShifted(r, b, 2, 2, -big, 0); },
        [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBrickMosaic(r, b, big, big, big, big, big, big); },
        [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBrickMosaic(r, b, 3, 3, -big, -big, -big, 1); },
        [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionSpray(r, b, big); },
        [inf](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlur(r, b, inf); },
        [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlur(r, b, 1e300); },
        [](CFwImage& i, const PolygonRegion* r, Rect* b) { return i.RegionBlur(r, b, 1e-200); },
    };
    for (const Tool& run : cases) {
        InstalledFakes fakes;
        CFwImage img;
        makeImage(img);
        // The box spans INT_MIN to INT_MAX on both axes, so its width, INT_MAX minus INT_MIN, does
        // not fit in an int.
        Rect box{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), big, big};
        EXPECT_TRUE(run(img, &region, &box));
    }
    // A blur so narrow that its square underflows leaves the picture as it is.
    InstalledFakes fakes;
    CFwImage img;
    makeImage(img);
    Rect box{0, 0, 12, 10};
    // 1e-200 squared would be 1e-400, below the smallest positive double, so the square becomes 0
    // and the blur has no spread to apply.
    ASSERT_TRUE(img.RegionBlur(&region, &box, 1e-200));
    EXPECT_TRUE(samePlanes(img.dispPixels, img.backPixels));
}
