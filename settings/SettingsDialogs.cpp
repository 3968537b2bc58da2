#include "SettingsDialogs.h"

void registerSettingsDialogs()
{
}
