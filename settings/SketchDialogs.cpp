#include "SketchDialogs.h"

#include "CCrystalDlg.h"
#include "CGlassDlg.h"
#include "CResizeDlg.h"
#include "CSketchDlg.h"
#include "CSmoothShrinkDlg.h"

#include <vector>

// Each dialog hands back its members in the order its command row reads them.
void registerSketchDialogs()
{
    registerRecordDialog<CSketchDlg>("CSketchDlg");
    registerSizeDialog<CResizeDlg>("CResizeDlg", [](const CResizeDlg& d) {
        return std::vector<int>{d.m_nWidth, d.m_nHeight, d.m_nInterpolation};
    });
    registerSizeDialog<CSmoothShrinkDlg>("CSmoothShrinkDlg", [](const CSmoothShrinkDlg& d) {
        return std::vector<int>{d.m_nWidth, d.m_nHeight, static_cast<int>(d.m_crIgnore)};
    });
    registerRecordDialog<CGlassDlg>("CGlassDlg");
    registerRecordDialog<CCrystalDlg>("CCrystalDlg");
}
