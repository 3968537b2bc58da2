// Velloq's save (ID_FILE_SAVE_IMAGE_AS) and open (ID_FILE_OPEN_WORK_IMAGE): the
// extension rule, the option dialogs, what a failure leaves, the files written,
// the history of an open.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "EffectRunner.h"
#include "FilterProgram.h"
#include "HistoryDocTestSupport.h"
#include "PictureFileTestSupport.h"
#include "Profile.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "VelloqFile.h"
#include "ViewFixtures.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using views_testing::makePicture;

namespace {

// Each test gets a fresh temp folder with a "work" subfolder, a memory profile, a recording UI and
// a document holding a 37 x 21 picture. The save tests read the written file back from the temp
// folder.
class VelloqSave : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir exists before env takes dir.path() / "work",
    // and dir is destroyed after env.
    testing_support::TempDir dir;
    testing_support::InstalledFakes fakes;
    testing_support::LoadedPictureLibrary library;
    platform::MemoryProfile profile;
    history_testing::RecordingDocumentUi ui;
    std::unique_ptr<CDextrelDoc> doc;
    // Built from the path before SetUp runs; SetUp is what creates the folder on disk.
    testing_support::TestEnvironment env{dir.path() / "work"};

    void SetUp() override
    {
        fs::create_directories(dir.path() / "work");
        platform::setProfile(&profile);
        // It is static so the installed program outlives every test, while install() is still
        // called in each SetUp.
        static const FilterProgram program;
        program.install();
        // The UI is set before the document is made, and TearDown clears it only after the
        // document is destroyed.
        setDocumentUi(&ui);
        doc = std::make_unique<CDextrelDoc>();
        // Width and height differ, so a swap of the two fails the size checks.
        doc->m_pImage = makePicture(37, 21);
    }
    void TearDown() override
    {
        doc.reset();
        setDocumentUi(nullptr);
        setEffectProgram(nullptr);
        setDocumentVariant(nullptr);
        // Resets the shared image traits so one test's setting cannot reach the next.
        imageTraits() = ImageTraits{};
    }
    // Gives a path directly in the temp folder, beside "work" rather than inside it.
    std::string path(const std::string& name) const { return (dir.path() / name).string(); }
    std::vector<std::string> messages() const { return fakes.sink.messages; }
};

// The one message every failed save must show, and nothing more.
const std::string kSaveFailed = "ファイルを保存できませんでした。";

} // namespace

