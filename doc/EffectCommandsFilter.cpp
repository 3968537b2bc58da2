/*
 * Appends no filter commands: the rows passed in stay as they were.
 */
#include "EffectCommandGroups.h"

void appendFilterCommands(std::vector<EffectCommand>& rows)
{
    (void)rows;
}
