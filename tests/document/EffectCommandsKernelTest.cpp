// The kernel filter commands: each row opens its dialog in its mode, builds
// its kernel from the dialog's values and convolves with it, records one step
// with its name and sets its progress range. The expected kernels are written
// out here from the tables, not taken from the code under test.
#include "EffectRunnerTestSupport.h"

#include "CDextrelDoc.h"
#include "DialogRecord.h"
#include "KernelValues.h"
#include "ResourceIds.h"

#include <algorithm>
#include <array>
#include <functional>

using namespace effect_testing;

namespace {

// Progress ranges below are multiples of kH, so one image height is 18.
constexpr int kW = 26;
constexpr int kH = 18;

// The 11 x 11 pyramid: 8 - round(distance from the centre).
constexpr short kPyramid[11][11] = {
    {1, 2, 2, 3, 3, 3, 3, 3, 2, 2, 1}, {2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 2}, {2, 3, 4, 4, 5, 5, 5, 4, 4, 3, 2},
    {3, 4, 4, 5, 6, 6, 6, 5, 4, 4, 3}, {3, 4, 5, 6, 7, 7, 7, 6, 5, 4, 3}, {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3},
    {3, 4, 5, 6, 7, 7, 7, 6, 5, 4, 3}, {3, 4, 4, 5, 6, 6, 6, 5, 4, 4, 3}, {2, 3, 4, 4, 5, 5, 5, 4, 4, 3, 2},
    {2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 2}, {1, 2, 2, 3, 3, 3, 3, 3, 2, 2, 1},
};

// The central (2s + 1) x (2s + 1) part of the pyramid.
std::vector<short> pyramidPart(int s)
{
    // Rows and columns 5 - s to 5 + s of the pyramid. s = 1 gives the centre 8 and its eight 7s,
    // which sum to 64. s = 5 gives the whole table, which sums to 472. These are the blur divisors
    // below.
    std::vector<short> k;
    for (int r = 5 - s; r <= 5 + s; ++r)
        for (int c = 5 - s; c <= 5 + s; ++c)
            k.push_back(kPyramid[r][c]);
    return k;
}

// An 11 x 11 kernel of zeros with weight at each (row, column), stored at row x 11 + column; (5,
// 0) lands at 55.
std::vector<short> cells11(std::initializer_list<std::pair<int, int>> at, short weight = 1)
{
    std::vector<short> k(121, 0);
    for (auto [r, c] : at)
        k[static_cast<std::size_t>(r * 11 + c)] = weight;
    return k;
}

class KernelCommands : public EffectFixture {
protected:
    void freshPicture()
    {
        doc->m_pImage = patternPicture(kW, kH);
    }

    // methodDisplay builds its own picture, so expected kernels never come from the command path.
    static Bytes expectedDisplay(const Method& method) { return methodDisplay(kW, kH, method); }

