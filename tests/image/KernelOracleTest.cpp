// The fast kernels against the plain implementations they replaced, kept here
// as oracles: random pictures of many sizes (so rows of many lengths and fill
// widths) and parameters, equal bytes required.
#include "CFwImage.h"
#include "CpuFeatures.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "effects/GaussianBlur.h"
#include "Numeric.h"
#include "OracleSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

// ---- Hue, saturation, brightness ---------------------------------------------------

// The shift of one pixel exactly as written, blue difference grouped or left
// to right.
void hsbOracle(const BYTE* in, BYTE* out, double hue, double sat, double bri, bool grouped)
{
    const double pi = platform::kPi;
    const int B = in[0], G = in[1], R = in[2];
    const double Y = (0.3 * R + 0.59 * G) + 0.11 * B;
    const double Yp = std::clamp(Y + bri, 0.0, 255.0);
    const double cr = (0.7 * R - 0.59 * G) - 0.11 * B;
    const double cb = grouped ? 0.89 * B - (0.3 * R + 0.59 * G) : (0.89 * B - 0.3 * R) - 0.59 * G;
    double Sp = std::sqrt(cb * cb + cr * cr) + sat;
    if (!(Sp > 0.0))
        Sp = 0.0;
    else if (Sp > 255.0)
        Sp = 255.0;
    double angle = std::atan2(cr, cb) * 180 / pi + hue;
    if (angle < 0)
        angle += 360;
    else if (angle > 360)
        angle -= 360;
    const double theta = angle * pi * (1.0 / 180);
    const double s = std::sin(theta), c = std::cos(theta);
    out[2] = platform::toByte(Yp + Sp * s);
    out[1] = platform::toByte(Yp + Sp * (-0.3 * s - 0.11 * c) * (1 / 0.59));
    out[0] = platform::toByte(Yp + Sp * c);
}

Plane hsbOracle(const Plane& src, short hue, short sat, short bri, bool grouped)
{
    Plane out = src.clone();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            hsbOracle(src.row(y) + 3 * x, out.row(y) + 3 * x, hue, sat, bri, grouped);
    return out;
}

TEST(FastKernels, HueSaturationBrightnessFamilyMatchesThePlainArithmetic)
{
    InstalledFakes fakes;
    const struct {
        short hue, sat, bri;
    } params[] = {{0, 0, 0},       {60, 0, 0},      {200, -30, 15},   {-180, 255, -255}, {359, -255, 255},
                  {37, 10, -3},    {360, 1, 1},     {-1, -1, 100},    {32767, 40, 0},    {-32768, -40, 7},
                  {90, 255, 255},  {180, 0, -255}};
    std::uint32_t seed = 1;
    for (const auto& [w, h] : kSizes)
        for (const auto& p : params) {
            const Plane src = randomPlane(w, h, seed++);
            const std::string where = std::to_string(w) + "x" + std::to_string(h) + " hue " + std::to_string(p.hue) +
                                      " sat " + std::to_string(p.sat) + " bri " + std::to_string(p.bri);
            const Plane grouped = hsbOracle(src, p.hue, p.sat, p.bri, true);
            CFwImage img;
            setBack(img, src.clone());
            img.ChangeHSB(p.hue, p.sat, p.bri);
            EXPECT_TRUE(samePixels(grouped, img.dispPixels)) << "ChangeHSB " << where;
            img.overPixels = src.clone();
            img.ChangeOverHSB(p.hue, p.sat, p.bri);
            EXPECT_TRUE(samePixels(grouped, img.overPixels)) << "ChangeOverHSB " << where;
            ASSERT_TRUE(img.ChangeHSBCancelable(p.hue, p.sat, p.bri));
            EXPECT_TRUE(samePixels(hsbOracle(src, p.hue, p.sat, p.bri, false), img.dispPixels))
                << "ChangeHSBCancelable " << where;
        }
}

