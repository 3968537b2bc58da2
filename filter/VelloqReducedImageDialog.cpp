/*
 * Builds the reduce-by dialog in code: a caption, a prompt, a horizontal slider with a read-only
 * edit beside it, and OK and Cancel. Each change of the slider's value runs OnDivisorCustomDraw,
 * which writes divisorText into the edit. exec calls OnInitDialog first, so the range, start value
 * and mode caption are set before the dialog shows, then widens the edit to its widest text.
 * accept copies the slider into m_nValue, and the registered handler passes the mode in and the
 * value out through DialogValues.
 */
#include "VelloqReducedImageDialog.h"

#include "EffectCommandsFrame.h"
#include "TextFit.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace velloq {

namespace {

// Formats a slider position for the edit, for example 10 becomes "10分の１"; it is also handed to
// reserveSliderTexts for sizing.
QString divisorText(int divisor)
{
    return QString::number(divisor) + QStringLiteral("分の１");
}

} // namespace

CPointSensitivityDlg::CPointSensitivityDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("縮小画像"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("何分の一に縮小しますか"), this));
    auto* row = new QHBoxLayout;
    m_wndSlider = new QSlider(Qt::Horizontal, this);
    m_wndSlider->setObjectName(QStringLiteral("slider1066"));
    m_wndValueEdit = new QLineEdit(this);
    m_wndValueEdit->setObjectName(QStringLiteral("edit1055"));
    m_wndValueEdit->setReadOnly(true);
    m_wndValueEdit->setAlignment(Qt::AlignRight);
    m_wndValueEdit->setFixedWidth(80);
    row->addWidget(m_wndSlider);
    row->addWidget(m_wndValueEdit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_wndSlider, &QSlider::valueChanged, this, [this] { OnDivisorCustomDraw(); });
}

void CPointSensitivityDlg::OnInitDialog()
{
    m_wndSlider->setRange(2, 30);
    m_wndSlider->setValue(10);
    // Called directly because setValue signals only when the value actually changes, so the edit
    // is filled either way.
    OnDivisorCustomDraw();
    // Any mode other than 1 or 2 keeps the caption set in the constructor.
    if (m_nMode == 1)
        setWindowTitle(QStringLiteral("縮小画像（織り込む）"));
    else if (m_nMode == 2)
        setWindowTitle(QStringLiteral("縮小画像（万華鏡）"));
}

void CPointSensitivityDlg::OnDivisorCustomDraw()
{
    m_wndValueEdit->setText(divisorText(m_wndSlider->value()));
}

int CPointSensitivityDlg::exec()
{
    OnInitDialog();
    // The box holds the widest of its texts at the font in use.
    reserveSliderTexts(m_wndValueEdit, *m_wndSlider, divisorText);
    // The edit is never made narrower than its current width, 80 from the constructor.
    m_wndValueEdit->setFixedWidth(std::max(m_wndValueEdit->width(), textWidthNeeded(m_wndValueEdit)));
    return QDialog::exec();
}

void CPointSensitivityDlg::accept()
{
    // Read before QDialog::accept, so m_nValue is already set when exec returns Accepted.
    m_nValue = m_wndSlider->value();
    QDialog::accept();
}

} // namespace velloq

void registerVelloqReducedImageDialog()
{
    registerSettingsDialog("CPointSensitivityDlg", [](DialogValues& values) {
        velloq::CPointSensitivityDlg dialog;
        dialog.m_nMode = values.mode;
        // On Cancel the handler returns false and leaves values as they were.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // values.values becomes a one-element list holding the chosen divisor.
        values.values = {dialog.m_nValue};
        return true;
    });
}
