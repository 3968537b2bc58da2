#include "ProgramStarter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {
ProgramStartHook g_startHook = nullptr;
QString g_folderForTesting;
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
    return QDesktopServices::openUrl(url);
}

} // namespace platform
