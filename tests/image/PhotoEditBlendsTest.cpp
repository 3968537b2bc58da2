// The photo edits' planes and strength blends: exact bytes of the three
// blends, what the preview twins touch, the clears and the Cancel round trip,
// and planes that do not fit the picture.
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testing_support;

namespace {

// Background, work plane and display from one value each.
void setPlanes(CFwImage& img, int w, int h, int back, int work, int disp)
{
    // Only the background goes through the support helper; the work plane and display are made w
    // by h to match it, so every blend finds fitting planes unless a test replaces one afterwards.
    setGreyBackground(img, w, h, back);
    img.workPixels = makePlane(w, h, [work](int, int, int) { return work; });
    img.dispPixels = makePlane(w, h, [disp](int, int, int) { return disp; });
}

// Copies every byte from data() to data() + size(), so the fill bytes between rows are compared
// along with the pixels.
std::vector<BYTE> bytes(const Plane& p)
{
    return {p.data(), p.data() + p.size()};
}

// Looks at every byte, fill bytes included; a plane of size 0 gives true.
bool allZero(const Plane& p)
{
    for (BYTE b : bytes(p))
        if (b != 0)
            return false;
    return true;
}

} // namespace

TEST(PhotoEditPlanes, ClearsAllocateZeroPlanesOfThePictureSizeAndCopiesMoveWholePlanes)
{
    CFwImage img;
    // Each pixel and channel gets its own value, so a copy that shifts or drops bytes would show
    // in the comparisons below.
    setDisplay(img, 5, 3, [](int x, int y, int c) { return x * 40 + y * 7 + c; });
    // A 2 x 2 work plane on a 5 x 3 picture: ClearWork has to allocate a plane of the picture's
    // size, not just zero the old one.
    img.workPixels = makePlane(2, 2, [](int, int, int) { return 9; });
    img.ClearWork();
    img.ClearSave();
    for (const Plane* p : {&img.workPixels, &img.savePixels}) {
        EXPECT_TRUE(p->fits(5, 3));
        EXPECT_TRUE(allZero(*p));
    }
    img.CopyDispToSave();
    EXPECT_EQ(bytes(img.savePixels), bytes(img.dispPixels)) << "fill bytes included";
    const auto before = bytes(img.dispPixels);
    // Two bytes are spoiled, the first byte and byte 14 of row 2 (the last pixel byte of a 5-pixel
    // row), so the restore has to rewrite both ends of the plane.
    img.dispPixels.data()[0] = 1;
    img.dispPixels.row(2)[14] = 2;
    img.CopySaveToDisp();
    EXPECT_EQ(bytes(img.dispPixels), before);

    // A save plane of another size counts as absent: neither copy runs.
    img.savePixels = makePlane(4, 3, [](int, int, int) { return 77; });
    img.CopyDispToSave();
    img.CopySaveToDisp();
    // The display still matches before; had CopySaveToDisp run, it would hold the 77s of the new
    // save plane.
    EXPECT_EQ(bytes(img.dispPixels), before);
    // The save plane keeps its 77, so CopyDispToSave did not write into it either.
    EXPECT_EQ(img.savePixels.row(0)[0], 77);
}

TEST(PhotoEditPlanes, PlainBlendClampsTruncatesAndClearsTheWorkPlane)
{
    struct Case {
        int back, work;
        double k;
        int expected;
    };
    // The display gets back + k * (back - work): 128 + 0.25 * (128 - 64) = 144, 200 + 1.0 * 100 =
    // 300 clamped to 255, and k = -1 cancels the background down to the work value.
    const Case cases[] = {
        {200, 100, 1.0, 255}, // 300 clamped
        {50, 200, 1.0, 0},    // -100 clamped
        {100, 101, 0.5, 99},  // 99.5 truncated
        {37, 250, 0.0, 37},   // k = 0: the background
        {10, 77, -1.0, 77},   // k = -1: the work plane
        {128, 64, 0.25, 144},
    };
    for (const Case& c : cases) {
        CFwImage img;
        // The display starts at 5 everywhere, so a pixel the blend skipped would still read 5.
        setPlanes(img, 3, 2, c.back, c.work, 5);
        img.BlendWithStrength(c.k);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{c.expected, c.expected, c.expected}))
                    << c.back << " " << c.work << " " << c.k;
        EXPECT_TRUE(allZero(img.workPixels));
        // A row of 3 pixels has pixel bytes 0 .. 8; byte 9 is the first fill byte and must keep
        // 0xEE.
        EXPECT_EQ(img.dispPixels.row(1)[9], 0xEE) << "fill bytes are not pixels";
    }
}

