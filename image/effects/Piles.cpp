// Piles and brightness piles: bands cut into runs of random length, with a
// brightness ramp along each run.
#include "BandProgress.h"
#include "CFwImage.h"
#include "Numeric.h"
#include "RandomDraws.h"

#include <algorithm>
#include <vector>

namespace {

enum class Axis { Rows, Columns }; // bands of rows (left/right) or of columns (top/bottom)
enum class RampFrom { Low, High };  // the run end where the ramp index starts

struct PileSettings {
    Axis axis;
    RampFrom rampFrom;
    bool ownColour; // brightness piles: every pixel its own source
    int L;
    double s;
    int t;
    int gloss;
};

// The painted part of a run: positions start .. end - 1 (clipped to the
// plane), the ramp index at start and its step per position, the position of
// the run's colour.
struct Run {
    int start, end;
    int firstRamp, rampStep;
    int colour;
};

// One band's runs along positions 0 .. len - 1, from the band's draws in
// order. Empty runs and a first run whose colour lies outside the plane are
// left out.
void planBand(platform::Random& rng, const effects::DrawModulo& runLength, RampFrom rampFrom, int len,
              std::vector<Run>& runs)
{
    runs.clear();
    long long p = 0;
    while (p < len) {
        const int m = runLength(rng.next());
        const long long start = p;
        long long rampStart = 0;
        long long colour = p;
        if (p == 0) {
            const int A = rng.next() % (m / 2 + 1);
            rampStart = A;
            colour = A;
        }
        p += m;
        if (m == 0 || colour >= len)
            continue;
        const long long end = std::min<long long>(p, len);
        if (rampFrom == RampFrom::Low)
            runs.push_back({static_cast<int>(start), static_cast<int>(end), static_cast<int>(rampStart), 1,
                            static_cast<int>(colour)});
        else // the index rises from the run's last position, inside the plane or not
            runs.push_back({static_cast<int>(start), static_cast<int>(end), static_cast<int>(rampStart + m - 1), -1,
                            static_cast<int>(colour)});
    }
}

// The ramp's results for every ramp index a run can reach and every source
// byte, computed once per call with the same double arithmetic as a single
// pixel (so the bytes are the same); without the table (a run length bound
// too large for it) each pixel is computed on its own.
class RampTable {
public:
    explicit RampTable(const PileSettings& ps) : s_(ps.s), gloss_(ps.gloss != 0)
    {
        // A first run starts at most (L - 1) / 2 and runs at most L - 1 further.
        const long long indices = (static_cast<long long>(ps.L) - 1) / 2 + ps.L;
        if (indices * 256 > kMaxBytes)
            return;
        table_.resize(static_cast<std::size_t>(indices) * 256);
        for (long long k = 0; k < indices; ++k)
            for (int v = 0; v < 256; ++v)
                table_[static_cast<std::size_t>(k * 256 + v)] = compute(v, static_cast<int>(k));
    }

    void apply(BYTE* d, const BYTE* src, int k) const
    {
        if (!table_.empty()) {
            const BYTE* t = table_.data() + static_cast<std::size_t>(k) * 256;
            d[0] = t[src[0]];
            d[1] = t[src[1]];
            d[2] = t[src[2]];
            return;
        }
        for (int ch = 0; ch < 3; ++ch)
            d[ch] = compute(src[ch], k);
    }

private:
    static constexpr long long kMaxBytes = 1 << 22;

    BYTE compute(int source, int k) const
    {
        const double ks = k * s_;
        return platform::toByte(gloss_ ? source + ks : source - ks);
    }

    double s_;
    bool gloss_;
    std::vector<BYTE> table_;
};

void runPiles(CFwImage& img, const PileSettings& ps)
{
    if (ps.L < 2 || ps.t < 1 || !img.beginEffect())
        return;
    platform::Random& shared = platform::sharedRandom();
    shared.seed(0);
    platform::Random rng = shared;
    platform::RowHost& host = platform::rowHost();
    const RampTable ramp(ps);
    const effects::DrawModulo runLength(ps.L);
    const Plane& back = img.backPixels;
    Plane& disp = img.dispPixels;
    const int w = img.width, h = img.height;

    if (ps.axis == Axis::Rows) {
        std::vector<Run> runs;
        for (long long b0 = 0; b0 < h; b0 += ps.t) {
            effects::BandStep step(host, ps.t);
            planBand(rng, runLength, ps.rampFrom, w, runs);
            const BYTE* first = back.row(static_cast<int>(b0));
            const int rows = static_cast<int>(std::min<long long>(b0 + ps.t, h));
            for (int r = static_cast<int>(b0); r < rows; ++r) {
                const BYTE* own = back.row(r);
                BYTE* d = disp.row(r);
                for (const Run& run : runs) {
                    const BYTE* colour = first + 3 * static_cast<std::size_t>(run.colour);
                    int k = run.firstRamp;
                    for (int x = run.start; x < run.end; ++x, k += run.rampStep)
                        ramp.apply(d + 3 * static_cast<std::size_t>(x),
                                   ps.ownColour ? own + 3 * static_cast<std::size_t>(x) : colour, k);
                }
            }
        }
        shared = rng;
        return;
    }

    // Bands of columns: the runs of a group of bands are planned first (the
    // draws depend on nothing painted) into a table of ramp index and colour
    // row per row and band, then painted row by row, so the planes are walked
    // along their rows.
    constexpr int kGroupColumns = 64;
    const long long bandCount = (static_cast<long long>(w) + ps.t - 1) / ps.t;
    const int group = static_cast<int>(std::min<long long>(bandCount, std::max(1, kGroupColumns / ps.t)));
    const std::size_t cells = static_cast<std::size_t>(group) * static_cast<std::size_t>(h);
    std::vector<int> rampOf(cells), colourOf(cells);
    std::vector<Run> runs;
    for (long long band = 0; band < bandCount; band += group) {
        const int bands = static_cast<int>(std::min<long long>(group, bandCount - band));
        for (int j = 0; j < bands; ++j) {
            effects::BandStep step(host, ps.t);
            planBand(rng, runLength, ps.rampFrom, h, runs);
            int next = 0; // positions not covered by a run are skipped
            for (const Run& run : runs) {
                for (; next < run.start; ++next)
                    colourOf[static_cast<std::size_t>(next) * group + j] = -1;
                int k = run.firstRamp;
                for (int q = run.start; q < run.end; ++q, k += run.rampStep) {
                    rampOf[static_cast<std::size_t>(q) * group + j] = k;
                    colourOf[static_cast<std::size_t>(q) * group + j] = run.colour;
                }
                next = run.end;
            }
            for (; next < h; ++next)
                colourOf[static_cast<std::size_t>(next) * group + j] = -1;
        }
        for (int r = 0; r < h; ++r) {
            const BYTE* own = back.row(r);
            BYTE* d = disp.row(r);
            const int* rampRow = rampOf.data() + static_cast<std::size_t>(r) * group;
            const int* colourRow = colourOf.data() + static_cast<std::size_t>(r) * group;
            for (int j = 0; j < bands; ++j) {
                const int c = colourRow[j];
                if (c < 0)
                    continue;
                const long long x0 = (band + j) * ps.t;
                const int x1 = static_cast<int>(std::min<long long>(x0 + ps.t, w));
                const BYTE* colour = back.row(c) + 3 * static_cast<std::size_t>(x0);
                for (int x = static_cast<int>(x0); x < x1; ++x)
                    ramp.apply(d + 3 * static_cast<std::size_t>(x),
                               ps.ownColour ? own + 3 * static_cast<std::size_t>(x) : colour, rampRow[j]);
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
