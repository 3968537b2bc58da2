#include "VelloqSettingsDialogs.h"

#include "SettingsDialogs.h"
#include "VelloqSprayDlg.h"

void registerVelloqSprayDialogs()
{
    registerPreviewDialog<VelloqSprayDlg>("CSprayDlg", [](const CSprayDlg& d) { return d.dialogValues(); });
}
