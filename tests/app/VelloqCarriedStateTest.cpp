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
#include "PrintedPage.h"
#include "ProgramFolders.h"
#include "ResourceIds.h"
#include "VelloqIds.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QPointer>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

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
    // マウスドラッグで合成 with the first history step.
    void composeWithFirstStep()
    {
        const dialog_testing::ModalAnswer answer([](QWidget* w) {
            auto* dialog = qobject_cast<CCompositeImageDlg*>(w);
            if (!dialog)
                return;
            dialog->list()->setCurrentRow(0);
            dialog->accept();
        });
        execute(ID_COMPOSITE_MODE);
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
    execute(ID_COLOR_INVERT);  // 色の反転
    const Bytes inverted = picture();
    ASSERT_NE(inverted, imported);
    for (int photoEdit : {ID_PHOTO_FLASH, ID_PHOTO_SWIMMING_GYOTAKU_LEFT}) {  // フラッシュ, 泳ぐ魚拓（左向き）
        SCOPED_TRACE(photoEdit);
        executeAnswering(photoEdit, false);
        EXPECT_EQ(picture(), inverted);
        EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "色の反転"}));
    }
    execute(ID_HISTORY_UNDO);  // 元に戻す
    ASSERT_EQ(picture(), imported);
    execute(ID_OVER_RESET);
    repaint();
    EXPECT_EQ(picture(), imported) << "the picture undone to, not the one before";
    EXPECT_EQ(doc->m_nCurStep, 0);
    // The next edit works on what is shown.
    execute(ID_COLOR_INVERT);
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
    for (int photoEdit : {ID_PHOTO_DARKEN, ID_PHOTO_CONTRAST}) {  // 全体的に暗く, 全体的に濃く（コントラスト）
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
    execute(ID_COLOR_INVERT);  // 色の反転
    const Bytes inverted = picture();
    composeWithFirstStep();
    ASSERT_TRUE(doc->IsCompositeOn());
    EXPECT_FALSE(frame->commands().update(ID_OVER_RESET).enabled);
    EXPECT_FALSE(frame->commands().execute(ID_OVER_RESET));
    repaint();
    ASSERT_NE(doc->m_pCompositePanel, nullptr);
    doc->m_pCompositePanel->reject();  // キャンセル
    QApplication::processEvents();
    EXPECT_FALSE(doc->IsCompositeOn());
    EXPECT_EQ(picture(), inverted);
    EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "色の反転"}));
    EXPECT_TRUE(frame->commands().update(ID_OVER_RESET).enabled) << "enabled again outside composite mode";
}

