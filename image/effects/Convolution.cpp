// Kernel convolutions: Convolve, ConvolveInverted, ConvolveOverInPlace and
// UnsharpMask share one traversal (interior rows in a row frame, then the
// mirrored band round the picture) and differ only in what they store.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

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

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GYO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GYO_VECTOR_CLONES
#endif

// acc[b] = sum over taps of weight * rows[row][offset + b], for b in [0, len).
// Blocks of kChunk bytes keep their sums in registers across all the taps.
GYO_VECTOR_CLONES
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
GYO_VECTOR_CLONES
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

bool validKernel(const short* kernel, int n, int divisor)
{
    return kernel && n >= 1 && n % 2 == 1 && divisor != 0;
}

// Background into display in the progress frame.
template <class Store>
void convolveToDisplay(CFwImage& img, const short* kernel, int n, int divisor, Store store)
{
    if (!validKernel(kernel, n, divisor) || !img.beginEffect())
        return;
    Convolver conv(kernel, n, divisor, img.width, img.height, false);
    platform::forEachRow(conv.interiorRows(),
                         [&](int r) { conv.interiorRow(img.backPixels, img.dispPixels, r, store); });
    conv.band(img.backPixels, img.dispPixels, store);
}

} // namespace

void CFwImage::Convolve(const short* kernel, int n, int divisor)
{
    convolveToDisplay(*this, kernel, n, divisor, StoreClamped{});
}

void CFwImage::ConvolveInverted(const short* kernel, int n, int divisor)
{
    convolveToDisplay(*this, kernel, n, divisor, StoreInverted{});
}

void CFwImage::ConvolveOverInPlace(const short* kernel, int n, int divisor)
{
    if (!validKernel(kernel, n, divisor) || !hasPlane(overPixels))
        return;
    Convolver conv(kernel, n, divisor, width, height, true);
    platform::forEachRow(conv.interiorRows(),
                         [&](int r) { conv.interiorRow(overPixels, overPixels, r, StoreClamped{}); });
    conv.band(overPixels, overPixels, StoreClamped{});
}

bool CFwImage::UnsharpMask(const short* kernel, int n, int divisor, float k)
{
    if (const auto variant = imageTraits().unsharpMask)
        return variant(*this, kernel, n, divisor, k);
    return unsharpMaskIn(RowFrame::BusyPoll, kernel, n, divisor, k);
}

bool CFwImage::unsharpMaskIn(RowFrame frame, const short* kernel, int n, int divisor, float k)
{
    if (!validKernel(kernel, n, divisor) || !beginEffect())
        return false;
    const double amount = k;
    const StoreUnsharp store{1.0 + amount, amount};
    Convolver conv(kernel, n, divisor, width, height, false);
    const auto row = [&](int r) { conv.interiorRow(backPixels, dispPixels, r, store); };
    if (frame == RowFrame::Progress)
        platform::forEachRow(conv.interiorRows(), row);
    else if (!pollRows(conv.interiorRows(), row))
        return false;
    conv.band(backPixels, dispPixels, store);
    return true;
}