    // A kernel row also leaves no over plane behind.
    void runAndCheck(int id, const char* dialog, int mode, std::vector<int> values, const char* name, int high,
                     const Method& method)
    {
        checkRow({id, dialog, mode, std::move(values), name, high, method}, kW, kH);
        // Commands that convolve on the over plane must release it once they finish.
        EXPECT_TRUE(doc->m_pImage->IsOverEmpty()) << id << " " << name;
    }
};

// 2 x 18 = 36 and 10 x 18 = 180.
constexpr int kTwiceH = 2 * kH;
constexpr int kStagedH = 10 * kH;

// The kernel is captured by value so that k.data() stays valid when the method is called later.
Method convolve(std::vector<short> k, int n, int divisor)
{
    return [k, n, divisor](CFwImage& i) { i.Convolve(k.data(), n, divisor); };
}

TEST_F(KernelCommands, DialogRowsBuildTheirKernelsFromTheSlider)
{
    // Sharpen keeps its weights summing to the divisor. s = 1 gives centre 13 and divisor 5, since
    // 13 - 8 = 5. s = 5 gives centre 9 and divisor 1. Gaussian blur uses 26 + 2 x 18 = 62. Each
    // shake-direction kernel divides by the number of its cells: 2 for a line, 4 for the corners
    // or the midpoints.
    const RowCase table[] = {
        {ID_FILTER_BLUR, "CBlurDlg", 1, recordValues(BlurValues{1}), "ぼかし", kTwiceH,
         convolve(pyramidPart(1), 3, 64)},
        {ID_FILTER_BLUR, "CBlurDlg", 1, recordValues(BlurValues{5}), "ぼかし", kTwiceH,
         convolve(pyramidPart(5), 11, 472)},
        {ID_FILTER_SHARPEN, "CBlurDlg", 2, recordValues(BlurValues{1}), "シャープ", kTwiceH,
         convolve({-1, -1, -1, -1, 13, -1, -1, -1, -1}, 3, 5)},
        {ID_FILTER_SHARPEN, "CBlurDlg", 2, recordValues(BlurValues{5}), "シャープ", kTwiceH,
         convolve({-1, -1, -1, -1, 9, -1, -1, -1, -1}, 3, 1)},
        {ID_FILTER_GAUSSIAN_BLUR, "CBlurDlg", 4, recordValues(BlurValues{7}), "ガウスぼかし", kW + 2 * kH,
         [](CFwImage& i) { i.GaussianBlur(7.0); }},
        // 縦横四方 takes the corners, 斜め四方 the edge midpoints.
        {ID_FILTER_SHAKE_DIRECTION, "CShakeDirectionDlg", 0, recordValues(ShakeDirectionValues{0}), "ぶれ", kStagedH,
         convolve(cells11({{5, 0}, {5, 10}}), 11, 2)},
        {ID_FILTER_SHAKE_DIRECTION, "CShakeDirectionDlg", 0, recordValues(ShakeDirectionValues{3}), "ぶれ", kStagedH,
         convolve(cells11({{0, 10}, {10, 0}}), 11, 2)},
        {ID_FILTER_SHAKE_DIRECTION, "CShakeDirectionDlg", 0, recordValues(ShakeDirectionValues{4}), "ぶれ", kStagedH,
         convolve(cells11({{0, 0}, {0, 10}, {10, 0}, {10, 10}}), 11, 4)},
        {ID_FILTER_SHAKE_DIRECTION, "CShakeDirectionDlg", 0, recordValues(ShakeDirectionValues{5}), "ぶれ", kStagedH,
         convolve(cells11({{0, 5}, {5, 0}, {5, 10}, {10, 5}}), 11, 4)},
    };
    for (const auto& c : table)
        runAndCheck(c.id, c.dialog, c.mode, c.values, c.name, c.high, c.method);
}

TEST_F(KernelCommands, CustomFilterTakesTheGridBottomRowFirst)
{
    // The opening grid (centre 1, divisor 1) keeps the picture and still
    // records a step.
    std::vector<int> identity(121, 0);
    // Index 60 is the centre of 11 x 11 (5 x 11 + 5).
    identity[60] = 1;
    // The 122nd value is the divisor.
    identity.push_back(1);
    freshPicture();
    const Bytes before = display();
    // An identity grid changes nothing yet still records a step.
    runAndCheck(ID_FILTER_CUSTOM, "CCustomFilterDlg", 0, identity, "カスタムフィルタ", kTwiceH, [](CFwImage&) {});
    EXPECT_EQ(display(), before);

    // A 1 in the grid's top row, centre column, is the kernel's last row.
    std::vector<int> top(121, 0);
    // Grid row 0, column 5. The command flips rows, so it lands on kernel row 10.
    top[5] = 1;
    top.push_back(1);
    runAndCheck(ID_FILTER_CUSTOM, "CCustomFilterDlg", 0, top, "カスタムフィルタ", kTwiceH,
                convolve(cells11({{10, 5}}), 11, 1));
    // Weights keep their low 16 bits; the divisor is taken as given.
    std::vector<int> wide(121, 0);
    // 65539 kept in a short becomes 3; the divisor 2 is passed unchanged.
    wide[60] = 65536 + 3;
    wide.push_back(2);
    runAndCheck(ID_FILTER_CUSTOM, "CCustomFilterDlg", 0, wide, "カスタムフィルタ", kTwiceH,
                convolve(cells11({{5, 5}}, 3), 11, 2));
}

TEST_F(KernelCommands, StrongBlurAndFlowPassOverTheOverPlaneAndReleaseIt)
{
    const std::vector<short> pyramid = pyramidPart(5);
    for (int s : {1, 5}) {
        // The kernel is the full pyramid over 472 whatever s is. s sets the passes, s + 1 of them,
        // and the range, (s + 2) x 18: 54 for s = 1, 126 for s = 5.
        runAndCheck(ID_FILTER_BLUR_STRONG, "CBlurDlg", 3, recordValues(BlurValues{s}), "ぼかし強", (s + 2) * kH,
                    [&](CFwImage& i) {
            // Strong blur starts the over plane from the display.
            i.CopyDispToOver();
            for (int pass = 0; pass <= s; ++pass)
                i.ConvolveOverInPlace(pyramid.data(), 11, 472);
            i.CopyOverToDisp();
        });
    }
    // 角度 2: the line climbs one row every two columns.
    const std::vector<short> rising = [] {
        // Column c of the line sits on row rows[c]; the weights sum to 58, the divisor used below.
        const int rows[11] = {3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7};
        const short weights[11] = {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3};
        std::vector<short> k(121, 0);
        for (int c = 0; c < 11; ++c)
            k[static_cast<std::size_t>(rows[c] * 11 + c)] = weights[c];
        return k;
    }();
    const auto flow = [](std::vector<short> k, int s) {
        return [k, s](CFwImage& i) {
            // Unlike strong blur, flow starts the over plane from the background.
            i.CopyBackToOver();
            for (int pass = 0; pass <= s; ++pass)
                i.ConvolveOverInPlace(k.data(), 11, 58);
            i.CopyOverToDisp();
        };
    };
    // Three passes with range (3 + 2) x 18 = 90.
    runAndCheck(ID_FILTER_FLOW, "CPhotoFilterDlg", 5, recordValues(PhotoFilterValues{2, 3}), "流れるように", 5 * kH, flow(rising, 3));
    // 角度 9 is 角度 1: the middle row.
    std::vector<short> level(121, 0);
    const short weights[11] = {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3};
    // Index 55 + c is row 5, the middle row.
    for (int c = 0; c < 11; ++c)
        level[static_cast<std::size_t>(55 + c)] = weights[c];
    runAndCheck(ID_FILTER_FLOW, "CPhotoFilterDlg", 5, recordValues(PhotoFilterValues{9, 1}), "流れるように", 3 * kH, flow(level, 1));
    runAndCheck(ID_FILTER_FLOW, "CPhotoFilterDlg", 5, recordValues(PhotoFilterValues{1, 1}), "流れるように", 3 * kH, flow(level, 1));
}

TEST_F(KernelCommands, OutlineKernelsRunStagedWithoutADialog)
{
    // The border of the 7 x 7 kernel holds 24 cells of -1, and index 24 is its centre with +24, so
    // the weights sum to 0.
    std::vector<short> ring(49, 0);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (r == 0 || r == 6 || c == 0 || c == 6)
                ring[static_cast<std::size_t>(r * 7 + c)] = -1;
    ring[24] = 24;
    runAndCheck(ID_OUTLINE_EXTRACT, nullptr, 0, {}, "輪郭抽出", kStagedH, convolve(ring, 7, 1));
    runAndCheck(ID_OUTLINE_EXTRACT_STAGED, nullptr, 0, {}, "輪郭抽出", kStagedH,
                convolve({-1, 0, 0, 0, 0,  0,  0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1, 0, 0,
                          0,  0, 0, 0, 0, 0, 0,  1, -1, 0, 0, 0,  0, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0},
                         7, 1));
    std::vector<short> corners(49, 0);
    // Four corner cells of 1 against the centre at -4, summing to 0.
    corners[0] = corners[6] = corners[42] = corners[48] = 1;
    corners[24] = -4;
    // The corner outline convolves, copies the result to the background and then inverts, over a
    // range of 3 x 18 = 54.
    runAndCheck(ID_OUTLINE_EXTRACT_CORNER, nullptr, 0, {}, "輪郭抽出", 3 * kH, [&](CFwImage& i) {
        i.Convolve(corners.data(), 7, 1);
        i.CopyDispToBack();
        i.Invert();
    });
}

TEST_F(KernelCommands, DiscBlursChangeTheirPlaneWithoutAStep)
{
    std::vector<short> disc(81, 0);
    int cells = 0;
    // The cells within distance squared 17 of the centre of a 9 x 9 grid.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if ((r - 4) * (r - 4) + (c - 4) * (c - 4) <= 17) {
                disc[static_cast<std::size_t>(r * 9 + c)] = 1;
                ++cells;
            }
    // The count is the divisor passed below, so a miscount would scale every pixel.
    ASSERT_EQ(cells, 57);

