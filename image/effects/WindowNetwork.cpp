#include "WindowNetwork.h"

#include "VectorPaths.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#ifdef GYO_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace rank_windows {

namespace {

// The comparisons of Batcher's odd-even merge sort of 64 wires from runs of 8
// already sorted: wire 8 c + p holds position p of column c (c, p < 5), the
// other wires the largest byte, 255, whose ties change no rank below 25. The
// constant wires are followed symbolically, so only comparisons of two
// column values remain; then only those that lead to the wire of the rank.
struct NetworkBuilder {
    static constexpr int kWires = 64;
    static constexpr int kConstant = -1;
    std::vector<WindowNetwork::Step> steps;
    int next = 25;

    int build(int rank)
    {
        int wire[kWires];
        for (int i = 0; i < kWires; ++i)
            wire[i] = (i % 8 < 5 && i / 8 < 5) ? 5 * (i / 8) + i % 8 : kConstant;
        for (int p = 8; p < kWires; p *= 2)
            for (int k = p; k >= 1; k /= 2)
                for (int j = k % p; j + k < kWires; j += 2 * k)
                    for (int i = 0; i < k && i + j + k < kWires; ++i)
                        if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                            compare(wire[i + j], wire[i + j + k]);
        return wire[rank];
    }

    // min to lo, max to hi.
    void compare(int& lo, int& hi)
    {
        if (hi == kConstant)
            return;
        if (lo == kConstant) {
            std::swap(lo, hi);
            return;
        }
        const int a = lo, b = hi;
        lo = next++;
        hi = next++;
        steps.push_back({static_cast<std::uint16_t>(lo), static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                         false});
        steps.push_back({static_cast<std::uint16_t>(hi), static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                         true});
    }

