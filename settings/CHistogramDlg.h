// CHistogramDlg: the histogram correction (linear levels). The user picks an
// input minimum and maximum on the sliders above and below a drawing of the
// picture's histogram and a channel (0 all, 1 red, 2 green, 3 blue); after
// OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "ColourValues.h"

#include <array>

class QRadioButton;

class CHistogramDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CHistogramDlg(QWidget* parent = nullptr);

    QLineEdit* m_editMax = nullptr;    // 1056
    QLineEdit* m_editMin = nullptr;    // 1055
    QSlider* m_sliderMax = nullptr;    // 1067, below the drawing
    QSlider* m_sliderMin = nullptr;    // 1066, above the drawing
    QWidget* m_wndHistogram = nullptr;  // 1188
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nChannel = -1;

    HistogramValues values() const { return {.min = m_nMin, .max = m_nMax, .channel = m_nChannel}; }
    // The counts of the picture's display, taken once when the dialog opens.
    std::array<int, 256> m_pHistRed{}, m_pHistGreen{}, m_pHistBlue{};

    // The radio buttons 1059 (RGB), 1060 (R), 1061 (G), 1062 (B).
    QRadioButton* radio(int channel) const { return radios_[channel]; }
    // The checked radio's index, or -1.
    int checkedChannel() const;

    // The preview: the channel's values between low and high stretched over
    // 0 to 255; false for a channel outside 0 to 3.
    static bool LevelArea(int low, int high, int channel, const PreviewPixels& src, PreviewPixels& dst);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Draws the bars and the two lines at the sliders' positions.
    void drawHistogram();

    QRadioButton* radios_[4] = {};
    QImage drawing_;
};
