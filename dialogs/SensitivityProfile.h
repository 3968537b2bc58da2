// The profile value of the point-add sensitivity. All profile access of the
// sensitivity dialog goes through these two functions, so that they can be
// pointed at the program's profile layer.
#pragma once

// The dialog's slider runs from 1 to these: Plakett's and Scalmark's.
inline constexpr int kLayoutSensitivityMaximum = 20;
inline constexpr int kCutoutSensitivityMaximum = 50;

// "c_limit_distance"/"c_limit_distance", default 10, brought into 1..maximum.
// A hand-edited profile is not trusted: a click near an edge costs the square
// of the sensitivity, so an unchecked value would hold the program on every
// click.
int ReadLimitDistanceProfile(int maximum);
void WriteLimitDistanceProfile(int value);
