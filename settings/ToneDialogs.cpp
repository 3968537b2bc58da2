#include "SettingsDialogs.h"

#include "CAddNoiseDlg.h"
#include "CColorAdjustDlg.h"
#include "CHistogramDlg.h"
#include "CHueFilterDlg.h"
#include "CHueGradientDlg.h"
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
    registerPreviewDialog<CHueFilterDlg>("CHueFilterDlg",
                                         [](const CHueFilterDlg& d) { return std::vector<int>{d.m_nHue}; });
    registerPreviewDialog<CAddNoiseDlg>("CAddNoiseDlg", [](const CAddNoiseDlg& d) {
        return std::vector<int>{d.m_byRed, d.m_byGreen, d.m_byBlue, d.m_nSize, d.m_nRoughness, d.m_nNoiseType};
    });
    registerPreviewDialog<CHueGradientDlg>("CHueGradientDlg", [](const CHueGradientDlg& d) {
        return std::vector<int>{d.m_nBaseHue, d.m_nInterval, d.m_nSide};
    });
}
