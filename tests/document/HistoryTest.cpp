#include "CommandScope.h"
#include "HistoryDocTestSupport.h"

#include <fstream>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace history_testing;
namespace fs = std::filesystem;

namespace {
using Rows = std::vector<std::string>;
using Texts = std::vector<std::string>;

// Takes the override of file permissions out of this thread's effective
// capabilities for its lifetime, so that a read-only folder holds for root too.
class PermissionsRespected {
public:
    PermissionsRespected()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsRespected()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};
} // namespace

TEST_F(HistoryFixture, RecordUndoAndRecordAgainDropsTheUndoneStep)
{
    ASSERT_TRUE(record("A", 10));
    ASSERT_TRUE(record("B", 20));
    ASSERT_TRUE(record("C", 30));
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), 2);

    doc->OnEditUndo();
    EXPECT_EQ(doc->m_nCurStep, 1);
    EXPECT_EQ(doc->m_nLastStep, 2);
    EXPECT_EQ(firstByte(*doc->m_pImage), 20);
    EXPECT_EQ(ui.selected, 1);

    ASSERT_TRUE(record("D", 40));
    EXPECT_EQ(ui.rows, (Rows{"A", "B", "D"}));
    EXPECT_EQ(doc->m_nCurStep, 2);
    EXPECT_EQ(doc->m_nLastStep, 2);
    EXPECT_EQ(ui.selected, 2);
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), 2);
    EXPECT_EQ(stepLevel(0), 10);
    EXPECT_EQ(stepLevel(1), 20);
    EXPECT_EQ(stepLevel(2), 40);
    EXPECT_EQ(stepFiles(), (Rows{"tusar_temp_0.tmp", "tusar_temp_1.tmp", "tusar_temp_2.tmp"}));
    expectInvariant();
    EXPECT_TRUE(fakes.sink.messages.empty());
    EXPECT_TRUE(fakes.host.frameEnabled);
}

TEST_F(HistoryFixture, AtEitherEndOnlyTheMessageIsShown)
{
    // No step at all, step 0 of one, and the newest of two.
    struct Case {
        int steps;
        int undos;
        bool redo;
        const char* message;
    } cases[] = {
        {0, 0, false, "初期状態です。元に戻せません。"},
        {1, 0, false, "初期状態です。元に戻せません。"},
        {2, 1, false, "初期状態です。元に戻せません。"},
        {2, 0, true, "最新状態です。やり直せません。"},
        {0, 0, true, "最新状態です。やり直せません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, " << c.undos << " undos");
        TearDown();
        for (const auto& e : fs::directory_iterator(work))
            fs::remove(e.path());
        ui = RecordingDocumentUi();
        SetUp();
        if (c.steps == 0)
            doc->m_pImage = solidPicture(4, 3, 5);
        for (int s = 0; s < c.steps; ++s)
            ASSERT_TRUE(record("step", static_cast<BYTE>(10 * (s + 1))));
        for (int u = 0; u < c.undos; ++u)
            doc->OnEditUndo();
        const auto filesBefore = stepFiles();
        const auto stepBefore = doc->m_nCurStep;
        const int selectsBefore = ui.selectCalls;
        const BYTE levelBefore = firstByte(*doc->m_pImage);
        const int counterBefore = profile.getInt("counter", "temp_file", -9);
        fakes.sink.messages.clear();

        if (c.redo) {
            EXPECT_FALSE(doc->CanEditRedo());
            doc->OnEditRedo();
        } else {
            EXPECT_FALSE(doc->CanEditUndo());
            doc->OnEditUndo();
        }
        EXPECT_EQ(fakes.sink.messages, Texts{c.message});
        EXPECT_EQ(doc->m_nCurStep, stepBefore);
        EXPECT_EQ(stepFiles(), filesBefore);
        EXPECT_EQ(ui.selectCalls, selectsBefore);
        EXPECT_EQ(firstByte(*doc->m_pImage), levelBefore);
        EXPECT_EQ(profile.getInt("counter", "temp_file", -9), counterBefore);
    }
}

TEST_F(HistoryFixture, UpdateHandlersFollowTheStepsTheImageAndCompositeMode)
{
    EXPECT_FALSE(doc->CanEditUndo());
    EXPECT_FALSE(doc->CanEditRedo());
    ASSERT_TRUE(record("A", 10));
    ASSERT_TRUE(record("B", 20));
    EXPECT_TRUE(doc->CanEditUndo());
    EXPECT_FALSE(doc->CanEditRedo());
    doc->OnEditUndo();
    EXPECT_FALSE(doc->CanEditUndo()) << "step 0 has nothing below it";
    EXPECT_TRUE(doc->CanEditRedo());
    doc->m_bComposite = 1;
    EXPECT_FALSE(doc->CanEditRedo());
    doc->m_bComposite = 0;
    doc->m_pImage.reset();
    EXPECT_FALSE(doc->CanEditRedo());
}

