#include "SettingsDialogs.h"

#include "CCylinderDlg.h"
#include "CPhotoFilterDlg.h"
#include "CPolygonMosaicDlg.h"
#include "CRandomPolygonDlg.h"
#include "CWashiDlg.h"
#include "CWeaveDlg.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"

namespace {

// The random-polygon dialog takes the picture size its command hands it (the
// current picture's when none is given); after OK it hands back its record.
bool runRandomPolygonDlg(DialogValues& values)
{
    CRandomPolygonDlg dialog;
    const CFwImage* image = g_pDoc ? g_pDoc->m_pImage.get() : nullptr;
    const RandomPolygonValues start =
        readRecord(values, RandomPolygonValues::start(image ? image->width : 0, image ? image->height : 0));
    if (start.width < 1 || start.height < 1)
        return false;
    dialog.m_nMode = values.mode;
    dialog.setRangeFor(start.width, start.height);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    writeRecord(dialog.values(), values);
    return true;
}

} // namespace

// Each dialog hands back its members in the order its command reads them.
void registerTextureDialogs()
{
    registerRecordDialog<CWeaveDlg>("CWeaveDlg");
    registerRecordDialog<CCylinderDlg>("CCylinderDlg");
    registerRecordDialog<CWashiDlg>("CWashiDlg");
    registerSettingsDialog("CRandomPolygonDlg", runRandomPolygonDlg);
    registerRecordDialog<CPolygonMosaicDlg>("CPolygonMosaicDlg");
    // The sliders' positions; the amount and the number-box texts are not
    // integers the commands' values carry.
    registerRecordDialog<CPhotoFilterDlg>("CPhotoFilterDlg");
}
