#include "CRandomPolygonDlg.h"

#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

using tone::dluRect;

CRandomPolygonDlg::CRandomPolygonDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ランダムな三角形"));
    setFixedSize(tone::dluX(263), tone::dluY(189));
    setUpStatics(Variant::Area, dluRect(117, 7, 139, 118), dluRect(7, 7, 106, 117));
    (new QLabel(QStringLiteral("細かさ"), this))->setGeometry(dluRect(18, 135, 24, 10));
    m_editFineness = addEdit("1055", dluRect(213, 135, 22, 14));
    m_editFineness->setAlignment(Qt::AlignRight);
    m_sliderFineness = addSlider("1066", dluRect(43, 135, 168, 14), m_editFineness);
    m_sliderFineness->setTickPosition(QSlider::TicksBothSides);
    addOkCancel(dluRect(127, 168, 50, 14), dluRect(185, 168, 50, 14));
}

void CRandomPolygonDlg::setRangeFor(int w, int h)
{
    const RandomPolygonValues range = RandomPolygonValues::start(w, h);
    m_nImageWidth = w;
    m_nImageHeight = h;
    m_nMaxFineness = range.greatestFineness;
    m_nMinFineness = range.leastFineness;
}

void CRandomPolygonDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    if (m_nMode == 0)
        setWindowTitle(QStringLiteral("ランダムな三角形"));
    else if (m_nMode == 1)
        setWindowTitle(QStringLiteral("ランダムな四角形"));
    m_sliderFineness->setRange(m_nMinFineness, m_nMaxFineness);
    m_sliderFineness->setValue((m_nMinFineness + m_nMaxFineness) / 2);
    m_editFineness->setText(QString::number(m_sliderFineness->value()));
}

// The preview shows as many cells across its width as the picture gets
// across the same width; the rows follow the picture's proportions.
bool CRandomPolygonDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    if (m_nImageWidth < 1)
        return false;
    const long long a = static_cast<long long>(previewStatic()->width()) * m_sliderFineness->value() / m_nImageWidth;
    const long long d = a * m_nImageHeight / m_nImageWidth;
    return PreviewPolygons(src, dst, m_nMode, static_cast<int>(a), static_cast<int>(d));
}

// The picture's methods lay the same lattice when its first stored row is
// the area's top row: their grid starts one cell before stored row 0 and
// column 0, draws in the same order, and their polygons hold the pixels of
// the platform's regions.
bool CRandomPolygonDlg::PreviewPolygons(const PreviewPixels& src, PreviewPixels& dst, int mode, int a, int d)
{
    if (mode != 0 && mode != 1)
        return false;
    runImageMethod(src, dst, StoredRows::TopFirst, [=](CFwImage& img) {
        if (mode == 0)
            img.RandomTriangles(a, d);
        else
            img.RandomRectangles(a, d);
    });
    return true;
}

void CRandomPolygonDlg::accept()
{
    m_nFineness = m_sliderFineness->value();
    CPreviewFilterDlg::accept();
}
