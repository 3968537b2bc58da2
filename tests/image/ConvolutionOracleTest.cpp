// The convolutions against the implementation they replaced, kept here as the
// oracle: every method, the kernels of the commands and random ones (small and
// large weights, negative divisors, sums that wrap), on random pictures of
// many sizes, with the AVX-512 paths and with the plain ones; equal bytes
// required.
#include "CFwImage.h"
#include "CpuFeatures.h"
#include "Fakes.h"
#include "Numeric.h"
#include "OracleSupport.h"
#include "effects/Convolution.h"
#include "effects/DirectionalKernel.h"
#include "effects/Kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

namespace before {

using u32 = std::uint32_t;

// Sums are accumulated unsigned and read back as signed 32-bit values: the same
// bits as the system's 32-bit signed sums, and still defined for a kernel whose
// sums would overflow.
inline double quotient(u32 sum, double divisor)
{
    // The correctly rounded double quotient of two 32-bit integers never
    // reaches the next integer (its distance to one is at least |q| * 2^-31,
    // the rounding error at most |q| * 2^-53), so truncating it gives the
    // truncated integer quotient. Unlike an int division it vectorises and is
    // defined for INT_MIN / -1.
    return static_cast<double>(static_cast<std::int32_t>(sum)) / divisor;
}

// What each method stores, from the unconverted quotient v and the
// background byte p of the same pixel. toByte(v) is clamp(trunc(v)).
struct StoreClamped {
    BYTE operator()(double v, BYTE) const { return platform::toByte(v); }
};
struct StoreInverted {
    BYTE operator()(double v, BYTE) const { return platform::toByte(255.0 - std::trunc(v)); }
};
struct StoreUnsharp {
    double onePlusK;
    double k;
    BYTE operator()(double v, BYTE p) const { return platform::toByte(p * onePlusK - std::trunc(v) * k); }
};

// One weight of the kernel: kernel row, byte offset of its column (3 * j).
struct Tap {
    int weight;
    int row;
    int offset;
};

constexpr int kChunk = 64;

// acc[b] = sum over taps of weight * rows[row][offset + b], for b in [0, len).
// Blocks of kChunk bytes keep their sums in registers across all the taps.
void sumRow(const Tap* taps, std::size_t count, const BYTE* const* rows, int len, u32* acc)
{
    for (int b0 = 0; b0 < len; b0 += kChunk) {
        const int m = std::min(kChunk, len - b0);
        u32 a[kChunk] = {};
        for (std::size_t t = 0; t < count; ++t) {
            const BYTE* s = rows[taps[t].row] + taps[t].offset + b0;
            const u32 w = static_cast<u32>(taps[t].weight);
            if (m == kChunk)
                for (int k = 0; k < kChunk; ++k)
                    a[k] += w * s[k];
            else
                for (int k = 0; k < m; ++k)
                    a[k] += w * s[k];
        }
        std::memcpy(acc + b0, a, sizeof(u32) * static_cast<std::size_t>(m));
    }
}

// The same sums for a kernel whose every row has sum |weight| * 255 <= 32767:
// each kernel row's part then fits 16 bits exactly, so it is formed in 16-bit
// lanes (twice as many per instruction) and only the row totals are widened.
// rowEnds[g] is one past the last tap of kernel row group g.
void sumRowNarrow(const Tap* taps, const std::size_t* rowEnds, std::size_t groups, const BYTE* const* rows, int len,
                  u32* acc)
{
    for (int b0 = 0; b0 < len; b0 += kChunk) {
        const int m = std::min(kChunk, len - b0);
        u32 a[kChunk] = {};
        std::size_t t = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            std::int16_t r[kChunk] = {};
            for (; t < rowEnds[g]; ++t) {
                const BYTE* s = rows[taps[t].row] + taps[t].offset + b0;
                const std::int16_t w = static_cast<std::int16_t>(taps[t].weight);
                if (m == kChunk)
                    for (int k = 0; k < kChunk; ++k)
                        r[k] = static_cast<std::int16_t>(r[k] + w * s[k]);
                else
                    for (int k = 0; k < m; ++k)
                        r[k] = static_cast<std::int16_t>(r[k] + w * s[k]);
            }
            for (int k = 0; k < kChunk; ++k)
                a[k] += static_cast<u32>(static_cast<std::int32_t>(r[k]));
        }
        std::memcpy(acc + b0, a, sizeof(u32) * static_cast<std::size_t>(m));
    }
}

