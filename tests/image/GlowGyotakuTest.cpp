// Pearl, haze, dull and soft glow, and the transparent gyotaku: their results
// against the same steps taken one by one, the uniform-picture results and the
// planes they leave behind.
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "effects/Kernels.h"
#include "Numeric.h"
#include "PrintEffectsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Five-wide cone kernel for the reference blurs. The exact comparisons below hold only if the
// effects blur with this same kernel and divisor.
const kernels::ConeKernel kCone = kernels::coneKernel(5);

// The sprayed and blurred picture B of the glow family, step by step.
Plane blurredSpray(int w, int h, std::uint32_t salt, int radius)
{
    // A fresh image built with the test picture's salt, so the spray starts from identical pixels.
    CFwImage img;
    setNoise(img, w, h, salt);
    img.SprayUniform(radius);
    img.CopyDispToOver();
    for (int i = 0; i < 6; ++i)
        img.ConvolveOverInPlace(kCone.data(), kCone.n, kCone.divisor);
    return img.overPixels.clone();
}

double grey(const Plane& p, int x, int y)
{
    const BYTE* s = p.row(y) + 3 * x;
    // Grey weights are 0.11, 0.59 and 0.3 for bytes 0, 1 and 2; Haze and Dull compare these values
    // to choose whole pixels.
    return (0.11 * s[0] + 0.59 * s[1]) + 0.3 * s[2];
}

} // namespace

TEST(Glow, CombinesThePictureWithItsBlurredSpray)
{
    const int w = 24, h = 19, radius = 8;
    const Plane B = blurredSpray(w, h, 3, radius);
    for (const std::string name : {"Pearl", "SoftGlow", "Haze", "Dull"}) {
        SCOPED_TRACE(name);
        InstalledFakes fakes;
        CFwImage img;
        setNoise(img, w, h, 3);
        const Plane A = img.dispPixels.clone();
        // The background is cleared before the call, and afterwards both background and overlay
        // must be empty again.
        img.backPixels.reset();
        if (name == "Pearl")
            img.Pearl(radius);
        else if (name == "SoftGlow")
            img.SoftGlow(radius);
        else if (name == "Haze")
            img.Haze(radius);
        else
            img.Dull(radius);
        // The progress count for h = 19 is 19 + 6 * 9 + 19 = 92.
        EXPECT_TRUE(img.IsBackEmpty());
        EXPECT_TRUE(img.IsOverEmpty());
        // Spray and combination one step per row, each blur the rows clear of
        // its band.
        EXPECT_EQ(fakes.host.pos, h + 6 * (h - 10) + h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Haze keeps whichever picture is brighter by grey, and Dull whichever is darker,
                // taking all three channels from that one picture. Pearl and SoftGlow work per
                // channel on the difference.
                const bool aWins = name == "Haze" ? grey(A, x, y) > grey(B, x, y)
                                                  : name == "Dull" && grey(A, x, y) < grey(B, x, y);
                for (int c = 0; c < 3; ++c) {
                    const int a = px(A, x, y, c), b = px(B, x, y, c);
                    int expected = aWins ? a : b;
                    if (name == "Pearl")
                        expected = 255 - std::abs(a - b);
                    if (name == "SoftGlow")
                        expected = std::abs(a - b);
                    ASSERT_EQ(px(img.dispPixels, x, y, c), expected) << x << "," << y;
                }
            }
    }
}

TEST(Glow, UniformPicturesAndRepeatRuns)
{
    InstalledFakes fakes;
    auto run = [](const std::function<void(CFwImage&)>& op) {
        CFwImage img;
        setDisplay(img, 14, 13, [](int, int, int c) { return 40 + 50 * c; });
        op(img);
        return std::move(img.dispPixels);
    };
    // A uniform picture sprays and blurs into itself, so a - b is 0. Pearl gives 255, SoftGlow
    // gives 0, and Haze and Dull keep the picture.
    EXPECT_TRUE(allPixels(run([](CFwImage& i) { i.Pearl(30); }), 255, 255, 255));
    EXPECT_TRUE(allPixels(run([](CFwImage& i) { i.SoftGlow(30); }), 0, 0, 0));
    EXPECT_TRUE(allPixels(run([](CFwImage& i) { i.Haze(30); }), 40, 90, 140));
    EXPECT_TRUE(allPixels(run([](CFwImage& i) { i.Dull(30); }), 40, 90, 140));

    CFwImage first, second;
    setNoise(first, 15, 12, 4);
    setNoise(second, 15, 12, 4);
    first.Pearl(60);
    // Reseeding the shared generator between two runs on identical pictures must not change
    // Pearl's output, so its result may not depend on earlier generator state.
    platform::sharedRandom().seed(1234); // whatever state the generator had
    second.Pearl(60);
    EXPECT_EQ(pixelsOf(first.dispPixels), pixelsOf(second.dispPixels));

    // No display: nothing to work on.
    CFwImage none;
    none.width = 4;
    none.height = 4;
    none.Pearl(10);
    EXPECT_TRUE(none.IsDispEmpty());
}

TEST(TransparentGyotaku, MixesTheHalftoneWithItsBlur)
{
    const int w = 21, h = 16;
    // The colour halftone and its blur, step by step.
    CFwImage ref;
    setNoise(ref, w, h, 7);
    ref.HalftoneColorDiffusion();
    const Plane halftone = ref.dispPixels.clone();
    ref.CopyDispToOver();
    for (int i = 0; i < 2; ++i)
        ref.ConvolveOverInPlace(kCone.data(), kCone.n, kCone.divisor);
    const Plane blurred = ref.overPixels.clone();

    for (double t : {0.0, 0.3, 0.7, 1.0}) {
        SCOPED_TRACE(t);
        InstalledFakes fakes;
        CFwImage img;
        setNoise(img, w, h, 7);
        const auto picture = pixelsOf(img.dispPixels);
        // The background is emptied before the call. Afterwards it must hold the original picture,
        // and the overlay the halftone blurred twice.
        img.backPixels.reset();
        img.TransparentGyotaku(2, t);
        EXPECT_EQ(pixelsOf(img.backPixels), picture);
        EXPECT_EQ(pixelsOf(img.overPixels), pixelsOf(blurred));
        // For h = 16 the count is 3 * 12 + 2 * 6 + 16 = 64.
        EXPECT_EQ(fakes.host.pos, 3 * (h - 4) + 2 * (h - 10) + h);
        if (t == 0.0) {
            EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(halftone));
        }
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < 3 * w; ++i) {
                // Each byte is a linear mix running from the halftone at t = 0 to its blur at t =
                // 1, rounded through the same toByte.
                const double v = halftone.row(y)[i] * (1 - t) + blurred.row(y)[i] * t;
                ASSERT_EQ(img.dispPixels.row(y)[i], platform::toByte(v));
            }
    }
}

TEST(TransparentGyotaku, NoPassesLeavesTheOverPlaneSharp)
{
    InstalledFakes fakes;
    CFwImage img;
    setNoise(img, 9, 9, 2);
    img.TransparentGyotaku(0, 0.5);
    CFwImage ref;
    setNoise(ref, 9, 9, 2);
    ref.HalftoneColorDiffusion();
    // With no blur pass the overlay is the halftone itself, and mixing the halftone with itself
    // gives the halftone at any t.
    EXPECT_EQ(pixelsOf(img.overPixels), pixelsOf(ref.dispPixels));
    EXPECT_EQ(pixelsOf(img.dispPixels), pixelsOf(ref.dispPixels));
    // This call only has to return; no expectation follows it.
    img.TransparentGyotaku(-3, 0.5); // a negative count runs no pass
}
