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

} // namespace kernels
