/*
 * Builds the about box in its constructor: an icon at the top left, a column of the name, notice
 * and version labels beside it, and an OK button row below that accepts the dialog.
 */
#include "CAboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(const AboutTexts& texts, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(texts.caption);
    auto* icon = new QLabel(this);
    // The application's window icon at 32 by 32 pixels, or the style's information icon when no
    // window icon is set.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32)
                        : QApplication::windowIcon().pixmap(32, 32));
    name_ = new QLabel(texts.nameLine, this);
    notice_ = new QLabel(texts.noticeLine, this);
    version_ = new QLabel(texts.versionLine, this);
    // An empty version line is hidden so it leaves no gap in the column.
    version_->setVisible(!texts.versionLine.isEmpty());

    auto* lines = new QVBoxLayout;
    lines->addWidget(name_);
    lines->addWidget(notice_);
    lines->addWidget(version_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(lines, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}
