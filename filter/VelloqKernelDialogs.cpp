/*
 * Velloq's blur, unsharp-mask/flow and colour-adjust dialogs, registered under the shared class
 * names. Each overrides OnInitDialog to set its mode's caption, ranges and labels, and RunPreview
 * to refuse modes it does not handle. CPhotoFilterDlg computes its own previews through
 * PreviewPhotoFilter: a cone kernel followed by unsharp arithmetic in mode 4, and a flow kernel
 * convolved strength + 1 times in mode 5. Its accept stores the slider positions in m_nRadius and
 * m_nAmount, and the command reads them after OK.
 */
#include "VelloqKernelDialogs.h"
#include "VelloqSettingsDialogs.h"

#include "SettingsDialogs.h"
#include "ToneFamily.h"

#include "Numeric.h"
#include "effects/Kernels.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <array>
#include <cstdlib>
#include <utility>

using tone::dluRect;

namespace velloq {

// ---- Blur dialog ----------------------------------------------------------------------

CBlurDlg::CBlurDlg(QWidget* parent) : ::CBlurDlg(parent)
{
    // Geometry is given in dialog units through dluRect.
    previewStatic()->setGeometry(dluRect(7, 7, 176, 187));
    moveOverview(dluRect(191, 7, 111, 106));
}

void CBlurDlg::OnInitDialog()
{
    // Not the shared set-up: this build reads no profile value.
    CPreviewFilterDlg::OnInitDialog();
    static const char* const kCaptions[] = {"ぼかし", "シャープ", "ぼかし強", "ガウスぼかし"};
    // The range is set before the mode check, so an unknown mode still ends with strength 1 to 5.
    m_sliderStrength->setRange(1, 5);
    if (m_nMode < 1 || m_nMode > 4)
        return;
    // The check above keeps the index between 0 and 3: mode 2 gives シャープ.
    setWindowTitle(QString::fromUtf8(kCaptions[m_nMode - 1]));
    // The slider moves its position into the new range: 3 on every opening.
    if (m_nMode == 4)
        m_sliderStrength->setRange(3, 100);
}

bool CBlurDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // The && stops the shared preview from running for any mode outside 1 to 4.
    return m_nMode >= 1 && m_nMode <= 4 && ::CBlurDlg::RunPreview(src, dst);
}

// ---- Unsharp-mask dialog ----------------------------------------------------------------

namespace {

// The flow kernel of angle a (1 to 9) as the screen shows it (row 0 the
// top): weights 8 - |t| at the cell of step t = -5 to 5 on a line through
// the centre; angles 1 and 9 are the same horizontal line.
std::array<short, 121> flowKernel(int angle)
{
    std::array<short, 121> k{};
    for (int t = -5; t <= 5; ++t) {
        // Truncation makes t = -5 give -2 and t = 5 give 2, which tilts angles 2, 4, 6 and 8 by
        // half a cell per step.
        const int half = t / 2;  // truncated toward zero
        int dx = t, dy = 0;
        switch (angle) {
        case 2: dy = -half; break;
        case 3: dy = -t; break;
        case 4: dx = -half, dy = t; break;
        case 5: dx = 0, dy = t; break;
        case 6: dx = half, dy = t; break;
        case 7: dy = t; break;
        case 8: dy = half; break;
        default: break;
        }
        // dx and dy stay within -5 to 5, so the index stays within 0 to 120. The centre (t = 0)
        // takes weight 8 at index 60; for angle 3, t = 5 gives dy = -5 and dx = 5, which is index
        // 10 with weight 3.
        k[static_cast<std::size_t>((5 + dy) * 11 + 5 + dx)] = static_cast<short>(8 - std::abs(t));
    }
    return k;
}

// The 11 cells are distinct for every angle, so the weights sum to 8 + 2 x (7 + 6 + 5 + 4 + 3) =
// 58, the divisor.
constexpr int kFlowDivisor = 58;

// Indexed by angle - 1, so angle 3 shows "45°".
const char* const kAngleTexts[] = {"0°", "25°", "45°", "75°", "90°", "115°", "135°", "165°", "180°"};

// The amount of a 適用 position, in single precision as the effect takes it.
float amountOf(int position)
{
    // For example, a position of 15 gives about 1.5f, the same single-precision product the
    // unsharp command computes.
    return static_cast<float>(position) * 0.1f;
}

} // namespace

