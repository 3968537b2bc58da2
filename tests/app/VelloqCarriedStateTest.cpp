// The real filter program, command after command through its command table:
// what one command leaves in the picture's planes or in the history does not
// change what a later command does.
#include "CDextrelApp.h"
#include "CCompositeImageDlg.h"
#include "CCompositePanelDlg.h"
#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "Fakes.h"
#include "FileAccess.h"
#include "FilterProgram.h"
#include "ModalDialog.h"
#include "ProgramFolders.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytes(const Plane& plane)
{
    return {plane.data(), plane.data() + plane.size()};
}

class VelloqCarriedState : public ::testing::Test {
protected:
    const FilterProgram velloq;
    testing_support::ProgramFolders folders;
    testing_support::InstalledFakes fakes;
    std::unique_ptr<CDextrelApp> app;
    CMainFrame* frame = nullptr;
    CDextrelDoc* doc = nullptr;

    void SetUp() override
    {
        folders.handOverToVelloq();
        app = std::make_unique<CDextrelApp>(velloq);
        ASSERT_TRUE(app->InitInstance({}));
        frame = app->mainWindow();
        doc = app->document();
        ASSERT_NE(doc->m_pImage, nullptr);
    }
    void TearDown() override
    {
        app->CloseDocument();
        app->ExitInstance();
    }
    void execute(int id) { ASSERT_TRUE(frame->commands().execute(id)); }
    // A command whose settings dialog is answered: OK or キャンセル.
    void executeAnswering(int id, bool ok)
    {
        const dialog_testing::ModalAnswer answer([ok](QWidget* w) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        execute(id);
    }
    // The view draws the picture again, as it does after each command.
    void repaint()
    {
        frame->GetActiveView()->repaint();
        QApplication::processEvents();
    }
    Bytes picture() const { return bytes(doc->m_pImage->dispPixels); }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> r;
        for (int i = 0; i < frame->GetListItemCount(); ++i)
            r.push_back(frame->GetListItemText(i).toStdString());
        return r;
    }
};

} // namespace

// A photo edit cancelled, then 元に戻す: the over-plane reset under 色補正 (the
// item without a caption) keeps the picture that was undone to.
TEST_F(VelloqCarriedState, ACancelledPhotoEditLeavesNoPictureForALaterCommand)
{
    const Bytes imported = picture();
    execute(32832);  // 色の反転
    const Bytes inverted = picture();
    ASSERT_NE(inverted, imported);
    for (int photoEdit : {33105, 33136}) {  // フラッシュ, 泳ぐ魚拓（左向き）
        SCOPED_TRACE(photoEdit);
        executeAnswering(photoEdit, false);
        EXPECT_EQ(picture(), inverted);
        EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "色の反転"}));
    }
    execute(32884);  // 元に戻す
    ASSERT_EQ(picture(), imported);
    execute(1);
    repaint();
    EXPECT_EQ(picture(), imported) << "the picture undone to, not the one before";
    EXPECT_EQ(doc->m_nCurStep, 0);
    // The next edit works on what is shown.
    execute(32832);
    EXPECT_EQ(picture(), inverted);
    EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "色の反転"}));
}

// A photo edit whose OK is refused for the memory left: its preview, drawn
// into the picture while the dialog was open, goes with it.
TEST_F(VelloqCarriedState, APhotoEditRefusedForMemoryLeavesNoPreviewInThePicture)
{
    doc->m_pImage->FillDisp(100, 120, 140);  // mid tones, which the preview changes
    const Bytes before = picture();
    const std::vector<std::string> history = rows();
    for (int photoEdit : {33125, 33115}) {  // 全体的に暗く, 全体的に濃く（コントラスト）
        SCOPED_TRACE(photoEdit);
        fakes.sink.messages.clear();
        bool previewed = false;
        {
            const dialog_testing::ModalAnswer answer([&](QWidget* w) {
                auto* dialog = qobject_cast<QDialog*>(w);
                if (!dialog)
                    return;
                dialog->findChild<QWidget*>(QStringLiteral("1064"))->grab();  // the preview
                previewed = picture() != before;
                platform::setAvailableMemoryForTesting(1000);
                dialog->accept();
            });
            execute(photoEdit);
        }
        platform::setAvailableMemoryForTesting(std::nullopt);
        EXPECT_TRUE(previewed);
        EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{platform::kOutOfMemoryText});
        EXPECT_EQ(picture(), before);
        EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
        EXPECT_EQ(rows(), history);
    }
}

// Composite mode keeps the picture it started from in the over plane; the
// over-plane reset under 色補正 greys with the other edits while it is on, so
// that キャンセル still returns to that picture.
TEST_F(VelloqCarriedState, LeavingCompositeModeReturnsToThePictureItStartedFrom)
{
    execute(32832);  // 色の反転
    const Bytes inverted = picture();
    {
        const dialog_testing::ModalAnswer answer([](QWidget* w) {
            auto* dialog = qobject_cast<CCompositeImageDlg*>(w);
            if (!dialog)
                return;
            dialog->list()->setCurrentRow(0);
            dialog->accept();
        });
        execute(32886);  // マウスドラッグで合成, with step 0
    }
    ASSERT_TRUE(doc->IsCompositeOn());
    EXPECT_FALSE(frame->commands().update(1).enabled);
    EXPECT_FALSE(frame->commands().execute(1));
    repaint();
    ASSERT_NE(doc->m_pCompositePanel, nullptr);
    doc->m_pCompositePanel->reject();  // キャンセル
    QApplication::processEvents();
    EXPECT_FALSE(doc->IsCompositeOn());
    EXPECT_EQ(picture(), inverted);
    EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "色の反転"}));
    EXPECT_TRUE(frame->commands().update(1).enabled) << "enabled again outside composite mode";
}
