// The about box: the program icon, the name, notice and version lines and OK.
#pragma once

#include "ProgramTraits.h"

#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const AboutTexts& texts, QWidget* parent = nullptr);
    QLabel* nameLine() const { return name_; }
    QLabel* noticeLine() const { return notice_; }
    QLabel* versionLine() const { return version_; }

private:
    QLabel* name_;
    QLabel* notice_;
    QLabel* version_;
};
