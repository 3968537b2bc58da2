/*
 * Starts the application object on each of the three program trait sets and checks what a start
 * leaves behind: the main window, the document, desktop registration, the settings file, the
 * recent-file list and the shared work folder. CountingProgram forwards every trait of a real
 * program but builds a CountingWindow, so each test can count the view's initial updates through
 * an int it owns. AppFixture points the profile, data and work folders at a temporary directory,
 * starts from its start subfolder and restores the current folder afterwards. The last two tests
 * build no CDextrelApp and read only the programs' texts.
 */
#include "CAboutDlg.h"
#include "CDextrelApp.h"
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "FilterProgram.h"
#include "LayoutProgram.h"
#include "CMainFrame.h"
#include "ResourceIds.h"
#include "ShellRegistration.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Replaces the frame's OnInitialUpdate with a counter held by reference, so the int must outlive
// the window; drop opens the protected dropEvent to the tests.
class CountingWindow : public CMainFrame {
public:
    explicit CountingWindow(int& updates) : CMainFrame(FrameTraits()), updates_(updates) {}
    void OnInitialUpdate() override { ++updates_; }
    void drop(QDropEvent* event) { dropEvent(event); }

private:
    int& updates_;
};

// A real program's resources with a frame that counts the view's initial updates.
class CountingProgram : public ProgramTraits {
public:
    // Both references are kept, not copied: the real program and the counter must outlive this
    // object and every frame it creates.
    CountingProgram(const ProgramTraits& real, int& updates) : real_(real), updates_(updates) {}
    QString executableName() const override { return real_.executableName(); }
    const platform::StringTable& strings() const override { return real_.strings(); }
    const DocumentVariant& documentVariant() const override { return real_.documentVariant(); }
    AboutTexts aboutTexts() const override { return real_.aboutTexts(); }
    QString windowTitle() const override { return real_.windowTitle(); }
    void install() const override { real_.install(); }
    std::unique_ptr<CMainFrame> createFrame() const override
    {
        auto frame = std::make_unique<CountingWindow>(updates_);
        frame->Create();
        return frame;
    }

private:
    const ProgramTraits& real_;
    int& updates_;
};

// Private profile, data and work folders, started from a private start folder.
class AppFixture : public ::testing::Test {
protected:
    TempDir dir;
    testing_support::InstalledFakes fakes;
    // Captured when the fixture is constructed, before SetUp moves into the start folder, so
    // TearDown can go back.
    QString savedCwd = QDir::currentPath();
    CutoutProgram cutout;
    LayoutProgram layout;
    FilterProgram filter;
    testing_support::TestEnvironment env;

    void SetUp() override
    {
        fs::create_directories(dir.path() / "start");
        // The tests below find the config, data and work folders directly under dir, which is
        // where this points the program's folders.
        env.useProgramFolders(dir.path());
        // Starting from a folder of its own shows that the application takes the program's folder,
        // not the current one, as its start folder.
        QDir::setCurrent(QString::fromStdString((dir.path() / "start").string()));
    }
    void TearDown() override
    {
        QDir::setCurrent(savedCwd);
        // A global image setting is set back to 0 so that a value left by one test does not reach
        // the next.
        imageTraits().resetBytesPerPixel = 0;
    }
    QString file(const char* name)
    {
        const std::string path = (dir.path() / "start" / name).string();
        // A ".wbx" is read as a layout document: the smallest sound one, a
        // nameless base shape without points on an 8 x 6 canvas.
        const std::vector<unsigned char> wbx{1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 6, 0, 0, 0, 0, 1, 0, 0, 0,
                                             0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Any name not ending in .wbx gets a one-byte file instead, so the file exists whatever
        // its extension.
        testing_support::writeBytes(path, path.ends_with(".wbx") ? wbx : std::vector<unsigned char>{0});
        return QString::fromStdString(path);
    }
    QSettings ini(const char* app)
    {
        // The settings file that a program of this name writes under the temporary config folder,
        // read as INI.
        return QSettings(QString::fromStdString((dir.path() / "config" / "Quenvale" / app).string()) + ".ini",
                         QSettings::IniFormat);
    }
};

} // namespace

