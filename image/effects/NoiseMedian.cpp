// Noise dots, the 3 x 3 median, shake and the neighbourhood extremes.
//
// Rows are handled as byte arrays: channel c of pixel x is byte 3x + c, so the
// same channel of a neighbour a columns away is 3a bytes further. The median
// and the extremes are order-free (a median or maximum does not depend on the
// order of the values), so they are computed with byte-wise min/max over whole
// rows, which the compiler turns into vector instructions.
#include "CFwImage.h"

#include "Numeric.h"
#include "RankFinder.h"
#include "RowHost.h"
#include "VectorPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void copyBackToDisp(CFwImage& img)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(img.width);
    platform::forEachRow(img.height, [&](int y) { std::memcpy(img.dispPixels.row(y), img.backPixels.row(y), bytes); });
}

// The dot of dotHeight rows by dotWidth columns at (x, y), clipped to the picture.
void paintDot(CFwImage& img, int x, int y, int dotWidth, int dotHeight, const BYTE bgr[3])
{
    const int right = static_cast<int>(std::min<long long>(img.width, static_cast<long long>(x) + dotWidth));
    const int top = static_cast<int>(std::min<long long>(img.height, static_cast<long long>(y) + dotHeight));
    for (int row = y; row < top; ++row) {
        BYTE* d = img.dispPixels.row(row) + 3 * static_cast<std::size_t>(x);
        for (int col = x; col < right; ++col, d += 3) {
            d[0] = bgr[0];
            d[1] = bgr[1];
            d[2] = bgr[2];
        }
    }
}

// The offsets (a, b) of a neighbourhood shape of radius r, as a predicate.
bool inShape(int shape, long long a, long long b, long long r)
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

template <bool Max>
BYTE pick(BYTE a, BYTE b)
{
    return Max ? std::max(a, b) : std::min(a, b);
}

// out[i] := pick(out[i], in[i]) over n bytes.
template <bool Max>
GYO_WIDE_CLONES_TEMPLATE void combineInto(BYTE* out, const BYTE* in, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = pick<Max>(out[i], in[i]);
}

// out := the extreme of in over each pixel and its left and right neighbours
// inside the row (bytes >= 6).
template <bool Max>
GYO_WIDE_CLONES_TEMPLATE void widenByOne(const BYTE* in, BYTE* out, std::size_t bytes)
{
    for (int c = 0; c < 3; ++c) {
        out[c] = pick<Max>(in[c], in[c + 3]);
        out[bytes - 3 + c] = pick<Max>(in[bytes - 3 + c], in[bytes - 6 + c]);
    }
    for (std::size_t i = 3; i + 3 < bytes; ++i)
        out[i] = pick<Max>(pick<Max>(in[i - 3], in[i]), in[i + 3]);
}

// Per-channel maximum (Max) or minimum over the shape's offsets inside the
// picture, as written: every offset of the shape met in turn. Offsets reaching
// beyond the picture's size never meet a pixel inside it and are left out.
template <bool Max>
void extremesPerOffset(CFwImage& img, int reachA, int reachB, int r, int shape)
{
    const int w = img.width, h = img.height;
    // Per row offset b, the column offsets of the shape.
    std::vector<std::vector<int>> columns(static_cast<std::size_t>(2 * reachB + 1));
    for (int b = -reachB; b <= reachB; ++b)
        for (int a = -reachA; a <= reachA; ++a)
            if (inShape(shape, a, b, r))
                columns[static_cast<std::size_t>(b + reachB)].push_back(a);
    const std::size_t bytes = 3 * static_cast<std::size_t>(w);
    platform::forEachRow(h, [&](int y) {
        BYTE* out = img.dispPixels.row(y);
        std::memset(out, Max ? 0 : 255, bytes);
        for (int b = std::max(-reachB, -y); b <= std::min(reachB, h - 1 - y); ++b) {
            const BYTE* src = img.backPixels.row(y + b);
            for (int a : columns[static_cast<std::size_t>(b + reachB)]) {
                // Columns x with x + a inside the picture.
                const std::size_t first = 3 * static_cast<std::size_t>(std::max(0, -a));
                const std::size_t last = 3 * static_cast<std::size_t>(std::min(w, w - a));
                const BYTE* s = src + 3 * static_cast<std::ptrdiff_t>(a);
                for (std::size_t i = first; i < last; ++i)
                    out[i] = pick<Max>(out[i], s[i]);
            }
        }
    });
}

