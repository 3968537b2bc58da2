// Velloq's document over a private work folder: the placement record, the
// clean-up of step files, the step template with its redo cut and write
// failure, the jump by a history row, undo and redo, and the start-up refusal.
#include "CDextrelApp.h"
#include "CFilterDoc.h"
#include "CFwImage.h"
#include "FilterFrame.h"
#include "FilterProgram.h"
#include "HistoryDocTestSupport.h"
#include "VelloqSteps.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <sys/stat.h>

namespace fs = std::filesystem;
using history_testing::firstByte;
using history_testing::solidPicture;

namespace {

using Texts = std::vector<std::string>;

// The history list, also logging the order of deletions and insertions.
class LoggingUi : public history_testing::RecordingDocumentUi {
public:
    // The order of row deletions and insertions, which RecordingDocumentUi does not keep.
    std::vector<std::string> log;
    void insertListRow(const std::string& text, int row) override
    {
        log.push_back("insert " + std::to_string(row));
        RecordingDocumentUi::insertListRow(text, row);
    }
    void deleteListRow(int row) override
    {
        log.push_back("delete " + std::to_string(row));
        RecordingDocumentUi::deleteListRow(row);
    }
};

// The 80-byte record written field by field at the offsets the layout
// program uses (little-endian).
struct RecordBytes {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(80, 0);
    RecordBytes& i32(std::size_t at, std::int32_t v)
    {
        // Byte i takes bits 8i to 8i + 7 of the value, lowest byte first.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i));
        return *this;
    }
    RecordBytes& f64(std::size_t at, double d)
    {
        // The double's bits are copied into an integer so they can be shifted out byte by byte,
        // lowest first.
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i)
            bytes[at + i] = static_cast<unsigned char>(u >> (8 * i));
        return *this;
    }
    // The worked example: equal distances, no turn, no flips, 800 x 600 canvas,
    // centre (400, 300), opacity 1.0; reference points 3 and 17.
    static RecordBytes example()
    {
        RecordBytes r;
        // Offsets: 0 and 4 the reference points, 8 and 16 the import and current distances, 24 and
        // 28 the two flips, 32 and 40 the import and current angles, 48 the rotation, 56 and 60
        // the centre, 64 and 68 the canvas, 72 the opacity, ending at 80.
        r.i32(0, 3).i32(4, 17).f64(8, 120.5).f64(16, 120.5).i32(24, 0).i32(28, 0);
        r.f64(32, 0.25).f64(40, 0.75).f64(48, 0.0).i32(56, 400).i32(60, 300);
        r.i32(64, 800).i32(68, 600).f64(72, 1.0);
        return r;
    }
};

class FilterDocFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // Every file the document reads or deletes lives in this one folder, which the environment
    // below is pointed at.
    fs::path work = dir.path() / "work";
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    LoggingUi ui;
    FilterProgram program;
    std::unique_ptr<CFilterDoc> doc;
    // Declared after work, so it is built with the folder's path already set.
    testing_support::TestEnvironment env{work};

    void SetUp() override
    {
        fs::create_directories(work);
        platform::setProfile(&profile);
        program.install();
        // Installed before any document exists, so the document's list rows go to the logging
        // list.
        setDocumentUi(&ui);
    }
    void TearDown() override
    {
        doc.reset();
        setDocumentUi(nullptr);
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }
    // Defaults to the worked example, so most tests get a record that is accepted.
    void writeRecord(const RecordBytes& r = RecordBytes::example())
    {
        fs::create_directories(work);  // a refused document removes an empty folder
        testing_support::writeBytes((work / "wbx_size.tmp").string(), r.bytes);
    }
    void makeDoc()
    {
        writeRecord();
        // The constructor reads the record, so the file must exist first.
        doc = std::make_unique<CFilterDoc>();
    }
    void touch(const std::string& name) { testing_support::writeBytes((work / name).string(), {1, 2, 3}); }
    // Sorted names of everything still in the folder; empty when the folder itself was removed.
    std::vector<std::string> left() const
    {
        std::vector<std::string> names;
        if (fs::exists(work))
            for (const auto& e : fs::directory_iterator(work))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // One edit through the template: the picture becomes one grey level.
    bool edit(const std::string& name, BYTE level)
    {
        VelloqStep step;
        step.name = name;
        // The method sets every display byte to the level and returns true, which lets the
        // template record the step.
        step.method = [level](CFwImage& image) {
            std::memset(image.dispPixels.data(), level, image.dispPixels.size());
            return true;
        };
        return runVelloqStep(*doc, step);
    }
    // Steps 0..n-1 with levels 10, 20, ...
    void makeSteps(int n)
    {
        // A 4 x 3 picture of level 1; after makeSteps(3) step s has level 10 * (s + 1), so steps
        // 0, 1, 2 hold 10, 20, 30.
        doc->m_pImage = solidPicture(4, 3, 1);
        for (int s = 0; s < n; ++s)
            ASSERT_TRUE(edit("step " + std::to_string(s), static_cast<BYTE>(10 * (s + 1))));
    }
    BYTE stepLevel(int n) const
    {
        // Byte 8 is the first pixel byte after the 8-byte width and height header; a missing or
        // shorter file gives 0.
        const auto bytes = testing_support::readBytes(doc->MakeUndoFileName(n));
        return bytes.size() > 8 ? bytes[8] : 0;
    }
    // After every command the frame must be enabled again and no wait left open.
    void expectRestored() const
    {
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
    }
};

