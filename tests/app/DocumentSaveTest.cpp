// Save by the keyboard in each real program after a file was named on the
// command line: only the layout program has a document to write; the others
// must leave the file as it was.
#include "CDextrelApp.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "FilterProgram.h"
#include "ImageFixtures.h"
#include "LayoutProgram.h"
#include "PictureFileTestSupport.h"
#include "ShapeFiles.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using testing_support::readBytes;
namespace fs = std::filesystem;

namespace {

class DocumentSave : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::InstalledFakes fakes;
    QString savedCwd = QDir::currentPath();
    fs::path start = dir.path() / "start";
    fs::path work = dir.path() / "work";
    testing_support::TestEnvironment env;

    void SetUp() override
    {
        fs::create_directories(start);
        fs::create_directories(work);
        env.useProgramFolders(dir.path());
        QDir::setCurrent(QString::fromStdString(start.string()));
    }
    void TearDown() override
    {
        QDir::setCurrent(savedCwd);
        imageTraits() = ImageTraits{};
    }
    // A 64 x 48 catch photo as a JPEG.
    std::string photo()
    {
        const testing_support::LoadedPictureLibrary library;
        CFwImage img;
        testing_support::setDisplay(img, 64, 48, [](int x, int r, int c) { return (x * 5 + r * 3 + c * 70) & 0xFF; });
        const std::string path = (start / "catch.jpg").string();
        EXPECT_TRUE(img.SaveFile(path.c_str(), 0));
        return path;
    }
    // The filter program's placement record: 800 x 600 canvas, no turn.
    void writeRecord()
    {
        // The last program out removed the folder: the layout program makes it again.
        fs::create_directories(work);
        std::vector<unsigned char> r(80, 0);
        auto i32 = [&r](int at, std::int32_t v) { std::memcpy(r.data() + at, &v, 4); };
        auto f64 = [&r](int at, double v) { std::memcpy(r.data() + at, &v, 8); };
        i32(0, 3), i32(4, 17), f64(8, 120.5), f64(16, 120.5), f64(32, 0.25), f64(40, 0.75);
        i32(56, 400), i32(60, 300), i32(64, 800), i32(68, 600), f64(72, 1.0);
        testing_support::writeBytes((work / "wbx_size.tmp").string(), r);
    }
    std::vector<std::string> startFolder() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(start))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void pressSave(CMainFrame* frame)
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
    }
};

TEST_F(DocumentSave, SaveKeepsAFileTheProgramHasNoFormatFor)
{
    const CutoutProgram scalmark;
    const FilterProgram velloq;
    const std::string path = photo();
    const std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 100u);
    struct Case {
        const ProgramTraits* program;
        int photoWidth;  // the catch photo opened from the command line; 0 none
    } cases[] = {{&scalmark, 5000}, {&velloq, 0}};
    for (const Case& c : cases) {
        const std::string name = c.program->executableName().toStdString();
        writeRecord();
        CDextrelApp app(*c.program);
        ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)})) << name;
        CFwImage* image = app.document()->m_pImage.get();
        if (c.photoWidth > 0) {
            ASSERT_NE(image, nullptr) << name;
            EXPECT_EQ(image->width, c.photoWidth);
        }
        pressSave(app.mainWindow());
        EXPECT_FALSE(app.DoSave(QString::fromStdString(path))) << name;
        EXPECT_EQ(readBytes(path), bytes) << name;
        EXPECT_EQ(startFolder(), std::vector<std::string>{"catch.jpg"}) << name;
        app.CloseDocument();
        app.ExitInstance();
    }
}

