// Closing the window of a program that can save its work: one question when
// there is unsaved work, answered each way on the real message box, and none
// when there is nothing to save or it was saved since the last change.
#include "CDextrelApp.h"
#include "CCompositeImageDlg.h"
#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CFwImage.h"
#include "CCutoutDoc.h"
#include "CMainFrame.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "FilterProgram.h"
#include "LayoutProgram.h"
#include "ModalDialog.h"
#include "PlakettIds.h"
#include "ProgramFolders.h"
#include "PointSetFile.h"
#include "ProgramStarter.h"
#include "QtRowHost.h"
#include "ResourceIds.h"
#include "VelloqIds.h"
#include "WorkIds.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::readBytes;

namespace {

using dialog_testing::answerMessageBox;
using dialog_testing::chooseFile;
using dialog_testing::ModalChain;

// The save options dialog of the chosen format, as it opens.
ModalChain::Step acceptOptions()
{
    return [](QWidget& w) {
        auto* dialog = qobject_cast<QDialog*>(&w);
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
    };
}

// A message box: its text noted in asked, then its Yes (or No, or its only)
// button clicked.
ModalChain::Step acknowledge(std::vector<std::string>& asked, const char* answer = "yes")
{
    return [&asked, answer](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr) << "not a message box";
        asked.push_back(box->text().toStdString());
        QAbstractButton* button = box->button(std::strcmp(answer, "no") == 0 ? QMessageBox::No : QMessageBox::Yes);
        (button ? button : box->buttons().constFirst())->click();
    };
}

// The print dialog as a user prints into a file: the PDF output picked, the
// path typed into its file field, then 印刷 pressed.
ModalChain::Step printToFile(const QString& path)
{
    return [path](QWidget& w) {
        auto* dialog = qobject_cast<QPrintDialog*>(&w);
        ASSERT_NE(dialog, nullptr) << "not the print dialog";
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(printers && file && buttons);
        printers->setCurrentIndex(printers->count() - 1);
        ASSERT_TRUE(file->isEnabled()) << "the last printer is the PDF file";
        file->setText(path);
        // Pressed once this step has returned, so that the chain answers the
        // questions the press opens.
        QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok), &QPushButton::click);
    };
}

// A file dialog: path selected whole and accepted once this step has
// returned, so that the chain answers the dialog's own overwrite question.
ModalChain::Step chooseFileAsking(const std::string& path)
{
    return [path](QWidget& w) {
        auto* dialog = qobject_cast<QFileDialog*>(&w);
        ASSERT_NE(dialog, nullptr) << "not a file dialog";
        dialog->selectFile(QString::fromStdString(path));
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
    };
}

int g_starts = 0;

bool fakeStart(const QString&, const QString&)
{
    ++g_starts;
    return true;
}

class CloseQuestion : public ::testing::Test {
protected:
    testing_support::ProgramFolders folders;
    testing_support::InstalledFakes fakes;
    std::unique_ptr<CDextrelApp> app;
    std::unique_ptr<platform::QtMessageSink> boxes;
    std::vector<std::string> asked;
    fs::path start = folders.dir.path() / "start";

    void SetUp() override
    {
        platform::setProgramStartHook(fakeStart);
        boxes = std::make_unique<platform::QtMessageSink>([this]() -> QWidget* {
            return app ? app->mainWindow() : nullptr;
        });
    }
    void TearDown() override
    {
        end();
        platform::setProgramStartHook(nullptr);
        setDocumentVariant(nullptr);
    }
    CMainFrame& run(const ProgramTraits& program, const QStringList& arguments = {})
    {
        app = std::make_unique<CDextrelApp>(program);
        EXPECT_TRUE(app->InitInstance(arguments));
        // The close question is a real message box from here on.
        platform::setMessageSink(boxes.get());
        asked.clear();
        return *app->mainWindow();
    }
    void end()
    {
        platform::setMessageSink(&fakes.sink);
        if (!app)
            return;
        app->CloseDocument();
        app->ExitInstance();
        app.reset();
    }
    // Closes the shown main window as the window manager does (or by the
    // screen-change command), with the modal windows handled by steps; true
    // when it closed.
    bool close(std::vector<ModalChain::Step> steps, int screenChange = 0)
    {
        CMainFrame* frame = app->mainWindow();
        EXPECT_TRUE(frame->isVisible());
        ModalChain script(std::move(steps));
        g_starts = 0;
        if (screenChange)
            EXPECT_TRUE(frame->commands().execute(screenChange));
        else
            frame->close();
        QApplication::processEvents();
        return !frame->isVisible();
    }
};

