// Plakett's document commands that no loaded menu carries but that its
// command table holds: the shape-set reset, the point commands, the point-set
// variants, the outline-only save, the render of the current shape, the fish
// import and the background picture, the point-add sensitivity and the band
// of the selected point's edge.
#pragma once

namespace platform {
class CommandTable;
}
class ShapeModel;

void registerLayoutDocumentCommands(platform::CommandTable& table);

// Command ID_IMPORT_PICTURE: a JPEG or PNG picture, fitted into the canvas,
// becomes the base shape's fill and the background file of the filter program.
// Nothing while busy; a picture that cannot be read says "ファイルを開けませんでした。" and
// leaves no background image.
void OnOpenBackground(ShapeModel& model);

// The shape-set reset (ID_CANVAS_NEW, and the view's initial update when no
// document file was just loaded) with the point files of the shapes it drops:
// indices 0 to the larger of the running shape number and the last shape, so
// that a document whose number is below its shape count leaves no file behind.
// restartNumbering: the running shape number starts again from 0 (the view's
// initial update). Nothing while busy.
void ResetShapeSetAndPointFiles(ShapeModel& model, bool restartNumbering);
