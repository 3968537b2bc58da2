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

void OnAddShape(ShapeModel& model);        // 33158
void OnDuplicateShape(ShapeModel& model);  // 33159
bool OnUpdateDuplicateShape(const ShapeModel& model);
void OnDeleteShape(ShapeModel& model);  // 33221
bool OnUpdateDeleteShape(const ShapeModel& model);
void OnHideShape(ShapeModel& model);  // 33228
void OnUpdateHideShape(const ShapeModel& model, platform::CmdUI& ui);
void OnBringForward(ShapeModel& model);  // 33167
void OnSendBackward(ShapeModel& model);  // 33168
void OnBringToFront(ShapeModel& model);  // 33175
void OnSendToBack(ShapeModel& model);    // 33176
bool OnUpdateShapeOrder(const ShapeModel& model);
void OnGradientPointColor(ShapeModel& model);  // 33220
void OnObjectColor(ShapeModel& model);         // 33178
// 33214, 33216, 33215: the canvas as a picture; format 0 JPEG, 1 BMP, 2 PNG.
void OnExportCanvas(ShapeModel& model, int format);
void OnAppendGradientPoints(ShapeModel& model);  // 33217
void OnShowGradientPoints(ShapeModel& model);    // 33218

void registerShapeListCommands(platform::CommandTable& table);
