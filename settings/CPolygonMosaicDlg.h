// CPolygonMosaicDlg (dialog 186): the side of the equilateral triangle (mode
// 0, "正三角形"), diamond (1, "ひし形") and regular hexagon (2, "正六角形")
// mosaics; another mode keeps the caption "ﾀﾞｲｱﾛｸﾞ" and previews nothing.
// After OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "PatternValues.h"

class CPolygonMosaicDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CPolygonMosaicDlg(QWidget* parent = nullptr);

    QSlider* m_sliderSide = nullptr;  // 1066
    QLineEdit* m_editSide = nullptr;  // 1055
    int m_nSide = 0;

    PolygonMosaicValues values() const { return {.side = m_nSide}; }

    // The mosaic of mode with its lattice built from the area's top-left
    // corner, each cell in the integer mean of its pixels in the area. The
    // hexagons can leave a strip at the right edge unprocessed. False for a
    // mode outside 0 to 2.
    static bool PreviewPolygonMosaic(int mode, const PreviewPixels& src, PreviewPixels& dst,
                                     const PolygonMosaicValues& values);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
