/*
 * Registers VelloqPaintingDlg as the record dialog named "CPaintingDlg".
 */
#include "VelloqSettingsDialogs.h"

#include "SettingsDialogs.h"
#include "VelloqPaintingDlg.h"

void registerVelloqArtDialogs()
{
    registerRecordDialog<VelloqPaintingDlg>("CPaintingDlg");
}
