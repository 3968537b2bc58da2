// The tile mosaic dialog: its six modes, its three preview routines on small
// areas with exact expected pixels, and what it hands back after OK.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CTileMosaicDlg.h"
#include "DialogRecord.h"
#include "SettingsDialogFixture.h"
#include "Profile.h"
#include "SettingsDialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Exposes the protected OnInitDialog as init(), so a test can build the controls and draw the
// preview without running the dialog modally.
class TestableTileDlg : public CTileMosaicDlg {
public:
    void init() { OnInitDialog(); }
};

using dialog_testing::child;

// A grey area (every channel the same) from its rows of values.
PreviewPixels grey(const std::vector<std::vector<int>>& rows)
{
    // Takes its width from the first row and its height from the row count, so rows must be
    // non-empty and all as long as the first one. The value goes into all three bytes of each
    // pixel triple.
    PreviewPixels p(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int ch = 0; ch < 3; ++ch)
                p.row(y)[3 * x + ch] = static_cast<BYTE>(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return p;
}

// The blue channel of an area, row by row.
std::vector<std::vector<int>> blue(const PreviewPixels& p)
{
    // Reads byte 0 of each pixel triple. grey() fills all three bytes alike, so checking this one
    // channel is enough for the grey cases.
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            rows[static_cast<std::size_t>(y)].push_back(p.row(y)[3 * x]);
    return rows;
}

using Grid = std::vector<std::vector<int>>;

Grid flat(int w, int h, int value)
{
    return Grid(static_cast<std::size_t>(h), std::vector<int>(static_cast<std::size_t>(w), value));
}

// Columns worth 10 x their index, on every row.
Grid columns(int w, int h)
{
    // For example, columns(4, 2) is {0, 10, 20, 30} on both rows, so a tile's mean shows which
    // columns it covered.
    Grid g = flat(w, h, 0);
    for (auto& row : g)
        for (int x = 0; x < w; ++x)
            row[static_cast<std::size_t>(x)] = 10 * x;
    return g;
}

TEST(TilePreview, BevelledTilesLightTheLeftAndTopAndShadeTheRightAndBottom)
{
    // In "bevel 1" a flat 100 becomes 150 where lit (+50) and 70 where shaded (−30), leaving 100
    // only at pixel (1, 1). In "clamped", 240 + 255 stops at 255 and 240 − 255 stops at 0.
    const struct {
        const char* what;
        Grid src;
        int W, L, D, light, shade, stagger;
        bool horizontal;
        Grid expected;
    } cases[] = {
        {"bevel 1", flat(4, 3, 100), 4, 3, 1, 50, 30, 1, true,
         {{150, 150, 150, 70}, {150, 100, 70, 70}, {70, 70, 70, 70}}},
        {"depth 0 still shades the last column", flat(4, 2, 100), 4, 2, 0, 50, 30, 1, true,
         {{100, 100, 100, 70}, {100, 100, 100, 70}}},
        {"negative amounts swap light and shade", flat(4, 3, 100), 4, 3, 1, -50, -50, 1, true,
         {{50, 50, 50, 150}, {50, 100, 150, 150}, {150, 150, 150, 150}}},
        {"the bottom band over the top one", flat(3, 2, 100), 3, 2, 2, 50, 30, 1, true, {{150, 70, 70}, {70, 70, 70}}},
        {"clamped", flat(3, 2, 240), 3, 2, 1, 255, 255, 1, true, {{255, 255, 0}, {0, 0, 0}}},
        // A bevel as wide as the tile reaches back over the finished tile on
        // its left: column 1 takes the right tile's shade.
        {"bevel over the neighbour", {{0, 0, 200, 200}, {0, 0, 200, 200}}, 2, 2, 2, 20, 20, 1, true,
         {{20, 180, 220, 180}, {0, 180, 180, 180}}},
        // Stagger 2: the second band starts half a tile further left.
        {"brick bond", columns(8, 2), 4, 1, 0, 0, 0, 2, true,
         {{15, 15, 15, 15, 55, 55, 55, 55}, {5, 5, 35, 35, 35, 35, 65, 65}}},
        // Vertical feed: column bands, the second one half a tile higher.
        {"vertical brick bond", {{0, 40}, {10, 50}, {20, 60}, {30, 70}}, 1, 4, 0, 0, 0, 2, false,
         {{15, 45}, {15, 45}, {15, 65}, {15, 65}}},
    };
    for (const auto& c : cases) {
        const PreviewPixels src = grey(c.src);
        PreviewPixels dst;
        // ASSERT rather than EXPECT, so a routine that refuses the input ends the test before dst
        // is compared.
        ASSERT_TRUE(CTileMosaicDlg::PreviewTiles(src, dst, c.W, c.L, c.D, c.light, c.shade, c.stagger, c.horizontal))
            << c.what;
        EXPECT_EQ(blue(dst), c.expected) << c.what;
    }
    PreviewPixels dst;
    // A stagger of 0 is refused: PreviewTiles must return false.
    EXPECT_FALSE(CTileMosaicDlg::PreviewTiles(grey(flat(2, 2, 9)), dst, 2, 2, 0, 0, 0, 0, true));
}

TEST(TilePreview, MosaicsFillTilesWithTheMeanOfTheUnprocessedArea)
{
    PreviewPixels dst;
    // A tile larger than the area: one colour, the area's mean (rounded down).
    ASSERT_TRUE(CTileMosaicDlg::PreviewMosaic(grey(columns(4, 2)), dst, 10, 10));
    EXPECT_EQ(blue(dst), flat(4, 2, 15));
    // With 2 x 1 tiles, the first row's left tile averages 1 and 2 to 1 (rounded down). The lone
    // right column keeps its 9, and the second row's tile gives (4 + 4) / 2 = 4.
    ASSERT_TRUE(CTileMosaicDlg::PreviewMosaic(grey({{1, 2, 9}, {4, 4, 9}}), dst, 2, 1));
    EXPECT_EQ(blue(dst), (Grid{{1, 1, 9}, {4, 4, 9}}));

    // "shifted": the first band's tiles over 0, 10, 20 and 30, 40, 50 give 10 and 40. The second
    // band starts at −1, so its tiles cover 0, 10 → 5, then 20, 30, 40 → 30, then 50 alone. "with
    // gaps": row 1 is a gap row and keeps 0..50. Row 0 shows 30 in the column-3 gap and 45 for the
    // tile over 40 and 50.
    const struct {
        const char* what;
        Grid src;
        int W, L, gx, gy;
        Grid expected;
    } cases[] = {
        // W odd: the second band starts at -(W - 1) / 2.
        {"shifted", columns(6, 2), 3, 1, 0, 0, {{10, 10, 10, 40, 40, 40}, {5, 5, 30, 30, 30, 50}}},
        // Gaps show the unprocessed area between the tiles and the bands.
        {"with gaps", columns(6, 3), 3, 1, 1, 1,
         {{10, 10, 10, 30, 45, 45}, {0, 10, 20, 30, 40, 50}, {5, 5, 20, 40, 40, 40}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CTileMosaicDlg::PreviewShiftedMosaic(grey(c.src), dst, c.W, c.L, c.gx, c.gy)) << c.what;
        EXPECT_EQ(blue(dst), c.expected) << c.what;
    }
}

// Each test gets an in-memory profile and a 40 x 30 picture whose channel values change along both
// axes. A wrongly placed preview then shows up as a pixel mismatch.
class TileMosaicDialog : public dialog_testing::DocumentPictureTest {
protected:
    platform::MemoryProfile profile;
    testing_support::TestEnvironment env;

    void SetUp() override
    {
        // Installed before any dialog is built, so values the tests write here are the ones the
        // dialog's set-up reads.
        platform::setProfile(&profile);
        auto picture = std::make_unique<CFwImage>(40, 30, 0, 0, 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    picture->dispPixels.row(y)[3 * x + ch] = static_cast<BYTE>(5 * x + 3 * y + ch);
        usePicture(std::move(picture));
    }
    void TearDown() override
    {
        DocumentPictureTest::TearDown();
    }
    // Grabs what the preview control currently paints, not the pixels the dialog computed.
    static QImage shown(CPreviewFilterDlg& d) { return d.previewStatic()->grab().toImage(); }
    // The picture's part in the preview, unprocessed.
    static QImage raw(CPreviewFilterDlg& d)
    {
        // Clips to the control's size when the control is smaller than the 40 x 30 picture, so
        // copy never asks for more than was grabbed.
        return shown(d).copy(0, 0, std::min(40, d.previewStatic()->width()), std::min(30, d.previewStatic()->height()));
    }
};

TEST_F(TileMosaicDialog, EachModeSetsCaptionRangesStartsLabelsAndHiddenSliders)
{
    // These three values show up as starts in modes 1 to 5: 12 on the first slider, 7 as mode 3's
    // fourth start, and 60 as the fourth start of modes 4 and 5. Modes 0 and 7 use the fixed
    // starts in the chocolate table instead.
    profile.writeInt("mosaic", "tile_width", 12);
    profile.writeInt("mosaic", "zurashi_length", 7);
    profile.writeInt("mosaic", "tile_noutan", 60);
    const struct Slider {
        int low, high, value;
    } chocolate[] = {{3, 300, 50}, {3, 300, 40}, {0, 20, 10}, {-255, 255, 50}};
    const struct {
        int mode;
        const char* caption;
        Slider sliders[4];
        const char* third;
        const char* fourth;
        bool gapsShown;
    } cases[] = {
        {0, "板チョコ", {chocolate[0], chocolate[1], chocolate[2], chocolate[3]}, "横の隙間", "縦の隙間", true},
        {7, "板チョコ", {chocolate[0], chocolate[1], chocolate[2], chocolate[3]}, "横の隙間", "縦の隙間", true},
        {1, "ノーマルモザイク", {{2, 100, 12}, {2, 100, 10}, {0, 20, 10}, {-255, 255, 50}}, "横の隙間", "縦の隙間",
         false},
        {2, "横ずらしモザイク", {{2, 100, 12}, {2, 100, 10}, {0, 20, 0}, {0, 20, 0}}, "横の隙間", "縦の隙間", false},
        {3, "見えそうで見えないモザイク", {{2, 100, 12}, {2, 100, 10}, {0, 50, 4}, {0, 50, 7}}, "横の隙間",
         "縦の隙間", true},
        {4, "板チョコモザイク", {{2, 100, 12}, {2, 100, 10}, {1, 20, 4}, {1, 100, 60}}, "高さ", "濃淡", true},
        {5, "レンガモザイク", {{2, 100, 12}, {2, 100, 10}, {1, 20, 4}, {1, 100, 60}}, "高さ", "濃淡", true},
    };
    const char* ids[] = {"1066", "1067", "1068", "1069"};
    // Paired with ids index by index: edit i must show the start value of slider i.
    const char* edits[] = {"1055", "1056", "1057", "1061"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TestableTileDlg d;
        // Set before init(), because set-up chooses the caption, ranges and labels from the mode.
        d.m_nMode = c.mode;
        d.init();
        // Qt reports isVisible() as true only for a widget whose window is shown, so the
        // visibility checks below need the dialog shown.
        d.show();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        for (int i = 0; i < 4; ++i) {
            auto* s = child<QSlider>(d, ids[i]);
            EXPECT_EQ(s->minimum(), c.sliders[i].low) << ids[i];
            EXPECT_EQ(s->maximum(), c.sliders[i].high) << ids[i];
            EXPECT_EQ(s->value(), c.sliders[i].value) << ids[i];
            EXPECT_EQ(child<QLineEdit>(d, edits[i])->text(), QString::number(c.sliders[i].value));
        }
        EXPECT_EQ(child<QLabel>(d, "1262")->text(), QString::fromUtf8(c.third));
        EXPECT_EQ(child<QLabel>(d, "1263")->text(), QString::fromUtf8(c.fourth));
        // The third and fourth rows hide or show as a group: both sliders, their edits and both
        // labels.
        for (const char* id : {"1068", "1069", "1057", "1061", "1262", "1263"})
            EXPECT_EQ(child<QWidget>(d, id)->isVisible(), c.gapsShown) << id;
        // The feed controls stay hidden; 横送り is checked all the same.
        for (const char* id : {"1070", "1062", "1059", "1060"})
            EXPECT_FALSE(child<QWidget>(d, id)->isVisible()) << id;
        EXPECT_TRUE(child<QRadioButton>(d, "1059")->isChecked());
        EXPECT_EQ(child<QSlider>(d, "1070")->value(), 1);
        EXPECT_EQ(child<QLineEdit>(d, "1062")->text(), QStringLiteral("1分の１"));
    }
    // The dialog itself writes nothing to the profile.
    EXPECT_EQ(profile.getInt("mosaic", "tile_length", -1), -1);
}

TEST_F(TileMosaicDialog, ThePreviewRoutineFollowsTheMode)
{
    // Each mode's preview against its routine on the unprocessed area.
    const struct {
        int mode;
        std::function<bool(const PreviewPixels&, PreviewPixels&)> routine;
    } cases[] = {
        {0, nullptr},
        {1, [](const PreviewPixels& s, PreviewPixels& d) { return CTileMosaicDlg::PreviewMosaic(s, d, 6, 5); }},
        {2, [](const PreviewPixels& s, PreviewPixels& d) { return CTileMosaicDlg::PreviewShiftedMosaic(s, d, 6, 5, 0, 0); }},
        {3, [](const PreviewPixels& s, PreviewPixels& d) { return CTileMosaicDlg::PreviewShiftedMosaic(s, d, 6, 5, 2, 3); }},
        {4, [](const PreviewPixels& s, PreviewPixels& d) {
             return CTileMosaicDlg::PreviewTiles(s, d, 6, 5, 2, 3, 3, 1, true);
         }},
        {5, [](const PreviewPixels& s, PreviewPixels& d) {
             return CTileMosaicDlg::PreviewTiles(s, d, 6, 5, 2, 3, 3, 2, true);
         }},
    };
    // Mode 0 has no preview routine, so its preview is the unprocessed picture. The dialog is
    // scoped so it is destroyed before the loop builds the others.
    QImage unprocessed;
    {
        TestableTileDlg d;
        d.m_nMode = 0;
        d.init();
        unprocessed = raw(d);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TestableTileDlg d;
        d.m_nMode = c.mode;
        d.init();
        // These values match the routine arguments above. Mode 2 passes gaps 0, 0 even though the
        // third and fourth sliders hold 2 and 3. Modes 4 and 5 pass the fourth slider's 3 twice
        // and differ only in the stagger, 1 against 2.
        child<QSlider>(d, "1066")->setValue(6);
        child<QSlider>(d, "1067")->setValue(5);
        child<QSlider>(d, "1068")->setValue(2);
        child<QSlider>(d, "1069")->setValue(3);
        QImage expected = unprocessed;
        if (c.routine) {
            PreviewPixels dst;
            // The expected image comes from running the routine directly on the unprocessed pixels
            // and converting back, so any difference lies in how the dialog feeds the routine.
            ASSERT_TRUE(c.routine(previewPixelsFrom(unprocessed), dst));
            expected = imageFrom(dst);
        }
        EXPECT_EQ(raw(d), expected);
    }
}

TEST_F(TileMosaicDialog, HandsBackItsSixValuesAfterOkAndNothingAfterCancel)
{
    // Registers the class names that runSettingsDialog looks up, "CTileMosaicDlg" among them.
    registerSettingsDialogs();
    FrameEffectUi ui;
    // Runs the dialog in values.mode with act on it.
    const auto run = [&ui](DialogValues& values, std::function<void(QDialog&)> act) {
        // act runs on the open dialog. The qobject_cast check fails the test if the widget offered
        // is not a CTileMosaicDlg.
        const dialog_testing::ModalAnswer answer([act](QWidget* w) {
            auto* d = qobject_cast<CTileMosaicDlg*>(w);
            ASSERT_NE(d, nullptr);
            act(*d);
        });
        return ui.runSettingsDialog({"CTileMosaicDlg", values.mode}, values);
    };

    DialogValues values;
    values.mode = 0;
    ASSERT_TRUE(run(values, [](QDialog& d) {
        child<QSlider>(d, "1066")->setValue(17);
        child<QSlider>(d, "1067")->setValue(23);
        child<QSlider>(d, "1068")->setValue(4);
        // −30 is allowed because the fourth slider runs from −255 to 255 in mode 0.
        child<QSlider>(d, "1069")->setValue(-30);
        d.accept();
    }));
    // The four slider positions come back in order, followed by 1 and 0 from controls the test
    // leaves untouched. The 1 matches the hidden slider's start checked earlier.
    EXPECT_EQ(readRecord<TileMosaicValues>(values), (TileMosaicValues{17, 23, 4, -30, 1, 0}));

    // Cleared so that a record left from the first run cannot pass the emptiness check after
    // Cancel.
    values = {};
    values.mode = 4;
    EXPECT_FALSE(run(values, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("板チョコモザイク"));
        d.reject();
    }));
    EXPECT_TRUE(values.values.empty());
}

} // namespace
