// The photo edits' fast kernels against the plain implementations they
// replaced, kept here as oracles: random pictures of many sizes (rows of many
// lengths and fill widths, rows longer than the kernels' runs) and
// parameters, every byte of every plane equal, fill bytes included.
#include "CFwImage.h"
#include "ColourRows.h"
#include "CpuFeatures.h"
#include "Fakes.h"
#include "HsbMap.h"
#include "PhotoEditTestSupport.h"
#include "effects/GaussianBlur.h"
#include "effects/IntegerBlur.h"
#include "effects/PhotoSharpenSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;
using photo_edit::PixelRect;

namespace {

const std::pair<int, int> kSizes[] = {{1, 1},   {2, 1},  {1, 3},  {3, 3},   {5, 2},    {7, 9},   {13, 6},
                                      {31, 5},  {64, 3}, {65, 7}, {97, 12}, {130, 33}, {601, 4}, {3, 140}};

struct Planes {
    std::vector<BYTE> back, work, disp;
};

Planes planesOf(const CFwImage& img)
{
    return {allBytes(img.backPixels), allBytes(img.workPixels), allBytes(img.dispPixels)};
}

// Background noise, a work plane and display of other noise (their bytes
// must not leak into the result, or must, where the method copies them).
void setPicture(CFwImage& img, int w, int h, unsigned seed)
{
    setPhotoPlanes(img, w, h, noiseBytes(w, h, seed), noiseBytes(w, h, seed + 1), noiseBytes(w, h, seed + 2));
    // Fill bytes of their own in the work plane and the display, so a
    // method that moves one into the other shows it.
    for (int y = 0; y < h; ++y) {
        std::fill(img.workPixels.row(y) + 3 * w, img.workPixels.row(y) + img.workPixels.stride(), BYTE(0x22));
        std::fill(img.dispPixels.row(y) + 3 * w, img.dispPixels.row(y) + img.dispPixels.stride(), BYTE(0x11));
    }
}

::testing::AssertionResult samePlanes(const Planes& want, const Planes& got)
{
    const std::pair<const char*, const std::vector<BYTE>*> names[] = {
        {"background", &want.back}, {"work plane", &want.work}, {"display", &want.disp}};
    const std::vector<BYTE>* gots[] = {&got.back, &got.work, &got.disp};
    for (int p = 0; p < 3; ++p) {
        const auto& a = *names[p].second;
        const auto& b = *gots[p];
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        if (at.first != a.end() || at.second != b.end())
            return ::testing::AssertionFailure() << names[p].first << " differs at byte " << (at.first - a.begin());
    }
    return ::testing::AssertionSuccess();
}

// A preview rectangle inside every size above.
PixelRect previewArea(int w, int h)
{
    return {w / 4, h / 3, w / 4 + std::max(1, w / 2), h / 3 + std::max(1, h / 2)};
}

// ---- The passes as they were written -----------------------------------------------

// The tent: per pixel, the taps of its window cut at the edges.
void tentRowsOracle(const Plane& src, Plane& dst, int w, int radius, const std::vector<long long>& weights,
                    const PixelRect& a)
{
    for (int y = a.y0; y < a.y1; ++y) {
        const BYTE* in = src.row(y);
        BYTE* out = dst.row(y);
        for (int x = a.x0; x < a.x1; ++x) {
            const photo_edit::Reach r = photo_edit::windowAlong(x, radius, w);
            long long s[3] = {}, total = 0;
            for (int j = r.lo; j <= r.hi; ++j) {
                const long long wt = weights[static_cast<std::size_t>(std::abs(j - x))];
                total += wt;
                for (int c = 0; c < 3; ++c)
                    s[c] += wt * in[3 * j + c];
            }
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<BYTE>(s[c] / total);
        }
    }
}

void tentColumnsOracle(const Plane& src, Plane& dst, int h, int radius, const std::vector<long long>& weights,
                       const PixelRect& a)
{
    const std::size_t first = 3 * static_cast<std::size_t>(a.x0), bytes = 3 * static_cast<std::size_t>(a.x1 - a.x0);
    std::vector<long long> s(bytes);
    for (int y = a.y0; y < a.y1; ++y) {
        const photo_edit::Reach r = photo_edit::windowAlong(y, radius, h);
        std::fill(s.begin(), s.end(), 0LL);
        long long total = 0;
        for (int k = r.lo; k <= r.hi; ++k) {
            const long long wt = weights[static_cast<std::size_t>(std::abs(k - y))];
            total += wt;
            const BYTE* in = src.row(k) + first;
            for (std::size_t i = 0; i < bytes; ++i)
                s[i] += wt * in[i];
        }
        BYTE* out = dst.row(y) + first;
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<BYTE>(s[i] / total);
    }
}

std::vector<long long> tentWeightsOracle(int radius, int divisor, int longestSide)
{
    const int reach = std::min(radius, std::max(longestSide - 1, 0));
    std::vector<long long> w(static_cast<std::size_t>(reach) + 1);
    for (int j = 0; j <= reach; ++j)
        w[static_cast<std::size_t>(j)] = (static_cast<long long>(divisor) + radius - j) / divisor;
    return w;
}

// TentBlur (no area) or TentBlurPreview on the area.
void tentOracle(CFwImage& img, int radius, int divisor, const PixelRect* area)
{
    const auto w = tentWeightsOracle(radius, divisor, std::max(img.width, img.height));
    PixelRect rows = photo_edit::wholePicture(img), cols = rows;
    if (area) {
        cols = *area;
        rows = {area->x0, area->y0 - std::min(radius, area->y0), area->x1,
                area->y1 + std::min(radius, img.height - area->y1)};
    }
    tentRowsOracle(img.backPixels, img.workPixels, img.width, radius, w, rows);
    tentColumnsOracle(img.workPixels, img.dispPixels, img.height, radius, w, cols);
    std::memcpy(img.workPixels.data(), img.dispPixels.data(), img.workPixels.size());
    std::memset(img.dispPixels.data(), 0, img.dispPixels.size());
}

// The work-plane Gaussian: tap by tap over a line segment, 64-bit sums.
struct GaussianWeightsOracle {
    int e = 0;
    std::vector<int> w;
    std::vector<std::int64_t> prefix;