    // Without a background or an over plane nothing happens.
    freshPicture();
    const Bytes before = display();
    // The first disc blur needs a background and the second an over plane; neither exists yet.
    run(ID_FILTER_DISC_CONVOLVE);
    run(ID_OVER_DISC_CONVOLVE);
    EXPECT_EQ(display(), before);
    EXPECT_TRUE(effects.shownModes.empty());

    doc->m_pImage->CopyDispToBack();
    run(ID_FILTER_DISC_CONVOLVE);
    // With a background the display disc blur runs and its result reaches the display.
    EXPECT_EQ(display(), expectedDisplay(convolve(disc, 9, 57)));
    freshPicture();
    doc->m_pImage->CopyDispToOver();
    run(ID_OVER_DISC_CONVOLVE);
    // The over-plane disc blur is checked on the over plane itself.
    std::unique_ptr<CFwImage> copy(patternPicture(kW, kH));
    copy->CopyDispToOver();
    copy->ConvolveOverInPlace(disc.data(), 9, 57);
    EXPECT_EQ(plane(doc->m_pImage->overPixels), plane(copy->overPixels));
    // The over-plane blur leaves the display as it was.
    EXPECT_EQ(display(), before);
    // One mode is shown per blur, 4 for the display run and then 2 for the over run.
    EXPECT_EQ(effects.shownModes, (std::vector<int>{4, 2}));
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_TRUE(ui.rows.empty());
}

