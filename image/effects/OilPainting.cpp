// Oil painting and the line mosaics.
//
// The oil painting's winner is defined on the window's samples: the class with
// the most samples, ties to the class whose first sample comes first in window
// order, painted in that first sample's colour (no repeated class: the centre
// pixel). Counting by pairs costs (2r + 1)^4 / 2 comparisons per pixel; here a
// histogram of classes slides along the row (one column in, one out) together
// with a count of classes per count, which gives the largest count at once, and
// the window is then scanned in order only up to the first sample of a class
// with that count. The result is the same pixel the pairwise rule picks.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

struct OilPainter {
    CFwImage& img;
    int r;
    int w, h;
    std::vector<BYTE> cls; // brightness class per background pixel, w per row

    // Scratch of the border pixels: one window's classes and sample positions.
    std::vector<BYTE> sampleClass;
    std::vector<int> sampleX, sampleY;
    std::vector<int> hist;       // the sliding window's counts per class
    std::vector<int> sampleHist; // a border window's counts, zero between pixels
    std::vector<const BYTE*> windowRows; // class rows of the sliding window

    OilPainter(CFwImage& image, int radius, int roughness)
        : img(image), r(radius), w(image.width), h(image.height), hist(256, 0), sampleHist(256, 0)
    {
        cls.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            const BYTE* s = img.backPixels.row(y);
            BYTE* c = cls.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x, s += 3) {
                const double grey = 0.30 * s[2] + 0.59 * s[1] + 0.11 * s[0];
                c[x] = static_cast<BYTE>(platform::truncToInt(grey) / roughness);
            }
        }
        const std::size_t n = static_cast<std::size_t>(2 * r + 1) * static_cast<std::size_t>(2 * r + 1);
        sampleClass.resize(n);
        sampleX.resize(n);
        sampleY.resize(n);
        windowRows.resize(static_cast<std::size_t>(2 * r + 1));
    }

    const BYTE* clsRow(int y) const { return cls.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w); }

    void copyPixel(int x, int y, int sx, int sy)
    {
        const BYTE* s = img.backPixels.row(sy) + 3 * sx;
        BYTE* d = img.dispPixels.row(y) + 3 * x;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }

    // A window coordinate outside 0 .. len - 1 is mirrored through the centre
    // c; on a side shorter than the window the mirror can still fall outside
    // and is then clamped to the edge.
    static int mirrorThroughCentre(int c, int off, int len)
    {
        int v = c + off;
        if (v < 0 || v >= len)
            v = c - off;
        return std::clamp(v, 0, len - 1);
    }

    // Any pixel, window reads mirrored.
    void paintMirrored(int x, int y)
    {
        int k = 0;
        for (int dy = -r; dy <= r; ++dy) {
            const int yy = mirrorThroughCentre(y, dy, h);
            const BYTE* row = clsRow(yy);
            for (int dx = -r; dx <= r; ++dx, ++k) {
                const int xx = mirrorThroughCentre(x, dx, w);
                sampleClass[k] = row[xx];
                sampleX[k] = xx;
                sampleY[k] = yy;
            }
        }
        int best = 0;
        for (int i = 0; i < k; ++i)
            best = std::max(best, ++sampleHist[sampleClass[i]]);
        int win = -1;
        if (best > 1) {
            for (int i = 0; i < k; ++i)
                if (sampleHist[sampleClass[i]] == best) {
                    win = i;
                    break;
                }
        }
        for (int i = 0; i < k; ++i)
            sampleHist[sampleClass[i]] = 0;
        if (win < 0)
            copyPixel(x, y, x, y);
        else
            copyPixel(x, y, sampleX[win], sampleY[win]);
    }

    // Columns x0 .. x1 of row y, where the whole window lies inside the
    // picture: the sliding histogram.
    void paintInteriorRow(int y, int x0, int x1, std::vector<int>& perCount)
    {
        if (x0 > x1)
            return;
        const int side = 2 * r + 1;
        std::fill(hist.begin(), hist.end(), 0);
        std::fill(perCount.begin(), perCount.end(), 0);
        int best = 0;
        const BYTE** rp = windowRows.data();
        for (int i = 0; i < side; ++i)
            rp[i] = clsRow(y - r + i);

        auto add = [&](int x) {
            for (int i = 0; i < side; ++i) {
                const int c = rp[i][x];
                const int old = hist[c]++;
                --perCount[old];
                ++perCount[old + 1];
                if (old + 1 > best)
                    best = old + 1;
            }
        };
        auto remove = [&](int x) {
            for (int i = 0; i < side; ++i) {
                const int c = rp[i][x];
                const int old = hist[c]--;
                --perCount[old];
                ++perCount[old - 1];
                if (old == best && perCount[old] == 0)
                    --best;
            }
        };

        for (int x = x0 - r; x < x0 + r; ++x)
            add(x);
        for (int x = x0; x <= x1; ++x) {
            if (x > x0)
                remove(x - r - 1);
            add(x + r);
            if (best <= 1) {
                copyPixel(x, y, x, y);
                continue;
            }
            bool found = false;
            for (int i = 0; i < side && !found; ++i) {
                const BYTE* row = rp[i];
                for (int j = x - r; j <= x + r; ++j)
                    if (hist[row[j]] == best) {
                        copyPixel(x, y, j, y - r + i);
                        found = true;
                        break;
                    }
            }
        }
    }

    // Five passes in the order of the progress display: the inside, the rows
    // below and above it, the columns left and right of it. Each steps once per
    // row it processes (3 x height in all on pictures larger than the window).
    void run()
    {
        const int side = 2 * r + 1;
        std::vector<int> perCount(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) + 2, 0);
        const int cx0 = r, cx1 = w - r - 2;
        auto rows = [&](int y0, int y1, auto&& body) {
            y0 = std::max(y0, 0);
            y1 = std::min(y1, h - 1);
            if (y0 > y1)
                return;
            platform::forEachRow(y1 - y0 + 1, [&](int i) { body(y0 + i); });
        };
        auto mirroredColumns = [&](int y, int x0, int x1) {
            x0 = std::max(x0, 0);
            x1 = std::min(x1, w - 1);
            for (int x = x0; x <= x1; ++x)
                paintMirrored(x, y);
        };
        rows(r, h - r - 2, [&](int y) { paintInteriorRow(y, cx0, cx1, perCount); });
        rows(0, r - 1, [&](int y) { mirroredColumns(y, cx0, cx1); });
        rows(h - r - 1, h - 1, [&](int y) { mirroredColumns(y, cx0, cx1); });
        rows(0, h - 1, [&](int y) { mirroredColumns(y, 0, r - 1); });
        rows(0, h - 1, [&](int y) { mirroredColumns(y, w - r - 1, w - 1); });
    }
};

