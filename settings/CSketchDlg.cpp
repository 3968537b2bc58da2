/*
 * Previews ten sketch modes chosen by m_nMode: 0 to 2 are ink modes, 3 is the plain outline, and 4
 * to 9 blend the outline with the original and then finish it. PreviewSketch runs a fixed chain of
 * passes over a copy of the source, choosing each pass by mode, and RunPreview feeds it the nine
 * direction buttons and five sliders. OnInitDialog sets the sliders' ranges, labels and visibility
 * from kModes. Letting go of the sensitivity slider redraws the preview and caps the strength.
 */
#include "CSketchDlg.h"

#include "CBlurDlg.h"
#include "CMetalDlg.h"
#include "CSprayDlg.h"
#include "KernelDialogs.h"
#include "ToneFamily.h"

#include "Numeric.h"
#include "effects/DirectionalKernel.h"
#include "effects/Kernels.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <array>

using tone::dluRect;

namespace {

// The stages "with the band" write white this close to an edge.
constexpr int kBand = 10;

bool inBand(int x, int y, int width, int height)
{
    // With width 100 the band covers x 0 .. 9 and 90 .. 99, and likewise on y.
    return x < kBand || y < kBand || x >= width - kBand || y >= height - kBand;
}

double greyOf(const BYTE* bgr)
{
    // Channel 2 is weighted as red and channel 0 as blue, so pixels are read in blue, green, red
    // order.
    return 0.30 * bgr[2] + 0.59 * bgr[1] + 0.11 * bgr[0];
}

// out of the size of in, each pixel from pixel(x, y, in's pixel, out's
// pixel); with the band its pixels come out white instead.
template <class Pixel>
PreviewPixels eachPixel(const PreviewPixels& in, bool band, Pixel pixel)
{
    PreviewPixels out(in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            BYTE* o = out.row(y) + 3 * x;
            if (band && inBand(x, y, in.width, in.height))
                std::fill_n(o, 3, BYTE{255});
            else
                pixel(x, y, in.row(y) + 3 * x, o);
        }
    return out;
}

// The outline as a negative: a flat area turns white, an edge whose named
// side is brighter dark. No kernel (the centre, no button, t above s): the
// work surface stays as it is.
void outlinePass(PreviewPixels& work, const CSketchDlg::Settings& s)
{
    const auto kernel = MakeDirectionalKernel(s.direction, s.sensitivity, s.strength);
    if (!kernel)
        return;
    PreviewPixels out;
    CBlurDlg::PreviewConvolve(work, out, kernel->data(), kernel->n, 1);
    // 255 - clamp(q) is clamp(255 - q); the band the kernel never reaches stays white.
    const int r = s.sensitivity;
    // Only pixels at least sensitivity pixels from every edge are inverted; x counts bytes, so 3r
    // .. 3(width - r) covers those pixels.
    for (int y = r; y < out.height - r; ++y)
        for (int x = 3 * r; x < 3 * (out.width - r); ++x)
            out.row(y)[x] = static_cast<BYTE>(255 - out.row(y)[x]);
    work = std::move(out);
}

// The screen blend c + g - c g / 255 of the unprocessed colour c with the
// outline's grey g, in the single-precision steps the effect's preview takes.
PreviewPixels blend(const PreviewPixels& work, const PreviewPixels& unprocessed)
{
    const double k = static_cast<double>(1.0f / 255.0f);
    return eachPixel(work, true, [&](int x, int y, const BYTE* w, BYTE* o) {
        const double g = greyOf(w);
        const double inverse = static_cast<double>(static_cast<float>(255 - g));
        const BYTE* c = unprocessed.row(y) + 3 * x;
        for (int i = 0; i < 3; ++i)
            o[i] = platform::toByte((inverse * c[i] + 255 * g) * k);
    });
}

double stretched(int c, int low, double scale)
{
    // Maps low to 0 and clamps, so values below low become 0 and the stretch never exceeds 255.
    return std::clamp((c - low) * scale, 0.0, 255.0);
}

// Levels from v..255 to 0..255, each channel truncated.
PreviewPixels levels(const PreviewPixels& work, int v)
{
    // For v = 200 the scale is 255 / 55, about 4.64, so a channel of 220 becomes 92 and anything
    // under 200 becomes 0.
    const double scale = 255.0 / (255 - v);
    return eachPixel(work, false, [&](int, int, const BYTE* w, BYTE* o) {
        for (int i = 0; i < 3; ++i)
            o[i] = platform::toByte(stretched(w[i], v, scale));
    });
}

// The same levels, the three unrounded values combined into one grey.
PreviewPixels greyLevels(const PreviewPixels& work, int v)
{
    const double scale = 255.0 / (255 - v);
    return eachPixel(work, false, [&](int, int, const BYTE* w, BYTE* o) {
        const double b = stretched(w[0], v, scale), g = stretched(w[1], v, scale), r = stretched(w[2], v, scale);
        std::fill_n(o, 3, platform::toByte(0.30 * r + 0.59 * g + 0.11 * b));
    });
}

PreviewPixels threshold(const PreviewPixels& work, int v)
{
    return eachPixel(work, true, [&](int, int, const BYTE* w, BYTE* o) {
        const float g = static_cast<float>(greyOf(w));
        // Grey strictly above v turns white and grey at or below it turns black; the band is white
        // either way.
        std::fill_n(o, 3, static_cast<float>(v) < g ? BYTE{255} : BYTE{0});
    });
}

// v..255 - v stretched to 0..255 (v at most 100).
PreviewPixels contrast(const PreviewPixels& work, int v)
{
    // For v = 50 the scale is 255 / 155, which takes 50 to 0 and 205 to 255; keeping v at most 100
    // keeps the divisor at least 55.
    const double scale = 255.0 / (255 - 2 * v);
    return eachPixel(work, true, [&](int, int, const BYTE* w, BYTE* o) {
        for (int i = 0; i < 3; ++i)
            o[i] = platform::toByte(stretched(w[i], v, scale));
    });
}

// The modes' captions and the opening positions of the third and fourth
// sliders with their ranges.
struct ModeRow {
    const char* caption;
    int thirdLow, thirdHigh, third;
    int fourthLow, fourthHigh, fourth;
    const char *thirdLabel, *fourthLabel;  // null: the resource's texts
};

// Mode 3 has no third or fourth slider, so its ranges are zero and never used.
constexpr ModeRow kModes[10] = {
    {"カラーインク", 0, 5, 2, 10, 70, 30, nullptr, nullptr},
    {"水墨画", 0, 5, 2, 10, 70, 30, nullptr, nullptr},
    {"黒インク", 0, 5, 2, 10, 70, 30, nullptr, nullptr},
    {"トレース", 0, 0, 0, 0, 0, 0, nullptr, nullptr},
    {"色鉛筆", 1, 5, 5, 0, 254, 200, "筆圧", "濃度"},
    {"鉛筆", 1, 5, 5, 0, 254, 200, "筆圧", "濃度"},
    {"ペン", 1, 5, 5, 0, 254, 250, "筆圧", "濃度"},
    {"パステル画", 1, 15, 5, 0, 254, 200, "粗さ", "濃度"},
    {"木炭画", 1, 15, 5, 0, 254, 200, "粗さ", "濃度"},
    {"コンテ画", 1, 15, 5, 0, 254, 250, "粗さ", "濃度"},
};

void setSlider(QSlider* slider, int low, int high, int position)
{
    slider->setRange(low, high);
    slider->setValue(position);
}

} // namespace

