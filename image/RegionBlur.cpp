// Gaussian blurs inside a polygon region: both passes, or one of them.
//
// Each output pixel is, per channel, sum(w(k) * source(k)) / sum(w(k)) over the
// taps k = -r .. r whose source pixel lies inside the picture, both sums taken
// in ascending k starting from 0. The loops below run tap-major over a whole
// line (or a strip of columns) so that the compiler can work on many pixels at
// once, but every pixel still receives its additions in ascending k, so the
// result is bit-identical to the pixel-by-pixel sum.
#include "RegionScan.h"

#include <cmath>
#include <vector>

using namespace region_tools;

namespace {

struct Gaussian {
    int r = 0;
    std::vector<double> w; // w[k + r]
    double full = 0.0;     // the weight total of a pixel with all taps inside

    double weightAt(int k) const { return w[static_cast<std::size_t>(k + r)]; }
    // Weight total of the taps kFirst .. kLast, in ascending order.
    double total(int kFirst, int kLast) const
    {
        double W = 0.0;
        for (int k = kFirst; k <= kLast; ++k)
            W += weightAt(k);
        return W;
    }
};

// Taps farther than the picture's extent never lie inside it, so the reach is
// capped there; this also keeps a huge sigma from sizing the weight table.
Gaussian makeGaussian(double sigma, int extent)
{
    Gaussian g;
    g.r = std::min(platform::truncToInt(3.0 * sigma), std::max(extent - 1, 0));
    const double twoSigmaSquared = 2.0 * sigma * sigma;
    g.w.resize(2 * static_cast<std::size_t>(g.r) + 1);
    for (int k = -g.r; k <= g.r; ++k) {
        // The centre weight is exp(-0) = 1; written out so that a sigma whose
        // square underflows cannot make it 0 / 0.
        g.w[static_cast<std::size_t>(k + g.r)] =
            k == 0 ? 1.0 : std::exp(-(static_cast<double>(k) * k) / twoSigmaSquared);
    }
    g.full = g.total(-g.r, g.r);
    return g;
}

// Weight total of the pixel at position p of a line of `length` pixels.
double weightTotal(const Gaussian& g, int p, int length)
{
    if (p - g.r >= 0 && p + g.r < length)
        return g.full;
    return g.total(std::max(-g.r, -p), std::min(g.r, length - 1 - p));
}

// S / W, truncated, as a byte. For a uniform run the quotient is the run's
// value, but rounding can leave it a hair below (49.99999999999999 for 50), and
// truncation would then darken a flat area by one level per pass. A quotient
// within kQuotientSlack below a whole number is therefore taken as that number;
// the rounding errors of a few hundred taps of values up to 255 stay many
// orders of magnitude below the slack.
constexpr double kQuotientSlack = 1e-7;

inline BYTE blurredByte(double S, double W)
{
    return platform::toByte(S / W + kQuotientSlack);
}

struct Scratch {
    std::vector<double> src; // source pixels, three channels interleaved
    std::vector<double> acc; // the sums of the output pixels, likewise
};

// Pixels [from, to) of one row of `length` pixels, read from `in`, written to `out`.
void blurRow(const BYTE* in, int length, int from, int to, const Gaussian& g, BYTE* out, Scratch& s)
{
    const int lo = std::max(0, from - g.r), hi = std::min(length, to + g.r);
    s.src.resize(3 * static_cast<std::size_t>(hi - lo));
    for (std::size_t i = 0; i < s.src.size(); ++i)
        s.src[i] = in[3 * static_cast<std::size_t>(lo) + i];
    s.acc.assign(3 * static_cast<std::size_t>(to - from), 0.0);
    double* acc = s.acc.data();
    for (int k = -g.r; k <= g.r; ++k) {
        const int xa = std::max(from, -k), xb = std::min(to, length - k);
        if (xa >= xb)
            continue;
        const double wk = g.weightAt(k);
        const double* src = s.src.data() + 3 * static_cast<std::ptrdiff_t>(k + from - lo);
        for (std::size_t j = 3 * static_cast<std::size_t>(xa - from); j < 3 * static_cast<std::size_t>(xb - from); ++j)
            acc[j] += wk * src[j];
    }
    for (int x = from; x < to; ++x) {
        const double W = weightTotal(g, x, length);
        const double* a = acc + 3 * static_cast<std::size_t>(x - from);
        BYTE* o = out + 3 * static_cast<std::size_t>(x);
        for (int ch = 0; ch < 3; ++ch)
            o[ch] = blurredByte(a[ch], W);
    }
}

// Columns [x0, x1), rows [top, bottom) of the vertical pass, background to display.
void blurColumnStrip(CFwImage& img, int x0, int x1, int top, int bottom, const Gaussian& g, Scratch& s)
{
    const int h = img.height;
    const int lo = std::max(0, top - g.r), hi = std::min(h, bottom + g.r);
    const std::size_t n = 3 * static_cast<std::size_t>(x1 - x0); // doubles per strip row
    s.src.resize(n * static_cast<std::size_t>(hi - lo));
    for (int y = lo; y < hi; ++y) {
        const BYTE* row = img.backPixels.row(y) + 3 * static_cast<std::size_t>(x0);
        double* dst = s.src.data() + n * static_cast<std::size_t>(y - lo);
        for (std::size_t j = 0; j < n; ++j)
            dst[j] = row[j];
    }
    s.acc.resize(n);
    for (int y = top; y < bottom; ++y) {
        double* acc = s.acc.data();
        std::fill(acc, acc + n, 0.0);
        const int kFirst = std::max(-g.r, -y), kLast = std::min(g.r, h - 1 - y);
        for (int k = kFirst; k <= kLast; ++k) {
            const double wk = g.weightAt(k);
            const double* src = s.src.data() + n * static_cast<std::size_t>(y + k - lo);
            for (std::size_t j = 0; j < n; ++j)
                acc[j] += wk * src[j];
        }
        const double W = weightTotal(g, y, h);
        BYTE* out = img.dispPixels.row(y) + 3 * static_cast<std::size_t>(x0);
        for (std::size_t j = 0; j < n; ++j)
            out[j] = blurredByte(acc[j], W);
    }
}

// The vertical pass with one cancel poll per column. Columns are worked in
// strips; the polls of a strip come first, and when one of them cancels, the
// columns before it are still finished, as if each column had been polled and
// worked in turn.
bool blurColumns(CFwImage& img, const platform::Rect& box, const Gaussian& g)
{
    constexpr int kStrip = 32;
    Scratch s;
    for (int xs = box.left; xs < box.right; xs += kStrip) {
        const int xe = std::min(box.right, xs + kStrip);
        int polled = xs;
        while (polled < xe && platform::pollContinue())
            ++polled;
        if (polled > xs)
            blurColumnStrip(img, xs, polled, box.top, box.bottom, g, s);
        if (polled < xe)
            return false;
    }
    return true;
}

// Copies the box of the display into the background. Outside the box the two
// planes are equal at every point where this runs, so this is the same as
// copying the whole display.
void copyBoxToBack(CFwImage& img, const platform::Rect& box)
{
    const std::size_t from = 3 * static_cast<std::size_t>(box.left);
    const std::size_t bytes = 3 * static_cast<std::size_t>(box.width());
    for (int y = box.top; y < box.bottom; ++y)
        std::memcpy(img.backPixels.row(y) + from, img.dispPixels.row(y) + from, bytes);
}

bool regionBlur(CFwImage& img, const platform::PolygonRegion* region, platform::Rect* box, double sigma,
                bool horizontal, bool vertical)
{
    if (!beginRegionTool(img, region, box))
        return false;
    if (box->isEmpty() || !(sigma > 0.0))
        return true;
    const platform::Rect b = *box;
    const Gaussian g = makeGaussian(sigma, std::max(img.width, img.height));

    // The unblurred background of the box, for the pixels outside the region.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(b.width());
    std::vector<BYTE> saved(rowBytes * static_cast<std::size_t>(b.height()));
    auto savedRow = [&](int y) { return saved.data() + rowBytes * static_cast<std::size_t>(y - b.top); };
    const std::size_t from = 3 * static_cast<std::size_t>(b.left);
    if (!scanRows(b.top, b.bottom, [&](int y) { std::memcpy(savedRow(y), img.backPixels.row(y) + from, rowBytes); }))
        return false;

    if (horizontal) {
        Scratch s;
        if (!scanRows(b.top, b.bottom, [&](int y) {
                blurRow(img.backPixels.row(y), img.width, b.left, b.right, g, img.dispPixels.row(y), s);
            }))
            return false;
        copyBoxToBack(img, b);
    }
    if (vertical) {
        if (!blurColumns(img, b, g))
            return false;
        copyBoxToBack(img, b);
    }
    return scanRows(b.top, b.bottom, [&](int y) {
        BYTE* out = img.dispPixels.row(y);
        const BYTE* keep = savedRow(y);
        forBoxGaps(*region, y, b.left, b.right, [&](int x0, int x1) {
            std::memcpy(out + 3 * static_cast<std::size_t>(x0), keep + 3 * static_cast<std::size_t>(x0 - b.left),
                        3 * static_cast<std::size_t>(x1 - x0));
        });
    });
}

} // namespace

bool CFwImage::RegionBlur(const platform::PolygonRegion* region, platform::Rect* box, double sigma)
{
    return regionBlur(*this, region, box, sigma, true, true);
}

bool CFwImage::RegionBlurHorizontal(const platform::PolygonRegion* region, platform::Rect* box, double sigma)
{
    return regionBlur(*this, region, box, sigma, true, false);
}

bool CFwImage::RegionBlurVertical(const platform::PolygonRegion* region, platform::Rect* box, double sigma)
{
    return regionBlur(*this, region, box, sigma, false, true);
}
