// Velloq's chocolate-bar dialog: its starting values, the depth range that
// follows the tile size, a preview that shows what the full-size effect
// makes, and 板チョコ through it from the command id to the history step.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CTileMosaicDlg.h"
#include "EffectCommandsFrame.h"
#include "EffectRunnerTestSupport.h"
#include "DialogTestSupport.h"
#include "ModalDialog.h"
#include "ResourceIds.h"
#include "SettingsDialogs.h"
#include "VelloqEffectCommands.h"
#include "VelloqSettingsDialogs.h"
#include "VelloqTileDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>

using namespace effect_testing;

namespace {

class TestableTileDlg : public velloq::CTileMosaicDlg {
public:
    void init() { OnInitDialog(); }
};

using dialog_testing::child;
using dialog_testing::letGo;
using dialog_testing::slider;

// The display plane as the screen shows it, top row first, as RGB32.
QImage screenOf(const CFwImage& image)
{
    QImage out(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        const BYTE* p = image.dispPixels.row(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x)
            out.setPixel(x, y, qRgb(p[3 * x + 2], p[3 * x + 1], p[3 * x]));
    }
    return out;
}

// The display the effect makes from a fresh w x h picture (run before the
// command: the row steps go to the same recording host).
Bytes fullSize(int w, int h, const std::function<void(CFwImage&)>& effect)
{
    std::unique_ptr<CFwImage> image(patternPicture(w, h));
    image->CopyDispToBack();
    effect(*image);
    return plane(image->dispPixels);
}

class VelloqTileDialog : public EffectFixture {
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        g_pDoc = doc.get();
    }
    void TearDown() override
    {
        g_pDoc = nullptr;
        EffectFixture::TearDown();
    }
    void use(int w, int h)
    {
        doc->m_pImage = patternPicture(w, h);
    }
    static QImage shown(CPreviewFilterDlg& d) { return d.previewStatic()->grab().toImage(); }
};

TEST_F(VelloqTileDialog, OpensWithTheFixedStartsAndHorizontalFeed)
{
    use(40, 30);
    TestableTileDlg d;
    EXPECT_EQ(d.m_nTileWidth, 0);
    EXPECT_EQ(d.m_nFeedCount, 0);
    EXPECT_EQ(d.m_nFeed, -1);
    d.init();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("板チョコ"));
    const struct {
        const char* slider;
        const char* edit;
        int low, high, value;
        const char* echo;
    } cases[] = {
        {"1066", "1055", 3, 300, 50, "50"},  {"1067", "1056", 3, 300, 40, "40"},
        {"1068", "1057", 0, 20, 10, "10"},   {"1069", "1061", -255, 255, 50, "50"},
        {"1070", "1062", 1, 10, 1, "1分の１"},
    };
    for (const auto& c : cases) {
        QSlider* s = slider(d, c.slider);
        EXPECT_EQ(s->minimum(), c.low) << c.slider;
        EXPECT_EQ(s->maximum(), c.high) << c.slider;
        EXPECT_EQ(s->value(), c.value) << c.slider;
        EXPECT_EQ(child<QLineEdit>(d, c.edit)->text(), QString::fromUtf8(c.echo)) << c.slider;
    }
    EXPECT_TRUE(child<QRadioButton>(d, "1059")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(d, "1060")->isChecked());
    slider(d, "1070")->setValue(3);
    EXPECT_EQ(child<QLineEdit>(d, "1062")->text(), QStringLiteral("3分の１"));
}

TEST_F(VelloqTileDialog, TheDepthRangeFollowsTheSmallerTileSideWhenASizeIsLetGo)
{
    use(40, 30);
    TestableTileDlg d;
    d.init();
    QSlider* width = slider(d, "1066");
    QSlider* length = slider(d, "1067");
    QSlider* depth = slider(d, "1068");
    // Only a release changes the range: moving alone keeps 0 .. 20.
    width->setValue(3);
    EXPECT_EQ(depth->maximum(), 20);
    const struct {
        QSlider* moved;
        int value;
        int high, depth;
    } steps[] = {
        {width, 3, 1, 1},     // 3 / 2 with 長さ at 40: the depth comes down to 1
        {length, 300, 1, 1},  // 幅 is still the smaller
        {width, 30, 15, 1},   // wider again: the depth stays where it was
        {length, 30, 15, 1},  // equal sides
        {length, 9, 4, 1},
    };
    for (const auto& s : steps) {
        letGo(s.moved, s.value);
        EXPECT_EQ(depth->minimum(), 0);
        EXPECT_EQ(depth->maximum(), s.high) << s.value;
        EXPECT_EQ(depth->value(), s.depth) << s.value;
    }
    EXPECT_EQ(child<QLineEdit>(d, "1057")->text(), QStringLiteral("1"));
    depth->setValue(4);
    letGo(length, 6);
    EXPECT_EQ(depth->value(), 3);
    EXPECT_EQ(child<QLineEdit>(d, "1057")->text(), QStringLiteral("3"));
}

