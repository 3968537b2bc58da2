/*
 * Registers Velloq's colour filter dialog under the shared name "CColorFilterDlg".
 */
#include "VelloqSettingsDialogs.h"

#include "SettingsDialogs.h"
#include "VelloqColorFilterDlg.h"

void registerVelloqToneDialogs()
{
    registerRecordDialog<velloq::CColorFilterDlg>("CColorFilterDlg");
}
