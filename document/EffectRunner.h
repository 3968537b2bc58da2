// The effect command runner: one routine that turns a row of the program's
// effect command table into one edit step.
//
// The template, in this order: without a picture nothing is done; settings
// dialog (Cancel changes nothing); wait cursor and disabled frame; progress
// shown with the row's range; backup (display copied to the background); operation name; the
// row's image method(s); background released; redo cut; the step recorded (indices,
// "counter"/"temp_file", step file, history row selected, the composed display and
// the image rectangle redrawn); frame enabled; actual size where the row asks;
// wait cursor ended. A row that departs from the template says so in its
// fields; the runner has no per-command branches.
//
// Recording always goes through the program's step writer
// (EffectProgram::recordStep, the shared CDextrelDoc::RecordStep by default),
// so a step that cannot be written rolls back the same way for every command:
// message, indices and "temp_file" unchanged, no row, frame enabled, cursor
// restored. Every recorded command adds exactly one history row.
//
// The runner reaches the settings dialogs and the view through EffectUi: the
// frame installs the Qt side, tests install a recording fake, and without one
// a silent stand-in cancels every dialog.
#pragma once

#include "DisplayModes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDextrelDoc;
class CFwImage;

// A settings dialog by its class name and mode; no class: the command has no
// settings dialog.
struct EffectDialogSpec {
    const char* className = nullptr;
    int mode = 0;
};

// The public members of a settings dialog after OK, in the order the dialog's
// row documents (first, second, third slider, ...). The dialog sees the mode
// it runs in and may read start values from here.
struct DialogValues {
    int mode = 0;
    std::vector<int> values;
    int at(std::size_t i, int fallback = 0) const { return i < values.size() ? values[i] : fallback; }
};

// How a row departs from the template.
enum class EffectKind {
    Template,  // the template above
    // Scratch save of the picture's rows to step file -1; backup; mask :=
    // 255; the method; scratch restore; background released; redo cut; step
    // recorded; the operation name then reads name + "　：　表示を更新しています。".
    // Intermediate operation names carry the staged suffixes.
    Staged,
    // As Staged without progress range and operation names; with
    // recomposeOver the display is recomposed from background, over plane and
    // mask before the background is released (the over-plane commands).
    Scratch,
    // Changes planes and redraws only: no cursor, no progress, no step.
    Planes,
    // A bespoke handler (EffectCommand::special) does everything.
    Special,
};

// Settings dialog before the cursor and frame change, or inside them.
enum class DialogOrder { DialogFirst, FrameFirst };

enum class BackupKind { DispToBack, None };

enum class RedrawKind {
    ImageRect,  // display mode := displayMode, image rectangle invalidated
    Refit,      // the size changed: fit zoom, display mode, whole view, scroll sizes
    None,
};

using EffectMethod = void (*)(CFwImage& image, const DialogValues& values);
// The width and height of the picture a method makes.
using ResultSize = std::pair<int, int> (*)(const CFwImage& image, const DialogValues& values);
using ProgressRange = int (*)(const CFwImage& image, const DialogValues& values);
using ImageTest = bool (*)(const CFwImage& image);
using SpecialHandler = void (*)(CDextrelDoc& doc);
// Fills in what the command sets on its dialog before the dialog runs.
using DialogStart = void (*)(const CFwImage& image, DialogValues& values);

// 2 x the image height: one step per row of the method and one per row of
// the step writer.
int twiceHeight(const CFwImage& image, const DialogValues& values);

// One row of a program's effect command table.
struct EffectCommand {
    int id = 0;
    // The progress caption and the history row's text.
    const char* name = "";
    // The filter program's own literal, where it has one.
    const char* velloqName = nullptr;
    EffectDialogSpec dialog;
    DialogStart dialogStart = nullptr;
    DialogOrder order = DialogOrder::DialogFirst;
    // Null: the progress is left as it is (Scratch rows).
    ProgressRange progressRange = twiceHeight;
    EffectMethod run = nullptr;
    BackupKind backup = BackupKind::DispToBack;
    RedrawKind redraw = RedrawKind::ImageRect;
    int displayMode = kDisplayComposed;
    EffectKind kind = EffectKind::Template;
    bool recomposeOver = false;
    // Planes rows: the command does nothing unless the image passes.
    ImageTest applies = nullptr;
    bool switchToActualSize = false;
    // Progress factor of the staged rows (x image height).
    int stagedFactor = 10;
    // Rows whose picture changes its size: the size it gets (null: the size
    // stays). Its planes are checked against the memory left before the
    // command starts.
    ResultSize resultSize = nullptr;
    SpecialHandler special = nullptr;
};

