// Velloq's own CTileMosaicDlg (dialog 150, caption "板チョコ"): the chocolate
// bar alone, with no mode and no profile values. All five sliders and the
// feed group are shown, the preview shows the chocolate-bar effect itself,
// and the depth slider's maximum follows the smaller tile side whenever 幅 or
// 長さ is let go. It is registered over the shared dialog of that name.
#pragma once

#include "CPreviewFilterDlg.h"

#include "MosaicValues.h"

class QLineEdit;
class QRadioButton;
class QSlider;

namespace velloq {

class CTileMosaicDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CTileMosaicDlg(QWidget* parent = nullptr);
    ~CTileMosaicDlg() override;

    // Filled from the controls on OK.
    int m_nTileWidth = 0;   // slider 1066 幅
    int m_nTileLength = 0;  // slider 1067 長さ
    int m_nDepth = 0;       // slider 1068 深さ: the bevel
    int m_nShading = 0;     // slider 1069 陰陽: light and shade of the bevel
    int m_nFeedCount = 0;   // slider 1070: bands staggered by 1/n of a tile
    int m_nFeed = -1;       // 0 横送り, 1 縦送り

    TileMosaicValues values() const
    {
        return {.width = m_nTileWidth,
                .length = m_nTileLength,
                .depth = m_nDepth,
                .shading = m_nShading,
                .feedCount = m_nFeedCount,
                .feed = m_nFeed};
    }

    // Release of 幅 or 長さ: the depth range becomes 0 .. (the smaller of
    // the two) / 2, the depth moved into it, the preview recomputed.
    void OnTileSizeReleased();

protected:
    void OnInitDialog() override;
    // The chocolate bar on the area with the stagger negated: the area counts
    // its rows from the top, the picture from the bottom, so the bands shift
    // the same way on screen as the full-size effect's.
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;
    void accept() override;

private:
    QSlider* m_sliderFeed = nullptr;        // 1070
    QLineEdit* m_editFeed = nullptr;        // 1062
    QSlider* m_sliderTileWidth = nullptr;   // 1066
    QLineEdit* m_editShading = nullptr;     // 1061
    QLineEdit* m_editDepth = nullptr;       // 1057
    QLineEdit* m_editTileLength = nullptr;  // 1056
    QSlider* m_sliderShading = nullptr;     // 1069
    QSlider* m_sliderDepth = nullptr;       // 1068
    QSlider* m_sliderTileLength = nullptr;  // 1067
    QLineEdit* m_editTileWidth = nullptr;   // 1055
    QRadioButton* m_pRadioHorizontalFeed = nullptr;  // 1059
    QRadioButton* m_pRadioVerticalFeed = nullptr;    // 1060
};

} // namespace velloq
