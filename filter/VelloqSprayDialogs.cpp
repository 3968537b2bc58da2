/*
 * Registers VelloqSprayDlg as a record dialog under the shared name "CSprayDlg".
 */
#include "VelloqSettingsDialogs.h"

#include "SettingsDialogs.h"
#include "VelloqSprayDlg.h"

void registerVelloqSprayDialogs()
{
    registerRecordDialog<VelloqSprayDlg>("CSprayDlg");
}
