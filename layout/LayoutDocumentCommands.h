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

// Command 33235: a JPEG or PNG picture, fitted into the canvas, becomes the
// base shape's fill and the background file of the filter program. Nothing
// while busy; a picture that cannot be read says "ファイルを開けませんでした。"
// and leaves no background image.
void OnOpenBackground(ShapeModel& model);
