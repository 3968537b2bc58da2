// A command of a real program that cannot have the memory it needs: the
// out-of-memory message, and the picture, the history, the step files, the
// frame and the cursor as they were before; nothing left in the work folder
// once the program ends.
#include "CDextrelApp.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "Fakes.h"
#include "FileAccess.h"
#include "FilterProgram.h"
#include "ProgramFolders.h"
#include "ResourceIds.h"
#include "VelloqIds.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutOfMemory = "メモリが不足しているため、処理を続けられません。";

// The work folder's files with their contents.
std::map<std::string, std::vector<unsigned char>> folderContents(const fs::path& folder)
{
    std::map<std::string, std::vector<unsigned char>> files;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            files[e.path().filename().string()] =
                e.is_regular_file() ? testing_support::readBytes(e.path().string()) : std::vector<unsigned char>{};
    return files;
}

std::vector<unsigned char> display(const CFwImage& image)
{
    return {image.dispPixels.data(), image.dispPixels.data() + image.dispPixels.size()};
}

// The out-of-memory message, and the picture of that size and those pixels
// with no background copy left over.
void expectPictureKept(const testing_support::InstalledFakes& fakes, const CFwImage* image, int width, int height,
                       const std::vector<unsigned char>& picture)
{
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{kOutOfMemory});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_TRUE(display(*image) == picture) << "the picture as it was";
    EXPECT_TRUE(image->IsBackEmpty());
}

} // namespace

