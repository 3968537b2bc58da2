/*
 * Appends no spray commands: the rows passed in stay as they were.
 */
#include "EffectCommandGroups.h"

void appendSprayCommands(std::vector<EffectCommand>& rows)
{
    (void)rows;
}
