// The photo edits' whole-number blurs. A pass works on a run of at most
// kChunk bytes of a line at a time, tap by tap, with an accumulator per byte
// that stays in the first-level cache; the accumulators are as narrow as the
// largest sum allows (16 bits for the small kernels), so the compiler's
// vector loops hold many lanes. The sums are exact integers, and the quotient
// comes from an ExactDivider, so the order of the additions and the way of
// dividing change no byte.
//
// Every position whose taps all lie inside the line has the same divisor;
// the positions nearer an end than the kernel reaches each have their own,
// tabulated once per pass.
#include "IntegerBlur.h"

#include "VectorPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace photo_edit {

ExactDivider::ExactDivider(std::uint64_t d)
{
    divisor = std::max<std::uint64_t>(d, 1);
    if (d == 0 || d > UINT32_MAX / 255)
        return;
    const std::uint64_t top = 255 * d; // the largest numerator
    for (const Way w : {Way::Narrow, Way::Wide}) {
        const std::uint64_t limit = w == Way::Narrow ? UINT32_MAX / top : UINT32_MAX; // of m
        for (int k = 0; k < 64; ++k) {
            const std::uint64_t power = std::uint64_t{1} << k;
            const std::uint64_t m = power / d + (power % d != 0);
            if (m > limit)
                break; // m only grows with k
            if (top * (m * d - power) < power) {
                multiplier = static_cast<std::uint32_t>(m);
                shift = k;
                way = w;
                return;
            }
        }
    }
}

} // namespace photo_edit

namespace {

using photo_edit::ExactDivider;
using photo_edit::PixelRect;

// Bytes of a line handled at once (a multiple of 3, so runs start on pixels).
constexpr std::size_t kChunk = 3 * 512;

// The weight table of a pass and the weight totals of a line of length n.
struct Kernel {
    int e = 0;
    const std::int64_t* w = nullptr;
    std::vector<std::int64_t> prefix; // prefix[i] = w[0] + ... + w[i]

    explicit Kernel(const std::vector<std::int64_t>& weights)
        : e(static_cast<int>(weights.size()) - 1), w(weights.data()), prefix(weights.size())
    {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < weights.size(); ++i)
            prefix[i] = sum += weights[i];
    }
    // The total of the taps of position pos that lie in 0 .. n - 1.
    std::int64_t total(int pos, int n) const
    {
        return prefix[static_cast<std::size_t>(std::min(e, pos))] +
               prefix[static_cast<std::size_t>(std::min(e, n - 1 - pos))] - w[0];
    }
    std::int64_t fullTotal() const { return 2 * prefix[static_cast<std::size_t>(e)] - w[0]; }
};

// out[i] := a[i] / d for a run sharing one divisor.
template <class Acc>
__attribute__((always_inline)) inline void divideRun(const Acc* a, BYTE* out, std::size_t n, const ExactDivider& d)
{
    if constexpr (sizeof(Acc) == 8) {
        const std::uint64_t t = d.divisor;
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<BYTE>(a[i] / t);
    } else if (d.way == ExactDivider::Way::Narrow) {
        const std::uint32_t m = d.multiplier;
        const int k = d.shift;
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<BYTE>((static_cast<std::uint32_t>(a[i]) * m) >> k);
    } else if (d.way == ExactDivider::Way::Wide) {
        const std::uint64_t m = d.multiplier;
        const int k = d.shift;
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<BYTE>((a[i] * m) >> k);
    } else {
        const std::uint64_t t = d.divisor;
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<BYTE>(a[i] / t);
    }
}

// a[i] := weight * p[i] over a run.
template <class Acc>
__attribute__((always_inline)) inline void setTap(Acc* __restrict a, const BYTE* __restrict p, std::size_t n,
                                                  Acc weight)
{
    for (std::size_t i = 0; i < n; ++i)
        a[i] = static_cast<Acc>(weight * p[i]);
}

// a[i] += weight * p[i] over a run.
template <class Acc>
__attribute__((always_inline)) inline void addTap(Acc* __restrict a, const BYTE* __restrict p, std::size_t n,
                                                  Acc weight)
{
    for (std::size_t i = 0; i < n; ++i)
        a[i] = static_cast<Acc>(a[i] + weight * p[i]);
}

// a[i] += weight * (p[i] + q[i]): the two taps at one distance, one product.
// The product is formed in 16 bits where it fits: always with 16-bit sums
// (the pair's share 2 weight of the total keeps it below 255 * total), and
// for weights up to 128 (510 * 128 < 2^16).
template <class Acc>
__attribute__((always_inline)) inline void addPair(Acc* __restrict a, const BYTE* __restrict p,
                                                   const BYTE* __restrict q, std::size_t n, Acc weight)
{
    if (sizeof(Acc) == 2 || weight <= 128) {
        const auto w16 = static_cast<std::uint16_t>(weight);
        for (std::size_t i = 0; i < n; ++i)
            a[i] = static_cast<Acc>(a[i] + static_cast<std::uint16_t>(w16 * static_cast<std::uint16_t>(p[i] + q[i])));
    } else {
        for (std::size_t i = 0; i < n; ++i)
            a[i] = static_cast<Acc>(a[i] + weight * static_cast<Acc>(p[i] + q[i]));
    }
}

