// Shared set-up of the history and image-command tests: a private work folder,
// fakes for the row host, the message sink and the document's windows, and
// one-colour pictures that tell which edit made them.
#pragma once

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "DocumentUi.h"
#include "Fakes.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace history_testing {

// The document's windows as a list of rows and counters.
class RecordingDocumentUi : public DocumentUi {
public:
    std::vector<std::string> rows;
    int selected = -1;
    int selectCalls = 0, replaced = 0, changed = 0, invalidated = 0;
    int shown = 0, hidden = 0, panels = 0, toolCleared = 0;
    int openDialogs = 0, saveDialogs = 0;
    std::string openPath, savePath;
    std::function<bool(int&)> chooseStep = [](int&) { return false; };
    int maskChoice = -1;

    int listCount() override { return static_cast<int>(rows.size()); }
    std::string listText(int row) override { return valid(row) ? rows[static_cast<std::size_t>(row)] : ""; }
    bool listSelected(int row) override { return valid(row) && row == selected; }
    void insertListRow(const std::string& text, int row) override
    {
        if (row >= 0 && row <= listCount())
            rows.insert(rows.begin() + row, text);
    }
    void deleteListRow(int row) override
    {
        if (valid(row))
            rows.erase(rows.begin() + row);
    }
    void selectListRow(int row) override
    {
        ++selectCalls;
        selected = valid(row) ? row : -1;
    }
    void pictureReplaced() override { ++replaced; }
    void pictureChanged() override { ++changed; }
    void invalidateView() override { ++invalidated; }
    bool captureTimerRunning() override { return false; }
    void showProcessingDlg() override { ++shown; }
    void hideProcessingDlg() override
    {
        ++hidden;
        if (g_pDoc)
            g_pDoc->m_bBusy = 0;
    }
    std::string openFileName(const std::string&) override
    {
        ++openDialogs;
        return openPath;
    }
    std::string saveFileName(const std::string&, const std::string&, const std::string&) override
    {
        ++saveDialogs;
        return savePath;
    }
    bool chooseCompositeStep(int& chosen) override { return chooseStep(chosen); }
    int chooseMaskCombination() override { return maskChoice; }
    bool runFillDialog(FillDialogValues&) override { return false; }
    void openCompositePanel() override { ++panels; }
    void clearCompositeTool() override { ++toolCleared; }

private:
    bool valid(int row) const { return row >= 0 && row < static_cast<int>(rows.size()); }
};

inline const platform::StringTable& strings()
{
    static const platform::StringTable table{
        {IDS_STEP_FILE_PREFIX, "tusar_temp_"},
        {IDS_CANNOT_UNDO, "初期状態です。元に戻せません。"},
        {IDS_CANNOT_REDO, "最新状態です。やり直せません。"},
        {IDS_SIZE_DIFFERS_CANNOT_SELECT, "現在の画像とサイズが異なるため選択できません。"},
        {IDS_OPEN_FAILED, "ファイルを開けませんでした。"},
        {IDS_SAVE_FAILED, "ファイルを保存できませんでした。"},
    };
    return table;
}

// A w x h picture of one grey level in the display.
inline std::unique_ptr<CFwImage> solidPicture(int w, int h, BYTE level)
{
    auto image = std::make_unique<CFwImage>();
    std::vector<BYTE> rows(strideFor(w) * static_cast<std::size_t>(h), level);
    image->SetDisp(w, h, rows.data());
    image->bytesPerPixel = 3;
    image->bitCount = 24;
    return image;
}

inline BYTE firstByte(const CFwImage& image)
{
    return image.dispPixels.data()[0];
}

class HistoryFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::filesystem::path work = dir.path() / "work";
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    RecordingDocumentUi ui;
    std::unique_ptr<CDextrelDoc> doc;
    testing_support::TestEnvironment env{work};

    void SetUp() override
    {
        std::filesystem::create_directories(work);
        platform::setProfile(&profile);
        platform::setStringTable(&strings());
        setDocumentUi(&ui);
        doc = std::make_unique<CDextrelDoc>();
    }
    void TearDown() override
    {
        doc.reset();
        setDocumentUi(nullptr);
    }

    // An edit that makes the picture one grey level, recorded as a step.
    bool record(const std::string& name, BYTE level, int w = 4, int h = 3)
    {
        doc->DiscardRedoSteps();
        doc->m_pImage = solidPicture(w, h, level);
        return doc->RecordStep(name);
    }
    std::vector<std::string> stepFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(work))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The byte at the start of step file n's first row.
    BYTE stepLevel(int n) const
    {
        if (!std::filesystem::is_regular_file(doc->MakeUndoFileName(n)))
            return 0;
        const auto bytes = testing_support::readBytes(doc->MakeUndoFileName(n));
        return bytes.size() > 8 ? bytes[8] : 0;
    }
    // Step files 0..last exist and the list has one row per step.
    void expectInvariant() const
    {
        for (int n = 0; n <= doc->m_nLastStep; ++n)
            EXPECT_TRUE(std::filesystem::is_regular_file(doc->MakeUndoFileName(n))) << n;
        EXPECT_EQ(static_cast<int>(ui.rows.size()), doc->m_nLastStep + 1);
        EXPECT_LE(-1, doc->m_nCurStep);
        EXPECT_LE(doc->m_nCurStep, doc->m_nLastStep);
    }
};

} // namespace history_testing