// Coordinate c of a side of length len mirrored into it about the edge pixels
// (-1 reads 1, len reads len - 2), as often as needed; a side of length 1
// reads its one pixel.
int mirror(int c, int len)
{
    if (len == 1)
        return 0;
    const int period = 2 * (len - 1);
    int m = c % period;
    if (m < 0)
        m += period;
    return m < len ? m : period - m;
}

class Convolver {
public:
    // inPlace: the source is the target; the weights left of the centre in the
    // middle kernel row then read pixels already written in the same row.
    Convolver(const short* kernel, int n, int divisor, int width, int height, bool inPlace)
        : w_(kernel), n_(n), d_((n - 1) / 2), width_(width), height_(height), divisor_(divisor), inPlace_(inPlace),
          rows_(static_cast<std::size_t>(n))
    {
        narrow_ = true;
        for (int i = 0; i < n; ++i) {
            int absSum = 0;
            for (int j = 0; j < n; ++j) {
                const int weight = kernel[i * n + j];
                if (weight != 0 && !(inPlace && i == d_ && j < d_)) {
                    taps_.push_back({weight, i, 3 * j});
                    absSum = std::min(absSum + (weight < 0 ? -weight : weight), 1 << 20);
                }
            }
            narrow_ = narrow_ && absSum * 255 <= 32767;
            if (rowEnds_.empty() || rowEnds_.back() != taps_.size())
                rowEnds_.push_back(taps_.size());
        }
        acc_.resize(static_cast<std::size_t>(std::max(0, 3 * (width - 2 * d_))));
        for (int c = -d_; c < height + d_; ++c)
            rowMap_.push_back(mirror(c, height));
        for (int c = -d_; c < width + d_; ++c)
            colMap_.push_back(3 * mirror(c, width));
    }

    int interiorRows() const { return std::max(0, height_ - 2 * d_); }

    // Interior row D + r: every window lies inside the picture.
    template <class Store>
    void interiorRow(const Plane& src, Plane& dst, int r, Store store)
    {
        const int y = d_ + r;
        const int len = 3 * (width_ - 2 * d_);
        if (len <= 0)
            return;
        for (int i = 0; i < n_; ++i)
            rows_[static_cast<std::size_t>(i)] = src.row(y - d_ + i);
        if (narrow_)
            sumRowNarrow(taps_.data(), rowEnds_.data(), rowEnds_.size(), rows_.data(), len, acc_.data());
        else
            sumRow(taps_.data(), taps_.size(), rows_.data(), len, acc_.data());
        const std::size_t first = 3 * static_cast<std::size_t>(d_);
        BYTE* out = dst.row(y) + first;
        if (!inPlace_) {
            const BYTE* own = src.row(y) + first;
            for (int b = 0; b < len; ++b)
                out[b] = store(quotient(acc_[static_cast<std::size_t>(b)], divisor_), own[b]);
            return;
        }
        // The middle row's weights left of the centre read the values just
        // stored, so that part runs pixel after pixel.
        const short* middle = w_ + d_ * n_;
        for (int b = 0; b < len; ++b) {
            const BYTE* left = out + b - first;
            u32 sum = acc_[static_cast<std::size_t>(b)];
            for (int j = 0; j < d_; ++j)
                sum += static_cast<u32>(middle[j] * left[3 * j]);
            out[b] = store(quotient(sum, divisor_), 0);
        }
    }

