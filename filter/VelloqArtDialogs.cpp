#include "VelloqSettingsDialogs.h"

void registerVelloqArtDialogs()
{
}