TEST(FastKernels, HueSaturationBrightnessOverEveryFourthColour)
{
    InstalledFakes fakes;
    // 64 x 64 x 64 colours: every blue, green and red step of 4 (with the
    // greys among them), one row per blue and green.
    Plane src = Plane::allocate(64, 64 * 64, false);
    for (int y = 0; y < 64 * 64; ++y)
        for (int x = 0; x < 64; ++x) {
            BYTE* px3 = src.row(y) + 3 * x;
            px3[0] = static_cast<BYTE>(4 * (y / 64) + 3 * (y % 2));
            px3[1] = static_cast<BYTE>(4 * (y % 64));
            px3[2] = static_cast<BYTE>(4 * x + (x % 3));
        }
    for (const short hue : {0, 45, -120}) {
        CFwImage img;
        setBack(img, src.clone());
        img.ChangeHSB(hue, 0, 0);
        EXPECT_TRUE(samePixels(hsbOracle(src, hue, 0, 0, true), img.dispPixels)) << "hue " << hue;
    }
}

} // namespace

// ---- Medians and neighbourhood extremes --------------------------------------------

namespace {

// The 3 x 3 median of every inner pixel, per channel, by sorting its nine values.
Plane medianOracle(const Plane& src, Plane disp)
{
    for (int y = 1; y + 1 < src.height(); ++y)
        for (int i = 3; i + 3 < 3 * src.width(); ++i) {
            BYTE v[9];
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -3; dx <= 3; dx += 3)
                    v[n++] = src.row(y + dy)[i + dx];
            std::sort(v, v + 9);
            disp.row(y)[i] = v[4];
        }
    return disp;
}

bool inShapeOracle(int shape, long long a, long long b, long long r)
{
    switch (shape) {
    case 0: return a * a + b * b <= r * r;
    case 1: return true;
    case 2: return std::llabs(a) + std::llabs(b) <= r;
    case 3: return b == 0;
    case 4: return a == 0;
    case 5: return a == b;
    case 6: return a == -b;
    case 7: return a == 0 || b == 0;
    case 8: return std::llabs(a) == std::llabs(b);
    }
    return false;
}

// The extreme of every pixel's shape offsets that fall inside the picture.
Plane extremeOracle(const Plane& src, int r, int shape, bool max)
{
    Plane out = src.clone();
    const int w = src.width(), h = src.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int v = max ? 0 : 255;
                for (int b = -r; b <= r; ++b)
                    for (int a = -r; a <= r; ++a)
                        if (inShapeOracle(shape, a, b, r) && y + b >= 0 && y + b < h && x + a >= 0 && x + a < w) {
                            const int s = src.row(y + b)[3 * (x + a) + c];
                            v = max ? std::max(v, s) : std::min(v, s);
                        }
                out.row(y)[3 * x + c] = static_cast<BYTE>(v);
            }
    return out;
}

} // namespace

TEST(FastKernels, RemoveNoiseMatchesSortingEachWindow)
{
    InstalledFakes fakes;
    std::uint32_t seed = 100;
    for (const auto& [w, h] : kSizes) {
        const Plane src = randomPlane(w, h, seed++);
        CFwImage img;
        setBack(img, src.clone());
        img.dispPixels = randomPlane(w, h, seed++);
        const Plane want = medianOracle(src, img.dispPixels.clone());
        img.RemoveNoise();
        EXPECT_TRUE(samePixels(want, img.dispPixels)) << w << "x" << h;
    }
}

