// CWeaveDlg (dialog 154): the woven texture. Mode 0 "縦横組織" lays square
// cells in straight rows (the document's weave), mode 1 "斜め組織" diamonds in
// staggered rows (the filter program's diagonal weave); another mode keeps
// the caption "ツイル" and previews nothing. After OK the caller reads
// m_nRadius, m_nLight, m_nShade and m_nType (the index of the checked type
// button, "右から" first; -1 when none is checked).
#pragma once

#include "CPreviewFilterDlg.h"

#include "MosaicValues.h"

class QButtonGroup;

class CWeaveDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CWeaveDlg(QWidget* parent = nullptr);

    QLineEdit* m_editShade = nullptr;     // 1057
    QLineEdit* m_editLight = nullptr;     // 1056
    QLineEdit* m_editRadius = nullptr;    // 1055
    QSlider* m_sliderShade = nullptr;     // 1068
    QSlider* m_sliderLight = nullptr;     // 1067
    QSlider* m_sliderRadius = nullptr;    // 1066
    QButtonGroup* m_pTypeButtons = nullptr;  // the twelve type buttons, id = type index

    int m_nRadius = 0;
    int m_nLight = 0;
    int m_nShade = 0;
    int m_nType = -1;

    WeaveValues values() const { return {.radius = m_nRadius, .light = m_nLight, .shade = m_nShade, .type = m_nType}; }

    // The shading strength per step of the shade slider: the two knit
    // patterns (types 8 and 9) take it as a fraction of 255, the others in
    // tenths.
    static double shadeFactor(int type);

    // Cells of radius r on the area as the screen shows it (y downward), the
    // first row centred on the area's top row; each pixel of a cell becomes
    // trunc(mean + light - h * k) with h the type's height at its offset from
    // the centre (dy counted downward). False (area unprocessed) for a mode
    // other than 0 or 1, a type outside 0 to 11 or a radius below 1.
    static bool PreviewWeave(const PreviewPixels& src, PreviewPixels& dst, int mode, int type, int r, double light,
                             double k);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
