// The two-colour filter dialog: its previews against the full-size methods,
// its modes, colours and profile keys, the overview's shape, and the values
// it hands to the effect commands.
#include "CColorFilterDlg.h"
#include "DialogRecord.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "Profile.h"
#include "SettingsDialogFixture.h"
#include "SettingsDialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

using D = CColorFilterDlg;

// A picture whose every pixel has one channel set: its grey value is then a
// single product, the same whichever order the three products are added in,
// so the previews and the full-size methods must agree byte for byte.
std::unique_ptr<CFwImage> oneChannelPicture(int w, int h)
{
    // Every pixel starts black, and the loop then sets exactly one channel of each.
    auto image = std::make_unique<CFwImage>(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image->dispPixels.row(y) + 3 * x;
            // The channel cycles with x + 2y, so neighbouring pixels use different channels. For
            // example, x = 1, y = 0 sets green to (37 + 11) % 256 = 48.
            p[(x + 2 * y) % 3] = static_cast<BYTE>((37 * x + 91 * y + 11) % 256);
        }
    return image;
}

std::uint32_t colourref(const int bgr[3])
{
    // Packs a blue, green, red array with red in the low byte, so the first colour {200, 30, 120}
    // gives 0xC81E78.
    return static_cast<std::uint32_t>(bgr[2] | (bgr[1] << 8) | (bgr[0] << 16));
}

