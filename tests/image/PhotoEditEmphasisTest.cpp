// Emphasis and light-and-shadow kernels: exact work-plane bytes of the four
// replacements (residues of grey pixels and clamping included), the means of
// the background's mean colour, and what a preview twin touches.
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace testing_support;

namespace {

// Red first in each entry: pure red, three greys, black, a mixed colour and a light grey, so that
// both grey residues and clamping show.
const std::vector<Rgb> kPixels = {{255, 0, 0}, {100, 100, 100}, {1, 1, 1}, {30, 200, 90}, {0, 0, 0}, {192, 192, 192}};

// One background pixel per entry in a row; the work plane filled with 9.
void setRow(CFwImage& img, const std::vector<Rgb>& pixels)
{
    // Planes hold blue first, so channel c takes entry 2 - c of the red-first Rgb.
    setBackground(img, static_cast<int>(pixels.size()), 1,
                  [&](int x, int, int c) { return pixels[static_cast<std::size_t>(x)][2 - c]; });
    // The work plane starts at 9, so a pixel a kernel skipped would still read 9.
    img.workPixels = makePlane(img.width, 1, [](int, int, int) { return 9; });
}

std::vector<Rgb> workRow(const CFwImage& img)
{
    std::vector<Rgb> out;
    for (int x = 0; x < img.width; ++x)
        out.push_back(rgbAt(img.workPixels, x, 0));
    return out;
}

} // namespace

TEST(PhotoEditEmphasis, ReplacementsGiveTheColourModelsBytes)
{
    struct Case {
        const char* what;
        void (*run)(CFwImage&);
        std::vector<Rgb> expected;
    };
    // The Rgb values are red first. Chroma 0 keeps only the luma, 0.3 R + 0.59 G + 0.11 B,
    // truncated: red 255 gives 76.5, so 76, and (30, 200, 90) gives 9 + 118 + 9.9 = 136.9, so 136.
    const Case cases[] = {
        {"chroma 0: grey at the truncated luma",
         [](CFwImage& i) { i.ReplaceChroma(0.0); },
         {{76, 76, 76}, {100, 100, 100}, {0, 0, 0}, {136, 136, 136}, {0, 0, 0}, {192, 192, 192}}},
        {"luma 255: greys just below 255 lose a level in red",
         [](CFwImage& i) { i.ReplaceLuma(255.0); },
         {{255, 178, 178}, {255, 255, 255}, {255, 255, 255}, {148, 255, 208}, {255, 255, 255}, {254, 255, 255}}},
        {"luma 250: red clamped",
         [](CFwImage& i) { i.ReplaceLuma(250.0); },
         {{255, 173, 173}, {250, 250, 250}, {250, 250, 250}, {143, 255, 203}, {250, 250, 250}, {249, 250, 250}}},
        {"hue 1 rad: the residue of (1, 1, 1) shows",
         [](CFwImage& i) { i.ReplaceHue(1.0); },
         {{239, 0, 181}, {100, 100, 100}, {1, 0, 1}, {235, 75, 199}, {0, 0, 0}, {192, 192, 192}}},
        {"hue of the slider at 1: a grey residue again",
         [](CFwImage& i) { i.ReplaceHue(-1 * (3.14 - 1 * 0.0628)); },
         {{64, 118, 0}, {100, 100, 100}, {0, 0, 0}, {129, 162, 20}, {0, 0, 0}, {192, 192, 191}}},
        {"luma and chroma: greys take the residues' direction, black leans to blue",
         [](CFwImage& i) { i.ReplaceLumaAndChroma(40.0, 100.0); },
         {{136, 84, 84}, {100, 92, 140}, {95, 95, 139}, {63, 121, 83}, {100, 92, 140}, {60, 120, 100}}},
    };
    for (const Case& c : cases) {
        CFwImage img;
        setRow(img, kPixels);
        c.run(img);
        EXPECT_EQ(workRow(img), c.expected) << c.what;
    }
}