// The same extremes for shapes whose column offsets in each row b form one
// range -k .. k (k = spans[b + reachB], -1 for none). The extreme is
// order-free, so it is the extreme over rows b of each source row's extreme
// over its range; those are made once per source row, range k from range
// k - 1, and kept for the 2 reachB + 1 output rows that read them.
template <bool Max>
void extremesBySpans(CFwImage& img, int reachB, const std::vector<int>& spans)
{
    const int w = img.width, h = img.height;
    const int K = *std::max_element(spans.begin(), spans.end());
    const int ringRows = 2 * reachB + 1;
    const std::size_t bytes = 3 * static_cast<std::size_t>(w);
    std::vector<BYTE> ring(static_cast<std::size_t>(ringRows) * static_cast<std::size_t>(K) * bytes);
    auto slot = [&](int sy, int k) {
        return ring.data() + (static_cast<std::size_t>(sy % ringRows) * K + static_cast<std::size_t>(k - 1)) * bytes;
    };
    auto widened = [&](int sy, int k) -> const BYTE* { return k == 0 ? img.backPixels.row(sy) : slot(sy, k); };
    int ready = 0; // source rows 0 .. ready - 1 are in the ring
    platform::forEachRow(h, [&](int y) {
        for (; ready <= std::min(h - 1, y + reachB); ++ready)
            for (int k = 1; k <= K; ++k)
                widenByOne<Max>(widened(ready, k - 1), slot(ready, k), bytes);
        BYTE* out = img.dispPixels.row(y);
        std::memset(out, Max ? 0 : 255, bytes);
        for (int b = std::max(-reachB, -y); b <= std::min(reachB, h - 1 - y); ++b) {
            const int k = spans[static_cast<std::size_t>(b + reachB)];
            if (k >= 0)
                combineInto<Max>(out, widened(y + b, k), bytes);
        }
    });
}

// The same extremes when every row offset has the range -K .. K (a square):
// each source row's extreme over its range, then the extreme over the rows
// y - reachB .. y + reachB inside the picture, from blocks of m = 2 reachB + 1
// rows: within a block, the extremes from the block's first row down to each
// row (ahead) and from each row down to the block's last (behind). A window
// of at most m rows is one "behind" and one "ahead" of two neighbouring
// blocks, or, clipped by the picture's first or last row, one of them alone.
template <bool Max>
void extremesOfBoxes(CFwImage& img, int reachB, int K)
{
    const int w = img.width, h = img.height;
    const int m = 2 * reachB + 1;
    const std::size_t bytes = 3 * static_cast<std::size_t>(w);
    // Two blocks of rows of each: the widened rows, ahead and behind.
    std::vector<BYTE> store(3 * 2 * static_cast<std::size_t>(m) * bytes), work(2 * bytes);
    auto rowOf = [&](int which, int r) {
        return store.data() + (static_cast<std::size_t>(which) * 2 * m + static_cast<std::size_t>(r % (2 * m))) * bytes;
    };
    enum { Widened, Ahead, Behind };
    int ready = 0; // source rows 0 .. ready - 1 are done
    auto addSourceRow = [&](int r) {
        BYTE* cur = work.data();
        BYTE* next = work.data() + bytes;
        std::memcpy(cur, img.backPixels.row(r), bytes);
        for (int k = 1; k <= K; ++k) {
            widenByOne<Max>(cur, next, bytes);
            std::swap(cur, next);
        }
        std::memcpy(rowOf(Widened, r), cur, bytes);
        std::memcpy(rowOf(Ahead, r), cur, bytes);
        if (r % m != 0)
            combineInto<Max>(rowOf(Ahead, r), rowOf(Ahead, r - 1), bytes);
        if (r % m == m - 1 || r == h - 1)
            for (int q = r; q >= r - r % m; --q) {
                std::memcpy(rowOf(Behind, q), rowOf(Widened, q), bytes);
                if (q != r)
                    combineInto<Max>(rowOf(Behind, q), rowOf(Behind, q + 1), bytes);
            }
    };
    platform::forEachRow(h, [&](int y) {
        const int a = std::max(0, y - reachB), e = std::min(h - 1, y + reachB);
        for (; ready <= e; ++ready)
            addSourceRow(ready);
        BYTE* out = img.dispPixels.row(y);
        if (a / m != e / m) {
            std::memcpy(out, rowOf(Behind, a), bytes);
            combineInto<Max>(out, rowOf(Ahead, e), bytes);
        } else {
            std::memcpy(out, a % m == 0 ? rowOf(Ahead, e) : rowOf(Behind, a), bytes);
        }
    });
}