// The smallest sound layout document: a nameless base shape without points
// on an 8 x 6 canvas, with the given running shape number.
std::vector<unsigned char> smallestLayoutDocument(unsigned char counterTopByte)
{
    return {1, 0, 0, 0, 0, 0, 0, counterTopByte, 8, 0, 0, 0, 6, 0, 0, 0, 0, 1, 0, 0, 0,
            0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Saved by the keyboard, a layout named on the command line is written; one
// named through a symbolic link (into another folder) stays a link, and the
// file it leads to gets the new content.
TEST_F(DocumentSave, TheLayoutProgramStillWritesItsDocument)
{
    const LayoutProgram plakett;
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const struct {
        const char* name;
        fs::path file;         // the layout's own file
        const char* linkName;  // the name in the start folder, a link to it; null: none
    } cases[] = {
        {"the file itself", start / "shapes.wbx", nullptr},
        {"through a link", elsewhere / "kept.wbx", "link.wbx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::writeBytes(c.file.string(), smallestLayoutDocument(0));
        fs::path named = c.file;
        if (c.linkName) {
            named = start / c.linkName;
            fs::create_symlink(c.file, named);
        }
        const std::vector<unsigned char> before = readBytes(c.file.string());
        CDextrelApp app(plakett);
        ASSERT_TRUE(app.InitInstance({QString::fromStdString(named.string())}));
        pressSave(app.mainWindow());
        const std::vector<unsigned char> after = readBytes(c.file.string());
        EXPECT_GT(after.size(), 16u);
        EXPECT_NE(after, before) << "the base shape's points and the view's canvas are written";
        EXPECT_EQ(startFolder(), std::vector<std::string>{named.filename().string()});
        if (c.linkName) {
            EXPECT_TRUE(fs::is_symlink(named));
            EXPECT_EQ(fs::read_symlink(named), c.file);
            EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
        }
        app.CloseDocument();
        app.ExitInstance();
        fs::remove(named);
    }
}

// A running shape number near the largest int: the layout opens with it, and
// New's reset of the shape files ends at once and starts it again from 0.
TEST_F(DocumentSave, TheLargestShapeNumberOpensWithoutWaiting)
{
    const LayoutProgram plakett;
    const std::string path = (start / "counter.wbx").string();
    std::vector<unsigned char> bytes = smallestLayoutDocument(0x7F);
    bytes[4] = bytes[5] = bytes[6] = 0xFF;
    testing_support::writeBytes(path, bytes);
    CDextrelApp app(plakett);
    ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}));
    EXPECT_EQ(app.document()->m_nPointFileCount, 0x7FFFFFFF);
    ASSERT_TRUE(app.OnFileNew());
    EXPECT_GE(app.document()->m_nPointFileCount, 0);
    EXPECT_LE(app.document()->m_nPointFileCount, 1);
    app.CloseDocument();
    app.ExitInstance();
}

// A layout of `shapes` named shapes on an 8 x 6 canvas whose running shape
// number (1) is below its shape count, as the program's own encoder writes it.
std::string writeLayout(const fs::path& path, int shapes)
{
    DocumentFileData data;
    data.pointFileCount = 1;
    data.width = 8;
    data.height = 6;
    for (int i = 0; i < shapes; ++i) {
        ShapeRecord shape;
        shape.nameCp932 = "s"; // appended, not "s" + ...: that trips GCC 12's -Wrestrict at -O2
        shape.nameCp932 += std::to_string(i);
        shape.red = static_cast<std::uint8_t>(40 * i);
        for (const platform::Point p : {platform::Point{1, 1}, platform::Point{6, 1}, platform::Point{3, 4}}) {
            shape.geometry.outline.push_back(p);
            shape.geometry.outlineRed.push_back(0);
            shape.geometry.outlineGreen.push_back(0);
            shape.geometry.outlineBlue.push_back(0);
            shape.geometry.outlineFixed.push_back(0);
        }
        data.shapes.push_back(shape);
    }
    const std::string bytes = encodeDocumentFile(data);
    testing_support::writeBytes(path.string(), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return path.string();
}

// A layout named on the command line (the way the desktop opens one) is the
// document the program shows, and no shape's point file outlives the run:
// neither after a second layout replaced it, nor after New, nor at the end.
TEST_F(DocumentSave, ALayoutNamedOnTheCommandLineIsShownAndLeavesNoPointFiles)
{
    const LayoutProgram plakett;
    const QString five = QString::fromStdString(writeLayout(start / "five.wbx", 5));
    const QString two = QString::fromStdString(writeLayout(start / "two.wbx", 2));
    const auto pointFiles = [this] {
        int n = 0;
        if (fs::exists(work))
            for (const auto& e : fs::directory_iterator(work))
                n += e.path().filename().string().starts_with("point_");
        return n;
    };
    const struct {
        const char* name;
        QStringList arguments;
        bool thenNew;
        std::vector<std::string> shown;  // the shapes' names after the start
    } cases[] = {
        {"one layout", {five}, false, {"s0", "s1", "s2", "s3", "s4"}},
        {"a second one replaces it", {five, two}, false, {"s0", "s1"}},
        {"then New", {five}, true, {"背景"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CDextrelApp app(plakett);
            ASSERT_TRUE(app.InitInstance(c.arguments));
            if (c.thenNew) {
                ASSERT_TRUE(app.OnFileNew());
            }
            std::vector<std::string> names = app.document()->m_shapeNames;
            names.resize(std::min(names.size(), c.shown.size()));
            EXPECT_EQ(names, c.shown);
            EXPECT_LE(pointFiles(), static_cast<int>(app.document()->m_shapeNames.size()));
            app.CloseDocument();
            app.ExitInstance();
        }
        EXPECT_EQ(pointFiles(), 0);
        fs::create_directories(work);
    }
}

} // namespace
