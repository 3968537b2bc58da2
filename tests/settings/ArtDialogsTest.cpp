// The painting, metal and liquid dialogs: their set-up per mode, the slider
// echoes, the radius release (shared and Velloq's), the preview routines and
// the values each hands back after OK, in the order the commands read them.
#include "CDextrelDoc.h"
#include "ResourceIds.h"
#include "SettingsDialogFixture.h"
#include "CFwImage.h"
#include "CLiquidDlg.h"
#include "CMetalDlg.h"
#include "CPaintingDlg.h"
#include "Numeric.h"
#include "SettingsDialogs.h"
#include "VelloqEffectCommands.h"
#include "VelloqPaintingDlg.h"
#include "VelloqSettingsDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// Opens a dialog class's set-up without the modal loop.
template <class Dialog>
class Opened : public Dialog {
public:
    // The mode is stored before OnInitDialog runs because the set-up reads m_nMode to pick the
    // caption, ranges and labels. No exec loop is entered, so the tests read and drive the widgets
    // directly. The default 0 is the mode the painting tests open in.
    explicit Opened(int mode = 0)
    {
        this->m_nMode = mode;
        this->OnInitDialog();
    }
    // The preview static as shown: pixel (x, y) from its top-left.
    QImage shown() { return this->previewStatic()->grab().toImage(); }
};

// Pseudo-random bytes, so windows and channels differ.
std::unique_ptr<CFwImage> noisePicture(int w, int h)
{
    return dialog_testing::noisy(w, h, 12345);
}

// Only the top-left w x h of the grab is compared. Whatever the static shows beyond the picture's
// area is ignored.
PreviewPixels shownArea(const QImage& shown, int w, int h)
{
    return previewPixelsFrom(shown.copy(0, 0, w, h));
}

// Each test loads its picture with usePicture before opening a dialog, since the dialog's set-up
// draws its preview from doc.m_pImage.
class ArtDialogs : public dialog_testing::DocumentPictureTest {};

// ---- Painting -------------------------------------------------------------------------

// The rank-th smallest of each channel's window, gathered as written: for each
// column offset u and row offset v, the first of (x+u, y+v), (x-u, y-v),
// (x-u, y+v), (x+u, y-v) inside the area.
PreviewPixels paintedByHand(const PreviewPixels& src, int r, int rank)
{
    // out has the source's size, and the loops below write every byte of it.
    PreviewPixels out(src.width, src.height);
    const auto inside = [&](int x, int y) { return x >= 0 && x < src.width && y >= 0 && y < src.height; };
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            for (int c = 0; c < 3; ++c) {
                std::vector<int> window;
                for (int u = -r; u <= r; ++u)
                    for (int v = -r; v <= r; ++v) {
                        // The four candidates are the point and its mirror images across the
                        // centre pixel's row and column. The first one inside is taken, so an
                        // offset that falls off one edge is reflected back in. At x = 0, u = -1, v
                        // = 0, (-1, y) is outside and (1, y) is used. On the 23 x 17 picture some
                        // candidate is always inside for r up to 7, so the window holds (2r + 1)^2
                        // values.
                        const std::pair<int, int> tries[] = {{x + u, y + v}, {x - u, y - v}, {x - u, y + v}, {x + u, y - v}};
                        for (const auto& [px, py] : tries)
                            if (inside(px, py)) {
                                window.push_back(src.row(py)[3 * px + c]);
                                break;
                            }
                    }
                // Sorting in ascending order makes rank 0 the minimum and rank (2r + 1)^2 - 1 the
                // maximum. The rank must be below the window's size, and the callers here keep to
                // that: 8 of 9, 12 of 25, 100 of 225.
                std::sort(window.begin(), window.end());
                out.row(y)[3 * x + c] = static_cast<BYTE>(window[static_cast<std::size_t>(rank)]);
            }
    return out;
}

