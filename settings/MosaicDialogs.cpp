#include "CTileMosaicDlg.h"
#include "SettingsDialogs.h"

void registerMosaicDialogs()
{
    // In the order the chocolate-bar command and the region mosaics read them.
    registerPreviewDialog<CTileMosaicDlg>("CTileMosaicDlg", [](const CTileMosaicDlg& d) {
        return std::vector<int>{d.m_nTileWidth, d.m_nTileLength, d.m_nGapWidth, d.m_nGapLength, d.m_nFeed,
                                d.m_nFeedDirection};
    });
}
