// Velloq's commands that turn or move the whole picture and the way back to the
// layout program, none of them on a menu Velloq loads: ID_CANVAS_ROTATE_FIXED
// 回転 (25 degrees clockwise, nearest neighbour), ID_CANVAS_MOVE_AND_RESIZE
// 移動とサイズ変更 (the picture put back on the layout canvas where the outline's
// centre lies) and ID_RETURN_TO_LAYOUT レイアウトに戻る. Also the update handlers of
// the compose commands ID_COMPOSE_CUT_OUT_REGION and ID_COMPOSE_BACKGROUND.
#pragma once

class CDextrelDoc;
class CMainFrame;

namespace platform {
class CommandTable;
}

// 回転: one edit step; the picture grows to hold the turned one, white in the
// uncovered corners.
void OnRotateFixed(CDextrelDoc& doc);
// 移動とサイズ変更: one edit step; the picture becomes the layout canvas's
// size, black around it, its bottom-left corner at (cx - w/2, cy - h/2) of
// the canvas, counted from the canvas's bottom-left corner.
void OnMoveToCanvas(CDextrelDoc& doc);
// レイアウトに戻る: the close question first (edits not saved; キャンセル or a
// failed save ends here), then starts the layout program from the frame's
// start folder and closes the frame. When it cannot be started:
// "レイアウト画面を表示できません。" and Velloq stays open, so the picture being
// edited is not lost.
void OnReturnToLayout(CMainFrame& frame);

// Adds the three commands and the compose commands' update handlers (at least
// two history rows, composite mode off) to the frame's table.
void registerVelloqCanvasCommands(platform::CommandTable& commands, CMainFrame& frame);
