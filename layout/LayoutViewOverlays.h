// The editing overlays of Plakett's view as lists of figures: the current
// shape's outline, its point handles, its gradient points and gradient bar.
//
// Coordinates follow the window system's conventions: a line leaves out its
// end point, a rectangle or ellipse box (left, top, right, bottom) leaves out
// its right column and bottom row. Every figure except the gradient point's
// colour square is drawn in XOR with white, so drawing a list twice restores
// the picture. The painter that puts a list on an image is in LayoutView.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <vector>

class ShapeModel;

struct OverlayFigure {
    enum class Kind {
        Line,         // from (left, top) to (right, bottom), end point left out
        HollowRect,   // outline of the box
        HollowEllipse,
        FilledEllipse,  // white brush: the disc is inverted
        SolidRect,    // copied in the colour, not XOR
    };
    Kind kind = Kind::Line;
    platform::Rect box;
    std::uint8_t red = 255, green = 255, blue = 255;
    friend bool operator==(const OverlayFigure&, const OverlayFigure&) = default;
};

using OverlayFigures = std::vector<OverlayFigure>;

namespace overlays {

// Where a routine draws: OnDraw's logical coordinates, client coordinates
// (minus the scroll position), or client coordinates moved by a drag offset.
struct Placement {
    enum class Mode { OnDraw, At, Moved };
    Mode mode = Mode::OnDraw;
    int sx = 0, sy = 0, dx = 0, dy = 0;
};

// Handle of outline point i (nothing when the shape does not draw its points).
void pointHandle(OverlayFigures& out, const ShapeModel& model, int i, const Placement& where, double zoom,
                 int handleHalf);
// Edge from outline point i to point j.
void outlineEdge(OverlayFigures& out, const ShapeModel& model, int i, int j, const Placement& where, double zoom);
// Every edge (i, i + 1) and, with three or more points, the closing edge.
void outline(OverlayFigures& out, const ShapeModel& model, const Placement& where, double zoom);
// Every handle; in a drag (Moved) only the free points' handles.
void pointHandles(OverlayFigures& out, const ShapeModel& model, const Placement& where, double zoom,
                  int handleHalf);
// Gradient point i: its colour square, then its XOR figure (OnDraw only).
void gradientHandle(OverlayFigures& out, const ShapeModel& model, int i, double zoom, int handleHalf);
void gradientLine(OverlayFigures& out, const ShapeModel& model, int i, int j, const Placement& where, double zoom);
// What OnDraw shows for the current shape: outline and handles (not for
// shape 0), and the gradient handles and bar for a gradient over three points.
void currentShape(OverlayFigures& out, const ShapeModel& model, double zoom, int handleHalf);

} // namespace overlays
