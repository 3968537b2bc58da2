// Plakett's commands on the shape list as a whole: adding, duplicating and
// deleting shapes, their stacking order, hiding, the object and gradient
// point colours and the canvas saved as a picture.
//
// "The selected shape" is the shape of the selected row of list box 1199
// (row r shows shape count - r - 1); the base shape 0 is never moved, hidden
// or deleted. Every order change and delete rebuilds the rows from scratch.
#pragma once

class ShapeModel;

namespace platform {
class CommandTable;
struct CmdUI;
} // namespace platform

void OnAddShape(ShapeModel& model);        // ID_SHAPE_ADD
void OnDuplicateShape(ShapeModel& model);  // ID_SHAPE_DUPLICATE
bool OnUpdateDuplicateShape(const ShapeModel& model);
void OnDeleteShape(ShapeModel& model);  // ID_SHAPE_DELETE
bool OnUpdateDeleteShape(const ShapeModel& model);
void OnHideShape(ShapeModel& model);  // ID_SHAPE_HIDE
void OnUpdateHideShape(const ShapeModel& model, platform::CmdUI& ui);
void OnBringForward(ShapeModel& model);  // ID_SHAPE_BRING_FORWARD
void OnSendBackward(ShapeModel& model);  // ID_SHAPE_SEND_BACKWARD
void OnBringToFront(ShapeModel& model);  // ID_SHAPE_BRING_TO_FRONT
void OnSendToBack(ShapeModel& model);    // ID_SHAPE_SEND_TO_BACK
bool OnUpdateShapeOrder(const ShapeModel& model);
void OnGradientPointColor(ShapeModel& model);  // ID_GRADIENT_POINT_COLOR
void OnObjectColor(ShapeModel& model);         // ID_SHAPE_OBJECT_COLOR
// ID_CANVAS_SAVE_JPEG, ID_CANVAS_SAVE_BMP, ID_CANVAS_SAVE_PNG: the canvas as a
// picture; format 0 JPEG, 1 BMP, 2 PNG.
void OnExportCanvas(ShapeModel& model, int format);
void OnAppendGradientPoints(ShapeModel& model);  // ID_GRADIENT_POINTS_APPEND
void OnShowGradientPoints(ShapeModel& model);    // ID_GRADIENT_POINTS_SHOW

void registerShapeListCommands(platform::CommandTable& table);