bool CSketchDlg::PreviewSketch(int mode, const Settings& st, const PreviewPixels& src, PreviewPixels& dst)
{
    PreviewPixels work = src;
    const bool ink = mode >= 0 && mode <= 2;
    // Ink modes first soften the picture with the cone kernel, repeated blur times when blur is 1
    // to 5, and then pass it through PreviewMetal.
    if (ink) {
        if (st.blur >= 1 && st.blur <= 5) {
            const kernels::ConeKernel pyramid = kernels::coneKernel(kernels::kMaxConeStrength);
            CBlurDlg::PreviewConvolveRepeated(work, work, pyramid.data(), pyramid.n, pyramid.divisor, st.blur);
        }
        // Brightness runs 10 .. 70 in the ink modes, so the level handed on runs from 70 down to
        // 10; at the opening 30 it is 50.
        PreviewMetal(mode, work, work, 80 - st.brightness);
    }
    outlinePass(work, st);
    if (mode < 0 || mode > 9)
        return false;
    if (ink) {
        // Mode 2 ends in a threshold and modes 0 and 1 in a contrast stretch, both driven by the
        // sharpness.
        dst = mode == 2 ? threshold(work, st.sharpness) : contrast(work, st.sharpness);
        return true;
    }
    // Modes 3 to 9 combine the outline with the untouched source, so edges keep their colour over
    // a white ground.
    work = blend(work, src);
    if (mode == 3) {
        dst = std::move(work);
        return true;
    }
    if (mode <= 6) {
        if (st.blur >= 1 && st.blur <= 5) {
            const std::array<short, 9> k = kernels::sharpenKernel(st.blur);
            // Blur 1 gives the sharpen kernel a divisor of 5, and blur 5 a divisor of 1.
            CBlurDlg::PreviewConvolve(work, work, k.data(), 3, 6 - st.blur);
        }
    } else {
        // Modes 7 to 9 use the blur slider (1 .. 15) as the spray amount instead.
        CSprayDlg::PreviewSprayUniform(work, work, st.blur);
    }
    // Modes 4 and 7 stretch each channel, modes 5 and 8 turn the stretched channels into one grey,
    // and modes 6 and 9 threshold at the brightness.
    switch (mode) {
    case 4:
    case 7: dst = levels(work, st.brightness); break;
    case 5:
    case 8: dst = greyLevels(work, st.brightness); break;
    default: dst = threshold(work, st.brightness); break;
    }
    return true;
}

