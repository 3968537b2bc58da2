// CHueGradientDlg: the seven hue gradations. Every pixel keeps its luminance
// and colourfulness and takes a hue that depends on its place: horizontal
// (mode 0), vertical (1), left diagonal (2), concentric (3), round the
// picture's centre (4), right diagonal (5) and round the centres of a
// honeycomb (6). After OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "ColourValues.h"

class QLabel;

class CHueGradientDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CHueGradientDlg(QWidget* parent = nullptr);

    QLineEdit* m_editSide = nullptr;        // 1057
    QLabel* m_staticSide = nullptr;         // 1211
    QSlider* m_sliderSide = nullptr;        // 1068
    QSlider* m_sliderInterval = nullptr;    // 1067
    QSlider* m_sliderBaseHue = nullptr;     // 1066
    QLineEdit* m_editInterval = nullptr;    // 1056
    QLineEdit* m_editBaseHue = nullptr;     // 1055
    int m_nBaseHue = 0;
    int m_nInterval = 0;
    int m_nSide = 0;

    HueGradientValues values() const { return {.baseHue = m_nBaseHue, .interval = m_nInterval, .side = m_nSide}; }

    // Where an area lies in the picture: its lower-left pixel and the
    // picture's size.
    struct Placement {
        int previewX = 0, previewY = 0, width = 0, height = 0;
    };
    // Modes 0 to 5 with the rate a (5 x the interval in mode 4) and the base
    // hue b; the positions are the picture's, so the area shows its part of
    // the whole gradation.
    static void PreviewHueGradient(int mode, int a, int b, const Placement& at, const PreviewPixels& src,
                                   PreviewPixels& dst);
    // Mode 6 with side e: the honeycomb laid from below and left of the
    // area's own lower-left corner. Pixels no cell reaches keep their colour.
    static void PreviewHueHexagon(int a, int b, int e, const PreviewPixels& src, PreviewPixels& dst);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