constexpr const char* kQuestion = "変更を保存しますか？";

} // namespace

TEST_F(CloseQuestion, VelloqAsksOnceForEditsNotSaved)
{
    const FilterProgram velloq;
    const std::string saved = (start / "result.png").string();
    const struct {
        const char* name;
        bool edit;                  // a turn (ID_CANVAS_ROTATE_FIXED) before the close
        const char* button;         // the answer; null: no question expected
        std::string file;           // the file dialog after はい ("" cancels it)
        bool closes;
        int screenChange = 0;       // closed by レイアウトに戻る (ID_RETURN_TO_LAYOUT)
    } cases[] = {
        {"nothing edited", false, nullptr, "", true},
        {"いいえ", true, "いいえ", "", true},
        {"キャンセル", true, "キャンセル", "", false},
        {"はい, the save cancelled", true, "はい", "", false},
        {"はい, saved", true, "はい", saved, true},
        {"レイアウトに戻る, いいえ", true, "いいえ", "", true, ID_RETURN_TO_LAYOUT},
        {"レイアウトに戻る, キャンセル", true, "キャンセル", "", false, ID_RETURN_TO_LAYOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folders.handOverToVelloq();
        CMainFrame& frame = run(velloq);
        ASSERT_NE(g_pDoc->m_pImage, nullptr);
        if (c.edit) {
            ASSERT_TRUE(frame.commands().execute(ID_CANVAS_ROTATE_FIXED));
        }
        std::vector<ModalChain::Step> steps;
        if (c.button)
            steps.push_back(answerMessageBox(c.button, asked));
        if (c.button && std::strcmp(c.button, "はい") == 0)
            steps.push_back(chooseFile(c.file));
        if (!c.file.empty())
            steps.push_back(acceptOptions());
        EXPECT_EQ(close(std::move(steps), c.screenChange), c.closes);
        EXPECT_EQ(asked, c.button ? std::vector<std::string>{kQuestion} : std::vector<std::string>{});
        EXPECT_EQ(fs::exists(saved), !c.file.empty());
        if (c.screenChange) {
            EXPECT_EQ(g_starts, c.closes ? 1 : 0) << "the layout program starts only once answered";
        }
        if (!c.closes) {
            EXPECT_EQ(g_pDoc->m_nLastStep, 1) << "the history stays";
            // Saved since the last change: the next close asks nothing.
            ModalChain save({chooseFile(saved), acceptOptions()});
            ASSERT_TRUE(frame.commands().execute(ID_FILE_SAVE_IMAGE_AS));
            asked.clear();
            EXPECT_TRUE(close({}));
            EXPECT_TRUE(asked.empty());
            fs::remove(saved);
        }
        end();
        fs::remove(saved);
    }
}

TEST_F(CloseQuestion, PlakettAsksOnceForAChangedLayout)
{
    const LayoutProgram plakett;
    const std::string layout = (start / "layout.wbx").string();
    const struct {
        const char* name;
        bool named;         // the layout named on the command line
        bool change;        // a horizontal flip (ID_SHAPE_FLIP_HORIZONTAL) of the fish
        const char* button;
        bool closes;
        bool written;       // the layout file was saved
        int screenChange = 0;  // closed by 切り抜き画面に戻る (ID_GO_TO_CUTOUT_SCREEN)
    } cases[] = {
        {"nothing changed", true, false, nullptr, true, false},
        {"いいえ", true, true, "いいえ", true, false},
        {"キャンセル", true, true, "キャンセル", false, false},
        {"はい", true, true, "はい", true, true},
        {"はい without a file, Save As cancelled", false, true, "はい", false, false},
        {"切り抜き画面に戻る, キャンセル", true, true, "キャンセル", false, false, ID_GO_TO_CUTOUT_SCREEN},
        {"切り抜き画面に戻る, はい", true, true, "はい", true, true, ID_GO_TO_CUTOUT_SCREEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folders.handOverFish();
        fs::remove(layout);
        if (c.named) {
            // The program's own save writes the layout it is then started with.
            CMainFrame& first = run(plakett);
            (void)first;
            ASSERT_TRUE(app->DoSave(QString::fromStdString(layout)));
            end();
            folders.handOverFish();
        }
        const std::vector<unsigned char> before = c.named ? readBytes(layout) : std::vector<unsigned char>{};
        CMainFrame& frame = run(plakett, c.named ? QStringList{QString::fromStdString(layout)} : QStringList{});
        if (c.change) {
            ASSERT_TRUE(frame.commands().execute(ID_SHAPE_FLIP_HORIZONTAL));
        }
        std::vector<ModalChain::Step> steps;
        if (c.button)
            steps.push_back(answerMessageBox(c.button, asked));
        if (!c.named)
            steps.push_back(chooseFile(""));
        EXPECT_EQ(close(std::move(steps), c.screenChange), c.closes);
        EXPECT_EQ(asked, c.button ? std::vector<std::string>{kQuestion} : std::vector<std::string>{});
        if (c.screenChange) {
            EXPECT_EQ(g_starts, c.closes ? 1 : 0) << "the cut-out program starts only once answered";
        }
        if (c.named) {
            EXPECT_EQ(readBytes(layout) != before, c.written);
        }
        end();
    }
}

// New, Open and the recent-file commands replace the document: a changed one
// is asked about first, and Cancel keeps it as it was.
TEST_F(CloseQuestion, ReplacingAChangedLayoutAsksFirst)
{
    const LayoutProgram plakett;
    const std::string first = (start / "first.wbx").string(), second = (start / "second.wbx").string();
    folders.handOverFish();
    run(plakett);
    ASSERT_TRUE(app->DoSave(QString::fromStdString(second)));
    ASSERT_TRUE(app->DoSave(QString::fromStdString(first)));
    end();
    folders.handOverFish();
    CMainFrame& frame = run(plakett, {QString::fromStdString(first)});
    ASSERT_EQ(app->recentFiles().files(), (std::vector<std::string>{first, second}));
    const std::vector<unsigned char> saved = readBytes(first);
    ASSERT_TRUE(frame.commands().execute(ID_SHAPE_FLIP_HORIZONTAL));

    const struct {
        const char* name;
        int command;
        const char* button;
        std::string document;  // the document afterwards
    } cases[] = {
        {"New, キャンセル", ID_FILE_NEW, "キャンセル", first},
        {"the second recent file, キャンセル", ID_FILE_MRU_FILE2, "キャンセル", first},
        {"the second recent file, いいえ", ID_FILE_MRU_FILE2, "いいえ", second},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        ModalChain script({answerMessageBox(c.button, asked)});
        ASSERT_TRUE(frame.commands().execute(c.command));
        EXPECT_EQ(asked, std::vector<std::string>{kQuestion});
        EXPECT_EQ(app->documentPath().toStdString(), c.document);
    }
    EXPECT_EQ(readBytes(first), saved) << "いいえ writes nothing";
    EXPECT_EQ(app->recentFiles().files(), (std::vector<std::string>{second, first}));

    // An unchanged layout is replaced without a question; a recent file that
    // no longer opens is said so and leaves the list.
    fs::remove(first);
    asked.clear();
    std::vector<std::string> said;
    ModalChain script({[&said](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr);
        said.push_back(box->text().toStdString());
        box->accept();
    }});
    ASSERT_TRUE(frame.commands().execute(ID_FILE_MRU_FILE2));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "ドキュメントを開けませんでした。\n" + first);
    EXPECT_EQ(app->recentFiles().files(), std::vector<std::string>{second});
    EXPECT_FALSE(frame.commands().execute(ID_FILE_MRU_FILE2)) << "no second entry left";
    EXPECT_TRUE(frame.commands().execute(ID_FILE_NEW));
    EXPECT_TRUE(app->documentPath().isEmpty());
    EXPECT_TRUE(asked.empty());
    end();
}