    GaussianWeightsOracle(double s, int lineLength)
    {
        e = std::clamp(platform::truncToInt(3 * s), 0, std::max(lineLength - 1, 0));
        w.resize(static_cast<std::size_t>(e) + 1);
        prefix.resize(w.size());
        std::int64_t sum = 0;
        for (int i = 0; i <= e; ++i) {
            w[i] = photo_edit::blurWeight(s, i);
            prefix[i] = sum += w[i];
        }
    }
    int at(int d) const { return w[static_cast<std::size_t>(std::abs(d))]; }
    std::int64_t total(int before, int after) const
    {
        return prefix[std::min(e, before)] + prefix[std::min(e, after)] - w[0];
    }
};

void gaussianRowsOracle(CFwImage& img, double s, const PixelRect& r)
{
    const GaussianWeightsOracle wt(s, img.width);
    const int W = img.width;
    const int n = r.x1 - r.x0;
    std::vector<std::int64_t> acc(3 * static_cast<std::size_t>(n));
    for (int y = r.y0; y < r.y1; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        const BYTE* src = img.backPixels.row(y);
        for (int t = -wt.e; t <= wt.e; ++t) {
            const int lo = std::max(r.x0, -t), hi = std::min(r.x1, W - t);
            const std::int64_t weight = wt.at(t);
            if (lo >= hi || weight == 0)
                continue;
            std::int64_t* a = acc.data() + 3 * static_cast<std::size_t>(lo - r.x0);
            const BYTE* p = src + 3 * static_cast<std::ptrdiff_t>(lo + t);
            for (std::size_t i = 0, m = 3 * static_cast<std::size_t>(hi - lo); i < m; ++i)
                a[i] += weight * p[i];
        }
        BYTE* out = img.workPixels.row(y);
        for (int x = r.x0; x < r.x1; ++x) {
            const std::int64_t T = wt.total(x, W - 1 - x);
            if (T == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<BYTE>(acc[3 * static_cast<std::size_t>(x - r.x0) + c] / T);
        }
    }
}

void gaussianColumnsOracle(CFwImage& img, double s, const PixelRect& r)
{
    const GaussianWeightsOracle wt(s, img.height);
    const int H = img.height;
    const std::size_t m = 3 * static_cast<std::size_t>(r.x1 - r.x0);
    std::vector<std::int64_t> acc(m);
    for (int y = r.y0; y < r.y1; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        for (int t = std::max(-wt.e, -y); t <= std::min(wt.e, H - 1 - y); ++t) {
            const std::int64_t weight = wt.at(t);
            if (weight == 0)
                continue;
            const BYTE* p = img.workPixels.row(y + t) + 3 * static_cast<std::size_t>(r.x0);
            for (std::size_t i = 0; i < m; ++i)
                acc[i] += weight * p[i];
        }
        const std::int64_t T = wt.total(y, H - 1 - y);
        if (T == 0)
            continue;
        BYTE* out = img.dispPixels.row(y) + 3 * static_cast<std::size_t>(r.x0);
        for (std::size_t i = 0; i < m; ++i)
            out[i] = static_cast<BYTE>(acc[i] / T);
    }
    std::memcpy(img.workPixels.data(), img.dispPixels.data(), img.workPixels.size());
    std::memset(img.dispPixels.data(), 0, img.dispPixels.size());
}

// WorkGaussianBlur (no area) or WorkGaussianBlurPreview on the area.
void gaussianOracle(CFwImage& img, double s, const PixelRect* area)
{
    if (!area) {
        gaussianRowsOracle(img, s, photo_edit::wholePicture(img));
        gaussianColumnsOracle(img, s, photo_edit::wholePicture(img));
        return;
    }
    const int e = GaussianWeightsOracle(s, img.height).e;
    gaussianRowsOracle(img, s, {area->x0, std::max(0, area->y0 - e), area->x1, std::min(img.height, area->y1 + e)});
    gaussianColumnsOracle(img, s, *area);
}

// Run with the AVX-512 build of the passes on and off.
class IntegerBlurs : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allowVectorPaths(GetParam()); }
    void TearDown() override { allowVectorPaths(true); }

