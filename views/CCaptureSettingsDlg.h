// CCaptureSettingsDlg (コマ撮り設定): the timed capture's interval, file-name
// prefix, stop conditions and frame folder. The caller fills the members,
// runs exec() and reads them back after OK. OK is enabled only with a folder
// chosen; OK refuses a number out of its range with the usual message and
// keeps the dialog open.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CCaptureSettingsDlg : public QDialog {
    Q_OBJECT
public:
    CCaptureSettingsDlg();

    int m_nInterval = 1000;           // 100 to 600000 ms
    QString m_strPrefix;              // at most 20 characters
    int m_bStopByCount = 1;
    int m_nStopCount = 1000;          // 1 to 20000
    int m_bStopByMinutes = 1;
    int m_nStopMinutes = 10;          // 1 to 180
    int m_bStopByFreeDisk = 1;        // shown, not changeable
    int m_nStopFreeGB = 1;            // 1 to 100
    QString m_strFolder;
    int m_bFolderChosen = 0;

    // The free-space text of static 1245 for the folder's file system.
    static QString freeSpaceText(const QString& folder);

    int exec() override;
    void accept() override;

    void OnBrowse();
    void OnStopByCount();
    void OnStopByMinutes();
    void OnStopByFreeDisk();
    void ShowFreeSpace();

private:
    // Controls from the members.
    void OnInitDialog();
    QLineEdit* addEdit(const char* id);

    QLineEdit *m_editInterval, *m_editPrefix, *m_editCount, *m_editMinutes, *m_editFreeGB, *m_editFolder;
    QCheckBox *m_checkCount, *m_checkMinutes, *m_checkFreeDisk;
    QLabel* m_freeSpace;
    QPushButton* m_ok;
};
