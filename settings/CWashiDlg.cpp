/*
 * Builds the washi settings dialog: three slider rows with echo boxes, where the rank row stays
 * hidden and the radius slider drives it through followRadius. OnInitDialog sets the ranges and
 * starting values from the current picture. RunPreview passes the live slider values to
 * PreviewWashi, which scatters the area and then rank-filters it. accept copies the sliders into
 * the members that values() reads.
 */
#include "CWashiDlg.h"

#include "CPaintingDlg.h"
#include "CSprayDlg.h"
#include "ToneFamily.h"

#include "CFwImage.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

using tone::dluRect;

CWashiDlg::CWashiDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("和紙"));
    setFixedSize(tone::dluX(291), tone::dluY(163));
    setUpStatics(Variant::Area, dluRect(154, 7, 130, 115), dluRect(7, 7, 131, 93));
    struct Row {
        QLabel* label;
        QSlider* slider;
        QLineEdit* echo;
    };
    // Each row's echo box is made before its slider because addSlider is handed the box to echo
    // into; the label takes the first 24 units and the slider the next 84.
    const auto row = [this](const char* label, const char* slider, const char* edit, int x, int y) {
        Row r;
        r.label = new QLabel(QString::fromUtf8(label), this);
        r.label->setGeometry(dluRect(x, y, 24, 10));
        r.echo = addEdit(edit, dluRect(x + 108, y, 23, 14));
        r.echo->setAlignment(Qt::AlignRight);
        r.slider = addSlider(slider, dluRect(x + 24, y, 84, 14), r.echo);
        r.slider->setTickPosition(QSlider::TicksBothSides);
        return r;
    };
    const Row radius = row("半径", "1066", "1055", 7, 112);
    const Row rank = row("明るさ", "1067", "1056", 153, 131);
    const Row roughness = row("粗さ", "1068", "1057", 7, 134);
    m_sliderRadius = radius.slider;
    m_sliderRank = rank.slider;
    m_sliderRoughness = roughness.slider;
    m_editRadius = radius.echo;
    m_editRank = rank.echo;
    m_editRoughness = roughness.echo;
    // The rank row is not shown: the rank follows the radius.
    for (QWidget* hidden : {static_cast<QWidget*>(rank.label), static_cast<QWidget*>(rank.slider),
                            static_cast<QWidget*>(rank.echo)})
        hidden->hide();
    connect(m_sliderRadius, &QSlider::valueChanged, this, &CWashiDlg::followRadius);
    addOkCancel(dluRect(167, 142, 50, 14), dluRect(225, 142, 50, 14));
}

void CWashiDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // A picture whose longer side is under 20 pixels gives M below 2: the
    // range then collapses to 2, the smallest scatter that moves pixels.
    const CFwImage* image = currentImage();
    const int longerSide = image ? std::max(image->width, image->height) : 20;
    const WashiValues start = WashiValues::start(longerSide);
    // The radius is set before the rank because range and value changes on the radius slider can
    // run followRadius; setting the rank afterwards keeps start.rank. The rank range 0 to 48 is
    // the 7 x 7 window of the largest radius.
    m_sliderRadius->setRange(1, 7);
    m_sliderRadius->setValue(start.radius);
    m_sliderRank->setRange(0, 48);
    m_sliderRank->setValue(start.rank);
    // A 640-pixel longer side gives M = 64 and a roughness range of 2 to 64; with no picture the
    // side is taken as 20, so M = 2.
    const int M = longerSide / 10;
    m_sliderRoughness->setRange(2, std::max(M, 2));
    m_sliderRoughness->setValue(start.roughness);
}

void CWashiDlg::followRadius()
{
    // Radius 2 gives a 5 x 5 window: the rank range becomes 0 to 24 and the position 12, the
    // median.
    const int side = 2 * m_sliderRadius->value() + 1;
    m_sliderRank->setRange(0, side * side - 1);
    m_sliderRank->setValue(side * side / 2);
}

bool CWashiDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return PreviewWashi(src, dst, m_sliderRadius->value(), m_sliderRank->value(), m_sliderRoughness->value());
}

bool CWashiDlg::PreviewWashi(const PreviewPixels& src, PreviewPixels& dst, int r, int rank, int a)
{
    if (a < 1)
        return false;
    // The painting step's result is what is returned, so a rank outside the window reports false
    // even though the scatter has already run.
    PreviewPixels scattered;
    CSprayDlg::PreviewSprayUniform(src, scattered, a);
    return CPaintingDlg::PreviewPainting(scattered, dst, r, rank);
}

void CWashiDlg::accept()
{
    m_nRadius = m_sliderRadius->value();
    m_nRank = m_sliderRank->value();
    m_nRoughness = m_sliderRoughness->value();
    CPreviewFilterDlg::accept();
}
