// Window filters with cancel: the adaptive median, the impulse filter and the
// cancellable hue/saturation/brightness shift.
#include "EffectTestSupport.h"
#include "Fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The one message the sink must receive when a run is cancelled.
const std::string kCancelled = "処理を中止しました。";

// The window as gathered position by position (column offset outer), the
// pixel itself where no candidate lies inside, sorted; its median.
int windowMedian(const Plane& back, int w, int h, int x, int y, int c, int r)
{
    std::vector<unsigned char> v;
    for (int g = -r; g <= r; ++g)
        for (int k = -r; k <= r; ++k) {
            // Each window offset tries its own position and three mirrors; the first one inside
            // the picture supplies the value.
            const int tries[4][2] = {{x + g, y + k}, {x - g, y - k}, {x - g, y + k}, {x + g, y - k}};
            int value = px(back, x, y, c);
            for (const auto& t : tries)
                if (t[0] >= 0 && t[0] < w && t[1] >= 0 && t[1] < h) {
                    value = px(back, t[0], t[1], c);
                    break;
                }
            v.push_back(static_cast<unsigned char>(value));
        }
    CFwImage::QuickSortBytes(v.data(), 0, static_cast<int>(v.size()) - 1);
    // The median is taken at index (n - 1) / 2, e.g. entry 4 of the 9 in a radius-1 window.
    return v[(v.size() - 1) / 2];
}

void setNoisy(CFwImage& img, int w, int h, unsigned seed)
{
    // A linear congruential sequence makes channels 0 and 1 vary with the seed, while channel 2 is
    // a ramp of 17 per column. The order of the values depends on the order in which setBackground
    // calls the function.
    unsigned s = seed;
    setBackground(img, w, h, [&](int x, int, int c) {
        s = s * 1103515245u + 12345u;
        return c == 2 ? (x * 17) & 0xFF : static_cast<int>((s >> 16) & 0xFF);
    });
}

} // namespace

TEST(AdaptiveMedian, PullsTowardTheMedianAndPushesBeyondTheLimit)
{
    InstalledFakes fakes;
    CFwImage img;
    setBackground(img, 5, 5, [](int x, int y, int) { return x == 2 && y == 2 ? 200 : 100; });
    // At the centre, the median is 100 and d = 100, so the weight is d / L = 2: -100 + 400 = 300,
    // clamped to 255. A pixel with d = 0 keeps 100.
    EXPECT_TRUE(img.AdaptiveMedian(1, 50));
    EXPECT_EQ(rgbAt(img.dispPixels, 2, 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(rgbAt(img.dispPixels, 1, 1), (Rgb{100, 100, 100}));
    // One pump per row of 5, and the position is not advanced.
    EXPECT_EQ(fakes.host.pumps, 5);
    EXPECT_EQ(fakes.host.pos, 0);

    setGreyBackground(img, 6, 4, 123);
    // A flat image has d = 0 everywhere, so each pixel keeps 123 even when the limit is below 1.
    EXPECT_TRUE(img.AdaptiveMedian(1, 0.5));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{123, 123, 123}));
}

TEST(WindowFilters, MediansMatchTheGatheredWindowsOnEverySizeAndRadius)
{
    // Radii beyond half the smaller side leave window entries without any
    // candidate inside; those take the pixel itself.
    const int sizes[][2] = {{1, 1}, {2, 3}, {7, 4}, {13, 9}};
    for (const auto& size : sizes)
        for (int r : {0, 1, 2, 5}) {
            const int w = size[0], h = size[1];
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " r" + std::to_string(r));
            InstalledFakes fakes;
            CFwImage img;
            setNoisy(img, w, h, static_cast<unsigned>(w * 31 + r));
            const double L = 37.5;
            ASSERT_TRUE(img.AdaptiveMedian(r, L));
            const Plane adaptive = img.dispPixels.clone();
            ASSERT_TRUE(img.RemoveImpulseNoise(r, 40));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool impulse = false;
                    for (int c = 0; c < 3; ++c) {
                        const int p = px(img.backPixels, x, y, c), m = windowMedian(img.backPixels, w, h, x, y, c, r);
                        const int d = std::abs(p - m);
                        const double v = (1 - d / L) * m + (d / L) * p;
                        // The blend is computed as a double, then clamped to 0..255 and truncated.
                        ASSERT_EQ(px(adaptive, x, y, c), v > 255 ? 255 : (v < 0 ? 0 : static_cast<int>(v)));
                        // The pixel counts as an impulse if any channel is more than 40 from its
                        // median; then all three channels take the median.
                        impulse = impulse || d > 40;
                    }
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(px(img.dispPixels, x, y, c),
                                  impulse ? windowMedian(img.backPixels, w, h, x, y, c, r) : px(img.backPixels, x, y, c));
                }
        }
}

TEST(WindowFilters, CornerWindowCountsItsNeighboursByTheirMirrors)
{
    // At (0, 0) with r = 1: the pixel once, its right and upper neighbours twice,
    // the diagonal neighbour four times. Values 0, 10, 20, 30: the sorted window
    // is 0 10 10 20 20 30 30 30 30 with median 20; counting each once would give 10-15.
    InstalledFakes fakes;
    CFwImage img;
    setBackground(img, 2, 2, [](int x, int y, int) { return 10 * x + 20 * y; });
    // A threshold of 0 replaces any pixel that differs from its median; (0, 0) holds 0 and its
    // median is 20.
    EXPECT_TRUE(img.RemoveImpulseNoise(1, 0));
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{20, 20, 20}));
}

