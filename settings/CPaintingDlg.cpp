/*
 * Runs the painting effect's settings dialog and its rank-filter preview. The protected
 * constructor takes a Layout, so a subclass can place the same controls elsewhere, while the
 * public constructor uses sharedLayout. OnInitDialog sets the ranges and the starting
 * PaintingValues. Letting go of the radius slider re-derives the brightness range. RunPreview
 * hands both positions to PreviewPainting, which copies the area into a plane and lets a
 * RankFinder fill each output row.
 */
#include "CPaintingDlg.h"

#include "effects/RankFinder.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cstring>
#include <vector>

// Dialog 155 (291 x 160 units), in pixels at 1.5 per unit across and 1.625 down.
CPaintingDlg::Layout CPaintingDlg::sharedLayout()
{
    return {QSize(437, 260), QRect(10, 11, 195, 187), QRect(225, 11, 197, 161), 205, QPoint(242, 224)};
}

CPaintingDlg::CPaintingDlg(QWidget* parent) : CPaintingDlg(sharedLayout(), parent) {}

CPaintingDlg::CPaintingDlg(const Layout& layout, QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("絵画"));
    setFixedSize(layout.dialog);
    setUpStatics(Variant::Area, layout.overview, layout.preview);
    const int left = layout.overview.left();
    const int width = layout.overview.width();
    const int top = layout.sliderTop;
    auto* radiusLabel = new QLabel(QStringLiteral("半径"), this);
    radiusLabel->setGeometry(left, top, 50, 22);
    // Each edit sits flush with the overview's right edge, and each slider runs from 55 px in to 5
    // px short of the edit. With width 195, a slider is 90 px wide.
    m_editRadius = addEdit("1055", QRect(left + width - 45, top, 45, 22));
    m_sliderRadius = addSlider("1066", QRect(left + 55, top, width - 105, 22), m_editRadius);
    auto* brightnessLabel = new QLabel(QStringLiteral("明るさ"), this);
    brightnessLabel->setGeometry(left, top + 28, 50, 22);
    m_editBrightness = addEdit("1056", QRect(left + width - 45, top + 28, 45, 22));
    m_sliderBrightness = addSlider("1067", QRect(left + 55, top + 28, width - 105, 22), m_editBrightness);
    onLetGo(m_sliderRadius, this, [this] { OnRadiusReleased(); });
    addOkCancel(QRect(layout.buttons, QSize(85, 26)), QRect(layout.buttons + QPoint(95, 0), QSize(85, 26)));
}

void CPaintingDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    const PaintingValues start;
    m_sliderRadius->setRange(1, 7);
    m_sliderRadius->setValue(start.radius);
    // 48 is the top rank of a 7 × 7 window, that is, radius 3.
    m_sliderBrightness->setRange(0, 48);
    m_sliderBrightness->setValue(start.rank);
}

void CPaintingDlg::OnRadiusReleased()
{
    RedrawPreview();
    // Radius 2 gives side 5, n = 25, a range of 0 to 24 and a brightness of 12.
    const int side = 2 * m_sliderRadius->value() + 1;
    const int n = side * side;
    m_sliderBrightness->setRange(0, n - 1);
    m_sliderBrightness->setValue(n / 2);
}

bool CPaintingDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return PreviewPainting(src, dst, m_sliderRadius->value(), m_sliderBrightness->value());
}

bool CPaintingDlg::PreviewPainting(const PreviewPixels& src, PreviewPixels& dst, int radius, int rank)
{
    const long long side = 2LL * radius + 1;
    // All checks run before dst is touched, so a false return leaves dst as it was.
    if (radius < 0 || rank < 0 || rank >= side * side || radius > rank_windows::kLargestHistogramRadius ||
        src.width < 1 || src.height < 1)
        return false;
    // The area as a plane; the mirror rule is the same upside down, so the
    // rows keep their screen order. A window position with no mirrored
    // position inside a narrow area counts as the pixel itself.
    Plane area = Plane::allocate(src.width, src.height, true);
    const std::size_t bytes = 3 * static_cast<std::size_t>(src.width);
    for (int y = 0; y < src.height; ++y)
        std::memcpy(area.row(y), src.row(y), bytes);
    rank_windows::RankFinder finder(area, src.width, src.height, radius, rank);
    // dst is rebuilt at the area's size, and the finder fills each of its rows from the plane.
    dst = PreviewPixels(src.width, src.height);
    for (int y = 0; y < src.height; ++y)
        finder.row(y, dst.row(y));
    return true;
}

void CPaintingDlg::accept()
{
    m_nRadius = m_sliderRadius->value();
    m_nBrightness = m_sliderBrightness->value();
    CPreviewFilterDlg::accept();
}