    // The band of D pixels round the interior, with mirrored reads. The
    // passes and their order (which matters in place): far corner, far
    // columns, far rows, near corner, near columns, near rows, then the two
    // remaining corners. A picture too small for disjoint passes is swept
    // once instead.
    template <class Store>
    void band(const Plane& src, Plane& dst, Store store)
    {
        const int d = d_, w = width_, h = height_;
        if (d == 0)
            return;
        if (w >= 2 * d && h >= 2 * d) {
            const int passes[8][4] = {
                {h - d, h, w - d, w}, {d, h - d, w - d, w}, {h - d, h, d, w - d}, {0, d, 0, d},
                {d, h - d, 0, d},     {0, d, d, w - d},     {0, d, w - d, w},     {h - d, h, 0, d},
            };
            for (const auto& p : passes)
                for (int y = p[0]; y < p[1]; ++y)
                    for (int x = p[2]; x < p[3]; ++x)
                        bandPixel(src, dst, x, y, store);
            return;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (y < d || y >= h - d || x < d || x >= w - d)
                    bandPixel(src, dst, x, y, store);
    }

private:
    template <class Store>
    void bandPixel(const Plane& src, Plane& dst, int x, int y, Store store)
    {
        for (int i = 0; i < n_; ++i)
            rows_[static_cast<std::size_t>(i)] = src.row(rowMap_[static_cast<std::size_t>(y + i)]);
        const int* cols = colMap_.data() + x;
        BYTE* out = dst.row(y) + 3 * static_cast<std::size_t>(x);
        const BYTE* own = src.row(y) + 3 * static_cast<std::size_t>(x);
        for (int c = 0; c < 3; ++c) {
            u32 sum = 0;
            for (int i = 0; i < n_; ++i) {
                const BYTE* row = rows_[static_cast<std::size_t>(i)] + c;
                const short* wr = w_ + i * n_;
                for (int j = 0; j < n_; ++j)
                    sum += static_cast<u32>(wr[j] * row[cols[j]]);
            }
            out[c] = store(quotient(sum, divisor_), own[c]);
        }
    }

    const short* w_;
    int n_;
    int d_;
    int width_;
    int height_;
    double divisor_;
    bool inPlace_;
    bool narrow_ = false;
    std::vector<Tap> taps_;
    std::vector<std::size_t> rowEnds_;
    std::vector<const BYTE*> rows_;
    std::vector<u32> acc_;
    std::vector<int> rowMap_;
    std::vector<int> colMap_;
};

enum class Method { Convolve, Inverted, InPlace, Unsharp };

// The method on src into dst (the same plane in place), as it was.
void run(Method method, const Plane& src, Plane& dst, const short* kernel, int n, int divisor, float k)
{
    const double amount = k;
    Convolver conv(kernel, n, divisor, src.width(), src.height(), method == Method::InPlace);
    auto all = [&](auto store) {
        for (int r = 0; r < conv.interiorRows(); ++r)
            conv.interiorRow(src, dst, r, store);
        conv.band(src, dst, store);
    };
    switch (method) {
    case Method::Convolve:
    case Method::InPlace: all(StoreClamped{}); break;
    case Method::Inverted: all(StoreInverted{}); break;
    case Method::Unsharp: all(StoreUnsharp{1.0 + amount, amount}); break;
    }
}

} // namespace before

using before::Method;

struct Kernel {
    std::string name;
    int n, divisor;
    std::vector<short> w;
};

Kernel fromDirectional(const char* name, const DirectionalKernel& k)
{
    return {name, k.n, 1, std::vector<short>(k.weights.begin(), k.weights.begin() + k.n * k.n)};
}

Kernel fromCone(int strength)
{
    const kernels::ConeKernel c = kernels::coneKernel(strength);
    return {"cone " + std::to_string(strength), c.n, c.divisor,
            std::vector<short>(c.weights.begin(), c.weights.begin() + c.n * c.n)};
}

Kernel randomKernel(const char* name, int n, int divisor, int low, int high, std::uint32_t seed)
{
    Kernel k{name, n, divisor, std::vector<short>(static_cast<std::size_t>(n * n))};
    std::uint32_t state = seed;
    for (short& w : k.w) {
        state = state * 214013u + 2531011u;
        w = static_cast<short>(low + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(high - low + 1)));
    }
    return k;
}

