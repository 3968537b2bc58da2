// CBlurDlg: the one-slider dialog of the blur family. Modes 1 to 3 take a
// strength 1 to 5 (1 blur with the cone kernel of side 2s + 1, 2 sharpen,
// 3 strong blur: the 11 x 11 cone kernel in s + 1 passes in place); modes 4
// to 6 a sigma 3 to 30 that opens at "bokashi"/"gauss_ar" (4 Gaussian blur,
// 5 its horizontal pass only, 6 its vertical pass only). After OK the caller
// reads values().
//
// The preview routines work on the area as the screen shows it (row 0 at the
// top) and keep the effects' order of work on the screen: the effects start
// at the bottom row of the picture, so the passes that carry values from
// pixel to pixel (the Gaussian's vertical pass, the strong blur's in-place
// passes) run from the area's bottom row upward.
#pragma once

#include "CPreviewFilterDlg.h"

#include "KernelValues.h"

class QLabel;

class CBlurDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CBlurDlg(QWidget* parent = nullptr);

    QProgressBar* m_progress = nullptr;   // 1186, stepped by the convolutions, never shown
    QLineEdit* m_editStrength = nullptr;  // 1055
    QSlider* m_sliderStrength = nullptr;  // 1066
    int m_nStrength = 0;

    BlurValues values() const { return {.position = m_nStrength}; }

    // The preview of mode at slider position s; false where nothing is
    // computed (a strength outside 1 to 5 in modes 1 to 3, a sigma below 1,
    // a mode outside 1 to 6).
    static bool PreviewBlur(int mode, int s, const PreviewPixels& src, PreviewPixels& dst,
                            QProgressBar* progress = nullptr);

    // The n x n kernel (row 0 the top row of the window on the screen) over
    // every pixel at least d = (n - 1) / 2 from each edge; each channel's sum
    // divided by the divisor truncating toward zero, then clamped. The band
    // of d pixels round the area comes out white, as does an area not wider
    // or higher than 2d. False for a divisor of 0 or an even n.
    static bool PreviewConvolve(const PreviewPixels& src, PreviewPixels& dst, const short* kernel, int n,
                                int divisor, QProgressBar* progress = nullptr);
    // The same in place, passes times: every computed pixel is clamped and
    // stored at once, so later pixels of the pass read it; the band keeps
    // its unfiltered values as input and comes out white.
    static bool PreviewConvolveRepeated(const PreviewPixels& src, PreviewPixels& dst, const short* kernel, int n,
                                        int divisor, int passes, QProgressBar* progress = nullptr);
    // The Gaussian passes over the taps within trunc(3 sigma) that lie in the
    // area, each pixel's sums starting from the previous pixel's quotient
    // (0 at the start of a row or column). False for a sigma not above 0.
    static bool PreviewGaussianBlur(const PreviewPixels& src, PreviewPixels& dst, double sigma);
    static bool PreviewGaussianBlurHorizontal(const PreviewPixels& src, PreviewPixels& dst, double sigma);
    static bool PreviewGaussianBlurVertical(const PreviewPixels& src, PreviewPixels& dst, double sigma);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