TEST(PhotoEditPlanes, BrightAndDarkBlendsWeightByTheBackgroundsLuma)
{
    // The weight comes from the background pixel, not from the work plane.
    struct Case {
        bool bright;
        int back, work;
        double k;
        int expected;
    };
    // For a grey background the luma is its value; the bright blend scales k by luma / 255 and the
    // dark one by 1 - luma / 255 before the plain blend. At 51 the dark t is 0.8, so k 0.25
    // becomes 0.2 and 51 + 0.2 * (51 - 255) = 10.2, truncated to 10.
    const Case cases[] = {
        {true, 0, 200, 3.0, 0},      // black: t = 0, the background kept
        {false, 255, 0, -3.0, 255},  // white: t = 0 for the dark blend
        {true, 255, 0, -0.5, 127},   // white: the full k, 127.5 truncated
        {false, 0, 200, -0.5, 100},  // black: the full k
        {true, 51, 255, -0.5, 71},   // t = 0.2: 51 * 0.9 + 25.5 = 71.4
        {false, 51, 255, 0.25, 10},  // t = 0.8: 51 * 1.2 - 51 = 10.2
    };
    for (const Case& c : cases) {
        CFwImage img;
        setPlanes(img, 2, 2, c.back, c.work, 5);
        if (c.bright)
            img.BlendBrightWithStrength(c.k);
        else
            img.BlendDarkWithStrength(c.k);
        EXPECT_EQ(rgbAt(img.dispPixels, 1, 1), (Rgb{c.expected, c.expected, c.expected}))
            << c.bright << " " << c.back << " " << c.work << " " << c.k;
        EXPECT_TRUE(allZero(img.workPixels));
    }
}

TEST(PhotoEditPlanes, PreviewTwinsBlendOnlyTheRectangleAndClearTheWholeWorkPlane)
{
    using Blend = void (CFwImage::*)(double, int, int, int, int);
    for (Blend blend : {&CFwImage::BlendWithStrengthPreview, &CFwImage::BlendBrightWithStrengthPreview,
                        &CFwImage::BlendDarkWithStrengthPreview}) {
        CFwImage img;
        setPlanes(img, 14, 12, 100, 160, 7);
        (img.*blend)(-1.0, 3, 1, 10, 10);
        // The rectangle at (3, 1), 10 by 10, covers columns 3 .. 12 and rows 1 .. 10: 100 pixels,
        // all of which must change while the rest keep 7.
        int changed = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 14; ++x) {
                const bool inside = x >= 3 && x < 13 && y >= 1 && y < 11;
                if (!inside) {
                    EXPECT_EQ(rgbAt(img.dispPixels, x, y), (Rgb{7, 7, 7})) << x << " " << y;
                }
                changed += rgbAt(img.dispPixels, x, y) != Rgb{7, 7, 7};
            }
        EXPECT_EQ(changed, 100);
        EXPECT_TRUE(allZero(img.workPixels));
    }

    CFwImage img;
    setPlanes(img, 4, 4, 100, 160, 7);
    // The rectangle (1, 1) of size 3 ends at the picture's last row and column, so pixel (3, 3) is
    // the last one it covers.
    img.BlendWithStrengthPreview(-1.0, 1, 1, 3, 3);
    EXPECT_EQ(rgbAt(img.dispPixels, 3, 3), (Rgb{160, 160, 160})) << "k = -1 takes the work plane";

    // An empty rectangle blends nothing but still clears the work plane.
    setPlanes(img, 4, 4, 100, 160, 7);
    img.BlendWithStrengthPreview(1.0, 9, 9, 0, 3);
    EXPECT_EQ(rgbAt(img.dispPixels, 0, 0), (Rgb{7, 7, 7}));
    EXPECT_TRUE(allZero(img.workPixels));
}

