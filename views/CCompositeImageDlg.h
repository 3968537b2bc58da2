// The composite image dialog (template 164 "合成画像の設定"): picks the history
// step to lay under the current picture. It copies the frame's history rows,
// starts on the selected one, refuses a step whose picture has another size
// (or cannot be read), shows the chosen step as a thumbnail and enables OK only
// while the choice differs from the current step. After OK, m_nChosenRow names
// the step and the current image's background holds its picture.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class CCompositeImageDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCompositeImageDlg(QWidget* parent = nullptr);

    // The row selected in the frame's list when the dialog opened, and the
    // row chosen; both -1 when no row was selected (nothing can be chosen
    // then but another row of the picture's size).
    int m_nCurrentRow = -1;
    int m_nChosenRow = -1;

    // List box 1199 selection change: a row whose step file has the current
    // picture's size becomes the choice; any other row is refused with
    // "現在の画像とサイズが異なるため選択できません。" and the selection goes
    // back to the chosen row.
    void OnSelchangeList();

    QListWidget* list() const { return m_wndList; }
    QPushButton* okButton() const { return m_wndOk; }
    QWidget* picture() const { return m_wndPicture; }

private:
    void OnInitDialog();
    // Reads step row into the current image's background when the step has
    // the picture's size; false otherwise or when it cannot be read (the
    // background is then released).
    static bool loadStep(int row);
    void setListRow(int row);

    QListWidget* m_wndList = nullptr;   // 1199
    QWidget* m_wndPicture = nullptr;    // 1064
    QPushButton* m_wndOk = nullptr;
    bool settingRow_ = false;
};
