/*
 * Tests of the document class under each program's resources: what its constructor clears from the
 * work folder, which start values it takes from the profile, and which files its destructor
 * deletes or keeps. Each test installs a program's traits before it builds a document, because the
 * document reads the running program's folder, file prefixes and limits when it is built and when
 * it acts. The fixture routes the profile to memory and the environment to a private work folder.
 * TearDown resets the global variant and image traits so that no program's settings reach the next
 * test.
 */
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "FilterProgram.h"
#include "LayoutProgram.h"
#include "Plane.h"
#include "Profile.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// A private work folder, an in-memory profile and one program's resources.
class DocFixture : public ::testing::Test {
protected:
    // Declared before `work`, because members are built in declaration order and `work` is made
    // from `dir.path()`.
    TempDir dir;
    // Not created here: several tests check whether the document itself creates or removes this
    // folder.
    fs::path work = dir.path() / "work";
    platform::MemoryProfile profile;
    // Built after `work` for the same ordering reason, so it receives a valid path.
    testing_support::TestEnvironment env{work};

    void SetUp() override
    {
        // The document reads its counters, colours and sensitivity through this profile, so values
        // the tests write here reach it.
        platform::setProfile(&profile);
    }
    void TearDown() override
    {
        // `install()` changes global state (the filter program, for example, sets
        // `resetBytesPerPixel` to 3), so these lines put it back to its defaults.
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }
    void touch(const std::string& name)
    {
        // The folder may have been removed by an earlier document or case, so it is created before
        // each write.
        fs::create_directories(work);
        testing_support::writeBytes((work / name).string(), {1, 2, 3});
    }
    std::vector<std::string> left() const
    {
        // An absent folder gives an empty list rather than an error, so tests can compare it
        // against `{}`.
        std::vector<std::string> names;
        if (fs::exists(work))
            for (const auto& e : fs::directory_iterator(work))
                names.push_back(e.path().filename().string());
        // Sorted, so the expected lists written in name order compare equal whatever order the
        // directory yields.
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(DocFixture, LayoutConstructionClearsLeftoverPointFilesUpToTheCounter)
{
    const LayoutProgram program;
    program.install();
    struct Case {
        int counter;
        Names left;
    } cases[] = {
        {3, {"point_5.pts"}},  // 0..3 deleted, the gap at 2 skipped
        {-1, {"point_0.pts", "point_1.pts", "point_3.pts", "point_5.pts"}},
        {INT_MAX, {}},  // a corrupted counter ends at once
    };
    for (const Case& c : cases) {
        // The files are written again each round because the previous case deleted some of them.
        for (const char* name : {"point_0.pts", "point_1.pts", "point_3.pts", "point_5.pts"})
            touch(name);
        profile.writeInt("counter", "m_new_point_set_yobidashi_count", c.counter);
        {
            CDextrelDoc doc;
            EXPECT_EQ(left(), c.left) << c.counter;
            // The fallback 99 tells a counter reset to 0 apart from a key that was removed.
            EXPECT_EQ(profile.getInt("counter", "m_new_point_set_yobidashi_count", 99), 0);
            EXPECT_EQ(doc.m_nPointFileCount, 0);
        }
        // Each case starts from an empty work folder.
        fs::remove_all(work);
    }
}

TEST_F(DocFixture, LayoutStartValuesComeFromTheProfileButTheBackgroundStaysWhite)
{
    const LayoutProgram program;
    program.install();
    // Blue is stored here, but the layout program still starts with a white background.
    profile.writeInt("color", "back_color", 0x0000FF);
    // The stored value is 0x00BBGGRR, so 0x00336699 becomes red 0x99, green 0x66, blue 0x33.
    profile.writeInt("color", "object_color", 0x00336699);
    profile.writeInt("color", "line_base", 0x00010203);
    profile.writeInt("c_limit_distance", "c_limit_distance", 15);
    // The constructor sets the global `g_pDoc` and the destructor clears it; the check after the
    // block confirms the clearing.
    EXPECT_EQ(g_pDoc, nullptr);
    {
        CDextrelDoc doc;
        EXPECT_EQ(g_pDoc, &doc);
        EXPECT_EQ(doc.m_backColor, (DocColor{255, 255, 255}));
        EXPECT_EQ(doc.m_objectColor, (DocColor{0x99, 0x66, 0x33}));
        EXPECT_EQ(doc.m_pointBaseColor, (DocColor{255, 255, 255}));
        EXPECT_EQ(doc.m_lineBaseColor, (DocColor{3, 2, 1}));
        EXPECT_EQ(doc.m_nLimitDistance, 15);
        EXPECT_EQ(doc.m_bAutoRender, 1);
        EXPECT_EQ(doc.m_nLastStep, -1);
        EXPECT_EQ(doc.m_nCurStep, -1);
        EXPECT_EQ(doc.m_nSelPoint, -1);
        EXPECT_EQ(doc.m_strWorkFolder, work.string());
        EXPECT_EQ(doc.m_strTempFolder, work.string());
        EXPECT_TRUE(fs::is_directory(work));
        // Undo file names are the work folder plus a step index, and index -1 is formatted as it
        // stands.
        EXPECT_EQ(doc.MakeUndoFileName(-1), (work / "wbx_temp_-1.tmp").string());
        // Clearing it first shows that `OnNewDocument` sets it again by itself.
        g_pDoc = nullptr;
        EXPECT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(g_pDoc, &doc);
    }
    EXPECT_EQ(g_pDoc, nullptr);
}

TEST_F(DocFixture, LayoutDestructionDeletesItsOwnFilesAndLeavesOthers)
{
    const LayoutProgram program;
    program.install();
    {
        CDextrelDoc doc;
        // With two shape names, only point files 0 and 1 belong to this document; point_2 must
        // survive.
        doc.m_shapeNames = {"背景", "図形 - 1"};
        doc.m_pImage = std::make_unique<CFwImage>(4, 3, 1, 2, 3);
        doc.m_pBackgroundImage = std::make_unique<CFwImage>(2, 2, 0, 0, 0);
        EXPECT_EQ(doc.MakeUndoFileName(0), (work / "wbx_temp_0.tmp").string());
        for (const char* name : {"point_0.pts", "point_1.pts", "point_2.pts", "wbx_temp_0.tmp", "wbx_temp_1.tmp",
                                 "wbx_temp_2.tmp", "wbx_size.tmp", "mmp_a.tmp", "wux_pts.tmp", "tusar_temp_0.tmp",
                                 "tusar_temp_1.tmp"})
            touch(name);
        // One listed frame file does not exist, and the destructor must get past it and still
        // delete the others.
        doc.m_aFrameTempFiles = {(work / "mmp_a.tmp").string(), (work / "mmp_missing.tmp").string()};
    }
    // Files of other shapes, higher steps and other programs' files (Scalmark's
    // steps among them) stay, so does the folder.
    EXPECT_EQ(left(), (Names{"point_2.pts", "tusar_temp_0.tmp", "tusar_temp_1.tmp", "wbx_temp_2.tmp", "wux_pts.tmp"}));

    // With the folder gone, the layout constructor creates it, and the destructor removes it
    // because it is left empty.
    fs::remove_all(work);
    { CDextrelDoc doc; }
    EXPECT_FALSE(fs::exists(work)) << "an empty work folder goes with the document";
}

TEST_F(DocFixture, CutoutUsesItsBackColourAndRemovesTheHandOverFiles)
{
    const CutoutProgram program;
    program.install();
    // The cut-out program keeps its stored back colour: 0x00102030 gives red 0x30, green 0x20,
    // blue 0x10.
    profile.writeInt("color", "back_color", 0x00102030);
    {
        CDextrelDoc doc;
        EXPECT_EQ(doc.m_backColor, (DocColor{0x30, 0x20, 0x10}));
        EXPECT_EQ(doc.m_bAutoRender, 0);
        EXPECT_TRUE(fs::is_directory(work));
        doc.m_pCropImage = std::make_unique<CFwImage>(2, 2, 0, 0, 0);
        for (const char* name : {"tusar_temp_0.tmp", "tusar_temp_1.tmp", "wux_image.tmp", "wux_mask.tmp",
                                 "wux_pts.tmp", "wux_background.tmp"})
            touch(name);
    }
    // Once the hand-over and step files are gone the folder is empty, so it is removed too.
    EXPECT_FALSE(fs::exists(work));

    // Files of other programs keep the folder non-empty, so it stays.
    for (const char* name : {"kox_temp_0.tmp", "wbx_temp_0.tmp", "wbx_temp_1.tmp"})
        touch(name);
    { CDextrelDoc doc; }
    EXPECT_EQ(left(), (Names{"kox_temp_0.tmp", "wbx_temp_0.tmp", "wbx_temp_1.tmp"}))
        << "the other programs' step files stay, so does the folder";
}

// Scalmark minimised after the hand-over and Plakett editing share one work
// folder: each records its history through its own step writer, and neither
// the other's steps nor its clean-up disturb them. (One process stands in for
// two: the running program's resources are installed before each document
// acts, as each program has only its own.)
TEST_F(DocFixture, ScalmarkAndPlakettKeepTheirHistoriesApartInOneWorkFolder)
{
    const CutoutProgram scalmark;
    const LayoutProgram plakett;
    testing_support::InstalledFakes fakes;
    const auto grey = [](const CDextrelDoc& doc) {
        const CFwImage& image = *doc.m_pImage;
        return std::vector<int>{image.width, image.height, image.dispPixels[0]};
    };
    // Each document records two steps of its own size and grey, Scalmark's first.
    const auto recordTwo = [](CDextrelDoc& doc, int width, int level) {
        for (int k = 0; k < 2; ++k) {
            doc.m_pImage = std::make_unique<CFwImage>();
            // The size changes with `k` (width + k), so each step has its own size and the grey
            // read back shows which step undo restored; each row is `strideFor` bytes and there
            // are 3 rows.
            const std::vector<BYTE> rows(strideFor(width + k) * 3, static_cast<BYTE>(level + k));
            doc.m_pImage->SetDisp(width + k, 3, rows.data());
            ASSERT_TRUE(doc.RecordStep(k == 0 ? "a" : "b"));
        }
    };
    // Both orders are run, so neither program's clean-up relies on the other having finished
    // first.
    for (const bool scalmarkEndsFirst : {false, true}) {
        SCOPED_TRACE(scalmarkEndsFirst ? "Scalmark ends first" : "Plakett ends first");
        scalmark.install();
        auto cut = std::make_unique<CDextrelDoc>();
        recordTwo(*cut, 8, 40);
        plakett.install();
        auto lay = std::make_unique<CDextrelDoc>();
        recordTwo(*lay, 5, 200);
        // Scalmark's steps use the `tusar_` prefix and Plakett's use `wbx_`, so the two histories
        // never share a file.
        EXPECT_EQ(left(), (Names{"tusar_temp_0.tmp", "tusar_temp_1.tmp", "wbx_temp_0.tmp", "wbx_temp_1.tmp"}));

        // Each program's 元に戻す reads back its own step 0.
        for (auto* doc : {cut.get(), lay.get()}) {
            (doc == cut.get() ? static_cast<const ProgramTraits&>(scalmark) : plakett).install();
            // Undo from step 1 restores step 0: width 8 and grey 40 for Scalmark, width 5 and grey
            // 200 for Plakett.
            doc->OnEditUndo();
            EXPECT_EQ(grey(*doc), doc == cut.get() ? (std::vector<int>{8, 3, 40}) : (std::vector<int>{5, 3, 200}));
        }
        // The fake message sink stays empty, so neither undo reported a failure.
        EXPECT_EQ(fakes.sink.messages, Names{});

        // The first program out deletes its own steps only.
        if (scalmarkEndsFirst) {
            scalmark.install();
            cut.reset();
            EXPECT_EQ(left(), (Names{"wbx_temp_0.tmp", "wbx_temp_1.tmp"}));
            plakett.install();
            lay.reset();
        } else {
            plakett.install();
            lay.reset();
            EXPECT_EQ(left(), (Names{"tusar_temp_0.tmp", "tusar_temp_1.tmp"}));
            scalmark.install();
            cut.reset();
        }
        // The second document to close finds the folder empty and removes it.
        EXPECT_FALSE(fs::exists(work));
    }
}

// A hand-edited sensitivity is brought into the dialog's range when the
// document starts: the click test's cost grows with its square.
TEST_F(DocFixture, SensitivityFromTheProfileStaysInTheDialogsRange)
{
    const LayoutProgram layout;
    const CutoutProgram cutout;
    const struct {
        const char* stored;
        int inLayout, inCutout;
    } cases[] = {
        {"-7", 1, 1},
        {"0", 1, 1},
        {"1", 1, 1},
        {"14", 14, 14},
        {"35", 20, 35},
        {"30000", 20, 50},
        {"2147483647", 20, 50},
        {"99999999999", 10, 10}, // beyond int: not a number the profile gives
        {"abc", 10, 10},
        {"", 10, 10},
    };
    // The layout program's dialog range is 1 to 20 and the cut-out's is 1 to 50: "35" becomes 20
    // in layout and stays 35 in cut-out, values below 1 become 1, and text that is not an int
    // gives the default 10.
    for (const auto& c : cases) {
        profile.writeString("c_limit_distance", "c_limit_distance", c.stored);
        layout.install();
        {
            CDextrelDoc doc;
            EXPECT_EQ(doc.m_nLimitDistance, c.inLayout) << c.stored;
        }
        cutout.install();
        {
            CDextrelDoc doc;
            EXPECT_EQ(doc.m_nLimitDistance, c.inCutout) << c.stored;
        }
    }
}

TEST_F(DocFixture, FilterClearsItsOldStepsAndNeverCreatesTheFolder)
{
    const FilterProgram program;
    program.install();
    // Installing the filter program sets the image traits, which TearDown resets afterwards.
    EXPECT_EQ(imageTraits().resetBytesPerPixel, 3);
    {
        CDextrelDoc doc;
        // The filter program neither creates the folder nor complains that it is missing.
        EXPECT_FALSE(fs::exists(work));
    }

    for (const char* name : {"kox_temp_0.tmp", "kox_temp_1.tmp", "kox_temp_3.tmp", "kox_temp_4.tmp",
                             "tusar_temp_0.tmp"})
        touch(name);
    // Counter 3 means steps 0 to 3 are removed (missing step 2 is skipped); kox_temp_4 is above
    // the counter and other programs' files stay.
    profile.writeInt("counter", "temp_file", 3);
    {
        CDextrelDoc doc;
        EXPECT_EQ(left(), (Names{"kox_temp_4.tmp", "tusar_temp_0.tmp"}));
        for (const char* name : {"kox_temp_0.tmp", "kox_temp_5.tmp", "kox_temp_6.tmp", "wux_mask2.tmp",
                                 "wbx_size.tmp"})
            touch(name);
        // With last step 5, the destructor removes kox steps 0 to 5 and leaves step 6; with a mask
        // image present, `wux_mask2.tmp` goes too.
        doc.m_nLastStep = 5;
        doc.m_pMaskImage = std::make_unique<CFwImage>(2, 2, 0, 0, 0);
    }
    EXPECT_EQ(left(), (Names{"kox_temp_6.tmp", "tusar_temp_0.tmp", "wbx_size.tmp"}));
}

TEST_F(DocFixture, OpeningNeedsAReadableFile)
{
    const CutoutProgram program;
    program.install();
    CDextrelDoc doc;
    g_pDoc = nullptr;
    // A failed open leaves `g_pDoc` unset.
    EXPECT_FALSE(doc.OnOpenDocument((work / "missing.dxl").string()));
    EXPECT_EQ(g_pDoc, nullptr);
    // A pipe is refused at once, not waited on.
    ASSERT_EQ(::mkfifo((work / "pipe.dxl").c_str(), 0600), 0);
    EXPECT_FALSE(doc.OnOpenDocument((work / "pipe.dxl").string()));
    // A directory is not a readable file either.
    EXPECT_FALSE(doc.OnOpenDocument(work.string()));
    touch("a.dxl");
    EXPECT_TRUE(doc.OnOpenDocument((work / "a.dxl").string()));
    EXPECT_EQ(g_pDoc, &doc);
    doc.OnEmptyCommand();
}

// A closed document leaves no freed plane blocks behind in any program, those
// of its pictures and those an effect freed before: the next document's
// pictures may have any size.
TEST_F(DocFixture, ClosingGivesTheKeptPlaneBlocksBack)
{
    // Returns the previous setting, which is restored at the end so that other tests are
    // unaffected.
    const bool mappedBefore = Plane::mapLargeBlocksForTesting(true);
    const CutoutProgram cutout;
    const LayoutProgram layout;
    const FilterProgram filter;
    const ProgramTraits* programs[] = {&cutout, &layout, &filter};
    for (const ProgramTraits* program : programs) {
        program->install();
        {
            CDextrelDoc doc;
            doc.m_pImage = std::make_unique<CFwImage>(1000, 1000, 0, 0, 0);
            doc.m_pWorkImage = std::make_unique<CFwImage>(1000, 1000, 0, 0, 0);
            // Freeing this block at once puts it in the cache, so the cache holds exactly its
            // `strideFor(1200) * 1000` bytes while the pictures are still in use.
            Plane::allocate(1200, 1000, false).reset();
            EXPECT_EQ(cachedPlaneBytes(), strideFor(1200) * 1000);
        }
        // Closing the document empties the cache in every program.
        EXPECT_EQ(cachedPlaneBytes(), 0u) << program->executableName().toStdString();
    }
    Plane::mapLargeBlocksForTesting(mappedBefore);
}
