// The modeless processing dialog (template 210 "処理中" with the button "中止").
//
// It is a top-level window without a parent, transient for the main frame:
// a child window of the frame would be disabled with it, and the frame is
// disabled while an operation runs. The operation's row loops deliver events,
// so a click on 中止 reaches the owner view (OnCancelProcessing) inside the
// running operation, which then notices the cleared busy flag at its next poll.
// Esc and closing the window act as 中止; Enter does nothing.
#pragma once

#include <QDialog>

class CDextrelView;
class QPushButton;

class CProcessingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CProcessingDlg(CDextrelView* owner);

    // Creates the window, visible at once, transient for the owner's window.
    void Create();
    bool IsCreated() const { return created_; }
    // 中止 (1248): the owner view's cancel handler, run before this returns.
    void OnStop();

    QPushButton* stopButton() const { return m_wndStop; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override {}

private:
    CDextrelView* owner_;
    QPushButton* m_wndStop = nullptr;
    bool created_ = false;
};
