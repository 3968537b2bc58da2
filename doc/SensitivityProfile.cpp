/*
 * Reads and writes the point-add sensitivity as one integer of the program's profile, under one
 * key.
 */
#include "SensitivityProfile.h"

#include "Profile.h"

int ReadLimitDistanceProfile()
{
    return platform::profile().getInt("c_limit_distance", "c_limit_distance", 10);
}

void WriteLimitDistanceProfile(int value)
{
    platform::profile().writeInt("c_limit_distance", "c_limit_distance", value);
}
