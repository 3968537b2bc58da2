// Shared set-up of the effect command tests: a private work folder, the
// row host, message sink, document windows and the runner's windows as
// recording fakes, pictures whose pixels all differ, and the check of one
// effect row run end to end.
#pragma once

#include "EffectRunner.h"
#include "HistoryDocTestSupport.h"
#include "Numeric.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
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

using Method = std::function<void(CFwImage&)>;

// One effect row as a test runs it: the settings dialog it opens (null: none)
// in its mode, the values that dialog answers, the history row it records, its
// progress range, and the image method that must make its display (null: the
// picture stays as it is), called after the display is copied to the
// background unless backup is false (a method that makes its own copies).
struct RowCase {
    int id;
    const char* dialog;
    int mode;
    std::vector<int> values;
    const char* name;
    int high;
    Method method;
    bool backup = true;
};

// The display method makes from a fresh w x h pattern picture, called
// directly as the effect template calls it: the display copied to the
// background first (unless backup is false) and the shared random source
// from seed 0. A null method leaves the picture as it is.
inline Bytes methodDisplay(int w, int h, const Method& method, bool backup = true)
{
    std::unique_ptr<CFwImage> copy(patternPicture(w, h));
    if (backup)
        copy->CopyDispToBack();
    platform::sharedRandom().seed(0);
    if (method)
        method(*copy);
    return plane(copy->dispPixels);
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

    // The history rows checkRow has had recorded so far, oldest first.
    std::vector<std::string> recorded;
    // What checkRow's dialog was handed before it answered.
    std::vector<int> handed;

    // Runs row c.id through the runner on a fresh w x h pattern picture, its
    // dialog answering c.values and the shared random source from seed 0.
    // Checks the dialog it opened (none when c.dialog is null) and its mode,
    // the step recorded after the earlier ones, the progress range, and the
    // display: expected when given, else what c.method makes.
    void checkRow(const RowCase& c, int w, int h, const std::optional<Bytes>& expected = std::nullopt)
    {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.name << " " << testing::PrintToString(c.values));
        doc->m_pImage = patternPicture(w, h);
        effects.dialog = [this, values = c.values](const EffectDialogSpec&, DialogValues& v) {
            handed = v.values;
            v.values = values;
            return true;
        };
        const int dialogsBefore = effects.dialogs;
        platform::sharedRandom().seed(0);
        run(c.id);
        if (c.dialog) {
            EXPECT_EQ(effects.dialogs, dialogsBefore + 1);
            EXPECT_EQ(effects.lastDialog, c.dialog);
            EXPECT_EQ(effects.lastMode, c.mode);
        } else {
            EXPECT_EQ(effects.dialogs, dialogsBefore);
        }
        recorded.push_back(c.name);
        expectRecorded(recorded);
        EXPECT_EQ(fakes.host.high, c.high);
        EXPECT_EQ(display(), expected ? *expected : methodDisplay(w, h, c.method, c.backup));
    }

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
