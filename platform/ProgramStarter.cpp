#include "ProgramStarter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {
ProgramStartHook g_startHook = nullptr;
}

void setProgramStartHook(ProgramStartHook hook)
{
    g_startHook = hook;
}

bool startProgram(const QString& startFolder, const QString& executable)
{
    if (g_startHook)
        return g_startHook(startFolder, executable);
    const QString path = QDir(startFolder).filePath(executable);
    if (!QFileInfo(path).isExecutable())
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
