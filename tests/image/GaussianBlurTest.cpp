// The Gaussian family: the carried sums, the shrinking window at the edges,
// the unsharp mask's passes and mean correction, and cancels in either pass.
#include "EffectTestSupport.h"
#include "Fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The message the sink records when a run is cancelled; the cancel tests expect it exactly once.
const std::string kCancelled = "処理を中止しました。";

// Bytes of a plane as a w x h x 3 array, x fastest.
using Bytes = std::vector<int>;

// Flattens a plane into a vector so that whole results compare in one EXPECT_EQ. Only pixel bytes
// are read, so row padding is left out.
Bytes bytesOf(const Plane& p, int w, int h)
{
    Bytes out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                out.push_back(px(p, x, y, c));
    return out;
}

inline int at(const Bytes& b, int w, int x, int y, int c)
{
    return b[static_cast<std::size_t>((y * w + x) * 3 + c)];
}

// Clamps, then truncates toward zero: 115.9 gives 115, and 300 gives 255.
int clampTrunc(double v)
{
    return v > 255 ? 255 : (v < 0 ? 0 : static_cast<int>(v));
}

// One line as written: sums carried from pixel to pixel, an exp() per tap.
// finish(position, sum, total) gives the stored byte and the carried sum.
template <class Finish>
std::vector<int> line(const std::vector<int>& v, double sigma, Finish&& finish)
{
    const int n = static_cast<int>(v.size());
    // The reach is 3σ truncated: σ = 2 gives 6, while σ = 0.3 gives 0, where each pixel has only
    // its own tap.
    const int R = static_cast<int>(3 * sigma);
    std::vector<int> out(v.size());
    // S is never reset: each pixel's weighted taps are added on top of whatever finish left in S
    // for the previous pixel. For a flat row of 100 at σ = 3, pixel 1 has taps −1..9 with T ≈
    // 5.22, so S = 100 + 522 and S / T ≈ 119.1, stored as 119. The middle settles where S = S / T
    // + 100, that is 100·T / (T − 1) ≈ 115 with the full T ≈ 7.51.
    double S = 0;
    for (int p = 0; p < n; ++p) {
        double T = 0;
        for (int t = -R; t <= R; ++t)
            if (p + t >= 0 && p + t < n) {
                const double w = std::exp(-static_cast<double>(t * t) / (2 * sigma * sigma));
                T += w;
                S += w * v[static_cast<std::size_t>(p + t)];
            }
        out[static_cast<std::size_t>(p)] = finish(p, S, T);
    }
    return out;
}

std::vector<int> blurLine(const std::vector<int>& v, double sigma)
{
    // Leaving the normalised value in S is what carries into the next pixel's sum.
    return line(v, sigma, [](int, double& S, double T) {
        S /= T;
        return clampTrunc(S);
    });
}

Bytes horizontal(const Bytes& in, int w, int h, double sigma)
{
    // One blurred line per row and channel, with the channels kept apart.
    Bytes out(in.size());
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c) {
            std::vector<int> v;
            for (int x = 0; x < w; ++x)
                v.push_back(at(in, w, x, y, c));
            const auto r = blurLine(v, sigma);
            for (int x = 0; x < w; ++x)
                out[static_cast<std::size_t>((y * w + x) * 3 + c)] = r[static_cast<std::size_t>(x)];
        }
    return out;
}