TEST_F(FilterDocFixture, TheRecordFillsThePlacementMembers)
{
    makeDoc();
    EXPECT_EQ(g_pDoc, doc.get());
    EXPECT_EQ(doc->m_nRefIndexA, 3);
    EXPECT_EQ(doc->m_nRefIndexB, 17);
    EXPECT_EQ(doc->m_dImportDistance, 120.5);
    EXPECT_EQ(doc->m_dCurrentDistance, 120.5);
    EXPECT_EQ(doc->m_bFlipHorizontal, 0);
    EXPECT_EQ(doc->m_bFlipVertical, 0);
    EXPECT_EQ(doc->m_dTotalRotation, 0.0);
    EXPECT_EQ(doc->m_ptOutlineCentre, (platform::Point{400, 300}));
    EXPECT_EQ(doc->m_nCanvasWidth, 800);
    EXPECT_EQ(doc->m_nCanvasHeight, 600);
    EXPECT_EQ(doc->m_dOpacity, 1.0);
    EXPECT_EQ(doc->m_nLastStep, -1);
    EXPECT_EQ(doc->m_nCurStep, -1);
    EXPECT_EQ(doc->m_bComposite, 0);
    EXPECT_EQ(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->GetPlacementTempPath(), (work / "wbx_size.tmp").string());
    EXPECT_EQ(doc->GetMask2TempPath(), (work / "wux_mask2.tmp").string());
    EXPECT_EQ(doc->MakeUndoFileName(12), (work / "kox_temp_12.tmp").string());
    // Reading the record leaves the file in place.
    EXPECT_TRUE(fs::exists(work / "wbx_size.tmp")) << "the layout program deletes the record";

    // Flips, a turn and a changed opacity land in their own members.
    RecordBytes r = RecordBytes::example();
    r.i32(24, 1).i32(28, 1).f64(16, 60.25).f64(48, -1.5).f64(72, 0.5);
    writeRecord(r);
    // A second document built while doc exists, reading the changed record.
    CFilterDoc other;
    EXPECT_EQ(other.m_bFlipHorizontal, 1);
    EXPECT_EQ(other.m_bFlipVertical, 1);
    EXPECT_EQ(other.m_dCurrentDistance, 60.25);
    EXPECT_EQ(other.m_dTotalRotation, -1.5);
    EXPECT_EQ(other.m_dOpacity, 0.5);
}

