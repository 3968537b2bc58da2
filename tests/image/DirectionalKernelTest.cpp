// The directional edge kernels: the worked examples, the invariants of all
// 120 kernels and the choices that give none.
#include "effects/DirectionalKernel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Each row gives, for a direction, size s and count t, the (row, column) cells of the (2s +
// 1)-wide kernel that hold +1 and -1, and every other cell must be 0. Up with s = t = 1, for
// instance, is 0 1 0 / 0 0 0 / 0 -1 0.
TEST(DirectionalKernel, ExamplesHoldTheirWeightsWhereTheDirectionPoints)
{
    const struct {
        OutlineDirection direction;
        int s, t;
        Cells plus, minus;
    } table[] = {
        {OutlineDirection::Up, 1, 1, {{0, 1}}, {{2, 1}}},
        {OutlineDirection::Right, 2, 1, {{2, 4}}, {{2, 0}}},
        {OutlineDirection::UpperRight, 3, 2, {{0, 6}, {1, 5}}, {{5, 1}, {6, 0}}},
        {OutlineDirection::Down, 3, 1, {{6, 3}}, {{0, 3}}},
        {OutlineDirection::LowerLeft, 4, 4, {{5, 3}, {6, 2}, {7, 1}, {8, 0}}, {{3, 5}, {2, 6}, {1, 7}, {0, 8}}},
        {OutlineDirection::LowerRight, 5, 1, {{10, 10}}, {{0, 0}}},
    };
    for (const auto& c : table) {
        // The direction goes in as its int value.
        const auto k = MakeDirectionalKernel(static_cast<int>(c.direction), c.s, c.t);
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(k->n, 2 * c.s + 1);
        // Expected weights are laid out row by row, with cell (r, col) at r * n + col.
        std::vector<short> expected(static_cast<std::size_t>(k->n * k->n), 0);
        for (auto [r, col] : c.plus)
            expected[static_cast<std::size_t>(r * k->n + col)] = 1;
        for (auto [r, col] : c.minus)
            expected[static_cast<std::size_t>(r * k->n + col)] = -1;
        // Only the first n * n weights are compared.
        EXPECT_EQ(std::vector<short>(k->weights.begin(), k->weights.begin() + k->n * k->n), expected)
            << static_cast<int>(c.direction) << " s " << c.s << " t " << c.t;
    }
    // Reversed for the bottom-up planes: 左上 s = t = 1 becomes 0 0 -1 / 0 0 0 / 1 0 0.
    const auto k = reversedRows(*MakeDirectionalKernel(0, 1, 1));
    EXPECT_EQ(std::vector<short>(k.weights.begin(), k.weights.begin() + 9),
              (std::vector<short>{0, 0, -1, 0, 0, 0, 1, 0, 0}));
}

TEST(DirectionalKernel, EveryKernelHoldsTPairsAroundAZeroCentre)
{
    int kernels = 0;
    // Nine directions, sizes 1 to 5 and counts 1 to s give 1 + 2 + 3 + 4 + 5 = 15 pairs per
    // direction.
    for (int d = 0; d <= 8; ++d)
        for (int s = 1; s <= 5; ++s)
            for (int t = 1; t <= s; ++t) {
                const auto k = MakeDirectionalKernel(d, s, t);
                // Direction 4 gives no kernel for any size or count.
                if (d == 4) {
                    EXPECT_FALSE(k.has_value());
                    continue;
                }
                ASSERT_TRUE(k.has_value());
                ++kernels;
                int plus = 0, minus = 0, sum = 0;
                for (int i = 0; i < k->n * k->n; ++i) {
                    plus += k->weights[static_cast<std::size_t>(i)] == 1;
                    minus += k->weights[static_cast<std::size_t>(i)] == -1;
                    sum += k->weights[static_cast<std::size_t>(i)];
                }
                EXPECT_EQ(plus, t);
                EXPECT_EQ(minus, t);
                EXPECT_EQ(sum, 0);
                // The centre cell (s, s) must stay 0.
                EXPECT_EQ(k->at(s, s), 0);
            }
    // The 8 directions that give kernels, times 15 pairs, make 120.
    EXPECT_EQ(kernels, 120);
}

TEST(DirectionalKernel, OutOfRangeChoicesGiveNone)
{
    // In order: direction 4, t above s, t of 0, s of 0, s above 5, and directions below 0 and
    // above 8.
    const int cases[][3] = {{4, 3, 1}, {1, 1, 3}, {1, 3, 0}, {1, 0, 0}, {1, 6, 1}, {-1, 2, 1}, {9, 2, 1}};
    for (const auto& c : cases)
        EXPECT_FALSE(MakeDirectionalKernel(c[0], c[1], c[2]).has_value()) << c[0] << " " << c[1] << " " << c[2];
}

} // namespace
