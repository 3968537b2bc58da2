// The values of the light-diffusion dialogs (cloud, line, cross, snow), read
// by their commands (see DialogRecord.h): the radius, the streaks' angles in
// whole degrees in slider order (positive rising to the right) and the
// threshold. The commands pass the angles in radians and the threshold's low
// byte.
#pragma once

#include <array>

inline constexpr int kLightRadiusStart = 20;
inline constexpr int kLightThresholdStart = 255;

struct CloudLightValues {
    int radius = kLightRadiusStart;
    int threshold = kLightThresholdStart;

    bool operator==(const CloudLightValues&) const = default;

    static constexpr std::array kFields{&CloudLightValues::radius, &CloudLightValues::threshold};
};

struct LineLightValues {
    int radius = kLightRadiusStart;
    int angle = 0;
    int threshold = kLightThresholdStart;

    bool operator==(const LineLightValues&) const = default;

    static constexpr std::array kFields{&LineLightValues::radius, &LineLightValues::angle,
                                        &LineLightValues::threshold};
};

struct CrossLightValues {
    int radius = kLightRadiusStart;
    int angle1 = 45;
    int angle2 = -45;
    int threshold = kLightThresholdStart;

    bool operator==(const CrossLightValues&) const = default;

    static constexpr std::array kFields{&CrossLightValues::radius, &CrossLightValues::angle1,
                                        &CrossLightValues::angle2, &CrossLightValues::threshold};
};

struct SnowLightValues {
    int radius = kLightRadiusStart;
    int angle1 = -30;
    int angle2 = 30;
    int angle3 = 90;
    int threshold = kLightThresholdStart;

    bool operator==(const SnowLightValues&) const = default;

    static constexpr std::array kFields{&SnowLightValues::radius, &SnowLightValues::angle1, &SnowLightValues::angle2,
                                        &SnowLightValues::angle3, &SnowLightValues::threshold};
};
