#include "OptionDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace {

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(dialog);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace

CJpegOptionsDlg::CJpegOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Jpeg形式で保存"));
    auto* group = new QGroupBox(QStringLiteral("圧縮率の設定"), this);
    slider_ = new QSlider(Qt::Horizontal, group);
    slider_->setObjectName(QStringLiteral("1066"));
    slider_->setRange(0, 100);
    slider_->setValue(75);
    edit_ = new QLineEdit(group); // empty until the slider is released
    edit_->setObjectName(QStringLiteral("1055"));
    // It shows the slider's position; nothing typed there would be saved.
    edit_->setReadOnly(true);
    auto* grid = new QGridLayout(group);
    grid->addWidget(slider_, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("高圧縮"), group), 1, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("高画質"), group), 1, 1, Qt::AlignRight);
    grid->addWidget(edit_, 2, 0, 1, 2);
    progressive_ = new QCheckBox(QStringLiteral("プログレッシブ"), this);
    progressive_->setObjectName(QStringLiteral("1192"));
    // The box shows the position once the thumb is let go, and at once after
    // a click in the groove, a key or the wheel: it always reads what is saved.
    const auto showPosition = [this] { edit_->setText(QString::number(slider_->value())); };
    connect(slider_, &QSlider::sliderReleased, this, showPosition);
    connect(slider_, &QSlider::valueChanged, this, [this, showPosition] {
        if (!slider_->isSliderDown())
            showPosition();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(progressive_);
    layout->addWidget(okCancel(this));
}

CJpegOptionsDlg::~CJpegOptionsDlg() = default;

void CJpegOptionsDlg::accept()
{
    m_quality = slider_->value();
    m_progressive = progressive_->isChecked() ? 1 : 0;
    QDialog::accept();
}

CPngOptionsDlg::CPngOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("PNG形式で保存"));
    interlace_ = new QCheckBox(QStringLiteral("インタレース"), this);
    interlace_->setObjectName(QStringLiteral("1192"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(interlace_);
    layout->addWidget(okCancel(this));
}

void CPngOptionsDlg::accept()
{
    m_interlace = interlace_->isChecked() ? 1 : 0;
    QDialog::accept();
}

RadioIndexDialog::RadioIndexDialog(const QString& title, const QString& groupTitle, const QStringList& labels,
                                   QWidget* parent)
    : QDialog(parent), buttons_(new QButtonGroup(this))
{
    setWindowTitle(title);
    auto* group = new QGroupBox(groupTitle, this);
    auto* column = new QVBoxLayout(group);
    for (int i = 0; i < labels.size(); ++i) {
        auto* radio = new QRadioButton(labels[i], group);
        radio->setObjectName(QString::number(1059 + i));
        buttons_->addButton(radio, i);
        column->addWidget(radio);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(okCancel(this));
}

int RadioIndexDialog::checkedIndex() const
{
    return buttons_->checkedId(); // -1 when none is checked
}

void RadioIndexDialog::select(int index)
{
    if (QAbstractButton* b = buttons_->button(index))
        b->setChecked(true);
}

CTiffOptionsDlg::CTiffOptionsDlg(QWidget* parent)
    : RadioIndexDialog(QStringLiteral("TIFF形式で保存"), QStringLiteral("圧縮"),
                       {QStringLiteral("非圧縮"), QStringLiteral("PACKBITS圧縮")}, parent)
{
}

void CTiffOptionsDlg::accept()
{
    m_compression = checkedIndex();
    QDialog::accept();
}

COpenMaskDlg::COpenMaskDlg(QWidget* parent)
    : RadioIndexDialog(QStringLiteral("マスクを開く"), QStringLiteral("現在のマスクとの合成方法"),
                       {QStringLiteral("新規に開く"), QStringLiteral("明るい方を採用"), QStringLiteral("暗い方を採用")},
                       parent)
{
    select(0);
}

void COpenMaskDlg::accept()
{
    m_combineMode = checkedIndex();
    QDialog::accept();
}

std::optional<platform::JpegSaveChoice> QtSaveOptionsUi::askJpegOptions()
{
    auto dialog = std::make_unique<CJpegOptionsDlg>(parent_);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return platform::JpegSaveChoice{dialog->m_quality, dialog->m_progressive};
}

std::optional<int> QtSaveOptionsUi::askPngOptions()
{
    auto dialog = std::make_unique<CPngOptionsDlg>(parent_);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->m_interlace;
}

std::optional<int> QtSaveOptionsUi::askTiffOptions()
{
    auto dialog = std::make_unique<CTiffOptionsDlg>(parent_);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->m_compression;
}
