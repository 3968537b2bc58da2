// A Scalmark document with a small photo, a recording row host, message sink
// and windows, for the hand-over and file command tests.
#pragma once

#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "PictureFileTestSupport.h"
#include "Profile.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace handover_test {

namespace fs = std::filesystem;

// The document's busy flag is the row host's; a test may clear it after a
// number of pumps (the processing dialog's 中止).
class DocRowHost : public testing_support::RecordingRowHost {
public:
    // -1 never cancels. With n of 0 or more, each pump clears the document's busy flag once the
    // recorded pump count exceeds n.
    int cancelAfterPumps = -1;
    // The busy state is the global document's flag, so the row host and the document never
    // disagree. With no document it reports not busy.
    bool busy() override { return g_pDoc && g_pDoc->m_bBusy != 0; }
    void setBusy(bool b) override
    {
        if (g_pDoc)
            g_pDoc->m_bBusy = b ? 1 : 0;
    }
    void pump() override
    {
        RecordingRowHost::pump();
        if (cancelAfterPumps >= 0 && pumps > cancelAfterPumps && g_pDoc)
            g_pDoc->m_bBusy = 0;
    }
};

struct Start {
    std::string folder, program;
};

class RecordingUi : public CutoutUi {
public:
    // Each dialog takes the front answer. A nullopt entry and an empty queue both act as Cancel.
    std::deque<std::optional<std::string>> answers;  // file dialogs, in order
    std::vector<FileAsk> asks;
    // Records the document's busy flag as each dialog opens, or -1 when there is no document.
    std::vector<int> busyWhileAsked;
    // Returned by askColor; left empty, it acts as a cancelled picker.
    std::optional<DocColor> colour;
    std::vector<DocColor> colourStarts;
    std::vector<Start> starts;
    bool startSucceeds = true;
    int minimised = 0, repaints = 0;
    // Returned by startFolder; the hand-over passes it to startProgram.
    std::string folder = "/start/folder";

    std::optional<std::string> askFileName(const FileAsk& ask) override
    {
        asks.push_back(ask);
        busyWhileAsked.push_back(g_pDoc ? g_pDoc->m_bBusy : -1);
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<DocColor> askColor(DocColor initial) override
    {
        colourStarts.push_back(initial);
        return colour;
    }
    bool startProgram(const std::string& f, const std::string& p) override
    {
        starts.push_back({f, p});
        return startSucceeds;
    }
    std::string startFolder() override { return folder; }
    void minimiseFrame() override { ++minimised; }
    void repaintPanes() override { ++repaints; }
};

// One channel's value from column x and plane row r, wrapped to a byte. For example, x 2, r 7, c 1
// gives 10 + 21 + 80 = 111.
inline int photoValue(int x, int r, int c)
{
    return (x * 5 + r * 3 + c * 80) & 0xFF;
}

class HandoverFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // Handed to env below; members are built in declaration order, so work must come first.
    // Failure tests expect the folder to stay empty.
    fs::path work = dir.path() / "work";
    platform::MemoryProfile profile;
    CutoutProgram program;
    DocRowHost host;
    testing_support::RecordingMessageSink sink;
    RecordingUi ui;
    std::optional<testing_support::LoadedPictureLibrary> library;
    testing_support::TestEnvironment env{work};

    void SetUp() override
    {
        platform::setProfile(&profile);
        program.install();
        platform::setRowHost(&host);
        platform::setMessageSink(&sink);
        library.emplace();
    }
    void TearDown() override
    {
        // Unloads the picture library and resets the document variant and image traits, so the
        // next test starts fresh.
        library.reset();
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }

    // A W x H photo (display only) with its work and crop images as a load
    // leaves them, and the outline.
    static void givePhoto(CCutoutDoc& doc, int w, int h, const std::vector<platform::Point>& outline)
    {
        // All three images get the same display pixels.
        for (OwnedImage* img : {&doc.m_pImage, &doc.m_pWorkImage, &doc.m_pCropImage}) {
            *img = std::make_unique<CFwImage>();
            testing_support::setDisplay(**img, w, h, photoValue);
        }
        // The work image's back and over planes start as copies of its display, as after a load.
        doc.m_pWorkImage->CopyDispToBack();
        doc.m_pWorkImage->CopyDispToOver();
        // The outline is cleared first. Point k, counting from 1, gets the colours k, k + 10 and k
        // + 20.
        doc.ClearCurrentOutline();
        BYTE k = 1;
        for (const platform::Point& p : outline) {
            doc.AppendOutlinePoint(p.x, p.y, k, static_cast<BYTE>(k + 10), static_cast<BYTE>(k + 20));
            ++k;
        }
    }
};

} // namespace handover_test
