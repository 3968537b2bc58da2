// CToneDlg: the one-value tone dialog of contrast (mode 1), brightness (2),
// posterization levels (3) and the two-tone threshold (4). After OK the
// caller reads values(), the slider's position.
#pragma once

#include "CPreviewFilterDlg.h"

#include "ColourValues.h"

class QLabel;

class CToneDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CToneDlg(QWidget* parent = nullptr);

    QLabel* m_staticCaption = nullptr;  // 1190, the label under the slider
    QLineEdit* m_editValue = nullptr;   // 1055
    QSlider* m_sliderValue = nullptr;   // 1066
    int m_nValue = 0;

    ToneValues values() const { return {.value = m_nValue}; }

    // The preview of mode with value p on src; false where nothing is
    // computed (contrast or brightness 0, a mode outside 1 to 4).
    static bool ToneArea(int mode, int p, const PreviewPixels& src, PreviewPixels& dst);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
