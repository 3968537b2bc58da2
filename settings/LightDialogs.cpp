#include "SettingsDialogs.h"

#include "CBeadsDlg.h"
#include "CLightDiffusionDlg.h"
#include "CLightSourceDlg.h"
#include "CPileDlg.h"
#include "CRollDlg.h"

// Each dialog hands back its members in the order its commands read them.
void registerLightDialogs()
{
    registerPreviewDialog<CCloudDlg>("CCloudDlg",
                                     [](const CCloudDlg& d) { return std::vector<int>{d.m_nRadius, d.m_nThreshold}; });
    registerPreviewDialog<CLineLightDlg>("CLineLightDlg", [](const CLineLightDlg& d) {
        return std::vector<int>{d.m_nRadius, d.m_nAngle, d.m_nThreshold};
    });
    registerPreviewDialog<CCrossLightDlg>("CCrossLightDlg", [](const CCrossLightDlg& d) {
        return std::vector<int>{d.m_nRadius, d.m_nAngle1, d.m_nAngle2, d.m_nThreshold};
    });
    registerPreviewDialog<CSnowLightDlg>("CSnowLightDlg", [](const CSnowLightDlg& d) {
        return std::vector<int>{d.m_nRadius, d.m_nAngle1, d.m_nAngle2, d.m_nAngle3, d.m_nThreshold};
    });
    // The light source: size, spread, the light's place, the colour as a
    // COLORREF (red in the low byte).
    registerPreviewDialog<CLightSourceDlg>("CLightSourceDlg", [](const CLightSourceDlg& d) {
        return std::vector<int>{d.m_nSize, d.m_nSpread, d.m_nLightX, d.m_nLightY,
                                d.m_byRed | (d.m_byGreen << 8) | (d.m_byBlue << 16)};
    });
    registerPreviewDialog<CBeadsDlg>("CBeadsDlg", [](const CBeadsDlg& d) {
        return std::vector<int>{d.m_nRadius, d.m_nLight, d.m_nShade, d.m_nSquareness, d.m_nOverlap};
    });
    registerPreviewDialog<CPileDlg>("CPileDlg", [](const CPileDlg& d) {
        return std::vector<int>{d.m_nLength, d.m_nLightDark, d.m_nThickness, d.m_nGloss};
    });
    registerPreviewDialog<CRollDlg>("CRollDlg", [](const CRollDlg& d) { return std::vector<int>{d.m_nShade, d.m_nAngle}; });
}
