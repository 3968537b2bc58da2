#include "SettingsDialogs.h"

#include "CBeadsDlg.h"
#include "CLightDiffusionDlg.h"
#include "CLightSourceDlg.h"
#include "CPileDlg.h"
#include "CRollDlg.h"

// Each dialog hands back its members in the order its commands read them.
void registerLightDialogs()
{
    registerRecordDialog<CCloudDlg>("CCloudDlg");
    registerRecordDialog<CLineLightDlg>("CLineLightDlg");
    registerRecordDialog<CCrossLightDlg>("CCrossLightDlg");
    registerRecordDialog<CSnowLightDlg>("CSnowLightDlg");
    // The light source: size, spread, the light's place, the colour as a
    // COLORREF (red in the low byte).
    registerPreviewDialog<CLightSourceDlg>("CLightSourceDlg", [](const CLightSourceDlg& d) {
        return std::vector<int>{d.m_nSize, d.m_nSpread, d.m_nLightX, d.m_nLightY,
                                d.m_byRed | (d.m_byGreen << 8) | (d.m_byBlue << 16)};
    });
    registerRecordDialog<CBeadsDlg>("CBeadsDlg");
    registerRecordDialog<CPileDlg>("CPileDlg");
    registerRecordDialog<CRollDlg>("CRollDlg");
}
