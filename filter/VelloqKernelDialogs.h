// Velloq's own builds of the blur, unsharp-mask and colour adjustment
// dialogs, registered over the shared ones under the same class names. The
// blur and colour dialogs keep the shared controls and previews and differ
// in their modes; the unsharp-mask dialog is Velloq's own, with the cone
// kernels of the blur dialog behind its unsharp preview.
#pragma once

#include "CBlurDlg.h"
#include "CColorAdjustDlg.h"

namespace velloq {

// Modes 1 ぼかし, 2 シャープ, 3 ぼかし強 as shared (strength 1 to 5);
// mode 4 ガウスぼかし takes a sigma of 3 to 100 and opens at 3, with no
// profile value. Other modes keep the caption "ぼかし", the range 1 to 5 and
// preview nothing. Its preview area is larger and its overview smaller than
// the shared dialog's. After OK the caller reads m_nStrength.
class CBlurDlg final : public ::CBlurDlg {
    Q_OBJECT
public:
    explicit CBlurDlg(QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};

// Two modes on two sliders. Mode 4 アンシャープマスク: 半径 1 to 5 (the cone
// kernel of that strength) and 適用 1 to 40, opening at 1, for an amount of
// a tenth of the position (10% to 400%). Mode 5 流れるように: 角度 1 to 9
// (0° to 180°) and 強度 1 to 5, the flow kernel in strength + 1 passes.
// After OK the caller reads m_nRadius (半径 or 角度) and m_nAmount (適用 or
// 強度) as values(); the unsharp amount is m_nAmount x 0.1f, the value m_fAmount holds.
class CPhotoFilterDlg final : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CPhotoFilterDlg(QWidget* parent = nullptr);

    QProgressBar* m_progress = nullptr;  // 1186, stepped by the previews, never shown
    QLabel* m_staticAmount = nullptr;    // 1184, the second slider's label
    QLabel* m_staticRadius = nullptr;    // 1185, the first slider's label
    QLineEdit* m_editAmount = nullptr;   // 1056
    QLineEdit* m_editRadius = nullptr;   // 1055
    QSlider* m_sliderAmount = nullptr;   // 1067
    QSlider* m_sliderRadius = nullptr;   // 1066
    int m_nRadius = 0;
    int m_nAmount = 0;
    PhotoFilterValues values() const { return {.upper = m_nRadius, .lower = m_nAmount}; }
    // The unsharp amount the preview uses: the second slider's position x
    // 0.1 in single precision, kept in step with the slider.
    float m_fAmount = 0.0f;

    // The preview of mode with the two positions on src; false where the
    // mode has no routine or a position lies outside its range.
    static bool PreviewPhotoFilter(int mode, int first, int second, float amount, const PreviewPixels& src,
                                   PreviewPixels& dst, QProgressBar* progress = nullptr);
    // q, the kernel's quotient at each pixel at least (n - 1) / 2 from the
    // edges, then trunc(p x (1 + k) - q x k) of the pixel's own value p,
    // clamped; the band round the area comes out white. For kernels whose
    // quotient is a byte (the cone kernels). False as CBlurDlg::PreviewConvolve.
    static bool PreviewUnsharp(const PreviewPixels& src, PreviewPixels& dst, const short* kernel, int n, int divisor,
                               float k, QProgressBar* progress = nullptr);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;
};

// The five colour modes of the shared dialog (1 to 5); no other mode sets
// a caption, range, position or label, nor previews. This build shows the
// リセット button.
class CColorAdjustDlg final : public ::CColorAdjustDlg {
    Q_OBJECT
public:
    explicit CColorAdjustDlg(QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};

} // namespace velloq