    // The method and its twin against the oracle on each size.
    template <class Method, class Twin, class Oracle>
    static void expectEverySize(unsigned seed, const std::string& what, Method&& method, Twin&& twin,
                                Oracle&& oracle)
    {
        for (const auto& [w, h] : kSizes) {
            const std::string where = what + " on " + std::to_string(w) + "x" + std::to_string(h);
            CFwImage want, got;
            setPicture(want, w, h, seed);
            setPicture(got, w, h, seed);
            oracle(want, nullptr);
            method(got);
            EXPECT_TRUE(samePlanes(planesOf(want), planesOf(got))) << where;

            const PixelRect a = previewArea(w, h);
            setPicture(want, w, h, seed + 7);
            setPicture(got, w, h, seed + 7);
            oracle(want, &a);
            twin(got, a);
            EXPECT_TRUE(samePlanes(planesOf(want), planesOf(got))) << where << ", preview";
            seed += 11;
        }
    }
};

} // namespace

// Radius 0, small tents, both of the photo edits' divisors, a radius beyond
// the picture, weights above 128 and totals past 16 and 32 bits.
TEST_P(IntegerBlurs, TentBlurMatchesThePerPixelWindows)
{
    InstalledFakes fakes;
    const std::pair<int, int> params[] = {{0, 1}, {1, 1}, {2, 3}, {5, 1}, {5, 5}, {11, 1}, {11, 11}, {40, 1},
                                          {3, 1000}, {200, 1}};
    unsigned seed = 1;
    for (const auto& [radius, divisor] : params)
        expectEverySize(
            seed += 1000, "radius " + std::to_string(radius) + " divisor " + std::to_string(divisor),
            [&](CFwImage& img) { img.TentBlur(radius, divisor); },
            [&](CFwImage& img, const PixelRect& a) {
                img.TentBlurPreview(radius, divisor, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
            },
            [&](CFwImage& img, const PixelRect* a) { tentOracle(img, radius, divisor, a); });
}

TEST_P(IntegerBlurs, WorkGaussianBlurMatchesTheTapByTapSums)
{
    InstalledFakes fakes;
    unsigned seed = 50000;
    for (const double s : {0.2, 0.5, 1.0, 3.0, 7.5, 30.0})
        expectEverySize(
            seed += 1000, "s " + std::to_string(s), [&](CFwImage& img) { img.WorkGaussianBlur(s); },
            [&](CFwImage& img, const PixelRect& a) {
                img.WorkGaussianBlurPreview(s, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
            },
            [&](CFwImage& img, const PixelRect* a) { gaussianOracle(img, s, a); });
}

// A total beyond 2^32 / 255: 64-bit sums, divided directly.
TEST_P(IntegerBlurs, TentBlurWithSumsBeyondThirtyTwoBits)
{
    InstalledFakes fakes;
    CFwImage want, got;
    setPicture(want, 5000, 1, 9);
    setPicture(got, 5000, 1, 9);
    tentOracle(want, 5000, 1, nullptr);
    got.TentBlur(5000, 1);
    EXPECT_TRUE(samePlanes(planesOf(want), planesOf(got)));
}

INSTANTIATE_TEST_SUITE_P(Wide, IntegerBlurs, ::testing::Values(true, false));

// The quotient q of every numerator n = q d .. q d + d - 1 is exact when it is
// exact at both ends, since n m >> k never falls as n grows; so two checks per
// quotient cover all numerators 0 .. 255 d. Every divisor up to 2^16, and
// larger ones spread up to the last that a 32-bit sum can hold.
TEST(ExactDivider, EqualsTheQuotientForEveryNumeratorABlurCanSum)
{
    auto check = [](std::uint64_t d) {
        const photo_edit::ExactDivider div(d);
        if (d <= (std::uint64_t{1} << 32) / 510 && div.way == photo_edit::ExactDivider::Way::Direct)
            return ::testing::AssertionFailure() << "divisor " << d << " has no multiplier";
        for (std::uint64_t q = 0; q <= 255; ++q)
            for (const std::uint64_t n : {q * d, q * d + d - 1}) {
                if (n > 255 * d)
                    continue;
                if (div(static_cast<std::uint32_t>(n)) != q)
                    return ::testing::AssertionFailure() << n << " / " << d << " gave " << div(static_cast<std::uint32_t>(n));
            }
        return ::testing::AssertionSuccess();
    };
    for (std::uint64_t d = 1; d <= 65536; ++d)
        ASSERT_TRUE(check(d));
    for (std::uint64_t d = 65537; d <= UINT32_MAX / 255; d = d * 33 / 32 + 1)
        ASSERT_TRUE(check(d));
    ASSERT_TRUE(check(UINT32_MAX / 255));
    // Every numerator of the small divisors, against the monotony argument.
    for (std::uint32_t d = 1; d <= 300; ++d) {
        const photo_edit::ExactDivider div(d);
        for (std::uint32_t n = 0; n <= 255 * d; ++n)
            ASSERT_EQ(div(n), n / d) << n << " / " << d;
    }
}

// ---- The turn with a white fill ------------------------------------------------------

namespace {

// RotateWithFill as it was written: a fresh zero display, each pixel's
// bilinear sample computed on its own.
void turnOracle(CFwImage& img, double angle)
{
    const int W = img.width, H = img.height;
    const double s = std::sin(angle), c = std::cos(angle);
    const int newWidth = platform::truncToInt(W * c + H * s), newHeight = platform::truncToInt(H * c + W * s);
    if (newWidth < 1 || newHeight < 1)
        return;
    Plane disp = Plane::allocate(newWidth, newHeight, true);
    std::vector<double> xc(static_cast<std::size_t>(newWidth)), xs(xc.size());
    for (int x = 0; x < newWidth; ++x) {
        xc[static_cast<std::size_t>(x)] = x * c;
        xs[static_cast<std::size_t>(x)] = x * s;
    }
    const double ws = W * s;
    for (int y = 0; y < newHeight; ++y) {
        BYTE* out = disp.row(y);
        const double t = ws - y;
        const double ts = t * s, tc = t * c;
        for (int x = 0; x < newWidth; ++x, out += 3) {
            const double sx = xc[static_cast<std::size_t>(x)] + ts, sy = xs[static_cast<std::size_t>(x)] - tc;
            const int ix = platform::truncToInt(sx);
            const int iy = platform::truncToInt(sy);
            if (ix < 0 || ix >= W - 1 || iy < 0 || iy >= H - 1) {
                out[0] = out[1] = out[2] = 255;
                continue;
            }
            const double fx = sx - ix, fy = sy - iy;
            const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
            const BYTE* p0 = img.backPixels.row(iy) + 3 * static_cast<std::size_t>(ix);
            const BYTE* p1 = img.backPixels.row(iy + 1) + 3 * static_cast<std::size_t>(ix);
            for (int k = 0; k < 3; ++k)
                out[k] = platform::toByte(w00 * p0[k] + w10 * p0[k + 3] + w01 * p1[k] + w11 * p1[k + 3]);
        }
    }
    img.width = newWidth;
    img.height = newHeight;
    img.dispPixels = std::move(disp);
}

class FillTurns : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allowVectorPaths(GetParam()); }
    void TearDown() override { allowVectorPaths(true); }
};

} // namespace

