#include "SensitivityProfile.h"

#include "Profile.h"

#include <algorithm>

int ReadLimitDistanceProfile(int maximum)
{
    return std::clamp(platform::profile().getInt("c_limit_distance", "c_limit_distance", 10), 1, std::max(1, maximum));
}

void WriteLimitDistanceProfile(int value)
{
    platform::profile().writeInt("c_limit_distance", "c_limit_distance", value);
}
