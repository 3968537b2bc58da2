#include "VelloqColorFilterDlg.h"

namespace velloq {

void CColorFilterDlg::OnInitDialog()
{
    ::CColorFilterDlg::OnInitDialog();
    if (m_nMode == 1)
        setWindowTitle(QStringLiteral("二色化"));
    // Pale lavender and dark navy for the filter, blue to red for the rest.
    if (m_nMode == 1)
        readColours(0xF3DAD7, 0x671414);
    else
        readColours(0xFF0000, 0x0000FF);
}

} // namespace velloq
