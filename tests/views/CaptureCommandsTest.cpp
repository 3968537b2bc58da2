// The screen capture on a real frame: the grab through a fake screen grabber,
// the loop capture, the timed capture's ticks and stop conditions (fake clock
// and disk), its update handlers and its settings dialog.
#include "CCaptureRangeDlg.h"
#include "CCaptureSettingsDlg.h"
#include "CMainFrame.h"
#include "CaptureCommands.h"
#include "FileAccess.h"
#include "Ik5.h"
#include "LayoutProgram.h"
#include "ModalDialog.h"
#include "ResourceIds.h"
#include "ScreenGrabber.h"
#include "TempDir.h"
#include "ViewFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <cstdlib>
#include <filesystem>

using namespace views_testing;
namespace fs = std::filesystem;

namespace {

// Screen pixel (x, y) = red x mod 256, green y mod 256, blue 30; every grab
// is recorded and may run a step of the test.
class FakeScreenGrabber : public platform::ScreenGrabber {
public:
    int grabs = 0;
    std::function<void(int grab)> onGrab;
    bool none = false;  // the platform gives no picture
    QImage grab(const platform::Rect& rect) override
    {
        ++grabs;
        if (onGrab)
            onGrab(grabs);
        if (none)
            return {};
        QImage shot(rect.width(), rect.height(), QImage::Format_RGB32);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                shot.setPixel(x, y, qRgb((rect.left + x) & 255, (rect.top + y) & 255, 30));
        return shot;
    }
};

using Texts = std::vector<std::string>;

class Capture : public ::testing::Test {
protected:
    testing_support::TempDir work, frames;
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    FakeScreenGrabber grabber;
    std::unique_ptr<CDextrelDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    CDextrelView* view = nullptr;
    CaptureClock now{10, 0, 0, 0};
    std::int64_t freeBytes = std::int64_t{50} << 30;
    std::function<CaptureClock()> savedClock;
    std::function<std::int64_t(const std::string&, int)> savedDisk;
    std::function<QString(QWidget*, const QString&)> savedChooser;

    void SetUp() override
    {
        ::setenv("DEXTREL_WORK_DIR", work.path().c_str(), 1);
        platform::LoadIK5Libraries();  // the frames' JPEG writer, as at start-up
        platform::setProfile(&profile);
        platform::setScreenGrabber(&grabber);
        savedClock = CDextrelView::captureTimeOfDay();
        savedDisk = capture::diskSpaceQuery();
        savedChooser = capture::folderChooser();
        CDextrelView::captureTimeOfDay() = [this] { return now; };
        capture::diskSpaceQuery() = [this](const std::string&, int) { return freeBytes; };
        capture::folderChooser() = [this](QWidget*, const QString&) { return QString::fromStdString(frames.path().string()); };
        static const LayoutProgram program;
        program.install();
        doc = std::make_unique<CDextrelDoc>();
        frame = std::make_unique<CMainFrame>(program.frameTraits());
        ASSERT_TRUE(frame->Create());
        frame->resize(400, 300);
        view = frame->GetActiveView();
        ASSERT_EQ(view, g_pView);
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        CDextrelView::captureTimeOfDay() = savedClock;
        capture::diskSpaceQuery() = savedDisk;
        capture::folderChooser() = savedChooser;
        platform::setScreenGrabber(nullptr);
        platform::FreeIK5Libraries();
        platform::setProfile(nullptr);
        platform::setStringTable(nullptr);
        setDocumentVariant(nullptr);
        ::unsetenv("DEXTREL_WORK_DIR");
    }
    platform::CommandTable& commands() { return frame->commands(); }
    bool exists(const testing_support::TempDir& dir, const char* name) const { return fs::exists(dir.path() / name); }
    // A timed run ready to start: a small range, a capture folder.
    void prepareTimedRun()
    {
        view->m_rcCapture = {2, 3, 6, 6};
        view->m_bCaptureRangeSet = 1;
        view->m_bCaptureFolderChosen = 1;
        doc->m_strCaptureFolder = frames.path().string();
    }
};

} // namespace

