// COutlineDlg: the draw-outline dialog. The user picks one of eight compass
// directions (the centre button exists but is never shown), a sensitivity s
// (1 to 5, the kernel's half side) and a strength t (1 to s, the cells used
// on each side); the preview filters the area with the directional kernel
// they select, divisor 1, inside a white band of s pixels. Letting go of the
// sensitivity slider narrows the strength's range to 1 to s. After OK the
// caller reads m_nDirection, m_nSensitivity and m_nStrength.
#pragma once

#include "CPreviewFilterDlg.h"

#include "KernelValues.h"

class QButtonGroup;

class COutlineDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit COutlineDlg(QWidget* parent = nullptr);

    QSlider* m_sliderStrength = nullptr;     // 1067
    QSlider* m_sliderSensitivity = nullptr;  // 1066
    QLineEdit* m_editStrength = nullptr;     // 1057
    QLineEdit* m_editSensitivity = nullptr;  // 1055
    int m_nDirection = -1;  // OutlineDirection of the checked button
    int m_nSensitivity = 0;
    int m_nStrength = 0;

    OutlineValues values() const
    {
        return {.direction = m_nDirection, .sensitivity = m_nSensitivity, .strength = m_nStrength};
    }
    // 1059, 1060, 1061, 1062, 1187, 1188, 1193, 1194, 1195: the direction's number.
    QButtonGroup* m_pDirectionButtons = nullptr;

    // The area filtered with MakeDirectionalKernel(direction, s, t); false
    // where that gives no kernel (the centre, t above s, ...).
    static bool PreviewOutline(const PreviewPixels& src, PreviewPixels& dst, int direction, int s, int t);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    // The sensitivity slider let go: redraw with the strength's range 1 to s.
    void OnSensitivityReleased();
};