TEST_F(CloseQuestion, VelloqAsksBeforeNewDropsItsEdits)
{
    const FilterProgram velloq;
    folders.handOverToVelloq();
    CMainFrame& frame = run(velloq);
    ASSERT_TRUE(frame.commands().execute(ID_CANVAS_ROTATE_FIXED));
    for (const char* button : {"キャンセル", "いいえ"}) {
        SCOPED_TRACE(button);
        asked.clear();
        ModalChain script({answerMessageBox(button, asked)});
        ASSERT_TRUE(frame.commands().execute(ID_FILE_NEW));
        EXPECT_EQ(asked, std::vector<std::string>{kQuestion});
        EXPECT_EQ(g_pDoc->IsModified(), std::strcmp(button, "キャンセル") == 0);
    }
    end();
}

// In マウスドラッグで合成 the close question's はい saves what the user composed:
// the composite is confirmed (a history step, as the panel's 確定 makes) and
// the save dialog asks where. A composite made over a picture saved just
// before is asked about too.
TEST_F(CloseQuestion, VelloqSavesTheCompositeAnsweredYesOnClose)
{
    const FilterProgram velloq;
    const std::string saved = (start / "composite.png").string();
    const std::string before = (start / "before.png").string();
    for (const bool savedFirst : {false, true}) {
        SCOPED_TRACE(savedFirst ? "saved before the composite" : "edited before the composite");
        folders.handOverToVelloq();
        CMainFrame& frame = run(velloq);
        ASSERT_NE(g_pDoc->m_pImage, nullptr);
        // The first step, as the composite will show it everywhere.
        const CFwImage& image = *g_pDoc->m_pImage;
        const int w = image.width, h = image.height;
        std::vector<QRgb> first;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = image.dispPixels.row(h - 1 - y) + 3 * x;
                first.push_back(qRgb(p[2], p[1], p[0]));
            }
        ASSERT_TRUE(frame.commands().execute(ID_COLOR_INVERT)); // 色の反転
        if (savedFirst) {
            ModalChain save({chooseFile(before), acceptOptions()});
            ASSERT_TRUE(frame.commands().execute(ID_FILE_SAVE_IMAGE_AS));
            ASSERT_FALSE(g_pDoc->IsModified());
        }
        {
            ModalChain choose({[](QWidget& w) {
                auto* dialog = qobject_cast<CCompositeImageDlg*>(&w);
                ASSERT_NE(dialog, nullptr);
                dialog->list()->setCurrentRow(0);
                dialog->accept();
            }});
            ASSERT_TRUE(frame.commands().execute(ID_COMPOSITE_MODE));
        }
        ASSERT_TRUE(g_pDoc->IsCompositeOn());
        // The picture fitted to the view and a rectangle dragged over all of it
        // and past its corner: the first step shows everywhere.
        ASSERT_TRUE(frame.commands().execute(ID_VIEW_FIT));
        ASSERT_TRUE(frame.commands().execute(ID_COMPOSITE_TOOL_RECTANGLE));
        QWidget* viewport = g_pView->viewport();
        const QPoint from(0, 0), to(viewport->width() + 20, viewport->height() + 20);
        const auto mouse = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();

        EXPECT_TRUE(close({answerMessageBox("はい", asked), chooseFile(saved), acceptOptions()}));
        EXPECT_EQ(asked, std::vector<std::string>{kQuestion});
        EXPECT_FALSE(g_pDoc->IsCompositeOn());
        EXPECT_EQ(g_pDoc->m_nLastStep, 2) << "the composite is a step of its own";
        const QImage png(QString::fromStdString(saved));
        ASSERT_EQ(png.size(), QSize(w, h));
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += (png.pixel(x, y) & 0xFFFFFF) != (first[static_cast<std::size_t>(y * w + x)] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << "the composite, not the inverted picture, is saved";
        end();
        fs::remove(saved);
        fs::remove(before);
    }
}