TEST_F(Capture, TheGrabKeepsBottomRowFirstBlueGreenRedInPaddedRows)
{
    // After the initial update: the 300 x 240 area at the screen's corner.
    view->CaptureScreen();
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_pImage->width, 300);
    EXPECT_EQ(doc->m_pImage->height, 240);

    view->m_rcCapture = {0, 0, 301, 240};
    view->CaptureScreen();
    const CFwImage& image = *doc->m_pImage;
    EXPECT_EQ(image.width, 301);
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_EQ(strideFor(301), 904u);
    EXPECT_EQ(image.dispPixels.size(), 904u * 240u);
    const BYTE* bottom = image.dispPixels.row(0);  // the screen's row 239
    EXPECT_EQ(bottom[3 * 10], 30);
    EXPECT_EQ(bottom[3 * 10 + 1], 239);
    EXPECT_EQ(bottom[3 * 10 + 2], 10);
    EXPECT_EQ(bottom[903], 0);  // the padding byte

    // No picture from the platform: black of the area's size.
    grabber.none = true;
    view->m_rcCapture = {5, 5, 9, 8};
    view->CaptureScreen();
    ASSERT_EQ(doc->m_pImage->width, 4);
    EXPECT_EQ(doc->m_pImage->dispPixels.row(2)[3 * 3 + 2], 0);
}

TEST_F(Capture, TheLoopNumbersItsFramesAndStopsAfterTheLast)
{
    view->m_rcCapture = {0, 0, 2, 2};
    ASSERT_TRUE(commands().execute(ID_LOOP_CAPTURE_START));
    EXPECT_EQ(grabber.grabs, capture::kLoopFrameCount);
    EXPECT_TRUE(exists(work, "test000001.jpg"));
    EXPECT_TRUE(exists(work, "test003000.jpg"));
    EXPECT_FALSE(exists(work, "test003001.jpg"));
    EXPECT_EQ(frame->GetListItemText(0), QStringLiteral("test003000.jpg"));
    EXPECT_EQ(view->m_bLoopStop, 1);

    // A second start begins again at frame 1; 停止 from inside the pump ends it.
    fs::remove(work.path() / "test000001.jpg");
    grabber.grabs = 0;
    grabber.onGrab = [this](int n) {
        if (n == 2)
            QTimer::singleShot(0, view, [this] { commands().execute(ID_LOOP_CAPTURE_STOP); });
    };
    ASSERT_TRUE(commands().execute(ID_LOOP_CAPTURE_START));
    EXPECT_TRUE(exists(work, "test000001.jpg"));
    EXPECT_LE(grabber.grabs, 3);
}

// The loop's frames are written without a sync while it runs, and each is
// synced, with their folder once, when the run ends: all whole JPEGs.
TEST_F(Capture, TheLoopSyncsItsFramesOnceWhenTheRunEnds)
{
    view->m_rcCapture = {0, 0, 5, 4};
    const long before = platform::syncCountForTesting();
    std::vector<long> syncsDuringTheRun;
    grabber.onGrab = [&](int n) {
        syncsDuringTheRun.push_back(platform::syncCountForTesting() - before);
        if (n == 6)
            commands().execute(ID_LOOP_CAPTURE_STOP);  // takes effect after this frame
    };
    ASSERT_TRUE(commands().execute(ID_LOOP_CAPTURE_START));
    EXPECT_EQ(syncsDuringTheRun, std::vector<long>(6, 0));
    EXPECT_EQ(platform::syncCountForTesting() - before, 6 + 1) << "six frames and their folder";
    for (int n = 1; n <= 6; ++n) {
        const QString name = capture::frameFileName(QStringLiteral("test"), n);
        const QImage frameRead(QString::fromStdString((work.path() / name.toStdString()).string()), "JPEG");
        EXPECT_EQ(frameRead.size(), QSize(5, 4)) << name.toStdString();
    }
    EXPECT_FALSE(exists(work, "test000007.jpg"));
}

