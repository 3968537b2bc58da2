/*
 * Registers the six tone and colour settings dialogs, each under its class name, through the
 * shared record-dialog registration, which hands each dialog's values back to its command.
 */
#include "SettingsDialogs.h"

#include "CAddNoiseDlg.h"
#include "CColorAdjustDlg.h"
#include "CHistogramDlg.h"
#include "CHueFilterDlg.h"
#include "CHueGradientDlg.h"
#include "CToneDlg.h"

void registerToneDialogs()
{
    registerRecordDialog<CToneDlg>("CToneDlg");
    registerRecordDialog<CColorAdjustDlg>("CColorAdjustDlg");
    registerRecordDialog<CHistogramDlg>("CHistogramDlg");
    registerRecordDialog<CHueFilterDlg>("CHueFilterDlg");
    registerRecordDialog<CAddNoiseDlg>("CAddNoiseDlg");
    registerRecordDialog<CHueGradientDlg>("CHueGradientDlg");
}
