// Placing the current shape on the canvas: the drag, the wheel previews and
// their final application, the mirrors with the document's flip flags, the
// quarter turns and the transforms about the single fixed point.
//
// Everything works on the model's working copy of the current shape, writes
// its point set file and repaints through RenderAfterTransform. Points whose
// fixed flag is set stay in place in the drag and the wheel transforms; the
// mirrors and quarter turns move every point.
//
// A pending wheel transform keeps the outline from before its first step in
// m_previewOutline (the snapshot); the view's snapshot-due flag asks the next
// preview to take a new one. Confirm applies the pending value once to the
// snapshot, so the truncations of the previews do not add up.
#pragma once

#include "Geometry.h"

#include <vector>

class ShapeModel;

namespace shape_transform {

// Point p turned by angle (radians; positive is clockwise on screen, y being
// down) about c, truncated towards zero. p equal to c stays.
platform::Point turnPoint(platform::Point p, platform::Point c, double angle);
// The centre of the points whose fixed flag is 0, with the vertical middle
// taken on rows counted from the canvas bottom (the lower of two middle rows
// for an odd sum). (0, 0) when every point is fixed.
platform::Point freeCentre(const std::vector<platform::Point>& points, const std::vector<int>& fixed,
                           int canvasHeight);
// The middle gradient point put back on G0-G2 in the proportion of the bar's
// segment lengths; G0 when both lengths are 0.
platform::Point middleGradientPoint(platform::Point g0, platform::Point g2, double len01, double len12);
// The middle gradient point slid along the line G0-G2 to follow the mouse at
// (px, py) (client position plus scroll).
platform::Point slideMiddleGradientPoint(platform::Point g0, platform::Point g2, int px, int py, double zoom);

int freePointCount(const ShapeModel& model);
// The index of the only fixed point, -1 unless exactly one is fixed.
int singleFixedPoint(const ShapeModel& model);

// ---- Document operations on the current shape ----------------------------------
void OffsetCurrentShape(ShapeModel& model, int dx, int dy, bool render);
// snapshotDue: the view's flag; a due (or stale) snapshot is taken and the
// flag cleared. pivotIndex -1 turns about the centre of the free points.
void PreviewRotateOutline(ShapeModel& model, double angle, int pivotIndex, int& snapshotDue);
void PreviewScaleOutline(ShapeModel& model, double fx, double fy, int& snapshotDue);
// From the snapshot (one is taken from the current outline when none of the
// outline's length exists). An angle of 0 puts the snapshot back exactly and
// leaves the gradient points alone.
void RotateCurrentShape(ShapeModel& model, double angle, int pivotIndex, bool skipWhenZero, bool withGradient);
void ScaleCurrentShape(ShapeModel& model, double fx, double fy, bool skipWhenZero, bool withGradient);
void FlipShapeHorizontal(ShapeModel& model, bool withGradient);
void FlipShapeVertical(ShapeModel& model, bool withGradient);
// False (after "固定ポイントの数が１ではありません。") unless exactly one point is
// fixed; nothing changes then.
bool FlipShapeHorizontalAtFixedPoint(ShapeModel& model, bool withGradient);
bool FlipShapeVerticalAtFixedPoint(ShapeModel& model, bool withGradient);
void RotateShape90(ShapeModel& model, bool clockwise, bool withGradient);
bool RotateShape90AtFixedPoint(ShapeModel& model, bool clockwise, bool withGradient);
void SetAllPointsFixed(ShapeModel& model, int flag);

// ---- Commands (selected list row's shape; the base shape, and for all but the
// fix commands a hidden shape, is left alone) ------------------------------------
void OnFlipShapeHorizontal(ShapeModel& model);         // ID_SHAPE_FLIP_HORIZONTAL
void OnFlipShapeVertical(ShapeModel& model);           // ID_SHAPE_FLIP_VERTICAL
void OnRotate90(ShapeModel& model);                    // ID_SHAPE_ROTATE_90
void OnRotateMinus90(ShapeModel& model);               // ID_SHAPE_ROTATE_MINUS_90
void OnRotate90AtFixedPoint(ShapeModel& model);        // ID_SHAPE_ROTATE_90_AT_FIXED_POINT
void OnRotateMinus90AtFixedPoint(ShapeModel& model);   // ID_SHAPE_ROTATE_MINUS_90_AT_FIXED_POINT
void OnFlipHorizontalAtFixedPoint(ShapeModel& model);  // ID_SHAPE_FLIP_HORIZONTAL_AT_FIXED_POINT
void OnFlipVerticalAtFixedPoint(ShapeModel& model);    // ID_SHAPE_FLIP_VERTICAL_AT_FIXED_POINT
void OnFixAllPoints(ShapeModel& model);                // ID_POINTS_FIX_ALL
void OnUnfixAllPoints(ShapeModel& model);              // ID_POINTS_UNFIX_ALL
void OnRotateMinus30(ShapeModel& model);               // ID_SHAPE_ROTATE_MINUS_30
// ID_SHAPE_FLIP_HORIZONTAL, ID_SHAPE_FLIP_VERTICAL, ID_SHAPE_ROTATE_90,
// ID_SHAPE_ROTATE_MINUS_90, ID_POINTS_FIX_ALL, ID_POINTS_UNFIX_ALL.
bool OnUpdateShapeTransform(const ShapeModel& model);
// ID_SHAPE_ROTATE_90_AT_FIXED_POINT, ID_SHAPE_ROTATE_MINUS_90_AT_FIXED_POINT,
// ID_SHAPE_FLIP_HORIZONTAL_AT_FIXED_POINT, ID_SHAPE_FLIP_VERTICAL_AT_FIXED_POINT.
bool OnUpdateFixedPointCommand(const ShapeModel& model);

} // namespace shape_transform
