// The picture codec layer's load and free, at the places the start-up gives
// them: loaded after the main window is shown (nothing before may read or write
// a picture file), freed at exit.
#pragma once

void loadPictureLibraries();
void freePictureLibraries();