// Vertical lines; over != null: the unsharp mask's vertical pass.
Bytes vertical(const Bytes& in, int w, int h, double sigma, const Bytes* over, float k)
{
    Bytes out(in.size());
    // A is formed in float, so 1 + k rounds in float before it is widened, while k·S / T is
    // computed in double.
    const float A = 1 + k;
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
            std::vector<int> v;
            for (int y = 0; y < h; ++y)
                v.push_back(at(in, w, x, y, c));
            std::vector<int> r;
            // Without over, this is the plain vertical blur of the horizontal result.
            if (!over)
                r = blurLine(v, sigma);
            else
                r = line(v, sigma, [&](int y, double& S, double T) {
                    const int o = at(*over, w, x, y, c);
                    // The cast truncates toward zero (−3.7 gives −3). S then becomes this
                    // unclamped value, so the next row's sum carries the sharpened value rather
                    // than the blur or the clamped byte.
                    const int value = static_cast<int>(o * static_cast<double>(A) - k * S / T);
                    S = value;
                    return value > 255 ? 255 : (value < 0 ? 0 : value);
                });
            for (int y = 0; y < h; ++y)
                out[static_cast<std::size_t>((y * w + x) * 3 + c)] = r[static_cast<std::size_t>(y)];
        }
    return out;
}

void setNoisy(CFwImage& img, int w, int h, unsigned seed)
{
    unsigned s = seed;
    // Green is a smooth gradient, while blue and red are noise. The state advances on every call,
    // green ones included.
    setBackground(img, w, h, [&](int x, int y, int c) {
        s = s * 1103515245u + 12345u;
        return c == 1 ? (x * 11 + y * 7) & 0xFF : static_cast<int>((s >> 16) & 0xFF);
    });
}

} // namespace

TEST(GaussianBlur, CarriedSumsBrightenAFlatRowAndTheShrinkingWindowRaisesItsEnd)
{
    InstalledFakes fakes;
    CFwImage img;
    setGreyBackground(img, 60, 1, 100);
    // σ = 3 gives a reach of 9.
    img.GaussianBlur(3);
    std::vector<int> row;
    for (int x = 0; x < 60; ++x)
        row.push_back(px(img.dispPixels, x, 0, 1));
    const std::vector<int> start = {100, 119, 119, 118, 116, 116, 115};
    EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + 7), start);
    for (int x = 7; x < 54; ++x)
        EXPECT_EQ(row[static_cast<std::size_t>(x)], 115) << x;
    // The window shrinks at the end while the carried sum stays.
    const std::vector<int> end = {115, 116, 117, 119, 122, 128};
    // At the last pixel T covers only taps −9..0, about 4.25, so the carried 122.x adds about 29
    // to 100, giving 128.
    EXPECT_EQ(std::vector<int>(row.end() - 6, row.end()), end);
    // The row also equals the line model run over the same flat input.
    EXPECT_EQ(row, blurLine(std::vector<int>(60, 100), 3));
    // One step per row of the first pass and per column of the second.
    EXPECT_EQ(fakes.host.pos, 1 + 60);
}

TEST(GaussianBlur, MatchesTheLineByLineArithmeticAndLeavesTheHorizontalResultBehind)
{
    struct Case {
        int w, h;
        double sigma;
    };
    // Sizes below, at and across the 16-line strips; a reach beyond the picture;
    // a reach of 0 (sigma below 1/3), where the carry only grows.
    const Case cases[] = {{1, 1, 3}, {7, 5, 1.5}, {16, 17, 3.4}, {33, 18, 2}, {20, 40, 30}, {9, 9, 0.3}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(std::to_string(cs.w) + "x" + std::to_string(cs.h) + " sigma " + std::to_string(cs.sigma));
        for (bool cancelable : {false, true}) {
            InstalledFakes fakes;
            CFwImage img;
            setNoisy(img, cs.w, cs.h, 7);
            // After either entry point, the first pass's result is left in the background and the
            // display holds the column pass of it.
            const Bytes in = bytesOf(img.backPixels, cs.w, cs.h);
            if (cancelable)
                EXPECT_TRUE(img.GaussianBlurCancelable(cs.sigma));
            else
                img.GaussianBlur(cs.sigma);
            const Bytes h = horizontal(in, cs.w, cs.h, cs.sigma);
            EXPECT_EQ(bytesOf(img.backPixels, cs.w, cs.h), h);
            EXPECT_EQ(bytesOf(img.dispPixels, cs.w, cs.h), vertical(h, cs.w, cs.h, cs.sigma, nullptr, 0));
        }
    }
}

