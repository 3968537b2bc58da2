// Swimming gyotaku: every pixel blurred only backward along a direction that
// jitters from pixel to pixel, over a length that grows from the fish's head
// toward its tail.
#include "CFwImage.h"
#include "PhotoEditCommon.h"

#include "Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using photo_edit::PixelRect;

namespace {

struct SwimSettings {
    double length;
    int angle, range, ramp, acceleration;
};

// The share 0..1 of the full length that pixel (x, y) of the picture gets;
// negative for codes without a ramp.
double rampShare(int ramp, double p, int x, int y, int W, int H)
{
    switch (ramp) {
    case 1: return static_cast<double>(x) / W;
    case 2: return static_cast<double>(W - x - 1) / W;
    case 3: return static_cast<double>(y) / H;
    case 4: return static_cast<double>(H - y - 1) / H;
    case 11: return std::pow(x, p) / std::pow(W, p);
    case 12: return std::pow(W - x - 1, p) / std::pow(W, p);
    case 13: return std::pow(H - y - 1, p) / std::pow(H, p);
    case 14: return std::pow(y, p) / std::pow(H, p);
    default: return -1;
    }
}

void swim(CFwImage& img, const SwimSettings& s, const PixelRect& r)
{
    const int W = img.width, H = img.height;
    const int e = std::max(platform::truncToInt(3 * s.length), 0);
    std::vector<int> w(static_cast<std::size_t>(e) + 1);
    for (int i = 0; i <= e; ++i)
        w[static_cast<std::size_t>(i)] = photo_edit::blurWeight(s.length, i);
    const double p = s.acceleration * 0.02;

    platform::Random& rng = platform::sharedRandom();
    rng.seed(0);
    photo_edit::forEachPixel(img, r, [&](std::size_t o, int x, int y) {
        const long long d = rng.next() % s.range - s.range / 2 + static_cast<long long>(s.angle);
        const double theta = static_cast<double>(d) * platform::kPi * 0.005555555555555556;
        const double sinT = std::sin(theta), cosT = std::cos(theta);
        const double share = rampShare(s.ramp, p, x, y, W, H);
        // The clamp only guards the table: the share never exceeds 1.
        const int m = share < 0 ? e : std::clamp(platform::truncToInt(share * s.length * 3), 0, e);

        std::int64_t sum[3] = {}, weights = 0;
        for (int i = 0; i <= m; ++i) {
            const int tx = x - platform::truncToInt(i * cosT);
            const int ty = y - platform::truncToInt(i * sinT);
            if (tx < 0 || tx >= W || ty < 0 || ty >= H)
                continue;
            const BYTE* tap = img.backPixels.row(ty) + 3 * static_cast<std::size_t>(tx);
            const int wi = w[static_cast<std::size_t>(i)];
            for (int c = 0; c < 3; ++c)
                sum[c] += static_cast<std::int64_t>(wi) * tap[c];
            weights += wi;
        }
        if (weights == 0)
            return;
        for (int c = 0; c < 3; ++c)
            img.workPixels[o + c] = static_cast<BYTE>(sum[c] / weights);
    });
}

// A range of 0 would divide by zero; a length not above 0 has no weights.
bool swimReady(const CFwImage& img, const SwimSettings& s)
{
    return s.length > 0 && s.range >= 1 && photo_edit::planesFit(img, {&img.backPixels, &img.workPixels});
}

} // namespace

void CFwImage::SwimmingGyotakuKernel(double length, int angle, int range, int ramp, int acceleration)
{
    const SwimSettings s{length, angle, range, ramp, acceleration};
    if (!swimReady(*this, s))
        return;
    if (9 * length > width) {
        WorkGaussianBlurRowsChecked(length);
        return;
    }
    swim(*this, s, photo_edit::wholePicture(*this));
}

void CFwImage::SwimmingGyotakuKernelPreview(double length, int angle, int range, int ramp, int acceleration, int x,
                                            int y, int w, int h)
{
    const SwimSettings s{length, angle, range, ramp, acceleration};
    const auto r = photo_edit::previewRect(*this, x, y, w, h);
    if (!r || !swimReady(*this, s))
        return;
    if (9 * length > width) {
        WorkGaussianBlurRowsChecked(length);
        return;
    }
    swim(*this, s, *r);
}
