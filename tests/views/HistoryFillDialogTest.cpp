// The document's fill dialog: its colour from the profile, the colour button,
// and the values that stay with the document between uses.
#include "CFillDlg.h"
#include "Fakes.h"
#include "TestEnvironment.h"
#include "Profile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// The colour chooser is a replaceable static: SetUp swaps in one that records the start colour it
// is offered and returns answer, where nullopt stands for a cancelled colour dialog, and TearDown
// restores the saved one.
class FillDialog : public ::testing::Test {
protected:
    platform::MemoryProfile profile;
    testing_support::InstalledFakes fakes;
    FillDialogValues values;
    std::function<std::optional<int>(int)> savedChooser;
    std::vector<int> offered;
    std::optional<int> answer;
    testing_support::TestEnvironment env;

    void SetUp() override
    {
        platform::setProfile(&profile);
        savedChooser = CFillDlg::colorChooser();
        CFillDlg::colorChooser() = [this](int start) {
            offered.push_back(start);
            return answer;
        };
    }
    void TearDown() override
    {
        CFillDlg::colorChooser() = savedChooser;
    }
};

// Reads a pixel inside the swatch with the alpha byte masked off, so it compares with qRgb()
// masked the same way.
QRgb swatchPixel(const CFillDlg& dlg)
{
    return dlg.swatch()->pixmap().toImage().pixel(2, 2) & 0xFFFFFFu;
}

} // namespace

TEST_F(FillDialog, OpensRedAndTheButtonStartsFromWhite)
{
    CFillDlg dlg(values);
    // The colour is stored blue, green, red from the high byte down, so 0xFF is pure red.
    EXPECT_EQ(values.m_color, 0xFF);
    EXPECT_EQ(swatchPixel(dlg), qRgb(255, 0, 0) & 0xFFFFFFu);
    EXPECT_FALSE(dlg.widthEdit()->isVisibleTo(&dlg));

    answer.reset();  // colour dialog cancelled
    dlg.OnColorButton();
    // The chooser is offered white, not the red that the swatch shows.
    EXPECT_EQ(offered, std::vector<int>{0xFFFFFF});
    EXPECT_EQ(values.m_color, 0xFFFFFF) << "keeps what was read for the colour dialog";
    EXPECT_EQ(swatchPixel(dlg), qRgb(255, 0, 0) & 0xFFFFFFu) << "not repainted";
    // A cancelled colour dialog writes nothing to the profile.
    EXPECT_EQ(profile.getInt("color", "NewSolid", -1), -1);

    answer = 0x00336699;  // blue 0x33, green 0x66, red 0x99
    dlg.OnColorButton();
    EXPECT_EQ(values.m_color, 0x00336699);
    EXPECT_EQ(profile.getInt("color", "NewSolid", -1), 0x00336699);
    EXPECT_EQ(swatchPixel(dlg), qRgb(0x99, 0x66, 0x33) & 0xFFFFFFu);
}

TEST_F(FillDialog, SizesAreCheckedAndKeptBetweenUses)
{
    values.m_nWidth = 640;
    {
        CFillDlg dlg(values);
        EXPECT_EQ(dlg.widthEdit()->text(), QStringLiteral("640"));
        EXPECT_EQ(dlg.heightEdit()->text(), QStringLiteral("100"));
        // 30001 is refused: accept() leaves the dialog rejected, with one message, and the stored
        // height stays at 100.
        dlg.heightEdit()->setText(QStringLiteral("30001"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(fakes.sink.messages.size(), 1u);
        EXPECT_EQ(values.m_nHeight, 100);
        dlg.heightEdit()->setText(QStringLiteral("480"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(values.m_nWidth, 640);
    EXPECT_EQ(values.m_nHeight, 480);
    // A new dialog reads its colour from the profile, while its sizes come from the values kept
    // between uses.
    profile.writeInt("color", "NewSolid", 0x00FF00);
    CFillDlg again(values);
    EXPECT_EQ(values.m_color, 0x00FF00);
    EXPECT_EQ(again.heightEdit()->text(), QStringLiteral("480"));
}
