/*
 * Registers a document type by writing a MIME package, a .desktop entry and optionally an SVG icon
 * under the generic data location. Each file is written only when its content differs, by an
 * atomic replace. The executable is registered by its canonical path, and only when it and every
 * folder above it pass the ownership and write-permission check.
 */
#include "ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString xmlEscaped(const QString& text)
{
    // Escapes <, >, & and ", covering both element text and the attribute values here.
    return text.toHtmlEscaped();
}

// Writes only when the content differs, so that a start does not touch the
// desktop's caches needlessly.
bool writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile current(path);
    // Identical content returns true without touching the file; a missing or unreadable file falls
    // through to the write.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    // Closed before QSaveFile replaces the file at the same path.
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

// A .desktop Exec argument: quoted, with the characters the format reserves escaped.
QString execQuoted(const QString& path)
{
    QString out;
    for (QChar c : path) {
        // Backslashes ", `, $ and \, and then doubles %, which starts field codes such as %f.
        // Example: /opt/a$b becomes "/opt/a\$b".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Whether an entry can be changed by nobody but the user and root.
bool keptFromOthers(const std::string& path, bool folder)
{
    struct stat st {};
    // lstat does not follow links, so a link is neither a folder nor a regular file and fails the
    // check; the owner must be the effective user or root, with no group or other write bit.
    return ::lstat(path.c_str(), &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))
           && (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

// One run from a shared folder (/tmp) must not leave the user's file types
// opening whatever another user later puts at that path.
QString registrableExecutable(const QString& executable)
{
    // Resolves every link; a path that does not exist gives an empty string and nothing is
    // registered.
    const QString canonical = QFileInfo(executable).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    std::string path = QFile::encodeName(canonical).toStdString();
    if (!keptFromOthers(path, false))
        return {};
    // Walks up to the root. Example: /home/u/bin/app checks /home/u/bin, /home/u, /home and then
    // /, where the size-1 path ends the loop.
    while (path.size() > 1) {
        const std::size_t slash = path.rfind('/');
        path.resize(slash == 0 ? 1 : slash);
        if (!keptFromOthers(path, true))
            return {};
    }
    return canonical;
}

QString mimeTypeFor(const QString& fileTypeId)
{
    QString id = fileTypeId.toLower();
    // Example: "Dextrel.Document" gives "application/x-dextrel-document".
    id.replace(QLatin1Char('.'), QLatin1Char('-'));
    return QStringLiteral("application/x-") + id;
}

QString iconNameFor(const QString& programName)
{
    return QStringLiteral("quenvale-") + programName.toLower();
}

bool registerDocumentType(const DocumentTypeRegistration& reg)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString executable = registrableExecutable(reg.executable);
    // Any missing piece returns false before a file is written.
    if (base.isEmpty() || reg.fileTypeId.isEmpty() || reg.extension.isEmpty() || executable.isEmpty())
        return false;
    const QString mime = mimeTypeFor(reg.fileTypeId);
    // ".dxl" and "dxl" both become the glob "*.dxl".
    QString glob = reg.extension;
    if (!glob.startsWith(QLatin1Char('.')))
        glob.prepend(QLatin1Char('.'));
    glob.prepend(QLatin1Char('*'));

    const QString package = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>%2</comment>\n"
        "    <glob pattern=\"%3\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n").arg(xmlEscaped(mime), xmlEscaped(reg.fileTypeName), xmlEscaped(glob));
    // The executable goes through execQuoted, followed by %f for the file being opened.
    QString entry = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=%1\n"
        "Exec=%2 %f\n"
        "MimeType=%3;\n"
        "NoDisplay=true\n"
        "Terminal=false\n").arg(reg.programName, execQuoted(executable), mime);
    const QString iconName = iconNameFor(reg.programName);
    bool iconOk = true;
    // The Icon line is added only when an icon is written, so the entry never names a missing
    // icon.
    if (!reg.iconSvg.isEmpty()) {
        entry += QStringLiteral("Icon=%1\n").arg(iconName);
        iconOk = writeIfChanged(base + QStringLiteral("/icons/hicolor/scalable/apps/") + iconName
                                    + QStringLiteral(".svg"),
                                reg.iconSvg);
    }

    // The same lower-case, dashed form as the MIME id names the package file.
    QString fileId = reg.fileTypeId;
    fileId.replace(QLatin1Char('.'), QLatin1Char('-'));
    const bool mimeOk = writeIfChanged(base + QStringLiteral("/mime/packages/quenvale-") + fileId.toLower()
                                           + QStringLiteral(".xml"),
                                       package.toUtf8());
    const bool entryOk = writeIfChanged(base + QStringLiteral("/applications/quenvale-")
                                            + reg.programName.toLower() + QStringLiteral(".desktop"),
                                        entry.toUtf8());
    // All three writes are attempted even when an earlier one failed.
    return mimeOk && entryOk && iconOk;
}

} // namespace platform