// Scalmark: an outline laid since it was last saved or loaded is asked about
// before closing (the window's close, 終了) or another photo (ファイルを開く, a
// drop) drops it; はい runs ポイントの保存, and a cancelled save keeps the window
// and the outline. Nothing laid, or laid and saved: no question.
TEST_F(CloseQuestion, ScalmarkAsksBeforeAnOutlineNotSavedIsDropped)
{
    const CutoutProgram scalmark;
    const std::string pts = (start / "outline.pts").string();
    const auto photo = [this](const char* name) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(90, 120, 150));
        const std::string path = (start / name).string();
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));
        return path;
    };
    enum class How { Close, Exit, OpenCommand, Drop };
    struct Step {
        How how;
        const char* button;  // null: no question expected
        bool saveChosen;     // the save dialog after はい: a file (else cancelled)
        bool dropped;        // the window closed or the other photo shown
    };
    // Each run starts Scalmark on a photo and lays points by double-clicks;
    // its steps follow one another while the window stays.
    const struct {
        const char* name;
        int points;
        bool savedFirst;  // ポイントの保存 after laying them
        std::vector<Step> steps;
    } runs[] = {
        {"kept by キャンセル or a cancelled save, then saved",
         3,
         false,
         {{How::Close, "キャンセル", false, false},
          {How::Close, "はい", false, false},
          {How::OpenCommand, "キャンセル", false, false},
          {How::Drop, "キャンセル", false, false},
          {How::Close, "はい", true, true}}},
        {"saved, then another photo and closed without a question",
         3,
         true,
         {{How::OpenCommand, nullptr, false, true}, {How::Close, nullptr, false, true}}},
        {"終了, いいえ", 3, false, {{How::Exit, "いいえ", false, true}}},
        {"another photo, はい", 3, false, {{How::OpenCommand, "はい", true, true}}},
        {"a dropped photo, いいえ", 3, false, {{How::Drop, "いいえ", false, true}}},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        fs::create_directories(start);
        const std::string first = photo("first.png"), second = photo("second.png");
        CMainFrame& frame = run(scalmark, {QString::fromStdString(first)});
        CCutoutDoc* doc = cutoutDoc();
        ASSERT_NE(doc, nullptr);
        QWidget* surface = g_pView->viewport();
        for (int i = 0; i < r.points; ++i)
            QTest::mouseDClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(20 + 60 * i, 30 + 40 * (i % 2)));
        ASSERT_EQ(doc->m_outline.size(), static_cast<std::size_t>(r.points));
        if (r.savedFirst) {
            ModalChain save({chooseFile(pts)});
            ASSERT_TRUE(frame.commands().execute(ID_POINT_SET_SAVE));
            ASSERT_TRUE(fs::exists(pts));
            fs::remove(pts);
        }
        const std::vector<platform::Point> laid = doc->m_outline;
        for (std::size_t k = 0; k < r.steps.size(); ++k) {
            const Step& c = r.steps[k];
            SCOPED_TRACE("step " + std::to_string(k + 1));
            asked.clear();
            std::vector<ModalChain::Step> steps;
            if (c.how == How::OpenCommand)
                steps.push_back(chooseFile(second));
            if (c.button)
                steps.push_back(answerMessageBox(c.button, asked));
            if (c.button && std::strcmp(c.button, "はい") == 0)
                steps.push_back(chooseFile(c.saveChosen ? pts : ""));
            bool dropped = false;
            if (c.how == How::Close || c.how == How::Exit) {
                dropped = close(std::move(steps), c.how == How::Exit ? ID_APP_EXIT : 0);
            } else {
                ModalChain script(std::move(steps));
                if (c.how == How::OpenCommand)
                    ASSERT_TRUE(frame.commands().execute(ID_FILE_OPEN_CATCH_PHOTO));
                else
                    app->OpenDocumentFile(QString::fromStdString(second));
                QApplication::processEvents();
                dropped = doc->m_outline.empty();
                EXPECT_TRUE(frame.isVisible());
            }
            EXPECT_EQ(asked, c.button ? std::vector<std::string>{kQuestion} : std::vector<std::string>{});
            EXPECT_EQ(dropped, c.dropped);
            if (!c.dropped) {
                EXPECT_EQ(doc->m_outline, laid) << "the outline stays";
            }
            EXPECT_EQ(fs::exists(pts), c.saveChosen);
            if (c.saveChosen) {
                OutlinePointSet read;
                ASSERT_EQ(readPointSetFile(pts, read), PointSetRead::Ok);
                EXPECT_EQ(read.points, laid);
            }
            fs::remove(pts);
        }
        end();
    }
}

