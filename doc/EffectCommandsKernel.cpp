/*
 * Appends no kernel commands: the rows passed in stay as they were.
 */
#include "EffectCommandGroups.h"

void appendKernelCommands(std::vector<EffectCommand>& rows)
{
    (void)rows;
}