// The kernels of the commands and random ones of every kind the paths tell
// apart.
std::vector<Kernel> kernelTable()
{
    std::vector<Kernel> t;
    t.push_back({"identity", 1, 1, {1}});
    t.push_back({"1 x 1 of -3 over -2", 1, -2, {-3}});
    for (int dir : {0, 1, 5, 8})
        for (int s = 1; s <= 5; s += 2)
            t.push_back(fromDirectional("draw outline", reversedRows(*MakeDirectionalKernel(dir, s, s))));
    for (int s = 1; s <= 5; s += 2) {
        Kernel k{"sharpen " + std::to_string(s), 3, 6 - s, std::vector<short>(9, -1)};
        k.w[4] = static_cast<short>(14 - s);
        t.push_back(k);
    }
    Kernel outline{"outline 7 x 7", 7, 1, std::vector<short>(49, 0)};
    Kernel disc{"disc 9 x 9", 9, 57, std::vector<short>(81, 0)};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            if (r < 7 && c < 7 && (r == 0 || r == 6 || c == 0 || c == 6))
                outline.w[static_cast<std::size_t>(r * 7 + c)] = -1;
            disc.w[static_cast<std::size_t>(r * 9 + c)] = (r - 4) * (r - 4) + (c - 4) * (c - 4) <= 17 ? 1 : 0;
        }
    outline.w[24] = 24;
    t.push_back(outline);
    t.push_back(disc);
    for (int s = 1; s <= 5; ++s)
        t.push_back(fromCone(s));
    Kernel coneDown = fromCone(5);
    coneDown.name = "cone 5 over INT_MIN";
    coneDown.divisor = std::numeric_limits<int>::min();
    t.push_back(coneDown);
    t.push_back(randomKernel("signed bytes 5 x 5", 5, 7, -128, 127, 1));
    t.push_back(randomKernel("signed bytes 11 x 11 over -13", 11, -13, -128, 127, 2));
    t.push_back(randomKernel("large weights 3 x 3", 3, 3200, -32768, 32767, 3));
    t.push_back(randomKernel("large weights 11 x 11 over -1", 11, -1, -32768, 32767, 4));
    t.push_back(randomKernel("large weights 9 x 9", 9, 255, 100, 32767, 5));
    // 255 * 17 * 17 * 32767 passes 2^31: these sums wrap.
    Kernel wrapping{"wrapping 17 x 17", 17, 3, std::vector<short>(289, 32767)};
    wrapping.w[0] = -32768;
    t.push_back(wrapping);
    Kernel wrappingDown = wrapping;
    wrappingDown.name = "wrapping 17 x 17 over INT_MIN";
    wrappingDown.divisor = std::numeric_limits<int>::min();
    t.push_back(wrappingDown);
    return t;
}

Plane runNew(Method method, const Plane& src, const Kernel& k, float amount)
{
    CFwImage img;
    setBack(img, src.clone());
    switch (method) {
    case Method::Convolve: img.Convolve(k.w.data(), k.n, k.divisor); break;
    case Method::Inverted: img.ConvolveInverted(k.w.data(), k.n, k.divisor); break;
    case Method::InPlace:
        img.overPixels = src.clone();
        img.ConvolveOverInPlace(k.w.data(), k.n, k.divisor);
        return std::move(img.overPixels);
    case Method::Unsharp: EXPECT_TRUE(img.UnsharpMask(k.w.data(), k.n, k.divisor, amount)); break;
    }
    return std::move(img.dispPixels);
}

Plane runOld(Method method, const Plane& src, const Kernel& k, float amount)
{
    Plane dst = Plane::allocate(src.width(), src.height(), true);
    if (method == Method::InPlace) {
        dst = src.clone();
        before::run(method, dst, dst, k.w.data(), k.n, k.divisor, amount);
    } else {
        before::run(method, src, dst, k.w.data(), k.n, k.divisor, amount);
    }
    return dst;
}

// Both paths: with the AVX-512 ones (where the processor has them) and with
// the plain ones.
class ConvolutionOracle : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allowVectorPaths(GetParam()); }
    void TearDown() override { allowVectorPaths(true); }
};

