/*
 * Builds the liquid dialog at fixed pixel sizes. OnInitDialog sets each mode's caption, slider
 * ranges, label and starting values, then fills the edits. sliderEchoText shows some slider
 * positions shifted down by a fixed offset. RunPreview builds LiquidValues from the sliders and,
 * by m_nMode, runs either the repeated in-place smoothing and tone mapping of PreviewMoltenMetal
 * or the tone blend of PreviewIllustration. accept stores both sliders so that values() reports
 * them.
 */
#include "CLiquidDlg.h"

#include "CMetalDlg.h"
#include "Numeric.h"
#include "effects/Kernels.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

namespace {

// The molten metal's smoothing: 11 x 11 weights from 1 at the corners to 8 at
// the centre, summing to 472.
constexpr kernels::ConeKernel kMoltenKernel = kernels::coneKernel(kernels::kMaxConeStrength);

// Reads a pixel stored blue, green, red and passes its channels to platform::greyByte to get one
// grey byte.
BYTE greyOf(const BYTE* bgr)
{
    return platform::greyByte(bgr[2], bgr[1], bgr[0], platform::GreyOrder::BGR);
}

} // namespace

// Dialog 177 (270 x 171 units), in pixels at 1.5 per unit across and 1.625 down.
CLiquidDlg::CLiquidDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("液体"));
    setFixedSize(405, 278);
    setUpStatics(Variant::Area, QRect(10, 11, 167, 172), QRect(195, 11, 201, 174));
    m_staticSoftness = new QLabel(QStringLiteral("やわらかさ"), this);
    m_staticSoftness->setObjectName(QStringLiteral("1202"));
    m_staticSoftness->setGeometry(10, 195, 70, 22);
    m_editSoftness = addEdit("1055", QRect(340, 195, 50, 22));
    m_sliderSoftness = addSlider("1066", QRect(85, 195, 245, 22), m_editSoftness);
    m_staticGloss = new QLabel(QStringLiteral("光沢"), this);
    m_staticGloss->setObjectName(QStringLiteral("1203"));
    m_staticGloss->setGeometry(10, 222, 70, 22);
    m_editGloss = addEdit("1056", QRect(340, 222, 50, 22));
    m_sliderGloss = addSlider("1067", QRect(85, 222, 245, 22), m_editGloss);
    addOkCancel(QRect(210, 248, 85, 26), QRect(305, 248, 85, 26));
}

void CLiquidDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // Per-mode table; the top of the gloss range is 70 in all three modes.
    const struct {
        const char* caption;
        int softLow, softHigh;
        const char* softLabel;
        int glossLow;
    } modes[] = {
        {"溶けた金属（グレー）", 1, 5, "やわらかさ", 10},
        {"溶けた金属（カラー）", 1, 5, "やわらかさ", 10},
        {"イラスト", 31, 150, "効果", 30},
    };
    // Ranges are set before the starting values because QSlider clamps a value into its current
    // range; an unknown mode keeps the sliders' default ranges and values.
    if (m_nMode >= 0 && m_nMode <= 2) {
        const auto& m = modes[m_nMode];
        setWindowTitle(QString::fromUtf8(m.caption));
        m_sliderSoftness->setRange(m.softLow, m.softHigh);
        m_staticSoftness->setText(QString::fromUtf8(m.softLabel));
        m_sliderGloss->setRange(m.glossLow, 70);
        m_staticGloss->setText(QStringLiteral("光沢"));
        const LiquidValues start = LiquidValues::start(m_nMode);
        m_sliderSoftness->setValue(start.softness);
        m_sliderGloss->setValue(start.gloss);
    }
    // The edits are filled through sliderEchoText so that the starting text uses the same offsets
    // the override applies.
    m_editSoftness->setText(sliderEchoText(m_sliderSoftness, m_sliderSoftness->value()));
    m_editGloss->setText(sliderEchoText(m_sliderGloss, m_sliderGloss->value()));
}

QString CLiquidDlg::sliderEchoText(const QSlider* slider, int position) const
{
    // Offsets: mode 2's softness of 31 to 150 shows as 1 to 120; the gloss shows as 0 to 60 in
    // modes 0 and 1 (10 to 70) and as 0 to 40 in mode 2 (30 to 70). Everything else, such as the 1
    // to 5 passes, shows as it is.
    if (slider == m_sliderSoftness && m_nMode == 2)
        return QString::number(position - 30);
    if (slider == m_sliderGloss && (m_nMode == 0 || m_nMode == 1))
        return QString::number(position - 10);
    if (slider == m_sliderGloss && m_nMode == 2)
        return QString::number(position - 30);
    return QString::number(position);
}

