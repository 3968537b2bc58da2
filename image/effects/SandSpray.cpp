// Sand paintings and sprays: every pixel is repainted from one background pixel
// at a random offset. A member turns its draw into an offset; the candidates
// (the offset, then mirrored in the row, in the column, in both) are tried in
// order and the first inside the picture is the sample. Every pixel draws
// whether or not a candidate is found, so the sequence of draws does not
// depend on the picture.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"
#include "SprayCandidates.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::GreyOrder;

inline bool inside(long long x, long long y, int w, int h)
{
    return x >= 0 && x < w && y >= 0 && y < h;
}

// Brightness: (0.11 B + 0.59 G) + 0.30 R, compared unconverted.
inline double brightness(const BYTE* p)
{
    return platform::greySum(p[2], p[1], p[0], GreyOrder::BGR);
}

inline void put(BYTE* d, const BYTE* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

struct Sampler {
    const Plane& back;
    int w, h;

    const BYTE* at(long long x, long long y) const
    {
        return back.row(static_cast<int>(y)) + 3 * static_cast<int>(x);
    }
    // The first candidate of (dy, dx) inside the picture; null when none is.
    const BYTE* twoD(int x, int y, long long dx, long long dy) const
    {
        return spray_candidates::firstInside(back, w, h, x, y, dx, dy);
    }
    const BYTE* horizontal(int x, int y, long long dx) const
    {
        if (inside(x + dx, y, w, h))
            return at(x + dx, y);
        if (inside(x - dx, y, w, h))
            return at(x - dx, y);
        return nullptr;
    }
    const BYTE* vertical(int x, int y, long long dy) const
    {
        if (inside(x, y + dy, w, h))
            return at(x, y + dy);
        if (inside(x, y - dy, w, h))
            return at(x, y - dy);
        return nullptr;
    }
};

// Runs pixel(x, y, display pixel, draw) over the picture, rows upward, one row
// step per row. draw() gives d = rand() mod R - R / 2. The generator is the
// shared one, seeded 0; it is worked on as a local copy (byte stores cannot
// alias it) and handed back at the end.
template <class Pixel>
void sprayPixels(CFwImage& img, int R, Pixel&& pixel)
{
    if (!img.beginEffect())
        return;
    // A reach below 1 would divide by zero; 1 is the reach that moves nothing.
    R = std::max(R, 1);
    const int half = R / 2;
    platform::Random& shared = platform::sharedRandom();
    shared.seed(0);
    platform::Random rng = shared;
    auto draw = [&]() { return rng.next() % R - half; };
    const Sampler sampler{img.backPixels, img.width, img.height};
    const int w = img.width;
    platform::forEachRow(img.height, [&](int y) {
        BYTE* d = img.dispPixels.row(y);
        for (int x = 0; x < w; ++x, d += 3)
            pixel(sampler, x, y, d, draw);
    });
    shared = rng;
}

// A spray member: offset(x, y, draw) gives the candidate sample (or null).
template <class Offset>
void spray(CFwImage& img, int R, Offset&& sample)
{
    sprayPixels(img, R, [&](const Sampler& s, int x, int y, BYTE* d, auto& draw) {
        if (const BYTE* p = sample(s, x, y, draw))
            put(d, p);
    });
}

// Sand painting: cur = brightness of the display pixel, s of the sample.
// light / dark: what cur >= s and cur < s paint (null dark: the sample);
// none: what a pixel without a candidate becomes (null: unchanged).
struct SandRule {
    const BYTE* light;
    const BYTE* dark;
    const BYTE* none;
};

void sand(CFwImage& img, int R, const SandRule& rule)
{
    sprayPixels(img, R, [&](const Sampler& s, int x, int y, BYTE* d, auto& draw) {
        const int dy = draw();
        const int dx = draw();
        const BYTE* p = s.twoD(x, y, dx, dy);
        if (p == nullptr) {
            if (rule.none)
                put(d, rule.none);
            return;
        }
        if (brightness(d) >= brightness(p))
            put(d, rule.light);
        else
            put(d, rule.dark ? rule.dark : p);
    });
}

inline long long truncLL(double v)
{
    return platform::truncToInt(v);
}

// The radial moving spray around (cx, cy) with full distance D.
void radialSpray(CFwImage& img, int R, int cx, int cy, int D)
{
    spray(img, R, [&](const Sampler& s, int x, int y, auto& draw) -> const BYTE* {
        const int d = draw();
        const int vy = cy - y;
        const int vx = cx - x;
        if (vx == 0 && vy == 0)
            return nullptr;
        // A full distance of 0 (a one-pixel picture) gives no reach.
        if (D == 0)
            return s.twoD(x, y, 0, 0);
        const double r = static_cast<double>(
            platform::truncToInt(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy)));
        const double F = static_cast<double>(vy) / static_cast<double>(vx);
        long long dx, dy;
        if (std::fabs(F) >= 1.0) {
            dy = truncLL(static_cast<double>(d) * r / D);
            dx = vx == 0 ? 0 : truncLL(static_cast<double>(dy) * (1.0 / F));
        } else {
            dx = truncLL(static_cast<double>(d) * r / D);
            dy = truncLL(static_cast<double>(dx) * F);
        }
        return s.twoD(x, y, dx, dy);
    });
}