// Another user plants a link in /tmp, named like the user's save or standing
// for a folder of its path, leading into the user's files; ポイントの保存 to
// that name writes nothing anywhere and says the save failed, after the
// overwrite question when the file exists.
TEST_F(CloseQuestion, ScalmarkSavesNoPointsThroughAnotherUsersLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user can only be made as root";
    const CutoutProgram scalmark;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(90, 120, 150));
    const std::string photo = (start / "photo.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(photo)));
    const fs::path shared = folders.dir.path() / "tmp", home = folders.dir.path() / "home";
    fs::create_directories(shared);
    fs::create_directories(home);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path login = home / ".bash_login";
    CMainFrame& frame = run(scalmark, {QString::fromStdString(photo)});
    for (int i = 0; i < 3; ++i)
        QTest::mouseDClick(g_pView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20 + 60 * i, 30 + 40 * (i % 2)));
    ASSERT_EQ(cutoutDoc()->m_outline.size(), 3u);
    const struct {
        const char* name;
        fs::path planted, leadsTo, saved;
    } plantings[] = {
        {"the saved name", shared / "fish.pts", login, shared / "fish.pts"},
        {"a folder of the path", shared / "d", home, shared / "d" / ".bash_login"},
    };
    for (const auto& p : plantings) {
        fs::create_symlink(p.leadsTo, p.planted);
        ASSERT_EQ(::lchown(p.planted.c_str(), 65534, 65534), 0);
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (existing ? ", the user's file exists" : ", no such file yet"));
            const std::vector<unsigned char> before{'e', 'x', 'p', 'o', 'r', 't'};
            if (existing)
                testing_support::writeBytes(login.string(), before);
            asked.clear();
            std::vector<ModalChain::Step> steps{chooseFile(p.saved.string()), acknowledge(asked)};
            if (existing)
                steps.push_back(acknowledge(asked));
            {
                ModalChain script(std::move(steps));
                EXPECT_TRUE(frame.commands().execute(ID_POINT_SET_SAVE));
            }
            std::vector<std::string> expected{"ファイルを保存できませんでした。"};
            if (existing)
                expected.insert(expected.begin(), "ファイルが既に存在します。\n上書きしますか？");
            EXPECT_EQ(asked, expected);
            if (existing) {
                EXPECT_EQ(readBytes(login.string()), before);
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), existing ? 1 : 0);
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
            EXPECT_TRUE(fs::is_symlink(p.planted));
            fs::remove(login);
        }
        fs::remove(p.planted);
    }
    end();
}

