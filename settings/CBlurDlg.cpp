/*
 * Builds the blur-family dialog and computes its previews. RunPreview passes the mode and the live
 * slider position to PreviewBlur. PreviewBlur picks one of four paths: a single convolution,
 * repeated in-place convolutions, or one or both Gaussian passes. Each path writes a fresh dst
 * from the area src. OnInitDialog sets the slider's range and, in the Gaussian modes, its stored
 * opening value. accept copies the slider into m_nStrength before the base accept, so values()
 * reports the confirmed position. The convolutions step the optional progress bar once per
 * computed row, then jump it to its maximum.
 */
#include "CBlurDlg.h"

#include "ToneFamily.h"

#include "KernelValues.h"

#include "Numeric.h"
#include "Profile.h"
#include "effects/Kernels.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

using tone::dluRect;

namespace {

// The area's channel values as ints, rows top first, three a pixel.
std::vector<int> channelValues(const PreviewPixels& src)
{
    // A separate int copy of the pixels. PreviewConvolveRepeated writes its clamped results back
    // into it, so src stays untouched.
    return {src.bgr.begin(), src.bgr.end()};
}

// The three channel sums of the n x n window centred on (x, y).
void windowSums(const std::vector<int>& values, int width, int x, int y, const short* kernel, int n, int sums[3])
{
    // The window spans d pixels on each side, so the caller must keep x and y at least d from
    // every edge. For n = 3, d = 1, and the window at (1, 1) starts at pixel (0, 0).
    const int d = (n - 1) / 2;
    sums[0] = sums[1] = sums[2] = 0;
    for (int i = 0; i < n; ++i) {
        // Points at the window's left pixel on row y - d + i. The ptrdiff_t cast widens the offset
        // product before it is formed.
        const int* row = values.data() + 3 * (static_cast<std::ptrdiff_t>(y - d + i) * width + (x - d));
        // Kernel rows are stored one after another, n weights each, so row i starts i x n weights
        // in.
        const short* weights = kernel + static_cast<std::ptrdiff_t>(i) * n;
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < 3; ++c)
                sums[c] += weights[j] * row[3 * j + c];
    }
}

// The hidden progress bar the convolutions step.
struct Progress {
    // May be null. Every method then does nothing, so the previews also run without a dialog.
    QProgressBar* bar;
    void start(int range) const
    {
        if (bar) {
            bar->setRange(0, range);
            bar->setValue(0);
        }
    }
    void step() const
    {
        if (bar)
            bar->setValue(bar->value() + 1);
    }
    // The steps can stop short of the range, because the white band rows are never stepped, so
    // finish fills the bar.
    void finish() const
    {
        if (bar)
            bar->setValue(bar->maximum());
    }
};

bool usableKernel(const short* kernel, int n, int divisor)
{
    // An even side has no centre pixel and a zero divisor cannot be divided by, so both refuse the
    // preview.
    return kernel && n >= 1 && n % 2 == 1 && divisor != 0;
}

// One Gaussian line of count pixels, the first at byte offset first of in
// and out and each step bytes after the previous one.
void gaussianLine(const BYTE* in, BYTE* out, std::ptrdiff_t first, std::ptrdiff_t step, int count,
                  const std::vector<double>& weights, int r)
{
    // Not reset per pixel: after the first pixel, each channel starts from the previous pixel's
    // quotient. This is why the direction a line is walked changes the result.
    double sums[3] = {0, 0, 0};
    for (int p = 0; p < count; ++p) {
        double total = 0;
        for (int k = -r; k <= r; ++k) {
            // Taps outside the line are skipped, and total sums only the weights used, so the ends
            // are renormalised. At p = 0 with r = 2, only k = 0, 1 and 2 count.
            if (p + k < 0 || p + k >= count)
                continue;
            const double g = weights[static_cast<std::size_t>(k + r)];
            total += g;
            const BYTE* px = in + first + (p + k) * step;
            for (int c = 0; c < 3; ++c)
                sums[c] += g * px[c];
        }
        BYTE* o = out + first + p * step;
        for (int c = 0; c < 3; ++c) {
            // The sum becomes the quotient and stays in sums for the next pixel.
            sums[c] /= total;
            o[c] = platform::toByte(sums[c]);
        }
    }
}

enum class GaussianPasses { Both, Horizontal, Vertical };

