// Step files that were changed behind the program's back: undo refuses them
// with the open failure message and keeps the picture and the history.
#include "HistoryDocTestSupport.h"

#include "TempDir.h"

#include <filesystem>

#include <sys/stat.h>

using namespace history_testing;
namespace fs = std::filesystem;

TEST_F(HistoryFixture, UndoRefusesStepFilesThatDoNotMatchTheirHeader)
{
    const struct {
        const char* name;
        void (*damage)(const std::string& path);
    } cases[] = {
        {"no rows", [](const std::string& p) { testing_support::writeBytes(p, {4, 0, 0, 0, 0, 0, 0, 0}); }},
        {"a byte too long", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) + 1); }},
        {"a pipe", [](const std::string& p) {
             fs::remove(p);
             ::mkfifo(p.c_str(), 0600);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.sink.messages.clear();
        ASSERT_TRUE(record("A", 10));
        ASSERT_TRUE(record("B", 20));
        const int step = doc->m_nCurStep;
        c.damage(doc->MakeUndoFileName(step - 1));
        doc->OnEditUndo();
        EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"ファイルを開けませんでした。"});
        EXPECT_EQ(doc->m_nCurStep, step);
        EXPECT_EQ(firstByte(*doc->m_pImage), 20);
        EXPECT_EQ(doc->m_pImage->height, 3);
    }
}

// A step file replaced by a picture of another size (a 7 x 5 picture saved
// under its name) is not that step: undo and redo refuse it.
TEST_F(HistoryFixture, UndoAndRedoRefuseAStepFileOfAnotherSize)
{
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        fakes.sink.messages.clear();
        ASSERT_TRUE(record("A", 10));
        ASSERT_TRUE(record("B", 20));
        ASSERT_TRUE(record("C", 30));
        if (!undo)
            doc->OnEditUndo();  // on B, with C to redo
        const int step = doc->m_nCurStep;
        const BYTE level = firstByte(*doc->m_pImage);
        std::unique_ptr<CFwImage> other(solidPicture(7, 5, 77));
        ASSERT_TRUE(other->WriteRawImageFile(doc->MakeUndoFileName(undo ? step - 1 : step + 1).c_str()));
        undo ? doc->OnEditUndo() : doc->OnEditRedo();
        EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"ファイルを開けませんでした。"});
        EXPECT_EQ(doc->m_nCurStep, step);
        EXPECT_EQ(ui.selected, step);
        EXPECT_EQ(firstByte(*doc->m_pImage), level);
        EXPECT_EQ(doc->m_pImage->width, 4);
        EXPECT_EQ(doc->m_pImage->height, 3);
    }
}
