// The row host: what a long image method needs of the program around it.
//
// Every image method that walks the whole picture row by row performs the row
// step at the start of each row (RowStep below): progress position + 1, every
// pending event delivered, the main frame disabled, the wait cursor begun, the
// progress bar shown when hidden; the row's work; the wait cursor ended. The
// command that started the method enables the frame again. The programs install
// a Qt implementation; tests install a recording fake. Without an installed
// host every call is silent.
#pragma once

#include <string>

namespace platform {

class RowHost {
public:
    virtual ~RowHost();

    // Progress bar of the main frame's bottom bar.
    virtual int progressPos() = 0;
    virtual void setProgressPos(int pos) = 0;
    // The row step's advance; a host may show it later than setProgressPos.
    virtual void advanceProgress(int amount) { setProgressPos(progressPos() + amount); }
    virtual void setProgressRange(int low, int high) = 0;
    virtual bool progressVisible() = 0;
    // Shows the progress bar and the operation name, clears the idle text.
    virtual void beginProgress() = 0;
    // Hides the progress bar, clears the operation name, shows the idle text.
    virtual void endProgress() = 0;
    virtual void setOperationName(const std::string& text) = 0;

    // Delivers every pending event.
    virtual void pump() = 0;
    virtual void enableFrame(bool enable) = 0;
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;

    // The document's busy flag: set while a cancellable operation runs, cleared
    // by the processing dialog's cancel button.
    virtual bool busy() = 0;
    virtual void setBusy(bool busy) = 0;
};

// The installed host, or a silent one when none is installed.
RowHost& rowHost();
// Installs a host (nullptr: the silent one). The caller keeps ownership.
void setRowHost(RowHost* host);

// One row step; the destructor ends the row's wait cursor, also when the row's
// work throws. Methods that step once per band of rows advance the progress by
// the band's amount.
class RowStep {
public:
    explicit RowStep(RowHost& host, int advance = 1) : host_(host)
    {
        host_.advanceProgress(advance);
        host_.pump();
        host_.enableFrame(false);
        host_.beginWaitCursor();
        if (!host_.progressVisible())
            host_.beginProgress();
    }
    RowStep() : RowStep(rowHost()) {}
    ~RowStep() { host_.endWaitCursor(); }
    RowStep(const RowStep&) = delete;
    RowStep& operator=(const RowStep&) = delete;

private:
    RowHost& host_;
};

// Runs body(row) for row = 0 .. rows - 1, each inside a row step.
template <class Body>
void forEachRow(int rows, Body&& body)
{
    RowHost& host = rowHost();
    for (int r = 0; r < rows; ++r) {
        RowStep step(host);
        body(r);
    }
}

// Only the progress part of the row step (position + 1).
inline void stepProgress(RowHost& host)
{
    host.advanceProgress(1);
}

// The cancel poll of a cancellable loop: delivers every pending event, then
// reads the busy flag. When the flag was cleared it shows "処理を中止しました。"
// and returns false; the caller abandons its work and reports failure.
bool pollContinue();

// Enables the frame and ends the progress display when it leaves scope: the
// restore that a command owes on every path, also when a file operation fails.
class FrameRestore {
public:
    FrameRestore() = default;
    ~FrameRestore();
    FrameRestore(const FrameRestore&) = delete;
    FrameRestore& operator=(const FrameRestore&) = delete;
};

} // namespace platform