TEST_F(Capture, PauseKeepsTheFrameNumberAndStopEndsAPausedLoop)
{
    view->m_rcCapture = {0, 0, 2, 2};
    int grabsWhilePaused = -1;
    grabber.onGrab = [&](int n) {
        if (n != 3)
            return;
        commands().execute(ID_LOOP_CAPTURE_PAUSE);  // 一時停止
        QTimer::singleShot(30, view, [&] {
            grabsWhilePaused = grabber.grabs;
            commands().execute(ID_LOOP_CAPTURE_PAUSE);  // resume
            grabber.onGrab = [this](int m) {
                if (m == 5)
                    commands().execute(ID_LOOP_CAPTURE_STOP);  // 停止 takes effect after this frame
            };
        });
    };
    ASSERT_TRUE(commands().execute(ID_LOOP_CAPTURE_START));
    EXPECT_EQ(grabsWhilePaused, 3);
    EXPECT_EQ(grabber.grabs, 5);
    EXPECT_TRUE(exists(work, "test000005.jpg"));  // numbering went on after the pause
    EXPECT_FALSE(exists(work, "test000006.jpg"));

    // 停止 while paused ends the loop at once.
    grabber.grabs = 0;
    grabber.onGrab = [this](int n) {
        if (n == 1) {
            commands().execute(ID_LOOP_CAPTURE_PAUSE);
            QTimer::singleShot(10, view, [this] { commands().execute(ID_LOOP_CAPTURE_STOP); });
        }
    };
    ASSERT_TRUE(commands().execute(ID_LOOP_CAPTURE_START));
    EXPECT_EQ(grabber.grabs, 1);
}

