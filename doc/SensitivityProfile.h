// The profile value of the point-add sensitivity. All profile access of the
// sensitivity dialog goes through these two functions, so that they can be
// pointed at the program's profile layer.
#pragma once

// "c_limit_distance"/"c_limit_distance", default 10.
int ReadLimitDistanceProfile();
void WriteLimitDistanceProfile(int value);