    // The steps that the result depends on, in order.
    std::vector<WindowNetwork::Step> needed(int result) const
    {
        std::vector<bool> used(static_cast<std::size_t>(next), false);
        used[static_cast<std::size_t>(result)] = true;
        std::vector<WindowNetwork::Step> kept;
        for (auto s = steps.rbegin(); s != steps.rend(); ++s)
            if (used[s->out]) {
                used[s->a] = used[s->b] = true;
                kept.push_back(*s);
            }
        std::reverse(kept.begin(), kept.end());
        return kept;
    }
};

// Each column of the five rows sorted: sorted[p * bytes + j] is position p.
GYO_WIDE_CLONES void sortColumns(const BYTE* __restrict r0, const BYTE* __restrict r1, const BYTE* __restrict r2,
                                 const BYTE* __restrict r3, const BYTE* __restrict r4, BYTE* __restrict sorted,
                                 std::size_t bytes)
{
    BYTE* __restrict s0 = sorted;
    for (std::size_t j = 0; j < bytes; ++j) {
        BYTE v[5] = {r0[j], r1[j], r2[j], r3[j], r4[j]};
        auto cs = [&](int a, int b) {
            const BYTE lo = std::min(v[a], v[b]), hi = std::max(v[a], v[b]);
            v[a] = lo;
            v[b] = hi;
        };
        // A sorting network of five inputs (nine comparisons).
        cs(0, 1), cs(3, 4), cs(2, 4), cs(2, 3), cs(1, 4), cs(0, 3), cs(0, 2), cs(1, 3), cs(1, 2);
        for (int p = 0; p < 5; ++p)
            s0[p * bytes + j] = v[p];
    }
}

// Runs the steps over n <= block bytes; at[v] points at value v's bytes.
GYO_WIDE_CLONES void runSteps(const WindowNetwork::Step* steps, std::size_t count, BYTE* const* at, std::size_t n)
{
    for (std::size_t s = 0; s < count; ++s) {
        const BYTE* a = at[steps[s].a];
        const BYTE* b = at[steps[s].b];
        BYTE* out = at[steps[s].out];
        if (steps[s].max)
            for (std::size_t i = 0; i < n; ++i)
                out[i] = std::max(a[i], b[i]);
        else
            for (std::size_t i = 0; i < n; ++i)
                out[i] = std::min(a[i], b[i]);
    }
}

#ifdef GYO_VECTOR_PATHS
// The same network made while compiling, one per rank, its values given
// slots as in register allocation (a slot is free again after the value's
// last use), so that the steps become straight-line code on 64-byte vectors.
struct FixedNetwork {
    struct Step {
        int out, a, b;
        bool max;
    };
    static constexpr int kMaxSteps = 240;
    int count = 0;
    int slots = 0;
    int result = 0;
    Step steps[kMaxSteps] = {};
};

constexpr FixedNetwork fixedNetwork(int rank)
{
    constexpr int kWires = 64, kConstant = -1, kMaxValues = 25 + FixedNetwork::kMaxSteps;
    FixedNetwork::Step all[FixedNetwork::kMaxSteps] = {};
    int count = 0, next = 25;
    int wire[kWires] = {};
    for (int i = 0; i < kWires; ++i)
        wire[i] = (i % 8 < 5 && i / 8 < 5) ? 5 * (i / 8) + i % 8 : kConstant;
    for (int p = 8; p < kWires; p *= 2)
        for (int k = p; k >= 1; k /= 2)
            for (int j = k % p; j + k < kWires; j += 2 * k)
                for (int i = 0; i < k && i + j + k < kWires; ++i) {
                    if ((i + j) / (2 * p) != (i + j + k) / (2 * p))
                        continue;
                    int& lo = wire[i + j];
                    int& hi = wire[i + j + k];
                    if (hi == kConstant)
                        continue;
                    if (lo == kConstant) {
                        lo = hi;
                        hi = kConstant;
                        continue;
                    }
                    all[count++] = {next, lo, hi, false};
                    all[count++] = {next + 1, lo, hi, true};
                    lo = next;
                    hi = next + 1;
                    next += 2;
                }
    // Only the steps the rank depends on, in order.
    bool used[kMaxValues] = {};
    used[wire[rank]] = true;
    bool keep[FixedNetwork::kMaxSteps] = {};
    for (int s = count - 1; s >= 0; --s)
        if (used[all[s].out]) {
            keep[s] = true;
            used[all[s].a] = used[all[s].b] = true;
        }
    // Slots: the inputs hold 0 .. 24; a value's slot is free after its last use.
    int lastUse[kMaxValues] = {};
    for (int v = 0; v < kMaxValues; ++v)
        lastUse[v] = -1;
    for (int s = 0; s < count; ++s)
        if (keep[s])
            lastUse[all[s].a] = lastUse[all[s].b] = s;
    lastUse[wire[rank]] = count;
    int slotOf[kMaxValues] = {};
    bool busy[kMaxValues] = {};
    for (int v = 0; v < 25; ++v) {
        slotOf[v] = v;
        busy[v] = true;
    }
    FixedNetwork net;
    net.slots = 25;
    for (int s = 0; s < count; ++s) {
        if (!keep[s])
            continue;
        const int a = slotOf[all[s].a], b = slotOf[all[s].b];
        for (int v : {all[s].a, all[s].b})
            if (lastUse[v] == s)
                busy[slotOf[v]] = false;
        int out = 0;
        while (busy[out])
            ++out;
        busy[out] = true;
        slotOf[all[s].out] = out;
        net.slots = std::max(net.slots, out + 1);
        net.steps[net.count++] = {out, a, b, all[s].max};
    }
    net.result = slotOf[wire[rank]];
    return net;
}

template <int Rank>
struct NetworkOf {
    static constexpr FixedNetwork net = fixedNetwork(Rank);
};

GYO_INTRINSICS_BEGIN
template <int Rank, std::size_t... I>
GYO_TARGET(GYO_SET_AVX512BW)
__attribute__((always_inline)) inline void runFixed(__m512i* v, std::index_sequence<I...>)
{
    using Net = NetworkOf<Rank>;
    ((v[Net::net.steps[I].out] = Net::net.steps[I].max
                                     ? _mm512_max_epu8(v[Net::net.steps[I].a], v[Net::net.steps[I].b])
                                     : _mm512_min_epu8(v[Net::net.steps[I].a], v[Net::net.steps[I].b])),
     ...);
}

// ranked[j] for j = 6 .. bytes - 7 from the sorted rows.
template <int Rank>
GYO_TARGET(GYO_SET_AVX512BW)
void fixedRow(const BYTE* sorted, std::size_t bytes, BYTE* ranked)
{
    using Net = NetworkOf<Rank>;
    __m512i v[Net::net.slots];
    for (std::size_t j = 6; j + 6 < bytes; j += 64) {
        const std::size_t n = std::min<std::size_t>(64, bytes - 6 - j);
        const __mmask64 m = n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
        for (int c = 0; c < 5; ++c)
            for (int p = 0; p < 5; ++p)
                v[5 * c + p] = _mm512_maskz_loadu_epi8(m, sorted + p * bytes + j + 3 * c - 6);
        runFixed<Rank>(v, std::make_index_sequence<Net::net.count>());
        _mm512_mask_storeu_epi8(ranked + j, m, v[Net::net.result]);
    }
}
GYO_INTRINSICS_END

using FixedRow = void (*)(const BYTE*, std::size_t, BYTE*);

template <std::size_t... R>
constexpr std::array<FixedRow, sizeof...(R)> fixedRows(std::index_sequence<R...>)
{
    return {&fixedRow<static_cast<int>(R)>...};
}

FixedRow fixedRowFor(int rank)
{
    static constexpr std::array<FixedRow, 25> rows = fixedRows(std::make_index_sequence<25>());
    return haveAvx512Bw() ? rows[static_cast<std::size_t>(rank)] : nullptr;
}
#else
using FixedRow = void (*)(const BYTE*, std::size_t, BYTE*);
FixedRow fixedRowFor(int) { return nullptr; }
#endif

} // namespace