CPhotoFilterDlg::CPhotoFilterDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("アンシャープマスク"));
    setFixedSize(tone::dluX(309), tone::dluY(255));
    setUpStatics(Variant::Area, dluRect(110, 7, 192, 178), dluRect(7, 7, 95, 111));
    m_staticRadius = new QLabel(QStringLiteral("半径"), this);
    m_staticRadius->setObjectName(QStringLiteral("1185"));
    m_staticRadius->setGeometry(dluRect(7, 197, 24, 12));
    m_staticAmount = new QLabel(QStringLiteral("明るさ"), this);
    m_staticAmount->setObjectName(QStringLiteral("1184"));
    m_staticAmount->setGeometry(dluRect(7, 217, 24, 12));
    m_editRadius = addEdit("1055", dluRect(166, 194, 24, 14));
    m_editRadius->setAlignment(Qt::AlignRight);
    m_editAmount = addEdit("1056", dluRect(166, 214, 24, 14));
    m_editAmount->setAlignment(Qt::AlignRight);
    m_sliderRadius = addSlider("1066", dluRect(32, 194, 130, 14), m_editRadius);
    m_sliderAmount = addSlider("1067", dluRect(32, 214, 130, 14), m_editAmount);
    // m_fAmount follows every move of the second slider, so the preview always uses the current
    // amount.
    connect(m_sliderAmount, &QSlider::valueChanged, this, [this](int position) { m_fAmount = amountOf(position); });
    m_progress = addProgress(dluRect(84, 27, 150, 8));
    addOkCancel(dluRect(194, 234, 50, 14), dluRect(252, 234, 50, 14));
}

void CPhotoFilterDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    if (m_nMode == 4) {
        setWindowTitle(QStringLiteral("アンシャープマスク"));
        m_sliderRadius->setRange(1, 5);
        m_sliderAmount->setRange(1, 40);
        // Setting 1 on a slider that already shows 1 emits no valueChanged, so m_fAmount is also
        // set directly on the next line.
        m_sliderAmount->setValue(1);
        m_fAmount = amountOf(1);
        m_staticRadius->setText(QStringLiteral("半径"));
        m_staticAmount->setText(QStringLiteral("適用"));
    } else if (m_nMode == 5) {
        setWindowTitle(QStringLiteral("流れるように"));
        m_sliderRadius->setRange(1, 9);
        m_sliderAmount->setRange(1, 5);
        m_staticRadius->setText(QStringLiteral("角度"));
        m_staticAmount->setText(QStringLiteral("強度"));
    }
    // Each echo follows its mode from the start.
    m_editRadius->setText(sliderEchoText(m_sliderRadius, m_sliderRadius->value()));
    m_editAmount->setText(sliderEchoText(m_sliderAmount, m_sliderAmount->value()));
}

QString CPhotoFilterDlg::sliderEchoText(const QSlider* slider, int position) const
{
    const QString number = QString::number(position);
    if (slider == m_sliderAmount)
        return m_nMode == 4 ? number + QStringLiteral("0%") : number;
    if (m_nMode == 4)
        return number;
    if (m_nMode == 5 && position >= 1 && position <= 9)
        return QString::fromUtf8(kAngleTexts[position - 1]);
    // Nothing is written: the edit keeps what it shows.
    return m_editRadius->text();
}

void CPhotoFilterDlg::accept()
{
    // The positions are stored before the base accept closes the dialog, because the caller reads
    // these members after OK.
    m_nRadius = m_sliderRadius->value();
    m_nAmount = m_sliderAmount->value();
    CPreviewFilterDlg::accept();
}