bool gaussian(const PreviewPixels& src, PreviewPixels& dst, double sigma, GaussianPasses passes)
{
    if (!(sigma > 0) || src.width < 1 || src.height < 1)
        return false;
    // The radius is 3 sigma truncated: sigma 3 gives 9, sigma 2.5 gives 7.
    const int r = platform::truncToInt(sigma * 3);
    // Taps beyond the longer side never meet a pixel of the area.
    const int reach = std::min(r, std::max(src.width, src.height));
    // The weights are exp(-k^2 / 2 sigma^2), 1 at the centre, left unnormalised, since
    // gaussianLine divides by the weights it uses. With sigma 10 on a 5 x 4 area, r is 30 and
    // reach is 5, giving 11 weights.
    std::vector<double> weights(static_cast<std::size_t>(2 * reach + 1));
    for (int k = -reach; k <= reach; ++k)
        weights[static_cast<std::size_t>(k + reach)] = std::exp(-static_cast<double>(k * k) / (2 * sigma * sigma));
    const std::ptrdiff_t rowBytes = 3 * static_cast<std::ptrdiff_t>(src.width);
    PreviewPixels work = src;
    // Gives dst the area's size. The passes then write every pixel, reading only work, never their
    // own output.
    dst = src;
    if (passes != GaussianPasses::Vertical) {
        for (int y = 0; y < src.height; ++y)
            gaussianLine(work.bgr.data(), dst.bgr.data(), y * rowBytes, 3, src.width, weights, reach);
        // The vertical pass then reads the horizontally blurred pixels.
        work = dst;
    }
    // Columns run from the bottom row upward, as the effect's do on the screen.
    if (passes != GaussianPasses::Horizontal)
        for (int x = 0; x < src.width; ++x)
            gaussianLine(work.bgr.data(), dst.bgr.data(), (src.height - 1) * rowBytes + 3 * x, -rowBytes, src.height,
                         weights, reach);
    return true;
}

} // namespace

CBlurDlg::CBlurDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ぼかし"));
    setFixedSize(tone::dluX(309), tone::dluY(235));
    setUpStatics(Variant::Area, dluRect(110, 7, 192, 178), dluRect(7, 7, 95, 111));
    auto* label = new QLabel(QStringLiteral("強度"), this);
    label->setGeometry(dluRect(7, 217, 19, 12));
    m_editStrength = addEdit("1055", dluRect(160, 214, 22, 14));
    m_editStrength->setAlignment(Qt::AlignRight);
    m_sliderStrength = addSlider("1066", dluRect(26, 214, 130, 14), m_editStrength);
    m_progress = addProgress(dluRect(84, 27, 150, 8));
    addOkCancel(dluRect(194, 214, 50, 14), dluRect(252, 214, 50, 14));
}

void CBlurDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    static const char* const kCaptions[] = {"ぼかし", "シャープ", "ぼかし強", "ぼかし", "水平ぼかし", "垂直ぼかし"};
    // The range of modes 1 to 3 is set first. An unknown mode returns with it and the
    // constructor's title.
    m_sliderStrength->setRange(1, 5);
    if (m_nMode < 1 || m_nMode > 6)
        return;
    setWindowTitle(QString::fromUtf8(kCaptions[m_nMode - 1]));
    if (m_nMode >= 4) {
        m_sliderStrength->setRange(3, 30);
        // The Gaussian modes open at the sigma stored in the profile, falling back to kSigmaStart.
        // The range is set first so that value is not clamped to 1 to 5.
        m_sliderStrength->setValue(platform::profile().getInt("bokashi", "gauss_ar", BlurValues::kSigmaStart));
    }
}

void CBlurDlg::accept()
{
    // Read before the base accept, so values() returns the confirmed position.
    m_nStrength = m_sliderStrength->value();
    CPreviewFilterDlg::accept();
}

bool CBlurDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // Previews follow the live slider, not m_nStrength, which changes only on OK.
    return PreviewBlur(m_nMode, m_sliderStrength->value(), src, dst, m_progress);
}

