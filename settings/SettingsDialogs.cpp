#include "SettingsDialogs.h"

void registerSettingsDialogs()
{
    registerToneDialogs();
    registerArtDialogs();
    registerSprayDialogs();
}
