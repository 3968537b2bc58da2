// The convolutions' quotient, and the switch of their AVX-512 paths.
#pragma once

#include <bit>
#include <cstdint>

namespace convolution {

// The truncated quotient q = trunc(s / d) of a sum and the divisor, which the
// convolutions store from.
//
// When no sum can wrap (|s| <= limit < 2^31, the limit taken from the
// weights) it takes no division: with D = |d|, k the least power with
// 2^k > limit * D and m = floor(2^k / D) + 1, floor(t / D) = (t * m) >> k for
// every t in [0, limit]. For m * D = 2^k + e (1 <= e <= D) and t = q D + r
// (0 <= r < D): t * m / 2^k = q + (r + t e / 2^k) / D, and t e <= limit * D
// < 2^k keeps the bracket below D. From 2^(k-1) <= limit * D, m <= 2 limit + 1
// < 2^32, so t * m < 2^63. The quotient's sign is that of s times that of d.
// A kernel whose sums may wrap keeps the double quotient, whose truncation
// is the same integer (it never reaches the next integer: its distance to one
// is at least |q| * 2^-31, the rounding error at most |q| * 2^-53) and which,
// unlike an int division, is defined for INT_MIN / -1.
struct Divider {
    bool exact = false;
    int divisor = 1;
    std::int32_t signOfD = 0; // -1 for a negative divisor, else 0
    std::uint32_t m = 1;
    int k = 0;

    Divider(int d, std::uint64_t limit) : divisor(d), signOfD(d < 0 ? -1 : 0)
    {
        if (limit >= (std::uint64_t{1} << 31))
            return;
        const std::uint64_t D = d < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(d))
                                      : static_cast<std::uint64_t>(d);
        k = static_cast<int>(std::bit_width(limit * D));
        m = static_cast<std::uint32_t>((std::uint64_t{1} << k) / D + 1);
        exact = true;
    }

    // The sum's 32 bits read as a signed value.
    long long quotient(std::uint32_t sum) const
    {
        const std::int32_t s = static_cast<std::int32_t>(sum);
        if (!exact)
            return static_cast<long long>(static_cast<double>(s) / divisor);
        const std::uint64_t t = s < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(s))
                                      : static_cast<std::uint64_t>(s);
        const long long q = static_cast<long long>((t * m) >> k);
        return (s ^ signOfD) < 0 ? -q : q;
    }
};

} // namespace convolution
