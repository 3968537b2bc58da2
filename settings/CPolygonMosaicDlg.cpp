#include "CPolygonMosaicDlg.h"

#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

using tone::dluRect;

CPolygonMosaicDlg::CPolygonMosaicDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    setFixedSize(tone::dluX(315), tone::dluY(193));
    setUpStatics(Variant::Area, dluRect(171, 7, 136, 115), dluRect(7, 7, 151, 165));
    auto* label = new QLabel(QStringLiteral("一辺の長さ"), this);
    label->setObjectName(QStringLiteral("1185"));
    label->setGeometry(dluRect(171, 135, 40, 10));
    m_editSide = addEdit("1055", dluRect(280, 135, 27, 14));
    m_editSide->setAlignment(Qt::AlignRight);
    m_sliderSide = addSlider("1066", dluRect(211, 135, 68, 14), m_editSide);
    m_sliderSide->setTickPosition(QSlider::TicksBothSides);
    addOkCancel(dluRect(199, 172, 50, 14), dluRect(257, 172, 50, 14));
}

void CPolygonMosaicDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    m_sliderSide->setRange(5, 100);
    m_sliderSide->setValue(PolygonMosaicValues().side);
    static const char* const kCaptions[] = {"正三角形", "ひし形", "正六角形"};
    if (m_nMode >= 0 && m_nMode <= 2)
        setWindowTitle(QString::fromUtf8(kCaptions[m_nMode]));
}

bool CPolygonMosaicDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return PreviewPolygonMosaic(m_nMode, src, dst, {m_sliderSide->value()});
}

// The picture's shape mosaics build the same lattice, in the same numbers,
// when its first stored row is the area's top row: their lattice starts at
// stored row and column 0 and grows toward higher rows, as the preview's
// grows down the screen.
bool CPolygonMosaicDlg::PreviewPolygonMosaic(int mode, const PreviewPixels& src, PreviewPixels& dst,
                                             const PolygonMosaicValues& values)
{
    bool shown = false;
    runImageMethod(src, dst, StoredRows::TopFirst,
                   [&](CFwImage& img) { shown = applyPolygonMosaic(img, mode, values); });
    return shown;
}

void CPolygonMosaicDlg::accept()
{
    m_nSide = m_sliderSide->value();
    CPreviewFilterDlg::accept();
}
