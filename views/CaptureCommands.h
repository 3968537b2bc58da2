// The screen capture commands of Plakett and Scalmark (Velloq gives these ids
// to commands of its own). Both captures grab CDextrelView::m_rcCapture into
// the current image and save each grab as a JPEG frame (quality 100); a frame
// that cannot be written is skipped silently.
//
// Loop capture: ID_LOOP_CAPTURE_FRAME ダミー (the composite panel that marks the
// area, and one grab), ID_LOOP_CAPTURE_START コマドリ開始 (grabs as fast as it can,
// up to 3000 frames test000001.jpg... in the document's frame folder, pumping
// events between frames so that ID_LOOP_CAPTURE_STOP 停止 and
// ID_LOOP_CAPTURE_PAUSE 一時停止 reach it; its frames are synced to the disk
// once, when the run ends).
//
// Timed capture: ID_CAPTURE_FOLDER 作業用フォルダーの設定, ID_CAPTURE_RANGE 範囲 (the range
// window), ID_CAPTURE_SETTINGS 設定 (CCaptureSettingsDlg), ID_CAPTURE_START 開始,
// ID_CAPTURE_STOP 停止 and ID_CAPTURE_PAUSE 一時停止 drive the view's timer
// (CDextrelView::OnTimer); frames <prefix>000001.jpg... go to the capture
// folder. All but the folder command do nothing while the document is busy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

class QWidget;

namespace platform {
class CommandTable;
}

namespace capture {

void OnLoopCaptureFrame();
void OnLoopCaptureStart();
void OnLoopCaptureStop();
void OnLoopCapturePause();

void OnCaptureFolder();
void OnCaptureRange();
void OnCaptureStart();
void OnCaptureStop();
void OnCapturePause();
void OnCaptureSettings();

// The loop capture's last frame number.
inline constexpr int kLoopFrameCount = 3000;
// prefix + n in decimal, padded with "0" to six digits (more digits stay) + ".jpg".
QString frameFileName(const QString& prefix, int n);

// Bytes of the folder's file system: kind 1 available to the caller, 2 the
// total, 3 free; any other kind 0; -1 when the folder cannot be asked.
std::int64_t GetDiskSpace(const std::string& folder, int kind);
// Kind 1 of the capture folder in KB; -1 when it cannot be asked.
std::int64_t GetCaptureFolderFreeKB();
// What GetDiskSpace asks (std::filesystem::space); tests replace it.
std::function<std::int64_t(const std::string& folder, int kind)>& diskSpaceQuery();

// The folder browser: the chosen folder, or empty after Cancel. parent may be
// null (the main frame). Tests replace it.
std::function<QString(QWidget* parent, const QString& title)>& folderChooser();
inline constexpr const char* kFolderBrowserTitle = "コマ画像を保存するフォルダを指定してください。";

} // namespace capture

// Adds the capture commands and their update handlers to the table, unless
// the installed effect program takes these ids for commands of its own.
void registerCaptureCommands(platform::CommandTable& commands);
