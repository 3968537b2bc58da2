#include "SettingsDialogs.h"

#include "CColorAdjustDlg.h"
#include "CHistogramDlg.h"
#include "CToneDlg.h"

void registerToneDialogs()
{
    registerPreviewDialog<CToneDlg>("CToneDlg", [](const CToneDlg& d) { return std::vector<int>{d.m_nValue}; });
    registerPreviewDialog<CColorAdjustDlg>("CColorAdjustDlg", [](const CColorAdjustDlg& d) {
        return std::vector<int>{d.m_nValue1, d.m_nValue2, d.m_nValue3};
    });
    registerPreviewDialog<CHistogramDlg>("CHistogramDlg", [](const CHistogramDlg& d) {
        return std::vector<int>{d.m_nMin, d.m_nMax, d.m_nChannel};
    });
}
