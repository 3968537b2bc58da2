// CLiquidDlg: the settings of the effects that soften the picture and run it
// through the metal tone curve: molten metal in grey (mode 0) and in colour
// (mode 1), and the illustration (mode 2). Slider 1066 is the softness (blur
// passes 1 to 5) or, in mode 2, the effect strength (31 to 150); slider 1067
// the gloss. Both start at the low end of their ranges.
#pragma once

#include "CPreviewFilterDlg.h"

#include "ArtValues.h"

class QLabel;
class QLineEdit;
class QSlider;

class CLiquidDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CLiquidDlg(QWidget* parent = nullptr);

    QLabel* m_staticGloss = nullptr;       // 1203
    QLabel* m_staticSoftness = nullptr;    // 1202
    QSlider* m_sliderGloss = nullptr;      // 1067
    QSlider* m_sliderSoftness = nullptr;   // 1066
    QLineEdit* m_editGloss = nullptr;      // 1056
    QLineEdit* m_editSoftness = nullptr;   // 1055
    int m_nSoftness = 0;
    int m_nGloss = 0;

    LiquidValues values() const { return {.softness = m_nSoftness, .gloss = m_nGloss}; }

    void accept() override;

    // Molten metal: passes times, each window of the inner pixels (those at
    // least f = (n - 1) / 2 from every edge), top to bottom and left to right,
    // smoothed with kernel / divisor in place, so later windows see the
    // smoothed pixels above and to the left; grey in mode 0; then the inner
    // pixels through the metal tone table of the period. The frame of f
    // pixels is white.
    void PreviewMoltenMetal(const PreviewPixels& src, PreviewPixels& dst, const short* kernel, int n, int divisor,
                            int passes, int period) const;
    // Illustration: per channel (strength * tone(grey) + (255 - strength) *
    // own) / 255, rounded down.
    static void PreviewIllustration(const PreviewPixels& src, PreviewPixels& dst, int period, int strength);

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;
};