TEST_F(VelloqTileDialog, ThePreviewOfAWholePictureIsTheFullSizeEffect)
{
    // 40 rows: five bands of 8, so bands 0 and 4 (from the top or from the
    // bottom) line up and the stagger lands the same way in both.
    use(60, 40);
    const struct {
        int width, length, depth, shading, feedCount;
        bool vertical;
    } cases[] = {
        {8, 8, 2, 60, 1, false}, {8, 8, 2, 60, 2, false}, {9, 8, 3, -90, 1, false},
        {7, 8, 2, 60, 2, true},  {7, 8, 3, -255, 4, true}, {12, 5, 0, 255, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.length << " d" << c.depth << " s" << c.shading
                                        << " g" << c.feedCount << (c.vertical ? " vertical" : " horizontal"));
        TestableTileDlg d;
        d.init();
        slider(d, "1066")->setValue(c.width);
        slider(d, "1067")->setValue(c.length);
        slider(d, "1068")->setValue(c.depth);
        slider(d, "1069")->setValue(c.shading);
        slider(d, "1070")->setValue(c.feedCount);
        // The feed buttons recompute at once.
        child<QRadioButton>(d, c.vertical ? "1060" : "1059")->click();

        std::unique_ptr<CFwImage> full(patternPicture(60, 40));
        full->CopyDispToBack();
        const auto s = static_cast<short>(c.shading);
        if (c.vertical)
            full->ChocolateBarVerticalFeed(c.width, c.length, c.depth, s, s, c.feedCount);
        else
            full->ChocolateBarHorizontalFeed(c.width, c.length, c.depth, s, s, c.feedCount);
        const QImage expected = screenOf(*full);
        const QImage preview = shown(d).copy(0, 0, 60, 40);
        EXPECT_EQ(preview, expected);
        EXPECT_NE(screenOf(*doc->m_pImage), expected);
    }
}

TEST_F(VelloqTileDialog, ChocolateBarRunsThroughTheDialogInVelloq)
{
    registerSettingsDialogs();
    registerVelloqSettingsDialogs();
    installVelloqEffectCommands();
    FrameEffectUi frameUi;
    setEffectUi(&frameUi);
    use(50, 36);

    // Runs the command with its dialog answered: the values to set, the feed
    // button, OK or Cancel.
    const auto runAnswered = [this](std::function<void(QWidget&)> act) {
        const dialog_testing::ModalAnswer answer([act](QWidget* w) {
            auto* d = qobject_cast<velloq::CTileMosaicDlg*>(w);
            ASSERT_NE(d, nullptr);
            act(*d);
        });
        run(ID_MOSAIC_CHOCOLATE);
    };

    const std::vector<BYTE> before = display();
    runAnswered([](QWidget& d) { static_cast<QDialog&>(d).reject(); });
    EXPECT_EQ(display(), before);
    EXPECT_TRUE(ui.rows.empty());

    // The depth came down from 10 to 3 when 長さ was let go at 6.
    const Bytes expected = fullSize(50, 36, [](CFwImage& i) { i.ChocolateBarVerticalFeed(9, 6, 3, -120, -120, 3); });
    runAnswered([](QWidget& d) {
        letGo(slider(d, "1066"), 9);
        letGo(slider(d, "1067"), 6);
        slider(d, "1069")->setValue(-120);
        slider(d, "1070")->setValue(3);
        child<QRadioButton>(d, "1060")->click();
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(display(), expected);
    expectRecorded({"板チョコ"});
    setEffectUi(&effects);
}

} // namespace