TEST_F(ArtDialogs, PaintingPreviewPicksTheRankOfTheMirroredWindow)
{
    usePicture(noisePicture(23, 17));
    const PreviewPixels src = dialog_testing::onScreen(*doc.m_pImage);
    // Minimum, maximum and median of 3 x 3, a rank of 7 x 7 that reaches
    // beyond the area's edges on both sides.
    for (const auto& [r, rank] : {std::pair{1, 0}, std::pair{1, 8}, std::pair{2, 12}, std::pair{7, 100}}) {
        // The trace packs both numbers into one, e.g. 7100 for radius 7 and rank 100, or 2012 for
        // radius 2 and rank 12.
        SCOPED_TRACE(r * 1000 + rank);
        PreviewPixels dst;
        // ASSERT ends this case when the routine returns false, since dst would then have nothing
        // to compare.
        ASSERT_TRUE(CPaintingDlg::PreviewPainting(src, dst, r, rank));
        EXPECT_EQ(dst.bgr, paintedByHand(src, r, rank).bgr);
    }
    PreviewPixels dst;
    // Rank 9 is one past the last index of the 9 values in a 3 x 3 window, and the routine returns
    // false for it.
    EXPECT_FALSE(CPaintingDlg::PreviewPainting(src, dst, 1, 9));
}

TEST_F(ArtDialogs, PaintingOpensAtRadiusThreeAndTheMedianAndShowsItsPreview)
{
    usePicture(noisePicture(23, 17));
    Opened<CPaintingDlg> d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("絵画"));
    EXPECT_EQ(d.m_sliderRadius->minimum(), 1);
    EXPECT_EQ(d.m_sliderRadius->maximum(), 7);
    EXPECT_EQ(d.m_sliderRadius->value(), 3);
    EXPECT_EQ(d.m_sliderBrightness->minimum(), 0);
    EXPECT_EQ(d.m_sliderBrightness->maximum(), 48);
    // The opening rank 24 is the middle of the 49 values in a 7 x 7 window (radius 3). The
    // brightness range 0..48 spans exactly those 49 indices.
    EXPECT_EQ(d.m_sliderBrightness->value(), 24);
    EXPECT_EQ(d.m_editRadius->text(), QStringLiteral("3"));
    EXPECT_EQ(d.m_editBrightness->text(), QStringLiteral("24"));

    const PreviewPixels src = dialog_testing::onScreen(*doc.m_pImage);
    // The preview drawn during set-up already uses radius 3 and rank 24, so no slider has to move
    // before the grab.
    EXPECT_EQ(shownArea(d.shown(), 23, 17).bgr, paintedByHand(src, 3, 24).bgr);
    // A radius changed without letting the slider go keeps the rank, which
    // no longer fits the 3 x 3 window: the area stays unprocessed.
    d.m_sliderRadius->setValue(1);
    // The grab equals the source bytes. When PreviewPainting refuses rank 24 for a 9-value window,
    // the static keeps the picture as it is.
    EXPECT_EQ(shownArea(d.shown(), 23, 17).bgr, src.bgr);
}

// The radius released at each radius in turn, from a starting brightness:
// the brightness range and position after each release.
struct Release {
    // Brightness is set before the first release and must lie within the opening range 0..48.
    int start;
    // The radii are applied in order on one dialog, so each release starts from the range and
    // position the previous one left.
    std::vector<int> radii;
    std::vector<std::pair<int, int>> after;  // maximum, position
};

template <class Dialog>
void checkReleases(const Release& c)
{
    // Each Release case opens a new dialog, so one case's releases never carry into the next.
    Opened<Dialog> d;
    d.m_sliderBrightness->setValue(c.start);
    for (std::size_t i = 0; i < c.radii.size(); ++i) {
        d.m_sliderRadius->setValue(c.radii[i]);
        // setValue alone does not emit sliderReleased. The signal is emitted here as a mouse
        // release would emit it, and that runs the handler which resets the brightness range.
        emit d.m_sliderRadius->sliderReleased();
        // The new maximum is (2r + 1)^2 - 1, the last index of the window: 24 for radius 2, 120
        // for 5, 8 for 1 and 224 for 7.
        EXPECT_EQ(d.m_sliderBrightness->maximum(), c.after[i].first) << i;
        EXPECT_EQ(d.m_sliderBrightness->value(), c.after[i].second) << i;
        EXPECT_EQ(d.m_editBrightness->text(), QString::number(c.after[i].second)) << i;
    }
}

