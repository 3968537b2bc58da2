/*
 * Registers the five pattern family dialogs by class name; each runs in the command's mode and
 * hands back its record after OK.
 */
#include "SettingsDialogs.h"

#include "CBlindsDlg.h"
#include "CButtonReliefDlg.h"
#include "CCircleMosaicDlg.h"
#include "CPatternDlg.h"
#include "CPyramidDlg.h"

void registerPatternDialogs()
{
    registerRecordDialog<CPatternDlg>("CPatternDlg");
    registerRecordDialog<CBlindsDlg>("CBlindsDlg");
    registerRecordDialog<CButtonReliefDlg>("CButtonReliefDlg");
    registerRecordDialog<CPyramidDlg>("CPyramidDlg");
    registerRecordDialog<CCircleMosaicDlg>("CCircleMosaicDlg");
}
