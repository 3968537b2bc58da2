// Plakett's real program object in this process: its start-up imports the
// hand-over points, and its screen-change commands write the record and ask
// for the sibling programs (the start itself is replaced).
#include "CDextrelApp.h"
#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CMainFrame.h"
#include "CommandTable.h"
#include "Fakes.h"
#include "CFwImage.h"
#include "LayoutProgram.h"
#include "PlacementRecord.h"
#include "PlakettIds.h"
#include "ProgramFolders.h"
#include "ProgramStarter.h"
#include "ResourceIds.h"
#include "ShapeModel.h"
#include "TempDir.h"

#include <QApplication>
#include <QDir>
#include <QWheelEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

std::vector<std::pair<QString, QString>> g_starts;
bool g_startResult = true;

bool fakeStart(const QString& folder, const QString& executable)
{
    g_starts.emplace_back(folder, executable);
    return g_startResult;
}

class PlakettStart : public ::testing::Test {
protected:
    testing_support::ProgramFolders folders;
    TempDir& dir = folders.dir;
    testing_support::InstalledFakes fakes;
    LayoutProgram layout;
    fs::path work = folders.work;

    void SetUp() override
    {
        g_starts.clear();
        g_startResult = true;
        platform::setProgramStartHook(fakeStart);
    }
    void TearDown() override
    {
        // The program object goes with the test: later documents must not
        // find its variant.
        setDocumentVariant(nullptr);
        platform::setProgramStartHook(nullptr);
    }
    void handOver() { folders.handOverFish(); }
    QString startFolder() const { return folders.startFolder(); }
    // The program started after a hand-over; its view, or null.
    CDextrelView* startWithFish(CDextrelApp& app)
    {
        handOver();
        if (!app.InitInstance({}))
            return nullptr;
        return app.mainWindow()->GetActiveView();
    }
    // Wheel messages in the view, one step each.
    static void wheel(CDextrelView& view, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            const QPointF pos(10, 10);
            QWheelEvent e(pos, view.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view.viewport(), &e);
        }
    }
    // "編集画面に進む" and the record it writes.
    std::optional<PlacementRecord> editScreenRecord(platform::CommandTable& commands)
    {
        EXPECT_TRUE(commands.execute(ID_GO_TO_EDIT_SCREEN));
        return PlacementRecord::read((work / "wbx_size.tmp").string());
    }
};

} // namespace