// The effect commands as one program builds them: its table and its step
// writer. Programs that differ install a subclass from their own folder.
class EffectProgram {
public:
    virtual ~EffectProgram();
    // The program's table; the shared rows by default.
    virtual const std::vector<EffectCommand>& commands() const;
    // The row's literal in this program.
    virtual std::string nameOf(const EffectCommand& row) const;
    // Records the display as the next step named name: the shared
    // CDextrelDoc::RecordStep by default. A program with its own step-file
    // writer overrides this; it must keep RecordStep's contract (on failure:
    // indices and "temp_file" as before, no row, the message, false).
    virtual bool recordStep(CDextrelDoc& doc, const std::string& name) const;
    // Ids of the program's own commands that the effect update handler
    // serves besides the shared ones.
    virtual std::vector<int> ownUpdateIds() const;

    // The row of id, or null.
    const EffectCommand* find(int id) const;
};

// The program's effect commands (nullptr: the shared ones). The caller keeps
// it alive.
void setEffectProgram(const EffectProgram* program);
const EffectProgram& effectProgram();

// The shared table (document/EffectCommands.cpp) and the ids the effect update
// handler serves in every program.
const std::vector<EffectCommand>& sharedEffectCommands();
const std::vector<int>& effectUpdateIds();

// What the runner needs of the windows besides DocumentUi.
class EffectUi {
public:
    virtual ~EffectUi();
    // Runs the settings dialog modally with values.mode set; true after OK
    // with the dialog's members in values.
    virtual bool runSettingsDialog(const EffectDialogSpec& dialog, DialogValues& values) = 0;
    // Display mode := mode, the image rectangle invalidated with erasing.
    virtual void showDisplayMode(int mode) = 0;
    // The picture's size changed: fit zoom recomputed, display mode := mode,
    // the whole client area invalidated, scroll sizes recomputed.
    virtual void refit(int mode) = 0;
    virtual bool fitMode() = 0;
    virtual float zoom() = 0;
    // Fit off, zoom 1.0, scroll sizes for it, all views updated.
    virtual void setActualSize() = 0;
};

EffectUi& effectUi();
// nullptr: the silent stand-in. The caller keeps ownership.
void setEffectUi(EffectUi* ui);

// Runs the row of id from the program's table on doc; false when the program
// has no such row. Refused (true, nothing done) while another command runs.
bool runEffectCommand(CDextrelDoc& doc, int id);
// Runs one row.
void runEffectCommand(CDextrelDoc& doc, const EffectCommand& row);

// The scratch step file -1 of the staged and scratch rows.
std::string scratchStepFile(const CDextrelDoc& doc);

// ---- Edits that run out of memory -------------------------------------------------
// An edit whose planes cannot be had is refused before anything changes; one
// whose allocation fails part way (std::bad_alloc) is undone by its runner,
// and the failure goes on to the command's dispatch, which says
// platform::kOutOfMemoryText.

// Whether the planes an edit of image makes fit in the memory the machine can
// still give: the background copy of the picture and, when the result has
// another size, its new display. Otherwise kOutOfMemoryText is said.
bool editPlanesFit(const CFwImage& image, int resultWidth, int resultHeight);

// Taken before an edit touches the picture; restore() after a failure puts
// the picture back: its size and display from the current step file when
// that holds the size it had, else from the background copy when that still
// has it. The background, the scratch step file -1 and the progress display
// go. The history is the runners' to keep: they cut the redo steps only once
// the method has run.
class EditRollback {
public:
    explicit EditRollback(CDextrelDoc& doc);
    void restore() noexcept;

private:
    CDextrelDoc& doc_;
    int width_ = 0, height_ = 0;
};

// The document's runners' edit: edit() runs under an EditRollback (a failed
// allocation puts the picture back and is thrown on); once it has happened,
// image's background goes, the redo steps are cut and the step is recorded
// as name.
void runRecordedEdit(CDextrelDoc& doc, CFwImage& image, const std::string& name, const std::function<void()>& edit);
