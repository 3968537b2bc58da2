#include "SettingsDialogs.h"

#include "CBlindsDlg.h"
#include "CButtonReliefDlg.h"
#include "CCircleMosaicDlg.h"
#include "CPatternDlg.h"
#include "CPyramidDlg.h"

// The pattern, blinds and button dialogs hand back their records; the pyramid
// and circle-mosaic dialogs their members in the order their commands read
// them.
void registerPatternDialogs()
{
    registerRecordDialog<CPatternDlg>("CPatternDlg");
    registerRecordDialog<CBlindsDlg>("CBlindsDlg");
    registerRecordDialog<CButtonReliefDlg>("CButtonReliefDlg");
    registerPreviewDialog<CPyramidDlg>("CPyramidDlg", [](const CPyramidDlg& d) {
        return std::vector<int>{d.m_nWidth, d.m_nLength, d.m_nCenterX, d.m_nCenterY};
    });
    registerPreviewDialog<CCircleMosaicDlg>("CCircleMosaicDlg", [](const CCircleMosaicDlg& d) {
        return std::vector<int>{d.m_nRadius, d.m_nSquareness};
    });
}
