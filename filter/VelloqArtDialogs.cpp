#include "VelloqSettingsDialogs.h"

#include "SettingsDialogs.h"
#include "VelloqPaintingDlg.h"

void registerVelloqArtDialogs()
{
    registerPreviewDialog<VelloqPaintingDlg>(
        "CPaintingDlg", [](const VelloqPaintingDlg& d) { return std::vector<int>{d.m_nRadius, d.m_nBrightness}; });
}
