// Working on a modal dialog in a test: act runs on the dialog once open()
// has shown it modally and must end it; a dialog still open after a while is
// rejected so a broken test fails instead of hanging.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QTimer>

#include <functional>

namespace dialog_testing {

// Calls open() (which runs a modal dialog) with act scheduled on the dialog;
// true when act ran.
inline bool onModalDialog(const std::function<void(QDialog&)>& act, const std::function<void()>& open)
{
    bool acted = false;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        acted = true;
        act(*d);
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->done(QDialog::Rejected);
    });
    failsafe.start(20000);
    open();
    return acted;
}

} // namespace dialog_testing
