// The Gaussian family: two one-dimensional passes whose running sums carry from
// pixel to pixel along a row or column.
//
// The carry makes every line serial, but the lines themselves are independent.
// The passes therefore work on strips of 16 lines side by side: a strip is
// gathered into a buffer of positions x 48 lanes (16 pixels of 3 bytes, each
// converted to a double once), each
// lane carries its own sums, and every tap is one multiply and one add across
// the 48 lanes. Each lane performs exactly the operations of its line in their
// order (taps from -R upward, the carried sum first), so the bytes are those of
// the line-by-line arithmetic. Weights come from a table made with the same
// exp() call per tap offset, and the weight total of a position depends only on
// the position and the line length, so it is tabulated per pass.
//
// The frame steps (progress or cancel poll) of a strip's 16 lines run before
// the strip is computed; after a cancel only the lines whose poll passed are
// stored.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"
#include "VectorPaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kLinesPerStrip = 32;
constexpr int kLanes = 3 * kLinesPerStrip;

// Weights of the offsets -R .. R and the weight totals of every position of a
// line of length n.
struct Taps {
    int R = 0;
    std::vector<double> weights; // weights[t + R]
    std::vector<double> totals;  // totals[p]

    Taps(double sigma, int n)
    {
        // Offsets beyond n - 1 never meet a position inside the line.
        R = std::min(platform::truncToInt(3 * sigma), n - 1);
        weights.resize(static_cast<std::size_t>(2 * R + 1));
        for (int t = -R; t <= R; ++t)
            weights[static_cast<std::size_t>(t + R)] = std::exp(-static_cast<double>(t * t) / (2 * sigma * sigma));
        totals.resize(static_cast<std::size_t>(n));
        for (int p = 0; p < n; ++p) {
            double T = 0;
            for (int t = std::max(-R, -p); t <= std::min(R, n - 1 - p); ++t)
                T += weights[static_cast<std::size_t>(t + R)];
            totals[static_cast<std::size_t>(p)] = T;
        }
    }
};

// One strip: n positions of kLanes source values (the bytes as doubles); out
// receives n x kLanes bytes. over (the unsharp mask only) holds the over
// plane's bytes in the same layout.
struct Strip {
    const double* src;
    BYTE* out;
    const BYTE* over;
    int n;
    const Taps* taps;
    double k;  // the unsharp mask's amount
    double A;  // 1 + k as a float
};

// Eight lanes; element-wise IEEE operations, so each lane computes exactly the
// doubles of its line.
typedef double Lanes8 __attribute__((vector_size(64)));
constexpr int kVectors = kLanes / 8;

// The blur: S := (S + sum of w * byte) / T, stored clamped, carried unclamped.
// The unsharp mask: v := trunc(over * A - k * (S + sum) / T), stored clamped,
// carried as the integer.
template <bool Unsharp>
__attribute__((always_inline)) inline void runStrip(const Strip& s)
{
    Lanes8 S[kVectors] = {};
    const int R = s.taps->R;
    const double* w = s.taps->weights.data() + R;
    const double* totals = s.taps->totals.data();
    for (int p = 0; p < s.n; ++p) {
        const int lo = std::max(-R, -p), hi = std::min(R, s.n - 1 - p);
        const double* in = s.src + static_cast<std::ptrdiff_t>(p + lo) * kLanes;
        for (int t = lo; t <= hi; ++t, in += kLanes) {
            const double wt = w[t];
            for (int i = 0; i < kVectors; ++i) {
                Lanes8 v;
                std::memcpy(&v, in + 8 * i, sizeof v);
                S[i] = S[i] + wt * v;
            }
        }
        const double T = totals[p];
        BYTE* o = s.out + static_cast<std::ptrdiff_t>(p) * kLanes;
        alignas(64) double sums[kLanes];
        if constexpr (Unsharp) {
            std::memcpy(sums, S, sizeof sums);
            const BYTE* ov = s.over + static_cast<std::ptrdiff_t>(p) * kLanes;
            for (int l = 0; l < kLanes; ++l) {
                const int v = platform::truncToInt(ov[l] * s.A - s.k * sums[l] / T);
                o[l] = platform::clampByte(v);
                sums[l] = v;
            }
            std::memcpy(S, sums, sizeof sums);
        } else {
            for (int i = 0; i < kVectors; ++i)
                S[i] = S[i] / T;
            std::memcpy(sums, S, sizeof sums);
            // The sums are finite (finite weights and bytes, T > 0), so
            // toByte() is the clamp to 0 .. 255 and the truncation, which
            // vectorise.
            for (int l = 0; l < kLanes; ++l)
                o[l] = static_cast<BYTE>(static_cast<int>(std::min(std::max(sums[l], 0.0), 255.0)));
        }
    }
}

