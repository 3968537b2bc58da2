// Metal and illustration: tones passed through one zig-zag curve that folds the
// brightness range into light-dark bands of 73 levels.
#include "CFwImage.h"

#include "Numeric.h"
#include "RowHost.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Curve = std::array<BYTE, 256>;

// curve[i] = (255 - q) mod 256, q = ((255 - base[i]) * a) / 10 in 32-bit
// arithmetic, base[i] = 255 - |i mod 73 - 36|. Beyond a = 70 q exceeds 255 and
// the curve wraps, as the effect has always done. The product is wrapped to 32
// bits explicitly so that any a is defined.
Curve toneCurve(int a)
{
    Curve c{};
    for (int i = 0; i < 256; ++i) {
        const int dist = std::abs(i % 73 - 36); // 255 - base[i]
        const auto product =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(dist) * static_cast<std::uint32_t>(a));
        const std::int32_t q = product / 10;
        c[i] = static_cast<BYTE>(static_cast<std::uint32_t>(255) - static_cast<std::uint32_t>(q));
    }
    return c;
}

// Grey: (0.11 B + 0.59 G) + 0.30 R, clamped and truncated.
inline BYTE grey(const BYTE* p)
{
    return platform::greyByte(p[2], p[1], p[0], platform::GreyOrder::BGR);
}

void mapRow(const BYTE* s, BYTE* d, int w, const Curve& curve)
{
    for (int i = 0; i < 3 * w; ++i)
        d[i] = curve[s[i]];
}

} // namespace

void CFwImage::MetallizeGray(int a)
{
    if (!beginEffect())
        return;
    const int w = width;
    platform::forEachRow(height, [&](int y) {
        BYTE* s = backPixels.row(y);
        for (int x = 0; x < w; ++x, s += 3) {
            const BYTE g = grey(s);
            s[0] = g;
            s[1] = g;
            s[2] = g;
        }
    });
    const Curve curve = toneCurve(a);
    platform::forEachRow(height, [&](int y) { mapRow(backPixels.row(y), dispPixels.row(y), w, curve); });
}

void CFwImage::MetallizeColor(int a)
{
    if (!beginEffect())
        return;
    const Curve curve = toneCurve(a);
    const int w = width;
    platform::forEachRow(height, [&](int y) { mapRow(backPixels.row(y), dispPixels.row(y), w, curve); });
}

void CFwImage::Illustration(int a, int effect)
{
    if (!beginEffect())
        return;
    const int w = width;
    const std::size_t n = static_cast<std::size_t>(w);
    std::vector<BYTE> greys(n * static_cast<std::size_t>(height));
    platform::forEachRow(height, [&](int y) {
        const BYTE* s = backPixels.row(y);
        BYTE* g = greys.data() + n * static_cast<std::size_t>(y);
        for (int x = 0; x < w; ++x, s += 3)
            g[x] = grey(s);
    });
    const Curve curve = toneCurve(a);
    // The blend depends on (tone, own byte) only: one table of 64 K results,
    // each computed as effect * tone + (255 - effect) * own, times the double
    // 1/255, truncated.
    std::vector<BYTE> blend(256 * 256);
    const long long own = 255LL - effect;
    for (int tone = 0; tone < 256; ++tone)
        for (int b = 0; b < 256; ++b) {
            const long long sum = static_cast<long long>(effect) * tone + own * b;
            blend[static_cast<std::size_t>(tone) * 256 + static_cast<std::size_t>(b)] =
                platform::toByte(static_cast<double>(sum) * 0.00392156862745098);
        }
    platform::forEachRow(height, [&](int y) {
        const BYTE* s = backPixels.row(y);
        const BYTE* g = greys.data() + n * static_cast<std::size_t>(y);
        BYTE* d = dispPixels.row(y);
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            const BYTE* row = blend.data() + static_cast<std::size_t>(curve[g[x]]) * 256;
            d[0] = row[s[0]];
            d[1] = row[s[1]];
            d[2] = row[s[2]];
        }
    });
}
