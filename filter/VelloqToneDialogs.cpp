#include "VelloqSettingsDialogs.h"

void registerVelloqToneDialogs()
{
}
