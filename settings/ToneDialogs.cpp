#include "SettingsDialogs.h"

void registerToneDialogs()
{
}
