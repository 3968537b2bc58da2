#include "SettingsDialogs.h"

#include "CLiquidDlg.h"
#include "CMetalDlg.h"
#include "CPaintingDlg.h"

// Each dialog hands back its members in the order the effect commands read
// them.
void registerArtDialogs()
{
    registerRecordDialog<CPaintingDlg>("CPaintingDlg");
    registerRecordDialog<CLiquidDlg>("CLiquidDlg");
    registerRecordDialog<CMetalDlg>("CMetalDlg");
}
