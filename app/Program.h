// Runs a program: application object, row host and message sink, start-up,
// event loop and exit.
#pragma once

class ProgramTraits;

int runProgram(int argc, char** argv, const ProgramTraits& traits);
