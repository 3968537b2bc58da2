// The real programs, command after command through their command tables,
// with commands no loaded menu carries: what one command leaves behind (a
// disabled window, a picture whose size and planes disagree, a missing
// picture, a panel on screen) does not spoil what the user does next.
#include "CDextrelApp.h"
#include "CCompositeImageDlg.h"
#include "CCompositePanelDlg.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CCaptureRangeDlg.h"
#include "CDextrelView.h"
#include "CMainFrame.h"
#include "CaptureCommands.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "FilterProgram.h"
#include "LayoutProgram.h"
#include "ManualWindow.h"
#include "ModalDialog.h"
#include "ProgramFolders.h"
#include "ProgramStarter.h"
#include "QtRowHost.h"
#include "ResourceIds.h"
#include "ScreenGrabber.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

bool fakeStart(const QString&, const QString&)
{
    return true;
}

// A grey screen: the captures grab something without a display.
class GreyScreen final : public platform::ScreenGrabber {
public:
    QImage grab(const platform::Rect& rect) override
    {
        QImage shot(rect.width(), rect.height(), QImage::Format_RGB32);
        shot.fill(qRgb(120, 120, 120));
        return shot;
    }
};

class CommandSequence : public ::testing::Test {
protected:
    const LayoutProgram plakett;
    const FilterProgram velloq;
    testing_support::ProgramFolders folders;
    testing_support::InstalledFakes fakes;
    GreyScreen screen;
    // The programs' own row host: the row loops disable the real window.
    platform::QtRowHost rows;
    std::function<QString(QWidget*, const QString&)> savedChooser = capture::folderChooser();
    std::unique_ptr<CDextrelApp> app;
    CMainFrame* frame = nullptr;
    CDextrelDoc* doc = nullptr;

    void SetUp() override
    {
        rows.setBusyAccess([] { return g_pDoc && g_pDoc->m_bBusy != 0; },
                           [](bool busy) {
                               if (g_pDoc)
                                   g_pDoc->m_bBusy = busy ? 1 : 0;
                           });
        platform::setProgramStartHook(fakeStart);
        platform::setScreenGrabber(&screen);
        // 作業用フォルダーの設定 answered キャンセル.
        capture::folderChooser() = [](QWidget*, const QString&) { return QString(); };
    }
    void TearDown() override
    {
        end();
        capture::folderChooser() = savedChooser;
        platform::setScreenGrabber(nullptr);
        platform::setProgramStartHook(nullptr);
        setDocumentVariant(nullptr);
    }
    void start(const ProgramTraits& program)
    {
        platform::setRowHost(&rows);
        app = std::make_unique<CDextrelApp>(program);
        ASSERT_TRUE(app->InitInstance({}));
        frame = app->mainWindow();
        doc = app->document();
        frame->show();
        QApplication::processEvents();
    }
    void end()
    {
        if (!app)
            return;
        app->CloseDocument();
        app->ExitInstance();
        app.reset();
        frame = nullptr;
        doc = nullptr;
        platform::setRowHost(&fakes.host);
    }
    bool execute(int id) { return frame->commands().execute(id); }
    // A command whose modal dialog act answers.
    bool executeAnswering(int id, std::function<void(QWidget*)> act)
    {
        const dialog_testing::ModalAnswer answer(std::move(act));
        return execute(id);
    }
    static std::function<void(QWidget*)> ending(bool ok)
    {
        return [ok](QWidget* w) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(ok ? QDialog::Accepted : QDialog::Rejected);
        };
    }
    static std::function<void(QWidget*)> choosing(const std::string& path)
    {
        return [path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            dialog->selectFile(QString::fromStdString(path));
            static_cast<QDialog*>(dialog)->accept();
        };
    }
    // A w x h JPEG in the start folder.
    std::string jpeg(const char* name, int w, int h) const
    {
        const std::string path = (folders.dir.path() / "start" / name).string();
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(qRgb(200, 150, 100));
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "JPEG"));
        return path;
    }
    // The picture's size agrees with its display plane.
    ::testing::AssertionResult pictureWhole() const
    {
        const CFwImage* image = doc->m_pImage.get();
        if (!image)
            return ::testing::AssertionFailure() << "no picture";
        if (!image->dispPixels.fits(image->width, image->height))
            return ::testing::AssertionFailure() << "the picture says " << image->width << " x " << image->height
                                                 << ", its display plane is another size";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// The fixed noise's row loop disables the window; the command gives it back
// whichever way its dialog ends, wherever the picture has a background plane
// to paint from: Plakett's canvas, Velloq's picture in composite mode.
TEST_F(CommandSequence, TheFixedNoiseGivesTheWindowBack)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "キャンセル");
        {
            SCOPED_TRACE("Plakett");  // the canvas has its background plane
            folders.handOverFish();
            start(plakett);
            ASSERT_FALSE(doc->m_pImage->IsBackEmpty());
            ASSERT_TRUE(executeAnswering(ID_NOISE_FIXED_RANDOM, ending(ok)));
            EXPECT_TRUE(frame->isEnabled());
            end();
        }
        {
            SCOPED_TRACE("Velloq in composite mode");
            folders.handOverToVelloq();
            start(velloq);
            ASSERT_TRUE(execute(ID_COLOR_INVERT));  // 色の反転: a second history row
            ASSERT_TRUE(executeAnswering(ID_COMPOSITE_MODE, [](QWidget* w) {
                auto* dialog = qobject_cast<CCompositeImageDlg*>(w);
                ASSERT_NE(dialog, nullptr);
                dialog->list()->setCurrentRow(0);
                dialog->accept();
            }));
            ASSERT_EQ(doc->m_bComposite, 1);
            ASSERT_TRUE(executeAnswering(ID_NOISE_FIXED_RANDOM, ending(ok)));
            EXPECT_TRUE(frame->isEnabled());
            end();
        }
    }
}

