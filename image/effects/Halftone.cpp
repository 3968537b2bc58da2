// Halftone screens: ordered dither against a threshold matrix, error diffusion
// over twelve earlier neighbours, and the same diffusion to three levels, each
// with four ink sets (mono, per colour channel, one colour on white, two
// colours).
//
// The diffusion screens keep no error buffer in the prescribed arithmetic: the
// error of a neighbour is its background grey minus the grey of what the
// display holds there. A neighbour's display value is final by the time any
// later pixel reads it (screened pixels are written once, the unscreened band
// keeps the caller's bytes until the border fill at the end), so each error is
// computed once into a three-row ring and read from there: the same doubles,
// twelve reads instead of 24 grey sums per pixel.
#include "CFwImage.h"
#include "HalftoneWave.h"

#include "Numeric.h"
#include "RowHost.h"
#include "VectorPaths.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using platform::GreyOrder;

// Inks in plane byte order (blue, green, red).
struct Ink {
    BYTE c[3];
};

Ink inkOf(std::uint32_t colour)
{
    return Ink{{static_cast<BYTE>((colour >> 16) & 255), static_cast<BYTE>((colour >> 8) & 255),
                static_cast<BYTE>(colour & 255)}};
}

constexpr Ink kWhite{{255, 255, 255}};
constexpr Ink kBlack{{0, 0, 0}};
constexpr Ink kGrey128{{128, 128, 128}};

Ink midInk(const Ink& a, const Ink& b)
{
    Ink m{};
    for (int c = 0; c < 3; ++c)
        m.c[c] = static_cast<BYTE>((a.c[c] + b.c[c]) >> 1);
    return m;
}

// The screened pixel's own grey: (0.11 B + 0.59 G) + 0.30 R.
inline double ownGrey(const BYTE* p)
{
    return platform::greySum(p[2], p[1], p[0], GreyOrder::BGR);
}

// The grey inside an error: (0.59 G + 0.30 R) + 0.11 B.
inline double errorGrey(const BYTE* p)
{
    return platform::greySum(p[2], p[1], p[0], GreyOrder::GRB);
}

// ---- Ordered screens ------------------------------------------------------------

// light/dark: inks of a grey screen; channelwise: decide blue, green and red
// separately (light = 255, dark = 0 in that channel).
void orderedScreen(CFwImage& img, const int* matrix, int a, bool channelwise, const Ink& light, const Ink& dark)
{
    // The side must be at least 1; a missing or empty matrix changes nothing.
    if (matrix == nullptr || a < 1)
        return;
    if (!img.beginEffect())
        return;
    const int w = img.width;
    // Column index x mod a, walked without a division per pixel.
    platform::forEachRow(img.height, [&](int y) {
        const int* t = matrix + static_cast<std::size_t>(y % a) * static_cast<std::size_t>(a);
        const BYTE* s = img.backPixels.row(y);
        BYTE* d = img.dispPixels.row(y);
        int m = 0;
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            const int th = t[m];
            if (++m == a)
                m = 0;
            if (channelwise) {
                d[0] = s[0] > th ? 255 : 0;
                d[1] = s[1] > th ? 255 : 0;
                d[2] = s[2] > th ? 255 : 0;
            } else {
                const int v = platform::truncToInt(ownGrey(s));
                const Ink& ink = v > th ? light : dark;
                d[0] = ink.c[0];
                d[1] = ink.c[1];
                d[2] = ink.c[2];
            }
        }
    });
}

// ---- Diffusion screens ----------------------------------------------------------

// One diffusion pass. channel < 0: a grey screen with the three inks (middle
// used by three levels only), monoBorder: the border fill spreads the source's
// blue byte over the pixel. channel 0..2: that channel alone, inks 255, 128, 0
// (the ink members unused).
struct DiffusionPass {
    int levels;  // 2 or 3
    int channel; // -1 grey
    Ink light, middle, dark;
    bool monoBorder;
};

