// CRollDlg: the roll dialog. Modes 1 and 2 wrap the picture round a cylinder
// standing upright (horizontal roll) or lying (vertical roll) with a shading
// towards its edges and a turn; modes 3 and 4 turn the picture as a flat
// panel about its vertical or horizontal centre line, over a background
// colour kept in the profile ("color"/"kaiten_h", "kaiten_v"). The effect is
// shown on the whole thumbnail, and only the block the routine writes is
// drawn. After OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"
#include "LightFamily.h"

#include "FilterValues.h"

class QGroupBox;
class QPushButton;

class CRollDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    using COLORREF = light_family::COLORREF;

    explicit CRollDlg(QWidget* parent = nullptr);

    COLORREF m_clrBack = 0xFFFFFF;
    QPushButton* m_pColorButton = nullptr;  // 1059
    QWidget* m_wndColorSwatch = nullptr;    // 1048
    QGroupBox* m_groupColor = nullptr;      // 1206
    QLineEdit* m_editAngle = nullptr;       // 1056
    QLineEdit* m_editShade = nullptr;       // 1055
    QSlider* m_sliderAngle = nullptr;       // 1067
    QSlider* m_sliderShade = nullptr;       // 1066
    int m_nShade = 0;
    int m_nAngle = 0;

    RollValues values() const { return {.shade = m_nShade, .angle = m_nAngle}; }

    // The routines on a thumbnail at scale s (rows top first). The rolls give
    // a block 2r wide (horizontal) or high (vertical), r the cylinder's
    // radius trunc(size / 2 pi); under 1 the block is empty. The shading is
    // the depth behind the cylinder's front line in picture pixels times
    // shadeFactor; angleOffset turns the cylinder by that many picture
    // pixels.
    static void PreviewRollHorizontal(const PreviewPixels& src, PreviewPixels& dst, double s, double shadeFactor,
                                      int angleOffset);
    static void PreviewRollVertical(const PreviewPixels& src, PreviewPixels& dst, double s, double shadeFactor,
                                    int angleOffset);
    // The panel foreshortened about its centre column (row) by angle degrees,
    // one half lightened and the other darkened by strength x sin / size per
    // pixel from the centre; the uncovered margins take the background.
    static void PreviewRotateHorizontal(const PreviewPixels& src, PreviewPixels& dst, double strength, int angle,
                                        COLORREF background);
    static void PreviewRotateVertical(const PreviewPixels& src, PreviewPixels& dst, double strength, int angle,
                                      COLORREF background);

    void OnColorSet();
    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintOverview();
};
