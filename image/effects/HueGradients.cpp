// Hue gradients: the single-hue setting (grey value and colour strength kept,
// the colour difference turned to an angle) with the angle changing across
// the picture.
#include "CFwImage.h"

#include "effects/TriangleLattice.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "HueTurn.h"

namespace {

using effects::HueTurn;

// The sines of recent angles: a pixel's angle is a whole number of degrees
// and neighbouring pixels mostly share it.
class HueTurnCache {
public:
    const HueTurn& get(int theta)
    {
        Entry& e = entries_[static_cast<unsigned>(theta) & (kSize - 1)];
        if (!e.valid || e.theta != theta) {
            e.turn = HueTurn(theta);
            e.theta = theta;
            e.valid = true;
        }
        return e.turn;
    }

private:
    static constexpr unsigned kSize = 1024;
    struct Entry {
        HueTurn turn;
        int theta = 0;
        bool valid = false;
    };
    std::array<Entry, kSize> entries_{};
};

int hueAngle(double t, int interval, int base)
{
    return platform::truncToInt((t * interval) * 0.1 + base);
}

// Twice the angle in degrees of the centre seen from the pixel: 0 with the
// centre straight above the pixel (in stored rows), 180 with it to the right.
double rotationAngle(int cx, int cy, int x, int y)
{
    if (cx - x == 0 && cy - y == 0)
        return 0;
    return std::atan2(static_cast<double>(cx - x), static_cast<double>(cy - y)) * 360 / platform::kPi;
}

// Runs the hue setting over the picture with theta(x, y), one row step per
// stored row.
template <class Angle>
void hueGradient(CFwImage& img, Angle&& theta)
{
    if (!img.beginEffect())
        return;
    HueTurnCache cache;
    const int w = img.width;
    platform::forEachRow(img.height, [&](int y) {
        const BYTE* src = img.backPixels.row(y);
        BYTE* dst = img.dispPixels.row(y);
        for (int x = 0; x < w; ++x, src += 3, dst += 3)
            cache.get(theta(x, y)).apply(src[0], src[1], src[2], dst);
    });
}

} // namespace

void CFwImage::HueGradientHorizontal(int interval, int base)
{
    int rowAngle = 0, angleRow = -1;
    hueGradient(*this, [&](int, int y) {
        if (y != angleRow) {
            rowAngle = hueAngle(y, interval, base);
            angleRow = y;
        }
        return rowAngle;
    });
}

void CFwImage::HueGradientVertical(int interval, int base)
{
    hueGradient(*this, [&](int x, int) { return hueAngle(x, interval, base); });
}

void CFwImage::HueGradientLeftDiagonal(int interval, int base)
{
    hueGradient(*this, [&](int x, int y) { return hueAngle(static_cast<double>(x) + y, interval, base); });
}

void CFwImage::HueGradientRightDiagonal(int interval, int base)
{
    hueGradient(*this, [&](int x, int y) { return hueAngle(static_cast<double>(x) - y, interval, base); });
}

void CFwImage::HueGradientConcentric(int interval, int base)
{
    const int cx = width / 2, cy = height / 2;
    hueGradient(*this, [&](int x, int y) {
        const long long dx = cx - x, dy = cy - y;
        const int t = platform::truncToInt(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        return hueAngle(t, interval, base);
    });
}

void CFwImage::HueGradientRotation(int interval, int base)
{
    const int cx = width / 2, cy = height / 2;
    hueGradient(*this, [&](int x, int y) { return hueAngle(rotationAngle(cx, cy, x, y), interval, base); });
}

std::uint32_t CFwImage::HueRotatedColor(int interval, int base, int R, int G, int B, int cx, int cy, int x, int y)
{
    BYTE bgr[3];
    HueTurn(hueAngle(rotationAngle(cx, cy, x, y), interval, base)).apply(B, G, R, bgr);
    return static_cast<std::uint32_t>(bgr[2]) | static_cast<std::uint32_t>(bgr[1]) << 8 |
           static_cast<std::uint32_t>(bgr[0]) << 16;
}

// Every pixel of a hexagon cell painted as HueRotatedColor gives it round the
// cell's centre R[r][i] (the cell's right base point of band r).
void CFwImage::HueGradientHexagonRotation(int side, int interval, int base)
{
    if (side < 2 || !beginEffect())
        return;
    const effects::TriangleLattice t(side, width, height, 2, 2);
    HueTurnCache cache;
    effects::forEachHexagonCell(t, [&](const effects::LatticeCell& cell) {
        const platform::Point centre = t.rt(cell.band, cell.column);
        effects::forEachCellRow(cell.polygon(), cell.boxLeft, cell.boxBottom, cell.boxRight, cell.boxTop, width,
                                height, [&](int y, const effects::Span* spans, int n) {
                                    const BYTE* src = backPixels.row(y);
                                    BYTE* dst = dispPixels.row(y);
                                    for (int s = 0; s < n; ++s) {
                                        for (int x = spans[s].x0; x < spans[s].x1; ++x) {
                                            const std::size_t o = 3 * static_cast<std::size_t>(x);
                                            const int theta =
                                                hueAngle(rotationAngle(centre.x, centre.y, x, y), interval, base);
                                            cache.get(theta).apply(src[o], src[o + 1], src[o + 2], dst + o);
                                        }
                                    }
                                });
    });
}
