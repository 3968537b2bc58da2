#include "SingleInstance.h"
#include "ProgramStarter.h"
#include "ShellRegistration.h"

#include "TempDir.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

using testing_support::TempDir;

namespace {

QString qpath(const TempDir& dir)
{
    return QString::fromStdString(dir.path().string());
}

// Delivers events until done() or a generous failsafe.
template <class Done>
void pumpUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

TEST(SingleInstanceTest, SecondStartActivatesTheFirstAndOtherProgramsAreApart)
{
    TempDir dir;
    // A socket file left by a crashed run does not stop the first start.
    QFile stale(qpath(dir) + QStringLiteral("/Plakett.sock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    platform::SingleInstance first(qpath(dir), QStringLiteral("Plakett"));
    ASSERT_TRUE(first.acquire());
    int activations = 0;
    QObject::connect(&first, &platform::SingleInstance::activationRequested, [&] { ++activations; });

    platform::SingleInstance second(qpath(dir), QStringLiteral("Plakett"));
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.activateRunning());
    pumpUntil([&] { return activations > 0; });
    EXPECT_EQ(activations, 1);

    platform::SingleInstance other(qpath(dir), QStringLiteral("Velloq"));
    EXPECT_TRUE(other.acquire());
}

TEST(SingleInstanceTest, GivesUpWhenTheFirstNeverListensAndTakesOverAStaleLock)
{
    TempDir dir;
    QLockFile held(qpath(dir) + QStringLiteral("/Scalmark.lock"));
    ASSERT_TRUE(held.tryLock(0));
    platform::SingleInstance second(qpath(dir), QStringLiteral("Scalmark"));
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.activateRunning(100));

    // A lock whose process is gone (pid that cannot run) is taken over.
    held.unlock();
    QFile dead(qpath(dir) + QStringLiteral("/Velloq.lock"));
    ASSERT_TRUE(dead.open(QIODevice::WriteOnly));
    dead.write("2147483646\nVelloq\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    dead.close();
    platform::SingleInstance later(qpath(dir), QStringLiteral("Velloq"));
    EXPECT_TRUE(later.acquire());
}

namespace {

// A folder with a space in its name beside the test program, where nobody
// but the user and root may write (unlike the temporary folder): the place
// an installed program lives. Removed with everything in it.
class ProgramsFolder {
public:
    ProgramsFolder()
    {
        // Beside the test program, or in the home folder when the build lies in
        // a folder others may write to (a checkout under /tmp).
        for (const QString& base : {QCoreApplication::applicationDirPath(), QDir::homePath()}) {
            std::string tmpl = QFile::encodeName(base).toStdString() + "/my programs-XXXXXX";
            if (!::mkdtemp(tmpl.data()))
                continue;
            path_ = tmpl;
            std::filesystem::permissions(path_, std::filesystem::perms(0755));
            const bool safe = !platform::registrableExecutable(program(QStringLiteral("probe"))).isEmpty();
            std::error_code ec;
            std::filesystem::remove_all(path_ / "probe", ec);
            if (safe)
                return;
            std::filesystem::remove_all(path_, ec);
        }
        std::abort();
    }
    ~ProgramsFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ProgramsFolder(const ProgramsFolder&) = delete;
    ProgramsFolder& operator=(const ProgramsFolder&) = delete;
    QString path() const { return QString::fromStdString(path_.string()); }
    // An executable file Velloq in the folder sub made here.
    QString program(const QString& sub) const
    {
        const QString folder = path() + QLatin1Char('/') + sub;
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Velloq"));
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n");
        file.close();
        std::filesystem::permissions(file.fileName().toStdString(), std::filesystem::perms(0755));
        return file.fileName();
    }

private:
    std::filesystem::path path_;
};

platform::DocumentTypeRegistration velloqAt(const QString& executable)
{
    return {QStringLiteral("Dextrel.Document"), QStringLiteral("Dexl Document"), QStringLiteral(".dxl"),
            QStringLiteral("Velloq"), executable, QByteArray("<svg/>")};
}

} // namespace

TEST(ShellRegistrationTest, WritesMimePackageAndDesktopEntryAndFailsQuietly)
{
    TempDir dir;
    const ProgramsFolder programs;
    testing_support::ScopedVariable dataHome("XDG_DATA_HOME", qpath(dir).toStdString());
    const platform::DocumentTypeRegistration reg = velloqAt(programs.program(QStringLiteral("bin")));
    EXPECT_TRUE(platform::registerDocumentType(reg));
    QFile mime(qpath(dir) + QStringLiteral("/mime/packages/quenvale-dextrel-document.xml"));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray package = mime.readAll();
    EXPECT_TRUE(package.contains("type=\"application/x-dextrel-document\""));
    EXPECT_TRUE(package.contains("pattern=\"*.dxl\""));
    QFile entry(qpath(dir) + QStringLiteral("/applications/quenvale-velloq.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray desktop = entry.readAll();
    EXPECT_TRUE(desktop.contains("Exec=\"" + reg.executable.toUtf8() + "\" %f\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("MimeType=application/x-dextrel-document;\n"));
    EXPECT_TRUE(desktop.contains("Icon=quenvale-velloq\n"));
    QFile icon(qpath(dir) + QStringLiteral("/icons/hicolor/scalable/apps/quenvale-velloq.svg"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    EXPECT_EQ(icon.readAll(), QByteArray("<svg/>"));

    // A data folder that cannot be made: nothing written, nothing thrown.
    QFile blocker(qpath(dir) + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dataHome.set((qpath(dir) + QStringLiteral("/blocker")).toStdString().c_str());
    EXPECT_FALSE(platform::registerDocumentType(reg));
}

// The desktop entry outlives the run: a program run from where another user
// could later put a program of theirs at its path is never registered, or a
// double-click on a document would run that program. The entry names the
// program itself, never a link to it.
TEST(ShellRegistrationTest, OnlyAProgramNobodyElseCanReplaceIsRegistered)
{
    const ProgramsFolder programs;
    enum Changed { Nothing, FileMode, FolderMode, FileOwner, FolderOwner };
    const struct {
        const char* name;
        const char* sub;     // the program's folder
        Changed changed;
        const char* entry;   // what is changed: the file, or a folder above it
        unsigned mode;
        bool registered;
    } cases[] = {
        {"a folder of the user's", "mine", Nothing, "", 0, true},
        {"a shared temporary folder", "tmp", FolderMode, "tmp", 01777, false},
        {"a folder everyone may write to", "open", FolderMode, "open", 0777, false},
        {"a folder the group may write to", "group", FolderMode, "group", 0775, false},
        {"a folder below a shared one", "shared/mine", FolderMode, "shared", 01777, false},
        {"a program file others may write to", "loose", FileMode, "loose/Velloq", 0757, false},
        {"another user's program", "theirs", FileOwner, "theirs/Velloq", 0, false},
        {"another user's folder", "their folder", FolderOwner, "their folder", 0, false},
        {"a folder above of another user's", "above/mine", FolderOwner, "above", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string entry = (programs.path() + QLatin1Char('/') + QString::fromUtf8(c.entry)).toStdString();
        const QString executable = programs.program(QString::fromUtf8(c.sub));
        if (c.changed == FileMode || c.changed == FolderMode) {
            std::filesystem::permissions(entry, std::filesystem::perms(c.mode));
        } else if (c.changed == FileOwner || c.changed == FolderOwner) {
            if (::geteuid() != 0)
                continue; // another user's entry can only be made as root
            ASSERT_EQ(::chown(entry.c_str(), 65534, 65534), 0);
        }
        TempDir data;
        const testing_support::ScopedVariable dataHome("XDG_DATA_HOME", qpath(data).toStdString());
        EXPECT_EQ(platform::registerDocumentType(velloqAt(executable)), c.registered);
        EXPECT_EQ(QFile::exists(qpath(data) + QStringLiteral("/applications/quenvale-velloq.desktop")), c.registered);
        EXPECT_EQ(QFile::exists(qpath(data) + QStringLiteral("/mime/packages/quenvale-dextrel-document.xml")),
                  c.registered);
    }
    TempDir data;
    const testing_support::ScopedVariable dataHome("XDG_DATA_HOME", qpath(data).toStdString());
    EXPECT_FALSE(platform::registerDocumentType(velloqAt(programs.path() + QStringLiteral("/gone/Velloq"))));

    // Named through a link in a shared folder, the program itself is
    // registered: the link could be changed under the entry.
    TempDir shared;
    const QString real = programs.program(QStringLiteral("linked"));
    const QString link = qpath(shared) + QStringLiteral("/Velloq");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_TRUE(platform::registerDocumentType(velloqAt(link)));
    QFile entry(qpath(data) + QStringLiteral("/applications/quenvale-velloq.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\"" + real.toUtf8() + "\" %f\n"));
}

TEST(ProgramStarterTest, StartsAProgramOfTheStartFolderOnly)
{
    TempDir dir;
    EXPECT_FALSE(platform::startProgram(qpath(dir), QStringLiteral("Plakett")));
    const QString script = qpath(dir) + QStringLiteral("/Velloq");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\ntouch started\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(platform::startProgram(qpath(dir), QStringLiteral("Velloq")));
    // The program runs in the start folder.
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(qpath(dir) + QStringLiteral("/started")) && clock.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(qpath(dir) + QStringLiteral("/started")));
}

// A program planted in the current folder or on the search path is never
// what a hand-over starts, and the programs' folder is the executable's,
// wherever the program was started from.
TEST(ProgramStarterTest, PlantedProgramsInTheCurrentFolderOrOnThePathNeverRun)
{
    TempDir dir;
    const QString planted = qpath(dir) + QStringLiteral("/planted");
    ASSERT_TRUE(QDir().mkpath(planted));
    QFile script(planted + QStringLiteral("/Plakett"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\ntouch '" + qpath(dir).toStdString() + "/planted-ran'\n").c_str());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString savedCwd = QDir::currentPath();
    QDir::setCurrent(planted);
    const testing_support::ScopedVariable searchPath("PATH", (planted + ':' + qEnvironmentVariable("PATH")).toStdString());

    const struct {
        QString folder, executable;
    } cases[] = {
        {QString(), QStringLiteral("Plakett")},
        {QStringLiteral("."), QStringLiteral("Plakett")},
        {QStringLiteral("../planted"), QStringLiteral("Plakett")},
        {qpath(dir) + QStringLiteral("/missing"), QStringLiteral("Plakett")},
        {qpath(dir), QStringLiteral("planted/Plakett")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(platform::startProgram(c.folder, c.executable)) << c.folder.toStdString();
    const QString folder = platform::programFolder();
    QDir::setCurrent(savedCwd);

    EXPECT_FALSE(QFile::exists(qpath(dir) + QStringLiteral("/planted-ran")));
    EXPECT_EQ(folder, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    platform::setProgramFolderForTesting(planted);
    EXPECT_EQ(platform::programFolder(), planted);
    platform::setProgramFolderForTesting(QString());
    EXPECT_EQ(platform::programFolder(), folder);
}

// A page opens only when the desktop's opener says it did: one that exits with
// a failure (xdg-open exits 3 when no browser is installed) is reported as
// such, one that stays running (a viewer in the foreground) counts as shown,
// and an opener planted in the current folder through a relative entry of the
// search path never runs.
TEST(ProgramStarterTest, APageOpensOnlyWhenTheDesktopsOpenerSucceeds)
{
    TempDir dir;
    const QString opened = qpath(dir) + QStringLiteral("/opened");
    auto writeOpener = [&](const QString& folder, const std::string& body) {
        QDir().mkpath(folder);
        QFile script(folder + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.toStdString() + "'\n" + body).c_str());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    writeOpener(qpath(dir) + QStringLiteral("/planted"), "exit 0\n");
    const QString savedCwd = QDir::currentPath();
    testing_support::ScopedVariable searchPath("PATH", qEnvironmentVariable("PATH").toStdString());
    QDir::setCurrent(qpath(dir));
    const struct {
        const char* name;
        std::string body; // of the opener in the absolute folder; empty: none there
        bool result;
    } cases[] = {
        {"opener hands the page on", "exit 0\n", true},
        {"no browser installed", "exit 3\n", false},
        {"killed", "kill -9 $$\n", false},
        {"viewer in the foreground", "/bin/sleep 10\n", true},
        {"only the planted one", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(opened);
        const QString folder = qpath(dir) + QStringLiteral("/desktop-") + QString::number(&c - cases);
        if (!c.body.empty())
            writeOpener(folder, c.body);
        searchPath.set(("planted:" + folder).toStdString().c_str());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(platform::openPage(qpath(dir) + QStringLiteral("/ページ.htm")), c.result);
        EXPECT_LT(clock.elapsed(), 8000);
        QFile note(opened);
        if (c.body.empty()) {
            EXPECT_FALSE(note.exists());
            continue;
        }
        ASSERT_TRUE(note.open(QIODevice::ReadOnly));
        EXPECT_EQ(QUrl::fromEncoded(note.readAll().trimmed()).toLocalFile(), qpath(dir) + QStringLiteral("/ページ.htm"));
    }
    QDir::setCurrent(savedCwd);
}
