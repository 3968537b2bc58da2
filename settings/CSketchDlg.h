// CSketchDlg: the one dialog of the ten drawing styles. Modes 0 to 2 are the
// inks (カラーインク, 水墨画, 黒インク), 3 to 9 the sketches (トレース, 色鉛筆,
// 鉛筆, ペン, パステル画, 木炭画, コンテ画). Every style starts from an outline
// found with the directional kernel of (direction, sensitivity, strength);
// the inks add a blur, a brightness and a contrast or threshold, the sketches
// from 色鉛筆 on a pressure or roughness and a density.
//
// After OK the caller reads, in this order, m_nDirection, m_nSensitivity,
// m_nStrength, m_nBlur, m_nBrightness and m_nSharpness; the last three hold
// the hidden sliders' positions in the modes that do not use them.
//
// The preview reads the controls afresh at every paint. It works on two
// surfaces of the area, both top row first: the work surface holding each
// pass's result and the screen holding the unprocessed area until the last
// stage writes over it (the blend reads the unprocessed colours from there).
// The stages said to work "with the band" write white into the 10 pixels
// along every edge.
#pragma once

#include "CPreviewFilterDlg.h"

#include "KernelValues.h"

class QButtonGroup;
class QLabel;

class CSketchDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CSketchDlg(QWidget* parent = nullptr);

    QLabel* m_staticSharpness = nullptr;    // 1210
    QLabel* m_staticBrightness = nullptr;   // 1209
    QLabel* m_staticBlur = nullptr;         // 1208
    QLabel* m_staticStrength = nullptr;     // 1206
    QLabel* m_staticSensitivity = nullptr;  // 1207
    QLineEdit* m_editSharpness = nullptr;   // 1103
    QSlider* m_sliderSharpness = nullptr;   // 1070
    QSlider* m_sliderBrightness = nullptr;  // 1069
    QSlider* m_sliderBlur = nullptr;        // 1068
    QSlider* m_sliderStrength = nullptr;    // 1067
    QSlider* m_sliderSensitivity = nullptr; // 1066
    QLineEdit* m_editBrightness = nullptr;  // 1102
    QLineEdit* m_editBlur = nullptr;        // 1057
    QLineEdit* m_editStrength = nullptr;    // 1056
    QLineEdit* m_editSensitivity = nullptr; // 1055
    int m_nDirection = -1;  // the checked button's OutlineDirection
    int m_nSensitivity = 0;
    int m_nStrength = 0;
    int m_nBlur = 0;        // blur passes, pen pressure or roughness
    int m_nBrightness = 0;  // brightness or density
    int m_nSharpness = 0;   // contrast or threshold

    SketchValues values() const
    {
        return {.direction = m_nDirection,
                .sensitivity = m_nSensitivity,
                .strength = m_nStrength,
                .third = m_nBlur,
                .fourth = m_nBrightness,
                .fifth = m_nSharpness};
    }
    // 1059, 1060, 1061, 1062, 1187, 1188, 1193, 1194, 1195: button i is direction i.
    QButtonGroup* m_pDirectionButtons = nullptr;

    // The slider positions the preview of a mode reads.
    struct Settings {
        int direction = 0;  // -1: no checked button
        int sensitivity = 3, strength = 2;
        int blur = 0, brightness = 0, sharpness = 0;
    };
    // The pipeline of mode on the unprocessed area src into dst (the screen).
    // False for a mode outside 0 to 9, whose screen keeps the unprocessed area.
    static bool PreviewSketch(int mode, const Settings& settings, const PreviewPixels& src, PreviewPixels& dst);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    // The inks' brightness reads 0 to 60.
    QString sliderEchoText(const QSlider* slider, int position) const override;
    // The sensitivity let go: redraw with the strength's range 1 to s.
    void OnSensitivityReleased();
};
