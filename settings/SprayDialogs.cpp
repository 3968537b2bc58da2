#include "SettingsDialogs.h"

#include "CSprayDlg.h"

void registerSprayDialogs()
{
    registerPreviewDialog<CSprayDlg>("CSprayDlg", [](const CSprayDlg& d) { return d.dialogValues(); });
}