TEST_F(FilterDocFixture, AnUnsoundRecordRefusesTheDocument)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(RecordBytes&)> change;
        bool accepted;
        // A FIFO without a writer: opening it for reading would block, so the constructor is
        // expected to refuse without hanging.
        bool pipe = false; // a named pipe without a writer in the record's place
    } cases[] = {
        {"missing", nullptr, false},
        {"a named pipe", nullptr, false, true},
        {"79 bytes", [](RecordBytes& r) { r.bytes.resize(79); }, false},
        {"empty", [](RecordBytes& r) { r.bytes.clear(); }, false},
        {"import distance NaN", [&](RecordBytes& r) { r.f64(8, nan); }, false},
        {"current distance inf", [&](RecordBytes& r) { r.f64(16, inf); }, false},
        {"import angle NaN", [&](RecordBytes& r) { r.f64(32, nan); }, false},
        {"current angle -inf", [&](RecordBytes& r) { r.f64(40, -inf); }, false},
        {"rotation NaN", [&](RecordBytes& r) { r.f64(48, nan); }, false},
        {"opacity inf", [&](RecordBytes& r) { r.f64(72, inf); }, false},
        {"width 0", [](RecordBytes& r) { r.i32(64, 0); }, false},
        {"height -600", [](RecordBytes& r) { r.i32(68, -600); }, false},
        {"width 30001", [](RecordBytes& r) { r.i32(64, 30001); }, false},
        // Plakett's distances lie between integer points: 0 once its reference
        // points are gone, else from 1 to the int range's diagonal.
        {"distances 0 and 0", [](RecordBytes& r) { r.f64(8, 0.0).f64(16, 0.0); }, true},
        {"distances 0 and -1", [](RecordBytes& r) { r.f64(8, 0.0).f64(16, -1.0); }, false},
        {"import distance -120.5", [](RecordBytes& r) { r.f64(8, -120.5); }, false},
        {"import distance 0.5", [](RecordBytes& r) { r.f64(8, 0.5); }, false},
        {"scale 1e9", [](RecordBytes& r) { r.f64(16, 120.5e9); }, false},
        {"scale 1e300", [](RecordBytes& r) { r.f64(16, 120.5e300); }, false},
        {"scale 1e-300", [](RecordBytes& r) { r.f64(8, 120.5e300); }, false},
        {"distances 1 and the int range's diagonal",
         [](RecordBytes& r) { r.f64(8, 1.0).f64(16, std::sqrt(2.0 * 4294967295.0 * 4294967295.0)); }, true},
        {"canvas 30000 x 1", [](RecordBytes& r) { r.i32(64, 30000).i32(68, 1); }, false},
        {"height 16385", [](RecordBytes& r) { r.i32(68, 16385); }, false},
        {"canvas 16384 x 1", [](RecordBytes& r) { r.i32(64, 16384).i32(68, 1); }, true},
        {"longer than 80 bytes", [](RecordBytes& r) { r.bytes.push_back(9); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no record; cases without a change function leave it missing or as
        // a pipe.
        fs::remove(work / "wbx_size.tmp");
        if (c.pipe) {
            fs::create_directories(work);
            ASSERT_EQ(::mkfifo((work / "wbx_size.tmp").c_str(), 0600), 0);
        }
        if (c.change) {
            RecordBytes r = RecordBytes::example();
            c.change(r);
            writeRecord(r);
        }
        // Cleared before each construction, so a refused document must not leave itself
        // registered.
        g_pDoc = nullptr;
        if (c.accepted) {
            // Any width above 16384 is refused, as the cases 30001, 30000 x 1 and 16385 show,
            // while 16384 x 1 passes.
            EXPECT_NO_THROW(CFilterDoc{});
        } else {
            EXPECT_THROW(CFilterDoc{}, PlacementRecordRefused);
            EXPECT_EQ(g_pDoc, nullptr);
        }
    }
}

TEST_F(FilterDocFixture, LeftoverStepsUpToTheCounterAreDeleted)
{
    struct Case {
        int counter;
        std::vector<std::string> left;
    } cases[] = {
        {3, {"kox_temp_4.tmp", "tusar_temp_0.tmp", "wbx_size.tmp"}},
        {0, {"kox_temp_1.tmp", "kox_temp_2.tmp", "kox_temp_3.tmp", "kox_temp_4.tmp", "tusar_temp_0.tmp",
             "wbx_size.tmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        for (const char* name : {"kox_temp_0.tmp", "kox_temp_1.tmp", "kox_temp_2.tmp", "kox_temp_3.tmp",
                                 "kox_temp_4.tmp", "tusar_temp_0.tmp"})
            touch(name);
        // The counter in the profile tells the constructor how far leftover step files reach.
        profile.writeInt("counter", "temp_file", c.counter);
        makeDoc();
        EXPECT_EQ(left(), c.left);
        // The document and every leftover file go, so the next case starts from an empty folder.
        doc.reset();
        for (const auto& name : left())
            fs::remove(work / name);
    }
}

TEST_F(FilterDocFixture, TheDestructorDeletesItsStepsAndTheFittedMask)
{
    // Another program's file keeps the folder; without it the folder goes.
    for (bool otherFile : {true, false}) {
        SCOPED_TRACE(otherFile);
        // The previous case may have removed the folder, so it is made again before the record is
        // written.
        fs::create_directories(work);
        makeDoc();
        makeSteps(3);
        touch("wux_mask2.tmp");
        touch("kox_temp_3.tmp");  // above the newest step: not ours to delete
        // Without the record only the other program's file decides whether the folder stays.
        fs::remove(work / "wbx_size.tmp");
        if (otherFile)
            touch("wux_image.tmp");
        else
            fs::remove(work / "kox_temp_3.tmp");
        // The destructor deletes steps 0 to 2 and the fitted mask, unregisters the document, and
        // removes the folder only when it ends up empty.
        doc.reset();
        EXPECT_EQ(g_pDoc, nullptr);
        if (otherFile) {
            EXPECT_EQ(left(), (Texts{"kox_temp_3.tmp", "wux_image.tmp"}));
            fs::remove_all(work);
        } else {
            EXPECT_FALSE(fs::exists(work));
        }
    }
}

TEST_F(FilterDocFixture, AStepRunsTheTemplateInOrder)
{
    makeDoc();
    doc->m_pImage = solidPicture(5, 2, 1);
    bool frameEnabledAfter = false;
    VelloqStep step;
    step.name = "白黒にする";
    // With two picture rows the progress range is 3 * 2 = 6.
    step.progressFactor = 3;
    step.method = [&](CFwImage& image) {
        EXPECT_FALSE(image.IsBackEmpty()) << "the display was copied to the background";
        EXPECT_EQ(fakes.host.operation, "白黒にする");
        EXPECT_FALSE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 1);
        image.dispPixels.data()[0] = 77;
        return true;
    };
    step.afterFrameEnabled = [&] { frameEnabledAfter = fakes.host.frameEnabled && fakes.host.waitDepth == 1; };
    ASSERT_TRUE(runVelloqStep(*doc, step));

    EXPECT_EQ(fakes.host.high, 6);
    // The step file has two rows, so progress ends at 2.
    EXPECT_EQ(fakes.host.pos, 2) << "one step per row of the step file";
    EXPECT_TRUE(fakes.host.visible) << "the view's next repaint hides the bar";
    // The background copied before the method is emptied after the step is recorded.
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_TRUE(frameEnabledAfter);
    expectRestored();
    EXPECT_EQ(doc->m_nCurStep, 0);
    EXPECT_EQ(doc->m_nLastStep, 0);
    // The counter is raised to the new step so a later start deletes its file.
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), 0);
    EXPECT_EQ(ui.rows, Texts{"白黒にする"});
    EXPECT_EQ(ui.selected, 0);
    EXPECT_EQ(ui.changed, 1);
    // 8 + 2 rows of 16 bytes, the edited byte first.
    const auto bytes = testing_support::readBytes(doc->MakeUndoFileName(0));
    // 8 header bytes plus two rows of 5 * 3 = 15 bytes, each padded to 16: 8 + 32 = 40.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ((std::vector<unsigned char>(bytes.begin(), bytes.begin() + 9)),
              (std::vector<unsigned char>{5, 0, 0, 0, 2, 0, 0, 0, 77}));

    // Without a picture nothing happens at all.
    doc->m_pImage.reset();
    // Without a picture the template neither runs the method nor records a step.
    EXPECT_FALSE(runVelloqStep(*doc, step));
    EXPECT_EQ(doc->m_nLastStep, 0);
}

