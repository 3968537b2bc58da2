// Registers a program's document type with the desktop: a MIME package for the
// file extension and a .desktop entry that opens such files with the program,
// and the program's icon in the hicolor theme, all under $XDG_DATA_HOME (~/.local/share when unset). Rewritten at every
// start when they differ; any failure is silent. An executable that someone
// other than the user and root could replace (it or a folder above it is
// writable by others or theirs, as in /tmp) is never registered: the entry
// outlives the run.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

struct DocumentTypeRegistration {
    QString fileTypeId;    // e.g. "Dextrel.Document"
    QString fileTypeName;  // e.g. "Dexl Document"
    QString extension;     // e.g. ".dxl"
    QString programName;   // the executable's name
    QString executable;    // path of the executable (registered without links)
    QByteArray iconSvg;    // the program's icon; none is written when empty
};

// The icon name the .desktop entry gives for a program ("quenvale-" + its name
// in lower case).
QString iconNameFor(const QString& programName);

// The MIME type used for a file type id: "application/x-" + the id in lower
// case with dots as dashes.
QString mimeTypeFor(const QString& fileTypeId);

// The executable's path without links when the desktop may run it on a later
// double-click: it and every folder above it belong to the user or root and
// nobody else may write to them. Empty otherwise: nothing is registered then.
QString registrableExecutable(const QString& executable);

// Returns true when both files are in place (for tests; callers ignore it).
bool registerDocumentType(const DocumentTypeRegistration& reg);

} // namespace platform