TEST_F(PlakettStart, HandOverThenEditScreenWritesTheRecordAndAsksForTheFilter)
{
    handOver();
    CDextrelApp app(layout);
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.mainWindow();
    ShapeModel* model = ShapeModel::of(app.document());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(fakes.sink.messages.empty());
    EXPECT_EQ(app.document()->m_shapeNames, (std::vector<std::string>{"背景", "魚影 - 1"}));
    // One client rectangle for the canvas, the reset and the import.
    CDextrelView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    const platform::Rect client = view->GetClientRect();
    EXPECT_EQ(view->m_nCanvasWidth, client.width());
    EXPECT_EQ(view->m_nCanvasHeight, client.height());
    ASSERT_NE(app.document()->m_pImage, nullptr);
    EXPECT_EQ(app.document()->m_pImage->width, client.width());
    EXPECT_EQ(model->m_gradientPoints[1], (platform::Point{client.width() / 2, client.height() / 2}));
    EXPECT_TRUE(fs::exists(work / "wux_background.tmp"));

    EXPECT_TRUE(frame->commands().update(ID_GO_TO_EDIT_SCREEN).enabled);
    EXPECT_TRUE(frame->commands().execute(ID_GO_TO_EDIT_SCREEN));
    ASSERT_TRUE(fs::exists(work / "wbx_size.tmp"));
    const auto record = PlacementRecord::read((work / "wbx_size.tmp").string());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->canvasWidth, client.width());
    EXPECT_EQ(record->canvasHeight, client.height());
    EXPECT_EQ(record->refIndexA, 7);
    EXPECT_EQ(record->currentDistance, 250.0);
    ASSERT_EQ(g_starts.size(), 1u);
    EXPECT_EQ(g_starts[0].first, startFolder());
    EXPECT_EQ(g_starts[0].second, QStringLiteral("Velloq"));
    EXPECT_TRUE(frame->isVisible()) << "the layout program stays open";
    EXPECT_TRUE(fakes.sink.messages.empty());

    // The real start: a stand-in filter program in the start folder runs.
    platform::setProgramStartHook(nullptr);
    const fs::path marker = dir.path() / "velloq-ran";
    const fs::path fake = dir.path() / "start" / "Velloq";
    {
        std::ofstream script(fake);
        script << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    fs::permissions(fake, fs::perms::owner_all);
    EXPECT_TRUE(frame->commands().execute(ID_GO_TO_EDIT_SCREEN));
    for (int i = 0; i < 200 && !fs::exists(marker); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_TRUE(fakes.sink.messages.empty());

    app.CloseDocument();
    app.ExitInstance();
}

// New imports the fish afresh, unturned and unmirrored: the record the next
// screen reads must not report the turn and mirror of the fish before it.
TEST_F(PlakettStart, NewStartsTheFreshFishUnturnedAndUnmirrored)
{
    CDextrelApp app(layout);
    CDextrelView* view = startWithFish(app);
    ASSERT_NE(view, nullptr);
    platform::CommandTable& commands = app.mainWindow()->commands();

    // The fish mirrored and turned by five wheel steps, then confirmed, and
    // three more steps left pending.
    ASSERT_TRUE(commands.execute(ID_SHAPE_FLIP_HORIZONTAL));
    ASSERT_TRUE(commands.execute(ID_MODE_ROTATE));
    wheel(*view, 5);
    ASSERT_TRUE(commands.execute(ID_EDIT_CONFIRM));
    const auto placed = editScreenRecord(commands);
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->flipHorizontal, 1);
    ASSERT_NE(placed->totalRotation, 0.0);
    wheel(*view, 3);

    ASSERT_TRUE(commands.execute(ID_FILE_NEW));
    EXPECT_EQ(app.document()->m_shapeNames, (std::vector<std::string>{"背景", "魚影 - 1"}));
    const auto fresh = editScreenRecord(commands);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->flipHorizontal, 0);
    EXPECT_EQ(fresh->flipVertical, 0);
    EXPECT_EQ(fresh->totalRotation, 0.0);
    EXPECT_EQ(fresh->currentAngle, fresh->importAngle);
    EXPECT_EQ(fresh->currentDistance, fresh->importDistance);

    // A wheel step and a cancel on the new fish put it back where it was
    // imported.
    ShapeModel* model = ShapeModel::of(app.document());
    const std::vector<platform::Point> imported = model->m_outline;
    wheel(*view, 1);
    ASSERT_NE(model->m_outline, imported);
    ASSERT_TRUE(commands.execute(ID_EDIT_CANCEL));
    EXPECT_EQ(model->m_outline, imported);

    app.CloseDocument();
    app.ExitInstance();
}

// A wheel turn still pending when the user goes on to the next screen is the
// place the user sees: the record reports it as the turn of the fish.
TEST_F(PlakettStart, EditScreenTakesAPendingWheelTurn)
{
    CDextrelApp app(layout);
    CDextrelView* view = startWithFish(app);
    ASSERT_NE(view, nullptr);
    ShapeModel* model = ShapeModel::of(app.document());
    platform::CommandTable& commands = app.mainWindow()->commands();
    ASSERT_TRUE(commands.execute(ID_MODE_ROTATE));
    wheel(*view, 5);
    const std::vector<platform::Point> previewed = model->m_outline;
    const double pending = view->m_dPendingAngle;
    ASSERT_NE(pending, 0.0);

    const auto record = editScreenRecord(commands);
    ASSERT_TRUE(record);
    EXPECT_DOUBLE_EQ(record->totalRotation, pending);
    // The turn is confirmed where it showed: nothing is left to cancel.
    EXPECT_EQ(view->m_dPendingAngle, 0.0);
    EXPECT_EQ(view->m_bWheelSnapshotDue, 1);
    EXPECT_EQ(model->m_outline, previewed);

    app.CloseDocument();
    app.ExitInstance();
}

TEST_F(PlakettStart, AloneItSaysFourTimesAndBackToCutOutCloses)
{
    CDextrelApp app(layout);
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_EQ(fakes.sink.messages.size(), 4u);
    EXPECT_EQ(fakes.sink.messages[0], "このアプリケーションを単独で起動しないでください。");
    EXPECT_EQ(fakes.sink.messages[1], fakes.sink.messages[3]);
    CMainFrame* frame = app.mainWindow();
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(frame->commands().update(ID_GO_TO_EDIT_SCREEN).enabled);

    fakes.sink.messages.clear();
    g_startResult = false;
    EXPECT_TRUE(frame->commands().execute(ID_GO_TO_CUTOUT_SCREEN));
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"切抜き画面に戻れません。"});
    ASSERT_EQ(g_starts.size(), 1u);
    EXPECT_EQ(g_starts[0].second, QStringLiteral("Scalmark"));
    EXPECT_FALSE(frame->isVisible()) << "closes even when the start failed";
    EXPECT_FALSE(fs::exists(work / "wbx_size.tmp"));

    app.CloseDocument();
    app.ExitInstance();
}
