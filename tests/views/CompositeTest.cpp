// The composite image dialog and the composite panel on a real frame.
#include "CCompositeImageDlg.h"
#include "CCompositePanelDlg.h"
#include "CMainFrame.h"
#include "LayoutProgram.h"
#include "ModalDialog.h"
#include "PhotoMosaicCommands.h"
#include "ResourceIds.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>

using namespace views_testing;

namespace {

using Texts = std::vector<std::string>;

// Builds a w by h 24-bit image whose every display byte is level, so any channel of any pixel
// reads back as that level; strideFor(w) gives the byte length of each row.
std::unique_ptr<CFwImage> solid(int w, int h, BYTE level)
{
    auto image = std::make_unique<CFwImage>();
    std::vector<BYTE> rows(strideFor(w) * static_cast<std::size_t>(h), level);
    image->SetDisp(w, h, rows.data());
    image->bytesPerPixel = 3;
    image->bitCount = 24;
    return image;
}

// Members are built in declaration order, so dir exists before env reads its path, and each test
// gets its own fresh profile.
class Composite : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    std::unique_ptr<CDextrelDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    testing_support::TestEnvironment env{dir.path()};

    void SetUp() override
    {
        platform::setProfile(&profile);
        // Built once for all tests in the binary, while install() runs again on every SetUp.
        static const LayoutProgram program;
        program.install();
        doc = std::make_unique<CDextrelDoc>();
        frame = std::make_unique<CMainFrame>(program.frameTraits());
        ASSERT_TRUE(frame->Create());
        frame->resize(600, 400);
        frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, then the document, the reverse of SetUp; the document variant is
        // cleared last so the next test starts without one.
        frame.reset();
        doc.reset();
        setDocumentVariant(nullptr);
    }
    // Steps 画像を開く, 明るさ, ぼかし recorded through the document, of
    // levels 10, 20, 30; step 1 written 10 pixels wider afterwards.
    void recordThree(bool widerStep1 = true)
    {
        const char* names[] = {"画像を開く", "明るさ", "ぼかし"};
        for (int i = 0; i < 3; ++i) {
            // Each step is recorded as the new head of the history, so any redo steps are dropped
            // first.
            doc->DiscardRedoSteps();
            // Levels are 10, 20 and 30 for i = 0, 1 and 2, and all three steps are 8 by 6.
            doc->m_pImage = solid(8, 6, static_cast<BYTE>(10 * (i + 1)));
            ASSERT_TRUE(doc->RecordStep(names[i]));
        }
        if (widerStep1) {
            // Overwrites step 1's undo file with an 18 by 6 image, so the history still lists the
            // step but its file no longer matches the 8-wide current picture.
            std::unique_ptr<CFwImage> wide(solid(18, 6, 20));
            ASSERT_TRUE(wide->WriteRawImageFile(doc->MakeUndoFileName(1).c_str()));
        }
    }
    // The dialog loads the chosen step into the back plane, so its first byte (10, 20 or 30) tells
    // which step is there.
    BYTE backLevel() const { return doc->m_pImage->backPixels.data()[0]; }
};

} // namespace

TEST_F(Composite, TheDialogListsTheRowsAndRefusesOtherSizes)
{
    recordThree();
    ASSERT_EQ(frame->GetListItemCount(), 3);
    ASSERT_TRUE(frame->IsListItemSelected(2));
    CCompositeImageDlg dlg;
    ASSERT_EQ(dlg.list()->count(), 3);
    EXPECT_EQ(dlg.list()->item(1)->text(), QStringLiteral("明るさ"));
    EXPECT_EQ(dlg.list()->currentRow(), 2);
    EXPECT_EQ(dlg.m_nCurrentRow, 2);
    EXPECT_EQ(dlg.m_nChosenRow, 2);
    // OK stays disabled while the chosen row is the current one.
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    EXPECT_EQ(backLevel(), 30) << "the thumbnail starts on the current step";

    dlg.list()->setCurrentRow(0);
    EXPECT_EQ(dlg.m_nChosenRow, 0);
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    EXPECT_EQ(backLevel(), 10);

    // Step 1's file is 18 wide against 8, so the choice is refused with a message, the list
    // returns to row 0 and the back plane keeps step 0.
    dlg.list()->setCurrentRow(1);  // 10 pixels wider
    EXPECT_EQ(fakes.sink.messages, Texts{"現在の画像とサイズが異なるため選択できません。"});
    EXPECT_EQ(dlg.list()->currentRow(), 0);
    EXPECT_EQ(dlg.m_nChosenRow, 0);
    EXPECT_EQ(backLevel(), 10);

    dlg.list()->setCurrentRow(2);
    EXPECT_FALSE(dlg.okButton()->isEnabled());
}

