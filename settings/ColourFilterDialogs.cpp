/*
 * Registers the colour filter dialog under its class name, returning its record.
 */
#include "SettingsDialogs.h"

#include "CColorFilterDlg.h"

void registerColourFilterDialogs()
{
    registerRecordDialog<CColorFilterDlg>("CColorFilterDlg");
}
