#include "VelloqSettingsDialogs.h"

void registerVelloqSettingsDialogs()
{
    registerVelloqToneDialogs();
    registerVelloqArtDialogs();
    registerVelloqSprayDialogs();
    registerVelloqTileDialogs();
}
