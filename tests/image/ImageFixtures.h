// Small pictures built by the tests.
#pragma once

#include "CFwImage.h"

#include <cstring>
#include <functional>

namespace testing_support {

// Sets the plane to size w x h, pixel bytes from value(x, row, channel) and
// fill bytes 0xEE (so a test sees whether an operation touched them).
inline Plane makePlane(int w, int h, const std::function<int(int, int, int)>& value)
{
    Plane p = Plane::allocate(w, h, false);
    for (int r = 0; r < h; ++r) {
        BYTE* row = p.row(r);
        for (std::size_t i = 0; i < p.stride(); ++i)
            row[i] = 0xEE;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<BYTE>(value(x, r, c));
    }
    return p;
}

// An image of w x h with only a display plane.
inline void setDisplay(CFwImage& img, int w, int h, const std::function<int(int, int, int)>& value)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    img.dispPixels = makePlane(w, h, value);
}

inline BYTE px(const Plane& p, int x, int row, int channel)
{
    return p.row(row)[3 * x + channel];
}

} // namespace testing_support
