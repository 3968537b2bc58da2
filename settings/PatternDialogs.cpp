#include "SettingsDialogs.h"

#include "CBlindsDlg.h"
#include "CButtonReliefDlg.h"
#include "CCircleMosaicDlg.h"
#include "CPatternDlg.h"
#include "CPyramidDlg.h"

// Each dialog hands back its members in the order the pattern, blinds,
// button, circle-mosaic and pyramid commands read them.
void registerPatternDialogs()
{
    registerPreviewDialog<CPatternDlg>("CPatternDlg", [](const CPatternDlg& d) {
        return std::vector<int>{d.m_byRed,    d.m_byGreen,     d.m_byBlue,   d.m_nSpacing,
                                d.m_nRadius,  d.m_nBrightness, d.m_nShading, d.m_nLightPos,
                                static_cast<int>(d.m_clrBack)};
    });
    registerRecordDialog<CBlindsDlg>("CBlindsDlg");
    registerRecordDialog<CButtonReliefDlg>("CButtonReliefDlg");
    registerPreviewDialog<CPyramidDlg>("CPyramidDlg", [](const CPyramidDlg& d) {
        return std::vector<int>{d.m_nWidth, d.m_nLength, d.m_nCenterX, d.m_nCenterY};
    });
    registerPreviewDialog<CCircleMosaicDlg>("CCircleMosaicDlg", [](const CCircleMosaicDlg& d) {
        return std::vector<int>{d.m_nRadius, d.m_nSquareness};
    });
}
