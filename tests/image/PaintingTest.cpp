/*
 * Checks Painting against a slow reference: for each channel it sorts the (2r + 1)² window, reads
 * the value at the requested rank and blends the pixel with that value in proportion to their
 * difference. Out-of-picture positions are replaced by the first one inside among the mirrored
 * alternatives. RowHook installs a paintingRow hook that copies the ranked bytes straight to the
 * output, which tests the rank selection apart from the blend, and its destructor removes the hook
 * again. Further tests cover the argument guards, a missing background and QuickSortBytes on an
 * inclusive subrange that must leave bytes outside it untouched.
 */
#include "EffectTestSupport.h"
#include "Fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace testing_support;

namespace {

// The window of (x, y) gathered position by position as the effect defines it
// (pixel, mirrored through the centre, left-right, up-down; the pixel itself
// when none lies inside), sorted, and the value at rank.
int windowRank(const Plane& back, int w, int h, int x, int y, int c, int r, int rank)
{
    std::vector<unsigned char> values;
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) {
            // The four candidates are tried in order. At corner (0, 0) with dx = 1 and dy = -1,
            // the first three lie outside, so (1, 1) is used.
            const int tries[4][2] = {{x + dx, y + dy}, {x - dx, y - dy}, {x - dx, y + dy}, {x + dx, y - dy}};
            int v = px(back, x, y, c);
            for (const auto& t : tries)
                if (t[0] >= 0 && t[0] < w && t[1] >= 0 && t[1] < h) {
                    v = px(back, t[0], t[1], c);
                    break;
                }
            values.push_back(static_cast<unsigned char>(v));
        }
    std::sort(values.begin(), values.end());
    // Ranks count from the smallest value, so rank 0 is the window's minimum and rank n - 1 its
    // maximum.
    return values[static_cast<std::size_t>(rank)];
}

int blended(int d, int e)
{
    const double c = 1.0 / 15;
    const int f = std::abs(d - e);
    // With f = |d - e|, the weight moves from the rank value toward the pixel as f grows; for
    // example, d = 105 and e = 90 give f = 15 and v = 105.
    const double v = (1 - f * c) * e + (d * f) * c;
    return v > 255 ? 255 : (v < 0 ? 0 : static_cast<int>(v));
}

Plane noisyPlane(int w, int h, unsigned seed)
{
    unsigned s = seed;
    return makePlane(w, h, [&](int x, int y, int c) {
        s = s * 1103515245u + 12345u;
        // Smooth ramps with noise, so that windows hold both runs and spread.
        return c == 0 ? static_cast<int>((s >> 16) & 0xFF) : (c == 1 ? (x * 9 + y * 5) & 0xFF : ((x * y) / 3 + ((s >> 20) & 7)) & 0xFF);
    });
}

struct RowHook {
    // The hook is global, so the destructor must clear it or it would stay installed for later
    // tests.
    explicit RowHook(decltype(ImageTraits::paintingRow) hook) { imageTraits().paintingRow = hook; }
    ~RowHook() { imageTraits().paintingRow = nullptr; }
};

// Writes the ranked bytes unchanged and ignores its second argument, so the output equals the rank
// value.
void storeRanks(const BYTE* ranked, const BYTE*, BYTE* out, std::size_t bytes)
{
    std::copy(ranked, ranked + bytes, out);
}

} // namespace

TEST(Painting, MatchesTheSortedWindowOnEverySizeRadiusAndRank)
{
    const int sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {1, 12}, {12, 1}, {5, 17}, {17, 5}, {9, 9}, {40, 30}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        for (int r = 0; r <= 4; ++r) {
            const int n = (2 * r + 1) * (2 * r + 1);
            for (int rank : {0, n / 2, n - 1, n / 3}) {
                for (bool ranksOnly : {false, true}) {
                    // Large pictures skip the extra ranks and the hooked runs except for the
                    // median.
                    if (w * h > 400 && (r == 0 || ranksOnly) && rank != n / 2)
                        continue; // the large picture: its sliding paths once per radius are enough
                    RowHook hook(ranksOnly ? storeRanks : nullptr);
                    CFwImage img;
                    img.width = w;
                    img.height = h;
                    img.bytesPerPixel = 3;
                    img.backPixels = noisyPlane(w, h, static_cast<unsigned>(w * 31 + h + r));
                    img.Painting(r, rank);
                    ASSERT_TRUE(img.hasPlane(img.dispPixels));
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            for (int c = 0; c < 3; ++c) {
                                const int e = windowRank(img.backPixels, w, h, x, y, c, r, rank);
                                const int want = ranksOnly ? e : blended(px(img.backPixels, x, y, c), e);
                                ASSERT_EQ(px(img.dispPixels, x, y, c), want)
                                    << w << "x" << h << " r=" << r << " rank=" << rank << " at " << x << "," << y
                                    << " c=" << c << (ranksOnly ? " (ranks)" : "");
                            }
                }
            }
        }
    }
}

