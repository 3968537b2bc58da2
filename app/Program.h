// What differs between the three programs at start-up.
#pragma once

#include <QString>

struct ProgramInfo {
    QString title;       // the application title, also the profile's program key
    QString executable;  // the executable's name
};

// Runs a program: application object, row host and message sink, main window.
int runProgram(int argc, char** argv, const ProgramInfo& info);
