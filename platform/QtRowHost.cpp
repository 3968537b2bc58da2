/*
 * Implements the Qt row host and message sink. The row host keeps the progress position itself,
 * clamped to the range, and sends it to the bar at once from setProgressPos and setProgressRange,
 * but only marks it dirty from advanceProgress; syncBar flushes it later from pump or
 * beginProgress. The wait cursor is a counter: ending the last begin arms a single-shot timer, and
 * the override cursor comes down only once no row has begun it again for the timer's interval. The
 * busy flag is read and written through the callbacks given to setBusyAccess.
 */
#include "QtRowHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>

namespace platform {

QtRowHost::QtRowHost()
{
    // Single-shot, so it fires once per start; restoreCursorIfIdle restarts it itself when a row
    // ended too recently.
    cursorTimer_.setSingleShot(true);
    cursorTimer_.setInterval(150);
    QObject::connect(&cursorTimer_, &QTimer::timeout, [this] { restoreCursorIfIdle(); });
}

QtRowHost::~QtRowHost()
{
    // Qt keeps override cursors on a stack: the one pushed here must be popped, or the wait cursor
    // would outlive the host.
    if (cursorShown_)
        QGuiApplication::restoreOverrideCursor();
}

void QtRowHost::attach(QWidget* frame, QProgressBar* bar, QLabel* operationName, QLabel* idleText)
{
    frame_ = frame;
    bar_ = bar;
    operationName_ = operationName;
    idleText_ = idleText;
}

void QtRowHost::setBusyAccess(std::function<bool()> get, std::function<void(bool)> set)
{
    getBusy_ = std::move(get);
    setBusy_ = std::move(set);
}

// The position is kept here rather than read back from the bar: a Qt progress
// bar ignores values outside its range, the system's clamps them.
int QtRowHost::progressPos()
{
    return pos_;
}

void QtRowHost::setProgressPos(int pos)
{
    // The upper bound is max(low_, high_) because std::clamp needs its low bound not above its
    // high one. Example: range 10..5 and pos 7 gives clamp(7, 10, 10) = 10.
    pos_ = std::clamp(pos, low_, std::max(low_, high_));
    barDirty_ = true;
    syncBar();
}

void QtRowHost::advanceProgress(int amount)
{
    // Only marks the bar dirty: the bar sees the new value at the next syncBar, so a 3750-row
    // method repaints it at most once per pump interval.
    pos_ = std::clamp(pos_ + amount, low_, std::max(low_, high_));
    barDirty_ = true;
}

void QtRowHost::syncBar()
{
    // The flag is cleared even without a bar, so a bar attached later is not handed a stale
    // repaint.
    if (barDirty_ && bar_)
        bar_->setValue(pos_);
    barDirty_ = false;
}

void QtRowHost::setProgressRange(int low, int high)
{
    low_ = low;
    high_ = high;
    if (bar_)
        bar_->setRange(low, std::max(low, high));
    // Brings the old position into the new range and shows it at once.
    setProgressPos(pos_);
    syncBar();
}

bool QtRowHost::progressVisible()
{
    return bar_ && bar_->isVisible();
}

void QtRowHost::beginProgress()
{
    if (idleText_)
        idleText_->clear();
    if (operationName_)
        operationName_->show();
    // Flushes pending advances before the bar appears, so it is not first shown with an old value.
    syncBar();
    if (bar_)
        bar_->show();
}

void QtRowHost::endProgress()
{
    if (bar_)
        bar_->hide();
    if (operationName_)
        operationName_->clear();
    if (idleText_)
        idleText_->show();
}

void QtRowHost::setOperationName(const std::string& text)
{
    if (operationName_)
        operationName_->setText(QString::fromStdString(text));
}

void QtRowHost::pump()
{
    // An invalid timer means no pump yet, so the first call always runs; later calls within 8 ms
    // return without syncing or delivering events.
    if (sincePump_.isValid() && sincePump_.nsecsElapsed() < kPumpIntervalNs)
        return;
    syncBar();
    // Delivered events can include the cancel button's click, which clears the busy flag that
    // pollContinue reads next.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sincePump_.start();
}

void QtRowHost::enableFrame(bool enable)
{
    // Skips the call when the frame is already in that state, as it is on every row step after the
    // first.
    if (frame_ && frame_->isEnabled() != enable)
        frame_->setEnabled(enable);
}

void QtRowHost::beginWaitCursor()
{
    ++waitCount_;
    // The count rises even without a GUI application; the cursor is only set when the instance is
    // a QGuiApplication.
    if (!cursorShown_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursorShown_ = true;
    }
}

void QtRowHost::endWaitCursor()
{
    // An end without a begin leaves the count at zero rather than negative.
    if (waitCount_ > 0)
        --waitCount_;
    if (waitCount_ == 0 && cursorShown_) {
        // The time of the last end is recorded on every row, but the timer is not restarted while
        // active; restoreCursorIfIdle compares this time instead.
        sinceWaitEnded_.start();
        if (!cursorTimer_.isActive())
            cursorTimer_.start();
    }
}

void QtRowHost::restoreCursorIfIdle()
{
    if (!cursorShown_ || waitCount_ > 0)
        return;
    // Example: the timer fires 150 ms after the first end, but the latest end was 40 ms ago, so it
    // waits another interval.
    if (sinceWaitEnded_.isValid() && sinceWaitEnded_.elapsed() < cursorTimer_.interval()) {
        cursorTimer_.start(); // a row ended only a moment ago: look again later
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    cursorShown_ = false;
}

bool QtRowHost::busy()
{
    // Without a getter the host reports busy, so pollContinue never cancels.
    return getBusy_ ? getBusy_() : true;
}

void QtRowHost::setBusy(bool busy)
{
    if (setBusy_)
        setBusy_(busy);
}

QtMessageSink::QtMessageSink(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

void QtMessageSink::message(const std::string& text)
{
    // With no callback, or one that gives null, the box has no parent and opens as a top-level
    // window.
    QWidget* parent = parent_ ? parent_() : nullptr;
    QMessageBox::information(parent, QApplication::applicationDisplayName(), QString::fromStdString(text));
}

bool QtMessageSink::question(const std::string& text)
{
    QWidget* parent = parent_ ? parent_() : nullptr;
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

MessageSink::Answer QtMessageSink::askYesNoCancel(const std::string& text)
{
    QWidget* parent = parent_ ? parent_() : nullptr;
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // The programs speak Japanese whatever translations the machine has.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Yes is the default, so Enter answers yes.
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any other result, such as closing the box, counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

} // namespace platform
