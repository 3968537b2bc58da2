// Piles and brightness piles: bands cut into runs of random length, with a
// brightness ramp along each run.
#include "BandProgress.h"
#include "CFwImage.h"
#include "Numeric.h"

#include <algorithm>
#include <vector>

namespace {

enum class Axis { Rows, Columns };     // bands of rows (left/right) or of columns (top/bottom)
enum class RampFrom { Low, High };      // the run end where the ramp index starts

struct PileSettings {
    Axis axis;
    RampFrom rampFrom;
    bool ownColour;                     // brightness piles: every pixel its own source
    int L;
    double s;
    int t;
    int gloss;
};

// One band's runs along positions 0 .. len - 1: per position the ramp index
// and the position of the run's colour (-1: the position is skipped). The
// draws are those of the band, in order.
void planBand(platform::Random& rng, const PileSettings& ps, int len, int* rampOf, int* colourOf)
{
    std::fill(colourOf, colourOf + len, -1);
    long long p = 0;
    while (p < len) {
        const int m = rng.next() % ps.L;
        long long start = p;
        int rampStart = 0;
        long long colour = p;
        if (p == 0) {
            const int A = rng.next() % (m / 2 + 1);
            rampStart = A;
            colour = A;
        }
        p += m;
        if (colour >= len)
            continue; // a first run whose colour lies outside is skipped whole
        const long long last = start + m - 1;
        const long long end = std::min<long long>(p, len);
        for (long long q = start; q < end; ++q) {
            rampOf[q] = static_cast<int>(rampStart + (ps.rampFrom == RampFrom::Low ? q - start : last - q));
            colourOf[q] = static_cast<int>(colour);
        }
    }
}

inline void rampPixel(BYTE* d, const BYTE* src, int k, const PileSettings& ps)
{
    const double ks = k * ps.s;
    for (int ch = 0; ch < 3; ++ch)
        d[ch] = platform::toByte(ps.gloss != 0 ? src[ch] + ks : src[ch] - ks);
}

void runPiles(CFwImage& img, const PileSettings& ps)
{
    if (ps.L < 2 || ps.t < 1 || !img.beginEffect())
        return;
    platform::Random& shared = platform::sharedRandom();
    shared.seed(0);
    platform::Random rng = shared;
    platform::RowHost& host = platform::rowHost();
    const Plane& back = img.backPixels;
    Plane& disp = img.dispPixels;
    const int w = img.width, h = img.height;

    if (ps.axis == Axis::Rows) {
        std::vector<int> rampOf(static_cast<std::size_t>(w)), colourOf(static_cast<std::size_t>(w));
        for (long long b0 = 0; b0 < h; b0 += ps.t) {
            effects::BandStep step(host, ps.t);
            planBand(rng, ps, w, rampOf.data(), colourOf.data());
            const BYTE* first = back.row(static_cast<int>(b0));
            const int rows = static_cast<int>(std::min<long long>(b0 + ps.t, h));
            for (int r = static_cast<int>(b0); r < rows; ++r) {
                const BYTE* own = back.row(r);
                BYTE* d = disp.row(r);
                for (int x = 0; x < w; ++x) {
                    const int c = colourOf[static_cast<std::size_t>(x)];
                    if (c < 0)
                        continue;
                    const BYTE* src = ps.ownColour ? own + 3 * static_cast<std::size_t>(x)
                                                   : first + 3 * static_cast<std::size_t>(c);
                    rampPixel(d + 3 * static_cast<std::size_t>(x), src, rampOf[static_cast<std::size_t>(x)], ps);
                }
            }
        }
        shared = rng;
        return;
    }

    // Bands of columns: the runs of a group of bands are planned first (the
    // draws depend on nothing painted), then painted row by row, so the
    // planes are walked along their rows.
    const long long bandCount = (static_cast<long long>(w) + ps.t - 1) / ps.t;
    const int group = static_cast<int>(std::min<long long>(bandCount, std::max(1, 64 / ps.t)));
    const std::size_t hs = static_cast<std::size_t>(h);
    std::vector<int> rampOf(static_cast<std::size_t>(group) * hs), colourOf(static_cast<std::size_t>(group) * hs);
    for (long long band = 0; band < bandCount; band += group) {
        const int bands = static_cast<int>(std::min<long long>(group, bandCount - band));
        for (int j = 0; j < bands; ++j) {
            effects::BandStep step(host, ps.t);
            planBand(rng, ps, h, rampOf.data() + j * hs, colourOf.data() + j * hs);
        }
        for (int r = 0; r < h; ++r) {
            const BYTE* own = back.row(r);
            BYTE* d = disp.row(r);
            for (int j = 0; j < bands; ++j) {
                const int c = colourOf[j * hs + static_cast<std::size_t>(r)];
                if (c < 0)
                    continue;
                const int k = rampOf[j * hs + static_cast<std::size_t>(r)];
                const long long x0 = (band + j) * ps.t;
                const int x1 = static_cast<int>(std::min<long long>(x0 + ps.t, w));
                const BYTE* firstColumn = back.row(c) + 3 * static_cast<std::size_t>(x0);
                for (int x = static_cast<int>(x0); x < x1; ++x)
                    rampPixel(d + 3 * static_cast<std::size_t>(x),
                              ps.ownColour ? own + 3 * static_cast<std::size_t>(x) : firstColumn, k, ps);
            }
        }
    }
    shared = rng;
}

} // namespace

void CFwImage::PileLeftToRight(int L, double s, int t, int gloss)
{
    runPiles(*this, {Axis::Rows, RampFrom::High, false, L, s, t, gloss});
}

void CFwImage::PileRightToLeft(int L, double s, int t, int gloss)
{
    runPiles(*this, {Axis::Rows, RampFrom::Low, false, L, s, t, gloss});
}

void CFwImage::PileTopToBottom(int L, double s, int t, int gloss)
{
    runPiles(*this, {Axis::Columns, RampFrom::Low, false, L, s, t, gloss});
}

void CFwImage::PileBottomToTop(int L, double s, int t, int gloss)
{
    runPiles(*this, {Axis::Columns, RampFrom::High, false, L, s, t, gloss});
}

void CFwImage::BrightnessPileLeftToRight(int L, double s, int t, int gloss)
{
    runPiles(*this, {Axis::Rows, RampFrom::High, true, L, s, t, gloss});
}

void CFwImage::BrightnessPileRightToLeft(int L, double s, int t, int gloss)
{
    runPiles(*this, {Axis::Rows, RampFrom::Low, true, L, s, t, gloss});
}

void CFwImage::BrightnessPileTopToBottom(int L, double s, int t, int gloss)
{
    runPiles(*this, {Axis::Columns, RampFrom::Low, true, L, s, t, gloss});
}

void CFwImage::BrightnessPileBottomToTop(int L, double s, int t, int gloss)
{
    runPiles(*this, {Axis::Columns, RampFrom::High, true, L, s, t, gloss});
}