TEST_F(AppFixture, PlainStartMakesAnEmptyDocumentInAMaximisedTitledWindow)
{
    int updates = 0;
    const CountingProgram program(cutout, updates);
    {
        CDextrelApp app(program);
        EXPECT_EQ(AfxGetApp(), &app);
        ASSERT_TRUE(app.InitInstance({}));
        // One initial update: the empty document's, with no file named.
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(g_pDoc, app.document());
        EXPECT_EQ(app.mainWindow()->windowTitle(), QStringLiteral("Scalmark"));
        EXPECT_TRUE(app.mainWindow()->windowState() & Qt::WindowMaximized);
        // The programs' folder, not the current one it was started from.
        EXPECT_EQ(app.m_strStartDir, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
        EXPECT_EQ(app.document()->m_pImage, nullptr);
        // Registered with the desktop only when nobody but the user and root
        // could replace the test program; a checkout under /tmp is not such a
        // place. registration.sh (tests/programs) makes both situations.
        const QString program = QCoreApplication::applicationFilePath();
        // The expectation follows whatever registrableExecutable decides for the running test
        // program, so the test holds wherever the checkout lives.
        const bool registrable = !platform::registrableExecutable(program).isEmpty();
        for (const char* entry : {"applications/quenvale-scalmark.desktop",
                                  "mime/packages/quenvale-dextrel-document.xml"})
            EXPECT_EQ(fs::exists(dir.path() / "data" / entry), registrable)
                << entry << (registrable ? " is missing for " : " is written, yet others may replace ")
                << program.toStdString();
        // The document is closed and the instance exited while app is alive; the closing brace
        // then destroys app, after which the settings file and the work folder are checked.
        app.CloseDocument();
        EXPECT_EQ(g_pDoc, nullptr);
        app.ExitInstance();
    }
    EXPECT_TRUE(fs::exists(dir.path() / "config" / "Quenvale" / "Scalmark.ini"));
    EXPECT_FALSE(fs::exists(dir.path() / "work")) << "the last program out removes the work folder";
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST_F(AppFixture, CommandLineFilesOpenInTurnAndTheLastOneIsTheDocument)
{
    // updates counts initial updates: each file that is not already the document opens and adds
    // one, so a, b, a gives three because a is opened again after b replaced it.
    struct Case {
        std::vector<const char*> files;
        int updates;
    } cases[] = {
        {{"a.wbx"}, 1},         // opened once, then only activated
        {{"a.wbx", "b.wbx"}, 2},
        {{"a.wbx", "b.wbx", "a.wbx"}, 3},
    };
    for (const Case& c : cases) {
        int updates = 0;
        const CountingProgram program(layout, updates);
        QStringList args;
        for (const char* name : c.files)
            args << file(name);
        {
            CDextrelApp app(program);
            ASSERT_TRUE(app.InitInstance(args));
            EXPECT_EQ(updates, c.updates) << args.join(' ').toStdString();
            EXPECT_EQ(app.documentPath(), args.last());
            EXPECT_EQ(app.mainWindow()->windowTitle(), QStringLiteral("ScalmarkL"));
            EXPECT_EQ(app.recentFiles().files().front(), args.last().toStdString());
            app.CloseDocument();
            app.ExitInstance();
        }
        // Read after ExitInstance and the app's destruction: the recent list has reached the
        // settings file with the last file first.
        EXPECT_EQ(ini("ScalmarkL").value("Recent File List/File1").toString(), args.last());
    }
}

TEST_F(AppFixture, DroppedFileOpensAsTheDocument)
{
    int updates = 0;
    const CountingProgram program(filter, updates);
    CDextrelApp app(program);
    ASSERT_TRUE(app.InitInstance({}));
    const QString dropped = file("dropped.dxl");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The cast holds because CountingProgram::createFrame made this window.
    static_cast<CountingWindow*>(app.mainWindow())->drop(&drop);
    EXPECT_EQ(app.documentPath(), dropped);
    // Two updates: one for the empty document at start and one for the dropped file.
    EXPECT_EQ(updates, 2);
}

TEST_F(AppFixture, AFileThatCannotBeOpenedEndsTheStart)
{
    int updates = 0;
    const CountingProgram program(cutout, updates);
    CDextrelApp app(program);
    const QString missing = QString::fromStdString((dir.path() / "start" / "missing.dxl").string());
    // The start fails on its own account, not as a second instance, with exactly one message that
    // names the path and no view update at all.
    EXPECT_FALSE(app.InitInstance({missing}));
    EXPECT_FALSE(app.endedAsSecondInstance());
    ASSERT_EQ(fakes.sink.messages.size(), 1u);
    EXPECT_NE(fakes.sink.messages[0].find(missing.toStdString()), std::string::npos);
    EXPECT_EQ(updates, 0);
}

TEST_F(AppFixture, SecondStartOfTheSameProgramEndsAndOthersStillStart)
{
    int updates = 0;
    const CountingProgram velloq(filter, updates);
    const CountingProgram scalmark(cutout, updates);
    CDextrelApp first(velloq);
    ASSERT_TRUE(first.InitInstance({}));
    CDextrelDoc* doc = first.document();
    {
        // A second start of the same program while the first runs returns false, creates no
        // document and leaves the global document pointing at the first one's.
        CDextrelApp second(velloq);
        EXPECT_FALSE(second.InitInstance({}));
        EXPECT_TRUE(second.endedAsSecondInstance());
        EXPECT_EQ(second.document(), nullptr);
        EXPECT_EQ(g_pDoc, doc);
    }
    // A different program still starts next to both, so the single-instance check is kept per
    // program, not for the whole work folder.
    CDextrelApp other(scalmark);
    EXPECT_TRUE(other.InitInstance({}));
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST_F(AppFixture, AHijackedWorkFolderIsRefused)
{
    fs::create_directory(dir.path() / "elsewhere");
    // The work folder is a link to a real folder, which the start refuses with the symbolic-link
    // status and one message.
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "work");
    int updates = 0;
    const CountingProgram program(layout, updates);
    CDextrelApp app(program);
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_EQ(app.document(), nullptr);
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{platform::workFolderRefusalText(
                                       platform::WorkFolderStatus::SymbolicLink, (dir.path() / "work").string())});
    EXPECT_TRUE(fs::exists(dir.path() / "elsewhere")) << "the folder behind the link is left alone";
}

// A lock planted as a link while the work folder was open to others would
// end every start at once, silently, as if the program already ran: the
// folder is refused with the message instead, and what was planted stays.
TEST_F(AppFixture, APlantedLockRefusesTheWorkFolder)
{
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    // The link points nowhere; its mere presence under the lock's name is refused as a foreign
    // entry rather than read as a running program.
    fs::create_symlink("/nowhere", work / "Scalmark.lock");
    int updates = 0;
    const CountingProgram program(cutout, updates);
    CDextrelApp app(program);
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_FALSE(app.endedAsSecondInstance());
    EXPECT_EQ(app.document(), nullptr);
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{platform::workFolderRefusalText(
                                       platform::WorkFolderStatus::ForeignEntry, work.string())});
    EXPECT_TRUE(fs::is_symlink(work / "Scalmark.lock"));
}

