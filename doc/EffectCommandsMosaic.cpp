/*
 * Appends no mosaic commands: the rows passed in stay as they were.
 */
#include "EffectCommandGroups.h"

void appendMosaicCommands(std::vector<EffectCommand>& rows)
{
    (void)rows;
}