TEST_F(FilterDocFixture, ANewStepAfterAJumpCutsTheStepsAboveIt)
{
    makeDoc();
    makeSteps(5);
    // A jump reloads step 2's file into the picture and replaces the display once.
    doc->OnJumpToStep(2);
    EXPECT_EQ(doc->m_nCurStep, 2);
    EXPECT_EQ(doc->m_nLastStep, 4) << "a jump keeps the steps above";
    EXPECT_EQ(firstByte(*doc->m_pImage), 30);
    EXPECT_EQ(ui.replaced, 1);
    ui.log.clear();

    ASSERT_TRUE(edit("new", 99));
    // The steps above the current one are cut from the top down, rows 4 then 3, before the new row
    // 3 is inserted.
    EXPECT_EQ(ui.log, (Texts{"delete 4", "delete 3", "insert 3"}));
    EXPECT_EQ(ui.rows, (Texts{"step 0", "step 1", "step 2", "new"}));
    EXPECT_EQ(ui.selected, 3);
    EXPECT_EQ(doc->m_nCurStep, 3);
    EXPECT_EQ(doc->m_nLastStep, 3);
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), 3);
    EXPECT_EQ(stepLevel(3), 99);
    // The old file 3 is overwritten by the new step and file 4 is deleted.
    EXPECT_EQ(left(), (Texts{"kox_temp_0.tmp", "kox_temp_1.tmp", "kox_temp_2.tmp", "kox_temp_3.tmp",
                             "wbx_size.tmp"}));
}

