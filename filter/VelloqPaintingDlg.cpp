#include "VelloqPaintingDlg.h"

#include <QSlider>

#include <algorithm>

namespace {

// Dialog 155 in Velloq (399 x 232 units), in pixels at 1.5 per unit across
// and 1.625 down: overview 137 x 113 units, preview 237 x 218.
CPaintingDlg::Layout velloqLayout()
{
    return {QSize(599, 377), QRect(10, 11, 206, 184), QRect(233, 11, 356, 354), 215, QPoint(10, 330)};
}

} // namespace

VelloqPaintingDlg::VelloqPaintingDlg(QWidget* parent) : CPaintingDlg(velloqLayout(), parent) {}

void VelloqPaintingDlg::OnRadiusReleased()
{
    RedrawPreview();
    const int kept = m_sliderBrightness->value();
    const int side = 2 * m_sliderRadius->value() + 1;
    const int highest = side * side - 1;
    m_sliderBrightness->setRange(0, highest);
    m_sliderBrightness->setValue(std::min(kept, highest));
}
