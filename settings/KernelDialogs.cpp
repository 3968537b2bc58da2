#include "SettingsDialogs.h"

#include "CBlurDlg.h"
#include "CBrightnessMaxMinDlg.h"
#include "CCustomFilterDlg.h"
#include "COutlineDlg.h"
#include "CShakeDirectionDlg.h"
#include "CShakeDlg.h"

// Each dialog hands back its members in the order the kernel commands read
// them.
void registerKernelDialogs()
{
    registerPreviewDialog<CBlurDlg>("CBlurDlg", [](const CBlurDlg& d) { return std::vector<int>{d.m_nStrength}; });
    registerPreviewDialog<COutlineDlg>("COutlineDlg", [](const COutlineDlg& d) {
        return std::vector<int>{d.m_nDirection, d.m_nSensitivity, d.m_nStrength};
    });
    registerPreviewDialog<CShakeDirectionDlg>(
        "CShakeDirectionDlg", [](const CShakeDirectionDlg& d) { return std::vector<int>{d.m_nDirection}; });
    // The grid top row first, then the divisor.
    registerPreviewDialog<CCustomFilterDlg>("CCustomFilterDlg", [](const CCustomFilterDlg& d) {
        std::vector<int> values(d.m_nWeight.begin(), d.m_nWeight.end());
        values.push_back(d.m_nDivisor);
        return values;
    });
    registerPreviewDialog<CBrightnessMaxMinDlg>("CBrightnessMaxMinDlg", [](const CBrightnessMaxMinDlg& d) {
        return std::vector<int>{d.m_nRadius, d.m_nShape};
    });
    registerPreviewDialog<CShakeDlg>("CShakeDlg",
                                     [](const CShakeDlg& d) { return std::vector<int>{d.m_nShiftX, d.m_nShiftY}; });
}
