// Velloq's two-colour filter dialog, reached through Velloq's filter menu
// commands: its caption and default colours, and each command run end to end
// through the real dialog.
#include "CColorFilterDlg.h"
#include "CFwImage.h"
#include "EffectCommandsFrame.h"
#include "EffectRunner.h"
#include "ResourceIds.h"
#include "VelloqDocFixture.h"
#include "ViewFixtures.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

class VelloqColourFilter : public VelloqDocFixture<FrameEffectUi> {
protected:
    void TearDown() override
    {
        CPreviewFilterDlg::colourChooser() = nullptr;
        VelloqDocFixture::TearDown();
    }

    // Runs command id; once its dialog is up, drive acts on it and OK is
    // pressed. Returns the dialog's caption.
    std::string run(int id, const std::function<void(CColorFilterDlg&)>& drive = {})
    {
        std::string caption;
        QObject scope; // the timer goes with this run, never into a later one
        QTimer::singleShot(0, &scope, [&] {
            auto* d = qobject_cast<CColorFilterDlg*>(QApplication::activeModalWidget());
            if (!d)
                return;
            caption = d->windowTitle().toStdString();
            if (drive)
                drive(*d);
            d->findChild<QPushButton*>(QStringLiteral("1"))->click();
        });
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->done(QDialog::Rejected);
        });
        failsafe.start(5000);
        EXPECT_TRUE(runEffectCommand(*doc, id));
        return caption;
    }

    // The picture as the command found it, with method applied.
    std::vector<BYTE> expected(const std::function<void(CFwImage&)>& method) const
    {
        std::unique_ptr<CFwImage> image(views_testing::makePicture(12, 9));
        image->CopyDispToBack();
        method(*image);
        return std::vector<BYTE>(image->dispPixels.data(), image->dispPixels.data() + image->dispPixels.size());
    }
    std::vector<BYTE> shown() const
    {
        const CFwImage& i = *doc->m_pImage;
        return std::vector<BYTE>(i.dispPixels.data(), i.dispPixels.data() + i.dispPixels.size());
    }
};

} // namespace

TEST_F(VelloqColourFilter, TwoColourOpensWithVelloqsCaptionAndColoursAndRecordsItsRow)
{
    long offered = -1;
    CPreviewFilterDlg::colourChooser() = [&](long initial) {
        offered = initial;
        return -1L;  // cancelled
    };
    COLORREF first = 0, second = 0;
    const std::string caption = run(ID_COLOR_FILTER_TWO_COLOR, [&](CColorFilterDlg& d) {
        // The picker starts at the shared default; cancelling it keeps the
        // colour the dialog shows.
        d.findChild<QPushButton*>(QStringLiteral("1057"))->click();
        first = d.m_clrFirst, second = d.m_clrSecond;
    });
    EXPECT_EQ(caption, "二色化");
    EXPECT_EQ(offered, 0xFFFFFF);
    EXPECT_EQ(first, 0xF3DAD7u);
    EXPECT_EQ(second, 0x671414u);
    EXPECT_EQ(ui.rows, std::vector<std::string>{"二色化"});
    EXPECT_EQ(shown(), expected([](CFwImage& i) { i.TwoColorFilter(215, 218, 243, 20, 20, 103); }));
}

TEST_F(VelloqColourFilter, TheGradationsRunFromBlueToRedOnTheChosenBase)
{
    const std::string caption = run(ID_GRADATION_LEFT_TO_RIGHT, [](CColorFilterDlg& d) {
        d.findChild<QRadioButton*>(QStringLiteral("1060"))->click();
    });
    EXPECT_EQ(caption, "グラデーション（左から右へ）");
    EXPECT_EQ(shown(), expected([](CFwImage& i) { i.GradientLeftToRightBlackBase(0x0000FF, 0xFF0000, 0.5); }));
    // A stored colour wins over Velloq's default.
    profile.writeInt("color", "ColorGra2", 0x00FF00);
    run(ID_GRADATION_CENTER_TO_ALL_SIDES);
    EXPECT_EQ(shown(), expected([](CFwImage& i) {
                  i.GradientLeftToRightBlackBase(0x0000FF, 0xFF0000, 0.5);
                  i.CopyDispToBack();
                  i.GradientFromPointWhiteBase(0x00FF00, 0xFF0000, 6, 4, 1.0);
              }));
}

TEST_F(VelloqColourFilter, EveryMenuCommandOpensItsModeAndRecordsAStep)
{
    const struct {
        int id;
        const char* caption;
    } cases[] = {
        {ID_COLOR_FILTER_TWO_COLOR, "二色化"},
        {ID_GRADATION_LEFT_TO_RIGHT, "グラデーション（左から右へ）"},
        {ID_GRADATION_TOP_TO_BOTTOM, "グラデーション（上から下へ）"},
        {ID_GRADATION_CENTER_TO_EDGE, "グラデーション（中心から円周へ）"},
        {ID_GRADATION_CIRCLE_LOWER_RIGHT, "グラデーション（右下中心の円）"},
        {ID_GRADATION_CIRCLE_LOWER_LEFT, "グラデーション（左下中心の円）"},
        {ID_GRADATION_CENTER_TO_SIDES, "グラデーション（中心から左右へ）"},
        {ID_GRADATION_CENTER_TO_TOP_BOTTOM, "グラデーション（中心から上下へ）"},
        {ID_GRADATION_CIRCLE_UPPER_RIGHT, "グラデーション（右上中心の円）"},
        {ID_GRADATION_CIRCLE_UPPER_LEFT, "グラデーション（左上中心の円）"},
        {ID_GRADATION_LOWER_RIGHT_TO_UPPER_LEFT, "グラデーション（右下から上と左へ）"},
        {ID_GRADATION_UPPER_RIGHT_TO_LOWER_LEFT, "グラデーション（右上から下と左へ）"},
        {ID_GRADATION_UPPER_LEFT_TO_LOWER_RIGHT, "グラデーション（左上から下と右へ）"},
        {ID_GRADATION_LOWER_LEFT_TO_UPPER_RIGHT, "グラデーション（左下から上と右へ）"},
        {ID_GRADATION_CENTER_TO_ALL_SIDES, "グラデーション（中心から上下左右へ）"},
        {ID_PRINT_TWO_COLOR_ORDERED, "２色の印刷物（組織的）"},
        {ID_PRINT_TWO_COLOR_ERROR_DIFFUSION, "２色の印刷物（誤差拡散）"},
        {ID_PRINT_TWO_COLOR_THREE_LEVEL, "２色の印刷物（３値化）"},
    };
    std::size_t steps = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.id), c.caption) << c.id;
        EXPECT_EQ(ui.rows.size(), ++steps) << c.id;
    }
    // Once more on a fresh picture: the two-colour three-level print in
    // Velloq's colours, dark ink (the second colour, red) first.
    doc->m_pImage = views_testing::makePicture(12, 9);
    ASSERT_EQ(run(ID_PRINT_TWO_COLOR_THREE_LEVEL), "２色の印刷物（３値化）");
    EXPECT_EQ(shown(), expected([](CFwImage& i) { i.HalftoneTwoColorThreeLevel(0x0000FF, 0xFF0000); }));
}