// Progress + t for one band: a row step (+1, events, frame, cursor), then the
// rest of the band's advance.
void bandStep(platform::RowHost& host, int t)
{
    const long long pos = static_cast<long long>(host.progressPos()) + t - 1;
    host.setProgressPos(static_cast<int>(std::clamp<long long>(pos, INT_MIN, INT_MAX)));
}

void fillRun(Plane& disp, int y, int x0, int x1, const BYTE* colour)
{
    BYTE* d = disp.row(y) + 3 * x0;
    for (int x = x0; x < x1; ++x, d += 3) {
        d[0] = colour[0];
        d[1] = colour[1];
        d[2] = colour[2];
    }
}

} // namespace

void CFwImage::OilPainting(int radius, int roughness)
{
    if (!beginEffect())
        return;
    // Radius 0 is the copy; a negative one is taken as 0. Roughness below 1
    // would divide by zero; 1 (every grey its own class) is the finest.
    OilPainter painter(*this, std::max(radius, 0), std::max(roughness, 1));
    painter.run();
}

void CFwImage::LineMosaicHorizontal(int L, int t)
{
    if (!beginEffect())
        return;
    // L = 1 would draw runs of length 0 forever; t = 0 would never leave the
    // first band.
    L = std::max(L, 2);
    t = std::max(t, 1);
    platform::Random& rng = platform::sharedRandom();
    rng.seed(0);
    platform::RowHost& host = platform::rowHost();
    const int w = width, h = height;
    for (long long band = 0; band < h; band += t) {
        const int b = static_cast<int>(band);
        platform::RowStep step(host);
        bandStep(host, t);
        const int bEnd = static_cast<int>(std::min<long long>(band + t, h));
        const BYTE* src = backPixels.row(b);
        long long p = 0;
        while (p < w) {
            const int m = rng.next() % L;
            if (p == 0) {
                const int c = rng.next() % (m + 1);
                if (c < w) {
                    const int end = std::min(m, w);
                    for (int y = b; y < bEnd; ++y)
                        fillRun(dispPixels, y, 0, end, src + 3 * c);
                }
            } else {
                const int x0 = static_cast<int>(p);
                const int end = static_cast<int>(std::min<long long>(p + m, w));
                for (int y = b; y < bEnd; ++y)
                    fillRun(dispPixels, y, x0, end, src + 3 * x0);
            }
            p += m;
        }
    }
}

void CFwImage::LineMosaicVertical(int L, int t)
{
    if (!beginEffect())
        return;
    L = std::max(L, 2);
    t = std::max(t, 1);
    platform::Random& rng = platform::sharedRandom();
    rng.seed(0);
    platform::RowHost& host = platform::rowHost();
    const int w = width, h = height;
    for (long long band = 0; band < w; band += t) {
        const int b = static_cast<int>(band);
        platform::RowStep step(host);
        bandStep(host, t);
        const int bEnd = static_cast<int>(std::min<long long>(band + t, w));
        long long p = 0;
        while (p < h) {
            const int m = rng.next() % L;
            int y0, y1, from;
            if (p == 0) {
                const int c = rng.next() % (m + 1);
                if (c >= h) {
                    p += m;
                    continue;
                }
                y0 = 0;
                y1 = std::min(m, h);
                from = c;
            } else {
                y0 = static_cast<int>(p);
                y1 = static_cast<int>(std::min<long long>(p + m, h));
                from = y0;
            }
            const BYTE* colour = backPixels.row(from) + 3 * b;
            for (int y = y0; y < y1; ++y)
                fillRun(dispPixels, y, b, bEnd, colour);
            p += m;
        }
    }
}
