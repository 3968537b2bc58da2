#include "SettingsDialogs.h"

#include "CToneDlg.h"

void registerToneDialogs()
{
    registerPreviewDialog<CToneDlg>("CToneDlg", [](const CToneDlg& d) { return std::vector<int>{d.m_nValue}; });
}
