// The values of the kernel family's settings dialogs that hand back typed
// records (blur, custom filter, shake by direction, outline, sketch, resize,
// smooth shrink, photo filter), read by their commands and their
// previews alike (see DialogRecord.h).
#pragma once

#include "effects/Kernels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

// CBlurDlg: the one slider, a strength in modes 1 to 3 (blur, sharpen, strong
// blur) and a Gaussian sigma in the modes after them.
struct BlurValues {
    // The strength's start; the Gaussian's is kSigmaStart, which the shared
    // dialog takes from the profile when it holds none.
    int position = 1;

    static constexpr int kSigmaStart = 5;
    static BlurValues sigmaStart() { return {.position = kSigmaStart}; }

    // A position outside the slider's range is taken at the nearest end.
    int strength() const { return std::clamp(position, 1, kernels::kMaxConeStrength); }
    int sigma() const { return std::clamp(position, 3, 30); }

    bool operator==(const BlurValues&) const = default;

    static constexpr std::array kFields{&BlurValues::position};
};

// CCustomFilterDlg: the 11 x 11 grid's weights as the dialog shows them (top
// row first, row by row), then the divisor. The dialog opens on the
// identity: the centre weight 1 over a divisor of 1.
struct CustomFilterValues {
    static constexpr int kSide = 11;
    static constexpr int kCells = kSide * kSide;
    static constexpr std::array<int, kCells> identity()
    {
        std::array<int, kCells> grid{};
        grid[kCells / 2] = 1;
        return grid;
    }

    std::array<int, kCells> weights = identity();
    int divisor = 1;

    // A divisor outside the dialog's range, 1 to 3200, is taken at the
    // nearest end.
    int clampedDivisor() const { return std::clamp(divisor, 1, 3200); }

    bool operator==(const CustomFilterValues&) const = default;

    static constexpr std::tuple kFields{&CustomFilterValues::weights, &CustomFilterValues::divisor};
};

// CShakeDirectionDlg: the checked direction button (0 水平, 1 垂直, 2 右斜め,
// 3 左斜め, 4 縦横四方: the four diagonal pixels, 5 斜め四方: the four
// straight ones).
struct ShakeDirectionValues {
    int direction = 0;

    bool operator==(const ShakeDirectionValues&) const = default;

    static constexpr std::array kFields{&ShakeDirectionValues::direction};
};

// COutlineDlg: the direction (0 to 8), the sensitivity and the strength. The
// command reads a value the dialog leaves out as the first of its kind, not
// as the dialog's opening positions.
struct OutlineValues {
    int direction = 0;
    int sensitivity = 1;
    int strength = 1;

    bool operator==(const OutlineValues&) const = default;

    static constexpr std::array kFields{&OutlineValues::direction, &OutlineValues::sensitivity,
                                        &OutlineValues::strength};
};

// CSketchDlg: the direction, the sensitivity and the strength, then the third,
// fourth and fifth sliders, whose meaning follows the mode: the ink (modes 0
// to 2) 曖昧さ, 明るさ, くっきり; the pencils and pens 筆圧 or 粗さ, then 濃度;
// the trace (mode 3) reads none.
struct SketchValues {
    int direction = 0;
    int sensitivity = 3;
    int strength = 2;
    int third = 0;
    int fourth = 0;
    int fifth = 0;

    // Where the dialog's third to fifth sliders open in mode.
    static constexpr SketchValues start(int mode)
    {
        constexpr int kStart[10][3] = {
            {2, 30, 50}, {2, 30, 50}, {2, 30, 128}, {0, 0, 0},   {5, 200, 0},
            {5, 200, 0}, {5, 250, 0}, {5, 200, 0},  {5, 200, 0}, {5, 250, 0},
        };
        const int m = std::clamp(mode, 0, 9);
        return {.direction = 0,
                .sensitivity = 3,
                .strength = 2,
                .third = kStart[m][0],
                .fourth = kStart[m][1],
                .fifth = kStart[m][2]};
    }

    bool operator==(const SketchValues&) const = default;

    static constexpr std::array kFields{&SketchValues::direction, &SketchValues::sensitivity,
                                        &SketchValues::strength,  &SketchValues::third,
                                        &SketchValues::fourth,    &SketchValues::fifth};
};

// The largest side the size dialogs accept; a side outside 1 to it is taken
// at the nearest end.
constexpr int kMaxNewSide = 30000;
constexpr int clampedSide(int side)
{
    return std::clamp(side, 1, kMaxNewSide);
}

// CResizeDlg: the new size, opening at the picture's, then the interpolation
// (0 nearest neighbour, any other bilinear).
struct ResizeValues {
    int width = 0;
    int height = 0;
    int interpolation = 1;

    static constexpr ResizeValues start(int width, int height) { return {.width = width, .height = height}; }

    bool bilinear() const { return interpolation != 0; }

    bool operator==(const ResizeValues&) const = default;

    static constexpr std::array kFields{&ResizeValues::width, &ResizeValues::height, &ResizeValues::interpolation};
};

// CSmoothShrinkDlg: the new size, opening at the picture's, then the colour
// to skip (COLORREF, red in the low byte; white unless picked).
struct SmoothShrinkValues {
    int width = 0;
    int height = 0;
    int ignoreColour = 0xFFFFFF;

    static constexpr SmoothShrinkValues start(int width, int height) { return {.width = width, .height = height}; }

    std::uint32_t ignored() const { return static_cast<std::uint32_t>(ignoreColour); }

    bool operator==(const SmoothShrinkValues&) const = default;

    static constexpr std::array kFields{&SmoothShrinkValues::width, &SmoothShrinkValues::height,
                                        &SmoothShrinkValues::ignoreColour};
};

// CPhotoFilterDlg, shared and Velloq's: the upper slider's position, then the
// lower one's; what they mean follows the mode (see the dialogs). A value the
// dialog hands back no int for counts as 0, except where a command opens
// from sliderStart().
struct PhotoFilterValues {
    int upper = 0;
    int lower = 0;

    // Where the flow and Velloq's unsharp mask open: both sliders at 1.
    static constexpr PhotoFilterValues sliderStart() { return {.upper = 1, .lower = 1}; }

    // Mode 5 流れるように: 角度 1 to 9 and 強度 1 to 5, a position outside
    // taken at the nearest end.
    int flowAngle() const { return std::clamp(upper, 1, 9); }
    int flowStrength() const { return std::clamp(lower, 1, 5); }

    bool operator==(const PhotoFilterValues&) const = default;

    static constexpr std::array kFields{&PhotoFilterValues::upper, &PhotoFilterValues::lower};
};
