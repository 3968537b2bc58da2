// Every way a new outline or photo reaches the running Scalmark, taken while
// an outline laid since it was last saved is on screen: 変更を保存しますか？ comes
// first, on the real message box. キャンセル leaves outline and photo as they
// were, いいえ goes on, はい saves the outline (ポイントの保存) and goes on; a save
// cancelled there keeps everything too.
#include "CCutoutDoc.h"
#include "CDextrelApp.h"
#include "CDextrelView.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "ModalDialog.h"
#include "WorkIds.h"
#include "PointSetFile.h"
#include "ProgramFolders.h"
#include "ProgramStarter.h"
#include "QtRowHost.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

using dialog_testing::answerMessageBox;
using dialog_testing::chooseFile;
using dialog_testing::ModalChain;

bool fakeStart(const QString&, const QString&)
{
    return true;
}

enum class Way { LoadPoints, RecentFile, Drop, SecondStart };

} // namespace

// One running Scalmark, step after step; the question is asked exactly
// where the outline on screen was changed since it was last saved or loaded.
TEST(OutlineQuestion, EveryWayANewOutlineOrPhotoArrivesAsksFirst)
{
    testing_support::ProgramFolders folders;
    testing_support::InstalledFakes fakes;
    platform::setProgramStartHook(fakeStart);
    const CutoutProgram scalmark;
    const fs::path start = folders.dir.path() / "start";
    const auto photo = [&start](const char* name, int w, int h) {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(qRgb(90, 120, 150));
        const std::string path = (start / name).string();
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));
        return path;
    };
    // Two photos of other shapes, so that their resampled pictures differ in height.
    const std::string first = photo("first.png", 40, 30), second = photo("second.png", 60, 20);
    const std::string loaded = (start / "loaded.pts").string(), saved = (start / "saved.pts").string();
    const OutlinePointSet inFile{{{3, 4}, {50, 6}, {30, 40}, {5, 30}}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    ASSERT_TRUE(writePointSetFile(loaded, inFile));

    const struct {
        const char* name;
        bool lay;            // three points laid by double-clicks first
        Way way;             // a photo arriving is always the one not shown
        const char* button;  // the question's answer; null: no question expected
        bool saveChosen;     // after はい: a file chosen in the save dialog (else cancelled)
        bool replaced;       // the file's outline or the other photo is shown
    } steps[] = {
        {"points loaded, キャンセル", true, Way::LoadPoints, "キャンセル", false, false},
        {"a recent file, キャンセル", false, Way::RecentFile, "キャンセル", false, false},
        {"a dropped photo, キャンセル", false, Way::Drop, "キャンセル", false, false},
        // A second start only brings the running one to the front: the file
        // it was given is not handed over.
        {"a second start with a photo", false, Way::SecondStart, nullptr, false, false},
        {"points loaded, はい and the save cancelled", false, Way::LoadPoints, "はい", false, false},
        {"points loaded, はい", false, Way::LoadPoints, "はい", true, true},
        {"points loaded over the outline loaded", false, Way::LoadPoints, nullptr, false, true},
        {"a dropped photo over the outline loaded", false, Way::Drop, nullptr, false, true},
        {"a recent file, いいえ", true, Way::RecentFile, "いいえ", false, true},
        {"a dropped photo, はい", true, Way::Drop, "はい", true, true},
        {"points loaded, いいえ", true, Way::LoadPoints, "いいえ", false, true},
    };
    // The recent list holds both photos; the first is shown.
    CDextrelApp app(scalmark);
    ASSERT_TRUE(app.InitInstance({QString::fromStdString(second), QString::fromStdString(first)}));
    CMainFrame& frame = *app.mainWindow();
    CCutoutDoc* doc = cutoutDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_pImage, nullptr);
    platform::QtMessageSink boxes([&app] { return app.mainWindow(); });
    platform::setMessageSink(&boxes);
    for (const auto& c : steps) {
        SCOPED_TRACE(c.name);
        if (c.lay) {
            ASSERT_TRUE(doc->m_outline.empty());
            for (int i = 0; i < 3; ++i)
                QTest::mouseDClick(g_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   QPoint(20 + 60 * i, 30 + 40 * (i % 2)));
            ASSERT_EQ(doc->m_outline.size(), 3u);
        }
        const std::vector<platform::Point> before = doc->m_outline;
        const int photoHeight = doc->m_pImage->height;
        const std::string other = app.documentPath().toStdString() == first ? second : first;

        Texts asked;
        std::vector<ModalChain::Step> acts;
        if (c.way == Way::LoadPoints)
            acts.push_back(chooseFile(loaded));
        if (c.button)
            acts.push_back(answerMessageBox(c.button, asked));
        if (c.button && std::strcmp(c.button, "はい") == 0)
            acts.push_back(chooseFile(c.saveChosen ? saved : ""));
        const std::size_t expectedWindows = acts.size();
        {
            ModalChain chain(std::move(acts));
            switch (c.way) {
            case Way::LoadPoints:
                ASSERT_TRUE(frame.commands().execute(ID_POINT_SET_LOAD));
                break;
            case Way::RecentFile: {
                const auto& files = app.recentFiles().files();
                const auto at = std::find(files.begin(), files.end(), other);
                ASSERT_NE(at, files.end());
                ASSERT_TRUE(frame.commands().execute(CDextrelApp::kFirstRecentFile +
                                                     static_cast<int>(at - files.begin())));
                break;
            }
            case Way::Drop: {
                // As a drag from the file manager: the window takes the
                // drag as it enters, then the drop.
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
                QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&frame, &enter);
                ASSERT_TRUE(enter.isAccepted());
                QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&frame, &drop);
                break;
            }
            case Way::SecondStart: {
                CDextrelApp another(scalmark);
                EXPECT_FALSE(another.InitInstance({QString::fromStdString(other)}));
                break;
            }
            }
            QApplication::processEvents();
            EXPECT_EQ(chain.done(), expectedWindows);
        }
        EXPECT_EQ(asked, c.button ? Texts{"変更を保存しますか？"} : Texts{});
        ASSERT_EQ(cutoutDoc(), doc);
        if (!c.replaced) {
            EXPECT_EQ(doc->m_outline, before) << "the outline stays";
            EXPECT_EQ(doc->m_pImage->height, photoHeight) << "the photo stays";
            EXPECT_TRUE(doc->IsModified()) << "still to be asked about";
        } else if (c.way == Way::LoadPoints) {
            EXPECT_EQ(doc->m_outline, inFile.points);
            EXPECT_EQ(doc->m_pImage->height, photoHeight);
            EXPECT_FALSE(doc->IsModified()) << "the outline read is the file's: 終了 asks nothing";
        } else {
            EXPECT_TRUE(doc->m_outline.empty());
            EXPECT_NE(doc->m_pImage->height, photoHeight) << "the other photo is shown";
            EXPECT_EQ(app.documentPath().toStdString(), other);
        }
        EXPECT_EQ(fs::exists(saved), c.saveChosen);
        if (c.saveChosen) {
            OutlinePointSet read;
            ASSERT_EQ(readPointSetFile(saved, read), PointSetRead::Ok);
            EXPECT_EQ(read.points, before) << "はい saved the outline laid";
        }
        fs::remove(saved);
    }
    platform::setMessageSink(&fakes.sink);
    app.CloseDocument();
    app.ExitInstance();
    EXPECT_EQ(fakes.sink.messages, Texts{});
    platform::setProgramStartHook(nullptr);
    setDocumentVariant(nullptr);
}
