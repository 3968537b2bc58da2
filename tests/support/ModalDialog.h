// Working on a modal dialog in a test: act runs on the dialog once open()
// has shown it modally and must end it; a dialog still open after a while is
// rejected so a broken test fails instead of hanging.
//
// Every timer that answers a dialog belongs to a ModalAnswer kept by the code
// that runs the dialog, and dies with it: a timer without an owner outlives its
// test and closes whatever dialog a later test has open (or runs its lambda on
// references that are gone).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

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

} // namespace dialog_testing
