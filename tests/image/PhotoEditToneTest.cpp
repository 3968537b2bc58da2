// Tone kernels: the summation orders that decide grey values and picks, the
// merges, the negative and the fill, and what the preview twins touch.
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// One pixel per entry: background and work plane from (red, green, blue)
// pairs, display 5.
void setPairs(CFwImage& img, const std::vector<Rgb>& back, const std::vector<Rgb>& work)
{
    // Plane bytes hold each pixel as (blue, green, red), so channel c reads entry 2 - c of the
    // pair. The width comes from back alone, so work needs at least as many entries. The display
    // is filled with 5 so a test can tell which pixels a kernel wrote.
    const int w = static_cast<int>(back.size());
    setBackground(img, w, 1, [&](int x, int, int c) { return back[static_cast<std::size_t>(x)][2 - c]; });
    img.workPixels = makePlane(w, 1, [&](int x, int, int c) { return work[static_cast<std::size_t>(x)][2 - c]; });
    img.dispPixels = makePlane(w, 1, [](int, int, int) { return 5; });
}

// Reads only row 0, one (red, green, blue) per column, which matches the one-row pictures setPairs
// builds.
std::vector<Rgb> rowOf(const Plane& p)
{
    std::vector<Rgb> out;
    for (int x = 0; x < p.width(); ++x)
        out.push_back(rgbAt(p, x, 0));
    return out;
}

// Walks size() bytes rather than width times 3, so a nonzero fill byte also makes it false.
bool allZero(const Plane& p)
{
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// A 12 x 11 picture: background from a pattern, work 9, display 5.
void setPicture(CFwImage& img)
{
    // Each channel gets its own value, e.g. pixel (1, 2) has channel 0 = 23 + 82 = 105 and channel
    // 1 = 175, so the merges, negative and grey give different answers per pixel.
    setBackground(img, 12, 11, [](int x, int y, int c) { return (x * 23 + y * 41 + c * 70) % 256; });
    img.workPixels = makePlane(12, 11, [](int, int, int) { return 9; });
    img.dispPixels = makePlane(12, 11, [](int, int, int) { return 5; });
}

} // namespace

// Pairs 2 and 3 tie (0.3 * 59 = 0.59 * 30 = 17.7 and 0.3 * 11 = 0.11 * 30 = 3.3), and the work
// pixel wins for both lighter and darker. Pair 4 splits: lighter keeps work (0, 0, 59) and darker
// keeps background (0, 11, 0). If the lumas were rounded, that pair would become a tie.
TEST(PhotoEditTone, PicksCompareUnroundedLumasAndTieToTheWorkPixel)
{
    // Pairs: the same colour; equal lumas of two colours (17.7 and 3.3); and
    // a background luma one bit below the work luma (6.489999999999999 < 6.49).
    const std::vector<Rgb> back = {{40, 80, 120}, {59, 0, 0}, {11, 0, 0}, {0, 11, 0}, {200, 200, 200}};
    const std::vector<Rgb> work = {{40, 80, 120}, {0, 30, 0}, {0, 0, 30}, {0, 0, 59}, {10, 10, 10}};
    struct Case {
        bool lighter, preview;
        std::vector<Rgb> expected;
    };
    // The preview rectangle 0, 0, 5, 1 covers all five pixels, so each twin must match its
    // whole-picture kernel exactly.
    const Case cases[] = {
        {true, false, {{40, 80, 120}, {0, 30, 0}, {0, 0, 30}, {0, 0, 59}, {200, 200, 200}}},
        {false, false, {{40, 80, 120}, {0, 30, 0}, {0, 0, 30}, {0, 11, 0}, {10, 10, 10}}},
        {true, true, {{40, 80, 120}, {0, 30, 0}, {0, 0, 30}, {0, 0, 59}, {200, 200, 200}}},
        {false, true, {{40, 80, 120}, {0, 30, 0}, {0, 0, 30}, {0, 11, 0}, {10, 10, 10}}},
    };
    for (const Case& c : cases) {
        CFwImage img;
        setPairs(img, back, work);
        if (c.preview)
            img.PickLighterOrDarkerPixelPreview(c.lighter, 0, 0, 5, 1);
        else
            img.PickLighterOrDarkerPixel(c.lighter);
        EXPECT_EQ(rowOf(img.dispPixels), c.expected) << c.lighter << c.preview;
        // Both the kernel and its twin leave the work plane all zero, fill bytes included.
        EXPECT_TRUE(allZero(img.workPixels));
    }
}

