// The photo mosaic's commands shared by Plakett and Scalmark: the settings
// dialog (33094), a folder of frame pictures (33099), clearing the frame list
// (33100), the before and after pictures (33101 / 33102) and the update of
// the run (33097), which only Scalmark carries out. Velloq gives these ids to
// commands of its own and gets none of them.
//
// Frame entries reach list box 1199 only through the frame's frame-list
// hooks (CMainFrame::AddFrameListRow and its siblings): Scalmark shows them
// there, Plakett (whose list holds its shapes) gives them no row.
#pragma once

#include <QString>

#include <functional>

class CDextrelDoc;
class CMainFrame;
class QWidget;

namespace platform {
class CommandTable;
}

namespace photo_mosaic {

// The folder picker of 33099 (title "追加するフォルダを選択してください。");
// an empty result is Cancel. Tests replace it.
std::function<QString(QWidget* parent)>& folderPicker();

// 33094: the settings dialog on the document's values; OK stores them.
void OnPhotoMosaicSettings(CDextrelDoc& doc);
bool OnUpdatePhotoMosaicSettings(const CDextrelDoc& doc);
// 33099: the picker, then the folder's pictures; the newest row selected.
void OnPhotoMosaicAddFolder(CDextrelDoc& doc);
// Every "*.jpg" of the folder (any case), sorted by file name, appended to
// the frame list with its row. A folder that cannot be read or holds no such
// file shows a message and adds nothing. Returns the number added.
int AddMosaicFolderImages(CDextrelDoc& doc, const QString& folder);
// 33100: the frame list and its rows emptied, the current image deleted
// unless the program's document file stores it (Plakett's canvas).
void OnPhotoMosaicClear(CDextrelDoc& doc);
// 33101 / 33102: the second image read from step file 0 / 1. A step file
// that cannot be read changes nothing.
void OnPhotoMosaicShowBefore(CDextrelDoc& doc);
void OnPhotoMosaicShowAfter(CDextrelDoc& doc);
bool OnUpdatePhotoMosaicShowBefore(const CDextrelDoc& doc);
bool OnUpdatePhotoMosaicShowAfter(const CDextrelDoc& doc);
// 33097's update: the settings confirmed; not busy, no timed capture and no
// capture-range window.
bool OnUpdatePhotoMosaicRun(const CDextrelDoc& doc);

} // namespace photo_mosaic

// The commands above on a program's table; nothing where the program's own
// commands hold the ids.
void registerPhotoMosaicFrameCommands(platform::CommandTable& table);
