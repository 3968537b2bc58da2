// What the compositor and the rendering of the current shape share: picture
// points turned into plane rows, the polygon region and box of an outline,
// and the colour rule prepared for one shape.
#pragma once

#include "CFwImage.h"
#include "Geometry.h"
#include "PolygonRegion.h"

#include <cstdint>
#include <optional>
#include <vector>

class ShapeModel;

namespace shape_layers {

// The plane row of picture row y on a canvas of the given height
// (height - 1 - y), saturated to the int range.
int planeRow(int canvasHeight, int y);
platform::Point toPlane(int canvasHeight, platform::Point p);

// The outline in plane rows.
std::vector<platform::Point> planePolygon(const std::vector<platform::Point>& outline, int canvasHeight);
// The region of plane points on a canvas of the given size, holding only the
// canvas's pixels: an outline from a file may reach anywhere and have any
// number of edges, and the region costs no more than the canvas.
platform::PolygonRegion canvasRegion(const std::vector<platform::Point>& planePoints, int canvasWidth,
                                     int canvasHeight);
// The size the model's shapes are drawn on: its canvas, or the host's canvas
// size while there is none.
platform::Point canvasSizeOf(const ShapeModel& model);
// The bounding box of points with inclusive bounds (left = smallest column,
// top = smallest plane row, right and bottom the largest); none when empty.
std::optional<platform::Rect> boundsOf(const std::vector<platform::Point>& points);
// box grown by `grow` on every side and moved by minus `scroll`: a picture
// box becomes the view's client rectangle at zoom 1.0 that shows it. Taken in
// 64 bits and saturated at the ends of the int range, where a file's points
// may lie.
platform::Rect clientBox(const platform::Rect& box, int grow, platform::Point scroll);

// The colour rule of a shape with the given gradient type from the working
// copy's gradient points (picture coordinates) and colours.
CFwImage::ShapePaint paintFor(int gradientType, const std::vector<platform::Point>& gradientPoints,
                              const std::vector<std::uint8_t>& red, const std::vector<std::uint8_t>& green,
                              const std::vector<std::uint8_t>& blue, int canvasHeight);
// The same for shape k of the model from its working copy.
CFwImage::ShapePaint paintOfWorkingCopy(const ShapeModel& model, int k, int canvasHeight);

} // namespace shape_layers
