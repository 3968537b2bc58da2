// The hue, saturation and brightness shift of one pixel, shared by the colour
// adjustment and the cancellable window filter so both give the same bytes.
#pragma once

#include "CFwImage.h"

#include "Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class HsbMap {
public:
    // The blue colour difference is 0.89 B - (0.3 R + 0.59 G) in the colour
    // adjustment, and (0.89 B - 0.3 R) - 0.59 G in the cancellable window
    // filter; the two differ by one level for many near-grey colours.
    enum class BlueDifference { Grouped, LeftToRight };

    HsbMap(short hue, short sat, short bri, BlueDifference order = BlueDifference::Grouped)
        : hue_(hue), sat_(sat), bri_(bri), order_(order), cache_(kCacheSize, 0)
    {
    }

    // in and out are blue, green, red; they may be the same pixel.
    void apply(const BYTE* in, BYTE* out)
    {
        const std::uint32_t key = in[0] | (in[1] << 8) | (static_cast<std::uint32_t>(in[2]) << 16);
        // Photos repeat colours; a small direct-mapped cache keyed by the colour
        // skips the transcendental functions for most of their pixels.
        std::uint64_t& slot = cache_[(key * 2654435761u) >> (32 - kCacheBits)];
        if ((slot >> 32) != (key | kValid)) {
            slot = (static_cast<std::uint64_t>(key | kValid) << 32) | compute(in[2], in[1], in[0]);
        }
        const auto packed = static_cast<std::uint32_t>(slot);
        out[0] = static_cast<BYTE>(packed);
        out[1] = static_cast<BYTE>(packed >> 8);
        out[2] = static_cast<BYTE>(packed >> 16);
    }

private:
    static constexpr int kCacheBits = 14;
    static constexpr std::size_t kCacheSize = std::size_t{1} << kCacheBits;
    static constexpr std::uint32_t kValid = 0x01000000u;

    // The packed result, blue in the low byte.
    std::uint32_t compute(int R, int G, int B) const
    {
        using platform::kPi;
        const double Y = (0.3 * R + 0.59 * G) + 0.11 * B;
        const double Yp = std::clamp(Y + bri_, 0.0, 255.0);
        const double cr = (0.7 * R - 0.59 * G) - 0.11 * B;
        const double cb = order_ == BlueDifference::Grouped ? 0.89 * B - (0.3 * R + 0.59 * G)
                                                            : (0.89 * B - 0.3 * R) - 0.59 * G;
        const double S = std::sqrt(cb * cb + cr * cr);
        double Sp = S + sat_;
        if (!(Sp > 0.0))
            Sp = 0.0;
        else if (Sp > 255.0)
            Sp = 255.0;
        double angle = std::atan2(cr, cb) * 180 / kPi + hue_;
        if (angle < 0)
            angle += 360;
        else if (angle > 360)
            angle -= 360;
        const double theta = angle * kPi * (1.0 / 180);
        const double s = std::sin(theta), c = std::cos(theta);
        const BYTE r = platform::toByte(Yp + Sp * s);
        const BYTE g = platform::toByte(Yp + Sp * (-0.3 * s - 0.11 * c) * (1 / 0.59));
        const BYTE b = platform::toByte(Yp + Sp * c);
        return b | (g << 8) | (static_cast<std::uint32_t>(r) << 16);
    }

    double hue_, sat_, bri_;
    BlueDifference order_;
    std::vector<std::uint64_t> cache_;
};