TEST_F(HistoryFixture, UndoRestoresTheStoredSizeAndRedoComesBack)
{
    ASSERT_TRUE(record("A", 10, 4, 3));
    ASSERT_TRUE(record("B", 20, 7, 5));
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_pImage->width, 4);
    EXPECT_EQ(doc->m_pImage->height, 3);
    EXPECT_EQ(ui.replaced, 1);
    doc->OnEditRedo();
    EXPECT_EQ(doc->m_pImage->width, 7);
    EXPECT_EQ(firstByte(*doc->m_pImage), 20);
    EXPECT_EQ(doc->m_nCurStep, 1);
    EXPECT_EQ(ui.selected, 1);
}

TEST_F(HistoryFixture, AStepFileThatCannotBeReadChangesNothing)
{
    ASSERT_TRUE(record("A", 10));
    ASSERT_TRUE(record("B", 20));
    ASSERT_TRUE(record("C", 30));
    // Step 1 gone, step 0 cut short.
    fs::remove(doc->MakeUndoFileName(1));
    fs::resize_file(doc->MakeUndoFileName(0), 12);
    const int selects = ui.selectCalls;
    doc->OnEditUndo();
    EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを開けませんでした。"});
    EXPECT_EQ(doc->m_nCurStep, 2);
    EXPECT_EQ(firstByte(*doc->m_pImage), 30);
    EXPECT_EQ(ui.selectCalls, selects);
    EXPECT_EQ(ui.replaced, 0);
}

// A step that cannot be written: the history stays as it was before the edit
// (the redo branch already cut), the edit's picture stays, nothing partial.
class StepWriteFailure : public HistoryFixture {
protected:
    void expectRolledBack()
    {
        ASSERT_TRUE(record("A", 10));
        ASSERT_TRUE(record("B", 20));
        ASSERT_TRUE(record("C", 30));
        doc->OnEditUndo();
        fakes.sink.messages.clear();
        block();
        EXPECT_FALSE(record("D", 40));
        // Nothing of D was left at step 2's name.
        EXPECT_NE(stepLevel(2), 40);
        unblock();
        EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを保存できませんでした。"});
        EXPECT_EQ(doc->m_nCurStep, 1);
        EXPECT_EQ(doc->m_nLastStep, 1);
        EXPECT_EQ(profile.getInt("counter", "temp_file", -9), 2) << "the value before the failed recording";
        EXPECT_EQ(ui.rows, (Rows{"A", "B"}));
        EXPECT_EQ(ui.selected, 1);
        EXPECT_EQ(firstByte(*doc->m_pImage), 40);
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_FALSE(fakes.host.visible);
        expectInvariant();
        // The history goes on from there.
        EXPECT_TRUE(record("E", 50));
        EXPECT_EQ(ui.rows, (Rows{"A", "B", "E"}));
        EXPECT_EQ(stepLevel(2), 50);
        expectInvariant();
    }
    std::function<void()> block, unblock;
};

TEST_F(StepWriteFailure, ReadOnlyWorkFolder)
{
    PermissionsRespected respected;
    block = [this] { fs::permissions(work, fs::perms::owner_read | fs::perms::owner_exec); };
    unblock = [this] { fs::permissions(work, fs::perms::owner_all); };
    block();
    const bool writable = std::ofstream(work / "probe").is_open();
    unblock();
    fs::remove(work / "probe");
    if (writable)
        GTEST_SKIP() << "this user writes into read-only folders";
    expectRolledBack();
}

TEST_F(StepWriteFailure, SomethingStandsAtTheStepFilesName)
{
    // A folder with content at the name of step 2: it can be neither replaced
    // nor written, whoever runs the test.
    block = [this] {
        fs::remove(work / "tusar_temp_2.tmp");
        fs::create_directories(work / "tusar_temp_2.tmp" / "x");
    };
    unblock = [this] { fs::remove_all(work / "tusar_temp_2.tmp"); };
    expectRolledBack();
}

TEST_F(HistoryFixture, NoCommandStartsWhileOneRuns)
{
    ASSERT_TRUE(record("A", 10));
    ASSERT_TRUE(record("B", 20));
    ui.openPath = (dir.path() / "photo.jpg").string();
    {
        CommandScope running;
        EXPECT_FALSE(fakes.host.frameEnabled);
        doc->OnEditUndo();
        doc->OnOpenWorkImage();
        doc->OnSaveImageAs();
        doc->OnCompositeMode();
    }
    EXPECT_EQ(doc->m_nCurStep, 1);
    EXPECT_EQ(ui.openDialogs + ui.saveDialogs, 0);
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    EXPECT_TRUE(fakes.sink.messages.empty());
}
