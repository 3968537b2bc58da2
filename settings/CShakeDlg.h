// CShakeDlg: the two shift amounts of the shake effect, which averages each
// pixel with the pixel at that shift. No overview and no preview; the
// sliders' ranges follow the current picture: -(W / 2) to W / 2 opening at
// W / 10 across, the same with H down. After OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "ColourValues.h"

class CShakeDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CShakeDlg(QWidget* parent = nullptr);

    QLineEdit* m_editShiftY = nullptr;  // 1056
    QLineEdit* m_editShiftX = nullptr;  // 1055
    QSlider* m_sliderShiftY = nullptr;  // 1067
    QSlider* m_sliderShiftX = nullptr;  // 1066
    int m_nShiftX = 0;
    int m_nShiftY = 0;

    ShakeValues values() const { return {.shiftX = m_nShiftX, .shiftY = m_nShiftY}; }

    void accept() override;

protected:
    void OnInitDialog() override;
};
