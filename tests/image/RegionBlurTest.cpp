// The Gaussian blurs inside a polygon region, against a direct per-pixel sum.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "Numeric.h"
#include "PolygonRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace testing_support;
using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

// Spreads byte values over pixels and channels so neighbouring taps see different values; the same
// arguments always give the same byte.
int noise(int x, int row, int ch)
{
    unsigned v = static_cast<unsigned>(x * 7919 + row * 104729 + ch * 1299709);
    v ^= v >> 7;
    v *= 2654435761u;
    return static_cast<int>((v >> 13) & 255);
}

// One pass of the blur written pixel by pixel: taps in ascending order, taps
// outside the picture left out of the weight; a quotient a hair (1e-7) below a
// whole number counts as that number, so flat areas keep their value.
void referencePass(const Plane& in, Plane& out, int w, int h, const Rect& box, double sigma, bool horizontal)
{
    // The reach is truncated: sigma 0.4 gives r = 1, and 0.2 gives r = 0, a single tap of weight 1
    // that copies the input.
    const int r = static_cast<int>(3.0 * sigma);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            double W = 0, S[3] = {0, 0, 0};
            for (int k = -r; k <= r; ++k) {
                const int sx = horizontal ? x + k : x, sy = horizontal ? y : y + k;
                // Skipped taps add nothing to W either, so near a border the kept weights are
                // renormalised rather than the sum darkened.
                if (sx < 0 || sx >= w || sy < 0 || sy >= h)
                    continue;
                // Gaussian weight exp(-k^2 / (2 sigma^2)); the centre tap, k = 0, weighs 1.
                const double wk = std::exp(-(static_cast<double>(k) * k) / (2.0 * sigma * sigma));
                W += wk;
                for (int ch = 0; ch < 3; ++ch)
                    S[ch] += wk * in.row(sy)[3 * sx + ch];
            }
            for (int ch = 0; ch < 3; ++ch) {
                // Without the nudge a flat value of 50 could come out as 49.9999999 and truncate
                // to 49.
                const double v = S[ch] / W + 1e-7;
                out.row(y)[3 * x + ch] = v > 255 ? 255 : v < 0 ? 0 : static_cast<BYTE>(v);
            }
        }
}

struct Expected {
    Plane disp, back;
};

// The whole method written out directly.
Expected reference(const Plane& back0, int w, int h, const PolygonRegion& region, Rect box, double sigma, bool horizontal,
                   bool vertical)
{
    // Clamps the box to the picture: {-9, 2, 50, 27} becomes {0, 2, 37, 27}.
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, w);
    box.bottom = std::min(box.bottom, h);
    Plane back = back0.clone();
    // The display starts as the background everywhere, so pixels outside the box are expected to
    // hold background bytes, not the zeroed display.
    Plane disp = back.clone();
    if (horizontal) {
        referencePass(back, disp, w, h, box, sigma, true);
        // The vertical pass reads the horizontal result, and the background ends up holding the
        // last pass over the whole box.
        back = disp.clone();
    }
    if (vertical) {
        referencePass(back, disp, w, h, box, sigma, false);
        back = disp.clone();
    }
    // Only the display is restored outside the region, from the original background; the
    // background keeps its blurred pixels there too.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (!region.contains(x, y))
                std::memcpy(disp.row(y) + 3 * x, back0.row(y) + 3 * x, 3);
    return {std::move(disp), std::move(back)};
}

