// CRandomPolygonDlg (dialog 182): the fineness of the random triangles (mode
// 0, "ランダムな三角形") and random quadrilaterals (mode 1, "ランダムな四角形");
// another mode keeps the resource's caption and previews nothing. The opener
// sets the picture's size and the fineness range (setRangeFor does it as the
// commands do); after OK it hands back its record (values()), whose
// fineness is the cells across the picture.
#pragma once

#include "CPreviewFilterDlg.h"
#include "PatternValues.h"

class CRandomPolygonDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CRandomPolygonDlg(QWidget* parent = nullptr);

    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nMinFineness = 0;
    int m_nMaxFineness = 0;
    QLineEdit* m_editFineness = nullptr;  // 1055
    QSlider* m_sliderFineness = nullptr;  // 1066
    int m_nFineness = 0;
    RandomPolygonValues values() const
    {
        return {.width = m_nImageWidth,
                .height = m_nImageHeight,
                .leastFineness = m_nMinFineness,
                .greatestFineness = m_nMaxFineness,
                .fineness = m_nFineness};
    }

    // What the commands set for a w x h picture: the range min(w, h) div 25
    // to min(w, h) div 2.
    void setRangeFor(int w, int h);

    // a cells across and d down on the area, the lattice's first cell one
    // cell above and left of the area's top-left corner; each polygon in the
    // mean colour of its pixels. False (area unprocessed) in a mode other
    // than 0 or 1.
    static bool PreviewPolygons(const PreviewPixels& src, PreviewPixels& dst, int mode, int a, int d);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