TEST_F(KernelCommands, SizeCommandsOpenAtThePictureSizeAndRefitTheView)
{
    // What the size dialog was opened with, captured by the stub.
    std::vector<int> seen;
    const struct {
        int id;
        const char* dialog;
        // start is what the dialog must offer: the current picture size.
        std::vector<int> start, values;
        const char* name;
        int width, height;
        Method method;
    } table[] = {
        {ID_IMAGE_RESIZE, "CResizeDlg", recordValues(ResizeValues::start(kW, kH)),
         recordValues(ResizeValues{40, 30, 1}), "拡大・縮小", 40, 30, [](CFwImage& i) { i.ResizeBilinear(40, 30); }},
        {ID_IMAGE_RESIZE, "CResizeDlg", recordValues(ResizeValues::start(kW, kH)),
         recordValues(ResizeValues{13, 9, 0}), "拡大・縮小", 13, 9, [](CFwImage& i) { i.ResizeNearest(13, 9); }},
        // Without a picked colour white is skipped.
        {ID_IMAGE_REDUCE_FINE, "CSmoothShrinkDlg", recordValues(SmoothShrinkValues::start(kW, kH)),
         recordValues(SmoothShrinkValues{13, 9}), "綺麗に縮小", 13, 9,
         [](CFwImage& i) { i.ShrinkSmooth(13, 9, 0xFFFFFF); }},
        {ID_IMAGE_REDUCE_FINE, "CSmoothShrinkDlg", recordValues(SmoothShrinkValues::start(kW, kH)),
         recordValues(SmoothShrinkValues{12, 8, 0x102030}), "綺麗に縮小", 12, 8,
         [](CFwImage& i) { i.ShrinkSmooth(12, 8, 0x102030); }},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        freshPicture();
        // Captures c by reference; it is used only within this iteration's run.
        effects.dialog = [&seen, &c](const EffectDialogSpec&, DialogValues& v) {
            seen = v.values;
            v.values = c.values;
            return true;
        };
        const std::size_t refits = effects.refits.size();
        run(c.id);
        EXPECT_EQ(effects.lastDialog, c.dialog);
        EXPECT_EQ(seen, c.start);
        // recorded is kept across iterations, so the full list is compared each time.
        recorded.push_back(c.name);
        expectRecorded(recorded);
        // The range uses the new height, so 40 x 30 gives 2 x 30 = 60.
        EXPECT_EQ(fakes.host.high, 2 * c.height);
        EXPECT_EQ(doc->m_pImage->width, c.width);
        EXPECT_EQ(doc->m_pImage->height, c.height);
        EXPECT_EQ(display(), expectedDisplay(c.method));
        // Each size change asks for one refit.
        EXPECT_EQ(effects.refits.size(), refits + 1);
    }
}