TEST(ColourFilterPreviews, RepeatTheFullSizeMethodsOnTheThumbnail)
{
    constexpr int W = 9, H = 7;  // odd: the middle row is the same from either end
    using Full = std::function<void(CFwImage&, std::uint32_t c2, std::uint32_t c1, int cx, int cy, double b)>;
    using I = CFwImage;
    struct Case {
        const char* name;
        D::PreviewRoutine preview;
        Full full;
        int cx, cy;  // from the top-left corner
    };
    // point adapts a full-size method that takes a centre, turning the preview's top-down cy into
    // the bottom-up row.
    auto point = [](void (I::*m)(std::uint32_t, std::uint32_t, int, int, double)) -> Full {
        return [m](I& i, std::uint32_t c2, std::uint32_t c1, int cx, int cy, double b) {
            (i.*m)(c2, c1, cx, i.height - 1 - cy, b);  // the planes count rows from the bottom
        };
    };
    // linear adapts a method that takes no centre, so cx and cy are dropped.
    auto linear = [](void (I::*m)(std::uint32_t, std::uint32_t, double)) -> Full {
        return [m](I& i, std::uint32_t c2, std::uint32_t c1, int, int, double b) { (i.*m)(c2, c1, b); };
    };
    const Case cases[] = {
        {"two colour", D::PreviewTwoColor,
         [](I& i, std::uint32_t c2, std::uint32_t c1, int, int, double) {
             // The two packed colours are unpacked low byte first, c1 before c2, into the method's
             // six arguments.
             i.TwoColorFilter(c1 & 0xFF, (c1 >> 8) & 0xFF, c1 >> 16, c2 & 0xFF, (c2 >> 8) & 0xFF, c2 >> 16);
         },
         0, 0},
        {"left right black", D::PreviewLeftRightOnBlack, linear(&I::GradientLeftToRightBlackBase), 0, 0},
        {"left right white", D::PreviewLeftRightOnWhite, linear(&I::GradientLeftToRightWhiteBase), 0, 0},
        {"top bottom black", D::PreviewTopBottomOnBlack, linear(&I::GradientTopToBottomBlackBase), 0, 0},
        {"top bottom white", D::PreviewTopBottomOnWhite, linear(&I::GradientTopToBottomWhiteBase), 0, 0},
        {"circle black, middle", D::PreviewCircleOnBlack, point(&I::GradientCircleBlackBase), W / 2, H / 2},
        {"circle white, beyond bottom right", D::PreviewCircleOnWhite, point(&I::GradientCircleWhiteBase), W, H},
        {"circle black, beyond top right", D::PreviewCircleOnBlack, point(&I::GradientCircleBlackBase), W, 0},
        {"centre columns black", D::PreviewCenterLeftRightOnBlack, point(&I::GradientCentreSidewaysBlackBase),
         W / 2, H / 2},
        {"centre columns white", D::PreviewCenterLeftRightOnWhite, point(&I::GradientCentreSidewaysWhiteBase),
         W / 2, H / 2},
        {"centre rows black", D::PreviewCenterTopBottomOnBlack, point(&I::GradientCentreUpDownBlackBase), W / 2,
         H / 2},
        {"centre rows white", D::PreviewCenterTopBottomOnWhite, point(&I::GradientCentreUpDownWhiteBase), W / 2,
         H / 2},
        {"square black, beyond bottom left", D::PreviewSquareOnBlack, point(&I::GradientFromPointBlackBase), 0, H},
        {"square white, top left", D::PreviewSquareOnWhite, point(&I::GradientFromPointWhiteBase), 0, 0},
        {"fade right", D::PreviewFadeRight, linear(&I::FadeOutRight), 0, 0},
        {"fade left", D::PreviewFadeLeft, linear(&I::FadeOutLeft), 0, 0},
        {"fade down", D::PreviewFadeDown, linear(&I::FadeOutDown), 0, 0},
        {"fade up", D::PreviewFadeUp, linear(&I::FadeOutUp), 0, 0},
        {"fade edge", D::PreviewFadeEdge, point(&I::FadeOutCircumference), W / 2, H / 2},
    };
    // The slider's ends and some positions between; 0 and 1 are where the
    // linear weights vanish at an end of the axis.
    for (const double bias : {0.0, 0.5, 0.73, 1.0, 1.5}) {
        // For each bias, every case runs on a new picture, so the preview and the full-size method
        // start from identical pixels.
        for (const Case& c : cases) {
            D::PreviewArgs args;
            const int first[3] = {200, 30, 120}, second[3] = {15, 250, 90};
            std::copy_n(first, 3, args.first);
            std::copy_n(second, 3, args.second);
            // cx and cy are in preview coordinates, counted top-down; point flips cy only for the
            // full-size call.
            args.cx = c.cx, args.cy = c.cy, args.bias = bias;
            auto image = oneChannelPicture(W, H);
            const PreviewPixels src = dialog_testing::onScreen(*image);
            PreviewPixels dst(W, H);
            c.preview(src, dst, args);
            image->CopyDispToBack();
            // The adapters take the second colour before the first, so colourref(second) is passed
            // first.
            c.full(*image, colourref(second), colourref(first), c.cx, c.cy, bias);
            // Byte equality holds because the one-channel picture makes the grey exact in whatever
            // order it is summed.
            EXPECT_EQ(dst.bgr, dialog_testing::onScreen(*image).bgr) << c.name << " at " << bias;
        }
    }
}

