/*
 * Builds and runs the draw-outline settings dialog. The constructor lays out two slider rows from
 * a small table, the nine-button direction group and OK/Cancel. OnInitDialog sets the ranges, the
 * starting positions and the first direction. Each direction click and each release of the
 * sensitivity slider redraws the preview through RunPreview, which passes the checked id and both
 * positions to the static PreviewOutline. accept copies the three values into the public fields
 * before the base class closes the dialog.
 */
#include "COutlineDlg.h"

#include "CBlurDlg.h"
#include "KernelDialogs.h"
#include "ToneFamily.h"

#include "effects/DirectionalKernel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

using tone::dluRect;

COutlineDlg::COutlineDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("輪郭を描く"));
    setFixedSize(tone::dluX(283), tone::dluY(212));
    setUpStatics(Variant::Area, dluRect(138, 7, 138, 106), dluRect(7, 7, 122, 105));
    const struct {
        const char* label;
        int top;
        const char *slider, *edit;
    } rows[] = {{"輪郭検出の感度", 132, "1066", "1055"}, {"輪郭検出の強度", 153, "1067", "1057"}};
    QSlider* sliders[2];
    QLineEdit* edits[2];
    // Each row gets its label, a right-aligned edit and a ticked slider tied to that edit. Row 0
    // is the sensitivity, row 1 the strength.
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromUtf8(rows[i].label), this);
        label->setGeometry(dluRect(143, rows[i].top, 52, 12));
        edits[i] = addEdit(rows[i].edit, dluRect(245, rows[i].top, 22, 14));
        edits[i]->setAlignment(Qt::AlignRight);
        sliders[i] = addSlider(rows[i].slider, dluRect(196, rows[i].top, 45, 14), edits[i]);
        sliders[i]->setTickPosition(QSlider::TicksBothSides);
    }
    m_sliderSensitivity = sliders[0];
    m_editSensitivity = edits[0];
    m_sliderStrength = sliders[1];
    m_editStrength = edits[1];
    onLetGo(m_sliderSensitivity, this, [this] { OnSensitivityReleased(); });

    auto* group = new QGroupBox(QStringLiteral("輪郭検出の方向"), this);
    group->setGeometry(dluRect(7, 124, 121, 73));
    static constexpr RadioSpec kDirections[] = {
        {"1059", "左上", 18, 142, 30}, {"1060", "上", 57, 142, 23},   {"1061", "右上", 90, 142, 30},
        {"1062", "左", 18, 159, 23},   {"1187", "中央", 57, 159, 30}, {"1188", "右", 90, 159, 23},
        {"1193", "左下", 18, 177, 30}, {"1194", "下", 57, 177, 23},   {"1195", "右下", 90, 177, 30},
    };
    m_pDirectionButtons = addRadioGroup(this, kDirections);
    // Each radio in the group, the hidden centre included, is passed to recomputeOnClick.
    for (QAbstractButton* radio : m_pDirectionButtons->buttons())
        recomputeOnClick(radio);
    // The centre is no direction the user can pick.
    m_pDirectionButtons->button(4)->hide();
    addOkCancel(dluRect(163, 191, 50, 14), dluRect(219, 191, 50, 14));
}

void COutlineDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    m_sliderSensitivity->setRange(1, 5);
    m_sliderSensitivity->setValue(3);
    // The strength's top, 3, equals the starting sensitivity, so the opening pair keeps t within
    // s.
    m_sliderStrength->setRange(1, 3);
    m_sliderStrength->setValue(2);
    m_pDirectionButtons->button(0)->setChecked(true);
}

void COutlineDlg::OnSensitivityReleased()
{
    RedrawPreview();
    // Narrowing the range clamps the strength. With the strength at 4, letting go at sensitivity 2
    // leaves it at 2.
    m_sliderStrength->setRange(1, m_sliderSensitivity->value());
}

bool COutlineDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return PreviewOutline(src, dst, m_pDirectionButtons->checkedId(), m_sliderSensitivity->value(), m_sliderStrength->value());
}

bool COutlineDlg::PreviewOutline(const PreviewPixels& src, PreviewPixels& dst, int direction, int s, int t)
{
    // The kernel's rows are in screen orientation, as the area is.
    const auto kernel = MakeDirectionalKernel(direction, s, t);
    // A null kernel short-circuits to false before any convolution. Otherwise the area is
    // convolved once with divisor 1.
    return kernel && CBlurDlg::PreviewConvolve(src, dst, kernel->data(), kernel->n, 1);
}

void COutlineDlg::accept()
{
    m_nDirection = m_pDirectionButtons->checkedId();
    m_nSensitivity = m_sliderSensitivity->value();
    m_nStrength = m_sliderStrength->value();
    CPreviewFilterDlg::accept();
}
