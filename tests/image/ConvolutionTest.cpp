#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "Numeric.h"
#include "effects/Kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using testing_support::InstalledFakes;
using testing_support::makePlane;
using testing_support::px;

namespace {

// An image with a background only (the display absent, as after a fresh load
// with the display freed) or with both planes.
void setBack(CFwImage& img, int w, int h, const std::function<int(int, int, int)>& value)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(w, h, value);
}

int noise(int x, int y, int c)
{
    std::uint32_t s = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(c + 1) * 83492791u;
    s = s * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0xFF);
}

std::vector<short> kernelOf(int n, const std::function<int(int, int)>& weight)
{
    std::vector<short> k(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            k[static_cast<std::size_t>(i * n + j)] = static_cast<short>(weight(i, j));
    return k;
}

// The traversal written out literally: interior, then the eight band passes
// with the near-side or far-side reflection each pass names. src and dst may
// be the same plane (in place). store(q, p) gives the stored byte from the
// integer quotient and the source byte.
void referenceConvolve(const Plane& src, Plane& dst, int w, int h, const short* k, int n, int div,
                       const std::function<BYTE(std::int64_t, BYTE)>& store)
{
    const int d = (n - 1) / 2;
    const auto nearRule = [](int c, int) { return c < 0 ? -c : c; };
    const auto farRule = [](int c, int len) { return c > len - 1 ? 2 * (len - 1) - c : c; };
    using Rule = std::function<int(int, int)>;
    const auto pixel = [&](int x, int y, const Rule& rowRule, const Rule& colRule) {
        for (int c = 0; c < 3; ++c) {
            std::int32_t sum = 0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const int sy = rowRule(y - d + i, h), sx = colRule(x - d + j, w);
                    sum += k[i * n + j] * src.row(sy)[3 * sx + c];
                }
            dst.row(y)[3 * x + c] = store(sum / div, src.row(y)[3 * x + c]);
        }
    };
    const Rule none = [](int c, int) { return c; };
    for (int y = d; y < h - d; ++y)
        for (int x = d; x < w - d; ++x)
            pixel(x, y, none, none);
    struct Pass {
        int y0, y1, x0, x1;
        Rule rows, cols;
    };
    const Pass passes[] = {
        {h - d, h, w - d, w, farRule, farRule}, {d, h - d, w - d, w, farRule, farRule},
        {h - d, h, d, w - d, farRule, farRule}, {0, d, 0, d, nearRule, nearRule},
        {d, h - d, 0, d, nearRule, nearRule},   {0, d, d, w - d, nearRule, nearRule},
        {0, d, w - d, w, nearRule, farRule},    {h - d, h, 0, d, farRule, nearRule},
    };
    for (const Pass& p : passes)
        for (int y = p.y0; y < p.y1; ++y)
            for (int x = p.x0; x < p.x1; ++x)
                pixel(x, y, p.rows, p.cols);
}

BYTE clampQ(std::int64_t q, BYTE)
{
    return static_cast<BYTE>(q < 0 ? 0 : q > 255 ? 255 : q);
}

void expectSamePixels(const Plane& a, const Plane& b, int w, int h, const char* what)
{
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            if (a.row(y)[x] != b.row(y)[x] && ++bad <= 3)
                ADD_FAILURE() << what << ": row " << y << " byte " << x << ": " << int(a.row(y)[x]) << " vs "
                              << int(b.row(y)[x]);
}

} // namespace

TEST(EffectConventions, SharedGeneratorGivesTheSameSequenceAfterEachSeedZero)
{
    platform::Random& rng = platform::sharedRandom();
    for (int round = 0; round < 2; ++round) {
        rng.seed(0);
        for (int expected : {38, 7719, 21238, 2437, 8855})
            EXPECT_EQ(rng.next(), expected);
        rng.next(); // a further draw does not leak into the next seeded run
    }
}

