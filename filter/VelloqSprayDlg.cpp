/*
 * Runs the shared initialisation first, then changes the caption and radius in mode 0 only.
 */
#include "VelloqSprayDlg.h"

#include <QSlider>

void VelloqSprayDlg::OnInitDialog()
{
    CSprayDlg::OnInitDialog();
    if (m_nMode != 0)
        return;
    setWindowTitle(QStringLiteral("スプレー（均等）"));
    m_sliderRadius->setValue(10);
}
