// CHueFilterDlg: the single-hue colour filter. Every pixel keeps its
// luminance and colourfulness and takes the one hue of the slider; the effect
// is shown on the whole overview, which takes the picture's proportions when
// the dialog opens. After OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "ColourValues.h"

class CHueFilterDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CHueFilterDlg(QWidget* parent = nullptr);

    QSlider* m_sliderHue = nullptr;  // 1066
    QLineEdit* m_editHue = nullptr;  // 1055
    int m_nHue = 0;

    HueFilterValues values() const { return {.hue = m_nHue}; }

    // The preview routine: src (the overview's copy) turned to hue p into dst.
    static void PreviewHue(const PreviewPixels& src, PreviewPixels& dst, int p);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