TEST_F(KernelCommands, ReducedImagesTakeTheFactorFromTheSensitivityDialog)
{
    // The dialog's single value is the tiling factor.
    runAndCheck(ID_REDUCED_IMAGE_WOVEN, "CPointSensitivityDlg", 1, {4}, "縮小画像（織り込む）", kTwiceH,
                [](CFwImage& i) { i.TileReducedWoven(4); });
    runAndCheck(ID_REDUCED_IMAGE_TRANSLUCENT, "CPointSensitivityDlg", 2, {3}, "縮小画像（半透明）", kTwiceH,
                [](CFwImage& i) { i.TileReducedTranslucent(3); });
    runAndCheck(ID_REDUCED_IMAGE_KALEIDOSCOPE, "CPointSensitivityDlg", 2, {2}, "縮小画像（万華鏡）", kTwiceH,
                [](CFwImage& i) { i.TileReducedKaleidoscope(2); });
}

// w x h, the upper half on screen (the stored rows from h / 2 up) white, the
// lower half black.
std::unique_ptr<CFwImage> halfWhitePicture(int w, int h)
{
    std::unique_ptr<CFwImage> image = patternPicture(w, h);
    // Three bytes per pixel; rows 9 to 17 of 18 become white and rows 0 to 8 black.
    for (int y = 0; y < h; ++y)
        std::fill(image->dispPixels.row(y), image->dispPixels.row(y) + 3 * w, y >= h / 2 ? 255 : 0);
    return image;
}

// The stored rows whose every byte is value.
std::vector<int> rowsOf(const CFwImage& image, const Plane& p, int value)
{
    // A row counts only if all 3 x width of its bytes equal value.
    std::vector<int> rows;
    for (int y = 0; y < image.height; ++y)
        if (std::all_of(p.row(y), p.row(y) + 3 * image.width, [value](BYTE b) { return b == value; }))
            rows.push_back(y);
    return rows;
}

TEST_F(KernelCommands, DrawOutlineLightsEdgesBrighterOnTheChosenSide)
{
    doc->m_pImage = halfWhitePicture(kW, kH);
    effects.dialog = [](const EffectDialogSpec&, DialogValues& v) {
        v.values = {1, 1, 1};  // 上, s = 1, t = 1
        return true;
    };
    run(ID_OUTLINE_DRAW);
    EXPECT_EQ(effects.lastDialog, "COutlineDlg");
    // The rows either side of the boundary light up; all else is black.
    EXPECT_EQ(rowsOf(*doc->m_pImage, doc->m_pImage->dispPixels, 255), (std::vector<int>{kH / 2 - 1, kH / 2}));
    // The other 16 rows stay black.
    EXPECT_EQ(rowsOf(*doc->m_pImage, doc->m_pImage->dispPixels, 0).size(), static_cast<std::size_t>(kH - 2));

    // 下 lights nothing here: the lower side is the darker one.
    doc->m_pImage = halfWhitePicture(kW, kH);
    effects.dialog = [](const EffectDialogSpec&, DialogValues& v) {
        v.values = {7, 1, 1};
        return true;
    };
    run(ID_OUTLINE_DRAW);
    // All 18 rows are black.
    EXPECT_EQ(rowsOf(*doc->m_pImage, doc->m_pImage->dispPixels, 0).size(), static_cast<std::size_t>(kH));

    // A strength above the sensitivity keeps the picture, yet records a step.
    effects.dialog = [](const EffectDialogSpec&, DialogValues& v) {
        // t = 3 is above s = 1.
        v.values = {1, 1, 3};
        return true;
    };
    const Bytes before = display();
    run(ID_OUTLINE_DRAW);
    EXPECT_EQ(display(), before);
    // The unchanged third run is still recorded.
    expectRecorded({"輪郭を描く", "輪郭を描く", "輪郭を描く"});
}

