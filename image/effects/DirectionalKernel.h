// The directional edge kernels of the draw-outline, ink and sketch effects.
//
// A kernel is chosen by a direction (the eight compass directions and a
// centre, numbered in the order of the dialogs' radio group), a sensitivity
// s (1 to 5, side n = 2s + 1) and a strength t (1 to s). It holds +1 on the t
// cells farthest from the centre on the ray towards the direction and -1 on
// their mirror images; everything else is 0. With the divisor 1 it gives 0 on
// a flat area and a positive response where the named side is brighter.
//
// Rows are in screen orientation: row 0 is the top. The image planes store
// the bottom row first, so the full-size users pass the rows reversed
// (reversedRows) to keep that orientation.
#pragma once

#include <array>
#include <optional>

enum class OutlineDirection {
    UpperLeft = 0,
    Up = 1,
    UpperRight = 2,
    Left = 3,
    Centre = 4,
    Right = 5,
    LowerLeft = 6,
    Down = 7,
    LowerRight = 8,
};

struct DirectionalKernel {
    int n = 0;
    std::array<short, 121> weights{};  // the first n * n, row-major

    const short* data() const { return weights.data(); }
    short at(int row, int column) const { return weights[static_cast<std::size_t>(row * n + column)]; }
};

// None for the centre, a direction outside 0 to 8, s outside 1 to 5 or t
// outside 1 to s.
constexpr std::optional<DirectionalKernel> MakeDirectionalKernel(int direction, int sensitivity, int strength)
{
    constexpr int kStep[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    const int s = sensitivity, t = strength;
    if (direction < 0 || direction > 8 || direction == static_cast<int>(OutlineDirection::Centre) || s < 1 || s > 5 ||
        t < 1 || t > s)
        return std::nullopt;
    const int dx = kStep[direction][0], dy = kStep[direction][1];
    DirectionalKernel k;
    k.n = 2 * s + 1;
    for (int m = s - t + 1; m <= s; ++m) {
        k.weights[static_cast<std::size_t>((s + m * dy) * k.n + s + m * dx)] = 1;
        k.weights[static_cast<std::size_t>((s - m * dy) * k.n + s - m * dx)] = -1;
    }
    return k;
}

// The same kernel with its rows in reverse order.
constexpr DirectionalKernel reversedRows(const DirectionalKernel& k)
{
    DirectionalKernel r;
    r.n = k.n;
    for (int row = 0; row < k.n; ++row)
        for (int c = 0; c < k.n; ++c)
            r.weights[static_cast<std::size_t>(row * k.n + c)] = k.at(k.n - 1 - row, c);
    return r;
}
