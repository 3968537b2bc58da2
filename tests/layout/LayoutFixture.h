// A layout document over a private work folder, with a recording shape host
// whose list rows behave like list box 1199.
#pragma once

#include "CDextrelDoc.h"
#include "Fakes.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "ShapeHost.h"
#include "ShapeModel.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Records what the shape model asks of its host, so tests can read the list rows, selection,
// invalidations and size changes, and answers colour and file dialogs from preset values.
class FakeShapeHost : public ShapeHost {
public:
    std::vector<std::string> rows;
    int sel = -1;
    int width = 800, height = 600;
    platform::Point scroll{0, 0};
    int displayMode = 0, outlineClosed = -1;
    double len01 = -1, len12 = -1;
    std::vector<platform::Rect> invalidatedRects;
    int wholeInvalidations = 0, handleInvalidations = 0, sizeChanges = 0;
    // No value here answers the colour dialog as a cancel.
    std::optional<DocColor> colorAnswer;
    std::deque<std::optional<std::string>> fileAnswers;  // one per dialog
    int dialogs = 0;
    std::string lastSaveName;  // the name the last save dialog offered

    int GetListItemCount() const override { return static_cast<int>(rows.size()); }
    void InsertListItem(const std::string& text, int row) override
    {
        // An out-of-range row is ignored, with no insert.
        if (row >= 0 && row <= static_cast<int>(rows.size()))
            rows.insert(rows.begin() + row, text);
    }
    void DeleteListItem(int row) override { rows.erase(rows.begin() + row); }
    // Clearing the rows also clears the selection.
    void ResetList() override
    {
        rows.clear();
        sel = -1;
    }
    // A row outside the list selects nothing, -1, as an empty list would.
    void SetListSel(int row) override { sel = row >= 0 && row < static_cast<int>(rows.size()) ? row : -1; }
    int GetListSel() const override { return sel; }
    // Forwards to the model attached to the global document, as a real list change would.
    void SelectShapeFromList() override
    {
        if (ShapeModel* m = ShapeModel::of(g_pDoc))
            m->OnSelchangeList();
    }
    int canvasWidth() const override { return width; }
    int canvasHeight() const override { return height; }
    platform::Rect clientRect() const override { return {0, 0, width, height}; }
    platform::Point scrollPosition() const override { return scroll; }
    void setDisplayMode(int mode) override { displayMode = mode; }
    void setOutlineClosed(int closed) override { outlineClosed = closed; }
    void setGradientBarLengths(double a, double b) override { len01 = a, len12 = b; }
    void canvasSizeChanged() override { ++sizeChanges; }
    void InvalidatePointHandles() override { ++handleInvalidations; }
    void InvalidateRect(const platform::Rect& r, bool) override { invalidatedRects.push_back(r); }
    void Invalidate(bool) override { ++wholeInvalidations; }
    std::optional<DocColor> chooseColor(const DocColor&) override { return colorAnswer; }
    std::optional<std::string> askSaveFileName(const std::string&, const std::string& initialName,
                                               const std::string&, bool) override
    {
        lastSaveName = initialName;
        return nextFile();
    }
    std::optional<std::string> askOpenFileName(const std::string&, const std::string&) override { return nextFile(); }

private:
    // Every dialog is counted, even when the queue is empty; an empty queue answers as a cancel.
    std::optional<std::string> nextFile()
    {
        ++dialogs;
        if (fileAnswers.empty())
            return std::nullopt;
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
};

// Members are built in declaration order: work lies inside dir, and env is built last from work.
class LayoutFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path work = dir.path() / "work";
    platform::MemoryProfile profile;
    InstalledFakes fakes;
    FakeShapeHost host;
    // The programs' entry for failed saves, which the shape files show.
    platform::StringTable strings{{IDS_SAVE_FAILED, "ファイルを保存できませんでした。"}};
    std::unique_ptr<CDextrelDoc> doc;
    ShapeModel* model = nullptr;
    TestEnvironment env{work};

    // The profile, strings and host are installed as globals before the document and its model are
    // made.
    void SetUp() override
    {
        platform::setProfile(&profile);
        platform::setStringTable(&strings);
        setShapeHost(&host);
        makeDocument();
    }
    void TearDown() override
    {
        // The model is detached while the document still exists; the host is unhooked only
        // afterwards.
        destroyDocument();
        setShapeHost(nullptr);
    }
    void makeDocument()
    {
        doc = std::make_unique<CDextrelDoc>();
        doc->CreateWorkFolder();
        // model points at the model attached to the document; the fixture does not own it, and
        // detach ends it.
        model = &ShapeModel::attach(*doc);
    }
    void destroyDocument()
    {
        if (doc)
            ShapeModel::detach(*doc);
        doc.reset();
        model = nullptr;
    }
    // Shape i's point file is point_<i>.pts in the work folder.
    std::string pointFile(int i) const { return (work / ("point_" + std::to_string(i) + ".pts")).string(); }
    std::vector<unsigned char> pointBytes(int i) const { return readBytes(pointFile(i)); }
    std::vector<std::string>& messages() { return fakes.sink.messages; }
};

// Little-endian bytes for expected file contents.
inline void putInt(std::vector<unsigned char>& out, int v)
{
    // Going through unsigned keeps the bit pattern, so -1 becomes four 0xFF bytes.
    const auto u = static_cast<unsigned>(v);
    // Low byte first: 0x01020304 is written as 04 03 02 01.
    for (int s = 0; s < 32; s += 8)
        out.push_back(static_cast<unsigned char>(u >> s));
}

} // namespace testing_support