TEST_F(ArtDialogs, ReleasingTheRadiusResetsTheBrightnessToTheMedianButVelloqKeepsIt)
{
    usePicture(noisePicture(23, 17));
    // On each release the shared dialog moves the brightness to maximum / 2, whatever its earlier
    // value. 40 becomes 12 at radius 2 and then 60 at radius 5; 10 becomes 4; 24 becomes 112.
    const Release shared[] = {
        {40, {2, 5}, {{24, 12}, {120, 60}}},
        {10, {1}, {{8, 4}}},
        {24, {7}, {{224, 112}}},
    };
    for (const Release& c : shared)
        checkReleases<CPaintingDlg>(c);
    // VelloqPaintingDlg keeps the position and changes only the range. 40 is clamped by the slider
    // to the new maximum 24 at radius 2 and stays 24 when radius 5 widens the range to 120. 10 is
    // clamped to 8, and 24 fits within 224 and stays.
    const Release velloq[] = {
        {40, {2, 5}, {{24, 24}, {120, 24}}},
        {10, {1}, {{8, 8}}},
        {24, {7}, {{224, 24}}},
    };
    for (const Release& c : velloq)
        checkReleases<VelloqPaintingDlg>(c);
}

TEST_F(ArtDialogs, VelloqsPaintingDialogIsLargerAndOpensAsTheSharedOne)
{
    usePicture(noisePicture(23, 17));
    Opened<VelloqPaintingDlg> d;
    Opened<CPaintingDlg> shared;
    // VelloqPaintingDlg's preview static is wider than the shared dialog's and taller than its own
    // overview static. Its sliders open at the same radius, range and position as CPaintingDlg's.
    EXPECT_GT(d.previewStatic()->width(), shared.previewStatic()->width());
    EXPECT_GT(d.previewStatic()->height(), d.overviewStatic()->height());
    EXPECT_EQ(d.m_sliderRadius->value(), 3);
    EXPECT_EQ(d.m_sliderBrightness->maximum(), 48);
    EXPECT_EQ(d.m_sliderBrightness->value(), 24);
}

// ---- Metal ------------------------------------------------------------------------------

TEST(MetalTone, TheTableFoldsTheRangeIntoBandsDeepenedByThePeriod)
{
    // Each row gives one input level and its entries in the tables for periods 10, 40 and 70. In
    // the rows, 0 and 72 map to the same entry in all three tables, and 36 and 255 map to 255. The
    // lowest entry listed falls as the period grows: 219, 111, 3.
    const struct {
        int v, p10, p40, p70;
    } rows[] = {
        {0, 219, 111, 3},    {18, 237, 183, 129}, {36, 255, 255, 255}, {37, 254, 251, 248},
        {72, 219, 111, 3},   {128, 236, 179, 122}, {255, 255, 255, 255},
    };
    const auto t10 = metalToneTable(10), t40 = metalToneTable(40), t70 = metalToneTable(70);
    for (const auto& r : rows) {
        EXPECT_EQ(t10[r.v], r.p10) << r.v;
        EXPECT_EQ(t40[r.v], r.p40) << r.v;
        EXPECT_EQ(t70[r.v], r.p70) << r.v;
    }
}

