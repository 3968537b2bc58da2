#include "SettingsDialogs.h"

#include "CBeadsDlg.h"
#include "CLightDiffusionDlg.h"
#include "CLightSourceDlg.h"
#include "CPileDlg.h"
#include "CRollDlg.h"

// Each dialog hands back its members in the order its commands read them.
void registerLightDialogs()
{
    registerRecordDialog<CCloudDlg>("CCloudDlg");
    registerRecordDialog<CLineLightDlg>("CLineLightDlg");
    registerRecordDialog<CCrossLightDlg>("CCrossLightDlg");
    registerRecordDialog<CSnowLightDlg>("CSnowLightDlg");
    registerRecordDialog<CLightSourceDlg>("CLightSourceDlg");
    registerRecordDialog<CBeadsDlg>("CBeadsDlg");
    registerRecordDialog<CPileDlg>("CPileDlg");
    registerRecordDialog<CRollDlg>("CRollDlg");
}
