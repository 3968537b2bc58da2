// The values of the tone, colour adjust, histogram, hue, noise, shake and
// brightness maximum/minimum settings dialogs, read by their commands and their previews
// alike (see DialogRecord.h).
#pragma once

#include <array>

// CHistogramDlg: the input range and the channel (the radio index).
struct HistogramValues {
    int min = 0;
    int max = 255;
    int channel = 0;

    bool operator==(const HistogramValues&) const = default;

    static constexpr std::array kFields{&HistogramValues::min, &HistogramValues::max, &HistogramValues::channel};
};

// CHueFilterDlg: the hue, -180 to 180 degrees.
struct HueFilterValues {
    int hue = 0;

    bool operator==(const HueFilterValues&) const = default;

    static constexpr std::array kFields{&HueFilterValues::hue};
};

// CHueGradientDlg: the base hue, the interval and the honeycomb's side (mode
// 6). The turning kinds (modes 4 and 6) take 5 x the interval, so one turn
// round the centre turns the hue interval full circles; their interval runs
// 1 to 6 and opens at 1.
struct HueGradientValues {
    int baseHue = 0;
    int interval = 10;
    int side = 20;

    static constexpr bool turns(int mode) { return mode == 4 || mode == 6; }
    static constexpr HueGradientValues start(int mode)
    {
        return {.baseHue = 0, .interval = turns(mode) ? 1 : 10, .side = 20};
    }

    int step(int mode) const { return turns(mode) ? 5 * interval : interval; }

    bool operator==(const HueGradientValues&) const = default;

    static constexpr std::array kFields{&HueGradientValues::baseHue, &HueGradientValues::interval,
                                        &HueGradientValues::side};
};

// CAddNoiseDlg: the colour's bytes, the dot size, the roughness (the grid
// step of the uniform noise, the divisor of the random one) and the type
// (0 uniform, 1 random).
struct NoiseValues {
    int red = 255;
    int green = 255;
    int blue = 255;
    int size = 1;
    int roughness = 100;
    int type = 0;

    bool operator==(const NoiseValues&) const = default;

    static constexpr std::array kFields{&NoiseValues::red,  &NoiseValues::green,     &NoiseValues::blue,
                                        &NoiseValues::size, &NoiseValues::roughness, &NoiseValues::type};
};

// CShakeDlg: the shift across (negative to the left) and down (negative up).
// The command reads a value the dialog leaves out as no shift.
struct ShakeValues {
    int shiftX = 0;
    int shiftY = 0;

    // Where the dialog opens: a tenth of the picture each way.
    static constexpr ShakeValues start(int width, int height) { return {.shiftX = width / 10, .shiftY = height / 10}; }

    bool operator==(const ShakeValues&) const = default;

    static constexpr std::array kFields{&ShakeValues::shiftX, &ShakeValues::shiftY};
};

// CToneDlg: the one slider, in mode 1 the contrast, 2 the brightness, 3 the
// posterization's levels, 4 the two-tone threshold.
struct ToneValues {
    int value = 0;

    static constexpr ToneValues start(int mode) { return {.value = mode == 3 ? 4 : mode == 4 ? 128 : 0}; }

    bool operator==(const ToneValues&) const = default;

    static constexpr std::array kFields{&ToneValues::value};
};

// CBrightnessMaxMinDlg: the neighbourhood's radius and shape (the radio index);
// mode 0 takes the maximum, mode 1 the minimum.
struct BrightnessMaxMinValues {
    int radius = 10;
    int shape = 0;

    bool operator==(const BrightnessMaxMinValues&) const = default;

    static constexpr std::array kFields{&BrightnessMaxMinValues::radius, &BrightnessMaxMinValues::shape};
};

// CColorAdjustDlg: the three sliders' positions, first row first, whatever
// the mode's ranges. Every row opens at the mode's start: the middle grey 128
// for the average colour (mode 4), a gamma of 1.0 (mode 5), 0 otherwise.
struct ColourAdjustValues {
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;

    static constexpr ColourAdjustValues start(int mode)
    {
        const int position = mode == 4 ? 128 : mode == 5 ? 10 : 0;
        return {.value1 = position, .value2 = position, .value3 = position};
    }

    // The gamma of a mode-5 slider position: tenths.
    static constexpr double gamma(int position) { return 0.1 * position; }

    bool operator==(const ColourAdjustValues&) const = default;

    static constexpr std::array kFields{&ColourAdjustValues::value1, &ColourAdjustValues::value2,
                                        &ColourAdjustValues::value3};
};
