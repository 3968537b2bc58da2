// The add-noise dialog's number boxes checked at OK, and the reset button of
// Velloq's colour adjustment dialog, both worked by the mouse and keyboard.
#include "CAddNoiseDlg.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "ColourValues.h"
#include "DialogRecord.h"
#include "SettingsDialogFixture.h"
#include "Fakes.h"
#include "SettingsDialogs.h"
#include "VelloqKernelDialogs.h"
#include "VelloqSettingsDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace dialog_testing;

namespace {

class DialogChecks : public DocumentPictureTest {
protected:
    void SetUp() override
    {
        registerSettingsDialogs();
        usePicture(noisy(120, 90, 5));
    }
    void TearDown() override
    {
        registerSettingsDialogs();
        DocumentPictureTest::TearDown();
    }
    // Clears the box with select-all and Delete before typing, so the box holds exactly the given
    // text, entered through key events as a user would; an empty text leaves the box empty.
    static void type(UpDownBox* box, const char* text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromUtf8(text));
    }
    // The fakes' sink collects every message a dialog reports, so each case clears it first and
    // then compares the whole list.
    testing_support::InstalledFakes fakes;
};

TEST_F(DialogChecks, AddNoiseRefusesNumbersOutsideTheirRangesAtOk)
{
    // Each row types a size and a roughness, then names the single message expected at OK and the
    // object name of the box that must hold the focus afterwards.
    const struct {
        const char* size;
        const char* roughness;
        const char* message;  // empty: accepted
        const char* focused;
    } cases[] = {
        {"11", "100", "1 から 10 までの整数を入力してください。", "1055"},
        {"0", "100", "1 から 10 までの整数を入力してください。", "1055"},
        {"", "100", "整数を入力してください。", "1055"},
        {"3", "9", "10 から 10000 までの整数を入力してください。", "1056"},
        {"3", "10001", "10 から 10000 までの整数を入力してください。", "1056"},
        {"10", "10000", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " / " + c.roughness);
        // Cleared per case, so a message left by an earlier case cannot satisfy or spoil this one.
        fakes.sink.messages.clear();
        DialogValues values;
        const bool ok = runDialog("CAddNoiseDlg", values, [&](QDialog& d) {
            auto& dlg = static_cast<CAddNoiseDlg&>(d);
            type(dlg.m_spinSize, c.size);
            type(dlg.m_spinRoughness, c.roughness);
            // The checks run when the button named "1" is clicked, so the typed texts are judged
            // only here and not while they are being typed.
            QTest::mouseClick(child<QPushButton>(d, "1"), Qt::LeftButton);
            // An accepted case returns and lets the dialog close. A refused case checks that the
            // dialog is still open, then rejects it, so runDialog returns false.
            if (!*c.message)
                return;
            EXPECT_TRUE(d.isVisible());  // still open
            EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{c.message});
            auto* box = child<QWidget>(d, c.focused);
            // The focus may land on an inner widget of the box, such as its editor, so being
            // inside the named box is enough.
            EXPECT_TRUE(d.focusWidget() == box || box->isAncestorOf(d.focusWidget()));
            d.reject();
        });
        // runDialog reports acceptance only for the row with an empty message, the one at both
        // upper bounds.
        EXPECT_EQ(ok, !*c.message);
        if (ok) {
            EXPECT_TRUE(fakes.sink.messages.empty());
            ASSERT_EQ(values.values.size(), 6u);  // the colour, size, roughness, type
            // Only elements 3 to 5 are compared. They must be the typed 10 and 10000 followed by 0
            // for the untouched type.
            EXPECT_EQ(std::vector<int>(values.values.begin() + 3, values.values.end()), (std::vector<int>{10, 10000, 0}));
        }
    }
}

// The arrows keep to the range whatever was typed before them.
TEST_F(DialogChecks, AddNoiseArrowsStayInTheRange)
{
    DialogValues values;
    runDialog("CAddNoiseDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CAddNoiseDlg&>(d);
        dlg.m_spinSize->setFocus();
        // Twelve presses from the opening value would pass the top of the range, so the value must
        // stop at 10.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(dlg.m_spinSize, Qt::Key_Up);
        EXPECT_EQ(dlg.m_spinSize->value(), 10);
        // 40 lies outside the range. One Up press must still leave 10, clamping to the top rather
        // than stepping on from the typed 40.
        type(dlg.m_spinSize, "40");
        QTest::keyClick(dlg.m_spinSize, Qt::Key_Up);
        EXPECT_EQ(dlg.m_spinSize->value(), 10);
        d.reject();
    });
}

TEST_F(DialogChecks, VelloqColourAdjustShowsItsResetButton)
{
    registerVelloqSettingsDialogs();
    // The record starts with 4, and start(4) is the record the reset must bring back at the end.
    DialogValues values{4, {}};
    ASSERT_TRUE(runDialog("CColorAdjustDlg", values, [&](QDialog& d) {
        auto* reset = child<QPushButton>(d, "1072");
        ASSERT_TRUE(reset->isVisible());
        EXPECT_EQ(reset->text(), QStringLiteral("リセット"));
        // The three sliders are moved away from their start, so the reset has something to undo.
        for (const char* id : {"1066", "1067", "1068"})
            child<QSlider>(d, id)->setValue(200);
        QTest::mouseClick(reset, Qt::LeftButton);
        clickOk(d);
    }));
    EXPECT_EQ(readRecord<ColourAdjustValues>(values), ColourAdjustValues::start(4));
    // The shared build keeps it hidden.
    registerSettingsDialogs();
    // The same values are reused. The dialog is rejected here, so runDialog returns false.
    EXPECT_FALSE(runDialog("CColorAdjustDlg", values, [&](QDialog& d) {
        EXPECT_FALSE(child<QPushButton>(d, "1072")->isVisible());
        d.reject();
    }));
}

} // namespace