// Scalmark ends while Plakett (its mark held here) still reads the hand-over:
// the files stay; the last program out empties the folder and removes it.
TEST_F(AppFixture, HandOverFilesStayWhileAnotherProgramRuns)
{
    const fs::path work = dir.path() / "work";
    const char* const handOver[] = {"wux_image.tmp", "wux_mask.tmp", "wux_pts.tmp", "wux_background.tmp",
                                    "wbx_size.tmp"};
    int updates = 0;
    const CountingProgram scalmark(cutout, updates);
    // A mark held in the work folder under another program's name, as that program would hold it
    // while running.
    platform::ProgramMark plakett;
    {
        CDextrelApp app(scalmark);
        ASSERT_TRUE(app.InitInstance({}));
        ASSERT_TRUE(plakett.take(work.string(), "Plakett"));
        for (const char* name : handOver)
            testing_support::writeBytes((work / name).string(), {1});
        app.CloseDocument();
        app.ExitInstance();
    }
    for (const char* name : handOver)
        EXPECT_TRUE(fs::exists(work / name)) << name;

    // With the mark released, the next run of the cutout program is the last out and removes the
    // folder with its hand-over files.
    plakett.release();
    {
        CDextrelApp app(scalmark);
        ASSERT_TRUE(app.InitInstance({}));
        app.CloseDocument();
        app.ExitInstance();
    }
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST(AboutBoxTest, EachProgramShowsItsOwnTexts)
{
    const CutoutProgram cutout;
    const LayoutProgram layout;
    const FilterProgram filter;
    // An empty QString stands for an empty caption or an absent version; the version line must be
    // hidden exactly when the version is empty.
    struct Case {
        const ProgramTraits& program;
        QString caption, name, version;
    } cases[] = {
        {cutout, QStringLiteral("バージョン情報"), QStringLiteral("Scalmark 1.3.0"), QString()},
        {layout, QString(), QStringLiteral("レイアウトアプリケーション"), QStringLiteral("バージョン 1")},
        {filter, QStringLiteral("バージョン情報"), QStringLiteral("Velloq 魚拓フィルター"), QStringLiteral("バージョン 1")},
    };
    for (const Case& c : cases) {
        CAboutDlg dlg(c.program.aboutTexts());
        EXPECT_EQ(dlg.windowTitle(), c.caption);
        EXPECT_EQ(dlg.nameLine()->text(), c.name);
        EXPECT_EQ(dlg.versionLine()->text(), c.version);
        EXPECT_EQ(dlg.versionLine()->isHidden(), c.version.isEmpty());
    }
}

TEST(DocTemplateTest, TemplateStringGivesTheRegisteredType)
{
    const LayoutProgram layout;
    // The main frame's string resource holds the document template fields, which parse splits into
    // the window title, the file extension and the registered type's id and name.
    const DocTemplateFields f = DocTemplateFields::parse(layout.string(IDR_MAINFRAME));
    EXPECT_EQ(f.windowTitle, QStringLiteral("Wimbrel"));
    EXPECT_EQ(f.filterExt, QStringLiteral(".wbx"));
    EXPECT_EQ(f.regFileTypeId, QStringLiteral("Wimbrel.Document"));
    EXPECT_EQ(f.regFileTypeName, QStringLiteral("Wimbrelイメージ"));
    const FilterProgram filter;
    // The filter program's template carries the shared document type id; its traits give the
    // window title separately.
    EXPECT_EQ(DocTemplateFields::parse(filter.string(IDR_MAINFRAME)).regFileTypeId, QStringLiteral("Dextrel.Document"));
    EXPECT_EQ(filter.windowTitle(), QStringLiteral("ScalmarkF"));
}
