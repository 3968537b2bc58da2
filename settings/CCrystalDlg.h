// CCrystalDlg: the crystal effect's radius (半径, 3 to 100), light (光源, 0
// to 255), shade (陰影, 0 to 255, tenths of a level per pixel of distance)
// and type (0 上向き, 1 下向き). After OK the caller reads m_nRadius,
// m_nLight, m_nShade and m_nType.
//
// The preview is the dialog's own crystals on the area as the screen shows
// it, the lattice anchored at the area's top-left pixel: diamonds in the
// mean colour of their square, lightened at the centre and darkened with
// the distance |dx| + |dy|.
#pragma once

#include "CPreviewFilterDlg.h"

#include "MosaicValues.h"

class QButtonGroup;
class QRadioButton;

class CCrystalDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CCrystalDlg(QWidget* parent = nullptr);

    QSlider* m_sliderShade = nullptr;   // 1068
    QSlider* m_sliderLight = nullptr;   // 1067
    QSlider* m_sliderRadius = nullptr;  // 1066
    QLineEdit* m_editShade = nullptr;   // 1057
    QLineEdit* m_editLight = nullptr;   // 1056
    QLineEdit* m_editRadius = nullptr;  // 1055
    int m_nRadius = 0;
    int m_nLight = 0;
    int m_nShade = 0;
    int m_nType = -1;

    CrystalValues values() const
    {
        return {.radius = m_nRadius, .light = m_nLight, .shade = m_nShade, .type = m_nType};
    }
    // The type group from 1060: 0 上向き, 1 下向き, 2 タイプ４ (hidden).
    QButtonGroup* m_pTypeButtons = nullptr;
    QRadioButton* m_pTypeOne = nullptr;  // 1059, hidden, a group of its own

    // Pass 2 downward (上向き: the lower row's colours stand) or upward
    // (下向き). r at least 1.
    static void PreviewUp(const PreviewPixels& src, PreviewPixels& dst, int r, double light, double shade);
    static void PreviewDown(const PreviewPixels& src, PreviewPixels& dst, int r, double light, double shade);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