bool CBlurDlg::PreviewBlur(int mode, int s, const PreviewPixels& src, PreviewPixels& dst, QProgressBar* progress)
{
    // Only the kernel modes check the strength. The Gaussian modes hand s straight on as sigma.
    if (mode >= 1 && mode <= 3 && (s < 1 || s > kernels::kMaxConeStrength))
        return false;
    switch (mode) {
    case 1: {
        const kernels::ConeKernel k = kernels::coneKernel(s);
        return PreviewConvolve(src, dst, k.data(), k.n, k.divisor, progress);
    }
    case 2:
        // Sharpening uses a 3 x 3 kernel with divisor 6 - s: strength 1 divides by 5, strength 5
        // by 1. The range check keeps the divisor from reaching 0.
        return PreviewConvolve(src, dst, kernels::sharpenKernel(s).data(), 3, 6 - s, progress);
    case 3: {
        const kernels::ConeKernel k = kernels::coneKernel(kernels::kMaxConeStrength);
        // The strong blur always uses the largest cone kernel and varies the pass count: strength
        // 1 runs 2 passes, strength 5 runs 6.
        return PreviewConvolveRepeated(src, dst, k.data(), k.n, k.divisor, s + 1, progress);
    }
    case 4: return PreviewGaussianBlur(src, dst, s);
    case 5: return PreviewGaussianBlurHorizontal(src, dst, s);
    case 6: return PreviewGaussianBlurVertical(src, dst, s);
    default: return false;
    }
}

bool CBlurDlg::PreviewConvolve(const PreviewPixels& src, PreviewPixels& dst, const short* kernel, int n, int divisor,
                               QProgressBar* progress)
{
    if (!usableKernel(kernel, n, divisor))
        return false;
    const int d = (n - 1) / 2, aw = src.width, ah = src.height;
    const Progress steps{progress};
    steps.start(ah);
    const std::vector<int> values = channelValues(src);
    // A fresh white buffer of the area's size. The band of d pixels round the edge is never
    // written and stays white.
    dst = PreviewPixels(aw, ah);
    std::fill(dst.bgr.begin(), dst.bgr.end(), BYTE{255});
    // With ah <= 2d this loop never runs and the whole result is white.
    for (int y = d; y < ah - d; ++y) {
        for (int x = d; x < aw - d; ++x) {
            int sums[3];
            windowSums(values, aw, x, y, kernel, n, sums);
            BYTE* out = dst.row(y) + 3 * x;
            // Integer division truncates toward zero before the clamp: a sum of -7 over 5 gives
            // -1, clamped to 0.
            for (int c = 0; c < 3; ++c)
                out[c] = platform::clampByte(sums[c] / divisor);
        }
        steps.step();
    }
    steps.finish();
    return true;
}

bool CBlurDlg::PreviewConvolveRepeated(const PreviewPixels& src, PreviewPixels& dst, const short* kernel, int n,
                                       int divisor, int passes, QProgressBar* progress)
{
    if (!usableKernel(kernel, n, divisor) || passes < 1)
        return false;
    const int d = (n - 1) / 2, aw = src.width, ah = src.height;
    const Progress steps{progress};
    // One step per computed row of each pass. The band rows are never stepped, and finish covers
    // them.
    steps.start(passes * ah);
    // Computed pixels are written back here. Band entries are never overwritten, so they keep the
    // unfiltered values as input.
    std::vector<int> values = channelValues(src);
    dst = PreviewPixels(aw, ah);
    std::fill(dst.bgr.begin(), dst.bgr.end(), BYTE{255});
    // Rows from the bottom upward, each from the left: the order the effect
    // works in on the screen.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = ah - d - 1; y >= d; --y) {
            steps.step();
            for (int x = d; x < aw - d; ++x) {
                int sums[3];
                windowSums(values, aw, x, y, kernel, n, sums);
                int* stored = values.data() + 3 * (static_cast<std::ptrdiff_t>(y) * aw + x);
                BYTE* out = dst.row(y) + 3 * x;
                for (int c = 0; c < 3; ++c) {
                    out[c] = platform::clampByte(sums[c] / divisor);
                    // Storing the clamped byte at once means later pixels of this pass, and every
                    // later pass, read the new value.
                    stored[c] = out[c];
                }
            }
        }
    steps.finish();
    return true;
}

bool CBlurDlg::PreviewGaussianBlur(const PreviewPixels& src, PreviewPixels& dst, double sigma)
{
    return gaussian(src, dst, sigma, GaussianPasses::Both);
}

bool CBlurDlg::PreviewGaussianBlurHorizontal(const PreviewPixels& src, PreviewPixels& dst, double sigma)
{
    return gaussian(src, dst, sigma, GaussianPasses::Horizontal);
}

bool CBlurDlg::PreviewGaussianBlurVertical(const PreviewPixels& src, PreviewPixels& dst, double sigma)
{
    return gaussian(src, dst, sigma, GaussianPasses::Vertical);
}
