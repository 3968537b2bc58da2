// Starting a sibling program and opening a page, as the programs' hand-over and
// help commands need them.
#pragma once

#include <QString>

namespace platform {

// Starts startFolder/executable without arguments, with the start folder as its
// working folder, detached from this process. False when it could not start.
bool startProgram(const QString& startFolder, const QString& executable);

// Tests replace the start (nullptr restores the real one); the replacement
// gets the same arguments and decides the result.
using ProgramStartHook = bool (*)(const QString& startFolder, const QString& executable);
void setProgramStartHook(ProgramStartHook hook);

// Opens a local file (e.g. a manual page) or an address with the desktop's
// default handler. False when nothing could open it.
bool openPage(const QString& pathOrUrl);

} // namespace platform