TEST(GaussianBlur, ImpulseLightsNothingBeforeTheReachAndPeaksAtItsPlace)
{
    InstalledFakes fakes;
    CFwImage img;
    setBackground(img, 41, 41, [](int x, int y, int) { return x == 20 && y == 20 ? 255 : 0; });
    const Bytes in = bytesOf(img.backPixels, 41, 41);
    img.GaussianBlur(2); // reach 6
    const Bytes out = bytesOf(img.dispPixels, 41, 41);
    EXPECT_EQ(out, vertical(horizontal(in, 41, 41, 2), 41, 41, 2, nullptr, 0));
    int peak = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            peak = std::max(peak, at(out, 41, x, y, 0));
            // x = 14 is the first column whose window, 14 − 6 to 14 + 6, reaches the impulse at
            // 20; before it every sum is 0 and the carry adds nothing. Past 26 the carried sum
            // keeps pixels lit, so only the leading side is checked, in both directions.
            if (x < 14 || y < 14) {
                EXPECT_EQ(at(out, 41, x, y, 0), 0) << x << "," << y;
            }
        }
    EXPECT_GT(peak, 0);
    // The peak sits at the impulse itself.
    EXPECT_EQ(at(out, 41, 20, 20, 0), peak);
}

TEST(GaussianBlur, SigmaNotAboveZeroChangesNothing)
{
    // NaN is included because it compares false with 0 both ways. All three values must leave the
    // display and over plane uncreated, while the entry points still report success.
    for (double sigma : {0.0, -1.0, std::nan("")}) {
        InstalledFakes fakes;
        CFwImage img;
        setGreyBackground(img, 5, 5, 9);
        img.GaussianBlur(sigma);
        EXPECT_TRUE(img.GaussianBlurCancelable(sigma));
        EXPECT_TRUE(img.GaussianUnsharpMask(sigma, 1.0f));
        EXPECT_FALSE(img.dispPixels);
        EXPECT_FALSE(img.overPixels);
    }
}

TEST(GaussianUnsharpMask, FivePassesAgainstTheWrittenArithmetic)
{
    for (float k : {0.0f, 0.7f, 2.5f, -0.4f}) {
        SCOPED_TRACE(k);
        for (bool givenOver : {false, true}) {
            InstalledFakes fakes;
            CFwImage img;
            const int w = 19, h = 23;
            const double sigma = 1.7;
            setNoisy(img, w, h, 3);
            if (givenOver)
                img.overPixels = makePlane(w, h, [](int x, int y, int c) { return (x * 13 + y * 3 + c * 50) & 0xFF; });
            const Bytes in = bytesOf(img.backPixels, w, h);
            // Without a given over plane, the sharpening reads the background, and the effect
            // leaves a copy of it in overPixels, as the check below expects.
            const Bytes over = givenOver ? bytesOf(img.overPixels, w, h) : in;
            ASSERT_TRUE(img.GaussianUnsharpMask(sigma, k));

            const Bytes hz = horizontal(in, w, h, sigma);
            // Blur the rows of the background, then sharpen down each column against over.
            Bytes v = vertical(hz, w, h, sigma, &over, k);
            // Per-channel sums of the input and of the sharpened result, with index % 3 giving the
            // channel.
            double m0[3] = {}, m1[3] = {};
            for (std::size_t i = 0; i < in.size(); ++i) {
                m0[i % 3] += in[i];
                m1[i % 3] += v[i];
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                const int c = static_cast<int>(i % 3);
                // The mean shift of each channel is taken off every byte, then clamped and
                // truncated. If the sharpened mean is 130 and the input mean 128, each byte drops
                // by 2.
                v[i] = clampTrunc(v[i] - (m1[c] / (w * h) - m0[c] / (w * h)));
            }
            EXPECT_EQ(bytesOf(img.dispPixels, w, h), v);
            EXPECT_EQ(bytesOf(img.backPixels, w, h), hz);
            EXPECT_EQ(bytesOf(img.overPixels, w, h), over);
            // With k = 0, A is 1 and the blur term vanishes, so the display is over, which here is
            // the background.
            if (k == 0.0f && !givenOver) {
                EXPECT_EQ(bytesOf(img.dispPixels, w, h), in);
            }
        }
    }
}

