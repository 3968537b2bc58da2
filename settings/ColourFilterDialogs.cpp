#include "SettingsDialogs.h"

#include "CColorFilterDlg.h"

void registerColourFilterDialogs()
{
    registerPreviewDialog<CColorFilterDlg>("CColorFilterDlg", [](const CColorFilterDlg& d) { return d.results(); });
}
