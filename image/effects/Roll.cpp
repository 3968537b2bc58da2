// Roll: the picture wrapped round a cylinder (its width for the upright one,
// its height for the lying one) and shown from the front, the sides shaded.
#include "CFwImage.h"
#include "Numeric.h"

#include <cmath>
#include <vector>

namespace {

// Along the new axis, j = 0 .. 2R - 1: the source position on the old axis of
// length n (turned by a) and the shading S * k, S the depth behind the
// cylinder's front line.
struct RollColumn {
    int source;
    double shading;
};

std::vector<RollColumn> rollGeometry(int R, int n, double k, int a)
{
    const double twoPi = platform::kPi + platform::kPi;
    std::vector<RollColumn> out(2 * static_cast<std::size_t>(R));
    for (int j = 0; j < 2 * R; ++j) {
        const double theta = std::acos(1.0 - static_cast<double>(j) / R);
        const double depth = R - R * std::sin(theta);
        const long long arc = platform::truncToInt(theta * n / twoPi + 0.5);
        out[static_cast<std::size_t>(j)] = {static_cast<int>((a + arc) % n), depth * k};
    }
    return out;
}

// R of a cylinder whose circumference is n pixels.
int rollRadius(int n)
{
    return platform::truncToInt(n / (platform::kPi + platform::kPi));
}

} // namespace

void CFwImage::RollHorizontal(double k, int a)
{
    // Under 7 pixels the cylinder has no width left; the picture is kept rather
    // than replaced by an empty one that every later effect would divide by.
    const int R = rollRadius(width);
    if (a < 0 || R < 1 || !beginEffect())
        return;
    const int oldWidth = width;
    const std::vector<RollColumn> columns = rollGeometry(R, oldWidth, k, a);
    width = 2 * R;
    dispPixels = Plane::allocate(width, height, true);
    platform::forEachRow(height, [&](int y) {
        const BYTE* back = backPixels.row(y);
        BYTE* d = dispPixels.row(y);
        for (const RollColumn& c : columns) {
            const BYTE* s = back + 3 * static_cast<std::size_t>(c.source);
            d[0] = platform::toByte(s[0] - c.shading);
            d[1] = platform::toByte(s[1] - c.shading);
            d[2] = platform::toByte(s[2] - c.shading);
            d += 3;
        }
    });
}

void CFwImage::RollVertical(double k, int a)
{
    const int R = rollRadius(height);
    if (a < 0 || R < 1 || !beginEffect())
        return;
    const int oldHeight = height;
    // Counted from the top of the picture: new row j shows old row rows[j].
    const std::vector<RollColumn> rows = rollGeometry(R, oldHeight, k, a);
    height = 2 * R;
    dispPixels = Plane::allocate(width, height, true);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    platform::forEachRow(height, [&](int y) {
        const RollColumn& c = rows[static_cast<std::size_t>(height - 1 - y)];
        // One shading per row: a table of the 256 results.
        BYTE shaded[256];
        for (int v = 0; v < 256; ++v)
            shaded[v] = platform::toByte(v - c.shading);
        const BYTE* s = backPixels.row(oldHeight - 1 - c.source);
        BYTE* d = dispPixels.row(y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            d[i] = shaded[s[i]];
    });
}