WindowNetwork::WindowNetwork(const Plane& back, int width, int height, int rank)
    : back_(back), w_(width), h_(height), edges_(back, width, height, 2, rank)
{
    NetworkBuilder builder;
    result_ = builder.build(rank);
    steps_ = builder.needed(result_);
    const std::size_t bytes = 3 * static_cast<std::size_t>(width);
    sorted_.resize(5 * bytes);
    values_.resize(static_cast<std::size_t>(builder.next) * kBlock);
    fixed_ = fixedRowFor(rank);
}

void WindowNetwork::row(int y, BYTE* ranked)
{
    if (y < 2 || y >= h_ - 2) {
        edges_.row(y, ranked);
        return;
    }
    const std::size_t bytes = 3 * static_cast<std::size_t>(w_);
    sortColumns(back_.row(y - 2), back_.row(y - 1), back_.row(y), back_.row(y + 1), back_.row(y + 2), sorted_.data(),
                bytes);
    // Windows of x = 2 .. w - 3: bytes 6 .. bytes - 7; column c of the window
    // at byte j is byte j + 3 (c - 2) of the sorted rows.
    if (fixed_) {
        reinterpret_cast<FixedRow>(fixed_)(sorted_.data(), bytes, ranked);
        for (int x : {0, 1, w_ - 2, w_ - 1})
            edges_.pixel(x, y, ranked);
        return;
    }
    std::vector<BYTE*> at(values_.size() / kBlock);
    for (std::size_t v = 0; v < at.size(); ++v)
        at[v] = values_.data() + v * kBlock;
    const std::size_t first = 6, last = bytes - 6;
    for (std::size_t j = first; j < last; j += kBlock) {
        const std::size_t n = std::min<std::size_t>(kBlock, last - j);
        for (int c = 0; c < 5; ++c)
            for (int p = 0; p < 5; ++p)
                at[static_cast<std::size_t>(5 * c + p)] = sorted_.data() + p * bytes + j + 3 * c - 6;
        runSteps(steps_.data(), steps_.size(), at.data(), n);
        std::memcpy(ranked + j, at[static_cast<std::size_t>(result_)], n);
    }
    for (int x : {0, 1, w_ - 2, w_ - 1})
        edges_.pixel(x, y, ranked);
}

} // namespace rank_windows
