#include "ProgramStarter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {
ProgramStartHook g_startHook = nullptr;
QString g_folderForTesting;

// The desktop's opener ends at once when it has handed the page to the
// desktop, or when it failed; one still running after this long is showing
// the page itself (a viewer it runs in the foreground).
constexpr int kOpenerWaitMs = 3000;

// xdg-open from an absolute folder of the search path: a relative entry
// would find one in the current folder, which anybody may have filled.
QString desktopOpener()
{
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    // An empty list would make the search fall back to the whole path.
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(QStringLiteral("xdg-open"), folders);
}
} // namespace

QString programFolder()
{
    if (!g_folderForTesting.isEmpty())
        return g_folderForTesting;
    // The kernel's own link to the executable; the argument the program was
    // started with could name it relative to the current directory.
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && executable.is_absolute())
        return QString::fromStdString(executable.parent_path().string());
    return QCoreApplication::applicationDirPath();
}

void setProgramFolderForTesting(const QString& folder)
{
    g_folderForTesting = folder;
}

void setProgramStartHook(ProgramStartHook hook)
{
    g_startHook = hook;
}

bool startProgram(const QString& startFolder, const QString& executable)
{
    if (g_startHook)
        return g_startHook(startFolder, executable);
    if (!QDir::isAbsolutePath(startFolder) || executable.isEmpty() || executable.contains(QLatin1Char('/')))
        return false;
    const QString path = QDir(startFolder).filePath(executable);
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable())
        return false;
    return QProcess::startDetached(path, {}, startFolder);
}

bool openPage(const QString& pathOrUrl)
{
    const QUrl url = QFileInfo(pathOrUrl).isAbsolute() ? QUrl::fromLocalFile(pathOrUrl)
                                                       : QUrl::fromUserInput(pathOrUrl);
    const QString opener = desktopOpener();
    if (opener.isEmpty())
        return false;
    // Owned by the application: an opener still running when the program ends
    // is ended with it, the viewer it started is not.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(opener, {QString::fromUtf8(url.toEncoded())});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // Its exit status is the answer. The windows keep painting meanwhile; the
    // user's input waits until the answer is in.
    if (process->state() != QProcess::NotRunning) {
        QEventLoop wait;
        QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
        QTimer::singleShot(kOpenerWaitMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

} // namespace platform
