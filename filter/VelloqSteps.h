// The filter program's edit steps: its step-file writer and the step template
// that every edit of the filter program runs around its image method.
//
// A step is the display plane written as the raw image file
// MakeUndoFileName(n) ("kox_temp_<n>.tmp") plus row n of the history list.
// What differs from the shared recording: the writer leaves the frame and the
// progress bar to the command (the view's next repaint hides the bar), and the
// history moves only once the step file is on disk.
#pragma once

#include <functional>
#include <string>
#include <utility>

class CDextrelDoc;
class CFwImage;

// Writes the display as a raw image file at path (created, or truncated when
// it exists): width, height, then the rows bottom first, each after a row
// step (progress + 1, events, frame disabled, wait cursor). Neither enables
// the frame nor ends the progress. False, with no file left behind, without a
// display of the current size or when the file cannot be written completely.
bool velloqWriteStepFile(CFwImage& image, const char* path);

// Steps 11 to 15 of the template: the display of doc.m_pImage becomes step
// m_nCurStep + 1. Only once that file is written do both indices advance,
// "counter"/"temp_file" take m_nLastStep, the row `name` go in at
// m_nCurStep and get selected, and the view redraw the picture. When the file
// cannot be written: "ファイルを保存できませんでした。", the picture read back from
// the current step (kept when there is none), the current row selected again,
// indices and counter unchanged; false. Steps above the current one are cut
// first when the caller has not done so. A recorded edit marks the document
// modified; a picture taken in from a file (edit false) leaves the flag as it is.
bool velloqRecordStep(CDextrelDoc& doc, const std::string& name, bool edit = true);

// One edit of the filter program, as the command's row describes it.
struct VelloqStep {
    std::string name;               // operation name and history row
    int progressFactor = 2;         // progress range 0 .. factor * height
    bool copyDispToBack = true;     // false: the method makes the copy itself
    // The size of the picture the method makes, when it changes the size:
    // its planes are checked against the memory left before the step starts.
    std::function<std::pair<int, int>(const CFwImage&)> resultSize;
    // The image method(s). False: the edit did not happen (the picture is
    // read back from the current step and nothing is recorded).
    std::function<bool(CFwImage&)> method;
    // Runs after the frame is enabled again, before the cursor ends (the
    // commands that switch to actual size).
    std::function<void()> afterFrameEnabled;
};

// The step template, from the point after the settings dialog: nothing
// without a picture or while another command runs, nor when the planes of the
// step do not fit in the memory left (editPlanesFit); then wait cursor and
// frame disabled, progress begun with its range, display copied to the
// background, operation name, method, background freed, redo cut and the step
// recorded (velloqRecordStep), frame enabled, afterFrameEnabled, cursor
// ended. On success the progress bar stays for the view's next repaint to
// hide; on every other path it is ended here. An allocation that fails
// inside puts the picture back (EditRollback) with the history untouched and
// goes on to the caller. True when the step was recorded.
bool runVelloqStep(CDextrelDoc& doc, const VelloqStep& step);