TEST_F(FilterDocFixture, JumpsThatAreRefused)
{
    makeDoc();
    makeSteps(3);
    fakes.sink.messages.clear();
    // Composite mode, a row that is no step: the selection goes back, nothing else.
    for (int row : {0, -1, 3}) {
        SCOPED_TRACE(row);
        // Row 0 is refused only because composite mode is on; -1 and 3 are outside steps 0 to 2.
        doc->m_bComposite = row == 0;
        ui.selected = row;
        doc->OnJumpToStep(row);
        // The list selection is put back on the current step.
        EXPECT_EQ(ui.selected, 2);
        EXPECT_EQ(doc->m_nCurStep, 2);
        EXPECT_EQ(firstByte(*doc->m_pImage), 30);
    }
    doc->m_bComposite = 0;
    EXPECT_TRUE(fakes.sink.messages.empty());

    // A step file that cannot be read: its message, nothing moves.
    fs::remove(doc->MakeUndoFileName(1));
    doc->OnJumpToStep(1);
    EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを開けませんでした。"});
    EXPECT_EQ(doc->m_nCurStep, 2);
    EXPECT_EQ(ui.selected, 2);
    EXPECT_EQ(firstByte(*doc->m_pImage), 30);
}

TEST_F(FilterDocFixture, AJumpWithoutAPictureMakesOne)
{
    makeDoc();
    makeSteps(2);
    doc->m_pImage.reset();
    // With no picture, the jump builds one from the step file as three bytes per pixel.
    doc->OnJumpToStep(0);
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(firstByte(*doc->m_pImage), 10);
    EXPECT_EQ(doc->m_pImage->bytesPerPixel, 3);
    EXPECT_EQ(doc->m_nCurStep, 0);

    // When the file cannot be read the document stays without a picture.
    doc->m_pImage.reset();
    fs::remove(doc->MakeUndoFileName(1));
    doc->OnJumpToStep(1);
    // A failed read must not leave an empty picture behind.
    EXPECT_EQ(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_nCurStep, 0);
}

TEST_F(FilterDocFixture, UndoAndRedoMoveThroughTheStepsAndStopAtTheEnds)
{
    makeDoc();
    makeSteps(2);
    fakes.sink.messages.clear();
    // At the newest step, redo only shows its message.
    doc->OnEditRedo();
    EXPECT_EQ(fakes.sink.messages, Texts{"最新状態です。やり直せません。"});
    EXPECT_EQ(doc->m_nCurStep, 1);
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_nCurStep, 0);
    EXPECT_EQ(firstByte(*doc->m_pImage), 10);
    EXPECT_EQ(ui.selected, 0);
    // At step 0, undo only shows its message.
    doc->OnEditUndo();
    EXPECT_EQ(fakes.sink.messages, (Texts{"最新状態です。やり直せません。", "初期状態です。元に戻せません。"}));
    EXPECT_EQ(doc->m_nCurStep, 0);
    doc->OnEditRedo();
    EXPECT_EQ(doc->m_nCurStep, 1);
    EXPECT_EQ(firstByte(*doc->m_pImage), 20);
    EXPECT_EQ(doc->m_nLastStep, 1);
    EXPECT_EQ(fakes.sink.messages.size(), 2u);

    // Update handlers of the filter program's own commands.
    EXPECT_TRUE(doc->CanComposeSteps());
    EXPECT_TRUE(doc->CanRunEffect());
    EXPECT_TRUE(doc->CanOpenImageFile());
    // While compositing, the composite, effect, file-open and undo commands are all disabled.
    doc->m_bComposite = 1;
    EXPECT_FALSE(doc->CanComposeSteps());
    EXPECT_FALSE(doc->CanRunEffect());
    EXPECT_FALSE(doc->CanOpenImageFile());
    EXPECT_FALSE(doc->CanEditUndo());
    doc->m_bComposite = 0;
    // One list row left: composing needs another step.
    ui.rows.pop_back();
    EXPECT_FALSE(doc->CanComposeSteps()) << "one row: nothing to compose with";
}

