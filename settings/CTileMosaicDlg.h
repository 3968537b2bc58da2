// CTileMosaicDlg (dialog 150): the settings of the chocolate bar (mode 0,
// the document's 板チョコ) and of the five region mosaics of the layout
// program (modes 1 to 5: normal, shifted, almost visible, chocolate mosaic,
// brick). Any mode outside 1 to 5 behaves as 0. The dialog writes nothing to
// the profile; the region modes start from the values their commands stored
// in section "mosaic".
//
// The feed slider and the feed buttons are hidden in this build, so the
// chocolate bar always runs with 横送り and a stagger of 1; mode 0 shows its
// area unprocessed.
#pragma once

#include "CPreviewFilterDlg.h"

#include "MosaicValues.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

class CTileMosaicDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CTileMosaicDlg(QWidget* parent = nullptr);
    ~CTileMosaicDlg() override;

    // Filled from the controls on OK.
    int m_nTileWidth = 0;        // slider 1066
    int m_nTileLength = 0;       // slider 1067
    int m_nGapWidth = 0;         // slider 1068: horizontal gap (mode 3), bevel depth (modes 0, 4, 5)
    int m_nGapLength = 0;        // slider 1069: vertical gap (mode 3), light and shade (modes 0, 4, 5)
    int m_nFeed = 0;             // slider 1070: the stagger period
    int m_nFeedDirection = -1;   // 0 横送り, 1 縦送り

    TileMosaicValues values() const
    {
        // The see-through mosaic's gaps travel in the bevel's fields, which
        // its method reads as the horizontal and the vertical gap.
        return {.width = m_nTileWidth,
                .length = m_nTileLength,
                .depth = m_nGapWidth,
                .shading = m_nGapLength,
                .feedCount = m_nFeed,
                .feed = m_nFeedDirection};
    }

    // The preview routines on an area whose row 0 is its top row; dst starts
    // as a copy of src. Tiles start at the area's corner, not the picture's.
    //
    // Tiles of W x L, each filled with the integer mean of its pixels inside
    // the area.
    static bool PreviewMosaic(const PreviewPixels& src, PreviewPixels& dst, int W, int L);
    // Every other band of tiles (pitch L + gy) starts half a tile to the left;
    // tiles are W + gx apart and the unprocessed area shows in the gaps.
    static bool PreviewShiftedMosaic(const PreviewPixels& src, PreviewPixels& dst, int W, int L, int gx, int gy);
    // Raised tiles with a bevel of D: the left columns and top rows lit by
    // light, the right (one column more) and bottom shaded by shade, painted
    // in that order and allowed to reach over the neighbours when D is wider
    // than the tile. Bands run along the rows (horizontalFeed) or the columns;
    // band O starts (O rem stagger) x (W / stagger) pixels left of -W (above
    // -L), so a negative stagger shifts successive bands the other way.
    // Tile sizes below 1 or a stagger of 0 leave the area unprocessed.
    static bool PreviewTiles(const PreviewPixels& src, PreviewPixels& dst, int W, int L, int D, int light, int shade,
                             int stagger, bool horizontalFeed);

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;
    void accept() override;

private:
    QLabel* m_staticGapLength = nullptr;   // 1263
    QLabel* m_staticGapWidth = nullptr;    // 1262
    QSlider* m_sliderFeed = nullptr;       // 1070
    QLineEdit* m_editFeed = nullptr;       // 1062
    QSlider* m_sliderTileWidth = nullptr;  // 1066
    QLineEdit* m_editGapLength = nullptr;  // 1061
    QLineEdit* m_editGapWidth = nullptr;   // 1057
    QLineEdit* m_editTileLength = nullptr; // 1056
    QSlider* m_sliderGapLength = nullptr;  // 1069
    QSlider* m_sliderGapWidth = nullptr;   // 1068
    QSlider* m_sliderTileLength = nullptr; // 1067
    QLineEdit* m_editTileWidth = nullptr;  // 1055
    QRadioButton* m_pRadioHorizontalFeed = nullptr;  // 1059
    QRadioButton* m_pRadioVerticalFeed = nullptr;    // 1060
};

// The stagger slider's echo: the position followed by "分の１".
QString feedEchoText(int position);