TEST(FastKernels, MaxAndMinBrightnessMatchEveryOffsetOfTheShape)
{
    InstalledFakes fakes;
    std::uint32_t seed = 200;
    const int radii[] = {0, 1, 2, 5, 9};
    for (const auto& [w, h] : kSizes) {
        if (w * h > 5000)
            continue; // the oracle visits every offset of every pixel
        const Plane src = randomPlane(w, h, seed++);
        for (int shape = 0; shape <= 8; ++shape)
            for (int r : radii)
                for (bool max : {true, false}) {
                    CFwImage img;
                    setBack(img, src.clone());
                    if (max)
                        img.MaxBrightness(r, shape);
                    else
                        img.MinBrightness(r, shape);
                    EXPECT_TRUE(samePixels(extremeOracle(src, r, shape, max), img.dispPixels))
                        << (max ? "max " : "min ") << w << "x" << h << " r " << r << " shape " << shape;
                }
    }
}

// ---- Ranks of square windows -------------------------------------------------------

namespace {

// The rank of every pixel's window, gathered as written (the mirrored
// candidates in order, the pixel itself when none is inside) and sorted; the
// painting blend of each byte pair as written.
Plane paintingOracle(const Plane& src, int r, int rank)
{
    const int w = src.width(), h = src.height();
    Plane out = src.clone();
    std::vector<BYTE> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                v.clear();
                for (int dx = -r; dx <= r; ++dx)
                    for (int dy = -r; dy <= r; ++dy) {
                        const std::pair<int, int> tries[4] = {
                            {y + dy, x + dx}, {y - dy, x - dx}, {y + dy, x - dx}, {y - dy, x + dx}};
                        int value = src.row(y)[3 * x + c];
                        for (const auto& [row, col] : tries)
                            if (row >= 0 && row < h && col >= 0 && col < w) {
                                value = src.row(row)[3 * col + c];
                                break;
                            }
                        v.push_back(static_cast<BYTE>(value));
                    }
                std::sort(v.begin(), v.end());
                const int d = src.row(y)[3 * x + c], e = v[static_cast<std::size_t>(rank)];
                const int f = std::abs(d - e);
                out.row(y)[3 * x + c] = platform::toByte((1 - f * (1.0 / 15)) * e + (d * f) * (1.0 / 15));
            }
    return out;
}

} // namespace

TEST(FastKernels, PaintingRanksMatchSortingEachWindow)
{
    InstalledFakes fakes;
    std::uint32_t seed = 300;
    for (const auto& [w, h] : kSizes) {
        const Plane src = randomPlane(w, h, seed++);
        for (int rank = 0; rank < 25; ++rank) {
            if (w * h > 2000 && rank % 6 != 0 && rank != 12)
                continue; // every rank on the smaller pictures
            CFwImage img;
            setBack(img, src.clone());
            img.Painting(2, rank);
            EXPECT_TRUE(samePixels(paintingOracle(src, 2, rank), img.dispPixels))
                << w << "x" << h << " rank " << rank;
        }
        for (const auto& [r, rank] : {std::pair{1, 4}, std::pair{3, 20}}) {
            CFwImage img;
            setBack(img, src.clone());
            img.Painting(r, rank);
            EXPECT_TRUE(samePixels(paintingOracle(src, r, rank), img.dispPixels))
                << w << "x" << h << " radius " << r << " rank " << rank;
        }
    }
}

// ---- Colour diffusion screens ------------------------------------------------------