void borderFill(CFwImage& img, const DiffusionPass& pass)
{
    const int w = img.width;
    const int h = img.height;
    Plane& disp = img.dispPixels;
    auto copyPixel = [&](BYTE* dst, const BYTE* src) {
        if (pass.channel >= 0) {
            dst[pass.channel] = src[pass.channel];
        } else if (pass.monoBorder) {
            const BYTE b = src[0];
            dst[0] = b;
            dst[1] = b;
            dst[2] = b;
        } else {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    };
    auto copyRow = [&](int to, int from) {
        BYTE* dst = disp.row(to);
        const BYTE* src = disp.row(from);
        for (int x = 0; x < w; ++x)
            copyPixel(dst + 3 * x, src + 3 * x);
    };
    // Below 4 rows (columns) the copies would read outside the plane; such a
    // picture keeps those bands as they are.
    if (h >= 4) {
        copyRow(0, 2);
        copyRow(1, 3);
        copyRow(h - 2, h - 4);
        copyRow(h - 1, h - 3);
    }
    if (w >= 4) {
        for (int y = 0; y < h; ++y) {
            BYTE* row = disp.row(y);
            copyPixel(row + 0, row + 6);
            copyPixel(row + 3, row + 9);
        }
        for (int y = 0; y < h; ++y) {
            BYTE* row = disp.row(y);
            copyPixel(row + 3 * (w - 2), row + 3 * (w - 4));
            copyPixel(row + 3 * (w - 1), row + 3 * (w - 3));
        }
    }
}

// The smallest whole S for which value + S * (1/48), in the screen's double
// arithmetic, reaches the level bound; the expression only grows with S, so
// "reaches the bound" is exactly S >= this.
int firstSumReaching(int value, int bound)
{
    int lo = -100000, hi = 100000; // false at lo, true at hi
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (static_cast<double>(value) + static_cast<double>(mid) * 0.020833333333333332 >= bound)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

// Errors lie in -255 .. 255 and every sum of them here within 48 * 255 plus
// two bounds, so 16 bits hold them (twice the values per vector).
using Error = std::int16_t;

// The ten terms of the two rows below (e1 the row above, e2 the one before)
// at byte j.
inline int termsBelow(const Error* __restrict e1, const Error* __restrict e2, std::size_t j)
{
    return 3 * e1[j + 6] + 5 * e1[j + 3] + 7 * e1[j] + 5 * e1[j - 3] + 3 * e1[j - 6] + 3 * e2[j + 3] + 5 * e2[j] +
           3 * e2[j - 3] + e2[j + 6] + e2[j - 6];
}

// margin[j] := the terms below - 48 (128 - b[j]) + 7 b[j - 3] + 5 b[j - 6],
// bytes 6 .. n - 7.
GYO_WIDE_CLONES void marginsAhead(const Error* __restrict e1, const Error* __restrict e2, const BYTE* __restrict b,
                                  Error* __restrict margin, std::size_t n)
{
    for (std::size_t j = 6; j + 6 < n; ++j)
        margin[j] = static_cast<Error>(termsBelow(e1, e2, j) - 48 * (128 - b[j]) + 7 * b[j - 3] + 5 * b[j - 6]);
}

// margin[j] := how many of 0, 5 * 255, 7 * 255 and 12 * 255 it reaches,
// bytes 6 .. n - 7.
GYO_WIDE_CLONES void ranksAhead(Error* __restrict margin, std::size_t n)
{
    for (std::size_t j = 6; j + 6 < n; ++j) {
        const int m = margin[j];
        margin[j] = static_cast<Error>((m >= 0) + (m >= 5 * 255) + (m >= 7 * 255) + (m >= 12 * 255));
    }
}

// e0[j] := b[j] - d[j], bytes 6 .. n - 7.
GYO_WIDE_CLONES void errorsOfRow(const BYTE* __restrict b, const BYTE* __restrict d, Error* __restrict e0, std::size_t n)
{
    for (std::size_t j = 6; j + 6 < n; ++j)
        e0[j] = static_cast<Error>(b[j] - d[j]);
}

// The terms below for bytes 6 .. n - 7.
GYO_WIDE_CLONES void sumBelow(const Error* __restrict e1, const Error* __restrict e2, Error* __restrict below, std::size_t n)
{
    for (std::size_t j = 6; j + 6 < n; ++j)
        below[j] = static_cast<Error>(termsBelow(e1, e2, j));
}

// One row of the two-level channel screens, bytes 6 .. n - 7 (n >= 15), for
// bounds of 48 (128 - s). The light test sum >= bound reads, with the errors to the left written as
// s - ink, margin - 7 ink' - 5 ink'' >= 0, where the margin
// below - bound(s) + 7 s' + 5 s'' is known for the whole row ahead (s', ink'
// of the pixel to the left, s'', ink'' of the one before; the first two
// pixels' errors are the display's own). Only the two previous decisions of
// the channel are then carried from pixel to pixel.
void twoLevelRow(const BYTE* __restrict b, BYTE* __restrict d, Error* __restrict e0, const Error* __restrict e1,
                 const Error* __restrict e2, Error* __restrict margin, std::size_t n)
{
    marginsAhead(e1, e2, b, margin, n);
    for (std::size_t j = 6; j < 9; ++j)
        margin[j] = static_cast<Error>(margin[j] + 7 * (e0[j - 3] - b[j - 3]) + 5 * (e0[j - 6] - b[j - 6]));
    for (std::size_t j = 9; j < 12 && j + 6 < n; ++j)
        margin[j] = static_cast<Error>(margin[j] + 5 * (e0[j - 6] - b[j - 6]));
    // The thresholds 7 * 255 ink' + 5 * 255 ink'' of the four histories,
    // indexed 2 ink' + ink'' (ink as 0 or 1), rise with the index; the margin
    // passes those below the rank it reaches among them, counted for the
    // whole row ahead. The chain from pixel to pixel is then one comparison
    // and a shift.
    ranksAhead(margin, n);
    unsigned history[3] = {0, 0, 0};
    for (std::size_t j = 6; j + 6 < n; j += 3)
        for (int c = 0; c < 3; ++c) {
            const unsigned light = static_cast<unsigned>(margin[j + c]) > history[c];
            d[j + c] = static_cast<BYTE>(-light);
            history[c] = (light << 1) | (history[c] >> 1);
        }
    errorsOfRow(b, d, e0, n);
}

// The sequential part of one row of the channel screens, bytes 6 .. n - 7:
// 255 at or above the light bound, else 128 at or above the middle bound
// (never above the light one; the same bound for two levels), else 0, counted
// without branches (the choices follow the picture's noise and defeat
// prediction).
void screenRow(const BYTE* __restrict b, BYTE* __restrict d, Error* __restrict e0, const Error* __restrict below,
               const int* __restrict lightFrom, const int* __restrict middleFrom, std::size_t n)
{
    int eLeft2[3] = {e0[0], e0[1], e0[2]}, eLeft1[3] = {e0[3], e0[4], e0[5]};
    for (std::size_t j = 6; j + 6 < n; j += 3)
        for (int c = 0; c < 3; ++c) {
            const int s = b[j + c];
            const int sum = 7 * eLeft1[c] + 5 * eLeft2[c] + below[j + c];
            const int ink = 127 * (sum >= lightFrom[s]) + 128 * (sum >= middleFrom[s]);
            d[j + c] = static_cast<BYTE>(ink);
            eLeft2[c] = eLeft1[c];
            eLeft1[c] = s - ink;
            e0[j + c] = static_cast<Error>(eLeft1[c]);
        }
}

// The per-channel screens. Their errors are whole numbers (a byte minus an
// ink byte), and a weighted sum of whole numbers is exact in any order, so the
// ten terms from the two rows below are summed for the whole row ahead and
// only the two terms of the current row stay in the sequential loop. The
// decision trunc(value + S / 48) against 128 (or 86 and 171) is the same as S
// against a per-value bound found once with that very expression.
//
// A channel's screen reads and writes that channel alone, so the three run
// side by side in one sweep (three independent chains for the processor to
// overlap); the sweep takes the row steps of the three screens, 3 (h - 4),
// doing its work in the first third. The errors are kept in the bytes'
// layout: error j belongs to byte j of the row.
void channelScreenRows(CFwImage& img, int levels)
{
    const int w = img.width;
    const int h = img.height;
    std::array<int, 256> lightFrom{}, middleFrom{};
    for (int v = 0; v < 256; ++v) {
        lightFrom[v] = firstSumReaching(v, levels == 2 ? 128 : 171);
        middleFrom[v] = levels == 2 ? lightFrom[v] : firstSumReaching(v, 86);
    }
    // 1/48 as a double rounds so that the two-level bounds are exactly
    // 48 (128 - v), which the fast row computes instead of looking them up.
    bool linearTwoLevels = levels == 2;
    for (int v = 0; v < 256; ++v)
        linearTwoLevels = linearTwoLevels && lightFrom[v] == 48 * (128 - v);
    if (linearTwoLevels && halftone::twoLevelChannelWave(img))
        return;

    const std::size_t n = 3 * static_cast<std::size_t>(w);
    std::vector<Error> ring(3 * n), below(n), margin(n);
    auto errRow = [&](int y) { return ring.data() + static_cast<std::size_t>(y % 3) * n; };
    // Errors of the pixels x0 .. x1 - 1.
    auto fillErrors = [&](int y, int x0, int x1) {
        const BYTE* b = img.backPixels.row(y);
        const BYTE* d = img.dispPixels.row(y);
        Error* e = errRow(y);
        for (std::size_t j = 3 * static_cast<std::size_t>(x0); j < 3 * static_cast<std::size_t>(x1); ++j)
            e[j] = static_cast<Error>(b[j] - d[j]);
    };
    fillErrors(0, 0, w);
    fillErrors(1, 0, w);
    platform::forEachRow(3 * (h - 4), [&](int r) {
        if (r >= h - 4)
            return;
        const int y = r + 2;
        const BYTE* b = img.backPixels.row(y);
        BYTE* d = img.dispPixels.row(y);
        Error* e0 = errRow(y);
        const Error* e1 = errRow(y - 1);
        const Error* e2 = errRow(y - 2);
        fillErrors(y, 0, w < 2 ? w : 2);
        if (w < 5) {
            fillErrors(y, w < 2 ? w : 2, w);
            return;
        }
        if (linearTwoLevels) {
            twoLevelRow(b, d, e0, e1, e2, margin.data(), n);
        } else {
            sumBelow(e1, e2, below.data(), n);
            screenRow(b, d, e0, below.data(), lightFrom.data(), middleFrom.data(), n);
        }
        fillErrors(y, w - 2, w);
    });
}

// The grey screens: errors are differences of double greys, so the twelve
// terms are added one by one in the prescribed order.
void greyScreenRows(CFwImage& img, const DiffusionPass& pass)
{
    const int w = img.width;
    const int h = img.height;
    const Ink* inks[3] = {&pass.dark, &pass.middle, &pass.light};
    // The grey of each ink as an error reads it back from the display.
    double inkGrey[3];
    for (int i = 0; i < 3; ++i)
        inkGrey[i] = errorGrey(inks[i]->c);

    const std::size_t n = static_cast<std::size_t>(w);
    std::vector<double> ring(3 * n);
    auto errRow = [&](int y) { return ring.data() + static_cast<std::size_t>(y % 3) * n; };
    auto fillErrors = [&](int y, int x0, int x1) {
        const BYTE* b = img.backPixels.row(y);
        const BYTE* d = img.dispPixels.row(y);
        double* e = errRow(y);
        for (int x = x0; x < x1; ++x)
            e[x] = errorGrey(b + 3 * x) - errorGrey(d + 3 * x);
    };
    fillErrors(0, 0, w);
    fillErrors(1, 0, w);

    platform::forEachRow(h - 4, [&](int r) {
        const int y = r + 2;
        const BYTE* b = img.backPixels.row(y);
        BYTE* d = img.dispPixels.row(y);
        double* e0 = errRow(y);
        const double* e1 = errRow(y - 1);
        const double* e2 = errRow(y - 2);
        fillErrors(y, 0, w < 2 ? w : 2);
        if (w < 5) {
            fillErrors(y, w < 2 ? w : 2, w);
            return;
        }
        for (int x = 2; x <= w - 3; ++x) {
            const BYTE* s = b + 3 * x;
            double sum = 7.0 * e0[x - 1] + 5.0 * e0[x - 2] + 3.0 * e1[x + 2] + 5.0 * e1[x + 1] + 7.0 * e1[x] +
                         5.0 * e1[x - 1] + 3.0 * e1[x - 2] + 3.0 * e2[x + 1] + 5.0 * e2[x] + 3.0 * e2[x - 1];
            sum = sum + e2[x + 2];
            sum = sum + e2[x - 2];
            const int v = platform::truncToInt(ownGrey(s) + sum * 0.020833333333333332);
            int level; // 0 dark, 1 middle, 2 light
            if (pass.levels == 2)
                level = v < 128 ? 0 : 2;
            else
                level = v >= 171 ? 2 : (v >= 86 ? 1 : 0);
            BYTE* o = d + 3 * x;
            o[0] = inks[level]->c[0];
            o[1] = inks[level]->c[1];
            o[2] = inks[level]->c[2];
            e0[x] = errorGrey(s) - inkGrey[level];
        }
        fillErrors(y, w - 2, w);
    });
}

// Screen (rows 2 .. height - 3 when there are at least 5), then the border.
void diffusionPass(CFwImage& img, const DiffusionPass& pass)
{
    if (img.height >= 5)
        greyScreenRows(img, pass);
    borderFill(img, pass);
}

void diffusionScreen(CFwImage& img, int levels, const Ink& light, const Ink& middle, const Ink& dark, bool mono)
{
    if (!img.beginEffect())
        return;
    diffusionPass(img, DiffusionPass{levels, -1, light, middle, dark, mono});
}

void channelDiffusionScreen(CFwImage& img, int levels)
{
    if (!img.beginEffect())
        return;
    if (img.height >= 5)
        channelScreenRows(img, levels);
    for (int c = 0; c < 3; ++c)
        borderFill(img, DiffusionPass{levels, c, kWhite, kGrey128, kBlack, false});
}

} // namespace

// ---- Ordered ----------------------------------------------------------------------

void CFwImage::HalftoneMonoOrdered(int* matrix, int a)
{
    orderedScreen(*this, matrix, a, false, kWhite, kBlack);
}

void CFwImage::HalftoneColorOrdered(int* matrix, int a)
{
    orderedScreen(*this, matrix, a, true, kWhite, kBlack);
}

void CFwImage::HalftoneSingleColorOrdered(int* matrix, int a, std::uint32_t colour)
{
    orderedScreen(*this, matrix, a, false, kWhite, inkOf(colour));
}

void CFwImage::HalftoneTwoColorOrdered(int* matrix, int a, std::uint32_t colour2, std::uint32_t colour1)
{
    orderedScreen(*this, matrix, a, false, inkOf(colour1), inkOf(colour2));
}

// ---- Error diffusion ----------------------------------------------------------------

void CFwImage::HalftoneMonoDiffusion()
{
    diffusionScreen(*this, 2, kWhite, kGrey128, kBlack, true);
}

void CFwImage::HalftoneColorDiffusion()
{
    channelDiffusionScreen(*this, 2);
}

void CFwImage::HalftoneSingleColorDiffusion(std::uint32_t colour)
{
    const Ink dark = inkOf(colour);
    diffusionScreen(*this, 2, kWhite, midInk(dark, kWhite), dark, false);
}

void CFwImage::HalftoneTwoColorDiffusion(std::uint32_t colour2, std::uint32_t colour1)
{
    const Ink light = inkOf(colour1), dark = inkOf(colour2);
    diffusionScreen(*this, 2, light, midInk(light, dark), dark, false);
}

// ---- Three levels -------------------------------------------------------------------

void CFwImage::HalftoneMonoThreeLevel()
{
    diffusionScreen(*this, 3, kWhite, kGrey128, kBlack, true);
}

void CFwImage::HalftoneColorThreeLevel()
{
    channelDiffusionScreen(*this, 3);
}

void CFwImage::HalftoneSingleColorThreeLevel(std::uint32_t colour)
{
    const Ink dark = inkOf(colour);
    diffusionScreen(*this, 3, kWhite, midInk(dark, kWhite), dark, false);
}

void CFwImage::HalftoneTwoColorThreeLevel(std::uint32_t colour2, std::uint32_t colour1)
{
    const Ink light = inkOf(colour1), dark = inkOf(colour2);
    diffusionScreen(*this, 3, light, midInk(light, dark), dark, false);
}
