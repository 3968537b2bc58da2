// Draws the sample catch photo, a fish lying on a wooden board, and writes it
// as a JPEG through the picture library: make_sample_photo <output.jpg>.
//
// Everything is computed per pixel from a few shape functions in fish
// coordinates (u along the body from the snout to the tail base, n across it
// from the back to the belly), so the picture needs no drawing library and is
// the same on every build.
#include "CFwImage.h"
#include "Ik5.h"
#include "Ik5Options.h"
#include "Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

namespace {

constexpr int kWidth = 1800;
constexpr int kHeight = 1200;
using platform::kPi;

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, double k)
{
    return {c.r * k, c.g * k, c.b * k};
}

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Cheap value noise on a lattice, smooth between lattice points.
double hash(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double valueNoise(double x, double y)
{
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double fractalNoise(double x, double y)
{
    return 0.5 * valueNoise(x, y) + 0.3 * valueNoise(2.1 * x, 2.1 * y) + 0.2 * valueNoise(4.3 * x, 4.3 * y);
}

// ---- The fish ---------------------------------------------------------------

// Body from the snout at (x0, y0) along the x axis, tilted slightly.
constexpr double kSnoutX = 260, kSnoutY = 640, kLength = 1150, kHalfHeight = 215, kTilt = -0.06;

struct FishPoint {
    double u;  // 0 at the snout, 1 at the tail base
    double d;  // signed distance across the body axis, positive downwards
};

FishPoint toFish(double x, double y)
{
    const double c = std::cos(kTilt), s = std::sin(kTilt);
    const double dx = x - kSnoutX, dy = y - kSnoutY;
    const double along = dx * c + dy * s, across = -dx * s + dy * c;
    const double u = along / kLength;
    // The axis bends a little, as a fish lying on its side does.
    return {u, across - 18 * std::sin(kPi * std::clamp(u, 0.0, 1.0))};
}

// Half height of the body at u: a rounded head, tapering to the tail base.
double bodyHalfHeight(double u)
{
    if (u < 0 || u > 1)
        return 0;
    if (u < 0.33) {
        const double t = (0.33 - u) / 0.33;
        return kHalfHeight * std::sqrt(std::max(0.0, 1 - t * t * t));
    }
    const double t = (u - 0.33) / 0.67;
    return kHalfHeight * (1 - 0.86 * std::pow(t, 1.3));
}

// The upper edge is flatter than the belly.
double upperEdge(double u) { return -0.92 * bodyHalfHeight(u); }
double lowerEdge(double u) { return 1.05 * bodyHalfHeight(u); }

// Fin coverage 0..1 and the fin's ray coordinate at a point (0 when no fin).
struct Fin {
    double cover = 0;
    double ray = 0;
};

Fin fins(const FishPoint& p)
{
    Fin f;
    auto take = [&](double cover, double ray) {
        if (cover > f.cover)
            f = {cover, ray};
    };
    const double u = p.u, d = p.d;
    // Tail fin: forked, spreading behind the tail base.
    if (u >= 0.97 && u < 1.26) {
        const double v = (u - 0.97) / 0.29;
        const double spread = kHalfHeight * (0.16 + 0.95 * v);
        const double s = std::abs(d) / spread;
        if (s < 1 && v < 0.5 + 0.5 * s)
            take(smoothstep(1.0, 0.93, s) * smoothstep(0.5 + 0.5 * s, 0.46 + 0.5 * s, v), d / spread * 14);
    }
    // First dorsal fin: spiny, high at the front.
    if (u > 0.30 && u < 0.58) {
        const double w = (u - 0.30) / 0.28;
        const double h = kHalfHeight * 0.55 * (w < 0.15 ? w / 0.15 : std::pow(1 - (w - 0.15) / 0.85, 1.1));
        const double above = upperEdge(u) - d;
        if (above > -4 && above < h)
            take(smoothstep(h, h - 6, above) * (0.8 + 0.2 * std::sin(w * 60)), w * 12);
    }
    // Second dorsal and anal fins, small, near the tail.
    if (u > 0.66 && u < 0.86) {
        const double w = (u - 0.66) / 0.20;
        const double h = kHalfHeight * 0.28 * std::sin(kPi * std::pow(w, 0.6));
        const double above = upperEdge(u) - d;
        if (above > -4 && above < h)
            take(smoothstep(h, h - 5, above), w * 8);
        const double below = d - lowerEdge(u);
        if (below > -4 && below < h)
            take(smoothstep(h, h - 5, below), w * 8);
    }
    // Pelvic fin under the belly.
    if (u > 0.30 && u < 0.44) {
        const double w = (u - 0.30) / 0.14;
        const double h = kHalfHeight * 0.32 * std::sin(kPi * w) * (1 - 0.4 * w);
        const double below = d - lowerEdge(u);
        if (below > -4 && below < h)
            take(smoothstep(h, h - 5, below), w * 6);
    }
    return f;
}

// The pectoral fin lies on the body behind the gill cover: an ellipse pointing
// back and down.
Fin pectoral(const FishPoint& p)
{
    const double cx = 0.31, cy = 0.15 * kHalfHeight;
    const double a = (p.u - cx) * kLength, b = p.d - cy;
    const double ang = 0.35, c = std::cos(ang), s = std::sin(ang);
    const double along = a * c + b * s, across = -a * s + b * c;
    const double e = (along / 120) * (along / 120) + (across / 38) * (across / 38);
    if (along < -110 || e >= 1)
        return {};
    return {smoothstep(1.0, 0.8, e) * 0.75, along / 12};
}

// ---- Colours ------------------------------------------------------------------

Rgb board(double x, double y)
{
    const int plank = static_cast<int>(y / 300);
    const double inPlank = y - plank * 300;
    const Rgb base = mix(Rgb{152, 108, 66}, Rgb{170, 124, 80}, hash(plank, 7));
    const double warp = 30 * fractalNoise(x * 0.004, y * 0.01 + plank * 3.1);
    const double grain = std::sin((y + warp + 6 * std::sin(x * 0.011 + plank)) * 0.45 + plank * 2);
    const double fine = fractalNoise(x * 0.05, y * 0.6);
    Rgb c = scale(base, 0.88 + 0.07 * grain + 0.12 * (fine - 0.5));
    // A knot in the middle plank.
    const double kx = x - 1450, ky = (y - 430) * 2.2;
    const double kr = std::sqrt(kx * kx + ky * ky);
    if (kr < 90)
        c = scale(c, 0.78 + 0.22 * smoothstep(0, 90, kr) + 0.05 * std::sin(kr * 0.5));
    // Seams between the planks.
    const double seam = std::min(inPlank, 300 - inPlank);
    if (seam < 4)
        c = scale(c, 0.45 + 0.12 * seam);
    return c;
}

Rgb fishBody(const FishPoint& p, double x, double y)
{
    const double top = upperEdge(p.u), bottom = lowerEdge(p.u);
    const double n = (p.d - top) / (bottom - top) * 2 - 1;  // -1 back .. 1 belly
    Rgb c = mix(Rgb{38, 62, 84}, Rgb{150, 160, 168}, smoothstep(-1, -0.05, n));
    c = mix(c, Rgb{232, 230, 222}, smoothstep(0.05, 0.7, n));
    // Dark wavy bars on the back.
    if (n < -0.1) {
        const double bar = std::sin(x * 0.055 + 4 * std::sin(y * 0.025) + 2 * std::sin(x * 0.013));
        c = scale(c, 1 - 0.35 * smoothstep(0.45, 0.75, bar) * smoothstep(-0.1, -0.45, n));
    }
    // Scales: a faint lattice of arcs.
    const double sa = std::sin(x * 0.31 + y * 0.18), sb = std::sin(x * 0.31 - y * 0.18);
    c = scale(c, 1 + 0.04 * sa * sb);
    // The lateral line.
    const double lateral = std::abs(n + 0.22 + 0.05 * std::sin(p.u * 9));
    if (lateral < 0.025)
        c = scale(c, 0.8);
    // Round body lit from the upper left, with a sheen along the flank.
    const double nz = std::sqrt(std::max(0.0, 1 - n * n));
    double light = 0.42 + 0.58 * std::pow(nz, 0.6) - 0.12 * n;
    light += 0.35 * std::exp(-((n + 0.35) * (n + 0.35)) / 0.02) * (0.6 + 0.4 * std::sin(p.u * 5));
    c = scale(c, light);
    // Head: gill cover arc and the mouth.
    const double gu = (p.u - 0.05) * kLength, gd = p.d - 10;
    const double gr = std::sqrt(gu * gu + gd * gd * 0.7);
    if (gu > 60 && std::abs(gr - 220) < 4 && std::abs(p.d) < 0.75 * kHalfHeight)
        c = scale(c, 0.7);
    if (p.u < 0.07 && std::abs(p.d - 40 - 60 * p.u) < 4)
        c = scale(c, 0.35);
    // The eye.
    const double ex = (p.u - 0.095) * kLength, ey = p.d + 0.30 * kHalfHeight;
    const double er = std::sqrt(ex * ex + ey * ey), R = 30;
    if (er < R * 1.25) {
        Rgb eye = er < R * 0.55 ? Rgb{12, 12, 16} : er < R ? Rgb{190, 160, 70} : scale(c, 0.7);
        const double hx = ex + 9, hy = ey + 9;
        if (hx * hx + hy * hy < 36)
            eye = Rgb{250, 250, 245};
        c = mix(c, eye, smoothstep(R * 1.25, R * 1.1, er));
    }
    return c;
}

Rgb pixelColour(int x, int y)
{
    Rgb c = board(x, y);
    // Soft shadow of the fish, cast to the lower right.
    const FishPoint s = toFish(x - 22, y - 28);
    const double sh = bodyHalfHeight(std::clamp(s.u, 0.0, 1.0)) + 30;
    const double su = std::min(smoothstep(-0.06, 0.02, s.u), smoothstep(1.2, 1.0, s.u));
    const double sd = smoothstep(sh, sh - 60, std::abs(s.d - (lowerEdge(s.u) + upperEdge(s.u)) / 2));
    c = scale(c, 1 - 0.45 * su * sd);

    const FishPoint p = toFish(x, y);
    const Fin f = fins(p);
    if (f.cover > 0) {
        const double rays = 0.88 + 0.12 * std::sin(f.ray * kPi) + 0.1 * (fractalNoise(x * 0.05, y * 0.05) - 0.5);
        const Rgb fin = scale(Rgb{150, 140, 110}, rays);
        c = mix(c, fin, 0.82 * f.cover);
    }
    const double top = upperEdge(p.u), bottom = lowerEdge(p.u);
    if (p.u >= 0 && p.u <= 1 && p.d > top - 1.5 && p.d < bottom + 1.5) {
        const double edge = std::min(p.d - top, bottom - p.d);
        c = mix(c, fishBody(p, x, y), smoothstep(-1.5, 1.5, edge));
        const Fin pf = pectoral(p);
        if (pf.cover > 0)
            c = mix(c, scale(Rgb{170, 150, 105}, 0.9 + 0.1 * std::sin(pf.ray * kPi)), 0.8 * pf.cover);
    }
    // Light falling off toward the corners.
    const double vx = (x - kWidth * 0.45) / kWidth, vy = (y - kHeight * 0.4) / kHeight;
    return scale(c, 1.08 - 0.5 * (vx * vx + vy * vy));
}

class FixedJpegOptions final : public platform::SaveOptionsUi {
public:
    std::optional<platform::JpegSaveChoice> askJpegOptions() override { return platform::JpegSaveChoice{90, 0}; }
    std::optional<int> askPngOptions() override { return 0; }
    std::optional<int> askTiffOptions() override { return 0; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.jpg\n", argv[0]);
        return 2;
    }
    CFwImage photo;
    photo.width = kWidth;
    photo.height = kHeight;
    photo.bytesPerPixel = 3;
    photo.dispPixels = Plane::allocate(kWidth, kHeight, true);
    platform::Random noise(12345);
    for (int y = 0; y < kHeight; ++y) {
        BYTE* row = photo.dispPixels.row(kHeight - 1 - y);  // bottom row first
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = pixelColour(x, y);
            const double grain = (noise.next() % 13) - 6;
            row[3 * x] = platform::toByte(c.b + grain);
            row[3 * x + 1] = platform::toByte(c.g + grain);
            row[3 * x + 2] = platform::toByte(c.r + grain);
        }
    }
    FixedJpegOptions options;
    platform::setSaveOptionsUi(&options);
    platform::LoadIK5Libraries();
    const bool saved = photo.SaveFile(argv[1], 0);
    platform::FreeIK5Libraries();
    platform::setSaveOptionsUi(nullptr);
    if (!saved) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
