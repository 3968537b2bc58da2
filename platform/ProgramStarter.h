// Starting a sibling program and opening a page, as the programs' hand-over and
// help commands need them.
#pragma once

#include <QString>

namespace platform {

// The programs' folder: the folder of the running executable, links resolved,
// whatever the current directory is.
QString programFolder();
// Tests name the folder their program would lie in; an empty one restores the
// real folder.
void setProgramFolderForTesting(const QString& folder);

// Starts startFolder/executable without arguments, with the start folder as its
// working folder, detached from this process. Only an absolute start folder is
// used, so that neither the search path nor the current directory can stand in
// for it. False when it could not start.
bool startProgram(const QString& startFolder, const QString& executable);

// Tests replace the start (nullptr restores the real one); the replacement
// gets the same arguments and decides the result.
using ProgramStartHook = bool (*)(const QString& startFolder, const QString& executable);
void setProgramStartHook(ProgramStartHook hook);

// Opens a local file (e.g. a manual page) or an address with the desktop's
// default handler, through xdg-open from an absolute folder of the search
// path. False when there is none or it reports failure (it is waited for a
// few seconds; one still running then counts as showing the page).
bool openPage(const QString& pathOrUrl);

} // namespace platform
