// CPolygonMosaicDlg (dialog 186): the side of the equilateral triangle (mode
// 0, "正三角形"), diamond (1, "ひし形") and regular hexagon (2, "正六角形")
// mosaics; another mode keeps the caption "ﾀﾞｲｱﾛｸﾞ" and previews nothing.
// After OK the caller reads m_nSide.
#pragma once

#include "CPreviewFilterDlg.h"

class CPolygonMosaicDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CPolygonMosaicDlg(QWidget* parent = nullptr);

    QSlider* m_sliderSide = nullptr;  // 1066
    QLineEdit* m_editSide = nullptr;  // 1055
    int m_nSide = 0;

    // The cells of the triangular lattice of side a built from the area's
    // top-left corner, each in the integer mean of its pixels in the area.
    // The hexagons can leave a strip at the right edge unprocessed.
    static void PreviewTriangleMosaic(const PreviewPixels& src, PreviewPixels& dst, int a);
    static void PreviewDiamondMosaic(const PreviewPixels& src, PreviewPixels& dst, int a);
    static void PreviewHexagonMosaic(const PreviewPixels& src, PreviewPixels& dst, int a);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
