#include "CFwImage.h"
#include "Program.h"

int main(int argc, char** argv)
{
    // The filter program's images keep 3 bytes per pixel even when empty.
    imageTraits().resetBytesPerPixel = 3;
    return runProgram(argc, argv, {QStringLiteral("ScalmarkF"), QStringLiteral("Velloq")});
}