TEST_F(ArtDialogs, MetalCaptionsRangeEchoAndPreviewFollowTheMode)
{
    usePicture(noisePicture(23, 17));
    const PreviewPixels src = dialog_testing::onScreen(*doc.m_pImage);
    const struct {
        int mode;
        const char* caption;
        bool grey;
    } modes[] = {{0, "金属（カラー）", false}, {1, "金属（グレー）", true}, {5, "金属化", false}};
    // A new dialog opens for each mode, so each caption and preview comes from that mode's set-up
    // alone.
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        Opened<CMetalDlg> d(m.mode);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(m.caption));
        EXPECT_EQ(d.m_sliderGloss->minimum(), 10);
        EXPECT_EQ(d.m_sliderGloss->maximum(), 70);
        EXPECT_EQ(d.m_sliderGloss->value(), 10);
        // Gloss opens at its minimum 10, which the echo shows as 0.
        EXPECT_EQ(d.m_editGloss->text(), QStringLiteral("0"));
        d.m_sliderGloss->setValue(40);
        // The echo shows the slider value less its minimum 10, so 40 reads 30.
        EXPECT_EQ(d.m_editGloss->text(), QStringLiteral("30"));
        // Period 80 - 40, every channel alone or the grey of the pixel.
        const PreviewPixels shown = shownArea(d.shown(), 23, 17);
        const auto tab = metalToneTable(40);
        for (std::size_t i = 0; i < src.bgr.size(); i += 3) {
            const BYTE* s = &src.bgr[i];
            // greyByte takes red, green and blue, so the BGR bytes are passed from index 2 down to
            // 0. Mode 1 looks up this one value for all three channels.
            const BYTE g = platform::greyByte(s[2], s[1], s[0], platform::GreyOrder::BGR);
            for (std::size_t c = 0; c < 3; ++c)
                ASSERT_EQ(shown.bgr[i + c], tab[m.grey ? g : s[c]]) << i;
        }
    }
}

TEST(MetalPreview, TheGreyTestIsOnTheCallersMode)
{
    PreviewPixels src(1, 1);
    src.bgr = {10, 100, 200};  // grey 0.11 * 10 + 0.59 * 100 + 0.3 * 200 = 120.1
    const auto tab = metalToneTable(70);
    PreviewPixels dst;
    // Mode 1 writes the tone of grey 120 (120.1 truncated) to all three channels.
    PreviewMetal(1, src, dst, 70);
    EXPECT_EQ(dst.bgr, (std::vector<BYTE>{tab[120], tab[120], tab[120]}));
    // Mode 2 tones each channel on its own: 10, 100 and 200 look up their own entries, overwriting
    // dst from the previous call.
    PreviewMetal(2, src, dst, 70);
    EXPECT_EQ(dst.bgr, (std::vector<BYTE>{tab[10], tab[100], tab[200]}));
    // Source and target the same.
    PreviewMetal(1, src, src, 70);
    // The in-place call gives the same bytes as the separate target above, so for this pixel the
    // grey is taken before any channel is written.
    EXPECT_EQ(src.bgr, (std::vector<BYTE>{tab[120], tab[120], tab[120]}));
}

// ---- Liquid -----------------------------------------------------------------------------

