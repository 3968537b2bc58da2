// CGlassDlg: the glass effect's cell shape (0 三角形, 1 ひし形, 2 六角形) and
// cell size (幅 and 長さ, 3 to 30 pixels). After OK the caller reads
// m_nWidth, m_nLength and m_nShape.
//
// The preview is the dialog's own cell glass on the area as the screen shows
// it, its lattice anchored at the area's top-left pixel: each cell gathers
// the colours of a 2w-wide window round it (a position outside the area
// taken from its mirrors), sorts each channel and paints them rising over
// one polygon and falling over the other.
#pragma once

#include "CPreviewFilterDlg.h"

#include "MosaicValues.h"

class QButtonGroup;

class CGlassDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CGlassDlg(QWidget* parent = nullptr);

    QLineEdit* m_editWidth = nullptr;   // 1055
    QLineEdit* m_editLength = nullptr;  // 1056
    QSlider* m_sliderWidth = nullptr;   // 1066
    QSlider* m_sliderLength = nullptr;  // 1067
    int m_nLength = 0;
    int m_nWidth = 0;
    int m_nShape = -1;

    GlassValues values() const { return {.width = m_nWidth, .length = m_nLength, .shape = m_nShape}; }
    QButtonGroup* m_pShapeButtons = nullptr;  // 1059, 1060, 1061

    // The cell glass of shape (0 to 2) with cells w wide and l long on src;
    // false for another shape or a size below 1.
    static bool PreviewGlass(int shape, const PreviewPixels& src, PreviewPixels& dst, int w, int l);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
