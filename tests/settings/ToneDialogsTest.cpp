// The tone and colour settings dialogs: texts and ranges per mode, the
// preview arithmetic, and the values each hands to its effect commands.
#include "CAddNoiseDlg.h"
#include "CColorAdjustDlg.h"
#include "CDextrelDoc.h"
#include "CHistogramDlg.h"
#include "CHueFilterDlg.h"
#include "CHueGradientDlg.h"
#include "CFwImage.h"
#include "CToneDlg.h"
#include "EffectCommandsFrame.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "SettingsDialogFixture.h"
#include "SettingsDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// A picture whose pixel (x, y from the bottom) is (red x, green y, blue 7 x + y).
std::unique_ptr<CFwImage> ramp(int w, int h)
{
    // Byte 0 of a triple is blue and byte 2 is red, the same order that colours() and rgbOf() use.
    auto image = std::make_unique<CFwImage>(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image->dispPixels.row(y) + 3 * x;
            p[0] = static_cast<BYTE>(7 * x + y), p[1] = static_cast<BYTE>(y), p[2] = static_cast<BYTE>(x);
        }
    return image;
}

// One pixel a value: (v, v, v) for each listed v.
PreviewPixels greys(std::initializer_list<int> values)
{
    PreviewPixels p(static_cast<int>(values.size()), 1);
    int x = 0;
    for (int v : values) {
        BYTE* px = p.row(0) + 3 * x++;
        px[0] = px[1] = px[2] = static_cast<BYTE>(v);
    }
    return p;
}

// Reads byte 2 of each triple, the red one. greys() sets all bytes alike, so red stands for the
// whole pixel.
std::vector<int> reds(const PreviewPixels& p)
{
    std::vector<int> out;
    for (int x = 0; x < p.width; ++x)
        out.push_back(p.row(0)[3 * x + 2]);
    return out;
}

// Runs the registered dialog of desc modally; drive gets the open dialog and
// ends it (a dialog it leaves open is rejected). False after Cancel.
bool runDialog(const EffectDialogSpec& desc, DialogValues& values, const std::function<void(QDialog&)>& drive)
{
    // The mode is copied into values first, so the dialog runs in the row's mode.
    values.mode = desc.mode;
    return dialog_testing::runDialog(desc.className, values, [&](QDialog& d) {
        drive(d);
        // Closing a dialog that drive left open lets the modal run return instead of waiting.
        if (d.isVisible())
            d.done(QDialog::Rejected);
    });
}