TEST(ConeKernels, DivisorsCentreRowsAndTheElevenByElevenTable)
{
    struct Case {
        int strength, divisor;
        std::vector<int> centreRow;
    };
    const Case cases[] = {
        {1, 64, {7, 8, 7}},
        {2, 156, {6, 7, 8, 7, 6}},
        {3, 264, {5, 6, 7, 8, 7, 6, 5}},
        {4, 376, {4, 5, 6, 7, 8, 7, 6, 5, 4}},
        {5, 472, {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        const kernels::ConeKernel k = kernels::coneKernel(c.strength);
        ASSERT_EQ(k.n, 2 * c.strength + 1);
        EXPECT_EQ(k.divisor, c.divisor) << "strength " << c.strength;
        int sum = 0;
        for (int i = 0; i < k.n * k.n; ++i)
            sum += k.weights[static_cast<std::size_t>(i)];
        EXPECT_EQ(sum, c.divisor);
        for (int j = 0; j < k.n; ++j)
            EXPECT_EQ(k.at(c.strength, j), c.centreRow[static_cast<std::size_t>(j)]);
    }
    EXPECT_EQ(kernels::coneKernel(1).at(0, 0), 7);
    EXPECT_EQ(kernels::coneKernel(2).at(0, 0), 5);

    // The 11 x 11 kernel row by row from dy = -5 (the same from dy = 5).
    const int rows[6][11] = {
        {1, 2, 2, 3, 3, 3, 3, 3, 2, 2, 1}, {2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 2}, {2, 3, 4, 4, 5, 5, 5, 4, 4, 3, 2},
        {3, 4, 4, 5, 6, 6, 6, 5, 4, 4, 3}, {3, 4, 5, 6, 7, 7, 7, 6, 5, 4, 3}, {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3},
    };
    const kernels::ConeKernel k = kernels::coneKernel(5);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 11; ++j) {
            EXPECT_EQ(k.at(i, j), rows[i][j]) << i << "," << j;
            EXPECT_EQ(k.at(10 - i, j), rows[i][j]) << 10 - i << "," << j;
        }
    EXPECT_EQ(kernels::coneKernel(0).n, 0);
    EXPECT_EQ(kernels::coneKernel(6).n, 0);
}

TEST(Convolve, LeftColumnReadsItsMirrorImage)
{
    // Left column 0, the rest 255: column -1 reads column 1, so the left column
    // sums 2040 and 2040 / 16 truncates to 127; column 1 gives 3060 / 16 = 191.
    // Every row is alike, so the band rows must come out as the interior ones.
    CFwImage img;
    setBack(img, 5, 4, [](int x, int, int) { return x == 0 ? 0 : 255; });
    img.dispPixels = makePlane(5, 4, [](int, int, int) { return 9; });
    const short k[] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    img.Convolve(k, 3, 16);
    for (int y = 0; y < 4; ++y)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(px(img.dispPixels, 0, y, c), 127) << "row " << y;
            EXPECT_EQ(px(img.dispPixels, 1, y, c), 191) << "row " << y;
            for (int x = 2; x < 5; ++x)
                EXPECT_EQ(px(img.dispPixels, x, y, c), 255);
        }
    EXPECT_EQ(img.dispPixels.row(2)[15], 0xEE) << "fill bytes are left alone";
}

TEST(Convolve, KernelRowZeroWeightsTheLowestStoredRow)
{
    // The only weight in kernel row 0 takes each pixel from D stored rows below:
    // the picture moves up by D rows (stored row 0 is the bottom).
    for (int n : {3, 5}) {
        const int d = (n - 1) / 2;
        CFwImage img;
        setBack(img, 7, 9, [](int x, int y, int c) { return 20 * y + x + c; });
        const std::vector<short> k = kernelOf(n, [&](int i, int j) { return i == 0 && j == d ? 1 : 0; });
        img.Convolve(k.data(), n, 1);
        for (int y = d; y < 9 - d; ++y)
            for (int x = d; x < 7 - d; ++x)
                ASSERT_EQ(px(img.dispPixels, x, y, 1), 20 * (y - d) + x + 1) << "n " << n << " at " << x << "," << y;
        // The bottom band reads mirrored rows: row 0 takes row d.
        EXPECT_EQ(px(img.dispPixels, 3, 0, 0), 20 * d + 3);
    }
}

