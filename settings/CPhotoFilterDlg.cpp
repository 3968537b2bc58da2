/*
 * Drives the unsharp-mask family of photo filters, modes 4 to 9, with two sliders whose labels,
 * ranges, starts and echo formats change by mode. OnInitDialog reads the mode's row from a table.
 * sliderEchoText formats the boxes through upperText and lowerText, and the valueChanged hooks
 * copy the box texts into m_strUpper and m_strLower. RunPreview maps the positions to the static
 * previews: a focus kernel with the amount for mode 4, a repeated flow kernel for mode 5, and the
 * picture's own methods for modes 6 to 9. Releasing the lower slider recomputes the amount and
 * redraws.
 */
#include "CPhotoFilterDlg.h"

#include "CBlurDlg.h"
#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"
#include "Numeric.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>

#include <algorithm>

using tone::dluRect;

namespace {

// The upper half of each focus kernel, the middle row last; the kernels are
// symmetric about their middle row and column.
constexpr short kFocus1[] = {10, 14, 10, 14, 20, 14};
// Each half holds p + 1 rows of 2p + 1 weights, so kFocus1 is 2 rows of 3 and kFocus2 is 3 rows of
// 5.
constexpr short kFocus2[] = {0, 5, 10, 5, 0, 5, 14, 20, 14, 5, 10, 20, 40, 20, 10};
constexpr short kFocus3[] = {0, 2, 5, 7, 5, 2, 0, 2, 7, 10, 15, 10, 7, 2, 5, 10, 19, 25, 19, 10, 5,
                             7, 15, 25, 45, 25, 15, 7};
constexpr short kFocus4[] = {0, 1, 3, 5, 7, 5, 3, 1, 0, 1, 5, 7, 10, 12, 10, 7, 5, 1, 3, 7, 12, 15, 20,
                             15, 12, 7, 3, 5, 10, 15, 24, 30, 24, 15, 10, 5, 7, 12, 20, 30, 50, 30, 20, 12, 7};
constexpr short kFocus5[] = {0, 1,  2,  4,  6,  7,  6,  4,  2,  1,  0,  1,  5,  6,  8,  10, 12, 10, 8,  6,
                             5, 1,  2,  6,  10, 12, 15, 17, 15, 12, 10, 6,  2,  4,  8,  12, 17, 20, 25, 20,
                             17, 12, 8, 4,  6,  10, 15, 20, 29, 35, 29, 20, 15, 10, 6,  7,  12, 17, 25, 35,
                             55, 35, 25, 17, 12, 7};
// Indexed by p - 1, for p from 1 to 5.
constexpr const short* kFocusHalves[] = {kFocus1, kFocus2, kFocus3, kFocus4, kFocus5};

// Labels for the nine flow directions, at index a - 1.
constexpr const char* kAngles[] = {"0°", "25°", "45°", "75°", "90°", "115°", "135°", "165°", "180°"};

// Whitens the band of g pixels round the area.
void whitenBand(PreviewPixels& p, int g)
{
    for (int y = 0; y < p.height; ++y) {
        BYTE* row = p.row(y);
        // Example: at 10 pixels wide with g = 2, columns 0, 1, 8 and 9 and the matching rows turn
        // white. g = 0 whitens nothing.
        for (int x = 0; x < p.width; ++x)
            if (y < g || y >= p.height - g || x < g || x >= p.width - g)
                std::fill_n(row + 3 * x, 3, BYTE{255});
    }
}

} // namespace

CPhotoFilterDlg::Kernel CPhotoFilterDlg::FocusKernel(int p)
{
    Kernel k;
    // Any p outside 1 to 5 returns the default Kernel untouched.
    if (p < 1 || p > 5)
        return k;
    k.n = 2 * p + 1;
    const short* half = kFocusHalves[p - 1];
    for (int r = 0; r < k.n; ++r) {
        // Rows past the middle mirror the rows before it. For p = 2 and n = 5, rows 0 to 4 read
        // half rows 0, 1, 2, 1, 0.
        const int source = std::min(r, k.n - 1 - r);
        for (int c = 0; c < k.n; ++c) {
            const short w = half[source * k.n + c];
            k.weights[static_cast<std::size_t>(r * k.n + c)] = w;
            // The divisor is the sum of every weight in the full mirrored kernel.
            k.divisor += w;
        }
    }
    return k;
}

