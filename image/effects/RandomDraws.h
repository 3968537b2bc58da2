// Cheaper ways to the exact values of the shared generator's draws.
#pragma once

#include <cstdint>

namespace effects {

// draw mod n for a draw (0 .. 32767) and a fixed n >= 1, by a multiplication
// instead of a division. With m = floor(2^32 / n) + 1 the quotient
// (draw * m) >> 32 is exact for every draw below 2^15 as long as n < 2^17;
// for n above the largest draw the remainder is the draw itself (m = 0).
class DrawModulo {
public:
    explicit constexpr DrawModulo(int n) noexcept
        : n_(static_cast<std::uint32_t>(n)), m_(n > 0x7FFF ? 0 : (std::uint64_t{1} << 32) / static_cast<std::uint32_t>(n) + 1)
    {
    }
    constexpr int operator()(int draw) const noexcept
    {
        const auto d = static_cast<std::uint32_t>(draw);
        const auto q = static_cast<std::uint32_t>((d * m_) >> 32);
        return static_cast<int>(d - q * n_);
    }

private:
    std::uint32_t n_;
    std::uint64_t m_;
};

// The generator's sequence from a known state: fills out[0 .. count - 1] with
// the next count draws and returns the state after them. Four interleaved
// chains, each jumping four steps at once, so the draws do not wait on one
// another.
inline std::uint32_t fillDraws(std::uint32_t state, int* out, int count) noexcept
{
    if (count <= 0)
        return state;
    constexpr std::uint32_t A = 214013u, C = 2531011u;
    constexpr std::uint32_t A2 = A * A, A3 = A2 * A, A4 = A3 * A;
    constexpr std::uint32_t C4 = C * (A3 + A2 + A + 1u);
    // s[j]: the state that gives draw i + j.
    std::uint32_t s[4] = {A * state + C, A2 * state + C * (A + 1u), A3 * state + C * (A2 + A + 1u), A4 * state + C4};
    int i = 0;
    for (; i + 4 < count; i += 4) {
        for (int j = 0; j < 4; ++j) {
            out[i + j] = static_cast<int>((s[j] >> 16) & 0x7FFF);
            s[j] = A4 * s[j] + C4;
        }
    }
    // One to four draws left; the last one's state is the generator's next.
    for (int j = 0; i + j < count; ++j)
        out[i + j] = static_cast<int>((s[j] >> 16) & 0x7FFF);
    return s[count - 1 - i];
}

} // namespace effects