TEST(RemoveImpulseNoise, ThresholdIsStrict)
{
    struct Case {
        int red;
        Rgb expected;
    };
    // Only the red channel (index 2) of the centre changes, and its median is 100. A difference of
    // exactly 50 is kept; 51 or more is replaced by 100.
    for (const Case& cs : {Case{200, {100, 100, 100}}, Case{150, {150, 100, 100}}, Case{151, {100, 100, 100}}}) {
        SCOPED_TRACE(cs.red);
        InstalledFakes fakes;
        CFwImage img;
        setBackground(img, 5, 5, [&](int x, int y, int c) { return x == 2 && y == 2 && c == 2 ? cs.red : 100; });
        EXPECT_TRUE(img.RemoveImpulseNoise(1, 50));
        EXPECT_EQ(rgbAt(img.dispPixels, 2, 2), cs.expected);
    }
}

TEST(ChangeHSBCancelable, ShiftsWithItsOwnBlueDifference)
{
    InstalledFakes fakes;
    CFwImage img;
    setBackground(img, 1, 1, [](int, int, int c) { return c == 2 ? 100 : (c == 1 ? 150 : 200); });
    EXPECT_TRUE(img.ChangeHSBCancelable(60, 0, 0));
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{171, 112, 205}));

    // The blue difference is summed left to right, (0.89 B - 0.3 R) - 0.59 G,
    // where the colour adjustment groups the grey part: some greys then come
    // out one level apart (7 -> red 6 here, 7 in ChangeHSB).
    const struct {
        int grey;
        Rgb own, adjustment;
    } greys[] = {{7, {6, 7, 7}, {7, 7, 7}}, {31, {30, 30, 30}, {30, 30, 31}}, {100, {100, 100, 100}, {100, 100, 100}}};
    for (const auto& g : greys) {
        SCOPED_TRACE(g.grey);
        CFwImage a, b;
        setGreyBackground(a, 1, 1, g.grey);
        setGreyBackground(b, 1, 1, g.grey);
        EXPECT_TRUE(a.ChangeHSBCancelable(0, 0, 0));
        b.ChangeHSB(0, 0, 0);
        EXPECT_EQ(rgbAt(a.dispPixels, 0, 0), g.own);
        EXPECT_EQ(rgbAt(b.dispPixels, 0, 0), g.adjustment);
    }
    // A saturation shift of -255 leaves the grey.
    setGreyBackground(img, 3, 3, 1);
    // Byte 3 of stored row 1 is blue for the centre pixel (1, 1), which makes it the only one not
    // grey.
    img.backPixels.row(1)[3] = 40;
    EXPECT_TRUE(img.ChangeHSBCancelable(0, -255, 0));
    const Rgb g = rgbAt(img.dispPixels, 1, 1);
    EXPECT_EQ(g[0], g[1]);
    EXPECT_EQ(g[1], g[2]);
}

TEST(WindowFilters, CancelStopsBeforeTheNextRowAndKeepsTheRowsDone)
{
    struct Member {
        const char* name;
        bool (*run)(CFwImage&);
    };
    const Member members[] = {
        {"AdaptiveMedian", [](CFwImage& i) { return i.AdaptiveMedian(1, 10); }},
        {"RemoveImpulseNoise", [](CFwImage& i) { return i.RemoveImpulseNoise(1, 0); }},
        {"ChangeHSBCancelable", [](CFwImage& i) { return i.ChangeHSBCancelable(90, 10, 10); }},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.name);
        CFwImage full;
        setNoisy(full, 6, 7, 8);
        {
            InstalledFakes fakes;
            // The uncancelled run, with its own fakes, gives the reference rows.
            ASSERT_TRUE(m.run(full));
        }
        InstalledFakes fakes;
        int polls = 0;
        // The fourth pump clears busyFlag, which the methods take as a cancel request.
        fakes.host.onPump = [&](RecordingRowHost& host) {
            if (++polls == 4)
                host.busyFlag = false;
        };
        CFwImage img;
        setNoisy(img, 6, 7, 8);
        EXPECT_FALSE(m.run(img));
        EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{kCancelled});
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(rgbAt(img.dispPixels, x, y), y < 3 ? rgbAt(full.dispPixels, x, y) : (Rgb{0, 0, 0}));
    }
}

TEST(WindowFilters, BadRadiusOrSoftnessChangesNothing)
{
    InstalledFakes fakes;
    CFwImage img;
    setGreyBackground(img, 4, 4, 5);
    // A negative radius or a softness of 0 still reports success but never creates a display.
    EXPECT_TRUE(img.AdaptiveMedian(-1, 10));
    EXPECT_TRUE(img.AdaptiveMedian(1, 0));
    EXPECT_TRUE(img.RemoveImpulseNoise(-2, 10));
    EXPECT_FALSE(img.dispPixels);
}
