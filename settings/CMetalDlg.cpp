/*
 * Builds the metal effect's tone table, runs it over preview pixels and holds the dialog that sets
 * its gloss. OnInitDialog sets the slider's range and start. RunPreview turns the live position
 * into a period and calls PreviewMetal, which builds one 256-entry table per call and looks up
 * each channel in it. accept copies the position into m_nGloss for values().
 */
#include "CMetalDlg.h"

#include "Numeric.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cstdlib>

std::array<BYTE, 256> metalToneTable(int period)
{
    std::array<BYTE, 256> tab{};
    for (int v = 0; v < 256; ++v) {
        // 255 - T(v): the distance from the wave's peak at 36 within its period.
        const int depth = std::abs(v % 73 - 36);
        const long long q = static_cast<long long>(depth) * period;
        // Rounded down, also for a negative period.
        const long long down = q >= 0 ? q / 10 : -((-q + 9) / 10);
        tab[static_cast<std::size_t>(v)] = static_cast<BYTE>(255 - down);
    }
    return tab;
}

void PreviewMetal(int callerMode, const PreviewPixels& src, PreviewPixels& dst, int period)
{
    const std::array<BYTE, 256> tab = metalToneTable(period);
    const bool grey = callerMode == 1;
    dst.width = src.width;
    dst.height = src.height;
    dst.bgr.resize(src.bgr.size());
    // Only whole triples are read. When src and dst are the same object, each triple is read in
    // full before any of it is written.
    for (std::size_t i = 0; i + 2 < src.bgr.size(); i += 3) {
        BYTE b = src.bgr[i], g = src.bgr[i + 1], r = src.bgr[i + 2];
        if (grey)
            b = g = r = platform::greyByte(r, g, b, platform::GreyOrder::BGR);
        dst.bgr[i] = tab[b];
        dst.bgr[i + 1] = tab[g];
        dst.bgr[i + 2] = tab[r];
    }
}

// Dialog 176 (291 x 188 units), in pixels at 1.5 per unit across and 1.625 down.
CMetalDlg::CMetalDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("金属化"));
    setFixedSize(437, 306);
    setUpStatics(Variant::Area, QRect(10, 11, 195, 187), QRect(222, 11, 206, 187));
    auto* label = new QLabel(QStringLiteral("光沢"), this);
    label->setGeometry(10, 215, 50, 22);
    m_editGloss = addEdit("1055", QRect(360, 215, 50, 22));
    m_sliderGloss = addSlider("1066", QRect(65, 215, 285, 22), m_editGloss);
    addOkCancel(QRect(240, 265, 85, 26), QRect(335, 265, 85, 26));
}

void CMetalDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    if (m_nMode == 1)
        setWindowTitle(QStringLiteral("金属（グレー）"));
    else if (m_nMode == 0)
        setWindowTitle(QStringLiteral("金属（カラー）"));
    // The range comes before the value because QSlider clamps setValue into its current range.
    m_sliderGloss->setRange(10, 70);
    m_sliderGloss->setValue(MetalValues().gloss);
    m_editGloss->setText(sliderEchoText(m_sliderGloss, m_sliderGloss->value()));
}

bool CMetalDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    PreviewMetal(m_nMode, src, dst, MetalValues{m_sliderGloss->value()}.period());
    return true;
}

QString CMetalDlg::sliderEchoText(const QSlider* slider, int position) const
{
    // Any slider other than the gloss slider echoes its raw position.
    return QString::number(slider == m_sliderGloss ? position - 10 : position);
}

void CMetalDlg::accept()
{
    m_nGloss = m_sliderGloss->value();
    CPreviewFilterDlg::accept();
}
