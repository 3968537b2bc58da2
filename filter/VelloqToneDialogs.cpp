#include "VelloqSettingsDialogs.h"

#include "SettingsDialogs.h"
#include "VelloqColorFilterDlg.h"

void registerVelloqToneDialogs()
{
    registerPreviewDialog<velloq::CColorFilterDlg>("CColorFilterDlg",
                                                   [](const velloq::CColorFilterDlg& d) { return d.results(); });
}
