/*
 * Loads the picture codec libraries, then gives them the Qt save-options UI; freeing undoes both
 * in reverse order.
 */
#include "PictureLibraries.h"

#include "Ik5.h"
#include "Ik5Options.h"
#include "OptionDialogs.h"

namespace {
QtSaveOptionsUi g_saveOptions;
}

void loadPictureLibraries()
{
    platform::LoadIK5Libraries();
    platform::setSaveOptionsUi(&g_saveOptions);
}

void freePictureLibraries()
{
    platform::setSaveOptionsUi(nullptr);
    platform::FreeIK5Libraries();
}
