// CMetalDlg: the metal effect's settings (mode 0 colour, mode 1 grey). Its one
// setting, the gloss, sets the depth of the zig-zag tone curve every channel
// goes through; the effect's period is 80 - m_nGloss, so the slider's left end
// gives the deepest bands.
#pragma once

#include "CPreviewFilterDlg.h"

#include "ArtValues.h"

#include <array>

class QLineEdit;
class QSlider;

// The metal tone table of a period: the base curve T, a triangle wave of
// period 73 between 219 and 255 (T(0) = 219, T(36) = 255), deepened to
// 255 - ((255 - T(v)) * period) / 10. Periods 10 to 70 keep it within 3 to 255.
std::array<BYTE, 256> metalToneTable(int period);

// The metal preview of src into dst (same size): every channel through the
// tone table of the period, the pixels turned grey first when callerMode (the
// mode of the dialog that calls it) is 1. src and dst may be the same.
void PreviewMetal(int callerMode, const PreviewPixels& src, PreviewPixels& dst, int period);

class CMetalDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CMetalDlg(QWidget* parent = nullptr);

    QSlider* m_sliderGloss = nullptr;  // 1066
    QLineEdit* m_editGloss = nullptr;  // 1055
    int m_nGloss = 0;

    MetalValues values() const { return {.gloss = m_nGloss}; }

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    // The gloss echo reads 0 to 60.
    QString sliderEchoText(const QSlider* slider, int position) const override;
};
