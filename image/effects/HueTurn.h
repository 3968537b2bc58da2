// The single-hue setting: grey value and colour strength kept, the colour
// turned to one hue angle. Shared by the single-hue filter and the hue
// gradients, which must give the same bytes.
#pragma once

#include "CFwImage.h"
#include "Numeric.h"

#include <cmath>

namespace effects {

// The setting for one angle theta in whole degrees: phi = theta * pi * (1 / 180),
// grey and strength clamped as doubles, channels truncated then clamped.
struct HueTurn {
    double s = 0, c = 0, green = 0;
    HueTurn() : HueTurn(0) {}
    explicit HueTurn(int theta)
    {
        const double phi = theta * platform::kPi * (1.0 / 180);
        s = std::sin(phi);
        c = std::cos(phi);
        green = -0.3 * s - 0.11 * c;
    }
    // dst gets blue, green, red.
    void apply(int b, int g, int r, BYTE* dst) const
    {
        const double redGreen = 0.30 * r + 0.59 * g;
        double grey = 0.11 * b + redGreen;
        grey = grey > 255 ? 255 : (grey < 0 ? 0 : grey);
        const double u = 0.89 * b - redGreen;
        const double v = 0.70 * r - 0.59 * g - 0.11 * b;
        double strength = std::sqrt(u * u + v * v);
        if (strength > 255)
            strength = 255;
        dst[0] = platform::clampByte(platform::truncToInt(grey + strength * c));
        dst[1] = platform::clampByte(platform::truncToInt(grey + (green * strength) * 1.6949152542372883));
        dst[2] = platform::clampByte(platform::truncToInt(grey + strength * s));
    }
};

} // namespace effects
