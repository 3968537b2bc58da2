/*
 * Registers the tile mosaic dialog under its class name, returning its record.
 */
#include "CTileMosaicDlg.h"
#include "SettingsDialogs.h"

void registerMosaicDialogs()
{
    registerRecordDialog<CTileMosaicDlg>("CTileMosaicDlg");
}
