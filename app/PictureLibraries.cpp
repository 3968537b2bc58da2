#include "PictureLibraries.h"

// TODO(lead): call the codec layer's load and free here once it is merged.
void loadPictureLibraries() {}

void freePictureLibraries() {}