TEST(Painting, PushesAPixelAwayFromTheRankValueOfItsNeighbours)
{
    struct Case {
        int own, around, want;
    } cases[] = {
        {20, 20, 20},    // flat stays flat
        {200, 20, 255},  // a spike grows instead of vanishing: 2180 clamped
        {100, 90, 96},   // 96.67 truncated
        {200, 100, 255}, // 300 clamped
        {90, 100, 93},   // 93.33 truncated
        {105, 90, 105},  // a difference of 15 gives the pixel itself
    };
    for (const Case& t : cases) {
        CFwImage img;
        setBackground(img, 3, 3, [&](int x, int y, int) { return x == 1 && y == 1 ? t.own : t.around; });
        // Rank 4 of 9 is the median; the centre is the only different sample, so the rank value is
        // always the surrounding value.
        img.Painting(1, 4);
        EXPECT_EQ(px(img.dispPixels, 1, 1, 0), t.want) << t.own << " among " << t.around;
        EXPECT_EQ(px(img.dispPixels, 1, 1, 2), t.want);
    }
}

TEST(Painting, RankAtOrBeyondTheWindowDoesNothingAtAll)
{
    InstalledFakes fakes;
    // Each pair has a rank of at least n or a negative radius or rank, for example rank 9 with n =
    // 9 at radius 1.
    for (auto [radius, rank] : {std::pair{1, 9}, {0, 1}, {2, 25}, {1, -1}, {-1, 0}}) {
        CFwImage img;
        setGreyBackground(img, 4, 3, 50);
        img.Painting(radius, rank);
        EXPECT_TRUE(img.IsDispEmpty()) << radius << "/" << rank;
    }
    EXPECT_EQ(fakes.host.pos, 0);
    EXPECT_EQ(fakes.host.frameDisables, 0);

    CFwImage img;
    setGreyBackground(img, 4, 3, 50);
    // Rank 8 is the last valid rank for radius 1, so the effect runs.
    img.Painting(1, 8);
    EXPECT_EQ(fakes.host.pos, 3) << "one step per row";
    EXPECT_EQ(px(img.dispPixels, 3, 2, 1), 50);
}

TEST(Painting, WithoutABackgroundNothingChanges)
{
    CFwImage img;
    img.width = 3;
    img.height = 3;
    // No background was set, so nothing is written.
    img.Painting(1, 4);
    EXPECT_TRUE(img.IsDispEmpty());
}

TEST(QuickSortBytes, SortsTheRangeAndLeavesTheRestAlone)
{
    std::vector<std::vector<unsigned char>> inputs = {
        {5, 4, 3, 2, 1, 0}, {7, 7, 7, 7}, {1, 2, 3, 4}, {9}, {2, 1}, {3, 255, 0, 3, 3, 128, 0, 255, 1}};
    unsigned s = 7;
    for (int len : {49, 225, 1000}) {
        std::vector<unsigned char> v(static_cast<std::size_t>(len));
        for (auto& b : v)
            b = static_cast<unsigned char>((s = s * 214013u + 2531011u) >> 24 & (len == 1000 ? 0x3 : 0xFF));
        inputs.push_back(v);
    }
    for (auto v : inputs) {
        std::vector<unsigned char> framed = {0xAA};
        framed.insert(framed.end(), v.begin(), v.end());
        framed.push_back(0x55);
        // Indices 1 to size are both inclusive, so the sentinels 0xAA and 0x55 at either end must
        // survive.
        CFwImage::QuickSortBytes(framed.data(), 1, static_cast<int>(v.size()));
        std::sort(v.begin(), v.end());
        EXPECT_EQ(std::vector<unsigned char>(framed.begin() + 1, framed.end() - 1), v);
        EXPECT_EQ(framed.front(), 0xAA);
        EXPECT_EQ(framed.back(), 0x55);
    }
    unsigned char two[] = {9, 3};
    // A first index above the last index and a one-element range must both leave the array as it
    // is.
    CFwImage::QuickSortBytes(two, 1, 0); // first > last: nothing
    CFwImage::QuickSortBytes(two, 0, 0);
    EXPECT_EQ(two[0], 9);
    EXPECT_EQ(two[1], 3);
}
