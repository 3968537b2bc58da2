// The photo edits' separable blurs with whole-number weights (the tent blur
// and the work-plane Gaussian): per channel byte, the weighted sum of the taps
// that lie inside the picture divided by the sum of those taps' weights,
// truncated. Only the weights differ between the two.
#pragma once

#include "CFwImage.h"
#include "PhotoEditCommon.h"

#include <cstdint>
#include <vector>

namespace photo_edit {

// Division by a fixed divisor d as a multiply and a shift, exact for every
// numerator 0 .. 255 d (a blur's sum never exceeds 255 times its divisor).
//
// With m = ceil(2^k / d) and e = m d - 2^k (0 <= e < d), a numerator
// n = q d + r (0 <= r < d) gives n m / 2^k = q + (r + n e / 2^k) / d, whose
// whole part is q whenever n e < 2^k. So the quotient is exact for every
// n <= 255 d once 255 d e < 2^k. The product n m is taken in 32 bits when
// 255 d m < 2^32 allows it, else in 64 bits with m < 2^32 (such a k exists
// for every d up to 2^32 / 510: a power of two lies between 255 d^2 and
// (2^32 - 2) d); divisors without either are divided directly.
struct ExactDivider {
    enum class Way { Narrow, Wide, Direct };
    std::uint64_t divisor = 1;
    std::uint32_t multiplier = 0;
    int shift = 0;
    Way way = Way::Direct;

    explicit ExactDivider(std::uint64_t d);
    std::uint32_t operator()(std::uint32_t n) const
    {
        switch (way) {
        case Way::Narrow:
            return (n * multiplier) >> shift;
        case Way::Wide:
            return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * multiplier) >> shift);
        case Way::Direct:
            break;
        }
        return static_cast<std::uint32_t>(n / divisor);
    }
};

// Weights w[0 .. e] of the taps at distances 0 .. e (w[0] >= 1, all >= 0; e
// below the line's length).
//
// Rows: src row y -> dst row y over the rectangle's columns, bytes outside
// the rectangle left alone.
void integerBlurRows(const Plane& src, Plane& dst, int width, const std::vector<std::int64_t>& w,
                     const PixelRect& r);

// Columns, as the photo edits define the pass: the rectangle's pixels from
// the work plane into the display, then the whole display moved into the
// work plane (fill bytes included) and cleared to 0. Both planes have the
// picture's size.
void integerBlurColumnsThroughDisplay(CFwImage& img, const std::vector<std::int64_t>& w, const PixelRect& r);

} // namespace photo_edit