// Dialog 178, 289 x 272 units.
CSketchDlg::CSketchDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setFixedSize(tone::dluX(289), tone::dluY(272));
    setUpStatics(Variant::Area, dluRect(142, 7, 140, 106), dluRect(7, 7, 121, 137));
    const struct {
        const char *label, *labelId, *slider, *edit;
    } rows[] = {
        {"輪郭検出の感度", "1207", "1066", "1055"}, {"輪郭検出の強度", "1206", "1067", "1056"},
        {"曖昧さ", "1208", "1068", "1057"},         {"明るさ", "1209", "1069", "1102"},
        {"くっきり", "1210", "1070", "1103"},
    };
    QLabel* labels[5];
    QSlider* sliders[5];
    QLineEdit* edits[5];
    for (int i = 0; i < 5; ++i) {
        // Rows sit 22 units apart, from 122 down to 210.
        const int top = 122 + 22 * i;
        labels[i] = new QLabel(QString::fromUtf8(rows[i].label), this);
        labels[i]->setObjectName(QString::fromLatin1(rows[i].labelId));
        labels[i]->setGeometry(dluRect(142, top, 56, 12));
        edits[i] = addEdit(rows[i].edit, dluRect(260, top, 22, 14));
        edits[i]->setAlignment(Qt::AlignRight);
        sliders[i] = addSlider(rows[i].slider, dluRect(198, top, 58, 14), edits[i]);
        sliders[i]->setTickPosition(QSlider::TicksBothSides);
    }
    m_staticSensitivity = labels[0];
    m_staticStrength = labels[1];
    m_staticBlur = labels[2];
    m_staticBrightness = labels[3];
    m_staticSharpness = labels[4];
    m_sliderSensitivity = sliders[0];
    m_sliderStrength = sliders[1];
    m_sliderBlur = sliders[2];
    m_sliderBrightness = sliders[3];
    m_sliderSharpness = sliders[4];
    m_editSensitivity = edits[0];
    m_editStrength = edits[1];
    m_editBlur = edits[2];
    m_editBrightness = edits[3];
    m_editSharpness = edits[4];
    // Sensitivity acts only when the slider is let go, through OnSensitivityReleased.
    onLetGo(m_sliderSensitivity, this, [this] { OnSensitivityReleased(); });

    auto* group = new QGroupBox(QStringLiteral("輪郭検出の方向"), this);
    group->setGeometry(dluRect(7, 152, 121, 73));
    static constexpr RadioSpec kDirections[] = {
        {"1059", "左上", 18, 170, 30}, {"1060", "上", 57, 170, 23},   {"1061", "右上", 90, 170, 30},
        {"1062", "左", 18, 187, 23},   {"1187", "中央", 57, 187, 30}, {"1188", "右", 90, 187, 23},
        {"1193", "左下", 18, 205, 30}, {"1194", "下", 57, 205, 23},   {"1195", "右下", 90, 205, 30},
    };
    m_pDirectionButtons = addRadioGroup(this, kDirections);
    for (QAbstractButton* radio : m_pDirectionButtons->buttons())
        recomputeOnClick(radio);
    // The centre is in the template without the visible style.
    m_pDirectionButtons->button(static_cast<int>(OutlineDirection::Centre))->hide();
    addOkCancel(dluRect(170, 250, 50, 14), dluRect(228, 250, 50, 14));
}

void CSketchDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    if (m_nMode >= 0 && m_nMode <= 9) {
        const ModeRow& row = kModes[m_nMode];
        // In every mode, sensitivity 1 .. 5 opens at 3 and strength 1 .. 3 opens at 2.
        setSlider(m_sliderSensitivity, 1, 5, 3);
        setSlider(m_sliderStrength, 1, 3, 2);
        setWindowTitle(QString::fromUtf8(row.caption));
        if (m_nMode == 3) {
            for (QWidget* w : std::initializer_list<QWidget*>{m_sliderBlur, m_sliderBrightness, m_sliderSharpness,
                                                              m_editBlur, m_editBrightness, m_editSharpness,
                                                              m_staticBlur, m_staticBrightness, m_staticSharpness})
                w->hide();
        } else {
            setSlider(m_sliderBlur, row.thirdLow, row.thirdHigh, row.third);
            setSlider(m_sliderBrightness, row.fourthLow, row.fourthHigh, row.fourth);
        }
        if (m_nMode <= 2) {
            // Mode 2 thresholds with the sharpness, so it gets 1 .. 254 from 128; modes 0 and 1
            // get 0 .. 100 from 50, the bound contrast needs.
            setSlider(m_sliderSharpness, m_nMode == 2 ? 1 : 0, m_nMode == 2 ? 254 : 100, m_nMode == 2 ? 128 : 50);
        } else if (m_nMode >= 4) {
            // Modes 4 to 9 relabel the third and fourth sliders from kModes and hide the sharpness
            // row, which they do not use.
            m_staticBlur->setText(QString::fromUtf8(row.thirdLabel));
            m_staticBrightness->setText(QString::fromUtf8(row.fourthLabel));
            for (QWidget* w : std::initializer_list<QWidget*>{m_sliderSharpness, m_editSharpness, m_staticSharpness})
                w->hide();
        }
        // The echo of a slider whose position did not move keeps the mode's text.
        m_editBrightness->setText(sliderEchoText(m_sliderBrightness, m_sliderBrightness->value()));
    }
    // Every mode, in range or not, opens with the upper-left direction checked.
    m_pDirectionButtons->button(static_cast<int>(OutlineDirection::UpperLeft))->setChecked(true);
}

void CSketchDlg::OnSensitivityReleased()
{
    // For example, letting go at sensitivity 2 while strength sits at 3 leaves strength at 2 after
    // the range change below.
    RedrawPreview();
    // The strength never goes past the sensitivity; the slider brings a
    // higher position down to it.
    m_sliderStrength->setRange(1, m_sliderSensitivity->value());
}

QString CSketchDlg::sliderEchoText(const QSlider* slider, int position) const
{
    const bool ink = m_nMode >= 0 && m_nMode <= 2;
    // In the ink modes the brightness echo is shifted down by 10, so the range 10 .. 70 reads 0 ..
    // 60; other sliders show their position.
    return QString::number(slider == m_sliderBrightness && ink ? position - 10 : position);
}

bool CSketchDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    Settings st;
    st.direction = m_pDirectionButtons->checkedId();
    st.sensitivity = m_sliderSensitivity->value();
    st.strength = m_sliderStrength->value();
    st.blur = m_sliderBlur->value();
    st.brightness = m_sliderBrightness->value();
    st.sharpness = m_sliderSharpness->value();
    return PreviewSketch(m_nMode, st, src, dst);
}

void CSketchDlg::accept()
{
    m_nDirection = m_pDirectionButtons->checkedId();
    m_nSensitivity = m_sliderSensitivity->value();
    m_nStrength = m_sliderStrength->value();
    m_nBlur = m_sliderBlur->value();
    m_nBrightness = m_sliderBrightness->value();
    m_nSharpness = m_sliderSharpness->value();
    CPreviewFilterDlg::accept();
}