TEST_P(ConvolutionOracle, EveryMethodAndKernelGivesTheBytesOfTheFormerImplementation)
{
    InstalledFakes fakes;
    const float amounts[] = {2.5f, 0.5f, -1.25f, 0.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    std::uint32_t seed = 100;
    int amountAt = 0;
    for (const Kernel& k : kernelTable())
        for (const auto& [w, h] : kSizes) {
            // The largest pictures with the small kernels only: the suite stays quick.
            if (w * h > 5000 && k.n > 9)
                continue;
            const Plane src = randomPlane(w, h, seed++);
            for (Method m : {Method::Convolve, Method::Inverted, Method::InPlace, Method::Unsharp}) {
                const float amount = amounts[amountAt++ % std::size(amounts)];
                EXPECT_TRUE(samePixels(runOld(m, src, k, amount), runNew(m, src, k, amount)))
                    << k.name << " on " << w << " x " << h << ", method " << static_cast<int>(m) << ", amount "
                    << amount;
            }
        }
}

// The double quotient the convolutions stored from before, truncated.
long long doubleQuotient(std::int32_t s, int d)
{
    return static_cast<long long>(static_cast<double>(s) / d);
}

::testing::AssertionResult sameQuotients(int d, std::uint64_t limit, std::int64_t from, std::int64_t to)
{
    const convolution::Divider divider(d, limit);
    if (!divider.exact)
        return ::testing::AssertionFailure() << "no exact quotient for limit " << limit;
    for (std::int64_t s = from; s <= to; ++s)
        if (divider.quotient(static_cast<std::uint32_t>(s)) != doubleQuotient(static_cast<std::int32_t>(s), d))
            return ::testing::AssertionFailure() << s << " / " << d << " with limit " << limit;
    return ::testing::AssertionSuccess();
}

TEST(ConvolutionQuotient, MultiplyAndShiftEqualsTheDoubleQuotientOverTheWholeRange)
{
    // Every sum the commands' kernels can give, with their divisors: cones,
    // disc, flow, mesh, sharpen, and the small divisors of all.
    const struct {
        int divisor;
        std::uint64_t limit;
    } commands[] = {{64, 255 * 64},   {156, 255 * 156}, {264, 255 * 264}, {376, 255 * 376}, {472, 255 * 472},
                    {57, 255 * 57},   {58, 255 * 58},   {21, 255 * 121},  {10, 255 * 121},  {5, 255 * 21},
                    {1, 255 * 289},   {-1, 255 * 289},  {3200, 255 * 121 * 128}};
    for (const auto& c : commands)
        EXPECT_TRUE(sameQuotients(c.divisor, c.limit, -static_cast<std::int64_t>(c.limit),
                                  static_cast<std::int64_t>(c.limit)));
    for (int d = -700; d <= 700; ++d)
        EXPECT_TRUE(d == 0 || sameQuotients(d, 255 * 16, -255 * 16, 255 * 16)) << d;
    // Limits up to the largest without a wrap: the ends of the range and the
    // sums round the largest multiples of the divisor in it.
    const std::int64_t most = (std::int64_t{1} << 31) - 1;
    for (const std::int64_t limit : {most, most - 1, std::int64_t{255} * 121 * 32768, std::int64_t{1} << 30})
        for (const int d : {1, -1, 2, 3, 7, 255, 472, 3200, 65535, 1 << 20, (1 << 30) + 1, std::numeric_limits<int>::max(),
                            std::numeric_limits<int>::min(), -3, -472})
            for (std::int64_t at : {limit, limit - limit % (d < 0 ? -std::int64_t{d} : d)}) {
                EXPECT_TRUE(sameQuotients(d, static_cast<std::uint64_t>(limit), std::max(-limit, at - 300),
                                          std::min(limit, at + 300)));
                EXPECT_TRUE(sameQuotients(d, static_cast<std::uint64_t>(limit), -std::min(limit, at + 300),
                                          -std::max(-limit, at - 300)));
            }
    EXPECT_FALSE(convolution::Divider(3, std::uint64_t{1} << 31).exact);
    EXPECT_EQ(convolution::Divider(-1, std::uint64_t{1} << 31).quotient(0x80000000u), 2147483648LL);
}

INSTANTIATE_TEST_SUITE_P(Paths, ConvolutionOracle, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Plain"; });

} // namespace