CPhotoFilterDlg::Kernel CPhotoFilterDlg::FlowKernel(int a)
{
    Kernel k;
    if (a < 1 || a > 9)
        return k;
    // The eleven weights sum to 58, the divisor. Each direction places them on eleven distinct
    // cells of the 11 × 11 grid.
    static constexpr short kWeights[11] = {3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3};
    static constexpr int kRising[11] = {3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7};
    static constexpr int kFalling[11] = {7, 7, 6, 6, 5, 5, 5, 4, 4, 3, 3};
    k.n = 11;
    k.divisor = 58;
    for (int i = 0; i < 11; ++i) {
        int r = 5, c = i;  // 1 and 9: the middle row
        // Directions 1 and 9 lie on the middle row, 5 on the middle column, and 3 and 7 on the two
        // diagonals. Directions 2, 4, 6 and 8 lie on the slopes that the kRising and kFalling
        // steps trace between them.
        switch (a) {
        case 2: r = kFalling[i]; break;
        case 3: r = 10 - i; break;
        case 4: r = 10 - i; c = kRising[i]; break;
        case 5: r = 10 - i; c = 5; break;
        case 6: r = 10 - i; c = kFalling[i]; break;
        case 7: r = 10 - i; c = 10 - i; break;
        case 8: r = kFalling[i]; c = 10 - i; break;
        default: break;
        }
        k.weights[static_cast<std::size_t>(r * 11 + c)] = kWeights[i];
    }
    return k;
}

QString CPhotoFilterDlg::upperText(int mode, int p)
{
    switch (mode) {
    // Mode 5 shows the angle label, and a number outside 1 to 9 as itself. Mode 6 reads 5 to 29 as
    // 1 to 25, and mode 8 reads 4 to 13 as 1 to 10.
    case 5: return p >= 1 && p <= 9 ? QString::fromUtf8(kAngles[p - 1]) : QString::number(p);
    case 6: return QString::number(p - 4);
    case 8: return QString::number(p - 3);
    default: return QString::number(p);
    }
}

QString CPhotoFilterDlg::lowerText(int mode, int p)
{
    switch (mode) {
    case 4:
    // Appending "0%" turns 5 into "50%". Modes 7 to 9 scale instead: 128 truncates to 50%.
    case 6: return QString::number(p) + QStringLiteral("0%");
    case 7:
    case 8:
    case 9: return QString::number(platform::truncToInt(p * 0.39215686274509803)) + QStringLiteral("%");
    default: return QString::number(p);
    }
}

CPhotoFilterDlg::CPhotoFilterDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("アンシャープマスク"));
    setFixedSize(tone::dluX(319), tone::dluY(266));
    setUpStatics(Variant::Area, dluRect(114, 7, 196, 172), dluRect(7, 7, 94, 109));
    m_labelUpper = new QLabel(QStringLiteral("強度"), this);
    m_labelUpper->setObjectName(QStringLiteral("1185"));
    m_labelUpper->setGeometry(dluRect(7, 201, 22, 10));
    m_labelLower = new QLabel(QStringLiteral("効果"), this);
    m_labelLower->setObjectName(QStringLiteral("1184"));
    m_labelLower->setGeometry(dluRect(7, 227, 22, 10));
    m_editUpper = addEdit("1055", dluRect(123, 201, 23, 14));
    m_editUpper->setAlignment(Qt::AlignRight);
    m_editLower = addEdit("1056", dluRect(123, 227, 23, 14));
    m_editLower->setAlignment(Qt::AlignRight);
    m_wndProgress = addProgress(dluRect(152, 14, 150, 8));
    m_sliderUpper = addSlider("1066", dluRect(30, 201, 90, 14), m_editUpper);
    m_sliderUpper->setTickPosition(QSlider::TicksBothSides);
    m_sliderLower = addSlider("1067", dluRect(30, 227, 90, 14), m_editLower);
    m_sliderLower->setTickPosition(QSlider::TicksBothSides);
    // The public texts follow the boxes.
    connect(m_sliderUpper, &QSlider::valueChanged, this, [this] { m_strUpper = m_editUpper->text(); });
    connect(m_sliderLower, &QSlider::valueChanged, this, [this] { m_strLower = m_editLower->text(); });
    // Only the lower slider's release updates m_fAmount before redrawing.
    onLetGo(m_sliderLower, this, [this] { OnLowerReleased(); });
    addOkCancel(dluRect(188, 245, 50, 14), dluRect(246, 245, 50, 14));
}

void CPhotoFilterDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    static const struct {
        const char *caption, *upperLabel, *lowerLabel;
        int upperLow, upperHigh, upperStart, lowerLow, lowerHigh, lowerStart;
        bool amount;
    } kModes[] = {
        {"ピント修正", "強度", "効果", 1, 5, 1, 1, 40, 1, true},
        {"流れるように", "角度", "強度", 1, 9, -1, 1, 5, -1, false},
        {"精細", "強度", "効果", 5, 29, 5, 1, 10, 5, true},
        {"美肌", "強度", "効果", 1, 3, 1, 1, 255, 128, false},
        {"イラスト", "強度", "効果", 4, 13, 6, 1, 255, 128, false},
        {"ノイズ除去", "強度", "効果", 1, 3, 1, 1, 255, 255, false},
    };
    // Rows are indexed by m_nMode - 4. Any other mode keeps the constructor's title, labels and
    // default ranges.
    if (m_nMode >= 4 && m_nMode <= 9) {
        const auto& m = kModes[m_nMode - 4];
        setWindowTitle(QString::fromUtf8(m.caption));
        m_sliderUpper->setRange(m.upperLow, m.upperHigh);
        m_sliderLower->setRange(m.lowerLow, m.lowerHigh);
        // Mode 5 keeps the positions the range gave them (its minimum).
        if (m.upperStart >= 0)
            m_sliderUpper->setValue(m.upperStart);
        if (m.lowerStart >= 0)
            m_sliderLower->setValue(m.lowerStart);
        // Only modes 4 and 6 take the amount from the lower start: a start of 1 gives 0.1, and 5
        // gives 0.5.
        if (m.amount)
            m_fAmount = static_cast<float>(0.1 * m_sliderLower->value());
        m_labelUpper->setText(QString::fromUtf8(m.upperLabel));
        m_labelLower->setText(QString::fromUtf8(m.lowerLabel));
    }
    // The boxes in the mode's format even where a position did not change.
    m_editUpper->setText(sliderEchoText(m_sliderUpper, m_sliderUpper->value()));
    m_editLower->setText(sliderEchoText(m_sliderLower, m_sliderLower->value()));
    m_strUpper = m_editUpper->text();
    m_strLower = m_editLower->text();
}

QString CPhotoFilterDlg::sliderEchoText(const QSlider* slider, int position) const
{
    if (slider && slider == m_sliderLower)
        return lowerText(m_nMode, position);
    return upperText(m_nMode, position);
}

void CPhotoFilterDlg::OnLowerReleased()
{
    // The step is 0.1, as at opening. This runs in every mode, though only modes 4 and 6 read the
    // amount.
    m_fAmount = static_cast<float>(0.1 * m_sliderLower->value());
    RedrawPreview();
}

