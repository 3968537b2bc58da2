// The values of the kernel family's settings dialogs that hand back typed
// records (blur, shake by direction), read by their commands and their
// previews alike (see DialogRecord.h).
#pragma once

#include "effects/Kernels.h"

#include <algorithm>
#include <array>

// CBlurDlg: the one slider, a strength in modes 1 to 3 (blur, sharpen, strong
// blur) and a Gaussian sigma in the modes after them.
struct BlurValues {
    // The strength's start; the Gaussian's is kSigmaStart, which the shared
    // dialog takes from the profile when it holds none.
    int position = 1;

    static constexpr int kSigmaStart = 5;
    static BlurValues sigmaStart() { return {kSigmaStart}; }

    // A position outside the slider's range is taken at the nearest end.
    int strength() const { return std::clamp(position, 1, kernels::kMaxConeStrength); }
    int sigma() const { return std::clamp(position, 3, 30); }

    bool operator==(const BlurValues&) const = default;

    static constexpr std::array kFields{&BlurValues::position};
};

// CShakeDirectionDlg: the checked direction button (0 水平, 1 垂直, 2 右斜め,
// 3 左斜め, 4 縦横四方: the four diagonal pixels, 5 斜め四方: the four
// straight ones).
struct ShakeDirectionValues {
    int direction = 0;

    bool operator==(const ShakeDirectionValues&) const = default;

    static constexpr std::array kFields{&ShakeDirectionValues::direction};
};
