// The main window of a program until the real main frame and view exist: the
// title, maximised, files dropped on it opened as documents, and the view's
// initial update as a hook the programs override.
#pragma once

#include <QMainWindow>

#include <functional>

class ProgramWindow : public QMainWindow {
    Q_OBJECT
public:
    ProgramWindow();
    // The view's initial update: after New and after every Open.
    virtual void OnInitialUpdate() {}
    // Where dropped files go (the application's open).
    void setDropHandler(std::function<void(const QString&)> open) { open_ = std::move(open); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::function<void(const QString&)> open_;
};