namespace {

// Each channel in turn: every inner pixel's level from trunc(value + S / 48),
// S the weighted errors (source minus display) of the twelve neighbours
// already screened or still unscreened, read from the display as it stands;
// then the two-pixel border copied inward from the rows and columns beside it.
Plane colourScreenOracle(const Plane& back, Plane disp, int levels)
{
    const int w = back.width(), h = back.height();
    static const int weights[3][5] = {{1, 3, 5, 3, 1}, {3, 5, 7, 5, 3}, {7, 5, 0, 0, 0}};
    for (int c = 0; c < 3; ++c) {
        auto err = [&](int x, int y) { return back.row(y)[3 * x + c] - disp.row(y)[3 * x + c]; };
        for (int y = 2; y + 2 < h && h >= 5; ++y)
            for (int x = 2; x + 2 < w; ++x) {
                int S = 0;
                for (int dx = -2; dx <= 2; ++dx) {
                    S += weights[0][dx + 2] * err(x + dx, y - 2) + weights[1][dx + 2] * err(x + dx, y - 1);
                    if (dx < 0)
                        S += weights[2][-dx - 1] * err(x + dx, y);
                }
                const int s = back.row(y)[3 * x + c];
                const int v = platform::truncToInt(s + S * 0.020833333333333332);
                const int ink = levels == 2 ? (v < 128 ? 0 : 255) : (v >= 171 ? 255 : v >= 86 ? 128 : 0);
                disp.row(y)[3 * x + c] = static_cast<BYTE>(ink);
            }
        auto copy = [&](int x, int y, int fromX, int fromY) {
            disp.row(y)[3 * x + c] = disp.row(fromY)[3 * fromX + c];
        };
        for (int x = 0; x < w && h >= 4; ++x) {
            copy(x, 0, x, 2);
            copy(x, 1, x, 3);
            copy(x, h - 2, x, h - 4);
            copy(x, h - 1, x, h - 3);
        }
        for (int y = 0; y < h && w >= 4; ++y) {
            copy(0, y, 2, y);
            copy(1, y, 3, y);
            copy(w - 2, y, w - 4, y);
            copy(w - 1, y, w - 3, y);
        }
    }
    return disp;
}

} // namespace

// Run with the wavefront of the two-level screen on and off (the row-by-row
// screen of processors without AVX-512).
class ColourDiffusionScreens : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allowVectorPaths(GetParam()); }
    void TearDown() override { allowVectorPaths(true); }

    static void expectOracle(const Plane& src, const Plane& disp, int levels, const std::string& what)
    {
        InstalledFakes fakes;
        CFwImage img;
        setBack(img, src.clone());
        img.dispPixels = disp.clone();
        const Plane want = colourScreenOracle(src, disp.clone(), levels);
        if (levels == 2)
            img.HalftoneColorDiffusion();
        else
            img.HalftoneColorThreeLevel();
        const int h = src.height();
        EXPECT_TRUE(samePixels(want, img.dispPixels)) << what << " levels " << levels;
        EXPECT_EQ(fakes.host.pos, h >= 5 ? 3 * (h - 4) : 0) << "one row step per screened row of each channel";
    }
};

TEST_P(ColourDiffusionScreens, MatchTheirDefinition)
{
    std::uint32_t seed = 400;
    for (const auto& [w, h] : kSizes)
        for (int levels : {2, 3}) {
            const Plane src = randomPlane(w, h, seed++);
            expectOracle(src, randomPlane(w, h, seed++), levels, std::to_string(w) + "x" + std::to_string(h));
        }
}

// Flat pictures push the sums to their ends: a white background under a black
// border, a black one under a white border, and white rows over a grey from
// row 64 on (light rows above a band whose first rows are dark when those
// count as light); heights around the bands of rows the wavefront screens at
// once.
TEST_P(ColourDiffusionScreens, FlatPicturesMatchTheirDefinition)
{
    auto flat = [](int w, int h, BYTE top, BYTE below = 0, int from = 1 << 30) {
        Plane p = Plane::allocate(w, h, false);
        for (int y = 0; y < h; ++y)
            std::fill(p.row(y), p.row(y) + p.stride(), y < from ? top : below);
        return p;
    };
    for (const auto& [w, h] :
         {std::pair{5, 70}, std::pair{6, 34}, std::pair{40, 67}, std::pair{70, 66}, std::pair{300, 9}})
        for (const auto& [back, disp] : {std::pair<BYTE, BYTE>{255, 0}, {0, 255}, {128, 128}})
            expectOracle(flat(w, h, back), flat(w, h, disp), 2,
                         std::to_string(w) + "x" + std::to_string(h) + " back " + std::to_string(back));
    expectOracle(flat(40, 70, 255, 100, 64), flat(40, 70, 0), 2, "white over grey");
}