bool CPhotoFilterDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const int upper = m_sliderUpper->value(), lower = m_sliderLower->value();
    switch (m_nMode) {
    // Upper positions 1 to 5 pick the focus kernels of side 3 to 11.
    case 4: return PreviewUnsharp(src, dst, FocusKernel(upper), m_fAmount, m_wndProgress);
    case 5:
        if (lower < 1 || lower > 5)
            return false;
        // Lower positions 1 to 5 run the flow kernel 2 to 6 times.
        return PreviewConvolve(src, dst, FlowKernel(upper), lower + 1, m_wndProgress);
    case 6: return PreviewGaussianUnsharp(src, dst, m_fAmount, upper);
    case 7:
    case 8: return PreviewAdaptiveMedian(src, dst, upper, lower);
    // Lower 255 gives a threshold of 1, and lower 1 gives 255.
    case 9: return PreviewImpulseNoise(src, dst, upper, 256 - lower);
    // Modes outside 4 to 9 give no preview.
    default: return false;
    }
}

// The previews of modes 4 and 6 to 9 run the picture's own methods on the
// area (stored as the planes hold it, bottom row first), so they show what
// the effect gives; the unsharp mask's band, which the method leaves as it
// is, is whitened as the convolution previews show it.
bool CPhotoFilterDlg::PreviewUnsharp(const PreviewPixels& src, PreviewPixels& dst, const Kernel& kernel, float k,
                                     QProgressBar* progress)
{
    if (kernel.n < 1 || kernel.divisor == 0)
        return false;
    if (progress) {
        progress->setRange(0, src.height);
        progress->setValue(0);
    }
    // n = 5 gives g = 2, so the area needs at least 5 pixels each way.
    const int g = (kernel.n - 1) / 2;
    // dst starts as src, so an area too small for the method keeps its input inside the band.
    dst = src;
    // An area within the band has no inner pixel; the method's edge rule
    // needs at least g + 1 pixels each way.
    if (src.width > 2 * g && src.height > 2 * g)
        // The focus kernels are symmetric: the stored rows' order does not matter.
        runImageMethod(src, dst, StoredRows::BottomFirst,
                       [&](CFwImage& img) { img.UnsharpMask(kernel.data(), kernel.n, kernel.divisor, k); });
    whitenBand(dst, g);
    // The bar jumps from 0 straight to full, with no steps in between.
    if (progress)
        progress->setValue(src.height);
    return true;
}

bool CPhotoFilterDlg::PreviewConvolve(const PreviewPixels& src, PreviewPixels& dst, const Kernel& kernel, int passes,
                                      QProgressBar* progress)
{
    if (kernel.n < 1)
        return false;
    // The kernel's divisor goes with it on every pass; for the flow kernels that is 58.
    return CBlurDlg::PreviewConvolveRepeated(src, dst, kernel.data(), kernel.n, kernel.divisor, passes, progress);
}

bool CPhotoFilterDlg::PreviewGaussianUnsharp(const PreviewPixels& src, PreviewPixels& dst, float k, int s)
{
    if (s < 1)
        return false;
    runImageMethod(src, dst, StoredRows::BottomFirst,
                   [&](CFwImage& img) { img.GaussianUnsharpMask(static_cast<double>(s), k); });
    return true;
}

bool CPhotoFilterDlg::PreviewAdaptiveMedian(const PreviewPixels& src, PreviewPixels& dst, int r, double L)
{
    // The negated test also rejects an L that is NaN.
    if (r < 0 || !(L > 0))
        return false;
    runImageMethod(src, dst, StoredRows::BottomFirst, [&](CFwImage& img) { img.AdaptiveMedian(r, L); });
    return true;
}

bool CPhotoFilterDlg::PreviewImpulseNoise(const PreviewPixels& src, PreviewPixels& dst, int r, double T)
{
    // Only a negative r is rejected; T is passed on unchecked.
    if (r < 0)
        return false;
    runImageMethod(src, dst, StoredRows::BottomFirst, [&](CFwImage& img) { img.RemoveImpulseNoise(r, T); });
    return true;
}

void CPhotoFilterDlg::accept()
{
    // Stored before the base accept closes the dialog.
    m_nUpper = m_sliderUpper->value();
    m_nLower = m_sliderLower->value();
    CPreviewFilterDlg::accept();
}
