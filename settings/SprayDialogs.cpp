/*
 * Registers the spray and spray-move dialogs, each returning its record.
 */
#include "SettingsDialogs.h"

#include "CSprayDlg.h"
#include "CSprayMoveDlg.h"

void registerSprayDialogs()
{
    registerRecordDialog<CSprayDlg>("CSprayDlg");
    registerRecordDialog<CSprayMoveDlg>("CSprayMoveDlg");
}
