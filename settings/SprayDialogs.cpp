#include "SettingsDialogs.h"

void registerSprayDialogs()
{
}
