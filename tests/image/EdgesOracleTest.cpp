// The grey-threshold edges against the per-pixel loop they replaced, kept here
// as the oracle, with the AVX-512 paths and with the plain ones; random
// pictures of many sizes, equal bytes required (the display's bytes that no
// edge writes included).
#include "CFwImage.h"
#include "CpuFeatures.h"
#include "Fakes.h"
#include "OracleSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace testing_support;

namespace {

// Bytes 0, 1 and 2 weigh 0.11, 0.59 and 0.33. The weights add to 1.03, so a white pixel's grey is
// 262.65, and a threshold of 256 can still be met.
double edgeGrey(const BYTE* p)
{
    return 0.11 * p[0] + 0.59 * p[1] + 0.33 * p[2];
}

// Pairs each pixel with the pixel one column on in the next row and writes the result at the first
// pixel. The last row and the last column are never written, so their bytes must keep what the
// display held.
template <class Edge>
void diagonalEdges(const Plane& back, Plane& disp, Edge&& edge)
{
    for (int y = 0; y < back.height() - 1; ++y) {
        const BYTE* p = back.row(y);
        const BYTE* q = back.row(y + 1) + 3;
        BYTE* out = disp.row(y);
        for (int x = 0; x < back.width() - 1; ++x, p += 3, q += 3, out += 3)
            edge(p, q, out);
    }
}

void shadedOracle(const Plane& back, Plane& disp, int threshold, int offset)
{
    diagonalEdges(back, disp, [threshold, offset](const BYTE* p, const BYTE* q, BYTE* out) {
        const double gp = edgeGrey(p), gq = edgeGrey(q);
        // Pixels whose greys differ by less than the threshold are left as they were; a threshold
        // of 0 or below marks every pixel.
        if (!(std::fabs(gp - gq) >= threshold))
            return;
        // The pixel with the lower grey gives the colour; on equal greys it is p.
        const BYTE* darker = gp > gq ? q : p;
        for (int c = 0; c < 3; ++c) {
            // The offset is added in a wider type and then clamped, so 200 + 300 gives 255 and 10
            // - 300 gives 0.
            const long long v = static_cast<long long>(darker[c]) + offset;
            out[c] = static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    });
}

void colourOracle(const Plane& back, Plane& disp, int threshold, std::uint32_t colour)
{
    diagonalEdges(back, disp, [=](const BYTE* p, const BYTE* q, BYTE* out) {
        if (!(std::fabs(edgeGrey(p) - edgeGrey(q)) >= threshold))
            return;
        // Bits 16 to 23 of the colour go to byte 0, bits 8 to 15 to byte 1, and the low bits to
        // byte 2.
        out[0] = static_cast<BYTE>(colour >> 16);
        out[1] = static_cast<BYTE>(colour >> 8);
        out[2] = static_cast<BYTE>(colour);
    });
}

class EdgesOracle : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allowVectorPaths(GetParam()); }
    // Vector paths are allowed again after each run, so later tests are not left on the plain
    // path.
    void TearDown() override { allowVectorPaths(true); }
};

TEST_P(EdgesOracle, ShadedAndColouredEdgesGiveTheBytesOfThePerPixelLoop)
{
    InstalledFakes fakes;
    // Thresholds round the grey steps (greys differ by multiples of 0.11,
    // 0.59 and 0.33), offsets past both ends of a byte.
    const struct {
        int threshold, offset;
    } params[] = {{0, 0}, {1, 45}, {20, -7}, {33, 300}, {59, -300}, {100, 255}, {-5, -255}, {256, 1}};
    // The seed advances on every plane, so each size and parameter pair gets its own back and
    // display pictures.
    std::uint32_t seed = 7;
    for (const auto& [w, h] : kSizes)
        for (const auto& prm : params) {
            const Plane back = randomPlane(w, h, seed++);
            // The display is random before the call, so bytes that no edge touches must come
            // through intact.
            const Plane before = randomPlane(w, h, seed++);
            const std::string where = std::to_string(w) + " x " + std::to_string(h) + ", threshold " +
                                      std::to_string(prm.threshold) + ", offset " + std::to_string(prm.offset);
            Plane want = before.clone();
            shadedOracle(back, want, prm.threshold, prm.offset);
            CFwImage img;
            setBack(img, back.clone());
            img.dispPixels = before.clone();
            img.EdgesShaded(prm.threshold, prm.offset);
            EXPECT_TRUE(samePixels(want, img.dispPixels)) << "shaded, " << where;

            // The colour shifts with the offset, so each parameter row paints a different colour.
            const std::uint32_t colour = 0x00A0B0C0u + static_cast<std::uint32_t>(prm.offset);
            want = before.clone();
            colourOracle(back, want, prm.threshold, colour);
            img.dispPixels = before.clone();
            img.EdgesInColor(prm.threshold, colour);
            EXPECT_TRUE(samePixels(want, img.dispPixels)) << "colour, " << where;
        }
}

INSTANTIATE_TEST_SUITE_P(Paths, EdgesOracle, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Plain"; });

} // namespace