template <bool Max>
void extremes(CFwImage& img, int r, int shape)
{
    if (r < 0 || shape < 0 || shape > 8 || !img.beginEffect())
        return;
    const int w = img.width, h = img.height;
    const int reachA = std::min(r, w - 1), reachB = std::min(r, h - 1);
    // Row ranges -k .. k where the shape has them (all but the diagonals), as
    // long as their rows stay within a modest memory.
    std::vector<int> spans;
    bool ranges = w >= 2 && shape != 5 && shape != 6 && shape != 8;
    for (int b = -reachB; b <= reachB && ranges; ++b) {
        int k = -1;
        while (k < reachA && inShape(shape, k + 1, b, r))
            ++k;
        for (int a = -reachA; a <= reachA; ++a)
            ranges = ranges && inShape(shape, a, b, r) == (std::abs(a) <= k);
        spans.push_back(k);
    }
    if (ranges) {
        const long long K = *std::max_element(spans.begin(), spans.end());
        ranges = (2LL * reachB + 1) * K * 3 * w <= (64LL << 20);
    }
    const bool boxes = ranges && std::all_of(spans.begin(), spans.end(), [&](int k) { return k == spans[0]; }) &&
                       6LL * (2 * reachB + 1) * 3 * w <= (64LL << 20);
    if (boxes)
        extremesOfBoxes<Max>(img, reachB, spans[0]);
    else if (ranges)
        extremesBySpans<Max>(img, reachB, spans);
    else
        extremesPerOffset<Max>(img, reachA, reachB, r, shape);
}

} // namespace

namespace rank_windows {

// Each column's three values sorted into low, mid and high. The scratch rows
// never overlap the source rows; saying so lets the loop be vectorised
// without run-time overlap checks.
GYO_WIDE_CLONES static void sortColumnTriples(const BYTE* __restrict below, const BYTE* __restrict own,
                                              const BYTE* __restrict above, BYTE* __restrict low,
                                              BYTE* __restrict mid, BYTE* __restrict high, std::size_t bytes)
{
    for (std::size_t j = 0; j < bytes; ++j) {
        const BYTE a = below[j], b = own[j], c = above[j];
        const BYTE lo = std::min(a, b), hi = std::max(a, b);
        low[j] = std::min(lo, c);
        high[j] = std::max(hi, c);
        mid[j] = std::max(lo, std::min(hi, c));
    }
}

GYO_WIDE_CLONES void median3x3Row(const BYTE* below, const BYTE* own, const BYTE* above, int w, BYTE* out, BYTE* scratch)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(w), padded = bytes + 6;
    BYTE* low = scratch;
    BYTE* mid = scratch + padded;
    BYTE* high = scratch + 2 * padded;
    sortColumnTriples(below, own, above, low + 3, mid + 3, high + 3, bytes);
    for (BYTE* a : {low, mid, high})
        for (int c = 0; c < 3; ++c) {
            a[c] = a[6 + c];
            a[bytes + 3 + c] = a[bytes - 3 + c];
        }
    for (std::size_t j = 0; j < bytes; ++j) {
        const BYTE l = std::max(std::max(low[j], low[j + 3]), low[j + 6]);
        const BYTE h = std::min(std::min(high[j], high[j + 3]), high[j + 6]);
        const BYTE m0 = mid[j], m1 = mid[j + 3], m2 = mid[j + 6];
        const BYTE mlo = std::min(m0, m1), mhi = std::max(m0, m1);
        const BYTE m = std::max(mlo, std::min(mhi, m2));
        const BYTE lo2 = std::min(l, m), hi2 = std::max(l, m);
        out[j] = std::max(lo2, std::min(hi2, h));
    }
}

} // namespace rank_windows

