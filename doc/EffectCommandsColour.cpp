/*
 * Appends no colour commands: the rows passed in stay as they were.
 */
#include "EffectCommandGroups.h"

void appendColourCommands(std::vector<EffectCommand>& rows)
{
    (void)rows;
}
