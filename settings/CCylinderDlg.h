// CCylinderDlg (dialog 151): the cylinder tiles. After OK the caller reads
// m_nWidth, m_nLength, m_nLight, m_nShade (tenths per pixel), m_nStep (the
// stagger divisor), m_nFeed (0 横送り, 1 縦送り) and m_nRoundness (0 縦: the
// shading runs down the tile, 1 横: across it); -1 where no button of a
// group is checked.
#pragma once

#include "CPreviewFilterDlg.h"

#include "MosaicValues.h"

class QRadioButton;

class CCylinderDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CCylinderDlg(QWidget* parent = nullptr);

    QSlider* m_sliderStep = nullptr;    // 1070
    QSlider* m_sliderShade = nullptr;   // 1069
    QSlider* m_sliderLight = nullptr;   // 1068
    QSlider* m_sliderLength = nullptr;  // 1067
    QSlider* m_sliderWidth = nullptr;   // 1066
    QLineEdit* m_editStep = nullptr;    // 1062
    QLineEdit* m_editShade = nullptr;   // 1061
    QLineEdit* m_editLight = nullptr;   // 1057
    QLineEdit* m_editLength = nullptr;  // 1056
    QLineEdit* m_editWidth = nullptr;   // 1055
    QRadioButton* m_pHorizontalFeed = nullptr;   // 1059
    QRadioButton* m_pVerticalFeed = nullptr;     // 1060
    QRadioButton* m_pVerticalRound = nullptr;    // 1072
    QRadioButton* m_pHorizontalRound = nullptr;  // 1073

    int m_nFeed = -1;
    int m_nRoundness = -1;
    int m_nWidth = 0;
    int m_nLength = 0;
    int m_nLight = 0;
    int m_nShade = 0;
    int m_nStep = 0;

    CylinderValues values() const
    {
        return {.width = m_nWidth,
                .length = m_nLength,
                .light = m_nLight,
                .shade = m_nShade,
                .step = m_nStep,
                .feed = m_nFeed,
                .roundness = m_nRoundness};
    }

    // Tiles of W x L anchored at the area's top-left corner: in rows that
    // each start a further (k mod N) / N of a tile to the left (horizontal
    // feed), or in columns that each start a further trunc(L / N) higher.
    // Each tile's visible pixels take trunc(mean + light - d * shade) of the
    // mean of its visible part, d the distance from the tile's middle column
    // (roundness 1) or middle row (0). False (area unprocessed) for sizes or
    // a divisor below 1.
    static bool PreviewCylinder(const PreviewPixels& src, PreviewPixels& dst, int W, int L, double light,
                                double shade, int roundness, int N, bool horizontalFeed);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;
};
