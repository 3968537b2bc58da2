/*
 * Starts the filter program through the shared runProgram entry point.
 */
#include "FilterProgram.h"
#include "Program.h"

int main(int argc, char** argv)
{
    static const FilterProgram program;
    return runProgram(argc, argv, program);
}
