/*
 * Registers the sketch family; resize and smooth shrink also open at the size their record
 * carries.
 */
#include "SketchDialogs.h"

#include "CCrystalDlg.h"
#include "CGlassDlg.h"
#include "CResizeDlg.h"
#include "CSketchDlg.h"
#include "CSmoothShrinkDlg.h"

void registerSketchDialogs()
{
    registerRecordDialog<CSketchDlg>("CSketchDlg");
    registerSizeDialog<CResizeDlg>("CResizeDlg");
    registerSizeDialog<CSmoothShrinkDlg>("CSmoothShrinkDlg");
    registerRecordDialog<CGlassDlg>("CGlassDlg");
    registerRecordDialog<CCrystalDlg>("CCrystalDlg");
}
