// Convolution kernels that several effects and commands share.
//
// A kernel is n x n signed 16-bit weights, row-major. Row i of a kernel weights
// stored row y - D + i of the picture (D = (n - 1) / 2), and stored row 0 is the
// bottom of the picture: a kernel written down as seen on screen (top row first)
// is passed with its rows reversed. The cone kernels below are symmetric, so
// their orientation does not matter.
#pragma once

#include <array>
#include <cstddef>

namespace kernels {

inline constexpr int kMaxConeStrength = 5;
inline constexpr int kMaxConeSize = 2 * kMaxConeStrength + 1;

struct ConeKernel {
    int n = 0;       // 2 * strength + 1
    int divisor = 0; // the sum of the weights
    std::array<short, kMaxConeSize * kMaxConeSize> weights{}; // the first n * n are used

    const short* data() const { return weights.data(); }
    short at(int row, int column) const { return weights[static_cast<std::size_t>(row * n + column)]; }
};

// The nearest integer to sqrt(q) for q >= 0. It is never a tie: (m + 1/2)^2 is
// not an integer. m is nearest exactly when m^2 - m < q <= m^2 + m.
constexpr int nearestSqrt(int q)
{
    int m = 0;
    while (q > m * m + m)
        ++m;
    return m;
}

// The cone kernel of strength s (1 to 5): n = 2s + 1, the weight at column
// offset dx and row offset dy (each -s to s) the nearest integer to
// 8 - sqrt(dx^2 + dy^2), the divisor the weight sum (64, 156, 264, 376, 472).
// Computed in integers, so it equals floor(8 - sqrt(dx^2 + dy^2) + 0.5) without
// depending on a square root. A strength outside 1 to 5 gives n = 0.
constexpr ConeKernel coneKernel(int strength)
{
    ConeKernel k;
    if (strength < 1 || strength > kMaxConeStrength)
        return k;
    k.n = 2 * strength + 1;
    for (int dy = -strength; dy <= strength; ++dy) {
        for (int dx = -strength; dx <= strength; ++dx) {
            const int w = 8 - nearestSqrt(dx * dx + dy * dy);
            k.weights[static_cast<std::size_t>((dy + strength) * k.n + dx + strength)] = static_cast<short>(w);
            k.divisor += w;
        }
    }
    return k;
}

// The sharpening of strength s: 3 x 3 of -1 around 14 - s, divided by 6 - s.
constexpr std::array<short, 9> sharpenKernel(int strength)
{
    std::array<short, 9> k{};
    k.fill(-1);
    k[4] = static_cast<short>(14 - strength);
    return k;
}

// 7 x 7: -1 on the outer ring, 24 in the centre; divisor 1.
constexpr std::array<short, 49> outlineKernel()
{
    std::array<short, 49> k{};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (r == 0 || r == 6 || c == 0 || c == 6)
                k[static_cast<std::size_t>(r * 7 + c)] = -1;
    k[3 * 7 + 3] = 24;
    return k;
}

// 9 x 9 disc: 1 where dx^2 + dy^2 <= 17, 57 cells (the divisor).
constexpr std::array<short, 81> discKernel()
{
    std::array<short, 81> k{};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            k[static_cast<std::size_t>(r * 9 + c)] = (r - 4) * (r - 4) + (c - 4) * (c - 4) <= 17 ? 1 : 0;
    return k;
}

} // namespace kernels
