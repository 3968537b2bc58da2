#include "SettingsDialogs.h"

#include "CLiquidDlg.h"
#include "CMetalDlg.h"
#include "CPaintingDlg.h"

// Each dialog hands back its members in the order the effect commands read
// them.
void registerArtDialogs()
{
    registerPreviewDialog<CPaintingDlg>(
        "CPaintingDlg", [](const CPaintingDlg& d) { return std::vector<int>{d.m_nRadius, d.m_nBrightness}; });
    registerPreviewDialog<CLiquidDlg>(
        "CLiquidDlg", [](const CLiquidDlg& d) { return std::vector<int>{d.m_nSoftness, d.m_nGloss}; });
    registerPreviewDialog<CMetalDlg>("CMetalDlg", [](const CMetalDlg& d) { return std::vector<int>{d.m_nGloss}; });
}
