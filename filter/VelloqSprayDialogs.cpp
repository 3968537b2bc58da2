#include "VelloqSettingsDialogs.h"

void registerVelloqSprayDialogs()
{
}
