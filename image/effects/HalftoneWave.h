// The two-level colour diffusion screen run as a wavefront over bands of rows,
// for processors with AVX-512 (BW and VBMI) and GFNI. Its bytes equal the row-by-row
// screen's in Halftone.cpp, which stays for other processors.
#pragma once

#include "CFwImage.h"

namespace halftone {

// Screens rows 2 .. height - 3, columns 2 .. width - 3 of every channel of the
// display from the background, each channel on its own: a byte is 255 where
// trunc(s + S / 48) >= 128, else 0, S the weighted errors (background minus
// display) of its twelve earlier neighbours; the unscreened band keeps the
// caller's bytes. Performs the row steps of the three channels' screens,
// 3 (height - 4). Returns false, touching nothing, where the processor lacks
// the instructions, when turned off, or for pictures under 5 x 5.
bool twoLevelChannelWave(CFwImage& img);

} // namespace halftone
