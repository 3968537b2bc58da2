// CPhotoFilterDlg (dialog 138): the photo filters' two slider rows. The mode
// sets caption, labels, ranges, starts, number-box texts and preview:
// 4 "ピント修正" (focus kernel and amount), 5 "流れるように" (flow angle and
// strength), 6 "精細" (Gaussian sigma and amount), 7 "美肌" and 8 "イラスト"
// (adaptive median radius and softness), 9 "ノイズ除去" (impulse noise radius
// and threshold 256 - lower). Another mode changes nothing and previews
// nothing. After OK the caller reads m_nUpper, m_nLower (values()), m_fAmount (0.1 x
// the lower slider as it was last let go of with the mouse) and the two
// number-box texts m_strUpper and m_strLower.
#pragma once

#include "CPreviewFilterDlg.h"
#include "KernelValues.h"

#include <array>

class QLabel;

class CPhotoFilterDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CPhotoFilterDlg(QWidget* parent = nullptr);

    QString m_strUpper;  // the text last written into 1055
    QString m_strLower;  // the text last written into 1056
    QProgressBar* m_wndProgress = nullptr;  // 1186, stepped by modes 4 and 5, never shown
    QLabel* m_labelLower = nullptr;         // 1184
    QLabel* m_labelUpper = nullptr;         // 1185
    QLineEdit* m_editLower = nullptr;       // 1056
    QLineEdit* m_editUpper = nullptr;       // 1055
    QSlider* m_sliderLower = nullptr;       // 1067
    QSlider* m_sliderUpper = nullptr;       // 1066
    int m_nUpper = 0;
    int m_nLower = 0;
    PhotoFilterValues values() const { return {.upper = m_nUpper, .lower = m_nLower}; }
    float m_fAmount = 0.0f;

    // An n x n kernel in screen orientation (row 0 the top row).
    struct Kernel {
        int n = 0;
        int divisor = 0;
        std::array<short, 121> weights{};
        const short* data() const { return weights.data(); }
    };
    // The focus kernel of position p (1 to 5): side 2p + 1, divisor its sum;
    // n = 0 outside 1 to 5.
    static Kernel FocusKernel(int p);
    // The flow kernel of position a (1 to 9): the weights 3 4 5 6 7 8 7 6 5 4 3
    // on a line through the centre at the angle of the number box; n = 0
    // outside 1 to 9.
    static Kernel FlowKernel(int a);

    // The number boxes' texts of mode at slider position p.
    static QString upperText(int mode, int p);
    static QString lowerText(int mode, int p);

    // Mode 4: the unsharp mask of the kernel with amount k inside the band of
    // (n - 1) / 2 pixels round the area; the band comes out white.
    static bool PreviewUnsharp(const PreviewPixels& src, PreviewPixels& dst, const Kernel& kernel, float k,
                               QProgressBar* progress = nullptr);
    // Mode 5: the kernel applied in place passes times (see
    // CBlurDlg::PreviewConvolveRepeated), band white.
    static bool PreviewConvolve(const PreviewPixels& src, PreviewPixels& dst, const Kernel& kernel, int passes,
                                QProgressBar* progress = nullptr);
    // Mode 6: the picture's Gaussian unsharp mask of sigma s and amount k.
    static bool PreviewGaussianUnsharp(const PreviewPixels& src, PreviewPixels& dst, float k, int s);
    // Modes 7 and 8: the picture's adaptive median of radius r, softness L.
    static bool PreviewAdaptiveMedian(const PreviewPixels& src, PreviewPixels& dst, int r, double L);
    // Mode 9: the picture's impulse noise removal of radius r, threshold T.
    static bool PreviewImpulseNoise(const PreviewPixels& src, PreviewPixels& dst, int r, double T);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;

private:
    void OnLowerReleased();
};