TEST_F(KernelCommands, SketchOutlineIsANegativeAndThePyramidBlurKeepsFlatAreas)
{
    std::unique_ptr<CFwImage> image(halfWhitePicture(kW, kH));
    image->CopyDispToBack();
    DialogValues sketch;
    // Mode 3 is the trace entry of the sketch table below.
    sketch.mode = 3;
    sketch.values = {1, 1, 1};
    CDextrelDoc::ApplyDirectionalKernel(*image, sketch);
    // The negative of the edge image: the boundary rows 8 and 9 black, the other 16 white.
    EXPECT_EQ(rowsOf(*image, image->dispPixels, 0), (std::vector<int>{kH / 2 - 1, kH / 2}));
    EXPECT_EQ(rowsOf(*image, image->dispPixels, 255).size(), static_cast<std::size_t>(kH - 2));

    // The centre and t > s apply nothing.
    const Bytes after = plane(image->dispPixels);
    // Centre direction 4 and t > s both leave the plane as the first call left it.
    for (std::vector<int> values : {std::vector<int>{4, 3, 2}, std::vector<int>{1, 1, 3}}) {
        sketch.values = values;
        CDextrelDoc::ApplyDirectionalKernel(*image, sketch);
        EXPECT_EQ(plane(image->dispPixels), after);
    }

    // Vagueness 0 leaves the over plane; 5 passes keep a flat plane flat.
    image->FillDisp(90, 90, 90);
    image->CopyDispToOver();
    for (int v : {0, 5}) {
        // The fourth value is the vagueness; here 0 and then 5 passes.
        sketch.values = {0, 3, 2, v};
        CDextrelDoc::ApplyPyramidKernel(*image, sketch);
        // Each of the 18 over rows stays all 90.
        EXPECT_EQ(rowsOf(*image, image->overPixels, 90).size(), static_cast<std::size_t>(kH)) << v;
    }
    std::unique_ptr<CFwImage> ramp(patternPicture(kW, kH));
    ramp->CopyDispToOver();
    const Bytes before = plane(ramp->overPixels);
    // On the pattern, vagueness 0 changes nothing, while 2 blurs.
    sketch.values = {0, 3, 2, 0};
    CDextrelDoc::ApplyPyramidKernel(*ramp, sketch);
    EXPECT_EQ(plane(ramp->overPixels), before);
    sketch.values = {0, 3, 2, 2};
    CDextrelDoc::ApplyPyramidKernel(*ramp, sketch);
    EXPECT_NE(plane(ramp->overPixels), before);
}

enum class Look { Colour, Grey, BlackAndWhite };

Look lookOf(const Bytes& bytes)
{
    bool grey = true, twoLevels = true;
    // i + 2 < size skips a trailing partial pixel. Each triple is tested for equal channels and
    // for being only 0 or 255.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        grey = grey && bytes[i] == bytes[i + 1] && bytes[i] == bytes[i + 2];
        for (int c = 0; c < 3; ++c)
            twoLevels = twoLevels && (bytes[i + c] == 0 || bytes[i + c] == 255);
    }
    // Two-level needs grey as well. A pixel (90, 90, 90) makes the picture Grey; one (10, 20, 30)
    // makes it Colour.
    return grey && twoLevels ? Look::BlackAndWhite : grey ? Look::Grey : Look::Colour;
}