void CFwImage::AddNoiseUniform(int red, int green, int blue, int stepX, int stepY, int dotWidth, int dotHeight)
{
    if (stepX < 1 || stepY < 1 || dotWidth < 1 || dotHeight < 1 || !beginEffect())
        return;
    copyBackToDisp(*this);
    const BYTE bgr[3] = {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red)};
    platform::RowHost& host = platform::rowHost();
    for (long long y = 0; y < height; y += stepY) {
        platform::RowStep step(host, stepY);
        for (long long x = 0; x < width; x += stepX)
            paintDot(*this, static_cast<int>(x), static_cast<int>(y), dotWidth, dotHeight, bgr);
    }
}

void CFwImage::AddNoiseRandom(int red, int green, int blue, int dotWidth, int dotHeight, int roughness)
{
    if (dotWidth < 1 || dotHeight < 1 || roughness < 1 || !hasPlane(backPixels))
        return;
    platform::Random& rng = platform::sharedRandom();
    rng.seed(0);
    beginEffect();
    copyBackToDisp(*this);
    const BYTE bgr[3] = {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red)};
    const int columns = width - dotWidth;
    platform::forEachRow(std::max(0, height - dotHeight), [&](int y) {
        for (int x = 0; x < columns; ++x)
            if (rng.next() % roughness == 0)
                paintDot(*this, x, y, dotWidth, dotHeight, bgr);
    });
}

void CFwImage::RemoveNoise()
{
    if (!beginEffect())
        return;
    const int w = width;
    if (w < 3 || height < 3) {
        platform::forEachRow(std::max(0, height - 2), [](int) {});
        return;
    }
    const std::size_t bytes = 3 * static_cast<std::size_t>(w);
    std::vector<BYTE> medians(bytes), scratch(9 * (static_cast<std::size_t>(w) + 2));
    platform::forEachRow(height - 2, [&](int i) {
        const int y = i + 1;
        rank_windows::median3x3Row(backPixels.row(y - 1), backPixels.row(y), backPixels.row(y + 1), w, medians.data(),
                                   scratch.data());
        std::memcpy(dispPixels.row(y) + 3, medians.data() + 3, bytes - 6);
    });
}

void CFwImage::Shake(int dx, int dy)
{
    if (!beginEffect())
        return;
    const int w = width, h = height;
    platform::forEachRow(h, [&](int y) {
        const long long partner = static_cast<long long>(y) + dy;
        if (partner < 0 || partner >= h)
            return;
        const BYTE* own = backPixels.row(y);
        const BYTE* other = backPixels.row(static_cast<int>(partner));
        BYTE* out = dispPixels.row(y);
        for (int x = 0; x < w; ++x) {
            const long long sx = static_cast<long long>(x) - dx;
            const std::size_t i = 3 * static_cast<std::size_t>(x);
            if (sx >= 0 && sx < w) {
                const std::size_t j = 3 * static_cast<std::size_t>(sx);
                for (int c = 0; c < 3; ++c)
                    out[i + c] = static_cast<BYTE>((own[i + c] + other[j + c]) / 2);
            } else {
                for (int c = 0; c < 3; ++c)
                    out[i + c] = own[i + c];
            }
        }
    });
}

void CFwImage::MaxBrightness(int r, int shape)
{
    extremes<true>(*this, r, shape);
}

void CFwImage::MinBrightness(int r, int shape)
{
    extremes<false>(*this, r, shape);
}
