// Number conventions shared by every pixel operation.
//
// - Floating-point results become integers by truncation toward zero, never by
//   rounding. Converting a NaN or an out-of-range double to an integer type is
//   undefined in C++, so every such conversion goes through toByte() or
//   truncToInt() below.
// - Pi is the literal 3.14159265358979, not M_PI: results are compared byte for
//   byte with the prescribed arithmetic.
// - Grey values are 0.30 R + 0.59 G + 0.11 B in double precision. The order in
//   which the three products are added belongs to each operation (a grey pixel
//   can come out one level lower), so the helpers take the order.
#pragma once

#include <cstdint>
#include <limits>

namespace platform {

inline constexpr double kPi = 3.14159265358979;

// NaN -> 0; above 255 (and +inf) -> 255; below 0 (and -inf) -> 0; otherwise
// truncated toward zero.
constexpr std::uint8_t toByte(double v) noexcept
{
    if (!(v == v))
        return 0;
    if (v >= 255.0)
        return 255;
    if (v <= 0.0)
        return 0;
    return static_cast<std::uint8_t>(v);
}

// NaN -> 0; values beyond the int range saturate; otherwise truncated toward zero.
constexpr int truncToInt(double v) noexcept
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// An integer result clamped to a byte.
constexpr std::uint8_t clampByte(int v) noexcept
{
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The single random generator of the system: a linear congruential generator
// (state * 214013 + 2531011 modulo 2^32), each draw giving (state >> 16) & 0x7FFF.
// Effects that draw random numbers seed it with 0 first, so the same picture and
// settings always give the same result.
class Random {
public:
    static constexpr int kMax = 0x7FFF;

    explicit constexpr Random(std::uint32_t seed = 0) noexcept : state_(seed) {}
    constexpr void seed(std::uint32_t s) noexcept { state_ = s; }
    constexpr int next() noexcept
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_;
};

// The generator state that all effects share. Every effect that draws seeds it
// with 0 before its first draw; an effect that calls another drawing effect
// continues from the state that one left, as the system's results require.
Random& sharedRandom();

// The order in which the three weighted channels are added: RGB means
// ((0.30 R + 0.59 G) + 0.11 B), BGR means ((0.11 B + 0.59 G) + 0.30 R), and so on.
enum class GreyOrder { RGB, RBG, GRB, GBR, BRG, BGR };

constexpr double greySum(double r, double g, double b, GreyOrder order) noexcept
{
    const double tr = 0.30 * r, tg = 0.59 * g, tb = 0.11 * b;
    switch (order) {
    case GreyOrder::RGB: return tr + tg + tb;
    case GreyOrder::RBG: return tr + tb + tg;
    case GreyOrder::GRB: return tg + tr + tb;
    case GreyOrder::GBR: return tg + tb + tr;
    case GreyOrder::BRG: return tb + tr + tg;
    case GreyOrder::BGR: return tb + tg + tr;
    }
    return tr + tg + tb;
}

// The grey value limited to 0..255 and truncated toward zero.
constexpr std::uint8_t greyByte(int r, int g, int b, GreyOrder order) noexcept
{
    return toByte(greySum(r, g, b, order));
}

} // namespace platform
