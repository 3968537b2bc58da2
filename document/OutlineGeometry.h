// Outline geometry: line functions, the edge hexagon (a band of a given
// half-width around one edge of a closed outline) and the click-on-edge test
// that inserts points into an outline.
//
// Outlines are closed polygons of integer points in picture coordinates (x to
// the right, y downwards); edge i runs from point i to point i + 1, the last
// edge back to point 0. Plain C++: the document and the views call these.
#pragma once

#include "Geometry.h"
#include "PolygonRegion.h"

#include <array>
#include <span>

// (y1 - y2) / (x1 - x2); 0 for a vertical or a horizontal line.
double LineSlope(int x1, int y1, int x2, int y2);
// -1 / LineSlope; 0 when that slope is 0.
double PerpendicularSlope(int x1, int y1, int x2, int y2);
// -(x2 - x1) / (y2 - y1); 0 for a vertical or a horizontal line. Computed as
// -1 / LineSlope when |x2 - x1| >= |y2 - y1|, directly otherwise.
double NormalSlope(int x1, int y1, int x2, int y2);
// y - m * x: the intercept of the line of slope m through (x, y).
double LineIntercept(double m, int x, int y);

using EdgeHexagon = std::array<platform::Point, 6>;

// The six vertices of the band of half-width halfWidth around edge `edge`
// (0 <= edge < outline.size()): V0 = Q- + d, V1 = p[j], V2 = Q+ + d, V3 = Q+,
// V4 = p[i], V5 = Q-, where Q+ and Q- are the first whole-pixel points of the
// perpendicular through p[i] beyond distance halfWidth on either side and
// d = p[j] - p[i]. A parallelogram whose short sides pass through the edge's
// ends; an edge of length 0 gives one without area.
EdgeHexagon EdgeHexagonVertices(std::span<const platform::Point> outline, int edge, int halfWidth);

// Whether pixel (x, y) lies in the polygon by the rule of platform::PolygonRegion
// (even-odd; left and top edges in, right and bottom edges out), without
// building the region.
bool PolygonHolds(std::span<const platform::Point> polygon, int x, int y);

// The band polygon built last and its region, as the document keeps them.
struct EdgeBand {
    EdgeHexagon m_ptEdge{};            // all zero until a band is built
    platform::PolygonRegion m_rgnEdge; // empty until a band is built

    // Builds the hexagon of the edge into m_ptEdge and, when buildRegion is
    // true, its region into m_rgnEdge. An edge index outside the outline
    // changes nothing.
    void BuildEdgeHexagon(std::span<const platform::Point> outline, int edge, int halfWidth, bool buildRegion);
};

// The edge that the point (x, y) lies on, or -1: half-widths 1, 2, ... up to,
// not including, limitDistance (1 is always tried) are tried over all edges in
// order, so the narrowest band wins and, within one half-width, the lowest edge
// index. Afterwards `band` holds the hexagon of the hit edge, or of the last
// edge at the largest half-width tried; an empty outline leaves it alone.
int HitTestOutlineEdge(EdgeBand& band, std::span<const platform::Point> outline, int limitDistance, int x, int y);

// Command ID_POINTS_DRAW_AROUND_REGION: the hexagon of half-width 50 of the
// edge that begins at the selected point, into `band`; nothing without a
// selected point (index outside the outline). Nothing is drawn.
void OnDrawRegionPoints(EdgeBand& band, std::span<const platform::Point> outline, int selectedPoint);
