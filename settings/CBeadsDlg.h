// CBeadsDlg: the beads dialog. The picture becomes a grid of round beads, each
// the mean colour of the disc it covers, lit by light and shaded by
// shade x distance towards its rim; squareness widens the painted part
// towards the full square; "ダブル" lays a second, offset grid underneath.
// After OK the caller reads m_nRadius, m_nLight, m_nShade (tenths),
// m_nSquareness and m_nOverlap (0 "シングル", 1 "ダブル").
#pragma once

#include "CPreviewFilterDlg.h"

#include "MosaicValues.h"

class QButtonGroup;

class CBeadsDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CBeadsDlg(QWidget* parent = nullptr);

    QLineEdit* m_editSquareness = nullptr;  // 1061
    QLineEdit* m_editShade = nullptr;       // 1057
    QLineEdit* m_editLight = nullptr;       // 1056
    QLineEdit* m_editRadius = nullptr;      // 1055
    QSlider* m_sliderSquareness = nullptr;  // 1069
    QSlider* m_sliderShade = nullptr;       // 1068
    QSlider* m_sliderLight = nullptr;       // 1067
    QSlider* m_sliderRadius = nullptr;      // 1066
    int m_nRadius = 0;
    int m_nLight = 0;
    int m_nShade = 0;
    int m_nSquareness = 0;
    int m_nOverlap = -1;

    BeadsValues values() const
    {
        return {.radius = m_nRadius,
                .light = m_nLight,
                .shade = m_nShade,
                .squareness = m_nSquareness,
                .overlap = m_nOverlap};
    }
    QButtonGroup* m_groupOverlap = nullptr;  // 1059 "シングル", 1060 "ダブル"

    // The beads on src (rows top first), the grids laid from the area's top
    // row: shade is the per-pixel factor (the slider's tenths).
    static void PreviewBeads(const PreviewPixels& src, PreviewPixels& dst, int radius, double light, double shade,
                             int squareness, bool twoGrids);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
