/*
 * Runs the layout program by passing one static LayoutProgram and the command line to runProgram.
 */
#include "LayoutProgram.h"
#include "Program.h"

int main(int argc, char** argv)
{
    static const LayoutProgram program;
    return runProgram(argc, argv, program);
}
