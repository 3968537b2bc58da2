// The filter program's builds of shared effect methods.
#pragma once

class CFwImage;

// Installs them into imageTraits(); called once at the program's start.
void installVelloqEffects();

// UnsharpMask in the progress frame: no busy flag, no cancel message; always
// runs to the end and returns true.
bool velloqUnsharpMask(CFwImage& image, const short* kernel, int n, int divisor, float k);
