// Spray outline, edges in their own colour and the white spray: effects that
// leave white wherever they keep nothing.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"
#include "SprayCandidates.h"

namespace {

inline void paint(BYTE* d, const BYTE* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

inline void white(BYTE* d)
{
    d[0] = d[1] = d[2] = 255;
}

// (0.11 B + 0.59 G) + 0.3 R, compared unconverted.
inline double grey(const BYTE* p)
{
    return platform::greySum(p[2], p[1], p[0], platform::GreyOrder::BGR);
}

// Runs pixel(x, y, display pixel, draw, rng) over the picture, one row step
// per row, with draw() = rand() mod R - R / 2 and rng the shared generator,
// seeded 0 once the display is prepared. The generator is worked on as a local copy and
// handed back at the end.
template <class Pixel>
void sprayPixels(CFwImage& img, int R, Pixel&& pixel)
{
    if (R < 1 || !img.beginEffect())
        return;
    platform::Random& shared = platform::sharedRandom();
    shared.seed(0);
    platform::Random rng = shared;
    const int half = R / 2;
    auto draw = [&]() { return rng.next() % R - half; };
    const int w = img.width;
    platform::forEachRow(img.height, [&](int y) {
        BYTE* d = img.dispPixels.row(y);
        for (int x = 0; x < w; ++x, d += 3)
            pixel(x, y, d, draw, rng);
    });
    shared = rng;
}

} // namespace

void CFwImage::SprayOutline(int R, int c)
{
    const int w = width, h = height;
    sprayPixels(*this, R, [&](int x, int y, BYTE* d, auto& draw, platform::Random&) {
        const int dy = draw();
        const int dx = draw();
        if (!spray_candidates::inside(static_cast<long long>(x) + dx, static_cast<long long>(y) + dy, w, h)) {
            white(d);
            return;
        }
        const BYTE* s = backPixels.row(y + dy) + 3 * (x + dx);
        if (grey(d) > grey(s) + c)
            paint(d, s);
        else
            white(d);
    });
}

void CFwImage::EdgesInOwnColor(int t)
{
    if (!beginEffect())
        return;
    const int w = width;
    platform::forEachRow(height - 1, [&](int y) {
        const BYTE* p = backPixels.row(y);
        const BYTE* q = backPixels.row(y + 1) + 3;
        BYTE* out = dispPixels.row(y);
        for (int x = 0; x < w - 1; ++x, p += 3, q += 3, out += 3) {
            if ((p[0] ^ q[0]) >= t && (p[1] ^ q[1]) >= t && (p[2] ^ q[2]) >= t)
                paint(out, p);
            else
                white(out);
        }
    });
}

void CFwImage::SprayWhite(int R)
{
    const int w = width, h = height;
    sprayPixels(*this, R, [&](int x, int y, BYTE* d, auto& draw, platform::Random& rng) {
        const int dy = draw();
        const int dx = draw();
        if (rng.next() % 2 == 0) {
            white(d);
            return;
        }
        if (const BYTE* s = spray_candidates::firstInside(backPixels, w, h, x, y, dx, dy))
            paint(d, s);
    });
}
