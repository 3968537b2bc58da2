// The row host and message sink of the running programs, built on Qt.
#pragma once

#include "MessageSink.h"
#include "RowHost.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

namespace platform {

class QtRowHost final : public RowHost {
public:
    QtRowHost();
    ~QtRowHost() override;

    // The frame to disable, its progress bar, the operation-name text and the
    // idle text shown between operations. Any of them may be absent.
    void attach(QWidget* frame, QProgressBar* bar, QLabel* operationName, QLabel* idleText);
    // Where the busy flag lives (the document).
    void setBusyAccess(std::function<bool()> get, std::function<void(bool)> set);

    int progressPos() override;
    void setProgressPos(int pos) override;
    void advanceProgress(int amount) override;
    void setProgressRange(int low, int high) override;
    bool progressVisible() override;
    void beginProgress() override;
    void endProgress() override;
    void setOperationName(const std::string& text) override;
    void pump() override;
    void enableFrame(bool enable) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    bool busy() override;
    void setBusy(bool busy) override;

private:
    QPointer<QWidget> frame_;
    QPointer<QProgressBar> bar_;
    QPointer<QLabel> operationName_;
    QPointer<QLabel> idleText_;
    std::function<bool()> getBusy_;
    std::function<void(bool)> setBusy_;
    int pos_ = 0;
    int low_ = 0;
    int high_ = 100;
    int waitCount_ = 0;
    bool cursorShown_ = false;
    // The wait cursor is begun and ended once per row; the override cursor is
    // only taken down when no row has begun it again for a moment, so that a
    // long method does not flicker the cursor thousands of times.
    QTimer cursorTimer_;
    QElapsedTimer sinceWaitEnded_;
    void restoreCursorIfIdle();
    // Delivering events costs several microseconds even when none is pending,
    // and a progress bar repaints itself on every new value: once per row of a
    // 3750-row picture that is many times the row's own work. So the row
    // steps' advances reach the bar, and the event loop runs, at most once per
    // kPumpInterval; the interface stays just as live to the eye and to the
    // cancel button. A position set explicitly shows at once.
    static constexpr qint64 kPumpIntervalNs = 8'000'000;
    QElapsedTimer sincePump_;
    bool barDirty_ = false;
    void syncBar();
};

class QtMessageSink final : public MessageSink {
public:
    // Message boxes are parented to parent() when it gives a window.
    explicit QtMessageSink(std::function<QWidget*()> parent = {});
    void message(const std::string& text) override;
    bool question(const std::string& text) override;
    Answer askYesNoCancel(const std::string& text) override;

private:
    std::function<QWidget*()> parent_;
};

} // namespace platform