bool CLiquidDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const LiquidValues v{m_sliderSoftness->value(), m_sliderGloss->value()};
    const int period = v.period();
    const int first = v.softness;
    if (m_nMode == 0 || m_nMode == 1) {
        // Blur passes outside 1 to 5 give no preview.
        if (first < 1 || first > 5)
            return false;
        PreviewMoltenMetal(src, dst, kMoltenKernel.data(), kMoltenKernel.n, kMoltenKernel.divisor, first, period);
        return true;
    }
    if (m_nMode == 2) {
        // In mode 2 the softness slider is the strength, passed as the last argument.
        PreviewIllustration(src, dst, period, first);
        return true;
    }
    return false;
}

void CLiquidDlg::PreviewMoltenMetal(const PreviewPixels& src, PreviewPixels& dst, const short* kernel, int n,
                                    int divisor, int passes, int period) const
{
    // f is the kernel's half width, 5 for the 11 x 11 kernel.
    const int w = src.width, h = src.height, f = (n - 1) / 2;
    PreviewPixels work = src;
    dst = PreviewPixels(w, h);
    // dst starts white, so the f-pixel border stays white, and so does all of dst when divisor is
    // zero.
    std::fill(dst.bgr.begin(), dst.bgr.end(), BYTE(255));
    if (divisor == 0)
        return;
    // Each window reads work and writes its centre back into work. With n = 11, a thumbnail 10
    // pixels or fewer across or down has no inner pixels, and dst stays white.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = f; y < h - f; ++y)
            for (int x = f; x < w - f; ++x) {
                long long sum[3] = {0, 0, 0};
                for (int i = 0; i < n; ++i) {
                    // Row i of the window, starting at column x - f, weighted by row i of the n x
                    // n kernel.
                    const BYTE* row = work.row(y - f + i) + 3 * (x - f);
                    const short* k = kernel + i * n;
                    for (int j = 0; j < n; ++j)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += k[j] * row[3 * j + c];
                }
                BYTE* out = work.row(y) + 3 * x;
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<BYTE>(std::clamp<long long>(sum[c] / divisor, 0, 255));
            }
    // Mode 0 turns every pixel of work grey, the border included, but only inner pixels reach dst.
    if (m_nMode == 0)
        for (std::size_t i = 0; i + 2 < work.bgr.size(); i += 3)
            work.bgr[i] = work.bgr[i + 1] = work.bgr[i + 2] = greyOf(&work.bgr[i]);
    const std::array<BYTE, 256> tab = metalToneTable(period);
    for (int y = f; y < h - f; ++y) {
        const BYTE* in = work.row(y);
        BYTE* out = dst.row(y);
        // Byte indices from 3f up to 3(w - f) cover the three channels of each inner column, and
        // each is mapped through the tone table.
        for (int i = 3 * f; i < 3 * (w - f); ++i)
            out[i] = tab[in[i]];
    }
}

void CLiquidDlg::PreviewIllustration(const PreviewPixels& src, PreviewPixels& dst, int period, int strength)
{
    const std::array<BYTE, 256> tab = metalToneTable(period);
    dst = PreviewPixels(src.width, src.height);
    // Every pixel, edges included, blends the tone of its grey with its own channel; with strength
    // 100, tone 200 and a channel of 50 that gives (20000 + 7750) / 255 = 108.
    for (std::size_t i = 0; i + 2 < src.bgr.size(); i += 3) {
        const int tone = tab[greyOf(&src.bgr[i])];
        for (std::size_t c = 0; c < 3; ++c) {
            const long long mixed = static_cast<long long>(strength) * tone + (255LL - strength) * src.bgr[i + c];
            // The slider keeps the strength within 31 to 150, so the clamp
            // never changes a value there.
            dst.bgr[i + c] = static_cast<BYTE>(std::clamp<long long>(mixed / 255, 0, 255));
        }
    }
}

void CLiquidDlg::accept()
{
    // Stored unshifted before the base accept, so that values() reports the final positions.
    m_nSoftness = m_sliderSoftness->value();
    m_nGloss = m_sliderGloss->value();
    CPreviewFilterDlg::accept();
}