// Truncation makes the summation order visible. (30, 200, 90) gives 9 + 118 + 9.9 = 136.9, which
// becomes 136 in every kernel. For (1, 1, 1) and (23, 23, 23), some orders land just below the
// whole number and drop by one: GreyToWork and the display twin give 0 and 23, while GreyDisplay
// gives 1 and 22.
TEST(PhotoEditTone, GreyValuesFollowEachKernelsSummationOrder)
{
    const std::vector<Rgb> greys = {{1, 1, 1}, {23, 23, 23}, {255, 255, 255}, {30, 200, 90}};
    CFwImage img;
    setPairs(img, greys, greys);
    img.GreyToWork();
    EXPECT_EQ(rowOf(img.workPixels), (std::vector<Rgb>{{0, 0, 0}, {23, 23, 23}, {255, 255, 255}, {136, 136, 136}}));

    setPairs(img, greys, greys);
    // The display gets the same greys, and the twin starts from a clone, so both display kernels
    // read identical input.
    img.dispPixels = makePlane(4, 1, [&](int x, int, int c) { return greys[static_cast<std::size_t>(x)][2 - c]; });
    CFwImage twin;
    setPairs(twin, greys, greys);
    twin.dispPixels = img.dispPixels.clone();
    img.GreyDisplay();
    twin.GreyDisplayPreview(0, 0, 4, 1);
    EXPECT_EQ(rowOf(img.dispPixels), (std::vector<Rgb>{{1, 1, 1}, {22, 22, 22}, {255, 255, 255}, {136, 136, 136}}));
    EXPECT_EQ(rowOf(twin.dispPixels), (std::vector<Rgb>{{0, 0, 0}, {23, 23, 23}, {255, 255, 255}, {136, 136, 136}}));
}

TEST(PhotoEditTone, MergesNegativeAndFill)
{
    const std::vector<Rgb> back = {{10, 200, 30}, {0, 255, 128}};
    const std::vector<Rgb> work = {{20, 100, 30}, {0, 0, 0}};
    CFwImage img;
    setPairs(img, back, work);
    // Lighter keeps the larger byte per channel: (10, 200, 30) against (20, 100, 30) gives (20,
    // 200, 30).
    img.MergeLighterOrDarker(true);
    EXPECT_EQ(rowOf(img.workPixels), (std::vector<Rgb>{{20, 200, 30}, {0, 255, 128}}));
    setPairs(img, back, work);
    img.MergeLighterOrDarker(false);
    EXPECT_EQ(rowOf(img.workPixels), (std::vector<Rgb>{{10, 100, 30}, {0, 0, 0}}));

    // The negative is taken of the background, not of the darker merge just written: 255 - (10,
    // 200, 30) = (245, 55, 225).
    img.NegativeToWork();
    EXPECT_EQ(rowOf(img.workPixels), (std::vector<Rgb>{{245, 55, 225}, {255, 0, 127}}));

    // The complement of a white light fills zeros: the blend then brightens
    // by 1 + k; of a black one 255, and the blend darkens.
    img.FillWork(255 - 255, 255 - 255, 255 - 255);
    EXPECT_EQ(rowOf(img.workPixels), (std::vector<Rgb>{{0, 0, 0}, {0, 0, 0}}));
    // With a zero work plane the display becomes the background times 1.5, clamped: 10 -> 15, 200
    // -> 255 (300 clamped), 128 -> 192.
    img.BlendWithStrength(0.5);
    EXPECT_EQ(rowOf(img.dispPixels), (std::vector<Rgb>{{15, 255, 45}, {0, 255, 192}}));
    setPairs(img, back, work);
    img.FillWork(1, 2, 3);
    EXPECT_EQ(rowOf(img.workPixels), (std::vector<Rgb>{{1, 2, 3}, {1, 2, 3}}));
    // Byte 6 of row 0 is the first byte past the two pixels. It keeps its fill value.
    EXPECT_EQ(img.workPixels.row(0)[6], 0xEE) << "fill bytes are not pixels";
}