// A step file replaced by a picture of another size is not that step, by
// undo, redo or a click on its row; a size the step had itself is taken.
TEST_F(FilterDocFixture, AStepFileOfAnotherSizeIsRefused)
{
    const struct {
        const char* name;
        int from, to;  // the current step, the step moved to
        // A plain function pointer per case, so each case can run its own move.
        void (*move)(CFilterDoc& doc, int to);
    } cases[] = {
        {"undo", 2, 1, [](CFilterDoc& d, int) { d.OnEditUndo(); }},
        {"redo", 1, 2, [](CFilterDoc& d, int) { d.OnEditRedo(); }},
        {"row click", 2, 0, [](CFilterDoc& d, int to) { d.OnJumpToStep(to); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeDoc();
        makeSteps(3);
        // Redo needs to start below the last step, so that case first jumps to step 1.
        if (c.from != 2)
            doc->OnJumpToStep(c.from);
        fakes.sink.messages.clear();
        std::unique_ptr<CFwImage> other(solidPicture(7, 5, 77));
        // The target step's file is replaced by a 7 x 5 picture, which no longer matches the size
        // that step was recorded with.
        ASSERT_TRUE(other->WriteRawImageFile(doc->MakeUndoFileName(c.to).c_str()));
        c.move(*doc, c.to);
        EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを開けませんでした。"});
        EXPECT_EQ(doc->m_nCurStep, c.from);
        EXPECT_EQ(ui.selected, c.from);
        EXPECT_EQ(firstByte(*doc->m_pImage), 10 * (c.from + 1));
        EXPECT_EQ(doc->m_pImage->width, 4);
        // Each case builds its own document over a new record.
        doc.reset();
    }

    // A step that changed the picture's size is read back at its own size.
    makeDoc();
    makeSteps(1);
    VelloqStep grow;
    grow.name = "grow";
    grow.method = [](CFwImage& image) {
        // The step's method replaces the 4 x 3 picture with a 7 x 5 one, so step 1 records the new
        // size and reading it back is accepted.
        std::unique_ptr<CFwImage> big(solidPicture(7, 5, 50));
        image.SetDisp(7, 5, big->dispPixels.data());
        return true;
    };
    ASSERT_TRUE(runVelloqStep(*doc, grow));
    doc->OnEditUndo();
    doc->OnEditRedo();
    EXPECT_EQ(doc->m_nCurStep, 1);
    EXPECT_EQ(doc->m_pImage->width, 7);
    EXPECT_EQ(firstByte(*doc->m_pImage), 50);
}

TEST_F(FilterDocFixture, AStepThatCannotBeWrittenLeavesTheHistoryAsItWas)
{
    makeDoc();
    makeSteps(3);
    // A folder where step file 3 would go: it cannot be opened for writing.
    fs::create_directory(work / "kox_temp_3.tmp");
    fakes.sink.messages.clear();
    const int changedBefore = ui.changed;
    EXPECT_FALSE(edit("lost", 99));
    EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを保存できませんでした。"});
    EXPECT_EQ(doc->m_nCurStep, 2);
    EXPECT_EQ(doc->m_nLastStep, 2);
    EXPECT_EQ(profile.getInt("counter", "temp_file", -9), 2);
    EXPECT_EQ(ui.rows.size(), 3u);
    EXPECT_EQ(ui.selected, 2);
    // The failed step reloads the current step's picture, so the grey level 99 is gone.
    EXPECT_EQ(firstByte(*doc->m_pImage), 30) << "the picture shows the current step again";
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    // No change is reported to the list when the step is not recorded.
    EXPECT_EQ(ui.changed, changedBefore);
    expectRestored();
    EXPECT_FALSE(fakes.host.visible) << "the progress display ends with the failed command";

    // A method that does not edit records nothing either.
    fs::remove(work / "kox_temp_3.tmp");
    VelloqStep refused;
    refused.name = "x";
    // Returning false tells the template not to record, even though the method changed a byte.
    refused.method = [](CFwImage& image) {
        image.dispPixels.data()[0] = 5;
        return false;
    };
    EXPECT_FALSE(runVelloqStep(*doc, refused));
    EXPECT_EQ(doc->m_nLastStep, 2);
    EXPECT_EQ(firstByte(*doc->m_pImage), 30);
    expectRestored();
    // No step file is written for a method that returned false.
    EXPECT_FALSE(fs::exists(work / "kox_temp_3.tmp"));
}

TEST_F(FilterDocFixture, TheStepWriterLeavesFrameAndProgressToTheCommand)
{
    makeDoc();
    CFwImage image;
    EXPECT_EQ(image.bytesPerPixel, 3);
    // A new image has none of these planes.
    for (const Plane* p : {&image.workPixels, &image.savePixels, &image.previewBackPixels, &image.previewDispPixels,
                           &image.dispPixels})
        EXPECT_FALSE(*p);
    const std::string path = (work / "step.tmp").string();
    EXPECT_FALSE(velloqWriteStepFile(image, path.c_str())) << "no display";
    EXPECT_FALSE(fs::exists(path));

    std::vector<BYTE> rows(32);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<BYTE>(i);
    image.SetDisp(5, 2, rows.data());
    // A longer file of 100 bytes is already at the path; writing must replace it whole, not leave
    // the tail.
    testing_support::writeBytes(path, std::vector<unsigned char>(100, 0xEE));
    ASSERT_TRUE(velloqWriteStepFile(image, path.c_str()));
    const unsigned char header[8] = {5, 0, 0, 0, 2, 0, 0, 0};
    std::vector<unsigned char> expected(sizeof header + rows.size()); // sized once: GCC 12 at -O2 misreads a growing insert as out of bounds
    std::copy(rows.begin(), rows.end(), std::copy(header, header + sizeof header, expected.begin()));
    EXPECT_EQ(testing_support::readBytes(path), expected) << "the longer old file is replaced";
    // The writer advances progress by the two rows but leaves the frame disabled and opens no
    // wait, both of which the command's template handles.
    EXPECT_EQ(fakes.host.pos, 2);
    EXPECT_TRUE(fakes.host.visible);
    EXPECT_FALSE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
}

// The program itself: without a record it does not start; with one its
// document and frame are Velloq's.
class FilterStart : public FilterDocFixture {
protected:
    // The working folder is saved here and put back in TearDown, since SetUp changes it.
    QString savedCwd = QDir::currentPath();
    void SetUp() override
    {
        FilterDocFixture::SetUp();
        // The app builds its own frame, so the logging list is removed.
        setDocumentUi(nullptr);
        fs::create_directories(dir.path() / "start");
        env.useProfileFolders(dir.path());
        // The program starts from an empty folder of its own, away from the work folder.
        QDir::setCurrent(QString::fromStdString((dir.path() / "start").string()));
    }
    void TearDown() override
    {
        QDir::setCurrent(savedCwd);
        FilterDocFixture::TearDown();
    }
};

TEST_F(FilterStart, WithoutARecordTheProgramDoesNotStart)
{
    {
        CDextrelApp app(program);
        // Without the record the document constructor refuses, so the app fails to start and keeps
        // no document.
        EXPECT_FALSE(app.InitInstance({}));
        EXPECT_EQ(app.document(), nullptr);
        EXPECT_EQ(fakes.sink.messages, Texts{"空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。"});
    }
    fakes.sink.messages.clear();
    writeRecord();
    CDextrelApp app(program);
    ASSERT_TRUE(app.InitInstance({}));
    // With the record the app's document and main window are the filter program's classes.
    EXPECT_NE(CFilterDoc::of(app.document()), nullptr);
    EXPECT_NE(dynamic_cast<CFilterFrame*>(app.mainWindow()), nullptr);
    // The record alone: the hand-over pictures are missing, the import says so.
    EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを開けませんでした。"});
    // The document is closed while the app is alive.
    app.CloseDocument();
}

} // namespace