TEST(PhotoEditEmphasis, MeansAreThoseOfTheMeanColour)
{
    CFwImage img;
    setBackground(img, 2, 2, [](int x, int, int c) { return c == (x == 0 ? 2 : 1) ? 255 : 0; }); // red | green
    // The background's mean colour: half red and half green, no blue.
    const double mR = 127.5, mG = 127.5, mB = 0.0;
    EXPECT_EQ(img.MeanLuma(), mB * 0.11 + mG * 0.59 + mR * 0.3);
    // U and V come from the mean colour, so the chroma is the radius of the mean, not the mean of
    // each pixel's radius.
    const double U = mR * 0.7 - mG * 0.59 - mB * 0.11, V = mB * 0.89 - (mR * 0.3 + mG * 0.59);
    EXPECT_EQ(img.MeanChroma(), std::sqrt(V * V + U * U));
    EXPECT_NEAR(img.MeanChroma(), 114.34, 0.01) << "not the mean of the two radii (about 203)";

    // With no pixels to average, both means are NaN.
    CFwImage empty;
    EXPECT_TRUE(std::isnan(empty.MeanLuma()));
    EXPECT_TRUE(std::isnan(empty.MeanChroma()));
}

TEST(PhotoEditEmphasis, PreviewTwinsWriteOnlyTheRectangle)
{
    using Twin = void (*)(CFwImage&, int, int, int, int);
    // Each twin is wrapped with its strength fixed, so one loop runs all four with the same
    // rectangles.
    const Twin twins[] = {
        [](CFwImage& i, int x, int y, int w, int h) { i.ReplaceChromaPreview(0.0, x, y, w, h); },
        [](CFwImage& i, int x, int y, int w, int h) { i.ReplaceLumaPreview(255.0, x, y, w, h); },
        [](CFwImage& i, int x, int y, int w, int h) { i.ReplaceHuePreview(1.0, x, y, w, h); },
        [](CFwImage& i, int x, int y, int w, int h) { i.ReplaceLumaAndChromaPreview(40.0, 100.0, x, y, w, h); },
    };
    for (const Twin& twin : twins) {
        CFwImage img;
        setBackground(img, 13, 12, [](int x, int y, int c) { return 20 * x + 7 * y + 31 * c; });
        img.workPixels = makePlane(13, 12, [](int, int, int) { return 9; });
        CFwImage whole;
        setBackground(whole, 13, 12, [](int x, int y, int c) { return 20 * x + 7 * y + 31 * c; });
        whole.workPixels = makePlane(13, 12, [](int, int, int) { return 9; });
        // The full-picture rectangle gives the reference bytes, so inside the smaller rectangle
        // the twin must match its own whole-picture result.
        twin(whole, 0, 0, 13, 12);
        twin(img, 2, 1, 10, 10);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 13; ++x) {
                // The rectangle at (2, 1), 10 by 10, covers columns 2 .. 11 and rows 1 .. 10.
                const bool inside = x >= 2 && x < 12 && y >= 1 && y < 11;
                EXPECT_EQ(rgbAt(img.workPixels, x, y), (inside ? rgbAt(whole.workPixels, x, y) : Rgb{9, 9, 9}))
                    << x << " " << y;
            }
        twin(img, 5, 5, 9, 1); // one column too far: nothing
        twin(img, 5, 5, -3, 4);
        // Column 12 lay outside the first rectangle; had the two calls above been clipped and run,
        // the first would have written this pixel.
        EXPECT_EQ(rgbAt(img.workPixels, 12, 5), (Rgb{9, 9, 9}));
    }
}

TEST(PhotoEditEmphasis, KernelsWithoutAFittingWorkPlaneDoNothing)
{
    CFwImage img;
    setRow(img, kPixels);
    // A work plane of 2 pixels against a background 6 wide: both kernels return without writing,
    // so pixel 1 keeps its 9.
    img.workPixels = makePlane(2, 1, [](int, int, int) { return 9; });
    img.ReplaceChroma(0.0);
    img.ReplaceLumaAndChroma(1.0, 2.0);
    EXPECT_EQ(rgbAt(img.workPixels, 1, 0), (Rgb{9, 9, 9}));
}