TEST_F(ArtDialogs, LiquidSetsCaptionRangesLabelsAndEchoesPerMode)
{
    usePicture(noisePicture(23, 17));
    const struct {
        int mode;
        const char* caption;
        const char* softLabel;
        int softLow, softHigh, glossLow;
        const char *softEchoLow, *softEchoHigh, *glossEchoLow, *glossEchoHigh;
    } modes[] = {
        {0, "溶けた金属（グレー）", "やわらかさ", 1, 5, 10, "1", "5", "0", "60"},
        {1, "溶けた金属（カラー）", "やわらかさ", 1, 5, 10, "1", "5", "0", "60"},
        {2, "イラスト", "効果", 31, 150, 30, "1", "120", "0", "40"},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        // A new dialog opens for each mode, so ranges and echoes come from that mode's set-up
        // alone.
        Opened<CLiquidDlg> d(m.mode);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(m.caption));
        EXPECT_EQ(d.m_staticSoftness->text(), QString::fromUtf8(m.softLabel));
        EXPECT_EQ(d.m_staticGloss->text(), QStringLiteral("光沢"));
        EXPECT_EQ(d.m_sliderSoftness->minimum(), m.softLow);
        EXPECT_EQ(d.m_sliderSoftness->maximum(), m.softHigh);
        EXPECT_EQ(d.m_sliderGloss->minimum(), m.glossLow);
        EXPECT_EQ(d.m_sliderGloss->maximum(), 70);
        // Both start at the low end.
        EXPECT_EQ(d.m_sliderSoftness->value(), m.softLow);
        EXPECT_EQ(d.m_sliderGloss->value(), m.glossLow);
        EXPECT_EQ(d.m_editSoftness->text(), QString::fromUtf8(m.softEchoLow));
        EXPECT_EQ(d.m_editGloss->text(), QString::fromUtf8(m.glossEchoLow));
        // Moving to the top ends shows each echo's offset. Modes 0 and 1 echo softness as it is
        // (1..5) and gloss less 10, so 70 reads 60. Mode 2 echoes both less 30: softness 150 reads
        // 120 and gloss 70 reads 40.
        d.m_sliderSoftness->setValue(m.softHigh);
        d.m_sliderGloss->setValue(70);
        EXPECT_EQ(d.m_editSoftness->text(), QString::fromUtf8(m.softEchoHigh));
        EXPECT_EQ(d.m_editGloss->text(), QString::fromUtf8(m.glossEchoHigh));
    }
}

// The molten metal's preview written out plainly: the documented kernel,
// each pass in place, grey in mode 0, the inner pixels toned, a white frame.
PreviewPixels moltenByHand(const PreviewPixels& src, int mode, int passes, int period)
{
    // Only six rows of the 11 x 11 kernel are stored. Each row is already symmetric left to right,
    // and the rows below the middle repeat those above it.
    static const int half[6][11] = {
        {1, 2, 2, 3, 3, 3, 3, 3, 2, 2, 1}, {2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 2}, {2, 3, 4, 4, 5, 5, 5, 4, 4, 3, 2},
        {3, 4, 4, 5, 6, 6, 6, 5, 4, 4, 3}, {3, 4, 5, 6, 7, 7, 7, 6, 5, 4, 3}, {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3},
    };
    // k folds row i > 5 onto 10 - i, so row 7 reads half[3] and row 10 reads half[0]. The column
    // index is used as it is.
    const auto k = [](int i, int j) { return half[i <= 5 ? i : 10 - i][j]; };
    PreviewPixels work = src, out(src.width, src.height);
    // out starts all white. Only pixels at least 5 from every edge are written below, which leaves
    // a white frame five pixels deep.
    std::fill(out.bgr.begin(), out.bgr.end(), BYTE(255));
    const int w = src.width, h = src.height;
    // Each pass writes back into work while still reading from it. A pixel's sum therefore already
    // sees the smoothed values above it and to its left from the same pass.
    for (int p = 0; p < passes; ++p)
        for (int y = 5; y < h - 5; ++y)
            for (int x = 5; x < w - 5; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int i = 0; i < 11; ++i)
                        for (int j = 0; j < 11; ++j)
                            sum += k(i, j) * work.row(y - 5 + i)[3 * (x - 5 + j) + c];
                    // The kernel's weights sum to 472 (row sums 25, 34, 41, 50 and 57 twice each,
                    // plus 58 once), so dividing by 472 gives a weighted mean. A flat area of 100
                    // gives 47200 / 472 = 100, and the min with 255 caps the byte.
                    work.row(y)[3 * x + c] = static_cast<BYTE>(std::min(sum / 472, 255));
                }
    // Toning is applied once, after all passes, and only to the inner pixels.
    const auto tab = metalToneTable(period);
    for (int y = 5; y < h - 5; ++y)
        for (int x = 5; x < w - 5; ++x) {
            const BYTE* s = work.row(y) + 3 * x;
            // Mode 0 uses the grey of the smoothed pixel for all three channels; any other mode
            // tones each channel.
            const BYTE g = platform::greyByte(s[2], s[1], s[0], platform::GreyOrder::BGR);
            for (int c = 0; c < 3; ++c)
                out.row(y)[3 * x + c] = tab[mode == 0 ? g : s[c]];
        }
    return out;
}