bool same(const Plane& a, const Plane& b)
{
    // Equal only when the sizes match and every byte matches.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

TEST(RegionBlur, MatchesTheDirectSumBitForBit)
{
    InstalledFakes fakes;
    const int w = 37, h = 29; // more than one strip of columns
    // Corners lie outside the picture, so the picture's borders cut the region.
    const std::vector<Point> pts{{3, -4}, {40, 6}, {20, 33}, {-2, 18}};
    const PolygonRegion region(pts);
    const struct {
        Rect box;
        double sigma;
    } cases[] = {
        {{0, 0, 37, 29}, 1.7},   // taps reach past every border
        {{5, 3, 30, 20}, 0.4},   // r = 1
        {{-9, 2, 50, 27}, 20.0}, // reach beyond the picture
        {{10, 10, 12, 11}, 2.5}, // a tiny box
        {{0, 0, 37, 29}, 0.2},   // r = 0: the picture itself
    };
    for (const auto& c : cases)
        for (int mode = 0; mode < 3; ++mode) {
            // Mode 0 runs both passes, mode 1 only the horizontal one, and mode 2 only the
            // vertical one.
            const bool horizontal = mode != 2, vertical = mode != 1;
            CFwImage img;
            setDisplay(img, w, h, [](int, int, int) { return 0; });
            img.backPixels = makePlane(w, h, noise);
            // The expectation is built from the untouched background before the method changes it.
            const Expected want = reference(img.backPixels, w, h, region, c.box, c.sigma, horizontal, vertical);
            // Each call gets a fresh copy of the case's box, since the method receives a pointer
            // to it.
            Rect box = c.box;
            const bool ok = mode == 0   ? img.RegionBlur(&region, &box, c.sigma)
                            : mode == 1 ? img.RegionBlurHorizontal(&region, &box, c.sigma)
                                        : img.RegionBlurVertical(&region, &box, c.sigma);
            ASSERT_TRUE(ok);
            EXPECT_TRUE(same(img.dispPixels, want.disp)) << "sigma " << c.sigma << " mode " << mode;
            EXPECT_TRUE(same(img.backPixels, want.back)) << "sigma " << c.sigma << " mode " << mode;
        }
}

TEST(RegionBlur, UniformAreaKeepsItsValueUpToTheBorder)
{
    InstalledFakes fakes;
    const PolygonRegion all = PolygonRegion::fromRect({0, 0, 9, 7});
    for (double sigma : {0.5, 1.0, 3.0, 40.0}) {
        CFwImage img;
        setDisplay(img, 9, 7, [](int, int, int) { return 0; });
        // Channel values 50, 120 and 190; with renormalised weights even sigma 40, wider than the
        // picture, must keep them right up to the border.
        img.backPixels = makePlane(9, 7, [](int, int, int ch) { return 50 + 70 * ch; });
        Rect box{0, 0, 9, 7};
        ASSERT_TRUE(img.RegionBlur(&all, &box, sigma));
        for (int row = 0; row < 7; ++row)
            for (int x = 0; x < 9; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(px(img.dispPixels, x, row, ch), 50 + 70 * ch) << sigma << " " << x << "," << row;
    }
}

TEST(RegionBlur, PollsOncePerRowOfEachStepAndOncePerColumnOfTheVerticalPass)
{
    InstalledFakes fakes;
    const PolygonRegion all = PolygonRegion::fromRect({0, 0, 40, 6});
    CFwImage img;
    setDisplay(img, 40, 6, [](int, int, int) { return 0; });
    img.backPixels = makePlane(40, 6, noise);
    Rect box{0, 1, 40, 6}; // 5 rows, 40 columns
    ASSERT_TRUE(img.RegionBlur(&all, &box, 1.0));
    // 5 + 5 + 40 + 5: the 5 rows of the box are polled in each of three row steps, plus one poll
    // per column of the vertical pass.
    EXPECT_EQ(fakes.host.pumps, 5 + 5 + 40 + 5);

    // Cancelled at column 35 (poll 10 + 35): columns 0..34 are finished,
    // the rest still shows the fresh display (the horizontal blur, which the
    // background holds as well).
    CFwImage ref;
    setDisplay(ref, 40, 6, [](int, int, int) { return 0; });
    ref.backPixels = makePlane(40, 6, noise);
    const Plane full = img.dispPixels.clone();
    InstalledFakes cancel;
    cancel.host.onPump = [](RecordingRowHost& h) {
        // Clearing the busy flag at pump 46, the poll for column 35 after 10 row polls and 35
        // finished columns, cancels the run.
        if (h.pumps == 10 + 36)
            h.busyFlag = false;
    };
    Rect box2{0, 1, 40, 6};
    EXPECT_FALSE(ref.RegionBlur(&all, &box2, 1.0));
    // The cancelled run returns false and reports exactly one message.
    ASSERT_EQ(cancel.sink.messages.size(), 1u);
    for (int row = 1; row < 6; ++row) {
        for (int x = 0; x < 35; ++x)
            EXPECT_EQ(std::memcmp(ref.dispPixels.row(row) + 3 * x, full.row(row) + 3 * x, 3), 0) << x << "," << row;
        for (int x = 35; x < 40; ++x)
            EXPECT_EQ(std::memcmp(ref.dispPixels.row(row) + 3 * x, ref.backPixels.row(row) + 3 * x, 3), 0)
                << x << "," << row;
    }
}