TEST(PhotoEditPlanes, BlendsWithoutFittingPlanesOrWithARectangleOutsideDoNothing)
{
    // Both the display and the work plane are checked; a work plane still at 160 shows that the
    // method returned before clearing it.
    const auto untouched = [](const CFwImage& img) {
        return rgbAt(img.dispPixels, 0, 0) == Rgb{7, 7, 7} && rgbAt(img.workPixels, 0, 0) == Rgb{160, 160, 160};
    };
    struct Case {
        const char* what;
        int x, y, w, h;
    };
    // Each 2 x 2 rectangle passes an edge by one pixel and is not clipped: the whole call does
    // nothing. The last case's end x + w lies past the int range.
    const Case outside[] = {{"left", -1, 0, 2, 2}, {"bottom", 0, -1, 2, 2}, {"right", 3, 0, 2, 2},
                            {"top", 0, 3, 2, 2},   {"huge", 1, 1, 2147483647, 1}};
    for (const Case& c : outside) {
        CFwImage img;
        setPlanes(img, 4, 4, 100, 160, 7);
        img.BlendWithStrengthPreview(1.0, c.x, c.y, c.w, c.h);
        img.BlendDarkWithStrengthPreview(1.0, c.x, c.y, c.w, c.h);
        EXPECT_TRUE(untouched(img)) << c.what;
    }

    CFwImage img;
    setPlanes(img, 4, 4, 100, 160, 7);
    // Only the background changes size (4 x 3 against a 4 x 4 picture); that alone stops the
    // whole-picture blend and the bright twin, even for a rectangle inside the picture.
    img.backPixels = makePlane(4, 3, [](int, int, int) { return 100; });
    img.BlendWithStrength(1.0);
    img.BlendBrightWithStrengthPreview(1.0, 0, 0, 1, 1);
    EXPECT_TRUE(untouched(img)) << "background of another size";
    setPlanes(img, 4, 4, 100, 160, 7);
    // An empty Plane converts to false, and the blend neither allocates a display nor clears the
    // work plane.
    img.dispPixels = Plane();
    img.BlendBrightWithStrength(1.0);
    EXPECT_FALSE(img.dispPixels);
    EXPECT_EQ(rgbAt(img.workPixels, 0, 0), (Rgb{160, 160, 160})) << "no display";
}

TEST(PhotoEditPlanes, CancelAfterPreviewsRestoresEveryDisplayByte)
{
    CFwImage img;
    setPlanes(img, 6, 5, 90, 0, 0);
    img.dispPixels = makePlane(6, 5, [](int x, int y, int c) { return 10 * x + 3 * y + c; });
    const auto before = bytes(img.dispPixels);
    // The order of a photo edit's start: the display becomes the background, the work and save
    // planes are zeroed, and the save plane takes the display to restore on Cancel.
    img.CopyDispToBack();
    img.ClearWork();
    img.ClearSave();
    img.CopyDispToSave();
    // With a zero work plane and k = 2 each background byte v becomes 3 v, clamped, so the display
    // changes; the dark twin then writes again over a smaller rectangle.
    img.BlendWithStrengthPreview(2.0, 0, 0, 6, 5);
    img.BlendDarkWithStrengthPreview(-0.5, 1, 1, 2, 2);
    EXPECT_NE(bytes(img.dispPixels), before);
    img.CopySaveToDisp();
    EXPECT_EQ(bytes(img.dispPixels), before);
}