// A composite dialog cancelled over a picture that another of another size
// replaced without a history step: the picture keeps its size, and the next
// edit is recorded.
TEST_F(CommandSequence, ACancelledCompositeDialogLeavesThePictureAsItWas)
{
    folders.handOverFish();
    start(plakett);
    ASSERT_TRUE(execute(ID_COLOR_GRAYSCALE));  // グレースケール
    ASSERT_TRUE(executeAnswering(ID_EDIT_ADD_IMAGE, choosing(jpeg("square.jpg", 512, 512))));
    ASSERT_EQ(doc->m_pImage->width, 512);
    ASSERT_TRUE(executeAnswering(ID_COMPOSITE_MODE, ending(false)));
    EXPECT_TRUE(pictureWhole());
    EXPECT_EQ(doc->m_pImage->width, 512);
    EXPECT_EQ(doc->m_pImage->height, 512);
    ASSERT_TRUE(execute(ID_COLOR_GRAYSCALE));
    EXPECT_EQ(fakes.sink.messages, Texts{});
    EXPECT_TRUE(pictureWhole());
}

// The photo mosaic's clear in Plakett keeps the canvas: the layout is saved,
// with its canvas size, afterwards.
TEST_F(CommandSequence, ThePhotoMosaicClearKeepsTheLayoutSavable)
{
    folders.handOverFish();
    start(plakett);
    const int width = doc->m_pImage->width, height = doc->m_pImage->height;
    ASSERT_TRUE(execute(ID_PHOTOMOSAIC_CLEAR));
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_pImage->width, width);
    EXPECT_EQ(doc->m_pImage->height, height);
    const std::string path = (folders.dir.path() / "start" / "after-clear.wux").string();
    EXPECT_TRUE(app->DoSave(QString::fromStdString(path)));
    EXPECT_EQ(fakes.sink.messages, Texts{});
    ASSERT_TRUE(fs::exists(path));
}

// After the capture commands, closing Plakett ends it: the capture panel
// goes with the main window, and no window left on screen keeps the program
// running (the program ends when the last window that does is closed).
TEST_F(CommandSequence, ClosingAfterTheCaptureCommandsEndsTheProgram)
{
    folders.handOverFish();
    start(plakett);
    ASSERT_TRUE(execute(ID_LOOP_CAPTURE_FRAME));  // ダミー: the panel and one grab
    ASSERT_TRUE(execute(ID_CAPTURE_RANGE));  // 範囲
    QApplication::processEvents();
    const QPointer<QWidget> panel = doc->m_pCompositePanel;
    ASSERT_TRUE(panel && panel->isVisible());
    frame->close();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(panel && panel->isVisible());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window->testAttribute(Qt::WA_QuitOnClose))
            << window->metaObject()->className() << " keeps the program running";
}

