// A colour as one integer, 0x00BBGGRR (red in the low byte): the form the
// profile, the dialogs' records and the image methods keep colours in.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint32_t colorRef(unsigned red, unsigned green, unsigned blue) noexcept
{
    return red | green << 8 | blue << 16;
}

constexpr std::uint8_t redOf(std::uint32_t colorRef) noexcept
{
    return static_cast<std::uint8_t>(colorRef & 0xFF);
}

constexpr std::uint8_t greenOf(std::uint32_t colorRef) noexcept
{
    return static_cast<std::uint8_t>((colorRef >> 8) & 0xFF);
}

constexpr std::uint8_t blueOf(std::uint32_t colorRef) noexcept
{
    return static_cast<std::uint8_t>((colorRef >> 16) & 0xFF);
}

} // namespace platform