// Printing prints what the view shows. Scrolled into an enlarged picture, the
// page holds the part on the screen, not the picture's corner moved by the
// scroll position.
TEST_F(VelloqCarriedState, PrintingAScrolledViewPrintsWhatTheScreenShows)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the page would go to it";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // A picture with four quarters of different colours.
    CFwImage& image = *doc->m_pImage;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            unsigned char* p = image.dispPixels.row(y) + 3 * static_cast<std::size_t>(x);
            p[0] = x < image.width / 2 ? 0 : 255;
            p[1] = y < image.height / 2 ? 0 : 255;
            p[2] = 128;
        }
    execute(ID_COLOR_INVERT);  // 色の反転: the view shows the changed picture
    for (int n = 0; n < 5; ++n)
        execute(ID_VIEW_ZOOM_IN);  // 拡大
    CDextrelView* view = frame->GetActiveView();
    view->ScrollToPosition({view->horizontalScrollBar()->maximum(), view->verticalScrollBar()->maximum()});
    ASSERT_GT(view->GetScrollPosition().x(), 0);
    ASSERT_GT(view->GetScrollPosition().y(), 0);
    repaint();
    const QImage screen = view->surface().copy();

    const std::string pdf = (folders.dir.path() / "page.pdf").string();
    {
        const dialog_testing::ModalAnswer answer([&pdf](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                dialog->selectFile(QString::fromStdString(pdf));
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        execute(ID_FILE_PRINT_DIRECT);
    }
    const auto [page, printed] = testing_support::readPrintedPage(
        QString::fromStdString(pdf), QString::fromStdString((folders.dir.path() / "page").string()));
    ASSERT_FALSE(page.isNull());
    ASSERT_FALSE(printed.isEmpty());
    // The page against the screen at a grid of points away from the edges.
    for (int gy = 1; gy < 8; ++gy)
        for (int gx = 1; gx < 8; ++gx) {
            const QRgb shown = screen.pixel(screen.width() * gx / 8, screen.height() * gy / 8);
            const QRgb paper =
                page.pixel(printed.left() + printed.width() * gx / 8, printed.top() + printed.height() * gy / 8);
            EXPECT_LT(std::abs(qRed(shown) - qRed(paper)) + std::abs(qGreen(shown) - qGreen(paper)) +
                          std::abs(qBlue(shown) - qBlue(paper)),
                      60)
                << gx << "," << gy;
        }
}

// New while composite mode is on leaves it, as the panel's キャンセル does:
// the new picture is not left in a mode that belongs to the old one, whose
// 確定 would record a blend of nothing in the history.
TEST_F(VelloqCarriedState, NewInCompositeModeLeavesIt)
{
    execute(ID_COLOR_INVERT);  // 色の反転
    composeWithFirstStep();
    ASSERT_TRUE(doc->IsCompositeOn());
    QPointer<QWidget> panel = doc->m_pCompositePanel;
    execute(ID_COMPOSITE_TOOL_HORIZONTAL);  // a selection tool
    ASSERT_NE(frame->m_nCompositeTool, 0);

    execute(ID_FILE_NEW);  // New, the question answered いいえ
    EXPECT_FALSE(doc->IsCompositeOn());
    EXPECT_TRUE(!panel || !panel->isVisible());
    EXPECT_EQ(frame->m_nCompositeTool, 0);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_TRUE(doc->m_pImage->IsOverEmpty());
    EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "色の反転", "画像を開く"}));
    // The edits work on the new picture again.
    const Bytes imported = picture();
    execute(ID_COLOR_INVERT);
    EXPECT_NE(picture(), imported);
    EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "色の反転", "画像を開く", "色の反転"}));
}

// The layout program hands the fish over again while the filter program still
// runs (its second start only brings this one to the front): New fits the
// fish where the newer record places it, not where the first one did.
TEST_F(VelloqCarriedState, NewFitsTheFishWithTheNewestPlacementRecord)
{
    execute(ID_COLOR_INVERT);  // 色の反転, not saved
    const auto canvasByte = [this](int x, int yDown) {
        const CFwImage& img = *doc->m_pImage;
        const int dx = (img.width - 80) / 2, dy = (img.height - 60) / 2;
        return img.dispPixels.row(dy + 59 - yDown)[3 * (dx + x)];
    };
    // The 40 x 30 fish moved from the canvas's centre to its top-left corner.
    const std::string path = (folders.work / "wbx_size.tmp").string();
    std::vector<unsigned char> record(80);
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(record.data(), 1, record.size(), f), record.size());
        std::fclose(f);
    }
    record[56] = 20;  // centre x
    record[60] = 15;  // centre y
    testing_support::writeBytes(path, record);

    execute(ID_FILE_NEW);  // New, the question answered いいえ
    EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "色の反転", "画像を開く"}));
    EXPECT_EQ(canvasByte(5, 5), 90) << "the fish at its new place";
    EXPECT_EQ(canvasByte(50, 40), 255) << "the canvas where the fish was";

    // Without a record (the layout program closed) New keeps that placement.
    std::remove(path.c_str());
    execute(ID_FILE_NEW);
    EXPECT_EQ(canvasByte(5, 5), 90);
    EXPECT_EQ(canvasByte(50, 40), 255);
}
