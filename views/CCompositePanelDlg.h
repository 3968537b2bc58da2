// The composite panel (template 165): a small modeless window without a
// caption, with a sizing border, on top of all windows, dragged by its client
// area. Its hidden キャンセル (also Esc) leaves composite mode; its hidden 確定
// and a left-button release copy the panel's screen rectangle into the main
// view's capture rectangle; 試し撮り grabs the screen under it with the panel
// hidden. Destroying the window keeps the object, which its owner deletes.
// Closing the main window destroys the panel's window, and the panel alone
// never keeps the program running.
#pragma once

#include <QDialog>
#include <QPoint>

class QPushButton;

class CCompositePanelDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCompositePanelDlg(QWidget* parent);

    // Creates the window with the parent given to the constructor; the
    // creator shows it.
    void CreateModeless();

    // 確定: the capture rectangle, then the window is destroyed (composite
    // mode stays).
    void OnOK();
    // キャンセル: composite mode ends (image side, flag, the frame's tool), then
    // the window is destroyed.
    void OnCancel();
    // 試し撮り (1231): the panel hidden, the screen inside the capture
    // rectangle grabbed into a new current picture, the panel shown again. The
    // main view shows the new picture at its next repaint; it is not redrawn
    // here.
    void OnTestShot();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    QPushButton* testShotButton() const { return m_wndTestShot; }

protected:
    // The window goes; the object stays with its owner, which deletes it.
    // Showing the object again makes a new window.
    void destroyWindow();

    // The main window's close destroys the window.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The panel's window rectangle, border included, in screen coordinates,
    // into the main view's m_rcCapture.
    void copyRectToCapture();

    QWidget* m_pParent;
    QPushButton* m_wndTestShot = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;
};
