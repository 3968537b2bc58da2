// Runs a program: application object, row host and message sink, start-up,
// event loop and exit.
#pragma once

class ProgramTraits;

int runProgram(int argc, char** argv, const ProgramTraits& traits);

// Loads Qt's own Japanese texts (standard buttons, the colour and file
// dialogs) from the distribution's translations, when they are installed.
// Returns whether they were.
bool installQtJapaneseTranslations();

// Keeps the programs' own dialog button order (OK, then キャンセル) on every
// desktop, whatever order the desktop's style or theme gives: wraps the
// application's style once. runProgram calls it before any window is made.
void installProgramStyle();
