/*
 * Registers each Velloq dialog family in one call, including the reduced-image dialog declared in
 * its own header.
 */
#include "VelloqSettingsDialogs.h"

#include "VelloqReducedImageDialog.h"

void registerVelloqSettingsDialogs()
{
    registerVelloqToneDialogs();
    registerVelloqArtDialogs();
    registerVelloqSprayDialogs();
    registerVelloqReducedImageDialog();
    registerVelloqTileDialogs();
    registerVelloqKernelDialogs();
    registerVelloqSmoothShrinkDialog();
}
