// Working on a modal dialog in a test: act runs on the dialog once open()
// has shown it modally and must end it; a dialog still open after a while is
// rejected so a broken test fails instead of hanging. A chain of dialogs (a
// question, then the file dialog its answer opens, ...) is answered by a
// ModalChain, one step per dialog.
//
// Every timer that answers a dialog belongs to a ModalAnswer or ModalChain kept
// by the code that runs the dialog, and dies with it: a timer without an owner
// outlives its test and closes whatever dialog a later test has open (or runs
// its lambda on references that are gone).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dialog_testing {

// Arms act for the next modal dialog: it runs once the event loop next runs,
// with the modal widget active then (nullptr when there is none). A dialog
// still open failsafeMs later is rejected. Keep the object until the dialog
// has ended; both timers go with it.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> act, int failsafeMs = 20000)
        : owner_(std::make_unique<QObject>())
    {
        QTimer::singleShot(0, owner_.get(), [act = std::move(act)] { act(QApplication::activeModalWidget()); });
        QTimer::singleShot(failsafeMs, owner_.get(), [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->done(QDialog::Rejected);
        });
    }

private:
    std::unique_ptr<QObject> owner_;
};

// Calls open() (which runs a modal dialog) with act scheduled on the dialog;
// true when act ran.
inline bool onModalDialog(const std::function<void(QDialog&)>& act, const std::function<void()>& open)
{
    bool acted = false;
    const ModalAnswer answer([&](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        if (!d)
            return;
        acted = true;
        act(*d);
    });
    open();
    return acted;
}

// Answers the next file or folder dialog as a user does: notes in openedIn the
// folder it opened in ("native" for a desktop's own dialog), then types pick
// into its name field and accepts it (the dialog checks the name as its OK
// button does), or cancels it when pick is empty.
inline ModalAnswer answerFileDialog(QString& openedIn, const QString& pick)
{
    return ModalAnswer([&openedIn, pick](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return;
        openedIn = dialog->testOption(QFileDialog::DontUseNativeDialog) ? dialog->directory().absolutePath()
                                                                        : QStringLiteral("native");
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (pick.isEmpty() || !name)
            return dialog->reject();
        name->setText(pick);
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Acts on the modal windows that open next, one step per window and in the
// order given: a window is acted on once, however long it stays, and one
// opened after the last step is left alone. Every modal dialog still open
// failsafeMs after the chain was armed or last acted is rejected, so a broken
// test fails (done() short, the window's work undone) instead of hanging.
// Keep the object until the last window has ended; its timers go with it.
class ModalChain {
public:
    using Step = std::function<void(QWidget&)>;
    explicit ModalChain(std::vector<Step> steps, int failsafeMs = 20000)
        : steps_(std::move(steps))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { actOnNewWindow(); });
        poll_.start(5);
        QObject::connect(&failsafe_, &QTimer::timeout, [] { rejectModalDialogs(); });
        failsafe_.start(failsafeMs);
    }
    ModalChain(const ModalChain&) = delete;
    ModalChain& operator=(const ModalChain&) = delete;
    // The steps run so far.
    std::size_t done() const { return next_; }

private:
    void actOnNewWindow()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last_ || next_ >= steps_.size())
            return;
        last_ = w;
        failsafe_.start();
        steps_[next_++](*w);
    }
    // Topmost first; one that stays open when rejected ends the sweep.
    static void rejectModalDialogs()
    {
        QWidget* previous = nullptr;
        while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (d == previous)
                return;
            previous = d;
            d->done(QDialog::Rejected);
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    // Guarded: a window that ended is never taken for the one opened next at
    // its address.
    QPointer<QWidget> last_;
    QTimer poll_, failsafe_;
};

// A message box: its text noted in asked, then the button labelled button
// clicked.
inline ModalChain::Step answerMessageBox(const char* button, std::vector<std::string>& asked)
{
    return [button, &asked](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr) << "not a message box";
        asked.push_back(box->text().toStdString());
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromUtf8(button)) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << button;
    };
}

// A file dialog in a chain: path selected whole (folder and name) and
// accepted, or the dialog cancelled when path is empty (answerFileDialog types
// a name into the field instead, as a user does).
inline ModalChain::Step chooseFile(const std::string& path)
{
    return [path](QWidget& w) {
        auto* dialog = qobject_cast<QFileDialog*>(&w);
        ASSERT_NE(dialog, nullptr) << "not a file dialog";
        if (path.empty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    };
}

} // namespace dialog_testing