TEST_F(Composite, UnreadableStepsAndNoSelectionReadNothingUndefined)
{
    recordThree(false);
    // Deleting step 0's file makes row 0 unreadable: choosing it gives one message and the choice
    // stays on the current row 2.
    std::filesystem::remove(doc->MakeUndoFileName(0));
    {
        CCompositeImageDlg dlg;
        dlg.list()->setCurrentRow(0);
        EXPECT_EQ(fakes.sink.messages.size(), 1u);
        EXPECT_EQ(dlg.m_nChosenRow, 2);
        EXPECT_FALSE(dlg.okButton()->isEnabled());
    }
    // With no back plane and no selected list row, the dialog starts with both of its rows at -1.
    doc->m_pImage->FreeBack();
    frame->SetListSel(-1);
    CCompositeImageDlg dlg;
    EXPECT_EQ(dlg.m_nCurrentRow, -1);
    EXPECT_EQ(dlg.m_nChosenRow, -1);
    EXPECT_EQ(dlg.list()->currentRow(), -1);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    dlg.grab();  // a paint with nothing chosen
    // Without the wider file, step 1 is 8 wide and is accepted.
    dlg.list()->setCurrentRow(1);
    EXPECT_EQ(dlg.m_nChosenRow, 1);
    EXPECT_TRUE(dlg.okButton()->isEnabled());
}

TEST_F(Composite, TheCommandEntersAndThePanelsCancelLeaves)
{
    recordThree(false);
    {
        // The modal dialog: pick step 0 and press OK.
        const dialog_testing::ModalAnswer answer([](QWidget* w) {
            auto* dlg = qobject_cast<CCompositeImageDlg*>(w);
            if (!dlg)
                return;
            dlg->list()->setCurrentRow(0);
            dlg->okButton()->click();
        });
        ASSERT_TRUE(frame->commands().execute(ID_COMPOSITE_MODE));
    }
    ASSERT_EQ(doc->m_bComposite, 1);
    // Step 0 (10) is blended with the current step (30) at weights 127 and 128 over 255: (1270 +
    // 3840) / 255 = 5110 / 255, which truncates to 20.
    EXPECT_EQ(doc->m_pImage->dispPixels.data()[0], (10 * 127 + 30 * 128) / 255);
    // Composite mode greys undo and save-as but leaves mask invert available.
    EXPECT_FALSE(frame->commands().update(ID_HISTORY_UNDO).enabled);
    EXPECT_FALSE(frame->commands().update(ID_FILE_SAVE_IMAGE_AS).enabled);
    EXPECT_TRUE(frame->commands().update(ID_MASK_INVERT).enabled);
    auto* panel = static_cast<CCompositePanelDlg*>(doc->m_pCompositePanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);

    panel->accept();  // 確定: the capture rectangle, still in composite mode
    const QRect r = panel->frameGeometry();
    // The capture rectangle puts right and bottom one past the panel's last pixel, since
    // QRect::right() is left + width - 1.
    EXPECT_EQ(frame->GetActiveView()->m_rcCapture, (platform::Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}));
    EXPECT_EQ(doc->m_bComposite, 1);

    // A non-zero tool is set so the cancel can be seen to reset it.
    frame->m_nCompositeTool = 2;
    panel->reject();  // キャンセル
    EXPECT_EQ(doc->m_bComposite, 0);
    EXPECT_EQ(frame->m_nCompositeTool, 0);
    EXPECT_FALSE(panel->isVisible());
    // Cancel restores the current step's level 30, empties the over plane and re-enables undo.
    EXPECT_EQ(doc->m_pImage->dispPixels.data()[0], 30);
    EXPECT_TRUE(doc->m_pImage->IsOverEmpty());
    EXPECT_TRUE(frame->commands().update(ID_HISTORY_UNDO).enabled);
}

// The shared frame's photo-mosaic before and after read the history's steps 0
// and 1 through the history's reader: step 1, written wider behind the
// program's back, is not shown.
TEST_F(Composite, MosaicBeforeAndAfterShowOnlyStepsOfTheirOwnSize)
{
    recordThree();
    // A work image at level 99, unlike every step, shows whether either call replaced it.
    doc->m_pWorkImage = solid(8, 6, 99);
    doc->m_bShowingBefore = 1;
    // Step 1 on disk is 18 wide, so showing "after" leaves the 8-wide work image and the flag
    // unchanged.
    photo_mosaic::OnPhotoMosaicShowAfter(*doc);
    EXPECT_EQ(doc->m_pWorkImage->width, 8);
    EXPECT_EQ(doc->m_pWorkImage->dispPixels.data()[0], 99);
    EXPECT_EQ(doc->m_bShowingBefore, 1);

    // Step 0 is 8 wide and is read in, giving level 10 at the same width.
    photo_mosaic::OnPhotoMosaicShowBefore(*doc);
    EXPECT_EQ(doc->m_pWorkImage->width, 8);
    EXPECT_EQ(doc->m_pWorkImage->dispPixels.data()[0], 10);
    EXPECT_EQ(doc->m_bShowingBefore, 1);
}
