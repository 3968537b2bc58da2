// CAddNoiseDlg: square dots of one colour laid over the picture on a grid
// (uniform, type 0) or at random (type 1). The size and the roughness are
// number boxes with up-down arrows, checked at OK; the preview follows a
// radio click, "表示の更新" or any other repaint, not a changed number. After OK the caller reads
// values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "ColourValues.h"
#include "IntBoxes.h"

#include <cstdint>

class QRadioButton;

class CAddNoiseDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CAddNoiseDlg(QWidget* parent = nullptr);

    BYTE m_byRed = 0, m_byGreen = 0, m_byBlue = 0;
    QWidget* m_wndColor = nullptr;         // 1048, the swatch
    UpDownBox* m_spinRoughness = nullptr;  // 1056 with its up-down
    UpDownBox* m_spinSize = nullptr;       // 1055 with its up-down
    int m_nSize = 1;
    int m_nRoughness = 10;
    int m_nNoiseType = -1;

    NoiseValues values() const
    {
        return {.red = m_byRed,
                .green = m_byGreen,
                .blue = m_byBlue,
                .size = m_nSize,
                .roughness = m_nRoughness,
                .type = m_nNoiseType};
    }
    std::uint32_t m_clrNoise = 0xFFFFFF;  // COLORREF, red in the low byte
    QRadioButton* m_pRadioUniform = nullptr;  // 1059
    QRadioButton* m_pRadioRandom = nullptr;   // 1060

    // Dots of size pixels in the colour (blue, green, red) over dst, placed
    // relative to its top-left pixel: every roughness-th column of every
    // roughness-th row (uniform), or where a draw of the generator seeded 0
    // is divisible by roughness (random, one draw per pixel).
    static void PreviewNoise(PreviewPixels& dst, bool uniform, int size, int roughness, const BYTE colour[3]);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnNoiseColor();
};
