// Scope guards of the document's commands.
//
// CommandScope: a command's wait cursor and disabled main frame, restored on
// every path (also when a file operation fails or throws). While one is open a
// command is running: the row loops deliver events, and a second command that
// arrives inside that pump must not start (CommandScope::running()).
//
// BusyScope: the busy-flag protocol of a cancellable operation. It sets the
// document's m_bBusy and shows the processing dialog; leaving it clears the
// flag and hides the dialog (HideProcessingDlg), completed or cancelled.
// Callers test the flag first: an operation started while it is set does
// nothing.
#pragma once

class CDextrelDoc;

class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    // Enables the frame now, before a message box (a box on a disabled frame
    // cannot be answered); the wait cursor stays until the scope ends.
    void enableFrame();

    // A command scope is open.
    static bool running();
};

class BusyScope {
public:
    explicit BusyScope(CDextrelDoc& doc);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CDextrelDoc& doc_;
};