constexpr BYTE kWhite[3] = {255, 255, 255};
constexpr BYTE kBlack[3] = {0, 0, 0};

struct Colour {
    BYTE c[3];
};
Colour colourOf(std::uint32_t colour)
{
    return Colour{{static_cast<BYTE>((colour >> 16) & 255), static_cast<BYTE>((colour >> 8) & 255),
                   static_cast<BYTE>(colour & 255)}};
}

int cornerDistance(long long dx, long long dy)
{
    return platform::truncToInt(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

} // namespace

// ---- Sand paintings ------------------------------------------------------------

void CFwImage::SandPainting(int R)
{
    sand(*this, R, SandRule{kWhite, nullptr, nullptr});
}

void CFwImage::SandPaintingOnWhite(int R, std::uint32_t colour)
{
    const Colour c = colourOf(colour);
    sand(*this, R, SandRule{kWhite, c.c, kWhite});
}

void CFwImage::SandPaintingOnBlack(int R, std::uint32_t colour)
{
    const Colour c = colourOf(colour);
    sand(*this, R, SandRule{c.c, kBlack, kBlack});
}

// ---- Sprays -----------------------------------------------------------------------

void CFwImage::SprayUniform(int R)
{
    spray(*this, R, [](const Sampler& s, int x, int y, auto& draw) {
        const int dy = draw();
        const int dx = draw();
        return s.twoD(x, y, dx, dy);
    });
}

void CFwImage::SprayHorizontal(int R)
{
    spray(*this, R, [](const Sampler& s, int x, int y, auto& draw) { return s.horizontal(x, y, draw()); });
}

void CFwImage::SprayVertical(int R)
{
    spray(*this, R, [](const Sampler& s, int x, int y, auto& draw) { return s.vertical(x, y, draw()); });
}

void CFwImage::SprayRisingRight(int R)
{
    spray(*this, R, [](const Sampler& s, int x, int y, auto& draw) {
        const int d = draw();
        return s.twoD(x, y, d, d);
    });
}

void CFwImage::SprayRisingLeft(int R)
{
    spray(*this, R, [](const Sampler& s, int x, int y, auto& draw) {
        const int d = draw();
        return s.twoD(x, y, -static_cast<long long>(d), d);
    });
}

void CFwImage::SprayAtAngle(int R, int angle)
{
    const double theta = angle * platform::kPi * 0.005555555555555556;
    const double t = std::tan(theta);
    const bool steep = std::fabs(t) >= 1.0;
    const double inv = 1.0 / t;
    spray(*this, R, [&](const Sampler& s, int x, int y, auto& draw) {
        const int d = draw();
        long long dx, dy;
        if (steep) {
            dy = d;
            dx = truncLL(static_cast<double>(dy) * inv);
        } else {
            dx = d;
            dy = truncLL(static_cast<double>(dx) * t);
        }
        return s.twoD(x, y, dx, dy);
    });
}

void CFwImage::SprayMoveLeftToRight(int R)
{
    const double w = width;
    spray(*this, R, [&](const Sampler& s, int x, int y, auto& draw) {
        const double d = draw();
        return s.horizontal(x, y, truncLL(d * x / w));
    });
}

void CFwImage::SprayMoveRightToLeft(int R)
{
    const int iw = width;
    const double w = width;
    spray(*this, R, [&](const Sampler& s, int x, int y, auto& draw) {
        const double d = draw();
        return s.horizontal(x, y, truncLL(d * (iw - x) / w));
    });
}

void CFwImage::SprayMoveTopToBottom(int R)
{
    const int ih = height;
    const double h = height;
    spray(*this, R, [&](const Sampler& s, int x, int y, auto& draw) {
        const double d = draw();
        return s.vertical(x, y, truncLL(d * (ih - y) / h));
    });
}

void CFwImage::SprayMoveBottomToTop(int R)
{
    const double h = height;
    spray(*this, R, [&](const Sampler& s, int x, int y, auto& draw) {
        const double d = draw();
        return s.vertical(x, y, truncLL(d * y / h));
    });
}

void CFwImage::SprayMoveFromCentre(int R)
{
    const int cx = width / 2, cy = height / 2;
    radialSpray(*this, R, cx, cy, cornerDistance(cx, cy));
}

void CFwImage::SprayMoveFromPoint(int R, int px, int py)
{
    const long long x = px, y = py, w = width, h = height;
    const int D = std::max({cornerDistance(x, y), cornerDistance(w - x, y), cornerDistance(x, h - y),
                            cornerDistance(w - x, h - y)});
    radialSpray(*this, R, px, py, D);
}