INSTANTIATE_TEST_SUITE_P(Wavefront, ColourDiffusionScreens, ::testing::Values(true, false));

// ---- Bilinear resize ---------------------------------------------------------------

namespace {

// Each display byte from its four samples: the horizontal products first, then
// the four terms added left to right, as bytes through toByte().
Plane bilinearOracle(const Plane& src, int newWidth, int newHeight)
{
    const int W = src.width(), H = src.height();
    const double sx = static_cast<double>(newWidth) / std::max(W - 1, 1);
    const double sy = static_cast<double>(newHeight) / std::max(H - 1, 1);
    Plane out = Plane::allocate(newWidth, newHeight, true);
    for (int y = 0; y < newHeight; ++y) {
        const double fy = y / sy;
        const int iy = std::clamp(platform::truncToInt(fy), 0, H - 1), iy1 = std::min(iy + 1, H - 1);
        const double dy = fy - iy, rdy = 1 - dy;
        for (int x = 0; x < newWidth; ++x) {
            const double fx = x / sx;
            const int ix = std::clamp(platform::truncToInt(fx), 0, W - 1), ix1 = std::min(ix + 1, W - 1);
            const double dx = fx - ix, rdx = 1 - dx;
            for (int c = 0; c < 3; ++c) {
                const double tl = src.row(iy)[3 * ix + c] * rdx, tr = src.row(iy)[3 * ix1 + c] * dx;
                const double bl = src.row(iy1)[3 * ix + c] * rdx, br = src.row(iy1)[3 * ix1 + c] * dx;
                out.row(y)[3 * x + c] = platform::toByte(tl * rdy + tr * rdy + bl * dy + br * dy);
            }
        }
    }
    return out;
}

} // namespace

TEST(FastKernels, ResizeBilinearMatchesTheFourProductsPerByte)
{
    InstalledFakes fakes;
    std::uint32_t seed = 500;
    for (const auto& [w, h] : kSizes)
        for (const auto& [nw, nh] : {std::pair{1, 1}, std::pair{w + 3, h * 2}, std::pair{std::max(1, w / 2), h + 1},
                                     std::pair{3 * w + 1, std::max(1, h / 3)}, std::pair{std::max(1, w / 8), h},
                                     std::pair{std::max(1, w / 23), 2 * h + 5}}) {
            const Plane src = randomPlane(w, h, seed++);
            CFwImage img;
            setBack(img, src.clone());
            img.ResizeBilinear(nw, nh);
            EXPECT_TRUE(samePixels(bilinearOracle(src, nw, nh), img.dispPixels))
                << w << "x" << h << " to " << nw << "x" << nh;
        }
}

// Rows of a display larger than the caches start at every offset of a cache line.
TEST(FastKernels, ResizeBilinearFillsADisplayLargerThanTheCaches)
{
    InstalledFakes fakes;
    const Plane src = randomPlane(9, 7, 600);
    CFwImage img;
    setBack(img, src.clone());
    img.ResizeBilinear(2731, 2100);
    EXPECT_TRUE(samePixels(bilinearOracle(src, 2731, 2100), img.dispPixels));
}

// ---- Gaussian blur -----------------------------------------------------------------

