// The photo mosaic's commands shared by Plakett and Scalmark: the settings
// dialog (ID_PHOTOMOSAIC_SETTINGS), a folder of frame pictures
// (ID_PHOTOMOSAIC_ADD_FOLDER), clearing the frame list (ID_PHOTOMOSAIC_CLEAR),
// the before and after pictures (ID_PHOTOMOSAIC_SHOW_BEFORE /
// ID_PHOTOMOSAIC_SHOW_AFTER) and the update of the run (ID_PHOTOMOSAIC_RUN),
// which only Scalmark carries out. Velloq gives these ids to commands of its
// own and gets none of them.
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

// The folder picker of ID_PHOTOMOSAIC_ADD_FOLDER (title "追加するフォルダを選択してください。");
// an empty result is Cancel. Tests replace it.
std::function<QString(QWidget* parent)>& folderPicker();

// ID_PHOTOMOSAIC_SETTINGS: the settings dialog on the document's values; OK
// stores them.
void OnPhotoMosaicSettings(CDextrelDoc& doc);
bool OnUpdatePhotoMosaicSettings(const CDextrelDoc& doc);
// ID_PHOTOMOSAIC_ADD_FOLDER: the picker, then the folder's pictures; the newest
// row selected.
void OnPhotoMosaicAddFolder(CDextrelDoc& doc);
// Every "*.jpg" of the folder (any case), sorted by file name, appended to
// the frame list with its row. A folder that cannot be read or holds no such
// file shows a message and adds nothing. Returns the number added.
int AddMosaicFolderImages(CDextrelDoc& doc, const QString& folder);
// ID_PHOTOMOSAIC_CLEAR: the frame list and its rows emptied, the current image
// deleted unless the program's document file stores it (Plakett's canvas).
void OnPhotoMosaicClear(CDextrelDoc& doc);
// ID_PHOTOMOSAIC_SHOW_BEFORE / ID_PHOTOMOSAIC_SHOW_AFTER: the second image read
// from step file 0 / 1. A step file that cannot be read changes nothing.
void OnPhotoMosaicShowBefore(CDextrelDoc& doc);
void OnPhotoMosaicShowAfter(CDextrelDoc& doc);
bool OnUpdatePhotoMosaicShowBefore(const CDextrelDoc& doc);
bool OnUpdatePhotoMosaicShowAfter(const CDextrelDoc& doc);
// ID_PHOTOMOSAIC_RUN's update: the settings confirmed; not busy, no timed
// capture and no capture-range window.
bool OnUpdatePhotoMosaicRun(const CDextrelDoc& doc);

} // namespace photo_mosaic

// The commands above on a program's table; nothing where the program's own
// commands hold the ids.
void registerPhotoMosaicFrameCommands(platform::CommandTable& table);