// Angles from none to nearly a quarter turn (the display's edges, where the
// source position falls just outside, included); the second run of each
// writes over the display the first one left, which has the turned size.
TEST_P(FillTurns, RotateWithFillMatchesThePerPixelSamples)
{
    InstalledFakes fakes;
    unsigned seed = 90000;
    for (const auto& [w, h] : kSizes)
        for (const double angle : {0.0, 1e-9, 0.1, 15 * platform::kPi / 180, 0.7853981633974483, 1.2, 1.5707}) {
            const std::string where = std::to_string(w) + "x" + std::to_string(h) + " angle " + std::to_string(angle);
            CFwImage want, got;
            setPicture(want, w, h, seed);
            setPicture(got, w, h, seed++);
            turnOracle(want, angle);
            for (int run = 0; run < 2; ++run) {
                got.width = w;
                got.height = h;
                got.RotateWithFill(angle);
                ASSERT_EQ(got.width, want.width) << where;
                ASSERT_EQ(got.height, want.height) << where;
                EXPECT_TRUE(samePlanes(planesOf(want), planesOf(got))) << where << " run " << run;
                if (got.dispPixels)
                    std::fill(got.dispPixels.data(), got.dispPixels.data() + got.dispPixels.size(), BYTE(0x5A));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Wide, FillTurns, ::testing::Values(true, false));

// ---- Hue, saturation and brightness --------------------------------------------------

namespace {

// Every fourth blue, green and red (61 pixels a row, so rows end inside a
// group of the wide path), then every grey with its neighbours one level off
// in each channel, where the colour differences are nearly 0.
Plane colourGrid()
{
    std::vector<std::array<BYTE, 3>> colours;
    for (int b = 0; b < 256; b += 4)
        for (int g = 1; g < 256; g += 4)
            for (int r = 2; r < 256; r += 4)
                colours.push_back({static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r)});
    for (int v = 0; v < 256; ++v)
        for (int d = 0; d < 7; ++d) {
            std::array<BYTE, 3> c{static_cast<BYTE>(v), static_cast<BYTE>(v), static_cast<BYTE>(v)};
            if (d > 0)
                c[static_cast<std::size_t>((d - 1) / 2)] = static_cast<BYTE>(std::clamp(v + (d % 2 ? 1 : -1), 0, 255));
            colours.push_back(c);
        }
    const int w = 61, h = static_cast<int>((colours.size() + w - 1) / w);
    Plane p = Plane::allocate(w, h, true);
    for (std::size_t i = 0; i < colours.size(); ++i)
        std::copy_n(colours[i].data(), 3, p.row(static_cast<int>(i / w)) + 3 * (i % w));
    return p;
}

} // namespace

// The wide path against the pixel-by-pixel arithmetic (the plain path) for
// the three methods that shift hue, saturation and brightness, with both
// orders of the blue difference.
TEST(HueSaturationBrightness, WidePathMatchesThePlainOneOnEveryFourthColourAndTheGreys)
{
    InstalledFakes fakes;
    const Plane grid = colourGrid();
    const struct {
        short hue, sat, bri;
    } params[] = {{30, 20, 10}, {0, 0, 0}, {-90, -20, -5}, {359, 255, -30}};
    for (const auto& p : params) {
        Planes got[2];
        for (const bool wide : {true, false}) {
            allowVectorPaths(wide);
            CFwImage img;
            img.width = grid.width();
            img.height = grid.height();
            img.bytesPerPixel = 3;
            img.backPixels = grid.clone();
            img.ChangeHSB(p.hue, p.sat, p.bri);
            img.overPixels = grid.clone();
            img.ChangeOverHSB(p.hue, p.sat, p.bri);
            img.workPixels = img.dispPixels.clone();
            ASSERT_TRUE(img.ChangeHSBCancelable(p.hue, p.sat, p.bri));
            got[wide ? 0 : 1] = {allBytes(img.overPixels), allBytes(img.workPixels), allBytes(img.dispPixels)};
        }
        allowVectorPaths(true);
        EXPECT_TRUE(samePlanes(got[1], got[0])) << "hue " << p.hue << " sat " << p.sat << " bri " << p.bri
                                                << " (background: over plane, work plane: ChangeHSB)";
    }
}

// ---- Grey pictures and per-byte tone maps ----------------------------------------------

namespace {

// The grey byte of each pixel in all three bytes, pixel by pixel, over the
// rectangle (the display greyed in place when from and to are the same).
void greyOracle(const Plane& from, Plane& to, const PixelRect& r, platform::GreyOrder order)
{
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const BYTE* s = from.row(y) + 3 * x;
            std::memset(to.row(y) + 3 * x, platform::toByte(platform::greySum(s[2], s[1], s[0], order)), 3);
        }
}

// Levels as written: a table of the single-precision line, then every byte
// of the picture (channel 0) or of the selected channel only.
void levelsOracle(CFwImage& img, float outLow, float outHigh, float inLow, float inHigh, int channel)
{
    if (inHigh == inLow) {
        if (inLow != 255)
            inHigh = inLow + 1;
        else
            inLow = inHigh - 1;
    }
    const float rise = outHigh - outLow, run = inHigh - inLow;
    const float slope = run != 0 ? rise / run : (rise == 0 ? 0.0f : std::copysign(INFINITY, rise));
    BYTE t[256];
    for (int v = 0; v < 256; ++v)
        t[v] = platform::toByte((static_cast<float>(v) - inLow) * slope + outLow);
    const int at = channel == 0 ? -2 : channel == 1 ? 2 : channel == 2 ? 1 : channel == 3 ? 0 : -1;
    for (int y = 0; y < img.height; ++y)
        for (int i = 0; i < 3 * img.width; ++i)
            if (at == -2 || i % 3 == at)
                img.dispPixels.row(y)[i] = t[img.backPixels.row(y)[i]];
}

// ChangeBrightness: v + the low 16 bits of the shift as a signed 16-bit sum,
// clamped.
void brightnessOracle(CFwImage& img, int value)
{
    const auto low16 = [](long long v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); };
    for (int y = 0; y < img.height; ++y)
        for (int i = 0; i < 3 * img.width; ++i)
            img.dispPixels.row(y)[i] = platform::clampByte(low16(img.backPixels.row(y)[i] + low16(value)));
}