// Printing into a PDF file keeps the rules of every save, by both ways in:
// the print dialog's file output (Ctrl+P) and the print that asks for a PDF
// when there is no printer (57608). Another user's link planted in /tmp, as
// the name or as a folder of the path, is refused with the save failure and
// nothing is written; an existing file is replaced only after the question;
// the user's own link is followed and stays a link.
TEST_F(CloseQuestion, PlakettPrintsIntoAFileAsEverySaveWrites)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user can only be made as root";
    const LayoutProgram plakett;
    const fs::path shared = folders.dir.path() / "tmp", home = folders.dir.path() / "home";
    fs::create_directories(shared);
    fs::create_directories(home);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path notes = home / "notes.pdf";
    const std::vector<unsigned char> before{'n', 'o', 't', 'e', 's'};
    const struct {
        const char* name;
        fs::path planted, leadsTo; // a link made first (none when planted is empty)
        uid_t owner;               // the link's owner
        bool existing;             // notes.pdf exists before the print
        const char* answer;        // to the overwrite question
        fs::path named;            // the file named in the dialog
        bool written;              // notes.pdf holds the printed page after
    } cases[] = {
        {"a new file", {}, {}, 0, false, nullptr, notes, true},
        {"an existing file, replaced", {}, {}, 0, true, "yes", notes, true},
        {"an existing file, kept", {}, {}, 0, true, "no", notes, false},
        {"another user's link, no file yet", shared / "print.pdf", notes, 65534, false, nullptr, shared / "print.pdf",
         false},
        {"another user's link to an existing file", shared / "print.pdf", notes, 65534, true, "yes",
         shared / "print.pdf", false},
        {"another user's link as a folder", shared / "d", home, 65534, true, "yes", shared / "d" / "notes.pdf", false},
        {"the user's own link", shared / "print.pdf", notes, 0, true, "yes", shared / "print.pdf", true},
    };
    const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
    CMainFrame& frame = run(plakett);
    for (const bool direct : {false, true}) {
        if (direct && printers)
            continue; // with a printer 57608 prints at once
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(direct ? "57608: " : "Ctrl+P: ") + c.name);
            if (!c.planted.empty()) {
                fs::create_symlink(c.leadsTo, c.planted);
                ASSERT_EQ(::lchown(c.planted.c_str(), c.owner, c.owner), 0);
            }
            if (c.existing)
                testing_support::writeBytes(notes.string(), before);
            const QString named = QString::fromStdString(c.named.string());
            std::vector<ModalChain::Step> steps{direct ? chooseFileAsking(c.named.string()) : printToFile(named)};
            std::vector<std::string> expected;
            if (c.answer) {
                steps.push_back(acknowledge(asked, c.answer));
                expected.push_back(
                    (direct ? QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                  .arg(QFileInfo(named).fileName())
                            : QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(named))
                        .toStdString());
            }
            if (c.answer && std::strcmp(c.answer, "no") == 0)
                steps.push_back([](QWidget& w) { static_cast<QDialog&>(w).reject(); });
            else if (!c.written) {
                steps.push_back(acknowledge(asked));
                expected.push_back("ファイルを保存できませんでした。");
            }
            asked.clear();
            {
                const std::size_t count = steps.size();
                ModalChain script(std::move(steps));
                EXPECT_TRUE(frame.commands().execute(direct ? ID_FILE_PRINT_DIRECT : ID_FILE_PRINT));
                EXPECT_EQ(script.done(), count);
            }
            EXPECT_EQ(asked, expected);
            if (c.written) {
                const std::vector<unsigned char> pdf = readBytes(notes.string());
                EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + std::min<std::size_t>(pdf.size(), 5)), "%PDF-");
            } else if (c.existing) {
                EXPECT_EQ(readBytes(notes.string()), before);
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()),
                      c.existing || c.written ? 1 : 0)
                << "nothing written beside the user's file";
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), c.planted.empty() ? 0 : 1);
            if (!c.planted.empty()) {
                EXPECT_TRUE(fs::is_symlink(c.planted));
                fs::remove(c.planted);
            }
            fs::remove(notes);
        }
    }
    // The preview's print button takes the same way. The preview is modal
    // too, and may be seen again between the windows it opens: each step acts
    // on whichever window is up.
    const fs::path planted = shared / "print.pdf";
    fs::create_symlink(notes, planted);
    ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
    asked.clear();
    bool pressed = false;
    const ModalChain::Step print = printToFile(QString::fromStdString(planted.string())), answer = acknowledge(asked);
    const ModalChain::Step any = [&](QWidget& w) {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&w)) {
            for (QAction* a : preview->findChildren<QAction*>())
                if (!pressed && a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) {
                    pressed = true;
                    QTimer::singleShot(0, a, &QAction::trigger);
                }
        } else {
            (qobject_cast<QPrintDialog*>(&w) ? print : answer)(w);
        }
    };
    {
        ModalChain script({any, any, any, any, any});
        EXPECT_TRUE(frame.commands().execute(ID_FILE_PRINT_PREVIEW));
    }
    EXPECT_TRUE(pressed);
    EXPECT_EQ(asked, std::vector<std::string>{"ファイルを保存できませんでした。"});
    EXPECT_FALSE(fs::exists(fs::symlink_status(notes)));
    EXPECT_TRUE(fs::is_symlink(planted));
    end();
}