TEST_F(Capture, TimedFramesLandInTheFolderAndTheFrameList)
{
    prepareTimedRun();
    view->m_bRangeWindowShown = 1;
    EXPECT_FALSE(commands().update(ID_CAPTURE_START).enabled);
    view->m_bRangeWindowShown = 0;
    ASSERT_TRUE(commands().execute(ID_CAPTURE_START));
    EXPECT_EQ(view->m_bCaptureTimer, 1);
    const int shapeRows = frame->GetListItemCount();
    view->OnTimer(1);
    view->OnTimer(2);  // another timer: nothing
    view->OnTimer(1);
    EXPECT_TRUE(exists(frames, "pic_000001.jpg"));
    EXPECT_TRUE(exists(frames, "pic_000002.jpg"));
    EXPECT_FALSE(exists(frames, "pic_000003.jpg"));
    const Texts temps = {doc->m_strFrameFolder + "/mmp_pic_000001.tmp", doc->m_strFrameFolder + "/mmp_pic_000002.tmp"};
    EXPECT_EQ(doc->m_aFrameTempFiles, temps);
    const std::string folder = doc->m_strCaptureFolder;
    EXPECT_EQ(doc->m_aFramePaths, (Texts{folder + "/pic_000001.jpg", folder + "/pic_000002.jpg"}));
    EXPECT_EQ(doc->m_aFrameNames, (Texts{"pic_000001.jpg", "pic_000002.jpg"}));
    EXPECT_EQ(doc->m_aFrameUsable, (std::vector<int>{1, 1}));
    // Plakett's list holds its shapes: the frames get no row there.
    EXPECT_EQ(frame->GetListItemCount(), shapeRows);
    EXPECT_EQ(doc->m_pImage->width, 4);
    EXPECT_EQ(capture::frameFileName(QStringLiteral("pic_"), 1234567), QStringLiteral("pic_1234567.jpg"));

    // Pause: ticks take nothing; the check mark shows while paused.
    ASSERT_TRUE(commands().execute(ID_CAPTURE_PAUSE));
    EXPECT_TRUE(commands().update(ID_CAPTURE_PAUSE).checked);
    view->OnTimer(1);
    EXPECT_FALSE(exists(frames, "pic_000003.jpg"));
    ASSERT_TRUE(commands().execute(ID_CAPTURE_STOP));
    EXPECT_EQ(view->m_bCaptureTimer, 0);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST_F(Capture, AFrameThatCannotBeSavedIsNotListedAndStopsTheCapture)
{
    prepareTimedRun();
    doc->m_strCaptureFolder = (frames.path() / "gone").string();
    view->StartCaptureTimer();
    view->OnTimer(1);
    EXPECT_EQ(view->m_bCaptureTimer, 0);
    EXPECT_EQ(fakes.sink.messages, Texts{"コマ画像を保存できませんでした。処理を停止します。"});
    EXPECT_TRUE(doc->m_aFramePaths.empty());
    EXPECT_TRUE(doc->m_aFrameTempFiles.empty());
    EXPECT_EQ(view->m_nCaptureCount, 0);
    // Once the folder is there the next start takes number 1.
    fs::create_directory(frames.path() / "gone");
    view->StartCaptureTimer();
    view->OnTimer(1);
    EXPECT_TRUE(fs::exists(frames.path() / "gone" / "pic_000001.jpg"));
    EXPECT_EQ(doc->m_aFramePaths.size(), 1u);
}

TEST_F(Capture, EachStopConditionStopsTheTimerBeforeItsMessage)
{
    const std::string byCount = "コマ撮り枚数が指定枚数に達しました。処理を停止します。";
    const std::string byDisk = "ハードディスクの残存容量が設定値に達しました。処理を停止します。";
    const std::string byMinutes = "コマ撮り時間が指定時間に達しました。処理を停止します。";
    prepareTimedRun();

    // Count: frame 1000 is taken, the next tick stops; a new start goes on.
    view->m_nCaptureCount = 999;
    view->StartCaptureTimer();
    view->m_nCountAtStart = 0;
    view->OnTimer(1);
    EXPECT_TRUE(exists(frames, "pic_001000.jpg"));
    view->OnTimer(1);
    EXPECT_EQ(view->m_bCaptureTimer, 0);
    EXPECT_EQ(fakes.sink.messages, Texts{byCount});
    view->StartCaptureTimer();
    view->OnTimer(1);
    EXPECT_TRUE(exists(frames, "pic_001001.jpg"));
    view->StopCaptureTimer();

    // Free disk: 1 GB as the limit; exactly 1048576 KB free stops before a frame.
    struct DiskCase {
        std::int64_t freeBytes;
        bool stops;
    } disks[] = {{std::int64_t{1048576} * 1024, true}, {std::int64_t{1048577} * 1024, false}, {-1, true}};
    for (const DiskCase& c : disks) {
        fakes.sink.messages.clear();
        freeBytes = c.freeBytes;
        const int before = view->m_nCaptureCount;
        view->StartCaptureTimer();
        view->OnTimer(1);
        EXPECT_EQ(view->m_bCaptureTimer, c.stops ? 0 : 1) << c.freeBytes;
        EXPECT_EQ(view->m_nCaptureCount, before + (c.stops ? 0 : 1)) << c.freeBytes;
        EXPECT_EQ(fakes.sink.messages, c.stops ? Texts{byDisk} : Texts{}) << c.freeBytes;
        view->StopCaptureTimer();
    }
    freeBytes = std::int64_t{50} << 30;

    // Minutes: a run started at 10:00:00 stops at the first tick whose
    // previous tick ended at 10:10:00 or later.
    fakes.sink.messages.clear();
    now = {10, 0, 0, 0};
    view->StartCaptureTimer();
    view->OnTimer(1);
    now = {10, 9, 59, 999};
    view->OnTimer(1);
    EXPECT_EQ(view->m_bCaptureTimer, 1);
    now = {10, 10, 0, 0};
    view->OnTimer(1);  // the previous tick ended at 10:09:59
    EXPECT_EQ(view->m_bCaptureTimer, 1);
    view->OnTimer(1);
    EXPECT_EQ(view->m_bCaptureTimer, 0);
    EXPECT_EQ(fakes.sink.messages, Texts{byMinutes});

    // Overrun: a tick of 150 ms at an interval of 100 ms saves its frame, then stops.
    fakes.sink.messages.clear();
    view->m_nCaptureInterval = 100;
    view->StartCaptureTimer();
    grabber.onGrab = [this](int) { now.millisecond += 150; };
    const int before = view->m_nCaptureCount;
    view->OnTimer(1);
    EXPECT_EQ(view->m_nCaptureCount, before + 1);
    EXPECT_EQ(view->m_bCaptureTimer, 0);
    EXPECT_EQ(fakes.sink.messages, Texts{"処理が間に合いません。"});
}

TEST_F(Capture, TheTimeLimitStillStopsARunThatPassesMidnight)
{
    // Ten minutes from 23:55: the capture goes on past midnight and stops at
    // the first tick whose previous tick ended at 00:05:00 or later.
    prepareTimedRun();
    view->m_bStopByMinutes = 1;
    view->m_nStopMinutes = 10;
    now = {23, 55, 0, 0};
    view->StartCaptureTimer();
    view->OnTimer(1);
    const struct {
        CaptureClock at;
        int running;
    } ticks[] = {{{23, 59, 59, 0}, 1}, {{0, 4, 59, 999}, 1}, {{0, 5, 0, 0}, 1}, {{0, 5, 1, 0}, 0}};
    for (const auto& t : ticks) {
        now = t.at;
        view->OnTimer(1);
        EXPECT_EQ(view->m_bCaptureTimer, t.running) << t.at.hour << ":" << t.at.minute << ":" << t.at.second;
    }
    EXPECT_EQ(view->m_nCaptureCount, 4);
    EXPECT_EQ(fakes.sink.messages, Texts{"コマ撮り時間が指定時間に達しました。処理を停止します。"});
}

TEST_F(Capture, TheTimerTicksByItself)
{
    prepareTimedRun();
    view->m_nCaptureInterval = 5;
    now = {10, 0, 0, 0};
    view->StartCaptureTimer();
    QElapsedTimer waited;
    waited.start();
    while (view->m_nCaptureCount < 2 && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    view->StopCaptureTimer();
    EXPECT_GE(view->m_nCaptureCount, 2);
}

TEST_F(Capture, UpdateHandlersFollowTheRangeFolderTimerAndBusyFlag)
{
    struct Step {
        const char* what;
        std::function<void()> change;
        bool range, start, stop, pause, settings;
    } steps[] = {
        {"initial", [] {}, true, false, false, false, true},
        {"range window up", [this] { view->m_bRangeWindowShown = 1; }, false, false, false, false, true},
        {"range set", [this] { view->m_bRangeWindowShown = 0; view->m_bCaptureRangeSet = 1; }, true, false, false, false, true},
        {"folder chosen", [this] { view->m_bCaptureFolderChosen = 1; }, true, true, false, false, true},
        {"timer", [this] { view->StartCaptureTimer(); }, false, false, true, true, false},
        {"busy", [this] { doc->m_bBusy = 1; }, false, false, false, false, false},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(commands().update(ID_CAPTURE_RANGE).enabled, s.range) << s.what;
        EXPECT_EQ(commands().update(ID_CAPTURE_START).enabled, s.start) << s.what;
        EXPECT_EQ(commands().update(ID_CAPTURE_STOP).enabled, s.stop) << s.what;
        EXPECT_EQ(commands().update(ID_CAPTURE_PAUSE).enabled, s.pause) << s.what;
        EXPECT_EQ(commands().update(ID_CAPTURE_SETTINGS).enabled, s.settings) << s.what;
        EXPECT_TRUE(commands().update(ID_CAPTURE_FOLDER).enabled) << s.what;
    }
    // Busy: the commands do nothing; the folder command still works.
    commands().execute(ID_CAPTURE_STOP);
    view->m_bCaptureTimer = 1;
    capture::OnCaptureStop();
    EXPECT_EQ(view->m_bCaptureTimer, 1);
    ASSERT_TRUE(commands().execute(ID_CAPTURE_FOLDER));
    EXPECT_EQ(doc->m_strCaptureFolder, frames.path().string());
    doc->m_bBusy = 0;
    view->StopCaptureTimer();

    // 範囲 makes the range window once and shows it again later.
    ASSERT_TRUE(commands().execute(ID_CAPTURE_RANGE));
    ASSERT_TRUE(view->m_pCaptureRangeDlg->hasWindow());
    EXPECT_EQ(view->m_bRangeWindowShown, 1);
    view->m_pCaptureRangeDlg->OnCancel();
    ASSERT_TRUE(commands().execute(ID_CAPTURE_RANGE));
    EXPECT_TRUE(view->m_pCaptureRangeDlg->window()->isVisible());
}

namespace {

// Runs step on the settings dialog that open() shows, with a failsafe;
// open's result.
bool whenSettingsUp(const std::function<void(CCaptureSettingsDlg&)>& step, const std::function<bool()>& open)
{
    const dialog_testing::ModalAnswer answer([&step](QWidget* w) {
        if (auto* dlg = qobject_cast<CCaptureSettingsDlg*>(w))
            step(*dlg);
    });
    return open();
}

QLineEdit* edit(QDialog& dlg, const char* id)
{
    return dlg.findChild<QLineEdit*>(QString::fromLatin1(id));
}

QPushButton* okButton(QDialog& dlg)
{
    return dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

} // namespace

TEST_F(Capture, TheSettingsDialogNeedsAFolderAndRefusesOutOfRangeValues)
{
    freeBytes = (std::int64_t{7} << 30) + 5;
    std::vector<std::string> seen;
    ASSERT_TRUE(whenSettingsUp([&](CCaptureSettingsDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("コマ撮り設定"));
        EXPECT_FALSE(okButton(dlg)->isEnabled());  // no folder yet
        EXPECT_EQ(edit(dlg, "1233")->text(), QStringLiteral("1000"));
        EXPECT_EQ(edit(dlg, "1246")->text(), QStringLiteral("pic_"));
        EXPECT_FALSE(dlg.findChild<QCheckBox*>(QStringLiteral("1234"))->isEnabled());
        dlg.findChild<QPushButton*>(QStringLiteral("1235"))->click();  // 参照
        EXPECT_TRUE(okButton(dlg)->isEnabled());
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("1245"))->text(),
                  QStringLiteral("ディスクドライブの空き容量　・・・＞　7GB"));
        // Unticking a box disables its edit.
        dlg.findChild<QCheckBox*>(QStringLiteral("1241"))->click();
        EXPECT_FALSE(edit(dlg, "1238")->isEnabled());
        // A prefix keeps at most 20 characters and no folder separator.
        edit(dlg, "1246")->setText(QString(21, QLatin1Char('a')));
        EXPECT_EQ(edit(dlg, "1246")->text().size(), 20);
        QString slash = QStringLiteral("a/b");
        int pos = 0;
        EXPECT_EQ(edit(dlg, "1246")->validator()->validate(slash, pos), QValidator::Invalid);
        const struct {
            const char* id;
            const char* text;
        } refused[] = {{"1233", "99"}, {"1233", "600001"}, {"1237", "0"}, {"1238", "181"}, {"1239", "x"}};
        for (const auto& r : refused) {
            const QString kept = edit(dlg, r.id)->text();
            edit(dlg, r.id)->setText(QString::fromLatin1(r.text));
            okButton(dlg)->click();
            EXPECT_TRUE(dlg.isVisible()) << r.id << " " << r.text;
            edit(dlg, r.id)->setText(kept);
        }
        seen = fakes.sink.messages;
        edit(dlg, "1233")->setText(QStringLiteral("250"));
        okButton(dlg)->click();
    }, [&] { return commands().execute(ID_CAPTURE_SETTINGS); }));
    EXPECT_EQ(seen, (Texts{"100 から 600000 までの整数を入力してください。", "100 から 600000 までの整数を入力してください。",
                           "1 から 20000 までの整数を入力してください。", "1 から 180 までの整数を入力してください。",
                           "整数を入力してください。"}));
    EXPECT_EQ(view->m_nCaptureInterval, 250);
    EXPECT_EQ(view->m_bStopByMinutes, 0);
    EXPECT_EQ(view->m_strCapturePrefix, QString(20, QLatin1Char('a')));
    EXPECT_EQ(view->m_bCaptureFolderChosen, 1);
    EXPECT_EQ(doc->m_strCaptureFolder, frames.path().string());

    // Cancel changes nothing.
    ASSERT_TRUE(whenSettingsUp(
        [](CCaptureSettingsDlg& dlg) {
            edit(dlg, "1233")->setText(QStringLiteral("5000"));
            dlg.reject();
        },
        [&] { return commands().execute(ID_CAPTURE_SETTINGS); }));
    EXPECT_EQ(view->m_nCaptureInterval, 250);
}