namespace {

// One line of the Gaussian family as written: the sum carried from position
// to position, the taps added from -R upward; finish(p, S, T) turns the sum
// and the weight total of position p into the stored byte and the carry.
template <class Finish>
std::vector<BYTE> gaussianLine(const std::vector<BYTE>& in, double sigma, Finish&& finish)
{
    const int n = static_cast<int>(in.size());
    const int R = std::min(platform::truncToInt(3 * sigma), n - 1);
    std::vector<double> w(static_cast<std::size_t>(2 * R + 1));
    for (int t = -R; t <= R; ++t)
        w[static_cast<std::size_t>(t + R)] = std::exp(-static_cast<double>(t * t) / (2 * sigma * sigma));
    std::vector<BYTE> out(in.size());
    double S = 0;
    for (int p = 0; p < n; ++p) {
        double T = 0;
        for (int t = std::max(-R, -p); t <= std::min(R, n - 1 - p); ++t) {
            T += w[static_cast<std::size_t>(t + R)];
            S = S + w[static_cast<std::size_t>(t + R)] * in[static_cast<std::size_t>(p + t)];
        }
        out[static_cast<std::size_t>(p)] = finish(p, S, T);
    }
    return out;
}

// The blur's finish: divided by the weight total, stored through toByte().
std::vector<BYTE> blurLine(const std::vector<BYTE>& in, double sigma)
{
    return gaussianLine(in, sigma, [](int, double& S, double T) {
        S = S / T;
        return platform::toByte(S);
    });
}

// Every line of channel c along x (rows) or y (columns) through f(line, x or
// y, c).
template <class F>
Plane eachLine(const Plane& src, bool rows, F&& f)
{
    const int w = src.width(), h = src.height(), n = rows ? w : h;
    Plane out = src.clone();
    for (int i = 0; i < (rows ? h : w); ++i)
        for (int c = 0; c < 3; ++c) {
            auto at = [&](const Plane& p, int pos) { return rows ? p.row(i)[3 * pos + c] : p.row(pos)[3 * i + c]; };
            std::vector<BYTE> line(static_cast<std::size_t>(n));
            for (int pos = 0; pos < n; ++pos)
                line[static_cast<std::size_t>(pos)] = at(src, pos);
            line = f(line, i, c);
            for (int pos = 0; pos < n; ++pos)
                (rows ? out.row(i)[3 * pos + c] : out.row(pos)[3 * i + c]) = line[static_cast<std::size_t>(pos)];
        }
    return out;
}

Plane gaussianOracle(const Plane& src, double sigma)
{
    auto blur = [sigma](const std::vector<BYTE>& line, int, int) { return blurLine(line, sigma); };
    return eachLine(eachLine(src, true, blur), false, blur);
}

// The unsharp mask: rows blurred, columns sharpened against the source
// (v := trunc(src * (1 + k) - k * S / T), carried as the integer), then each
// channel shifted back by the change of its mean.
Plane unsharpOracle(const Plane& src, double sigma, float k)
{
    const Plane rows =
        eachLine(src, true, [sigma](const std::vector<BYTE>& line, int, int) { return blurLine(line, sigma); });
    const float A = 1 + k;
    Plane out = eachLine(rows, false, [&](const std::vector<BYTE>& line, int x, int c) {
        return gaussianLine(line, sigma, [&](int y, double& S, double T) {
            const int v = platform::truncToInt(src.row(y)[3 * x + c] * static_cast<double>(A) - k * S / T);
            S = v;
            return platform::clampByte(v);
        });
    });
    const double pixels = static_cast<double>(src.width()) * src.height();
    for (int c = 0; c < 3; ++c) {
        double before = 0, after = 0;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                before += src.row(y)[3 * x + c];
                after += out.row(y)[3 * x + c];
            }
        const double shift = after / pixels - before / pixels;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                out.row(y)[3 * x + c] = platform::toByte(out.row(y)[3 * x + c] - shift);
    }
    return out;
}

// Run with the AVX-512 strips on and off (the strips of other processors).
class GaussianStrips : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allowVectorPaths(GetParam()); }
    void TearDown() override { allowVectorPaths(true); }
};

} // namespace

