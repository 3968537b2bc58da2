// The values of the art family's settings dialogs (light source, metal,
// liquid, painting, washi), read by their commands and their previews alike
// (see DialogRecord.h). Where a dialog's start depends on the picture or the
// mode, start() gives it and the command falls back to it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// CLightSourceDlg: size is the core radius (the frame's width in mode 2),
// spread where the light has faded, (x, y) the light's place with y counted
// up from the bottom row, colour a COLORREF (red in the low byte).
struct LightSourceValues {
    int size = 0;
    int spread = 0;
    int x = 0;
    int y = 0;
    int colour = 0xFFFFFF;

    // The light at the picture's centre; the size a twentieth of the
    // diagonal (of the shorter side for the frame, mode 2), the spread half
    // the diagonal, white.
    static LightSourceValues start(int mode, int width, int height)
    {
        const int diagonal = static_cast<int>(
            std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height));
        return {.size = mode == 2 ? std::min(width, height) / 20 : diagonal / 20,
                .spread = diagonal / 2,
                .x = width / 2,
                .y = height / 2};
    }

    std::uint8_t red() const { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(colour) & 0xFF); }
    std::uint8_t green() const { return static_cast<std::uint8_t>((static_cast<std::uint32_t>(colour) >> 8) & 0xFF); }
    std::uint8_t blue() const { return static_cast<std::uint8_t>((static_cast<std::uint32_t>(colour) >> 16) & 0xFF); }

    bool operator==(const LightSourceValues&) const = default;

    static constexpr std::array kFields{&LightSourceValues::size, &LightSourceValues::spread, &LightSourceValues::x,
                                        &LightSourceValues::y, &LightSourceValues::colour};
};

// The metal and liquid dialogs' gloss gives the metallize period 80 - gloss.
constexpr int metallizePeriod(int gloss)
{
    return 80 - gloss;
}

// CMetalDlg: the gloss, 10 to 70.
struct MetalValues {
    int gloss = 10;

    int period() const { return metallizePeriod(gloss); }

    bool operator==(const MetalValues&) const = default;

    static constexpr std::array kFields{&MetalValues::gloss};
};

// CLiquidDlg: softness is the blur passes (1 to 5) of the molten metals,
// the effect strength (31 to 150) of the illustration, mode 2.
struct LiquidValues {
    int softness = 1;
    int gloss = 10;

    // Both sliders start at the low ends of their ranges.
    static constexpr LiquidValues start(int mode)
    {
        return mode == 2 ? LiquidValues{.softness = 31, .gloss = 30} : LiquidValues{};
    }

    int period() const { return metallizePeriod(gloss); }

    bool operator==(const LiquidValues&) const = default;

    static constexpr std::array kFields{&LiquidValues::softness, &LiquidValues::gloss};
};

// CPaintingDlg: the window's radius and the rank taken in it.
struct PaintingValues {
    int radius = 3;
    int rank = 24;

    bool operator==(const PaintingValues&) const = default;

    static constexpr std::array kFields{&PaintingValues::radius, &PaintingValues::rank};
};

// CWashiDlg: the painting's radius and rank, then the spray's roughness.
struct WashiValues {
    int radius = 3;
    int rank = 24;
    int roughness = 0;

    // The roughness opens at a hundredth of the picture's longer side.
    static constexpr WashiValues start(int longerSide)
    {
        return {.radius = 3, .rank = 24, .roughness = longerSide / 10 / 10};
    }

    bool operator==(const WashiValues&) const = default;

    static constexpr std::array kFields{&WashiValues::radius, &WashiValues::rank, &WashiValues::roughness};
};
