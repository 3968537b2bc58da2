/*
 * Hands the command line and a static CutoutProgram to runProgram, returning its result.
 */
#include "CutoutProgram.h"
#include "Program.h"

int main(int argc, char** argv)
{
    static const CutoutProgram program;
    return runProgram(argc, argv, program);
}