void blurStripPlain(const Strip& s) { runStrip<false>(s); }
void unsharpStripPlain(const Strip& s) { runStrip<true>(s); }

#ifdef GYO_VECTOR_PATHS
// The same strips compiled for wider vectors; multiply and add stay separate
// (no contraction), so each lane computes the same doubles.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) void blurStripWide(const Strip& s)
{
    runStrip<false>(s);
}
__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) void unsharpStripWide(
    const Strip& s)
{
    runStrip<true>(s);
}
#pragma GCC diagnostic pop

bool haveWide()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return have;
}
#endif

void runBlurStrip(const Strip& s)
{
#ifdef GYO_VECTOR_PATHS
    if (haveWide())
        return blurStripWide(s);
#endif
    blurStripPlain(s);
}

void runUnsharpStrip(const Strip& s)
{
#ifdef GYO_VECTOR_PATHS
    if (haveWide())
        return unsharpStripWide(s);
#endif
    unsharpStripPlain(s);
}

enum class Frame { Progress, Poll };

// The frame steps of `count` lines; the number of lines that may be computed
// (fewer after a cancel).
int enterLines(Frame frame, int count)
{
    platform::RowHost& host = platform::rowHost();
    for (int i = 0; i < count; ++i) {
        if (frame == Frame::Progress)
            platform::RowStep step(host);
        else if (!platform::pollContinue())
            return i;
    }
    return count;
}

// Horizontal pass: background rows into display rows. False after a cancel.
bool horizontalPass(CFwImage& img, Frame frame, const Taps& taps)
{
    const int w = img.width, h = img.height;
    std::vector<double> in(static_cast<std::size_t>(w) * kLanes);
    std::vector<BYTE> out(in.size());
    for (int y0 = 0; y0 < h; y0 += kLinesPerStrip) {
        const int lines = std::min(kLinesPerStrip, h - y0);
        const int ready = enterLines(frame, lines);
        for (int j = 0; j < ready; ++j) {
            const BYTE* row = img.backPixels.row(y0 + j);
            double* lane = in.data() + 3 * j;
            for (int x = 0; x < w; ++x, lane += kLanes, row += 3) {
                lane[0] = row[0];
                lane[1] = row[1];
                lane[2] = row[2];
            }
        }
        runBlurStrip({in.data(), out.data(), nullptr, w, &taps, 0, 0});
        for (int j = 0; j < ready; ++j) {
            BYTE* row = img.dispPixels.row(y0 + j);
            const BYTE* lane = out.data() + 3 * j;
            for (int x = 0; x < w; ++x, lane += kLanes, row += 3) {
                row[0] = lane[0];
                row[1] = lane[1];
                row[2] = lane[2];
            }
        }
        if (ready < lines)
            return false;
    }
    return true;
}

// Copies a block of columns (`bytes` bytes from byte offset `at`) of every row
// into a strip buffer.
void gatherColumns(const Plane& p, int h, std::size_t at, int bytes, BYTE* strip)
{
    for (int y = 0; y < h; ++y)
        std::memcpy(strip + static_cast<std::ptrdiff_t>(y) * kLanes, p.row(y) + at, static_cast<std::size_t>(bytes));
}

void gatherColumns(const Plane& p, int h, std::size_t at, int bytes, double* strip)
{
    for (int y = 0; y < h; ++y) {
        const BYTE* row = p.row(y) + at;
        double* lane = strip + static_cast<std::ptrdiff_t>(y) * kLanes;
        for (int i = 0; i < bytes; ++i)
            lane[i] = row[i];
    }
}