TEST(ColourFilterPreviews, TwoColourAndWhiteBaseEdgeCases)
{
    // One row of three pixels: white, black, and blue 90, green 160, red 40.
    PreviewPixels src(3, 1);
    const BYTE pixels[] = {255, 255, 255, 0, 0, 0, 90, 160, 40};
    std::copy_n(pixels, 9, src.bgr.data());
    D::PreviewArgs args;
    // White and blue: white stays white, black becomes blue.
    const int white[3] = {255, 255, 255}, blue[3] = {255, 0, 0}, black[3] = {0, 0, 0};
    std::copy_n(white, 3, args.first);
    std::copy_n(blue, 3, args.second);
    PreviewPixels dst(3, 1);
    D::PreviewTwoColor(src, dst, args);
    EXPECT_EQ(std::vector<BYTE>(dst.bgr.begin(), dst.bgr.begin() + 6), (std::vector<BYTE>{255, 255, 255, 255, 0, 0}));
    // White and black: the grey levels.
    std::copy_n(black, 3, args.second);
    D::PreviewTwoColor(src, dst, args);
    // With white and black as the two colours, the third pixel comes out with equal blue and red,
    // its grey level.
    EXPECT_EQ(dst.bgr[6], dst.bgr[8]);
    EXPECT_EQ(dst.bgr[6], 116);  // trunc(0.11 x 90 + 0.59 x 160 + 0.30 x 40)
    // Both colours white: every white-base gradation is white, the margin too.
    std::copy_n(white, 3, args.second);
    // Bias 1.0 and cx = 1, the middle of the three-pixel row, are used for each of the four
    // white-base routines.
    args.bias = 1.0;
    for (D::PreviewRoutine r : {D::PreviewLeftRightOnWhite, D::PreviewCircleOnWhite, D::PreviewSquareOnWhite,
                                D::PreviewCenterTopBottomOnWhite}) {
        D::PreviewArgs a = args;
        a.cx = 1;
        r(src, dst, a);
        // All nine bytes are white for every routine, the margin included.
        EXPECT_EQ(dst.bgr, std::vector<BYTE>(9, 255));
    }
}

// ---- The dialog ---------------------------------------------------------------------

// Exposes the set-up and the paint of the dialog to the tests.
class TestDlg final : public CColorFilterDlg {
public:
    // init calls the protected set-up without exec, after the test has set m_nMode.
    void init() { OnInitDialog(); }
    template <class W>
    W* child(const char* id) const
    {
        return findChild<W*>(QString::fromLatin1(id));
    }
    // Grabs the overview static as drawn, for pixel checks.
    QImage overview() const { return overviewStatic()->grab().toImage(); }
};

class ColourFilterDialog : public dialog_testing::DocumentPictureTest {
protected:
    // Points the platform profile at this fixture's in-memory profile before the test body. Every
    // key a dialog reads or writes then goes there.
    void SetUp() override { platform::setProfile(&profile); }
    void TearDown() override
    {
        // The colour chooser hook is static. Clearing it stops a chooser set by one test from
        // answering in the next.
        CPreviewFilterDlg::colourChooser() = nullptr;
        DocumentPictureTest::TearDown();
    }
    // A picture of one grey level v.
    void useGrey(int w, int h, int v) { usePicture(std::make_unique<CFwImage>(w, h, v, v, v)); }
    // Each test gets a new fixture and so an empty profile, so keys written in one test are not
    // seen in another.
    platform::MemoryProfile profile;
    testing_support::TestEnvironment env;
};