bool CPhotoFilterDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // The preview uses the live slider positions, not the members stored at OK.
    return PreviewPhotoFilter(m_nMode, m_sliderRadius->value(), m_sliderAmount->value(), m_fAmount, src, dst,
                              m_progress);
}

bool CPhotoFilterDlg::PreviewPhotoFilter(int mode, int first, int second, float amount, const PreviewPixels& src,
                                         PreviewPixels& dst, QProgressBar* progress)
{
    if (mode == 4) {
        const kernels::ConeKernel k = kernels::coneKernel(first);
        // A kernel with n equal to 0 means the strength has none, and the preview is refused.
        return k.n != 0 && PreviewUnsharp(src, dst, k.data(), k.n, k.divisor, amount, progress);
    }
    if (mode == 5 && first >= 1 && first <= 9 && second >= 1 && second <= 5)
        return ::CBlurDlg::PreviewConvolveRepeated(src, dst, flowKernel(first).data(), 11, kFlowDivisor, second + 1,
                                                   progress);
    return false;
}

bool CPhotoFilterDlg::PreviewUnsharp(const PreviewPixels& src, PreviewPixels& dst, const short* kernel, int n,
                                     int divisor, float k, QProgressBar* progress)
{
    if (!::CBlurDlg::PreviewConvolve(src, dst, kernel, n, divisor, progress))
        return false;
    // The effect's arithmetic: the amount widened to double, 1 + k in double.
    const double amount = k, onePlusK = 1.0 + amount;
    // For n = 5, d is 2: rows 2 to height - 3 are processed, and bytes 6 to 3 x (width - 2) - 1 of
    // each, at three bytes per pixel.
    const int d = (n - 1) / 2;
    for (int y = d; y < src.height - d; ++y) {
        const BYTE* own = src.row(y);
        BYTE* out = dst.row(y);
        for (int i = 3 * d; i < 3 * (src.width - d); ++i)
            out[i] = platform::toByte(own[i] * onePlusK - out[i] * amount);
    }
    return true;
}

// ---- Colour adjustment dialog -----------------------------------------------------------

namespace {

bool colourMode(int mode)
{
    return mode >= 1 && mode <= 5;
}

} // namespace

CColorAdjustDlg::CColorAdjustDlg(QWidget* parent) : ::CColorAdjustDlg(parent)
{
    m_btnReset->show();
}

void CColorAdjustDlg::OnInitDialog()
{
    // Modes 1 to 5 get the whole shared set-up, including the mode's texts and values.
    if (colourMode(m_nMode)) {
        ::CColorAdjustDlg::OnInitDialog();
        return;
    }
    // The shared set-up without the mode's texts and values.
    CPreviewFilterDlg::OnInitDialog();
    // Each range label is filled from its slider's current minimum and maximum.
    for (const auto& [slider, range] : {std::pair{m_slider1, m_staticRange1}, std::pair{m_slider2, m_staticRange2},
                                        std::pair{m_slider3, m_staticRange3}})
        FormatInputRange(range, slider->minimum(), slider->maximum());
    // The extend buttons stay disabled for modes without a set-up.
    for (QPushButton* extend : {m_btnExtend1, m_btnExtend2, m_btnExtend3})
        extend->setEnabled(false);
}

bool CColorAdjustDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return colourMode(m_nMode) && ::CColorAdjustDlg::RunPreview(src, dst);
}

} // namespace velloq

// Each dialog hands back its members in the order the commands read them.
void registerVelloqKernelDialogs()
{
    // Registering under the shared names makes the shared command rows open these builds.
    registerRecordDialog<velloq::CBlurDlg>("CBlurDlg");
    registerRecordDialog<velloq::CPhotoFilterDlg>("CPhotoFilterDlg");
    registerRecordDialog<velloq::CColorAdjustDlg>("CColorAdjustDlg");
}