void clickButton(QDialog& d, const char* id)
{
    // Looks the button up by object name. A missing one fails the test here rather than crashing
    // on click.
    auto* button = d.findChild<QPushButton*>(QString::fromLatin1(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// The display the command's row makes of the picture with values.
std::vector<BYTE> byRow(int id, const DialogValues& values, std::unique_ptr<CFwImage> (*picture)())
{
    // A missing row is reported but not fatal: the picture is then returned unprocessed, and the
    // comparison with byMethod fails visibly.
    const EffectCommand* row = effectProgram().find(id);
    EXPECT_NE(row, nullptr) << id;
    std::unique_ptr<CFwImage> image = picture();
    // byRow and byMethod both prepare the picture the same way before running, so differences come
    // only from the row or the method.
    image->CopyDispToBack();
    if (row)
        row->run(*image, values);
    const BYTE* first = image->dispPixels.row(0);
    // Only the first row is compared: 3 bytes per pixel across the width.
    return {first, first + 3 * image->width};
}

std::vector<BYTE> byMethod(const std::function<void(CFwImage&)>& method, std::unique_ptr<CFwImage> (*picture)())
{
    std::unique_ptr<CFwImage> image = picture();
    image->CopyDispToBack();
    method(*image);
    const BYTE* first = image->dispPixels.row(0);
    return {first, first + 3 * image->width};
}

class ToneDialogs : public dialog_testing::DocumentPictureTest {
protected:
    void SetUp() override
    {
        registerSettingsDialogs();
        // A 300 x 260 picture, so the dialogs' bottom-left preview area lies inside it.
        usePicture(std::unique_ptr<CFwImage>(ramp(300, 260)));
    }
};

// Exposes the set-up and the preview routine.
template <class Dialog>
struct Opened : Dialog {
    using Dialog::OnInitDialog;
    using Dialog::RunPreview;
};

using dialog_testing::shown;

// The unprocessed area at the bottom-left corner of the picture.
PreviewPixels bottomLeftArea(const CPreviewFilterDlg& d)
{
    // Reads the document's current picture, so tests that replace doc.m_pImage get areas from the
    // new one.
    return dialog_testing::bottomLeftArea(d, *g_pDoc->m_pImage);
}

} // namespace

// ---- Tone dialog -------------------------------------------------------------------

TEST(ToneDialog, PreviewArithmeticPerMode)
{
    // Brightness −100 subtracts 100 and clamps: 101 → 1, 255 → 155. Two-tone at 0 turns 1 into 255
    // and leaves 0 at 0, and at 255 turns 255 into 0, so only values above the threshold go white.
    // Posterize 4 maps into the levels 63, 126, 189 and 255.
    const struct {
        int mode, p;
        std::initializer_list<int> in;
        std::vector<int> out;
    } cases[] = {
        {1, 100, {0, 100, 101, 150, 156, 255}, {0, 0, 4, 231, 255, 255}},
        {1, -100, {0, 128, 255}, {56, 127, 198}},
        {2, -100, {0, 100, 101, 255}, {0, 0, 1, 155}},
        {2, 100, {0, 154, 155, 255}, {100, 254, 255, 255}},
        {3, 4, {0, 62, 63, 125, 126, 188, 189, 255}, {63, 63, 126, 126, 189, 189, 255, 255}},
        {3, 2, {0, 126, 127, 255}, {127, 127, 255, 255}},
        {3, 10, {0, 24, 25, 224, 225, 255}, {25, 25, 50, 225, 255, 255}},
        {4, 255, {0, 128, 255}, {0, 0, 0}},
        {4, 0, {0, 1, 255}, {0, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.p);
        const PreviewPixels src = greys(c.in);
        // dst starts as a copy of src, so pixels the routine leaves alone still compare equal.
        PreviewPixels dst = src;
        EXPECT_TRUE(CToneDlg::ToneArea(c.mode, c.p, src, dst));
        EXPECT_EQ(reds(dst), c.out);
    }
    // Two-tone compares the grey value, 0.30 R + 0.59 G + 0.11 B: (200, 100, 0) is 119.
    PreviewPixels px(2, 1);
    // Bytes are blue, green, red: the first pixel is (200, 100, 0), grey 119, and stays black at
    // threshold 119. The second has red 201 and turns white.
    px.bgr = {0, 100, 200, 0, 100, 201};
    PreviewPixels out = px;
    CToneDlg::ToneArea(4, 119, px, out);
    EXPECT_EQ(out.bgr, (std::vector<BYTE>{0, 0, 0, 255, 255, 255}));
    // Contrast and brightness at 0 and an unknown mode compute nothing.
    for (const auto& [mode, p] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{5, 50}}) {
        PreviewPixels untouched = px;
        EXPECT_FALSE(CToneDlg::ToneArea(mode, p, px, untouched)) << mode;
    }
}

TEST_F(ToneDialogs, ToneCaptionLabelAndSliderFollowTheMode)
{
    const struct {
        int mode;
        const char *caption, *label;
        int low, high, start;
    } cases[] = {
        {1, "コントラスト", "", -100, 100, 0},
        {2, "明るさ", "", -100, 100, 0},
        {3, "ポスタリゼーション", "階調数", 2, 10, 4},
        {4, "二階調", "閾値", 0, 255, 128},
        {7, "W", "Static", 0, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Opened<CToneDlg> d;
        d.m_nMode = c.mode;
        d.OnInitDialog();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.m_staticCaption->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(d.m_sliderValue->minimum(), c.low);
        EXPECT_EQ(d.m_sliderValue->maximum(), c.high);
        EXPECT_EQ(d.m_sliderValue->value(), c.start);
        EXPECT_EQ(d.m_editValue->text(), QString::number(c.start));
    }
}

TEST_F(ToneDialogs, ToneCommandsGetTheSliderAfterOkAndShowItsPreview)
{
    const struct {
        int id, mode, value;
        std::function<void(CFwImage&)> method;
    } cases[] = {
        {ID_COLOR_BRIGHTNESS, 2, -40, [](CFwImage& i) { i.ChangeBrightness(-40); }},
        {ID_COLOR_CONTRAST, 1, 60, [](CFwImage& i) { i.Levels(0, 255, 60, 195, 0); }},
        {ID_COLOR_POSTERIZE, 3, 3, [](CFwImage& i) { i.Posterize(3); }},
        {ID_COLOR_TWO_LEVEL, 4, 90, [](CFwImage& i) { i.TwoTone(90); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const EffectCommand* row = effectProgram().find(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->dialog.className, "CToneDlg");
        EXPECT_EQ(row->dialog.mode, c.mode);
        DialogValues values;
        const bool ok = runDialog(row->dialog, values, [&](QDialog& dialog) {
            auto& d = dynamic_cast<CToneDlg&>(dialog);
            d.m_sliderValue->setValue(c.value);
            PreviewPixels expected = bottomLeftArea(d);
            // ToneArea's result is not checked because expected already holds a copy of the area,
            // which is the right answer when nothing is computed.
            CToneDlg::ToneArea(c.mode, c.value, bottomLeftArea(d), expected);
            EXPECT_EQ(shown(d).bgr, expected.bgr);
            clickButton(d, "1");
        });
        ASSERT_TRUE(ok);
        // A single value, the slider position, in the same units the method takes.
        EXPECT_EQ(values.values, std::vector<int>{c.value});
        EXPECT_EQ(byRow(c.id, values, [] { return ramp(300, 4); }), byMethod(c.method, [] { return ramp(300, 4); }));
    }
    // Cancel hands nothing back; OK untouched gives the mode's start.
    DialogValues values;
    // "2" cancels and "1" accepts. The same values object serves both runs, so the second run must
    // refill it with mode 3's start of 4.
    EXPECT_FALSE(runDialog({"CToneDlg", 3}, values, [](QDialog& d) { clickButton(d, "2"); }));
    EXPECT_TRUE(values.values.empty());
    EXPECT_TRUE(runDialog({"CToneDlg", 3}, values, [](QDialog& d) { clickButton(d, "1"); }));
    EXPECT_EQ(values.values, std::vector<int>{4});
}

// ---- Colour adjustment dialog --------------------------------------------------------

namespace {

// One pixel a colour, given as red, green, blue.
PreviewPixels colours(std::initializer_list<std::array<int, 3>> rgbs)
{
    PreviewPixels p(static_cast<int>(rgbs.size()), 1);
    int x = 0;
    for (const auto& c : rgbs) {
        BYTE* px = p.row(0) + 3 * x++;
        // Stored blue first: px[0] takes the third component and px[2] the first.
        px[0] = static_cast<BYTE>(c[2]), px[1] = static_cast<BYTE>(c[1]), px[2] = static_cast<BYTE>(c[0]);
    }
    return p;
}

std::vector<std::array<int, 3>> rgbOf(const PreviewPixels& p)
{
    std::vector<std::array<int, 3>> out;
    for (int x = 0; x < p.width; ++x)
        out.push_back({p.row(0)[3 * x + 2], p.row(0)[3 * x + 1], p.row(0)[3 * x]});
    return out;
}

// A picture of one colour.
std::unique_ptr<CFwImage> flat(int red, int green, int blue)
{
    return std::make_unique<CFwImage>(40, 30, red, green, blue);
}

} // namespace

TEST_F(ToneDialogs, ColourAdjustmentPreviewArithmeticPerMode)
{
    const struct {
        int mode, p1, p2, p3;
        std::initializer_list<std::array<int, 3>> in;
        std::vector<std::array<int, 3>> out;
    } cases[] = {
        {1, 255, 0, 0, {{0, 10, 20}, {200, 0, 255}}, {{255, 10, 20}, {255, 0, 255}}},
        {1, -255, 5, -5, {{255, 10, 20}}, {{0, 15, 15}}},
        {2, 100, 0, 0, {{255, 10, 200}}, {{0, 110, 255}}},
        {2, 0, 10, -20, {{100, 100, 100}}, {{90, 50, 170}}},
        // Every pixel goes through the model, also at 0, 0, 0.
        {3, 0, 0, 0, {{255, 0, 0}, {10, 200, 30}, {50, 50, 50}}, {{254, 0, 0}, {9, 200, 30}, {50, 50, 50}}},
        {3, 180, 0, 0, {{255, 0, 0}}, {{0, 152, 153}}},
        {3, 30, -40, 20, {{100, 150, 200}}, {{158, 155, 192}}},
        {5, 20, 20, 20, {{64, 0, 255}}, {{127, 0, 255}}},
        {5, 5, 10, 50, {{128, 128, 128}}, {{64, 128, 222}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ": " << c.p1 << ", " << c.p2 << ", " << c.p3);
        const PreviewPixels src = colours(c.in);
        PreviewPixels dst = src;
        EXPECT_TRUE(CColorAdjustDlg::AdjustArea(c.mode, c.p1, c.p2, c.p3, src, dst));
        EXPECT_EQ(rgbOf(dst), c.out);
    }
    // Average colour: the sliders give the target mean of the whole picture.
    doc.m_pImage = flat(100, 128, 200);
    const PreviewPixels src = colours({{100, 128, 200}, {0, 0, 0}});
    PreviewPixels dst = src;
    EXPECT_TRUE(CColorAdjustDlg::AdjustArea(4, 128, 128, 128, src, dst));
    EXPECT_EQ(rgbOf(dst), (std::vector<std::array<int, 3>>{{128, 128, 128}, {28, 0, 0}}));
    CColorAdjustDlg::AdjustArea(4, 255, 255, 255, src, dst);
    // A target of 255 gives shifts of +155, +127 and +55: the picture colour clamps to white and
    // black becomes (155, 127, 55).
    EXPECT_EQ(rgbOf(dst), (std::vector<std::array<int, 3>>{{255, 255, 255}, {155, 127, 55}}));
    EXPECT_FALSE(CColorAdjustDlg::AdjustArea(8, 0, 0, 0, src, dst));
}

TEST_F(ToneDialogs, ColourAdjustmentRowsFollowTheMode)
{
    const struct {
        int mode;
        const char* caption;
        const char* labels[3];
        int low[3], high[3], start;
        bool visible[3];
    } cases[] = {
        {1, "カラーバランス", {"シアン～赤", "マゼンダ～緑", "黄色～青"}, {-255, -255, -255}, {255, 255, 255}, 0, {true, true, true}},
        {2, "シアン・マゼンダ・イエロー　カラー調整", {"   C", "   M", "   Y"}, {-100, -100, -100}, {100, 100, 100}, 0,
         {true, true, true}},
        {3, "色相・彩度・輝度", {"色相", "彩度", "輝度"}, {-180, -255, -255}, {180, 255, 255}, 0, {true, true, true}},
        {4, "平均色調整", {"   R", "   G", "   B"}, {0, 0, 0}, {255, 255, 255}, 128, {true, true, true}},
        {5, "ガンマ補正", {"   R", "   G", "   B"}, {5, 5, 5}, {50, 50, 50}, 10, {true, true, true}},
        {6, "明るさ", {"", "", "効果"}, {-180, -255, -50}, {180, 255, 50}, 0, {false, false, true}},
        {7, "鮮やかさ", {"", "効果", ""}, {-180, -25, -25}, {180, 25, 25}, 0, {false, true, false}},
        {0, "ﾀﾞｲｱﾛｸﾞ", {"1234", "1234", "1234"}, {0, 0, 0}, {100, 100, 100}, 0, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Opened<CColorAdjustDlg> d;
        d.m_nMode = c.mode;
        d.OnInitDialog();
        // Shown so that isVisible() can report which rows the mode hides.
        d.show();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        const QSlider* sliders[3] = {d.m_slider1, d.m_slider2, d.m_slider3};
        const QLabel* labels[3] = {d.m_staticLabel1, d.m_staticLabel2, d.m_staticLabel3};
        const QLineEdit* edits[3] = {d.m_edit1, d.m_edit2, d.m_edit3};
        const QLabel* ranges[3] = {d.m_staticRange1, d.m_staticRange2, d.m_staticRange3};
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(labels[r]->text(), QString::fromUtf8(c.labels[r])) << r;
            EXPECT_EQ(sliders[r]->minimum(), c.low[r]) << r;
            EXPECT_EQ(sliders[r]->maximum(), c.high[r]) << r;
            EXPECT_EQ(sliders[r]->value(), c.start) << r;
            EXPECT_EQ(sliders[r]->isVisible(), c.visible[r]) << r;
            EXPECT_EQ(edits[r]->isVisible(), c.visible[r]) << r;
            EXPECT_EQ(labels[r]->isVisible(), c.visible[r]) << r;
            // The range text follows each slider's limits, also on rows the mode hides.
            EXPECT_EQ(ranges[r]->text(), QStringLiteral("( 入力範囲 %1～%2 )").arg(c.low[r]).arg(c.high[r])) << r;
        }
    }
}

TEST_F(ToneDialogs, ColourAdjustmentEchoResetAndRowRanges)
{
    Opened<CColorAdjustDlg> d;
    d.m_nMode = 5;
    d.OnInitDialog();
    // Mode 5 echoes positions in tenths with one decimal (10 → "1.0"), while m_strValue keeps the
    // raw position.
    EXPECT_EQ(d.m_edit1->text(), QStringLiteral("1.0"));
    for (const auto& [position, text] : {std::pair{5, "0.5"}, std::pair{25, "2.5"}, std::pair{50, "5.0"}}) {
        d.m_slider2->setValue(position);
        EXPECT_EQ(d.m_edit2->text(), QString::fromLatin1(text));
        EXPECT_EQ(d.m_strValue, QString::number(position));
    }

    Opened<CColorAdjustDlg> avg;
    avg.m_nMode = 4;
    avg.OnInitDialog();
    EXPECT_FALSE(avg.m_btnExtend1->isEnabled());
    // The detail button narrows a row to its position +- 10 within 0..255.
    avg.m_slider1->setValue(250);
    // From 250 the narrowed range would be 240..260, which is clipped to 255. The detail and
    // extend buttons then swap their enabled states.
    avg.m_btnDetail1->click();
    EXPECT_EQ(avg.m_slider1->minimum(), 240);
    EXPECT_EQ(avg.m_slider1->maximum(), 255);
    EXPECT_EQ(avg.m_staticRange1->text(), QStringLiteral("( 入力範囲 240～255 )"));
    EXPECT_FALSE(avg.m_btnDetail1->isEnabled());
    EXPECT_TRUE(avg.m_btnExtend1->isEnabled());
    avg.m_btnExtend1->click();
    EXPECT_EQ(avg.m_slider1->minimum(), 0);
    EXPECT_TRUE(avg.m_btnDetail1->isEnabled());
    avg.m_slider2->setValue(3);
    // Reset puts every slider back to 128 and the full 0..255 range on each row.
    avg.m_btnReset->click();
    for (const QSlider* s : {avg.m_slider1, avg.m_slider2, avg.m_slider3})
        EXPECT_EQ(s->value(), 128);
    EXPECT_EQ(avg.m_staticRange2->text(), QStringLiteral("( 入力範囲 0～255 )"));
}

TEST_F(ToneDialogs, ColourAdjustmentCommandsGetTheThreeSlidersInOrder)
{
    const struct {
        int id, mode;
        int values[3];
        std::function<void(CFwImage&)> method;  // null: an over-plane row
    } cases[] = {
        {ID_COLOR_BALANCE, 1, {10, -20, 30}, [](CFwImage& i) { i.ChangeRGB(10, -20, 30); }},
        {ID_COLOR_HUE_SATURATION, 3, {30, -40, 20}, [](CFwImage& i) { i.ChangeHSB(30, -40, 20); }},
        {ID_COLOR_GAMMA, 5, {8, 20, 35}, [](CFwImage& i) { i.Gamma(0.8, 2.0, 3.5); }},
        {ID_COLOR_CMY_ADJUST, 2, {-5, 0, 7}, nullptr},
        {ID_COLOR_AVERAGE_ADJUST, 4, {1, 200, 90}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const EffectCommand* row = effectProgram().find(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->dialog.className, "CColorAdjustDlg");
        EXPECT_EQ(row->dialog.mode, c.mode);
        DialogValues values;
        ASSERT_TRUE(runDialog(row->dialog, values, [&](QDialog& dialog) {
            auto& d = dynamic_cast<CColorAdjustDlg&>(dialog);
            d.m_slider1->setValue(c.values[0]);
            d.m_slider2->setValue(c.values[1]);
            d.m_slider3->setValue(c.values[2]);
            PreviewPixels expected = bottomLeftArea(d);
            CColorAdjustDlg::AdjustArea(c.mode, c.values[0], c.values[1], c.values[2], bottomLeftArea(d), expected);
            EXPECT_EQ(shown(d).bgr, expected.bgr);
            clickButton(d, "1");
        }));
        // The three slider positions come back in slider order, whatever the mode's labels.
        EXPECT_EQ(readRecord<ColourAdjustValues>(values), (ColourAdjustValues{c.values[0], c.values[1], c.values[2]}));
        if (c.method) {
            EXPECT_EQ(byRow(c.id, values, [] { return ramp(300, 4); }), byMethod(c.method, [] { return ramp(300, 4); }));
        }
    }
}

// ---- Histogram correction dialog -----------------------------------------------------

TEST(HistogramDialog, PreviewStretchesTheChosenChannels)
{
    const struct {
        int low, high, channel;
        std::initializer_list<std::array<int, 3>> in;
        std::vector<std::array<int, 3>> out;
    } cases[] = {
        {0, 255, 0, {{0, 77, 255}}, {{0, 77, 255}}},
        {0, 128, 0, {{64, 128, 200}}, {{127, 255, 255}}},
        // Red and green pass through single precision, blue does not.
        {0, 25, 0, {{25, 25, 25}}, {{255, 255, 254}}},
        {50, 50, 0, {{49, 50, 51}}, {{0, 0, 255}}},
        {200, 100, 0, {{100, 150, 200}}, {{255, 127, 0}}},
        {0, 128, 1, {{64, 64, 64}}, {{127, 64, 64}}},
        {0, 128, 2, {{64, 64, 64}}, {{64, 127, 64}}},
        {0, 128, 3, {{64, 64, 64}}, {{64, 64, 127}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " channel " << c.channel);
        const PreviewPixels src = colours(c.in);
        PreviewPixels dst = src;
        EXPECT_TRUE(CHistogramDlg::LevelArea(c.low, c.high, c.channel, src, dst));
        EXPECT_EQ(rgbOf(dst), c.out);
    }
    PreviewPixels dst;
    // A channel of −1 is refused.
    EXPECT_FALSE(CHistogramDlg::LevelArea(0, 128, -1, colours({{1, 2, 3}}), dst));
}

TEST_F(ToneDialogs, HistogramDrawingScalesTheBarsByTheLargestSum)
{
    // 1200 pixels: half (10, 20, 30), half (100, 100, 100).
    doc.m_pImage = flat(100, 100, 100);
    // Rows 0..14 of the 30 become (10, 20, 30), giving 600 pixels of each colour.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 40; ++x) {
            BYTE* p = doc.m_pImage->dispPixels.row(y) + 3 * x;
            p[0] = 30, p[1] = 20, p[2] = 10;
        }
    Opened<CHistogramDlg> d;
    d.OnInitDialog();
    EXPECT_EQ(d.m_editMin->text(), QStringLiteral("0"));
    EXPECT_EQ(d.m_editMax->text(), QStringLiteral("255"));
    EXPECT_TRUE(d.radio(0)->isChecked());
    const int w = d.m_wndHistogram->width(), h = d.m_wndHistogram->height();
    // The left margin that centres the 255 bins in the control.
    const int m = (w - 255) / 2;
    // The black rows of a bar's column (the frame rows 0 and h - 1 left out).
    auto barHeight = [&](int bin) {
        const QImage img = d.m_wndHistogram->grab().toImage();
        int n = 0;
        for (int y = 1; y < h - 1; ++y)
            n += img.pixel(m + bin, y) == qRgb(0, 0, 0);
        return n;
    };
    const float full = static_cast<float>(h - 2);
    // With all channels counted, bin 100 collects 600 × 3 = 1800 counts, the largest sum, while
    // bins 10, 20 and 30 get 600 each, so their bars are a third high.
    const int third = (h - 2) - static_cast<int>(full - 600.0f / 1800.0f * full);
    EXPECT_EQ(barHeight(100), h - 2);  // up to the frame
    EXPECT_EQ(barHeight(10), third);
    EXPECT_EQ(barHeight(50), 0);
    // Red alone still scales by the 1800 largest sum: bins 100 and 10 both stay a third high, and
    // bin 20, which only green filled, drops to 0.
    d.radio(1)->click();
    EXPECT_EQ(barHeight(100), third);
    EXPECT_EQ(barHeight(10), third);
    EXPECT_EQ(barHeight(20), 0);
    // The slider positions as grey dotted lines.
    d.m_sliderMin->setValue(40);
    // setValue() does not emit sliderReleased, so the test emits it to trigger the redraw that
    // adds the slider lines.
    emit d.m_sliderMin->sliderReleased();
    const QImage img = d.m_wndHistogram->grab().toImage();
    EXPECT_EQ(img.pixel(m + 40, h - 2), qRgb(128, 128, 128));
    EXPECT_EQ(img.pixel(m + 40, h - 3), qRgb(255, 255, 255));
}

TEST_F(ToneDialogs, HistogramCommandGetsMinimumMaximumAndChannel)
{
    const EffectCommand* row = effectProgram().find(ID_COLOR_HISTOGRAM);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->dialog.className, "CHistogramDlg");
    DialogValues values;
    ASSERT_TRUE(runDialog(row->dialog, values, [&](QDialog& dialog) {
        auto& d = dynamic_cast<CHistogramDlg&>(dialog);
        d.m_sliderMin->setValue(20);
        d.m_sliderMax->setValue(200);
        d.radio(1)->click();
        PreviewPixels expected = bottomLeftArea(d);
        CHistogramDlg::LevelArea(20, 200, 1, bottomLeftArea(d), expected);
        EXPECT_EQ(shown(d).bgr, expected.bgr);
        clickButton(d, "1");
    }));
    // Minimum, maximum, then the channel radio's index.
    EXPECT_EQ(values.values, (std::vector<int>{20, 200, 1}));
    EXPECT_EQ(byRow(ID_COLOR_HISTOGRAM, values, [] { return ramp(300, 4); }),
              byMethod([](CFwImage& i) { i.Levels(0, 255, 20, 200, 1); }, [] { return ramp(300, 4); }));
}

// ---- Single-hue colour filter dialog -------------------------------------------------

namespace {

// The colour PreviewHue gives (red, green, blue) for hue.
std::array<int, 3> turnedTo(std::array<int, 3> rgb, int hue)
{
    // A one-pixel area, so the result is that colour's value under the hue.
    const PreviewPixels src = colours({rgb});
    PreviewPixels dst;
    CHueFilterDlg::PreviewHue(src, dst, hue);
    return rgbOf(dst)[0];
}

} // namespace

TEST(HueFilterDialog, EveryPixelTakesTheOneHue)
{
    const struct {
        std::array<int, 3> in;
        int hue;
        std::array<int, 3> out;
    } cases[] = {
        {{255, 0, 0}, 0, {76, 40, 255}},   {{255, 0, 0}, 90, {255, 0, 76}}, {{255, 0, 0}, -90, {0, 175, 76}},
        {{255, 0, 0}, 180, {76, 112, 0}},  {{0, 0, 0}, 45, {0, 0, 0}},      {{0, 128, 0}, 45, {151, 23, 151}},
        {{255, 255, 255}, 0, {255, 255, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turnedTo(c.in, c.hue), c.out) << c.hue;
}

TEST_F(ToneDialogs, HueFilterOverviewTakesThePictureProportionsAndShowsTheEffect)
{
    for (const auto& [w, h] : {std::pair{300, 150}, std::pair{100, 300}, std::pair{200, 200}}) {
        SCOPED_TRACE(w);
        doc.m_pImage = std::make_unique<CFwImage>(w, h, 255, 0, 0);
        Opened<CHueFilterDlg> d;
        // Read before set-up, because set-up moves and resizes this control.
        const QSize resource = d.overviewStatic()->size();
        d.OnInitDialog();
        const QRect placed = d.overviewStatic()->geometry();
        EXPECT_EQ(placed.topLeft(), QPoint(30, 30));
        // A wide picture keeps the control's width and scales its height: 300 x 150 gets half the
        // width as height. Tall and square pictures keep the height instead.
        const QSize expected = h < w ? QSize(resource.width(), h * resource.width() / w)
                                     : QSize(w * resource.height() / h, resource.height());
        EXPECT_EQ(placed.size(), expected);
        EXPECT_EQ(d.m_sliderHue->minimum(), -180);
        EXPECT_EQ(d.m_sliderHue->maximum(), 180);
        // The whole overview is processed: the red picture turns blue at hue 0.
        const QImage shown = d.overviewStatic()->grab().toImage();
        EXPECT_EQ(shown.pixel(5, 5), qRgb(76, 40, 255));
    }
    const EffectCommand* row = effectProgram().find(ID_COLOR_FILTER_SINGLE_HUE);
    ASSERT_NE(row, nullptr);
    DialogValues values;
    ASSERT_TRUE(runDialog(row->dialog, values, [](QDialog& dialog) {
        dynamic_cast<CHueFilterDlg&>(dialog).m_sliderHue->setValue(45);
        clickButton(dialog, "1");
    }));
    EXPECT_EQ(values.values, std::vector<int>{45});
    EXPECT_EQ(byRow(ID_COLOR_FILTER_SINGLE_HUE, values, [] { return ramp(300, 4); }),
              byMethod([](CFwImage& i) { i.SingleHueFilter(45); }, [] { return ramp(300, 4); }));
}

// ---- Add-noise dialog ----------------------------------------------------------------

TEST(AddNoiseDialog, DotsAreLaidFromTheAreasTopLeftPixelAndCutAtItsEdges)
{
    const BYTE red[3] = {0, 0, 255};
    auto dotted = [&](int w, int h, bool uniform, int size, int roughness) {
        PreviewPixels p(w, h);
        CAddNoiseDlg::PreviewNoise(p, uniform, size, roughness, red);
        std::vector<QPoint> at;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (p.row(y)[3 * x + 2] == 255)
                    at.push_back({x, y});
        return at;
    };
    // With roughness 10 and size 1, dots fall every 10 pixels from (0, 0): columns 0, 10 and 20
    // across 21, rows 0 and 10 down 12.
    EXPECT_EQ(dotted(21, 12, true, 1, 10),
              (std::vector<QPoint>{{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}}));
    // Dots of size 10 every 10 pixels leave no gap, so all 25 × 25 = 625 pixels turn red.
    EXPECT_EQ(dotted(25, 25, true, 10, 10).size(), 625u);
    // Dots of 3 at 0 and 10 in a 12 x 12 area: the second row and column cut to 2.
    EXPECT_EQ(dotted(12, 12, true, 3, 10).size(), 9u + 6u + 6u + 4u);
    // Random: the same dots at every computation, rare at roughness 10000.
    const auto once = dotted(200, 200, false, 1, 10000);
    // Two computations of the same random layout must match, and roughness 10000 keeps it to a
    // dozen dots at most in 40000 pixels.
    EXPECT_EQ(dotted(200, 200, false, 1, 10000), once);
    EXPECT_GE(once.size(), 1u);
    EXPECT_LE(once.size(), 12u);
}

TEST_F(ToneDialogs, AddNoiseOpensWithTheProfileColourAndHandsBackItsSixValues)
{
    platform::MemoryProfile profile;
    testing_support::TestEnvironment env;
    platform::setProfile(&profile);
    // Resets the chooser hook when the test ends, also after a failed assertion, so later tests do
    // not get the stub.
    struct Restore {
        ~Restore() { CPreviewFilterDlg::colourChooser() = nullptr; }
    } restore;
    // 0x0000FF shows as red in the swatch, so the low byte holds red.
    profile.writeInt("color", "Noise", 0x0000FF);
    const EffectCommand* row = effectProgram().find(ID_NOISE_ADD);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->dialog.className, "CAddNoiseDlg");
    // Untouched: red noise, size 1, the roughness box's 100, uniform.
    DialogValues values;
    ASSERT_TRUE(runDialog(row->dialog, values, [](QDialog& dialog) {
        auto& d = dynamic_cast<CAddNoiseDlg&>(dialog);
        EXPECT_EQ(d.m_spinRoughness->value(), 100);
        const QImage swatch = d.m_wndColor->grab().toImage();
        EXPECT_EQ(swatch.pixel(5, 5), qRgb(255, 0, 0));
        clickButton(dialog, "1");
    }));
    // Red, green and blue, then size, roughness, and 0 for uniform.
    EXPECT_EQ(values.values, (std::vector<int>{255, 0, 0, 1, 100, 0}));
    // A colour chosen, random, size 2, roughness 10: the preview and the row.
    CPreviewFilterDlg::colourChooser() = [](long) { return 0x00FF00L; };
    ASSERT_TRUE(runDialog(row->dialog, values, [](QDialog& dialog) {
        auto& d = dynamic_cast<CAddNoiseDlg&>(dialog);
        clickButton(dialog, "1057");
        d.m_pRadioRandom->click();
        d.m_spinSize->setValue(2);
        d.m_spinRoughness->setValue(10);
        PreviewPixels expected = bottomLeftArea(d);
        const BYTE green[3] = {0, 255, 0};
        CAddNoiseDlg::PreviewNoise(expected, false, 2, 10, green);
        EXPECT_EQ(shown(d).bgr, expected.bgr);
        clickButton(dialog, "1");
    }));
    EXPECT_EQ(profile.getInt("color", "Noise", -1), 0x00FF00);
    // 1 now marks random. The chosen colour is also written back to the profile. The row's call
    // takes the size twice.
    EXPECT_EQ(values.values, (std::vector<int>{0, 255, 0, 2, 10, 1}));
    EXPECT_EQ(byRow(ID_NOISE_ADD, values, [] { return ramp(300, 4); }),
              byMethod([](CFwImage& i) { i.AddNoiseRandom(0, 255, 0, 2, 2, 10); }, [] { return ramp(300, 4); }));
}

// ---- Hue gradient dialog -------------------------------------------------------------

TEST_F(ToneDialogs, HueGradientSlidersFollowTheMode)
{
    const struct {
        int mode;
        const char* caption;
        int high, start;
        bool side;
    } cases[] = {
        {0, "色相グラデーション（水平）", 30, 10, false},   {1, "色相グラデーション（垂直）", 30, 10, false},
        {2, "色相グラデーション（左斜め）", 30, 10, false}, {3, "色相グラデーション（同心円）", 30, 10, false},
        {4, "色相グラデーション（回転）", 6, 1, false},     {5, "色相グラデーション（右斜め）", 30, 10, false},
        {6, "色相グラデーション（正六角形回転）", 6, 1, true}, {9, "色相グラデーション", 30, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Opened<CHueGradientDlg> d;
        d.m_nMode = c.mode;
        d.OnInitDialog();
        d.show();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.m_sliderInterval->maximum(), c.high);
        EXPECT_EQ(d.m_sliderInterval->value(), c.start);
        EXPECT_EQ(d.m_sliderBaseHue->value(), 0);
        EXPECT_EQ(d.m_sliderSide->value(), 20);
        EXPECT_EQ(d.m_sliderSide->isVisible(), c.side);
        EXPECT_EQ(d.m_editSide->isVisible(), c.side);
        // A hidden side row also gets an empty label.
        EXPECT_EQ(d.m_staticSide->text().isEmpty(), !c.side);
    }
}

TEST(HueGradientDialog, HuesFollowThePlaceInThePicture)
{
    // On pure red every luminance sum is 76.5, so each pixel is the single-hue
    // colour of its own hue.
    const std::array<int, 3> red{255, 0, 0};
    PreviewPixels src(40, 30);
    for (std::size_t i = 0; i < src.bgr.size(); i += 3)
        src.bgr[i + 2] = 255;
    auto hueOf = [&](const PreviewPixels& out, int x, int yb) {
        const BYTE* p = out.row(out.height - 1 - yb) + 3 * x;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    PreviewPixels out;
    // Vertical, interval 10: one degree per picture column, from the area's place.
    CHueGradientDlg::PreviewHueGradient(1, 10, 0, {100, 7, 400, 300}, src, out);
    // Interval 10 gives one degree per column, counted from the area's left edge at 100: column 0
    // → 100 and column 35 → 135.
    EXPECT_EQ(hueOf(out, 0, 0), turnedTo(red, 100));
    EXPECT_EQ(hueOf(out, 35, 12), turnedTo(red, 135));
    // Horizontal counts picture rows from the bottom; base hue added.
    CHueGradientDlg::PreviewHueGradient(0, 20, -30, {100, 7, 400, 300}, src, out);
    // Interval 20 gives two degrees per row: row 10 of an area starting at row 7 is picture row
    // 17, and 34 − 30 = 4.
    EXPECT_EQ(hueOf(out, 3, 10), turnedTo(red, 2 * 17 - 30));
    // Right diagonal: X - Yb = -1 with a = 5 gives -0.5, truncated to hue 0.
    CHueGradientDlg::PreviewHueGradient(5, 5, 0, {0, 0, 400, 300}, src, out);
    EXPECT_EQ(hueOf(out, 4, 5), turnedTo(red, 0));
    EXPECT_EQ(hueOf(out, 6, 5), turnedTo(red, 0));
    EXPECT_EQ(hueOf(out, 8, 5), turnedTo(red, 1));
    // Concentric round (W / 2, H / 2) with rows from the top: distance 5.
    CHueGradientDlg::PreviewHueGradient(3, 10, 0, {0, 0, 40, 30}, src, out);
    EXPECT_EQ(hueOf(out, 23, 30 - 1 - 15 - 4), turnedTo(red, 5));
    // Rotation: the centre pixel gets the base hue.
    CHueGradientDlg::PreviewHueGradient(4, 5, 33, {0, 0, 40, 30}, src, out);
    EXPECT_EQ(hueOf(out, 20, 30 - 1 - 15), turnedTo(red, 33));
}

TEST(HueGradientDialog, HoneycombTurnsRoundEachCellCentre)
{
    PreviewPixels src(60, 40);
    for (std::size_t i = 0; i < src.bgr.size(); i += 3)
        src.bgr[i + 2] = 255;
    PreviewPixels out;
    // Side 20: the cell of band 1, column 1 has its centre at (20, 15) from
    // the area's lower-left pixel.
    CHueGradientDlg::PreviewHueHexagon(5, 40, 20, src, out);
    auto at = [&](int x, int yb) {
        const BYTE* p = out.row(out.height - 1 - yb) + 3 * x;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    // The centre's own hue is the 40 passed in, and the hue turns half a circle between above and
    // below it.
    EXPECT_EQ(at(20, 5), turnedTo({255, 0, 0}, 40));        // centre straight above
    EXPECT_EQ(at(20, 25), turnedTo({255, 0, 0}, 180 + 40));  // straight below
}

TEST_F(ToneDialogs, HueGradientCommandsGetBaseIntervalAndSide)
{
    for (const auto& [id, mode] : {std::pair{ID_HUE_GRADIENT_VERTICAL, 1}, std::pair{ID_HUE_GRADIENT_HEXAGON, 6}}) {
        SCOPED_TRACE(id);
        const EffectCommand* row = effectProgram().find(id);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->dialog.className, "CHueGradientDlg");
        EXPECT_EQ(row->dialog.mode, mode);
        DialogValues values;
        ASSERT_TRUE(runDialog(row->dialog, values, [](QDialog& dialog) {
            auto& d = dynamic_cast<CHueGradientDlg&>(dialog);
            d.m_sliderBaseHue->setValue(-60);
            d.m_sliderInterval->setValue(3);
            d.m_sliderSide->setValue(30);
            clickButton(dialog, "1");
        }));
        // Base hue, interval and side come back in that order, also in mode 1, whose side row is
        // hidden.
        EXPECT_EQ(values.values, (std::vector<int>{-60, 3, 30}));
    }
}