TEST_F(ColourFilterDialog, EachModeSetsItsCaptionControlsAndSlider)
{
    useGrey(40, 30, 128);
    const struct {
        int mode;
        const char* caption;
        bool slider, base, firstColour;
        int low, high, start;
        const char* label;
    } cases[] = {
        {1, "カラーフィルタ（２色指定）", false, false, true, 0, 100, 0, "色の片寄り"},
        {2, "グラデーション（左から右へ）", true, true, true, 0, 100, 50, "色の片寄り"},
        {4, "グラデーション（中心から円周へ）", true, true, true, 50, 150, 100, "色の片寄り"},
        {13, "グラデーション（左下から上と右へ）", true, true, true, 50, 150, 100, "色の片寄り"},
        {14, "グラデーション（左上から下と右へ）", true, true, true, 50, 150, 100, "色の片寄り"},
        {16, "２色の印刷物（組織的）", false, false, true, 0, 100, 0, "色の片寄り"},
        {18, "２色の印刷物（３値化）", false, false, true, 0, 100, 0, "色の片寄り"},
        {19, "フェードアウト（右へ）", true, false, false, 0, 100, 50, "ぼかし位置"},
        {21, "フェードアウト（円周へ）", true, false, false, 50, 150, 100, "ぼかし位置"},
        {24, "カラーフィルタ（２色指定）", true, true, true, 0, 100, 0, "色の片寄り"},  // outside the table
    };
    // Mode 24 lies outside the caption table. It takes the mode 1 caption but shows the slider and
    // both base radios, and opens at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TestDlg d;
        d.m_nMode = c.mode;
        d.init();
        EXPECT_EQ(d.windowTitle().toStdString(), c.caption);
        auto* slider = d.child<QSlider>("1066");
        EXPECT_EQ(!slider->isHidden(), c.slider);
        EXPECT_EQ(!d.child<QLineEdit>("1055")->isHidden(), c.slider);
        EXPECT_EQ(!d.child<QLabel>("1185")->isHidden(), c.slider);
        EXPECT_EQ(d.child<QLabel>("1185")->text().toStdString(), c.label);
        EXPECT_EQ(slider->minimum(), c.low);
        EXPECT_EQ(slider->maximum(), c.high);
        EXPECT_EQ(slider->value(), c.start);
        EXPECT_EQ(d.child<QLineEdit>("1055")->text(), QString::number(c.start));
        // m_dBias is the slider value in hundredths: 50 gives 0.5 and 100 gives 1.0.
        EXPECT_DOUBLE_EQ(d.m_dBias, c.start * 0.01);
        // The base radios are shown for the gradation modes and mode 24. The check below expects
        // the white base to be checked for modes 2..15 and 19..23, including the fade-outs where
        // it is hidden.
        for (const char* id : {"1227", "1059", "1060"})
            EXPECT_EQ(!d.child<QWidget>(id)->isHidden(), c.base) << id;
        // The gradations and the fade-outs check the white base, shown or not.
        EXPECT_EQ(d.child<QRadioButton>("1059")->isChecked(), 
                  (c.mode >= 2 && c.mode <= 15) || (c.mode >= 19 && c.mode <= 23));
        // In these cases the first colour's controls are hidden only in the fade-out modes 19 and
        // 21.
        for (const char* id : {"1228", "1048", "1057"})
            EXPECT_EQ(!d.child<QWidget>(id)->isHidden(), c.firstColour) << id;
        EXPECT_FALSE(d.child<QWidget>("1063")->isHidden());
        // A note is set only for modes 16 to 18.
        EXPECT_EQ(d.note().isEmpty(), c.mode < 16 || c.mode > 18);
    }
}