TEST(GaussianBlurCancel, CancelInTheRowPassOrTheColumnPass)
{
    const int w = 21, h = 18;
    const double sigma = 1.2;
    struct Case {
        const char* name;
        int cancelAtPoll; // 1-based
    };
    // Polls 1 to h fall in the row pass, and h + 1 to h + w in the column pass.
    for (const Case& cs : {Case{"row 3", 3}, Case{"row 17", 17}, Case{"column 1", h + 1}, Case{"column 19", h + 19}}) {
        SCOPED_TRACE(cs.name);
        InstalledFakes fakes;
        int polls = 0;
        // Clearing busyFlag during the chosen poll cancels the run at that poll.
        fakes.host.onPump = [&](RecordingRowHost& host) {
            if (++polls == cs.cancelAtPoll)
                host.busyFlag = false;
        };
        CFwImage img;
        setNoisy(img, w, h, 11);
        const Bytes in = bytesOf(img.backPixels, w, h);
        EXPECT_FALSE(img.GaussianBlurCancelable(sigma));
        ASSERT_EQ(fakes.sink.messages, std::vector<std::string>{kCancelled});
        // A cancelled run resets progress to 0 and reports the message once.
        EXPECT_EQ(fakes.host.pos, 0);

        const Bytes hz = horizontal(in, w, h, sigma);
        const Bytes full = vertical(hz, w, h, sigma, nullptr, 0);
        const Bytes disp = bytesOf(img.dispPixels, w, h);
        // A cancel in the row pass leaves the background as it was: the horizontal result reaches
        // the background only once the row pass completes.
        if (cs.cancelAtPoll <= h) {
            // Rows before the cancel blurred horizontally, the rest untouched.
            const int done = cs.cancelAtPoll - 1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(at(disp, w, x, y, c), y < done ? at(hz, w, x, y, c) : 0) << x << "," << y;
            EXPECT_EQ(bytesOf(img.backPixels, w, h), in);
        } else {
            // In the column pass, columns before the cancel hold the full blur, and the rest keep
            // the horizontal result, which is also what the background holds.
            const int done = cs.cancelAtPoll - h - 1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(at(disp, w, x, y, c), x < done ? at(full, w, x, y, c) : at(hz, w, x, y, c))
                            << x << "," << y;
            EXPECT_EQ(bytesOf(img.backPixels, w, h), hz);
        }
    }
}

TEST(GaussianBlurCancel, UnsharpMaskStopsInAnyOfItsPasses)
{
    const int w = 6, h = 5;
    // Polls: mean (h), rows (h), columns (w), mean (h), correction (h).
    for (int cancelAt : {1, h + 1, 2 * h + 2, 2 * h + w + 1, 3 * h + w + 1}) {
        SCOPED_TRACE(cancelAt);
        InstalledFakes fakes;
        int polls = 0;
        fakes.host.onPump = [&](RecordingRowHost& host) {
            if (++polls == cancelAt)
                host.busyFlag = false;
        };
        CFwImage img;
        setNoisy(img, w, h, 5);
        EXPECT_FALSE(img.GaussianUnsharpMask(1.0, 1.0f));
        EXPECT_EQ(fakes.sink.messages.size(), 1u);
        // No poll follows the cancel, and overPixels exists even after a cancel at the first poll.
        EXPECT_EQ(polls, cancelAt);
        EXPECT_TRUE(img.hasPlane(img.overPixels));
    }
    InstalledFakes fakes;
    CFwImage img;
    setNoisy(img, w, h, 5);
    EXPECT_TRUE(img.GaussianUnsharpMask(1.0, 1.0f));
    // A full run polls once per line of each pass: 4h + w = 26.
    EXPECT_EQ(fakes.host.pumps, 4 * h + w);
}