// What a pass needs besides the planes: the kernel, the dividers of the
// positions near the ends (indexed by position; empty elsewhere) and the
// divider of the inner positions.
struct PassPlan {
    const Kernel& k;
    int n;                              // line length
    std::vector<ExactDivider> nearEnds; // [pos] for pos < e or pos >= n - e
    ExactDivider inner;

    PassPlan(const Kernel& kernel, int length) : k(kernel), n(length), inner(kernel.fullTotal())
    {
        nearEnds.reserve(static_cast<std::size_t>(n));
        for (int pos = 0; pos < n; ++pos)
            nearEnds.emplace_back(pos < k.e || pos >= n - k.e ? k.total(pos, n) : 1);
    }
    bool isInner(int pos) const { return pos >= k.e && pos < n - k.e; }
    const ExactDivider& at(int pos) const { return isInner(pos) ? inner : nearEnds[static_cast<std::size_t>(pos)]; }
};

template <class Acc>
__attribute__((always_inline)) inline void rowsPass(const Plane& src, Plane& dst, const PassPlan& plan,
                                                    const PixelRect& r)
{
    const Kernel& k = plan.k;
    const int W = plan.n;
    constexpr int kChunkPixels = static_cast<int>(kChunk / 3);
    Acc acc[kChunk];
    for (int y = r.y0; y < r.y1; ++y) {
        const BYTE* in = src.row(y);
        BYTE* out = dst.row(y);
        for (int c0 = r.x0; c0 < r.x1; c0 += kChunkPixels) {
            const int c1 = std::min(r.x1, c0 + kChunkPixels);
            auto run = [&](int from, int to) { return 3 * static_cast<std::size_t>(to - from); };
            setTap<Acc>(acc, in + 3 * c0, run(c0, c1), static_cast<Acc>(k.w[0]));
            for (int t = 1; t <= k.e; ++t) {
                const auto weight = static_cast<Acc>(k.w[t]);
                if (weight == 0)
                    continue;
                // Both taps inside, only the one before, only the one after.
                const int b0 = std::max(c0, t), b1 = std::min(c1, W - t);
                if (b0 < b1)
                    addPair<Acc>(acc + 3 * (b0 - c0), in + 3 * (b0 - t), in + 3 * (b0 + t), run(b0, b1), weight);
                const int m0 = std::max({c0, t, W - t});
                if (m0 < c1)
                    addTap<Acc>(acc + 3 * (m0 - c0), in + 3 * (m0 - t), run(m0, c1), weight);
                const int p1 = std::min({c1, t, W - t});
                if (c0 < p1)
                    addTap<Acc>(acc, in + 3 * (c0 + t), run(c0, p1), weight);
            }
            // Inner positions in one run, those near the ends one by one.
            const int a = std::clamp(k.e, c0, c1), b = std::clamp(W - k.e, a, c1);
            for (int x = c0; x < a; ++x)
                divideRun(acc + 3 * (x - c0), out + 3 * x, 3, plan.at(x));
            divideRun(acc + 3 * (a - c0), out + 3 * a, 3 * static_cast<std::size_t>(b - a), plan.inner);
            for (int x = b; x < c1; ++x)
                divideRun(acc + 3 * (x - c0), out + 3 * x, 3, plan.at(x));
        }
    }
}

// Where the columns pass puts its rows: straight into dst, or (ring set)
// first into a ring of `slots` rows, row y reaching dst row y once no later
// row reads src row y, so that dst may be src itself.
struct ColumnOutput {
    BYTE* ring = nullptr;
    int slots = 0;
};

