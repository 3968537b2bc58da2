#include "SensitivityDlg.h"

#include "SensitivityProfile.h"
#include "TextFit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

PointSensitivityLook PointSensitivityLook::layoutProgram()
{
    PointSensitivityLook look;
    look.caption = QStringLiteral("ライン上にポイントを追加するときの感度");
    look.maximum = kLayoutSensitivityMaximum;
    look.leftLabel = QStringLiteral("敏感");
    look.rightLabel = QStringLiteral("鈍感");
    look.automaticTicks = true;
    return look;
}

PointSensitivityLook PointSensitivityLook::cutoutProgram()
{
    PointSensitivityLook look;
    look.caption = QStringLiteral("ライン上へのポイント追加の感度");
    look.maximum = kCutoutSensitivityMaximum;
    look.topLabel = QStringLiteral("ラインから何ピクセル離れたクリックに対応するか");
    look.automaticTicks = false;
    return look;
}

CPointSensitivityDlg::CPointSensitivityDlg(const PointSensitivityLook& look, QWidget* parent)
    : QDialog(parent), maximum_(look.maximum)
{
    setWindowTitle(look.caption);

    m_wndSlider = new QSlider(Qt::Horizontal, this);
    m_wndSlider->setObjectName(QStringLiteral("slider1066"));
    m_wndSlider->setTickPosition(QSlider::TicksBothSides);
    // Without automatic ticks only the two ends carry a tick.
    m_wndSlider->setTickInterval(look.automaticTicks ? 1 : std::max(1, look.maximum - 1));
    m_wndValueEdit = new QLineEdit(this);
    m_wndValueEdit->setObjectName(QStringLiteral("edit1055"));
    m_wndValueEdit->setReadOnly(true);
    m_wndValueEdit->setAlignment(Qt::AlignRight);
    // As wide as its widest text at the desktop's font, 80 pixels at least.
    reserveText(m_wndValueEdit, QString::number(look.maximum) + QStringLiteral("ピクセル"));
    m_wndValueEdit->setFixedWidth(std::max(80, textWidthNeeded(m_wndValueEdit)));

    auto* labels = new QHBoxLayout;
    if (!look.topLabel.isEmpty()) {
        labels->addWidget(new QLabel(look.topLabel, this));
    } else {
        labels->addWidget(new QLabel(look.leftLabel, this));
        labels->addStretch();
        labels->addWidget(new QLabel(look.rightLabel, this));
    }
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(m_wndSlider, 1);
    sliderRow->addWidget(m_wndValueEdit);
    auto* left = new QVBoxLayout;
    left->addStretch();
    left->addLayout(labels);
    left->addLayout(sliderRow);
    left->addStretch();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // 250 x 94 dialog units at a 9-point font.
    resize(375, 153);
}

void CPointSensitivityDlg::OnInitDialog()
{
    // The data exchange of the base initialisation puts m_nValue into the
    // slider while its range is still the control's default.
    m_wndSlider->setValue(m_nValue);
    m_wndSlider->setRange(1, maximum_);
    m_wndSlider->setValue(ReadLimitDistanceProfile(maximum_));
    m_wndSlider->installEventFilter(this);
    connect(m_wndSlider, &QSlider::valueChanged, this, [this] { OnCustomDrawSlider(); });
}

void CPointSensitivityDlg::OnCustomDrawSlider()
{
    const int position = m_wndSlider->value();
    m_wndValueEdit->setText(QString::number(position) + QStringLiteral("ピクセル"));
    WriteLimitDistanceProfile(position);
}

void CPointSensitivityDlg::showEvent(QShowEvent* event)
{
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

bool CPointSensitivityDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_wndSlider && event->type() == QEvent::Paint)
        OnCustomDrawSlider();
    return QDialog::eventFilter(watched, event);
}

void CPointSensitivityDlg::accept()
{
    m_nValue = m_wndSlider->value();
    QDialog::accept();
}

bool OnPointSensitivity(int& limitDistance, const PointSensitivityLook& look)
{
    CPointSensitivityDlg dialog(look);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    limitDistance = dialog.m_nValue;
    return true;
}
