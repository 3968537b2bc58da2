// Shared set-up of the effect command tests: a private work folder, the
// row host, message sink, document windows and the runner's windows as
// recording fakes, and pictures whose pixels all differ.
#pragma once

#include "EffectRunner.h"
#include "HistoryDocTestSupport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace effect_testing {

using Bytes = std::vector<BYTE>;

// The document's windows, also logging deleted rows and answering the fill
// dialog.
class LoggingDocumentUi : public history_testing::RecordingDocumentUi {
public:
    std::vector<int> deletedRows;
    std::function<bool(FillDialogValues&)> fill = [](FillDialogValues&) { return false; };
    int fillDialogs = 0;
    void deleteListRow(int row) override
    {
        deletedRows.push_back(row);
        RecordingDocumentUi::deleteListRow(row);
    }
    bool runFillDialog(FillDialogValues& values) override
    {
        ++fillDialogs;
        return fill(values);
    }
};

// The runner's windows: settings dialogs answered by a function, the view's
// redraws and zoom recorded.
class FakeEffectUi : public EffectUi {
public:
    std::function<bool(const EffectDialogSpec&, DialogValues&)> dialog = [](const EffectDialogSpec&, DialogValues&) {
        return false;
    };
    int dialogs = 0;
    std::string lastDialog;
    int lastMode = -1;
    std::vector<int> shownModes, refits;
    bool fit = false;
    float zoomValue = 1.0f;
    int actualSizes = 0;

    bool runSettingsDialog(const EffectDialogSpec& desc, DialogValues& values) override
    {
        ++dialogs;
        lastDialog = desc.className ? desc.className : "";
        lastMode = values.mode;
        return dialog(desc, values);
    }
    void showDisplayMode(int mode) override { shownModes.push_back(mode); }
    void refit(int mode) override { refits.push_back(mode); }
    bool fitMode() override { return fit; }
    float zoom() override { return zoomValue; }
    void setActualSize() override
    {
        ++actualSizes;
        fit = false;
        zoomValue = 1.0f;
    }
};

// w x h, every byte of a pixel row a different value.
inline std::unique_ptr<CFwImage> patternPicture(int w, int h)
{
    auto image = std::make_unique<CFwImage>();
    const std::size_t stride = strideFor(w);
    std::vector<BYTE> rows(stride * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < 3 * w; ++i)
            rows[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(i)] =
                static_cast<BYTE>(7 + 3 * i + 41 * y);
    image->SetDisp(w, h, rows.data());
    image->bytesPerPixel = 3;
    image->bitCount = 24;
    return image;
}

// The pixel bytes of a plane (fill bytes left out).
inline Bytes plane(const Plane& p)
{
    Bytes bytes;
    for (int y = 0; y < p.height(); ++y)
        bytes.insert(bytes.end(), p.row(y), p.row(y) + 3 * static_cast<std::size_t>(p.width()));
    return bytes;
}

class EffectFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::filesystem::path work = dir.path() / "work";
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    LoggingDocumentUi ui;
    FakeEffectUi effects;
    std::unique_ptr<CDextrelDoc> doc;
    testing_support::TestEnvironment env{work};

    void SetUp() override
    {
        std::filesystem::create_directories(work);
        platform::setProfile(&profile);
        platform::setStringTable(&history_testing::strings());
        setDocumentUi(&ui);
        setEffectUi(&effects);
        setEffectProgram(nullptr);
        doc = std::make_unique<CDextrelDoc>();
    }
    void TearDown() override
    {
        doc.reset();
        setEffectProgram(nullptr);
        setEffectUi(nullptr);
        setDocumentUi(nullptr);
    }

    void run(int id) { ASSERT_TRUE(runEffectCommand(*doc, id)) << id; }
    Bytes display() const { return plane(doc->m_pImage->dispPixels); }

    std::vector<std::string> stepFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(work))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // After a recorded command: cur = last, step files 0..last exist and the
    // newest holds the display, one row per step with row cur selected,
    // "temp_file" = last, no background left, frame and cursor restored.
    void expectRecorded(const std::vector<std::string>& rows)
    {
        const int last = static_cast<int>(rows.size()) - 1;
        EXPECT_EQ(doc->m_nCurStep, last);
        EXPECT_EQ(doc->m_nLastStep, last);
        for (int n = 0; n <= last; ++n)
            EXPECT_TRUE(std::filesystem::is_regular_file(doc->MakeUndoFileName(n))) << n;
        EXPECT_FALSE(std::filesystem::exists(doc->MakeUndoFileName(last + 1)));
        EXPECT_EQ(ui.rows, rows);
        EXPECT_EQ(ui.selected, last);
        EXPECT_EQ(profile.getInt("counter", "temp_file", -9), last);
        ASSERT_NE(doc->m_pImage, nullptr);
        EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
        CFwImage step;
        ASSERT_TRUE(step.ReadRawImageFile(doc->MakeUndoFileName(last).c_str()));
        EXPECT_EQ(plane(step.dispPixels), display());
    }
};

} // namespace effect_testing