TEST(Convolve, PointKernelsAndTheNegative)
{
    struct Case {
        short weight;
        int divisor;
        bool inverted;
        int (*expected)(int p);
    };
    const Case cases[] = {
        {3, 2, false, [](int p) { return p * 3 / 2 > 255 ? 255 : p * 3 / 2; }},
        {-1, 1, false, [](int) { return 0; }},
        {1, -1, false, [](int) { return 0; }},
        {1, 1, true, [](int p) { return 255 - p; }},
        {2, 1, true, [](int p) { return 255 - 2 * p < 0 ? 0 : 255 - 2 * p; }},
    };
    for (const Case& c : cases) {
        CFwImage img;
        setBack(img, 6, 4, noise);
        img.Convolve(&c.weight, 1, c.divisor);
        if (c.inverted)
            img.ConvolveInverted(&c.weight, 1, c.divisor);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(px(img.dispPixels, x, y, ch), c.expected(noise(x, y, ch)))
                        << "weight " << c.weight << " at " << x << "," << y;
    }

    // The identity kernel of size 3, inverted: the negative, band included.
    CFwImage img;
    setBack(img, 4, 3, noise);
    const short identity[] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    img.ConvolveInverted(identity, 3, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(px(img.dispPixels, x, y, 2), 255 - noise(x, y, 2));
}

TEST(Convolve, MatchesTheLiteralTraversalForEveryMethod)
{
    // Sizes around the block width of the row sums, kernels with negative
    // weights (large ones take the 32-bit path of the row sums), and the
    // in-place method whose result depends on the pass order.
    struct Case {
        int w, h, n, scale;
    };
    const Case cases[] = {{17, 13, 3, 1}, {23, 12, 5, 1}, {40, 11, 11, 1}, {10, 10, 11, 1}, {3, 3, 3, 1},
                          {30, 14, 5, 300}, {25, 12, 11, 90}};
    for (const Case& c : cases) {
        const std::vector<short> k =
            kernelOf(c.n, [&](int i, int j) { return ((i * 7 + j * 3) % 11 - 4) * c.scale; });
        int div = 0; // half the absolute weights: results both inside 0..255 and clamped
        for (short w : k)
            div += w < 0 ? -w : w;
        div /= 2;
        const auto context = ::testing::Message() << c.w << "x" << c.h << " n " << c.n << " scale " << c.scale;
        SCOPED_TRACE(context);

        CFwImage img;
        setBack(img, c.w, c.h, noise);
        Plane expected = Plane::allocate(c.w, c.h, true);

        img.Convolve(k.data(), c.n, div);
        referenceConvolve(img.backPixels, expected, c.w, c.h, k.data(), c.n, div, clampQ);
        expectSamePixels(img.dispPixels, expected, c.w, c.h, "Convolve");

        img.ConvolveInverted(k.data(), c.n, div);
        referenceConvolve(img.backPixels, expected, c.w, c.h, k.data(), c.n, div,
                          [](std::int64_t q, BYTE p) { return clampQ(255 - q, p); });
        expectSamePixels(img.dispPixels, expected, c.w, c.h, "ConvolveInverted");

        const float amount = 0.7f;
        EXPECT_TRUE(img.UnsharpMask(k.data(), c.n, div, amount));
        referenceConvolve(img.backPixels, expected, c.w, c.h, k.data(), c.n, div, [&](std::int64_t q, BYTE p) {
            return platform::toByte(p * (1.0 + static_cast<double>(amount)) - static_cast<double>(q) * amount);
        });
        expectSamePixels(img.dispPixels, expected, c.w, c.h, "UnsharpMask");

        img.overPixels = makePlane(c.w, c.h, noise);
        Plane reference = makePlane(c.w, c.h, noise);
        img.ConvolveOverInPlace(k.data(), c.n, div);
        referenceConvolve(reference, reference, c.w, c.h, k.data(), c.n, div, clampQ);
        expectSamePixels(img.overPixels, reference, c.w, c.h, "ConvolveOverInPlace");
    }
}

TEST(Convolve, InPlaceReadsTheValuesItHasWritten)
{
    CFwImage img;
    setBack(img, 6, 6, [](int x, int y, int) { return (x + y) % 2 ? 250 : 10; });
    img.overPixels = img.backPixels.clone();
    const short box[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    img.Convolve(box, 3, 9);
    img.ConvolveOverInPlace(box, 3, 9);
    // The first interior pixel has only old neighbours; its right neighbour
    // already reads the new value on its left.
    EXPECT_EQ(px(img.overPixels, 1, 1, 0), px(img.dispPixels, 1, 1, 0));
    EXPECT_NE(px(img.overPixels, 2, 1, 0), px(img.dispPixels, 2, 1, 0));
}

TEST(Convolve, FramesAndPlanes)
{
    InstalledFakes fakes;
    const kernels::ConeKernel cone = kernels::coneKernel(2);
    CFwImage img;
    setBack(img, 8, 9, noise);
    img.Convolve(cone.data(), cone.n, cone.divisor);
    EXPECT_EQ(fakes.host.pos, 9 - 4) << "one step per interior row; the band is unstepped";
    EXPECT_EQ(fakes.host.pumps, 5);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    EXPECT_TRUE(img.IsOverEmpty());
    EXPECT_TRUE(img.IsMaskEmpty());

    // In place needs an over plane of the current size and touches nothing else.
    CFwImage noOver;
    setBack(noOver, 8, 9, noise);
    noOver.ConvolveOverInPlace(cone.data(), cone.n, cone.divisor);
    EXPECT_TRUE(noOver.IsOverEmpty());
    EXPECT_TRUE(noOver.IsDispEmpty());

    // The shared unsharp mask polls instead of stepping.
    fakes.host.pos = 0;
    fakes.host.pumps = 0;
    EXPECT_TRUE(img.UnsharpMask(cone.data(), cone.n, cone.divisor, 1.0f));
    EXPECT_EQ(fakes.host.pos, 0);
    EXPECT_EQ(fakes.host.pumps, 5);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST(Convolve, ArgumentsOutsideTheContractChangeNothing)
{
    const short k[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const short* kernel;
        int n, divisor;
    };
    const Case cases[] = {{k, 3, 0}, {k, 2, 1}, {k, 0, 1}, {k, -3, 1}, {nullptr, 3, 1}};
    for (const Case& c : cases) {
        CFwImage img;
        setBack(img, 5, 5, noise);
        img.overPixels = makePlane(5, 5, noise);
        img.Convolve(c.kernel, c.n, c.divisor);
        img.ConvolveInverted(c.kernel, c.n, c.divisor);
        EXPECT_FALSE(img.UnsharpMask(c.kernel, c.n, c.divisor, 1.0f));
        EXPECT_TRUE(img.IsDispEmpty()) << "n " << c.n << " divisor " << c.divisor;
        img.ConvolveOverInPlace(c.kernel, c.n, c.divisor);
        EXPECT_EQ(px(img.overPixels, 2, 2, 0), noise(2, 2, 0));
    }
    // Without a background there is nothing to read.
    CFwImage empty;
    empty.width = 4;
    empty.height = 4;
    empty.Convolve(k, 3, 9);
    EXPECT_TRUE(empty.IsDispEmpty());
}

TEST(Convolve, SumsWrapAtThirtyTwoBits)
{
    // 17 x 17 weights of 32767 on 255 overflow a 32-bit sum; the result is the
    // wrapped sum, as the 32-bit arithmetic gives, and stays defined.
    const int n = 17;
    const std::vector<short> k(static_cast<std::size_t>(n * n), 32767);
    CFwImage img;
    setBack(img, 20, 20, [](int, int, int) { return 255; });
    img.Convolve(k.data(), n, -1);
    const std::int64_t exact = std::int64_t{n * n} * 32767 * 255;
    const std::int32_t wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(exact));
    ASSERT_LT(wrapped, 0);
    EXPECT_EQ(px(img.dispPixels, 10, 10, 0), 255); // -wrapped is above 255
    EXPECT_EQ(px(img.dispPixels, 0, 0, 2), 255);
}

TEST(UnsharpMask, ZeroAmountIsTheIdentityAndResultsClampAtBothEnds)
{
    const kernels::ConeKernel cone = kernels::coneKernel(1);
    CFwImage img;
    setBack(img, 7, 6, noise);
    EXPECT_TRUE(img.UnsharpMask(cone.data(), cone.n, cone.divisor, 0.0f));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(px(img.dispPixels, x, y, 1), noise(x, y, 1));

    // A dark pixel in white, k = 2: the pixel falls far below 0, its
    // neighbours rise above 255.
    CFwImage spot;
    setBack(spot, 5, 5, [](int x, int y, int) { return x == 2 && y == 2 ? 0 : 255; });
    const short box[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(spot.UnsharpMask(box, 3, 9, 2.0f));
    EXPECT_EQ(px(spot.dispPixels, 2, 2, 0), 0);   // 0 * 3 - 226 * 2
    EXPECT_EQ(px(spot.dispPixels, 1, 2, 0), 255); // 255 * 3 - 226 * 2
    EXPECT_EQ(px(spot.dispPixels, 4, 4, 0), 255);

    // A fractional result truncates: 100 * 1.25 - 90 * 0.25 = 102.5 gives 102.
    CFwImage soft;
    setBack(soft, 5, 5, [](int x, int y, int) { return x == 2 && y == 2 ? 10 : 100; });
    EXPECT_TRUE(soft.UnsharpMask(box, 3, 9, 0.25f));
    EXPECT_EQ(px(soft.dispPixels, 1, 2, 0), 102);
}

TEST(UnsharpMask, CancelKeepsTheInteriorRowsWrittenSoFar)
{
    InstalledFakes fakes;
    const int polls = 3;
    fakes.host.onPump = [&](auto& h) { h.busyFlag = h.pumps < polls; };
    CFwImage img;
    setBack(img, 6, 10, [](int, int, int) { return 200; });
    const short box[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(img.UnsharpMask(box, 3, 9, 1.0f));
    ASSERT_EQ(fakes.sink.messages.size(), 1u);
    EXPECT_EQ(fakes.sink.messages[0], "処理を中止しました。");
    EXPECT_EQ(fakes.host.pumps, polls);
    // Interior rows 1 and 2 done; row 3 and the band (still zero) not.
    for (int y = 0; y < 10; ++y) {
        const bool done = y == 1 || y == 2;
        EXPECT_EQ(px(img.dispPixels, 2, y, 0), done ? 200 : 0) << "row " << y;
        EXPECT_EQ(px(img.dispPixels, 0, y, 0), 0) << "band column, row " << y;
    }
}

TEST(Convolve, PicturesSmallerThanTheWindowStayInsideThePlanes)
{
    // A flat picture stays flat under a normalised kernel wherever the
    // mirrored reads land; the sanitizers check that they land inside.
    struct Case {
        int w, h, strength;
    };
    const Case cases[] = {{1, 1, 5}, {1, 7, 5}, {7, 1, 2}, {2, 2, 5}, {4, 12, 5}, {12, 4, 5}, {9, 9, 5}, {3, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " strength " << c.strength);
        const kernels::ConeKernel cone = kernels::coneKernel(c.strength);
        CFwImage img;
        setBack(img, c.w, c.h, [](int, int, int c) { return 40 + 50 * c; });
        img.overPixels = img.backPixels.clone();
        img.Convolve(cone.data(), cone.n, cone.divisor);
        img.ConvolveOverInPlace(cone.data(), cone.n, cone.divisor);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    ASSERT_EQ(px(img.dispPixels, x, y, ch), 40 + 50 * ch);
                    ASSERT_EQ(px(img.overPixels, x, y, ch), 40 + 50 * ch);
                }
        img.ConvolveInverted(cone.data(), cone.n, cone.divisor);
        EXPECT_EQ(px(img.dispPixels, c.w - 1, c.h - 1, 0), 215);
        EXPECT_TRUE(img.UnsharpMask(cone.data(), cone.n, cone.divisor, 3.0f));
        EXPECT_EQ(px(img.dispPixels, 0, 0, 2), 140);
    }
    // On a non-flat strip the mirror repeats: a 2-pixel row reads 0 1 0 1 ...
    CFwImage strip;
    setBack(strip, 2, 1, [](int x, int, int) { return x == 0 ? 0 : 90; });
    const kernels::ConeKernel cone = kernels::coneKernel(1);
    strip.Convolve(cone.data(), cone.n, cone.divisor);
    // Left pixel: columns 1 0 1, every row alike: (7*90 + 8*0 + 7*90) * 2 + ... / 64.
    EXPECT_EQ(px(strip.dispPixels, 0, 0, 0), (90 * 7 + 90 * 7 + 90 * 7 + 90 * 7 + 90 * 7 + 90 * 7) / 64);
    EXPECT_EQ(px(strip.dispPixels, 1, 0, 0), (90 * 7 + 90 * 8 + 90 * 7) / 64);
}
