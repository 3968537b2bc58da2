// Light diffusion: every source pixel (a channel at or above the threshold)
// spreads its colour over the offsets of a disc of the radius, or of lines
// through it, fading linearly to each target's own colour at the radius. The
// display only ever rises: each channel keeps the maximum of its value and the
// light.
//
// Which offsets are lit and their distances do not depend on the source, so
// they are worked out once per call (the line tests with their tangents
// included); a source then costs one multiply-add per lit channel. Since the
// light at a target never exceeds the larger of the source's and the target's
// own value, a channel whose display already reaches both is skipped. A
// target white in the display (255 in each channel) is skipped whatever the
// source, and stays white, so a run of such targets (a bright ground around
// the fish, where nearly every pixel is a source) is skipped as a whole
// through a bit per pixel taken before the first source.
#include "CFwImage.h"
#include "Numeric.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using platform::kPi;

// Offsets dx = dxLo .. dxLo + count - 1 on row dy, their distance terms at
// [first, first + count) of the stencil's arrays.
struct Run {
    int dy;
    int dxLo;
    int count;
    std::size_t first;
};

struct Stencil {
    std::vector<Run> runs;
    std::vector<double> dist;      // d = sqrt(dx^2 + dy^2)
    std::vector<double> remaining; // r - d
};

// Whether the offset lies on the line of angle theta (radians): near the
// horizontal the row follows the column, near the vertical the column follows
// the row, both truncated toward zero.
bool onLine(double theta, int dx, int dy)
{
    if (std::fabs(theta) <= kPi * 0.25)
        return dy == platform::truncToInt(std::tan(theta) * dx);
    return dx == platform::truncToInt(std::tan(kPi * 0.5 - theta) * dy);
}

// The lit offsets of the disc dx^2 + dy^2 < r^2; with angles, only those on
// one of the lines.
Stencil makeStencil(int r, const std::vector<double>& angles)
{
    Stencil s;
    const long long r2 = static_cast<long long>(r) * r;
    for (int dy = -r; dy <= r; ++dy) {
        Run run{dy, 0, 0, 0};
        for (int dx = -r; dx <= r; ++dx) {
            const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
            bool lit = d2 < r2;
            if (lit && !angles.empty()) {
                lit = false;
                for (double a : angles)
                    lit = lit || onLine(a, dx, dy);
            }
            if (lit && run.count > 0 && run.dxLo + run.count == dx) {
                ++run.count;
            } else if (lit) {
                if (run.count > 0)
                    s.runs.push_back(run);
                run = Run{dy, dx, 1, s.dist.size()};
            }
            if (lit) {
                const double d = std::sqrt(static_cast<double>(d2));
                s.dist.push_back(d);
                s.remaining.push_back(r - d);
            }
        }
        if (run.count > 0)
            s.runs.push_back(run);
    }
    return s;
}

// One bit per display pixel, set where all three channels are 255.
class WhiteTargets {
public:
    explicit WhiteTargets(const CFwImage& img)
        : words_((static_cast<std::size_t>(img.width) + 63) / 64),
          bits_(words_ * static_cast<std::size_t>(img.height), 0)
    {
        for (int y = 0; y < img.height; ++y) {
            const BYTE* p = img.dispPixels.row(y);
            std::uint64_t* row = bits_.data() + static_cast<std::size_t>(y) * words_;
            for (int x = 0; x < img.width; ++x, p += 3)
                if ((p[0] & p[1] & p[2]) == 255)
                    row[x >> 6] |= std::uint64_t{1} << (x & 63);
        }
    }
    // Whether the pixels a .. b (a <= b) of row y are all white.
    bool allWhite(int y, int a, int b) const
    {
        const std::uint64_t* row = bits_.data() + static_cast<std::size_t>(y) * words_;
        const int wa = a >> 6, wb = b >> 6;
        const std::uint64_t first = ~std::uint64_t{0} << (a & 63);
        const std::uint64_t last = ~std::uint64_t{0} >> (63 - (b & 63));
        if (wa == wb)
            return (row[wa] & first & last) == (first & last);
        if ((row[wa] & first) != first || (row[wb] & last) != last)
            return false;
        for (int i = wa + 1; i < wb; ++i)
            if (row[i] != ~std::uint64_t{0})
                return false;
        return true;
    }

private:
    std::size_t words_;
    std::vector<std::uint64_t> bits_;
};

void diffuse(CFwImage& img, int r, const std::vector<double>& angles, unsigned char threshold)
{
    if (r < 1 || !img.beginEffect())
        return;
    const Stencil st = makeStencil(r, angles);
    const WhiteTargets white(img);
    double perRadius[256]; // value / r for every byte value
    for (int v = 0; v < 256; ++v)
        perRadius[v] = v / static_cast<double>(r);
    const int w = img.width, h = img.height;

    platform::forEachRow(h, [&](int y) {
        const BYTE* src = img.backPixels.row(y);
        for (int x = 0; x < w; ++x) {
            const BYTE* s = src + 3 * static_cast<std::size_t>(x);
            if (s[0] < threshold && s[1] < threshold && s[2] < threshold)
                continue;
            const BYTE sv[3] = {s[0], s[1], s[2]};
            const double sq[3] = {perRadius[s[0]], perRadius[s[1]], perRadius[s[2]]};
            for (const Run& run : st.runs) {
                const int ty = y + run.dy;
                if (ty < 0 || ty >= h)
                    continue;
                int lo = run.dxLo, hi = run.dxLo + run.count - 1;
                if (x + lo < 0)
                    lo = -x;
                if (x + hi > w - 1)
                    hi = w - 1 - x;
                if (lo > hi || white.allWhite(ty, x + lo, x + hi))
                    continue;
                const std::size_t k0 = run.first + static_cast<std::size_t>(lo - run.dxLo);
                const double* dist = st.dist.data() + k0;
                const double* rem = st.remaining.data() + k0;
                const BYTE* t = img.backPixels.row(ty) + 3 * static_cast<std::size_t>(x + lo);
                BYTE* o = img.dispPixels.row(ty) + 3 * static_cast<std::size_t>(x + lo);
                const int n = hi - lo + 1;
                for (int k = 0; k < n; ++k, t += 3, o += 3) {
                    for (int c = 0; c < 3; ++c) {
                        if (o[c] >= sv[c] && o[c] >= t[c])
                            continue;
                        const BYTE v = platform::toByte(sq[c] * rem[k] + dist[k] * perRadius[t[c]]);
                        if (o[c] < v)
                            o[c] = v;
                    }
                }
            }
        }
    });
}

} // namespace

void CFwImage::LightCloud(int radius, unsigned char threshold)
{
    diffuse(*this, radius, {}, threshold);
}

void CFwImage::LightLine(int radius, double angle, unsigned char threshold)
{
    diffuse(*this, radius, {angle}, threshold);
}

void CFwImage::LightCross(int radius, double angle1, double angle2, unsigned char threshold)
{
    diffuse(*this, radius, {angle1, angle2}, threshold);
}

void CFwImage::LightSnow(int radius, double angle1, double angle2, double angle3, unsigned char threshold)
{
    diffuse(*this, radius, {angle1, angle2, angle3}, threshold);
}
