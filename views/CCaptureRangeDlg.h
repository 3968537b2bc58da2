// CCaptureRangeDlg: the capture-range window of the timed screen capture. The
// object only stores its owner view when made; Create() makes the window (a
// resizable window with the buttons "試し撮り" and "範囲設定"). The window's
// events reach the view as direct calls: test shot, moved, set range, closed.
#pragma once

#include "Geometry.h"

#include <QPointer>
#include <QWidget>

class CDextrelView;

class CCaptureRangeDlg {
public:
    explicit CCaptureRangeDlg(CDextrelView* view) : m_pView(view) {}
    ~CCaptureRangeDlg();
    CCaptureRangeDlg(const CCaptureRangeDlg&) = delete;
    CCaptureRangeDlg& operator=(const CCaptureRangeDlg&) = delete;

    // Makes the window (visible from creation); false when it already exists.
    bool Create();
    bool hasWindow() const { return window_ != nullptr; }
    QWidget* window() const { return window_; }
    // The window's rectangle on the screen; empty without a window.
    platform::Rect screenRect() const;
    void hideWindow();
    void showWindow();

    // The window's buttons and events.
    void OnTestShot();
    void OnSetRange();
    void OnMove();
    void OnCancel();

    CDextrelView* const m_pView;

private:
    QPointer<QWidget> window_;
};
