// Blend weights shared by the colour gradients and the fade-outs.
#pragma once

#include "Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace effects_detail {

// The weights of the two sides of a linear blend at position t of an axis of
// length last (0 .. last): near = (last - t) * bias, the side at t = 0, and
// far = t * (1 - bias). A blend is (a * near + b * far) / divisor.
struct LinearBlend {
    double nearWeight;
    double farWeight;
    double divisor;
};

inline LinearBlend linearWeights(int t, int last, double bias)
{
    return {(last - t) * bias, t * (1 - bias), 0.0};
}

// The divisor is the weight sum truncated toward zero, which overshoots where
// the weights do not add up to a whole number (kept: the results depend on
// it). It never divides by 0: a sum that truncates to 0 is used exactly, and
// where both weights vanish (the ends of the axis at bias 0 or 1) the position
// takes the side the neighbouring position shows; an axis of one pixel shows
// the side the caller names.
inline LinearBlend linearBlendAt(int t, int last, double bias, bool loneShowsNear)
{
    LinearBlend w = linearWeights(t, last, bias);
    const double sum = w.nearWeight + w.farWeight;
    w.divisor = platform::truncToInt(sum);
    if (w.divisor != 0)
        return w;
    if (sum != 0 && sum == sum) {
        w.divisor = sum;
        return w;
    }
    bool farSide = !loneShowsNear;
    if (last > 0) {
        const LinearBlend n = linearWeights(t > 0 ? t - 1 : t + 1, last, bias);
        farSide = n.nearWeight == 0 && n.farWeight != 0;
    }
    return farSide ? LinearBlend{0.0, 1.0, 1.0} : LinearBlend{1.0, 0.0, 1.0};
}

// One blend per position of an axis of the given length.
inline std::vector<LinearBlend> linearBlends(int length, double bias, bool loneShowsNear)
{
    std::vector<LinearBlend> out(static_cast<std::size_t>(std::max(length, 0)));
    for (int t = 0; t < length; ++t)
        out[static_cast<std::size_t>(t)] = linearBlendAt(t, length - 1, bias, loneShowsNear);
    return out;
}

// The distances from a reference point (dx, dy the offsets to it). The circle
// sums its squares as integers (64-bit: no overflow for any int arguments).
inline double circleDistance(long long dx, long long dy)
{
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}
inline double columnDistance(long long dx, long long) { return static_cast<double>(std::llabs(dx)); }
inline double rowDistance(long long, long long dy) { return static_cast<double>(std::llabs(dy)); }
inline double squareDistance(long long dx, long long dy)
{
    return static_cast<double>(std::max(std::llabs(dx), std::llabs(dy)));
}

// The largest distance of the picture from (cx, cy): the farthest corner's,
// truncated to an integer; at least 1 so that a picture of one pixel (or one
// pixel along the measured axis) still divides by a positive number.
template <class Distance>
int largestCornerDistance(int w, int h, int cx, int cy, Distance distance)
{
    double most = 0;
    for (long long X : {0, w - 1})
        for (long long Y : {0, h - 1})
            most = std::max(most, distance(cx - X, cy - Y));
    return std::max(platform::truncToInt(most), 1);
}

} // namespace effects_detail
