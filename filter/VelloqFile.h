// Velloq's picture files: its save command (ID_FILE_SAVE_IMAGE_AS) with the PNG
// or JPEG options, and its open command (ID_FILE_OPEN_WORK_IMAGE), which no
// loaded menu carries.
#pragma once

#include <string>

class CDextrelDoc;
class CFwImage;

// The save type of a chosen file name by its extension in any case: "jpg" 0
// (JPEG), "png" 2 (PNG); anything else (also "bmp") -1.
int velloqSaveType(const std::string& path);

// Velloq's build of the picture save: the display plane as JPEG (0), BMP (1),
// PNG (2) or TIFF (3), asking the options of JPEG, PNG and TIFF. The
// operation name "保存　：　”path”", progress 0 to height with one row step per
// row. False, with the target untouched, for an options dialog cancelled, a
// type outside 0 to 3, no display or a failed write (the file is written
// beside the target and renamed over it only when complete).
bool velloqSaveFile(CFwImage& image, const char* path, int type);

// Velloq's build of the picture open: as the shared one, with the operation
// name "ファイルを開く　：　”path”" and progress range 2 x height for a 24-bit
// picture too.
bool velloqOpenImageFile(CFwImage& image, const char* path);

// ID_FILE_SAVE_IMAGE_AS "保存": asks the file ("名称未設定", ".png"), saves the
// display; any failure shows "ファイルを保存できませんでした。". No history step. True once
// saved (the document is then no longer modified).
bool velloqOnFileSaveImage(CDextrelDoc& doc);

// はい to the close question ("変更を保存しますか？" on closing, New or レイアウト画面に戻る): as
// ID_FILE_SAVE_IMAGE_AS. In mouse-drag composite mode the composite is first
// confirmed as the panel's 確定 does: the picture the user composed is the one
// saved, and it stays in the history (its step before it too) even when the
// save is then cancelled, where the panel's キャンセル would drop it.
bool velloqSaveModified(CDextrelDoc& doc);

// ID_FILE_OPEN_WORK_IMAGE "ファイルを開く": the picture file becomes the next step,
// history row "ファイルを開く（name.ext）". The file is read before anything else
// changes: a failure shows "ファイルを開けませんでした。" and keeps the picture, the history
// and the steps above the current one.
void velloqOnFileOpenImage(CDextrelDoc& doc);
