/*
 * Builds the one-slider tone dialog and computes its preview. OnInitDialog takes range, title and
 * caption from the table row of m_nMode, and the start from ToneValues::start. RunPreview passes
 * the live slider value to ToneArea. For modes 1 to 3 that builds one 256-entry table and applies
 * it to all three channels with tone::mapPixels; mode 4 thresholds a grey value per pixel
 * directly.
 */
#include "CToneDlg.h"

#include "ToneFamily.h"

#include "Numeric.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

using tone::dluRect;

CToneDlg::CToneDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("W"));
    setFixedSize(tone::dluX(330), tone::dluY(186));
    setUpStatics(Variant::Area, dluRect(187, 7, 136, 114), dluRect(7, 7, 170, 153));
    m_editValue = addEdit("1055", dluRect(290, 128, 30, 14));
    m_editValue->setAlignment(Qt::AlignRight);
    m_sliderValue = addSlider("1066", dluRect(187, 128, 100, 20), m_editValue);
    m_sliderValue->setTickPosition(QSlider::TicksBothSides);
    // The common control's own range until a mode sets one.
    m_sliderValue->setRange(0, 100);
    m_staticCaption = new QLabel(QStringLiteral("Static"), this);
    m_staticCaption->setObjectName(QStringLiteral("1190"));
    m_staticCaption->setGeometry(dluRect(187, 150, 100, 10));
    addOkCancel(dluRect(218, 165, 50, 14), dluRect(273, 165, 50, 14));
}

void CToneDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    static const struct {
        int low, high;
        const char* caption;
        const char* label;
    } modes[] = {
        {-100, 100, "コントラスト", ""},
        {-100, 100, "明るさ", ""},
        {2, 10, "ポスタリゼーション", "階調数"},
        {0, 255, "二階調", "閾値"},
    };
    // Any other mode keeps the constructor's 0 to 100 range and its title.
    if (m_nMode >= 1 && m_nMode <= 4) {
        const auto& m = modes[m_nMode - 1];
        m_sliderValue->setRange(m.low, m.high);
        m_sliderValue->setValue(ToneValues::start(m_nMode).value);
        setWindowTitle(QString::fromUtf8(m.caption));
        m_staticCaption->setText(QString::fromUtf8(m.label));
    }
}

void CToneDlg::accept()
{
    m_nValue = m_sliderValue->value();
    CPreviewFilterDlg::accept();
}

bool CToneDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return ToneArea(m_nMode, m_sliderValue->value(), src, dst);
}

bool CToneDlg::ToneArea(int mode, int p, const PreviewPixels& src, PreviewPixels& dst)
{
    tone::ChannelTable t{};
    switch (mode) {
    case 1: {
        if (p == 0)
            return false;
        // Within -100 to 100 the divisor stays at least 55: p 50 gives 255 / 155, mapping 50 to 0
        // and 205 to 255, while p -100 lifts 0 to about 56.
        const double factor = 255.0 / (255 - 2 * p);
        for (int v = 0; v < 256; ++v)
            t[v] = platform::toByte((v - p) * factor);
        break;
    }
    case 2:
        if (p == 0)
            return false;
        for (int v = 0; v < 256; ++v)
            t[v] = platform::clampByte(v + p);
        break;
    case 3: {
        if (p < 1)
            return false;
        // Band k covers [lower, upper); the last band reaches 256. Each value
        // becomes its band's upper end, so the darkest band is never 0.
        const int q = 255 / p;
        for (int v = 0; v < 256; ++v) {
            t[v] = 255;
            for (int k = 0; k < p; ++k) {
                const double lower = static_cast<double>(q) * k;
                const double upper = k == p - 1 ? 256.0 : static_cast<double>(q) * (k + 1);
                if (lower <= v && v < upper) {
                    t[v] = platform::toByte(upper);
                    break;
                }
            }
        }
        break;
    }
    case 4: {
        // Only a grey strictly above the threshold turns white.
        const double threshold = p;
        dst = src;
        // Steps one three-byte pixel at a time and stops before a partial triplet.
        for (std::size_t i = 0; i + 2 < dst.bgr.size(); i += 3) {
            const double grey =
                platform::greySum(src.bgr[i + 2], src.bgr[i + 1], src.bgr[i], platform::GreyOrder::RGB);
            const BYTE y = threshold < grey ? 255 : 0;
            dst.bgr[i] = dst.bgr[i + 1] = dst.bgr[i + 2] = y;
        }
        return true;
    }
    default:
        return false;
    }
    // One table serves all three channels.
    tone::mapPixels(src, dst, {t, t, t});
    return true;
}