TEST_P(GaussianStrips, BlurMatchesTheLineByLineArithmetic)
{
    InstalledFakes fakes;
    std::uint32_t seed = 600;
    for (const auto& [w, h] : kSizes)
        for (const double sigma : {0.2, 0.4, 1.0, 3.0, 7.5}) {
            const Plane src = randomPlane(w, h, seed++);
            const Plane want = gaussianOracle(src, sigma);
            CFwImage img;
            setBack(img, src.clone());
            img.GaussianBlur(sigma);
            EXPECT_TRUE(samePixels(want, img.dispPixels)) << w << "x" << h << " sigma " << sigma;
            setBack(img, src.clone());
            ASSERT_TRUE(img.GaussianBlurCancelable(sigma));
            EXPECT_TRUE(samePixels(want, img.dispPixels)) << "cancelable " << w << "x" << h << " sigma " << sigma;
        }
}

TEST_P(GaussianStrips, UnsharpMaskMatchesTheLineByLineArithmetic)
{
    InstalledFakes fakes;
    std::uint32_t seed = 700;
    // Strengths up to 0.9 of the smallest weight total run in floats with the
    // doubles where a value lies near a whole number: the larger pictures
    // have such values at each of those strengths.
    for (const auto& [w, h] : kSizes)
        for (const auto& [sigma, k] : {std::pair{0.2, 1.0f}, std::pair{1.0, 0.4f}, std::pair{3.0, 2.5f},
                                       std::pair{1.0, -1.5f}, std::pair{0.4, 3e9f},
                                       std::pair{0.4, std::numeric_limits<float>::quiet_NaN()},
                                       std::pair{3.0, 1.0f}, std::pair{2.0, -0.5f}}) {
            const Plane src = randomPlane(w, h, seed++);
            CFwImage img;
            setBack(img, src.clone());
            ASSERT_TRUE(img.GaussianUnsharpMask(sigma, k));
            EXPECT_TRUE(samePixels(unsharpOracle(src, sigma, k), img.dispPixels))
                << w << "x" << h << " sigma " << sigma << " k " << k;
        }
}

// Flat runs of every grey, along the rows and along the columns: a carry that
// settles near a whole number leaves a byte open at every position of the run.
TEST_P(GaussianStrips, BlurOfFlatRunsOfEveryGreyMatchesTheLineByLineArithmetic)
{
    InstalledFakes fakes;
    for (const bool alongRows : {true, false})
        for (const double sigma : {3.0, 2.5, 5.0, 1.0}) {
            const int w = alongRows ? 90 : 256, h = alongRows ? 256 : 90;
            Plane src = Plane::allocate(w, h, true);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        src.row(y)[3 * x + c] = static_cast<BYTE>(alongRows ? y + 85 * c : x + 85 * c);
            CFwImage img;
            setBack(img, src.clone());
            img.GaussianBlur(sigma);
            EXPECT_TRUE(samePixels(gaussianOracle(src, sigma), img.dispPixels))
                << (alongRows ? "rows" : "columns") << " sigma " << sigma;
        }
}

// Strips whose bytes could not be told at once run again in doubles.
TEST_P(GaussianStrips, BlurRunAgainInDoublesMatchesTheLineByLineArithmetic)
{
    InstalledFakes fakes;
    gaussian::allowSettling(false);
    std::uint32_t seed = 900;
    for (const auto& [w, h] : {std::pair{257, 131}, std::pair{97, 12}, std::pair{31, 70}})
        for (const double sigma : {1.0, 3.0}) {
            const Plane src = randomPlane(w, h, seed++);
            for (const bool cancelable : {false, true}) {
                CFwImage img;
                setBack(img, src.clone());
                if (cancelable)
                    ASSERT_TRUE(img.GaussianBlurCancelable(sigma));
                else
                    img.GaussianBlur(sigma);
                EXPECT_TRUE(samePixels(gaussianOracle(src, sigma), img.dispPixels))
                    << w << "x" << h << " sigma " << sigma << (cancelable ? " cancelable" : "");
            }
        }
    gaussian::allowSettling(true);
}

INSTANTIATE_TEST_SUITE_P(Wide, GaussianStrips, ::testing::Values(true, false));