TEST(PhotoEditTone, PreviewTwinsTouchOnlyTheRectangle)
{
    using Twin = void (*)(CFwImage&, int, int, int, int);
    struct Case {
        const char* what;
        Twin twin;
        void (*whole)(CFwImage&);
        // Chooses which plane is snapshotted and compared: the pick and the grey display write the
        // display, the others the work plane.
        bool display; // writes the display rather than the work plane
    };
    const Case cases[] = {
        {"merge", [](CFwImage& i, int x, int y, int w, int h) { i.MergeLighterOrDarkerPreview(true, x, y, w, h); },
         [](CFwImage& i) { i.MergeLighterOrDarker(true); }, false},
        {"negative", [](CFwImage& i, int x, int y, int w, int h) { i.NegativeToWorkPreview(x, y, w, h); },
         [](CFwImage& i) { i.NegativeToWork(); }, false},
        {"grey", [](CFwImage& i, int x, int y, int w, int h) { i.GreyToWorkPreview(x, y, w, h); },
         [](CFwImage& i) { i.GreyToWork(); }, false},
        {"fill", [](CFwImage& i, int x, int y, int w, int h) { i.FillWorkPreview(7, 8, 200, x, y, w, h); },
         [](CFwImage& i) { i.FillWork(7, 8, 200); }, false},
        {"grey display", [](CFwImage& i, int x, int y, int w, int h) { i.GreyDisplayPreview(x, y, w, h); },
         [](CFwImage& i) { i.GreyDisplay(); }, true},
        {"pick", [](CFwImage& i, int x, int y, int w, int h) { i.PickLighterOrDarkerPixelPreview(false, x, y, w, h); },
         [](CFwImage& i) { i.PickLighterOrDarkerPixel(false); }, true},
    };
    for (const Case& c : cases) {
        CFwImage img, whole;
        setPicture(img);
        setPicture(whole);
        // A display that varies per pixel (3x + 5y) makes the pick and grey display results differ
        // across the rectangle.
        img.dispPixels = makePlane(12, 11, [](int x, int y, int) { return 3 * x + 5 * y; });
        whole.dispPixels = img.dispPixels.clone();
        // The snapshot is taken before the twin runs. It is the reference for every pixel outside
        // the rectangle.
        const Plane before = (c.display ? img.dispPixels : img.workPixels).clone();
        // Columns 1 to 10 and rows 2 to 9, leaving a one-pixel border on the left and right, two
        // rows below and one row above.
        c.twin(img, 1, 2, 10, 8);
        c.whole(whole);
        const Plane& got = c.display ? img.dispPixels : img.workPixels;
        const Plane& full = c.display ? whole.dispPixels : whole.workPixels;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= 1 && x < 11 && y >= 2 && y < 10;
                // The grey display twin adds in its own order: compare it
                // only where it is changed.
                if (!inside) {
                    EXPECT_EQ(rgbAt(got, x, y), rgbAt(before, x, y)) << c.what << " " << x << " " << y;
                } else if (c.what != std::string("grey display")) {
                    EXPECT_EQ(rgbAt(got, x, y), rgbAt(full, x, y)) << c.what << " " << x << " " << y;
                }
            }
    }

    // An empty rectangle changes nothing but the pick's whole-plane clear; a
    // rectangle reaching outside changes nothing at all.
    CFwImage img;
    setPicture(img);
    // Rows 3 to 11 reach past the 11-row picture. The pick then clears nothing: work (0, 0) stays
    // 9 and display (0, 3) stays 5.
    img.PickLighterOrDarkerPixelPreview(true, 0, 3, 12, 9);
    // A zero width leaves the work plane as it was.
    img.NegativeToWorkPreview(0, 0, 0, 5);
    EXPECT_EQ(rgbAt(img.workPixels, 0, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 3), (Rgb{5, 5, 5}));
    // An empty rectangle still clears the whole work plane, but it writes no display pixel.
    img.PickLighterOrDarkerPixelPreview(true, 4, 4, 0, 0);
    EXPECT_TRUE(allZero(img.workPixels));
    EXPECT_EQ(rgbAt(img.dispPixels, 4, 4), (Rgb{5, 5, 5}));
}