TEST_F(ColourFilterDialog, ColoursComeFromTheModesKeysWithTheirDefaults)
{
    useGrey(40, 30, 128);
    {
        TestDlg d;
        d.m_nMode = 1;
        d.init();
        // With no keys written, mode 1 opens with first 0xFFFFFF and second 0xFF0000. With red in
        // the low byte, the second colour is blue 255, red 0.
        EXPECT_EQ(d.m_clrFirst, 0xFFFFFFu);
        EXPECT_EQ(d.m_clrSecond, 0xFF0000u);
        EXPECT_EQ(d.m_byBlue2, 255);
        EXPECT_EQ(d.m_byRed2, 0);
        // The swatch shows the colour inside its black frame.
        const QImage swatch = d.child<QWidget>("1063")->grab().toImage();
        EXPECT_EQ(swatch.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(swatch.pixel(5, 5), qRgb(0, 0, 255));
    }
    profile.writeInt("color", "ColorGra1", 0x123456);
    profile.writeInt("color", "ColorGra2", 0x00FF80);
    profile.writeInt("color", "ColorFilter1", 0x0A0B0C);
    // Modes 2, 16 and 20 read the ColorGra keys and ignore ColorFilter1. The colour is split with
    // red in the low byte, so 0x123456 gives red 0x56, green 0x34 and blue 0x12.
    for (const int mode : {2, 16, 20}) {
        TestDlg d;
        d.m_nMode = mode;
        d.init();
        EXPECT_EQ(d.m_clrFirst, 0x123456u) << mode;
        EXPECT_EQ(d.m_clrSecond, 0x00FF80u) << mode;
        EXPECT_EQ(d.m_byRed1, 0x56);
        EXPECT_EQ(d.m_byGreen1, 0x34);
        EXPECT_EQ(d.m_byBlue1, 0x12);
    }
    TestDlg one;
    one.m_nMode = 1;
    one.init();
    // Mode 1 reads ColorFilter1. With ColorFilter2 unwritten, the second colour keeps its default.
    EXPECT_EQ(one.m_clrFirst, 0x0A0B0Cu);
    EXPECT_EQ(one.m_clrSecond, 0xFF0000u);
}

TEST_F(ColourFilterDialog, TheOverviewTakesThePicturesShapeAtAFixedPoint)
{
    // A dialog without set-up, used only to read the overview static's size.
    TestDlg probe;
    const int cw = probe.overviewStatic()->width(), ch = probe.overviewStatic()->height();
    const struct {
        int w, h;
        QRect expected;
    } cases[] = {
        {400, 100, QRect(24, 24, cw, 100 * cw / 400)},  // landscape: full width
        {100, 400, QRect(24, 24, 100 * ch / 400, ch)},  // portrait: full height
        {50, 50, QRect(24, 24, ch, ch)},                 // square: full height
    };
    // The overview keeps its top-left at (24, 24) and scales the picture to fit. 400 x 100 gets
    // the full width cw and a height of cw / 4; 100 x 400 gets the full height; a square takes the
    // full height as its side.
    for (const auto& c : cases) {
        useGrey(c.w, c.h, 0);
        TestDlg d;
        d.m_nMode = 2;
        d.init();
        EXPECT_EQ(d.overviewStatic()->geometry(), c.expected) << c.w << "x" << c.h;
    }
}

TEST_F(ColourFilterDialog, EachModeRunsItsRoutineWithItsCentreOnTheThumbnail)
{
    // A picture as wide as the overview: the thumbnail is the picture at 1:1.
    const int W = TestDlg().overviewStatic()->width(), H = 31;
    // Set directly, the picture is W x 31. At full width the thumbnail is then 1:1, and src
    // matches it byte for byte.
    doc.m_pImage = oneChannelPicture(W, H);
    const PreviewPixels src = dialog_testing::onScreen(*doc.m_pImage);
    // All four colour keys are written so that both key pairs give colours other than the
    // defaults.
    profile.writeInt("color", "ColorFilter1", 0x4080C0);
    profile.writeInt("color", "ColorFilter2", 0x10E020);
    profile.writeInt("color", "ColorGra1", 0xC08040);
    profile.writeInt("color", "ColorGra2", 0x20E010);
    const struct {
        int mode;
        D::PreviewRoutine black, white;  // white null: the mode has one routine
        int cx, cy;
    } cases[] = {
        {1, D::PreviewTwoColor, nullptr, 0, 0},
        {2, D::PreviewLeftRightOnBlack, D::PreviewLeftRightOnWhite, 0, 0},
        {3, D::PreviewTopBottomOnBlack, D::PreviewTopBottomOnWhite, 0, 0},
        {4, D::PreviewCircleOnBlack, D::PreviewCircleOnWhite, W / 2, H / 2},
        {5, D::PreviewCircleOnBlack, D::PreviewCircleOnWhite, W, H},
        {6, D::PreviewCircleOnBlack, D::PreviewCircleOnWhite, 0, H},
        {7, D::PreviewCenterLeftRightOnBlack, D::PreviewCenterLeftRightOnWhite, W / 2, H / 2},
        {8, D::PreviewCenterTopBottomOnBlack, D::PreviewCenterTopBottomOnWhite, W / 2, H / 2},
        {9, D::PreviewCircleOnBlack, D::PreviewCircleOnWhite, W, 0},
        {10, D::PreviewCircleOnBlack, D::PreviewCircleOnWhite, 0, 0},
        {11, D::PreviewSquareOnBlack, D::PreviewSquareOnWhite, W, H},
        {12, D::PreviewSquareOnBlack, D::PreviewSquareOnWhite, W, 0},
        {13, D::PreviewSquareOnBlack, D::PreviewSquareOnWhite, 0, H},
        {14, D::PreviewSquareOnBlack, D::PreviewSquareOnWhite, 0, 0},
        {15, D::PreviewSquareOnBlack, D::PreviewSquareOnWhite, W / 2, H / 2},
        {16, D::PreviewTwoColor, nullptr, 0, 0},
        {18, D::PreviewTwoColor, nullptr, 0, 0},
        {19, D::PreviewFadeRight, nullptr, 0, 0},
        {20, D::PreviewFadeDown, nullptr, 0, 0},
        {21, D::PreviewFadeEdge, nullptr, W / 2, H / 2},
        {22, D::PreviewFadeLeft, nullptr, 0, 0},
        {23, D::PreviewFadeUp, nullptr, 0, 0},
    };
    // Rebuilds the expected preview from the dialog's own colour bytes and bias. This checks which
    // routine and centre the mode uses, not which colours it reads.
    auto shownAs = [&](const QImage& shown, D::PreviewRoutine routine, const D& d, int cx, int cy) {
        D::PreviewArgs a;
        const int first[3] = {d.m_byBlue1, d.m_byGreen1, d.m_byRed1}, second[3] = {d.m_byBlue2, d.m_byGreen2, d.m_byRed2};
        std::copy_n(first, 3, a.first);
        std::copy_n(second, 3, a.second);
        a.cx = cx, a.cy = cy, a.bias = d.m_dBias;
        PreviewPixels expected(W, H);
        routine(src, expected, a);
        return previewPixelsFrom(shown).bgr == expected.bgr;
    };
    for (const auto& c : cases) {
        TestDlg d;
        d.m_nMode = c.mode;
        d.init();
        // Full width W and the picture's height 31 scale to exactly W x 31.
        ASSERT_EQ(d.overviewStatic()->size(), QSize(W, H));
        // Modes with two routines open on the white base, so the white routine is expected first.
        EXPECT_TRUE(shownAs(d.overview(), c.white ? c.white : c.black, d, c.cx, c.cy)) << c.mode;
        if (!c.white)
            continue;
        // The black base after its radio, at another bias.
        d.child<QRadioButton>("1060")->click();
        // The slider moves 17 above its minimum, e.g. from 50 to 67 in mode 4, and the new bias
        // must reach the preview too.
        d.child<QSlider>("1066")->setValue(d.child<QSlider>("1066")->minimum() + 17);
        EXPECT_TRUE(shownAs(d.overview(), c.black, d, c.cx, c.cy)) << c.mode;
    }
}

TEST_F(ColourFilterDialog, OnAFreshProfileGradationsShowWhiteOrTheGreyOfThePicture)
{
    useGrey(60, 40, 100);
    TestDlg d;
    d.m_nMode = 4;
    d.init();
    // With no ColorGra keys in the profile, mode 4's white-base preview is white at (3, 3).
    EXPECT_EQ(d.overview().pixel(3, 3), qRgb(255, 255, 255));
    d.child<QRadioButton>("1060")->click();
    const QImage black = d.overview();
    // On the black base the same point shows the picture's grey of 100, within 1, with equal red
    // and blue.
    EXPECT_NEAR(qRed(black.pixel(3, 3)), 100, 1);
    EXPECT_EQ(qRed(black.pixel(3, 3)), qBlue(black.pixel(3, 3)));
}

TEST_F(ColourFilterDialog, AChosenColourIsStoredAtOnceAndACancelledOneChangesNothing)
{
    useGrey(40, 30, 128);
    registerSettingsDialogs();
    // offered records what the dialog passes to the chooser, and answer is what the chooser
    // returns.
    long offered = -1;
    long answer = 0x3366CC;
    CPreviewFilterDlg::colourChooser() = [&](long initial) {
        offered = initial;
        return answer;
    };
    {
        TestDlg d;
        d.m_nMode = 1;
        d.init();
        // This button opens the chooser on the second colour, which mode 1 defaults to 0xFF0000.
        d.child<QPushButton>("1072")->click();
        EXPECT_EQ(offered, 0xFF0000);  // the second colour's default in mode 1
        EXPECT_EQ(d.m_clrSecond, 0x3366CCu);
        EXPECT_EQ(d.m_byRed2, 0xCC);
        EXPECT_EQ(d.m_byGreen2, 0x66);
        EXPECT_EQ(d.m_byBlue2, 0x33);
        // The chosen colour is written to the profile key at once, before the dialog closes.
        EXPECT_EQ(profile.getInt("color", "ColorFilter2", -1), 0x3366CC);
        // A chooser answer of -1 leaves the first colour and its profile key untouched.
        answer = -1;
        d.child<QPushButton>("1057")->click();
        EXPECT_EQ(offered, 0xFFFFFF);
        EXPECT_EQ(d.m_clrFirst, 0xFFFFFFu);
        EXPECT_EQ(profile.getInt("color", "ColorFilter1", -1), -1);
        d.reject();
    }
    // The settings dialog was cancelled: the chosen colour is kept.
    TestDlg again;
    again.m_nMode = 1;
    again.init();
    EXPECT_EQ(again.m_clrSecond, 0x3366CCu);
}

// Runs the registered dialog in mode with drive acting on it, then OK or
// Cancel; false when cancelled.
bool runRegistered(int mode, DialogValues& values, const std::function<void(QWidget&)>& drive, bool ok)
{
    // The mode goes into values first because the registered dialog opens in values.mode.
    values.mode = mode;
    return dialog_testing::runDialog("CColorFilterDlg", values, [&](QDialog& d) {
        drive(d);
        if (ok)
            dialog_testing::clickOk(d);
        else
            dialog_testing::clickCancel(d);
    });
}

TEST_F(ColourFilterDialog, OkHandsBiasColoursAndBaseInTheCommandsOrder)
{
    useGrey(40, 30, 128);
    registerSettingsDialogs();
    // Only the ColorGra keys are written, and the gradation modes 2 and 4 read them. Mode 1 reads
    // the unwritten ColorFilter keys, so it gets its defaults.
    profile.writeInt("color", "ColorGra1", 0x0000FF);
    profile.writeInt("color", "ColorGra2", 0x00FF00);
    DialogValues values;
    ASSERT_TRUE(runRegistered(
        4, values,
        [](QWidget& d) {
            d.findChild<QSlider*>(QStringLiteral("1066"))->setValue(120);
            d.findChild<QRadioButton*>(QStringLiteral("1060"))->click();
        },
        true));
    // The record holds the bias, the first colour, the second colour, then the base: slider 120,
    // the two profile colours, and 1 for the black base.
    EXPECT_EQ(readRecord<ColourFilterValues>(values), (ColourFilterValues{120, 0x0000FF, 0x00FF00, 1}));
    // The white base as it opens; mode 1 has no base checked.
    ASSERT_TRUE(runRegistered(2, values, [](QWidget&) {}, true));
    // Mode 2, left untouched, gives its opening bias 50 and base 0, the white base.
    EXPECT_EQ(readRecord<ColourFilterValues>(values), (ColourFilterValues{50, 0x0000FF, 0x00FF00, 0}));
    ASSERT_TRUE(runRegistered(1, values, [](QWidget&) {}, true));
    // Mode 1 gives bias 0, its default colours, and -1 because no base is checked.
    EXPECT_EQ(readRecord<ColourFilterValues>(values), (ColourFilterValues{0, 0xFFFFFF, 0xFF0000, -1}));
    // Cancel makes the run return false.
    EXPECT_FALSE(runRegistered(3, values, [](QWidget&) {}, false));
}

} // namespace