template <class Acc>
__attribute__((always_inline)) inline void columnsPass(const Plane& src, Plane& dst, const PassPlan& plan,
                                                       const PixelRect& r, ColumnOutput o)
{
    const Kernel& k = plan.k;
    const int H = plan.n;
    const std::size_t first = 3 * static_cast<std::size_t>(r.x0), bytes = 3 * static_cast<std::size_t>(r.x1 - r.x0);
    auto slot = [&](int y) { return o.ring + static_cast<std::size_t>(y % o.slots) * bytes; };
    auto flush = [&](int y) { std::memcpy(dst.row(y) + first, slot(y), bytes); };
    Acc acc[kChunk];
    for (int y = r.y0; y < r.y1; ++y) {
        const ExactDivider& d = plan.at(y);
        BYTE* out = o.ring ? slot(y) : dst.row(y) + first;
        for (std::size_t c0 = 0; c0 < bytes; c0 += kChunk) {
            const std::size_t n = std::min(kChunk, bytes - c0);
            setTap<Acc>(acc, src.row(y) + first + c0, n, static_cast<Acc>(k.w[0]));
            for (int t = 1; t <= k.e; ++t) {
                const auto weight = static_cast<Acc>(k.w[t]);
                const bool before = t <= y, after = t < H - y;
                if (weight == 0)
                    continue;
                const BYTE* p = before ? src.row(y - t) + first + c0 : nullptr;
                const BYTE* q = after ? src.row(y + t) + first + c0 : nullptr;
                if (p && q)
                    addPair<Acc>(acc, p, q, n, weight);
                else if (p || q)
                    addTap<Acc>(acc, p ? p : q, n, weight);
            }
            divideRun(acc, out + c0, n, d);
        }
        if (o.ring && y - k.e >= r.y0)
            flush(y - k.e);
    }
    if (o.ring)
        for (int y = std::max(r.y0, r.y1 - k.e); y < r.y1; ++y)
            flush(y);
}

template <class Acc>
void rowsPlain(const Plane& s, Plane& d, const PassPlan& p, const PixelRect& r)
{
    rowsPass<Acc>(s, d, p, r);
}
template <class Acc>
void columnsPlain(const Plane& s, Plane& d, const PassPlan& p, const PixelRect& r, ColumnOutput o)
{
    columnsPass<Acc>(s, d, p, r, o);
}

#ifdef GYO_VECTOR_PATHS
template <class Acc>
GYO_TARGET_AVX512_FULL_WIDTH
void rowsWide(const Plane& s, Plane& d, const PassPlan& p, const PixelRect& r)
{
    rowsPass<Acc>(s, d, p, r);
}
template <class Acc>
GYO_TARGET_AVX512_FULL_WIDTH
void columnsWide(const Plane& s, Plane& d, const PassPlan& p, const PixelRect& r, ColumnOutput o)
{
    columnsPass<Acc>(s, d, p, r, o);
}
#endif

template <class Acc>
void runPass(bool rows, const Plane& s, Plane& d, const PassPlan& p, const PixelRect& r, ColumnOutput o)
{
#ifdef GYO_VECTOR_PATHS
    if (haveAvx512())
        return rows ? rowsWide<Acc>(s, d, p, r) : columnsWide<Acc>(s, d, p, r, o);
#endif
    rows ? rowsPlain<Acc>(s, d, p, r) : columnsPlain<Acc>(s, d, p, r, o);
}

// The narrowest accumulator that holds 255 times the largest total.
void pass(bool rows, const Plane& s, Plane& d, int n, const std::vector<std::int64_t>& w, const PixelRect& r,
          ColumnOutput o = {})
{
    if (w.empty() || w[0] < 1 || r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    const Kernel k(w);
    const PassPlan plan(k, n);
    const std::int64_t top = 255 * k.fullTotal();
    if (top <= UINT16_MAX)
        runPass<std::uint16_t>(rows, s, d, plan, r, o);
    else if (top <= UINT32_MAX)
        runPass<std::uint32_t>(rows, s, d, plan, r, o);
    else
        runPass<std::uint64_t>(rows, s, d, plan, r, o);
}

// Rings of up to this many rows keep the whole-picture columns pass in place.
constexpr int kRingRows = 64;

} // namespace

namespace photo_edit {

void integerBlurRows(const Plane& src, Plane& dst, int width, const std::vector<std::int64_t>& w,
                     const PixelRect& r)
{
    pass(true, src, dst, width, w, r);
}

void integerBlurColumnsThroughDisplay(CFwImage& img, const std::vector<std::int64_t>& w, const PixelRect& r)
{
    Plane& work = img.workPixels;
    Plane& disp = img.dispPixels;
    const bool whole = r.x0 == 0 && r.y0 == 0 && r.x1 == img.width && r.y1 == img.height;
    if (whole && !w.empty() && static_cast<int>(w.size()) <= kRingRows) {
        // The blurred rows reach the work plane directly; its fill bytes are
        // the display's, as after the whole-plane move.
        const int slots = static_cast<int>(w.size());
        std::vector<BYTE> ring(static_cast<std::size_t>(slots) * 3 * static_cast<std::size_t>(img.width));
        pass(false, work, work, img.height, w, r, {ring.data(), slots});
        const std::size_t used = 3 * static_cast<std::size_t>(img.width), fill = work.stride() - used;
        if (fill != 0)
            for (int y = 0; y < img.height; ++y)
                std::memcpy(work.row(y) + used, disp.row(y) + used, fill);
    } else {
        pass(false, work, disp, img.height, w, r);
        std::memcpy(work.data(), disp.data(), work.size());
    }
    std::memset(disp.data(), 0, disp.size());
}

} // namespace photo_edit