TEST_F(ArtDialogs, MoltenMetalPreviewSmoothsInPlaceInsideAWhiteFrame)
{
    usePicture(noisePicture(23, 17));
    const PreviewPixels src = dialog_testing::onScreen(*doc.m_pImage);
    for (const auto& [mode, passes, gloss] : {std::tuple{0, 1, 10}, std::tuple{1, 3, 45}, std::tuple{0, 5, 70}}) {
        // The trace is mode * 100 + passes, e.g. 103 for mode 1 with 3 passes.
        SCOPED_TRACE(mode * 100 + passes);
        Opened<CLiquidDlg> d(mode);
        // The softness value is the number of passes, and 80 minus gloss is the period: gloss 45
        // gives period 35, and gloss 10 gives 70.
        d.m_sliderSoftness->setValue(passes);
        d.m_sliderGloss->setValue(gloss);
        const PreviewPixels shown = shownArea(d.shown(), 23, 17);
        EXPECT_EQ(shown.bgr, moltenByHand(src, mode, passes, 80 - gloss).bgr);
    }
    // Narrower than the kernel: nothing is smoothed, all white.
    usePicture(noisePicture(10, 17));
    // In a picture 10 pixels wide, x would need 5 <= x < 10 - 5, an empty range. No pixel is
    // smoothed or toned, and only the white frame remains.
    Opened<CLiquidDlg> d(0);
    const PreviewPixels narrow = shownArea(d.shown(), 10, 17);
    EXPECT_TRUE(std::all_of(narrow.bgr.begin(), narrow.bgr.end(), [](BYTE b) { return b == 255; }));
}

TEST_F(ArtDialogs, IllustrationPreviewMixesTheToneOfTheGreyWithEachChannel)
{
    auto image = std::make_unique<CFwImage>(4, 3, 200, 100, 10);
    usePicture(std::move(image));
    Opened<CLiquidDlg> d(2);
    d.m_sliderSoftness->setValue(150);
    // Gloss 30: period 50; the grey 120 tones to 200. Blue (150 * 200 + 105 *
    // 10) / 255 = 121, green 158, red 200.
    const PreviewPixels shown = shownArea(d.shown(), 4, 3);
    // The tone is weighted by the softness 150 and the channel by 255 - 150 = 105, then truncated.
    // Blue is 31050 / 255 = 121.76, giving 121; green is 40500 / 255 = 158.8, giving 158; red is
    // 51000 / 255, exactly 200. Every pixel must come out the same.
    for (std::size_t i = 0; i < shown.bgr.size(); i += 3) {
        EXPECT_EQ(shown.bgr[i], 121);
        EXPECT_EQ(shown.bgr[i + 1], 158);
        EXPECT_EQ(shown.bgr[i + 2], 200);
    }
}

// ---- The values after OK ----------------------------------------------------------------

// Runs className modally in mode through the registry; act works on the open
// dialog and ends it.
bool runRegistered(const char* className, int mode, DialogValues& values, const std::function<void(QDialog&)>& act)
{
    // The mode goes into values before the run because the dialog is opened in values.mode. The
    // test checks m_nMode against it from inside act.
    values.mode = mode;
    return dialog_testing::runDialog(className, values, act);
}