// 終了 with the manual shown in the program's own window and the capture-range
// window open: both go with the main window, and the event loop ends by itself.
TEST_F(CommandSequence, ExitWithTheManualAndTheRangeWindowShownEndsTheProgram)
{
    static const CutoutProgram scalmark;
    const fs::path manual = folders.dir.path() / "start" / "Tukaikata";
    fs::create_directories(manual);
    std::ofstream(manual / "Tukaikata.htm") << "<html><head><title>manual</title></head><body>m</body></html>";
    // The desktop's browser is not asked: the page shows in the own window.
    const auto savedRoot = CMainFrame::runsAsRoot();
    CMainFrame::runsAsRoot() = [] { return true; };
    const struct {
        const char* name;
        const ProgramTraits& program;
    } programs[] = {{"Scalmark", scalmark}, {"Plakett", plakett}};
    for (const auto& c : programs) {
        SCOPED_TRACE(c.name);
        folders.handOverFish();
        start(c.program);
        frame->m_strStartDir = folders.startFolder();
        ASSERT_TRUE(execute(ID_HELP_EXPLANATION));
        ASSERT_TRUE(execute(ID_CAPTURE_RANGE));
        QApplication::processEvents();
        const QPointer<QWidget> manualWindow = frame->manualWindow();
        ASSERT_TRUE(manualWindow && manualWindow->isVisible());
        const QPointer<QWidget> rangeWindow = frame->GetActiveView()->m_pCaptureRangeDlg->window();
        ASSERT_TRUE(rangeWindow && rangeWindow->isVisible());

        QStringList shownAfterExit;
        bool ended = true;
        QTimer::singleShot(0, frame, [&] {
            ASSERT_TRUE(execute(ID_APP_EXIT));
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    shownAfterExit << QString::fromUtf8(window->metaObject()->className()) + " " +
                                          window->windowTitle();
        });
        // A failsafe only: the loop ends at once when nothing holds it.
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [&ended] {
            ended = false;
            QApplication::exit(1);
        });
        failsafe.start(20000);
        QApplication::exec();
        EXPECT_TRUE(ended) << "the event loop ran on after 終了";
        EXPECT_TRUE(shownAfterExit.isEmpty()) << "left on screen by 終了: " << shownAfterExit.join(", ").toStdString();
        EXPECT_FALSE(manualWindow && manualWindow->isVisible());
        EXPECT_FALSE(rangeWindow && rangeWindow->isVisible());
        end();
    }
    CMainFrame::runsAsRoot() = savedRoot;
}
// Scalmark's invert and greyscale, commands on none of its menus: once done,
// the bottom bar shows no progress and no operation name, as after any
// finished command, and the step is recorded.
TEST_F(CommandSequence, ScalmarksColourCommandsLeaveTheBottomBarIdle)
{
    static const CutoutProgram scalmark;
    start(scalmark);
    auto photo = std::make_unique<CFwImage>();
    const std::vector<BYTE> rows(strideFor(60) * 40, 77);
    photo->SetDisp(60, 40, rows.data());
    photo->bytesPerPixel = 3;
    doc->m_pImage = std::move(photo);
    for (int id : {ID_COLOR_INVERT, ID_COLOR_GRAYSCALE}) {
        SCOPED_TRACE(id);
        const int step = doc->m_nCurStep;
        ASSERT_TRUE(execute(id));
        QApplication::processEvents();
        EXPECT_EQ(doc->m_nCurStep, step + 1);
        EXPECT_FALSE(frame->progressBar()->isVisible());
        EXPECT_EQ(frame->operationNameStatic()->text(), QString());
        EXPECT_TRUE(frame->idleTextStatic()->isVisible());
        EXPECT_TRUE(frame->isEnabled());
    }
    EXPECT_EQ(fakes.sink.messages, Texts{});
}

// Plakett's capture commands (on none of its menus) replace its picture with
// a grab of the screen: each grab is a step that 元に戻す takes back, the
// layout is marked changed, and the shape list keeps its rows and selection.
TEST_F(CommandSequence, PlakettsCapturesAreStepsOfAChangedLayout)
{
    // A screen one grey level lighter at each grab.
    class LighteningScreen final : public platform::ScreenGrabber {
    public:
        int grabs = 0;
        QImage grab(const platform::Rect& rect) override
        {
            QImage shot(rect.width(), rect.height(), QImage::Format_RGB32);
            ++grabs;
            shot.fill(qRgb(grabs, grabs, grabs));
            return shot;
        }
    };
    static LighteningScreen lightening;  // installed past the test's end, until TearDown
    lightening.grabs = 0;
    platform::setScreenGrabber(&lightening);
    // The test shot's wait for the window to leave the screen.
    struct NoWait {
        std::function<void(int)> saved = CDextrelView::sleeper();
        NoWait()
        {
            CDextrelView::sleeper() = [](int) {};
        }
        ~NoWait() { CDextrelView::sleeper() = saved; }
    } noWait;
    folders.handOverFish();
    start(plakett);
    ASSERT_FALSE(doc->IsModified());
    const auto listed = [this] {
        QStringList rows;
        for (int r = 0; r < frame->GetListItemCount(); ++r)
            rows << frame->GetListItemText(r);
        return rows << QString::number(frame->listBox()->currentRow());
    };
    const QStringList rows = listed();
    const int first = doc->m_nCurStep + 1;
    const auto grabShown = [this] { return static_cast<int>(doc->m_pImage->dispPixels.data()[0]); };

    ASSERT_TRUE(execute(ID_LOOP_CAPTURE_FRAME));  // ダミー
    EXPECT_EQ(grabShown(), 1);
    EXPECT_EQ(doc->m_nCurStep, first);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(listed(), rows);

    doc->SetModifiedFlag(false);  // as just saved
    ASSERT_TRUE(execute(ID_CAPTURE_RANGE));  // 範囲, then its window's 試し撮り
    QWidget* range = frame->GetActiveView()->m_pCaptureRangeDlg->window();
    ASSERT_NE(range, nullptr);
    auto* testShot = range->findChild<QPushButton*>(QStringLiteral("1230"));
    ASSERT_NE(testShot, nullptr);
    testShot->click();
    EXPECT_EQ(grabShown(), 2);
    EXPECT_EQ(doc->m_nCurStep, first + 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(listed(), rows);

    ASSERT_TRUE(execute(ID_HISTORY_UNDO));
    EXPECT_EQ(grabShown(), 1);
    EXPECT_EQ(listed(), rows);
    EXPECT_EQ(fakes.sink.messages, Texts{});
}