// Upper, lower and mixed case give the same type. Only the last extension counts: "foo.png.jpg"
// gives 0, and a dot in a folder name ("/a.b/foo") is no extension.
TEST(VelloqSaveType, JpgAndPngInAnyCaseAreAccepted)
{
    const struct {
        const char* path;
        int type;
    } cases[] = {{"/a/foo.png", 2}, {"/a/foo.jpg", 0}, {"/a/foo.JPG", 0}, {"/a/foo.Png", 2},
                 {"/a/foo.bmp", -1}, {"/a/foo.tif", -1}, {"/a/foo", -1}, {"/a.b/foo", -1}, {"/a/foo.png.jpg", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(velloqSaveType(c.path), c.type) << c.path;
}

// asked holds one letter per options dialog shown ('P' for PNG, 'J' for JPEG). The progress range
// equals the height, 21, and the frame must end enabled with no wait left open.
TEST_F(VelloqSave, PngAsksItsOptionsAndDecodesToThePicture)
{
    ui.savePath = path("foo.png");
    velloqOnFileSaveImage(*doc);
    EXPECT_EQ(library.options.asked, std::vector<char>{'P'});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(fakes.host.operation, "保存　：　”" + ui.savePath + "”");
    EXPECT_EQ(fakes.host.high, 21);
    EXPECT_EQ(fakes.host.pos, 21);  // one row step per row
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    EXPECT_TRUE(ui.rows.empty());  // no history step

    // Reads the file back with Qt and checks the four corners and one inner pixel against the
    // generated picture.
    const QImage png(QString::fromStdString(ui.savePath));
    ASSERT_EQ(png.size(), QSize(37, 21));
    for (auto [x, y] : {std::pair{0, 0}, {36, 0}, {0, 20}, {36, 20}, {17, 9}})
        EXPECT_EQ(views_testing::at(png, x, y), views_testing::pictureRgb(x, y)) << x << "," << y;
}

// A camera's upper-case name is saved in the type it names.
TEST_F(VelloqSave, UpperCaseExtensionsSaveTheirType)
{
    for (const auto& [name, asked] : {std::pair{"IMG_0001.JPG", 'J'}, std::pair{"Print.Png", 'P'}}) {
        SCOPED_TRACE(name);
        // Cleared each round, so asked holds only this save's dialog.
        library.options.asked.clear();
        ui.savePath = path(name);
        velloqOnFileSaveImage(*doc);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(library.options.asked, std::vector<char>{asked});
        EXPECT_EQ(QImage(QString::fromStdString(ui.savePath)).size(), QSize(37, 21));
    }
}

TEST_F(VelloqSave, InterlaceTickedWritesAnInterlacedPng)
{
    // 1 is the PNG dialog's interlace choice.
    library.options.png = 1;
    ui.savePath = path("i.png");
    velloqOnFileSaveImage(*doc);
    const auto bytes = testing_support::readBytes(ui.savePath);
    // IHDR's interlace byte is at 8 (signature) + 4 (length) + 4 (type) + 12 = 28, so at least 29
    // bytes are needed.
    ASSERT_GT(bytes.size(), 29u);
    EXPECT_EQ(bytes[28], 1);  // IHDR interlace method: Adam7
}

TEST_F(VelloqSave, JpegKeepsThePictureWithinAPsnrBound)
{
    doc->m_pImage = makePicture(64, 48);
    library.options.jpeg = platform::JpegSaveChoice{90, 1};
    ui.savePath = path("foo.jpg");
    velloqOnFileSaveImage(*doc);
    EXPECT_EQ(library.options.asked, std::vector<char>{'J'});
    const QImage jpg = QImage(QString::fromStdString(ui.savePath)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(jpg.size(), QSize(64, 48));
    // se sums squared errors over the three channels of each QRgb, at shifts 0, 8 and 16.
    double se = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb a = jpg.pixel(x, y), b = views_testing::pictureRgb(x, y);
            for (int s : {0, 8, 16}) {
                const double d = static_cast<double>((a >> s) & 0xFF) - static_cast<double>((b >> s) & 0xFF);
                se += d * d;
            }
        }
    // MSE is se over 64 * 48 * 3 = 9216 samples. A result above 35 dB means MSE is below 65025 /
    // 10^3.5, about 20.6.
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / (se / (64.0 * 48.0 * 3.0)));
    EXPECT_GT(psnr, 35.0);
}

TEST_F(VelloqSave, FailuresShowTheMessageAndLeaveTheFileAlone)
{
    // Existing targets with known bytes show whether a failed save has touched them.
    testing_support::writeBytes(path("keep.jpg"), {1, 2, 3});
    testing_support::writeBytes(path("keep.png"), {4, 5, 6});
    // Unsupported extensions fail before any dialog. A cancelled options dialog (nullopt) fails
    // after asking once.
    const struct {
        const char* name;
        bool cancelJpeg, cancelPng;
        std::vector<char> asked;
    } cases[] = {{"foo.gif", false, false, {}},
                 {"foo.bmp", false, false, {}},
                 {"keep.jpg", true, false, {'J'}},
                 {"keep.png", false, true, {'P'}}};
    for (const auto& c : cases) {
        fakes.sink.messages.clear();
        library.options.asked.clear();
        // The dialog not under test gets a valid answer, so only the chosen cancel can cause the
        // failure.
        library.options.jpeg = c.cancelJpeg ? std::nullopt : std::optional(platform::JpegSaveChoice{75, 0});
        library.options.png = c.cancelPng ? std::nullopt : std::optional(0);
        // An empty result means the target did not exist, and then it must still not exist
        // afterwards.
        const auto before = fs::exists(path(c.name)) ? testing_support::readBytes(path(c.name)) : std::vector<unsigned char>{};
        ui.savePath = path(c.name);
        velloqOnFileSaveImage(*doc);
        EXPECT_EQ(messages(), std::vector<std::string>{kSaveFailed}) << c.name;
        EXPECT_EQ(library.options.asked, c.asked) << c.name;
        if (before.empty())
            EXPECT_FALSE(fs::exists(path(c.name))) << c.name;
        else
            EXPECT_EQ(testing_support::readBytes(path(c.name)), before) << c.name;
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
    }
    // Nothing stray beside the targets.
    int files = 0;
    // Counts the temp folder's top-level entries, so a leftover partial or temporary file would
    // raise the count.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 3);  // work, keep.jpg, keep.png
}

TEST_F(VelloqSave, AFolderThatCannotBeWrittenIsAFailure)
{
    // The "missing" subfolder is never created, so the file cannot be written there.
    ui.savePath = path("missing/foo.png");
    velloqOnFileSaveImage(*doc);
    EXPECT_EQ(messages(), std::vector<std::string>{kSaveFailed});
}

// A saved 37-wide file, opened over a 5 x 4 picture, must replace it and record exactly one row,
// step 0, named after the file's leaf name.
TEST_F(VelloqSave, OpenAddsAStepNamedAfterTheFile)
{
    ui.savePath = path("picture.png");
    velloqOnFileSaveImage(*doc);
    doc->m_pImage = makePicture(5, 4);
    ui.openPath = ui.savePath;
    velloqOnFileOpenImage(*doc);
    ASSERT_EQ(ui.rows, std::vector<std::string>{"ファイルを開く（picture.png）"});
    EXPECT_EQ(doc->m_nCurStep, 0);
    EXPECT_EQ(doc->m_pImage->width, 37);
    EXPECT_EQ(fakes.host.operation, "ファイルを開く　：　”" + ui.openPath + "”");
    EXPECT_GE(ui.replaced, 1);
    EXPECT_TRUE(fs::exists(doc->MakeUndoFileName(0)));
}

// The two opens make steps 0 and 1, and moving the current step back to 0 leaves step 1 as a redo
// step. A failed open must keep that step, its undo file, both rows and the very same picture
// object.
TEST_F(VelloqSave, AFailedOpenKeepsThePictureAndTheRedoSteps)
{
    ui.savePath = path("a.png");
    velloqOnFileSaveImage(*doc);
    ui.openPath = ui.savePath;
    velloqOnFileOpenImage(*doc);
    velloqOnFileOpenImage(*doc);
    ASSERT_EQ(doc->m_nLastStep, 1);
    doc->m_nCurStep = 0;  // one step undone
    CFwImage* picture = doc->m_pImage.get();
    // Four bytes that do not form a valid PNG.
    testing_support::writeBytes(path("broken.png"), {1, 2, 3, 4});
    ui.openPath = path("broken.png");
    velloqOnFileOpenImage(*doc);
    EXPECT_EQ(messages(), std::vector<std::string>{"ファイルを開けませんでした。"});
    EXPECT_EQ(doc->m_pImage, picture);
    EXPECT_EQ(doc->m_nLastStep, 1);
    EXPECT_TRUE(fs::exists(doc->MakeUndoFileName(1)));
    EXPECT_EQ(ui.rows.size(), 2u);
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
}
