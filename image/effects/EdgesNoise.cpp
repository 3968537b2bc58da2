// Whole-picture noise and the diagonal edges: each pixel against the pixel one
// column right and one stored row up.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The signed step of the noise: a draw modulo |s| that is odd flips its sign.
// The generator is the shared one, worked on as a local copy (byte stores
// cannot alias it) and handed back at the end.
template <class Pixel>
void noise(CFwImage& img, int amount, Pixel&& pixel)
{
    if (amount < 1 || !img.beginEffect())
        return;
    platform::Random& shared = platform::sharedRandom();
    shared.seed(0);
    platform::Random rng = shared;
    int s = amount;
    auto signedStep = [&]() {
        if ((rng.next() % std::abs(s)) & 1)
            s = -s;
        return s;
    };
    const int w = img.width;
    platform::forEachRow(img.height, [&](int y) {
        const BYTE* in = img.backPixels.row(y);
        BYTE* out = img.dispPixels.row(y);
        for (int x = 0; x < w; ++x, in += 3, out += 3)
            pixel(in, out, signedStep);
    });
    shared = rng;
}

// Runs edge(P, Q, display pixel) for rows 0 .. H - 2 and columns 0 .. W - 2,
// one row step per row.
template <class Edge>
void diagonalEdges(CFwImage& img, Edge&& edge)
{
    if (!img.beginEffect())
        return;
    const int w = img.width;
    platform::forEachRow(img.height - 1, [&](int y) {
        const BYTE* p = img.backPixels.row(y);
        const BYTE* q = img.backPixels.row(y + 1) + 3;
        BYTE* out = img.dispPixels.row(y);
        for (int x = 0; x < w - 1; ++x, p += 3, q += 3, out += 3)
            edge(p, q, out);
    });
}

// 0.11 B + 0.59 G + 0.33 R, added in that order.
inline double edgeGrey(const BYTE* p)
{
    return 0.11 * p[0] + 0.59 * p[1] + 0.33 * p[2];
}

} // namespace

void CFwImage::NoiseColor(int amount)
{
    noise(*this, amount, [](const BYTE* in, BYTE* out, auto& signedStep) {
        for (int c = 0; c < 3; ++c)
            out[c] = platform::clampByte(in[c] + signedStep());
    });
}

void CFwImage::NoiseGray(int amount)
{
    noise(*this, amount, [](const BYTE* in, BYTE* out, auto& signedStep) {
        const int s = signedStep();
        for (int c = 0; c < 3; ++c)
            out[c] = platform::clampByte(in[c] + s);
    });
}

void CFwImage::EdgesBlackBase()
{
    diagonalEdges(*this, [](const BYTE* p, const BYTE* q, BYTE* out) {
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<BYTE>(p[c] ^ q[c]);
    });
}

void CFwImage::EdgesWhiteBase()
{
    diagonalEdges(*this, [](const BYTE* p, const BYTE* q, BYTE* out) {
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<BYTE>(255 - (p[c] ^ q[c]));
    });
}

void CFwImage::EdgesShaded(int threshold, int offset)
{
    diagonalEdges(*this, [threshold, offset](const BYTE* p, const BYTE* q, BYTE* out) {
        const double gp = edgeGrey(p), gq = edgeGrey(q);
        if (!(std::fabs(gp - gq) >= threshold))
            return;
        const BYTE* darker = gp > gq ? q : p;
        for (int c = 0; c < 3; ++c) {
            const long long v = static_cast<long long>(darker[c]) + offset;
            out[c] = static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    });
}

void CFwImage::EdgesInColor(int threshold, std::uint32_t colour)
{
    const BYTE red = static_cast<BYTE>(colour), green = static_cast<BYTE>(colour >> 8),
               blue = static_cast<BYTE>(colour >> 16);
    diagonalEdges(*this, [=](const BYTE* p, const BYTE* q, BYTE* out) {
        if (!(std::fabs(edgeGrey(p) - edgeGrey(q)) >= threshold))
            return;
        out[0] = blue;
        out[1] = green;
        out[2] = red;
    });
}
