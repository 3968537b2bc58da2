#include "SettingsDialogs.h"

#include "CBlurDlg.h"
#include "COutlineDlg.h"

// Each dialog hands back its members in the order the kernel commands read
// them.
void registerKernelDialogs()
{
    registerPreviewDialog<CBlurDlg>("CBlurDlg", [](const CBlurDlg& d) { return std::vector<int>{d.m_nStrength}; });
    registerPreviewDialog<COutlineDlg>("COutlineDlg", [](const COutlineDlg& d) {
        return std::vector<int>{d.m_nDirection, d.m_nSensitivity, d.m_nStrength};
    });
}