class ColourRowPaths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allowVectorPaths(GetParam()); }
    void TearDown() override { allowVectorPaths(true); }

    // method(img) against oracle(img) on every size, all planes compared.
    template <class Method, class Oracle>
    static void expectEverySize(unsigned seed, const std::string& what, Method&& method, Oracle&& oracle)
    {
        for (const auto& [w, h] : kSizes) {
            CFwImage want, got;
            setPicture(want, w, h, seed);
            setPicture(got, w, h, seed);
            seed += 3;
            oracle(want);
            method(got);
            EXPECT_TRUE(samePlanes(planesOf(want), planesOf(got))) << what << " on " << w << "x" << h;
        }
    }
};

} // namespace

// Each method and its twin (the twin of GreyDisplay adds in another order).
TEST_P(ColourRowPaths, GreyPicturesMatchThePixelByPixelSums)
{
    InstalledFakes fakes;
    using platform::GreyOrder;
    const struct {
        const char* what;
        Plane CFwImage::*from;
        Plane CFwImage::*to;
        void (CFwImage::*whole)();
        GreyOrder wholeOrder;
        void (CFwImage::*twin)(int, int, int, int);
        GreyOrder twinOrder;
    } cases[] = {
        {"Grayscale", &CFwImage::backPixels, &CFwImage::dispPixels, &CFwImage::Grayscale, GreyOrder::BGR, nullptr,
         GreyOrder::BGR},
        {"GreyToWork", &CFwImage::backPixels, &CFwImage::workPixels, &CFwImage::GreyToWork, GreyOrder::GRB,
         &CFwImage::GreyToWorkPreview, GreyOrder::GRB},
        {"GreyDisplay", &CFwImage::dispPixels, &CFwImage::dispPixels, &CFwImage::GreyDisplay, GreyOrder::GBR,
         &CFwImage::GreyDisplayPreview, GreyOrder::GRB},
    };
    unsigned seed = 100;
    for (const auto& c : cases) {
        expectEverySize(
            seed += 100, c.what, [&](CFwImage& img) { (img.*c.whole)(); },
            [&](CFwImage& img) { greyOracle(img.*c.from, img.*c.to, photo_edit::wholePicture(img), c.wholeOrder); });
        if (c.twin)
            expectEverySize(
                seed += 100, std::string(c.what) + " preview",
                [&](CFwImage& img) {
                    const PixelRect a = previewArea(img.width, img.height);
                    (img.*c.twin)(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
                },
                [&](CFwImage& img) {
                    greyOracle(img.*c.from, img.*c.to, previewArea(img.width, img.height), c.twinOrder);
                });
    }
}

// Every channel selection (4 writes nothing), a stretch, the contrast of the
// tone dialog, a vanishing input range and a falling line; brightness shifts
// both ways and beyond 16 bits.
TEST_P(ColourRowPaths, TonesMatchTheirTables)
{
    InstalledFakes fakes;
    const struct {
        float outLow, outHigh, inLow, inHigh;
    } lines[] = {{0, 255, 20, 230}, {0, 255, 30, 225}, {0, 255, 128, 128}, {255, 0, 0, 255}};
    unsigned seed = 600;
    for (const auto& l : lines)
        for (int channel = 0; channel <= 4; ++channel)
            expectEverySize(
                seed += 100, "Levels channel " + std::to_string(channel),
                [&](CFwImage& img) { img.Levels(l.outLow, l.outHigh, l.inLow, l.inHigh, channel); },
                [&](CFwImage& img) { levelsOracle(img, l.outLow, l.outHigh, l.inLow, l.inHigh, channel); });
    for (const int value : {-300, -30, 0, 30, 255, 70000})
        expectEverySize(
            seed += 100, "ChangeBrightness " + std::to_string(value),
            [&](CFwImage& img) { img.ChangeBrightness(value); }, [&](CFwImage& img) { brightnessOracle(img, value); });
}

INSTANTIATE_TEST_SUITE_P(Vector, ColourRowPaths, ::testing::Values(true, false));

// The grey values of every colour, in every order and against thresholds
// round and beyond 0 .. 255, equal the double sums: the pixels whose exact
// value is a whole number (black, white and every grey among them) are where
// a double sum falls just below or above it. Rows of several lengths, so
// that blocks end inside a row.
TEST(GreyEveryColour, MatchesTheDoubleSums)
{
    InstalledFakes fakes;
    constexpr int kColours = 1 << 24;
    const int widths[] = {4096, 61, 1, 130, 2047, 64, 3};
    auto rgbOf = [](int i) { return std::array<int, 3>{i >> 16 & 0xFF, i >> 8 & 0xFF, i & 0xFF}; };
    std::vector<BYTE> src(3 * static_cast<std::size_t>(kColours)), dst(src.size());
    for (int i = 0; i < kColours; ++i) {
        const auto [r, g, b] = rgbOf(i);
        src[3 * static_cast<std::size_t>(i)] = static_cast<BYTE>(b);
        src[3 * static_cast<std::size_t>(i) + 1] = static_cast<BYTE>(g);
        src[3 * static_cast<std::size_t>(i) + 2] = static_cast<BYTE>(r);
    }
    using platform::GreyOrder;
    for (const GreyOrder order :
         {GreyOrder::RGB, GreyOrder::RBG, GreyOrder::GRB, GreyOrder::GBR, GreyOrder::BRG, GreyOrder::BGR}) {
        for (int at = 0, row = 0; at < kColours; ++row) {
            const int w = std::min(widths[row % std::size(widths)], kColours - at);
            colour_rows::greyRow(src.data() + 3 * static_cast<std::size_t>(at),
                                 dst.data() + 3 * static_cast<std::size_t>(at), w, order);
            at += w;
        }
        int wrong = 0;
        for (int i = 0; i < kColours && wrong < 5; ++i) {
            const auto [r, g, b] = rgbOf(i);
            const BYTE want = platform::greyByte(r, g, b, order);
            const BYTE* got = dst.data() + 3 * static_cast<std::size_t>(i);
            if (got[0] != want || got[1] != want || got[2] != want) {
                ADD_FAILURE() << "order " << static_cast<int>(order) << " colour " << r << "," << g << "," << b
                              << ": " << int(got[0]) << " for " << int(want);
                ++wrong;
            }
        }
    }
    // TwoTone on a picture of every colour (the last row ends in black).
    CFwImage img;
    img.width = 4099;
    img.height = 4094;
    img.bytesPerPixel = 3;
    img.backPixels = Plane::allocate(img.width, img.height, true);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.backPixels.row(y), src.data() + 3 * (static_cast<std::size_t>(y) * img.width),
                    3 * static_cast<std::size_t>(std::min(img.width, kColours - y * img.width)));
    for (const int threshold : {-3, 0, 77, 128, 255, 300}) {
        img.TwoTone(threshold);
        int wrong = 0;
        for (int y = 0; y < img.height && wrong < 5; ++y)
            for (int x = 0; x < img.width && wrong < 5; ++x) {
                const BYTE* p = img.backPixels.row(y) + 3 * x;
                const BYTE want = platform::greySum(p[2], p[1], p[0], GreyOrder::BGR) > threshold ? 255 : 0;
                const BYTE* got = img.dispPixels.row(y) + 3 * x;
                if (got[0] != want || got[1] != want || got[2] != want) {
                    ADD_FAILURE() << "TwoTone(" << threshold << ") colour " << int(p[2]) << "," << int(p[1]) << ","
                                  << int(p[0]) << ": " << int(got[0]);
                    ++wrong;
                }
            }
    }
}