// Vertical pass: background columns into display columns; with over, the
// unsharp mask's pass. False after a cancel.
bool verticalPass(CFwImage& img, Frame frame, const Taps& taps, const Plane* over, float k)
{
    const int w = img.width, h = img.height;
    std::vector<double> in(static_cast<std::size_t>(h) * kLanes);
    std::vector<BYTE> out(in.size()), overIn(over ? in.size() : 0);
    const float A = 1 + k;
    for (int x0 = 0; x0 < w; x0 += kLinesPerStrip) {
        const int columns = std::min(kLinesPerStrip, w - x0);
        const int ready = enterLines(frame, columns);
        const std::size_t at = 3 * static_cast<std::size_t>(x0);
        gatherColumns(img.backPixels, h, at, 3 * ready, in.data());
        if (over) {
            gatherColumns(*over, h, at, 3 * ready, overIn.data());
            runUnsharpStrip({in.data(), out.data(), overIn.data(), h, &taps, k, A});
        } else {
            runBlurStrip({in.data(), out.data(), nullptr, h, &taps, 0, 0});
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(img.dispPixels.row(y) + at, out.data() + static_cast<std::ptrdiff_t>(y) * kLanes,
                        3 * static_cast<std::size_t>(ready));
        if (ready < columns)
            return false;
    }
    return true;
}

void copyDispToBackRows(CFwImage& img)
{
    std::memcpy(img.backPixels.data(), img.dispPixels.data(), img.dispPixels.size());
}

bool blur(CFwImage& img, Frame frame, double sigma)
{
    if (!(sigma > 0) || img.width < 1 || img.height < 1 || !img.beginEffect())
        return true;
    if (!horizontalPass(img, frame, Taps(sigma, img.width)))
        return false;
    copyDispToBackRows(img);
    return verticalPass(img, frame, Taps(sigma, img.height), nullptr, 0);
}

// Per-channel means of a plane (blue, green, red), one poll per row. False
// after a cancel.
bool channelMeans(const CFwImage& img, const Plane& p, double mean[3])
{
    std::uint64_t sum[3] = {};
    const int w = img.width;
    const bool done = CFwImage::pollRows(img.height, [&](int y) {
        const BYTE* row = p.row(y);
        std::uint64_t b = 0, g = 0, r = 0;
        for (int x = 0; x < w; ++x, row += 3) {
            b += row[0];
            g += row[1];
            r += row[2];
        }
        sum[0] += b;
        sum[1] += g;
        sum[2] += r;
    });
    // The sums of bytes are exact in doubles up to 2^53.
    const double pixels = static_cast<double>(static_cast<long long>(img.width) * img.height);
    for (int c = 0; c < 3; ++c)
        mean[c] = static_cast<double>(sum[c]) / pixels;
    return done;
}

} // namespace

void CFwImage::GaussianBlur(double sigma)
{
    blur(*this, Frame::Progress, sigma);
}

bool CFwImage::GaussianBlurCancelable(double sigma)
{
    return blur(*this, Frame::Poll, sigma);
}

bool CFwImage::GaussianUnsharpMask(double sigma, float k)
{
    if (!(sigma > 0) || width < 1 || height < 1 || !beginEffect())
        return true;
    if (!hasPlane(overPixels))
        overPixels = backPixels.clone();
    double before[3], after[3];
    if (!channelMeans(*this, backPixels, before))
        return false;
    if (!horizontalPass(*this, Frame::Poll, Taps(sigma, width)))
        return false;
    copyDispToBackRows(*this);
    if (!verticalPass(*this, Frame::Poll, Taps(sigma, height), &overPixels, k))
        return false;
    if (!channelMeans(*this, dispPixels, after))
        return false;
    // d - (m1 - m0) depends on the byte alone: one table per channel.
    BYTE table[3][256];
    for (int c = 0; c < 3; ++c) {
        const double shift = after[c] - before[c];
        for (int v = 0; v < 256; ++v)
            table[c][v] = platform::toByte(v - shift);
    }
    const int w = width;
    return pollRows(height, [&](int y) {
        BYTE* row = dispPixels.row(y);
        for (int x = 0; x < w; ++x, row += 3) {
            row[0] = table[0][row[0]];
            row[1] = table[1][row[1]];
            row[2] = table[2][row[2]];
        }
    });
}
