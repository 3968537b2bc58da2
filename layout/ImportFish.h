// The two measures of a pair of outline points that the fish import and the
// placement record share.
#pragma once

#include "Geometry.h"

#include <vector>

// Distance of two points: the square root of the integer sum of squares.
// The sum is exact for any two int points, so points far apart give their
// true distance.
double PointDistance(int x1, int y1, int x2, int y2);

// Angle of the line through two points, radians: with dx = x1 - x2 and
// dy = y1 - y2, atan(dy / dx) when dx > dy, else pi/2 - atan(dx / dy) (a zero
// divisor gives an infinite quotient, whose arc tangent is +-pi/2). The
// result lies in [-pi/2, pi/2) or (0, pi]; exchanging the points gives the
// same value or one that differs by pi. Two equal points have no direction:
// 0.0.
double PointAngle(int x1, int y1, int x2, int y2);

// The farthest-apart pair of points: the first (outer i, inner j), both
// running from 0 in list order, whose distance no later pair exceeds, as the
// plain double loop over all pairs would find it. In O(n log n): the longest
// distance comes from the convex hull, then the list is scanned for the first
// pair at it. An empty list gives (-1, -1).
struct PointPair {
    int i = -1, j = -1;
};
PointPair FarthestPointPair(const std::vector<platform::Point>& points);
