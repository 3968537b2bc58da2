#include "SettingsDialogs.h"

#include "CSprayDlg.h"
#include "CSprayMoveDlg.h"

void registerSprayDialogs()
{
    registerPreviewDialog<CSprayDlg>("CSprayDlg", [](const CSprayDlg& d) { return d.dialogValues(); });
    registerPreviewDialog<CSprayMoveDlg>("CSprayMoveDlg", [](const CSprayMoveDlg& d) { return d.dialogValues(); });
}