TEST_F(ArtDialogs, EachDialogHandsBackItsValuesInTheCommandsOrder)
{
    usePicture(noisePicture(23, 17));
    // Registers the dialogs that runRegistered looks up here by class name.
    registerArtDialogs();
    const auto slider = [](QDialog& d, const char* id, int value) {
        d.findChild<QSlider*>(QString::fromLatin1(id))->setValue(value);
    };
    const struct {
        const char* className;
        int mode;
        std::function<void(QDialog&)> set;
        std::vector<int> values;
    } cases[] = {
        {"CPaintingDlg", 0, [&](QDialog& d) { slider(d, "1066", 5), slider(d, "1067", 30); }, {5, 30}},
        {"CLiquidDlg", 2, [&](QDialog& d) { slider(d, "1066", 99), slider(d, "1067", 44); }, {99, 44}},
        {"CLiquidDlg", 1, [](QDialog&) {}, {1, 10}},
        {"CMetalDlg", 1, [&](QDialog& d) { slider(d, "1066", 55); }, {55}},
    };
    // Each case sets its sliders and then presses OK. Painting and liquid hand back two values and
    // metal one. Liquid mode 1, left untouched, hands back its low ends 1 and 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        DialogValues values;
        EXPECT_TRUE(runRegistered(c.className, c.mode, values, [&](QDialog& d) {
            // The registry must have opened the dialog in the mode written to values.
            EXPECT_EQ(static_cast<CPreviewFilterDlg&>(d).m_nMode, c.mode);
            c.set(d);
            d.accept();
        }));
        EXPECT_EQ(values.values, c.values);
        DialogValues cancelled;
        // Cancel makes the run return false and leaves the new DialogValues with no values.
        EXPECT_FALSE(runRegistered(c.className, c.mode, cancelled, [](QDialog& d) { d.reject(); }));
        EXPECT_TRUE(cancelled.values.empty());
    }

    // Velloq's painting dialog registers over the shared one.
    registerVelloqArtDialogs();
    DialogValues values;
    EXPECT_TRUE(runRegistered("CPaintingDlg", 0, values, [](QDialog& d) {
        EXPECT_NE(dynamic_cast<VelloqPaintingDlg*>(&d), nullptr);
        d.accept();
    }));
    // Accepted untouched, it hands back its opening radius 3 and brightness 24.
    EXPECT_EQ(values.values, (std::vector<int>{3, 24}));
    // Registering the shared dialogs again puts CPaintingDlg back under its name for any test run
    // after this one.
    registerArtDialogs();
}

TEST_F(ArtDialogs, VelloqsMenuItemsOpenTheirDialogsAndRecordVelloqsNames)
{
    usePicture(noisePicture(23, 17));
    registerArtDialogs();
    registerVelloqArtDialogs();
    const VelloqEffectProgram program;
    const struct {
        int id;
        const char* name;
        const char* dialog;
    } items[] = {{ID_ART_PAINTING, "絵画", "CPaintingDlg"}, {ID_ART_ILLUSTRATION, "イラスト", "CLiquidDlg"},
                 {ID_TEXTURE_METAL_GRAY, "金属", "CMetalDlg"}};
    const auto& menu = velloqEffectMenuItems();
    for (const auto& item : items) {
        SCOPED_TRACE(item.id);
        // The id must appear among the menu items as well as in the program.
        EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [&](const VelloqMenuItem& m) { return m.id == item.id; }));
        const EffectCommand* row = program.find(item.id);
        ASSERT_NE(row, nullptr);
        // nameOf must give the name in the table for each row.
        EXPECT_EQ(program.nameOf(*row), item.name);
        ASSERT_NE(row->dialog.className, nullptr);
        EXPECT_STREQ(row->dialog.className, item.dialog);
        DialogValues values;
        // Even when accepted at once, each dialog must hand back at least one value from its
        // opening positions.
        EXPECT_TRUE(runRegistered(row->dialog.className, row->dialog.mode, values, [](QDialog& d) { d.accept(); }));
        EXPECT_FALSE(values.values.empty());
    }
    // Restores the shared registration for later tests.
    registerArtDialogs();
}

} // namespace