// Pixels whose exact grey value is whole, many to a block of 64 pixels (a
// grey picture has nothing else), or exactly eight or nine among others: the
// grey values in every order, and TwoTone at a threshold equal to their
// grey, equal the double sums.
TEST(GreyEveryColour, BlocksFullOfWholeGreysMatchTheDoubleSums)
{
    InstalledFakes fakes;
    using platform::GreyOrder;
    using Colour = std::array<BYTE, 3>;  // blue, green, red
    // Every colour of exact grey value v (the 11 B + 59 G + 30 R of 100 v).
    auto wholeGreys = [](int v) {
        std::vector<Colour> out;
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g) {
                const int rest = 100 * v - 59 * g - 30 * r;
                if (rest >= 0 && rest % 11 == 0 && rest / 11 < 256)
                    out.push_back({static_cast<BYTE>(rest / 11), static_cast<BYTE>(g), static_cast<BYTE>(r)});
            }
        return out;
    };
    auto check = [](const std::vector<Colour>& pixels, int width, int threshold, const char* what) {
        CFwImage img;
        img.width = width;
        img.height = static_cast<int>((pixels.size() + width - 1) / width);
        img.bytesPerPixel = 3;
        img.backPixels = Plane::allocate(img.width, img.height, true);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            std::memcpy(img.backPixels.row(static_cast<int>(i / width)) + 3 * (i % width), pixels[i].data(), 3);
        Plane grey = Plane::allocate(img.width, img.height, true);
        int wrong = 0;
        auto expect = [&](const Plane& got, int y, int x, BYTE want, const std::string& how) {
            const BYTE* g = got.row(y) + 3 * x;
            if (wrong < 5 && (g[0] != want || g[1] != want || g[2] != want)) {
                const BYTE* p = img.backPixels.row(y) + 3 * x;
                ADD_FAILURE() << what << " " << how << " colour " << int(p[2]) << "," << int(p[1]) << ","
                              << int(p[0]) << ": " << int(g[0]) << " for " << int(want);
                ++wrong;
            }
        };
        for (const GreyOrder order :
             {GreyOrder::RGB, GreyOrder::RBG, GreyOrder::GRB, GreyOrder::GBR, GreyOrder::BRG, GreyOrder::BGR}) {
            colour_rows::greyRows(img.backPixels, grey, 0, img.width, 0, img.height, order);
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    const BYTE* p = img.backPixels.row(y) + 3 * x;
                    expect(grey, y, x, platform::greyByte(p[2], p[1], p[0], order),
                           "order " + std::to_string(static_cast<int>(order)));
                }
        }
        img.TwoTone(threshold);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const BYTE* p = img.backPixels.row(y) + 3 * x;
                expect(img.dispPixels, y, x,
                       platform::greySum(p[2], p[1], p[0], GreyOrder::BGR) > threshold ? 255 : 0,
                       "TwoTone(" + std::to_string(threshold) + ")");
            }
    };
    for (const int v : {0, 1, 77, 128, 200, 255}) {
        const std::vector<Colour> whole = wholeGreys(v);
        for (const int width : {64, 61, 130})
            check(whole, width, v, "all whole");
        // Eight and nine whole greys to a block, among colours of grey 0.11.
        for (const int many : {8, 9}) {
            std::vector<Colour> mixed;
            for (std::size_t i = 0, next = 0; next < whole.size(); ++i)
                mixed.push_back(i % 64 * many / 64 != (i % 64 + 1) * many / 64 ? whole[next++] : Colour{1, 0, 0});
            check(mixed, 64 * 5, v, many == 8 ? "eight" : "nine");
        }
    }
}

// ---- The Gaussian blur's first pass in place --------------------------------------------

// GaussianBlur writes its first pass into the background itself; the
// cancellable blur (which keeps the background until that pass is through)
// gives the bytes the plain order gives: background (the first pass, fill
// bytes the display's) and display alike. Sigmas below 1/3 reach no
// neighbour; 40 reaches across every picture here.
TEST(GaussianBlurInPlace, LeavesTheBytesOfThePassThroughTheDisplay)
{
    InstalledFakes fakes;
    unsigned seed = 70000;
    for (const bool wide : {true, false}) {
        allowVectorPaths(wide);
        for (const auto& [w, h] : kSizes)
            for (const double sigma : {0.2, 0.5, 3.0, 40.0}) {
                CFwImage want, got;
                setPicture(want, w, h, seed);
                setPicture(got, w, h, seed++);
                ASSERT_TRUE(want.GaussianBlurCancelable(sigma));
                got.GaussianBlur(sigma);
                EXPECT_TRUE(samePlanes(planesOf(want), planesOf(got)))
                    << w << "x" << h << " sigma " << sigma << (wide ? " wide" : " plain");
            }
    }
    allowVectorPaths(true);
}