TEST(OutOfMemory, VelloqCommandsLeaveEverythingAsItWas)
{
    const FilterProgram velloq;
    const struct {
        const char* name;
        int command;
        std::function<void()> injure;  // what the machine lacks
    } cases[] = {
        {"回転: its larger picture", ID_CANVAS_ROTATE_FIXED, [] { Plane::failAllocationForTesting(2); }},
        {"回転: the background copy", ID_CANVAS_ROTATE_FIXED, [] { Plane::failAllocationForTesting(1); }},
        {"回転: refused for the memory left", ID_CANVAS_ROTATE_FIXED,
         [] { platform::setAvailableMemoryForTesting(1000); }},
        {"quarter turn of the effect table", ID_EDIT_ROTATE_90_CW, [] { Plane::failAllocationForTesting(2); }},
        {"colour inversion of the effect table", ID_COLOR_INVERT, [] { Plane::failAllocationForTesting(1); }},
        // A staged row: its method runs under a full mask and runs out.
        {"corner outline of the staged rows", ID_OUTLINE_EXTRACT_CORNER, [] { Plane::failAllocationForTesting(3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ProgramFolders folders;
        testing_support::InstalledFakes fakes;
        folders.handOverToVelloq();
        const auto handOver = folderContents(folders.work);
        {
            CDextrelApp app(velloq);
            ASSERT_TRUE(app.InitInstance({}));
            CMainFrame& frame = *app.mainWindow();
            CDextrelDoc& doc = *app.document();
            ASSERT_NE(doc.m_pImage, nullptr);
            // Two edits, one undone: a step to redo that must stay.
            ASSERT_TRUE(frame.commands().execute(ID_COLOR_INVERT));
            ASSERT_TRUE(frame.commands().execute(ID_EDIT_FLIP_HORIZONTAL));
            ASSERT_TRUE(frame.commands().execute(ID_HISTORY_UNDO));
            ASSERT_EQ(doc.m_nCurStep, 1);
            ASSERT_EQ(doc.m_nLastStep, 2);
            const auto picture = display(*doc.m_pImage);
            const int width = doc.m_pImage->width, height = doc.m_pImage->height;
            const auto files = folderContents(folders.work);
            std::vector<std::string> rows;
            for (int i = 0; i < frame.GetListItemCount(); ++i)
                rows.push_back(frame.GetListItemText(i).toStdString());
            fakes.sink.messages.clear();
            // The user's mask, which must come through too.
            doc.m_pImage->SetMaskGradientV(0, height - 1, 10, 250);
            const std::vector<unsigned char> mask(doc.m_pImage->maskPixels.data(),
                                                  doc.m_pImage->maskPixels.data() + doc.m_pImage->maskPixels.size());

            c.injure();
            EXPECT_TRUE(frame.commands().execute(c.command));
            Plane::failAllocationForTesting(0);
            platform::setAvailableMemoryForTesting(std::nullopt);

            expectPictureKept(fakes, doc.m_pImage.get(), width, height, picture);
            ASSERT_NE(doc.m_pImage, nullptr);
            EXPECT_TRUE(std::equal(mask.begin(), mask.end(), doc.m_pImage->maskPixels.data(),
                                   doc.m_pImage->maskPixels.data() + doc.m_pImage->maskPixels.size()))
                << "the mask as it was";
            EXPECT_EQ(doc.m_nCurStep, 1);
            EXPECT_EQ(doc.m_nLastStep, 2);
            std::vector<std::string> rowsAfter;
            for (int i = 0; i < frame.GetListItemCount(); ++i)
                rowsAfter.push_back(frame.GetListItemText(i).toStdString());
            EXPECT_EQ(rowsAfter, rows);
            EXPECT_TRUE(frame.IsListItemSelected(1));
            EXPECT_TRUE(folderContents(folders.work) == files) << "step files as they were, nothing added";
            EXPECT_TRUE(fakes.host.frameEnabled);
            EXPECT_EQ(fakes.host.waitDepth, 0);
            EXPECT_EQ(doc.m_bBusy, 0);

            // The program goes on: the same command runs once the memory is there.
            EXPECT_TRUE(frame.commands().execute(c.command));
            EXPECT_EQ(doc.m_nLastStep, 2);
            EXPECT_EQ(doc.m_nCurStep, 2);
            app.CloseDocument();
            app.ExitInstance();
        }
        // Only what the other programs handed over stays.
        auto left = folderContents(folders.work);
        for (const auto& [name, bytes] : handOver)
            left.erase(name);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : left)
            names.push_back(name);
        EXPECT_EQ(names, std::vector<std::string>{});
    }
}

// New re-imports the hand-over: a fit that runs out of memory part way leaves
// the picture being edited, its history and its steps to redo as they were.
TEST(OutOfMemory, VelloqNewWhoseFitRunsOutKeepsThePicture)
{
    const FilterProgram velloq;
    for (int nth : {4, 5, 6, 8}) {  // after the three hand-over pictures are read
        SCOPED_TRACE(nth);
        testing_support::ProgramFolders folders;
        testing_support::InstalledFakes fakes;
        folders.handOverToVelloq();
        CDextrelApp app(velloq);
        ASSERT_TRUE(app.InitInstance({}));
        CMainFrame& frame = *app.mainWindow();
        CDextrelDoc& doc = *app.document();
        ASSERT_TRUE(frame.commands().execute(ID_COLOR_INVERT));
        ASSERT_TRUE(frame.commands().execute(ID_EDIT_FLIP_HORIZONTAL));
        ASSERT_TRUE(frame.commands().execute(ID_HISTORY_UNDO));
        const auto picture = display(*doc.m_pImage);
        const int width = doc.m_pImage->width, height = doc.m_pImage->height;
        fakes.sink.messages.clear();

        Plane::failAllocationForTesting(nth);
        EXPECT_TRUE(frame.commands().execute(ID_FILE_NEW));
        Plane::failAllocationForTesting(0);

        expectPictureKept(fakes, doc.m_pImage.get(), width, height, picture);
        EXPECT_EQ(doc.m_nCurStep, 1);
        EXPECT_EQ(doc.m_nLastStep, 2) << "the step to redo stays";
        EXPECT_EQ(frame.GetListItemCount(), 3);
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);

        // With the memory there, New imports again.
        EXPECT_TRUE(frame.commands().execute(ID_FILE_NEW));
        EXPECT_EQ(doc.m_nCurStep, 2);
        EXPECT_EQ(doc.m_nLastStep, 2);
        app.CloseDocument();
        app.ExitInstance();
    }
}
