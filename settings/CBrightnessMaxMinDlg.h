// CBrightnessMaxMinDlg: the radius (1 to 20) and neighbourhood shape of the
// brightness maximum (mode 0) and minimum (mode 1): each channel of a pixel
// becomes the largest or smallest value of that channel among the shape's
// pixels round it. After OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "ColourValues.h"

class QButtonGroup;

class CBrightnessMaxMinDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CBrightnessMaxMinDlg(QWidget* parent = nullptr);

    QSlider* m_sliderRadius = nullptr;  // 1066
    QLineEdit* m_editRadius = nullptr;  // 1055
    int m_nRadius = 0;
    int m_nShape = -1;

    BrightnessMaxMinValues values() const { return {.radius = m_nRadius, .shape = m_nShape}; }
    // 1059, 1060, 1061, 1062, 1187, 1188, 1193, 1194, 1195: the shape's number.
    QButtonGroup* m_pShapeRadio = nullptr;

    // Offsets (dx to the right, dy down the screen, each -r to r) of the
    // shapes: 0 circle dx^2 + dy^2 <= r^2, 1 square, 2 diamond, 3 horizontal,
    // 4 vertical, 5 the line rising to the right, 6 the line falling to the
    // right, 7 cross, 8 diagonal cross. Offsets outside the area are left
    // out, so every pixel is computed. False for a shape outside 0 to 8 or a
    // negative radius.
    static bool PreviewMaxMin(const PreviewPixels& src, PreviewPixels& dst, bool maximum, int r, int shape);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
