#include "SettingsDialogs.h"

void registerArtDialogs()
{
}
