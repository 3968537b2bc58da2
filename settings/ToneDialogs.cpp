#include "SettingsDialogs.h"

#include "CAddNoiseDlg.h"
#include "CColorAdjustDlg.h"
#include "CHistogramDlg.h"
#include "CHueFilterDlg.h"
#include "CHueGradientDlg.h"
#include "CToneDlg.h"

void registerToneDialogs()
{
    registerRecordDialog<CToneDlg>("CToneDlg");
    registerPreviewDialog<CColorAdjustDlg>("CColorAdjustDlg", [](const CColorAdjustDlg& d) {
        return std::vector<int>{d.m_nValue1, d.m_nValue2, d.m_nValue3};
    });
    registerRecordDialog<CHistogramDlg>("CHistogramDlg");
    registerRecordDialog<CHueFilterDlg>("CHueFilterDlg");
    registerRecordDialog<CAddNoiseDlg>("CAddNoiseDlg");
    registerRecordDialog<CHueGradientDlg>("CHueGradientDlg");
}
