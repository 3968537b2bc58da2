/*
 * Lays out the two shift sliders, each with an echo edit, and sets their ranges from the current
 * picture when the dialog opens; accept copies the slider positions into m_nShiftX and m_nShiftY.
 */
#include "CShakeDlg.h"

#include "ToneFamily.h"

#include "CFwImage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

using tone::dluRect;

CShakeDlg::CShakeDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ぶれ"));
    setFixedSize(tone::dluX(247), tone::dluY(98));
    setUpStatics(Variant::None, QRect());
    auto* group = new QGroupBox(QStringLiteral("ずらし量"), this);
    group->setGeometry(dluRect(7, 7, 233, 62));
    const struct {
        int top;
        const char *from, *to, *slider, *edit;
    } rows[] = {{20, "左", "右", "1066", "1055"}, {42, "上", "下", "1067", "1056"}};
    QSlider* sliders[2];
    QLineEdit* edits[2];
    // Row 0 builds the horizontal pair and row 1 the vertical pair, with the same geometry 22
    // units apart.
    for (int i = 0; i < 2; ++i) {
        auto* from = new QLabel(QString::fromUtf8(rows[i].from), this);
        from->setGeometry(dluRect(14, rows[i].top + 1, 12, 12));
        auto* to = new QLabel(QString::fromUtf8(rows[i].to), this);
        to->setGeometry(dluRect(188, rows[i].top + 1, 12, 12));
        edits[i] = addEdit(rows[i].edit, dluRect(204, rows[i].top, 28, 14));
        edits[i]->setAlignment(Qt::AlignRight);
        sliders[i] = addSlider(rows[i].slider, dluRect(26, rows[i].top, 160, 15), edits[i]);
    }
    m_sliderShiftX = sliders[0];
    m_editShiftX = edits[0];
    m_sliderShiftY = sliders[1];
    m_editShiftY = edits[1];
    addOkCancel(dluRect(130, 77, 50, 14), dluRect(190, 77, 50, 14));
}

void CShakeDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    const CFwImage* image = currentImage();
    // With no current picture both sizes are 0, so both ranges shrink to 0 .. 0.
    const int W = image ? image->width : 0, H = image ? image->height : 0;
    const ShakeValues start = ShakeValues::start(W, H);
    // A 640-pixel-wide picture gives -320 .. 320, and an odd 641 also gives plus or minus 320
    // through integer division.
    m_sliderShiftX->setRange(-(W / 2), W / 2);
    m_sliderShiftX->setValue(start.shiftX);
    m_sliderShiftY->setRange(-(H / 2), H / 2);
    m_sliderShiftY->setValue(start.shiftY);
}

void CShakeDlg::accept()
{
    m_nShiftX = m_sliderShiftX->value();
    m_nShiftY = m_sliderShiftY->value();
    CPreviewFilterDlg::accept();
}