TEST_F(KernelCommands, InkAndSketchCommandsRecordTheirLookAndRange)
{
    const struct {
        int id;
        int mode;
        const char* name;
        std::vector<int> values;  // direction, s, t, third, fourth, fifth
        // The range in image heights, so 7 gives 7 x 18 = 126.
        int heights;
        Look look;
    } table[] = {
        {ID_OUTLINE_COLOR_INK, 0, "カラーインク", {0, 3, 2, 0, 30, 50}, 4, Look::Colour},
        {ID_OUTLINE_INK_PAINTING, 1, "水墨画", {0, 3, 2, 2, 30, 50}, 7, Look::Grey},
        {ID_OUTLINE_BLACK_INK, 2, "黒インク", {0, 3, 2, 1, 30, 128}, 6, Look::BlackAndWhite},
        {ID_SKETCH_TRACE, 3, "トレース", {0, 3, 2}, 4, Look::Colour},
        {ID_SKETCH_COLOR_PENCIL, 4, "色鉛筆", {0, 3, 2, 5, 0}, 6, Look::Colour},
        {ID_SKETCH_PENCIL, 5, "鉛筆", {0, 3, 2, 5, 200}, 7, Look::Grey},
        {ID_SKETCH_PEN, 6, "ペン", {0, 3, 2, 5, 250}, 6, Look::BlackAndWhite},
        {ID_SKETCH_PASTEL, 7, "パステル画", {0, 3, 2, 5, 20}, 6, Look::Colour},
        {ID_SKETCH_CHARCOAL, 8, "木炭画", {0, 3, 2, 5, 200}, 7, Look::Grey},
        {ID_SKETCH_CONTE, 9, "コンテ画", {0, 3, 2, 5, 250}, 6, Look::BlackAndWhite},
    };
    Bytes pastel;
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        freshPicture();
        effects.dialog = [&c](const EffectDialogSpec&, DialogValues& v) {
            v.values = c.values;
            return true;
        };
        run(c.id);
        EXPECT_EQ(effects.lastDialog, "CSketchDlg");
        EXPECT_EQ(effects.lastMode, c.mode);
        recorded.push_back(c.name);
        expectRecorded(recorded);
        EXPECT_EQ(fakes.host.high, c.heights * kH);
        EXPECT_EQ(lookOf(display()), c.look);
        EXPECT_TRUE(doc->m_pImage->IsOverEmpty());
        // Kept so the unlisted id can be compared against it.
        if (c.id == ID_SKETCH_PASTEL)
            pastel = display();
    }
    // ID_SKETCH_PASTEL_UNLISTED runs the pastel command.
    freshPicture();
    effects.dialog = [](const EffectDialogSpec&, DialogValues& v) {
        v.values = {0, 3, 2, 5, 20};
        return true;
    };
    run(ID_SKETCH_PASTEL_UNLISTED);
    // The unlisted id opens the same mode, 7, gives the same display and records the same row.
    EXPECT_EQ(effects.lastMode, 7);
    EXPECT_EQ(display(), pastel);
    EXPECT_EQ(ui.rows.back(), "パステル画");

    // トレース of one flat colour is white.
    doc->m_pImage = patternPicture(kW, kH);
    // A picture of one flat colour has no edges to trace.
    doc->m_pImage->FillDisp(40, 120, 200);
    effects.dialog = [](const EffectDialogSpec&, DialogValues& v) {
        v.values = {0, 3, 2};
        return true;
    };
    run(ID_SKETCH_TRACE);
    // All 18 rows become white.
    EXPECT_EQ(rowsOf(*doc->m_pImage, doc->m_pImage->dispPixels, 255).size(), static_cast<std::size_t>(kH));
}

TEST_F(KernelCommands, CancelOrNoPictureChangesNothing)
{
    freshPicture();
    const Bytes before = display();
    for (int id : {ID_FILTER_BLUR, ID_FILTER_SHARPEN, ID_FILTER_CUSTOM, ID_FILTER_BLUR_STRONG, ID_FILTER_FLOW,
                   ID_FILTER_GAUSSIAN_BLUR, ID_FILTER_SHAKE_DIRECTION, ID_IMAGE_RESIZE, ID_IMAGE_REDUCE_FINE,
                   ID_REDUCED_IMAGE_WOVEN})
        run(id);
    // Each of the ten commands opened one dialog.
    EXPECT_EQ(effects.dialogs, 10);
    EXPECT_EQ(display(), before);
    EXPECT_TRUE(stepFiles().empty());
    EXPECT_TRUE(ui.rows.empty());
    // A cancelled dialog must not begin the wait cursor at all.
    EXPECT_EQ(fakes.host.waitBegun, 0);

    doc->m_pImage.reset();
    // This stub would confirm, but without a picture the count below stays at 10: no command opens
    // its dialog.
    effects.dialog = [](const EffectDialogSpec&, DialogValues&) { return true; };
    for (int id : {ID_FILTER_BLUR, ID_FILTER_BLUR_STRONG, ID_OUTLINE_EXTRACT, ID_OUTLINE_EXTRACT_CORNER,
                   ID_FILTER_DISC_CONVOLVE, ID_OVER_DISC_CONVOLVE, ID_IMAGE_RESIZE})
        run(id);
    EXPECT_EQ(effects.dialogs, 10);
    EXPECT_TRUE(stepFiles().empty());
}

} // namespace
