/*
 * Builds the seven-mode colour adjustment dialog and computes its preview, as per-channel lookup
 * tables or a per-pixel hue, saturation and brightness turn. The constructor makes three rows,
 * each of label, slider, edit, hidden detail and extend buttons, and range label. OnInitDialog
 * sets the mode's caption, labels, ranges and opening values, and hides the unused rows of modes 6
 * and 7. The detail and extend buttons narrow a slider to ten either side of its value and widen
 * it back, keeping its range label in step. RunPreview feeds the three live slider values to
 * AdjustArea.
 */
#include "CColorAdjustDlg.h"

#include "ToneFamily.h"

#include "CFwImage.h"
#include "Numeric.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <cstdint>
#include <limits>

using tone::dluRect;

namespace {

struct Range {
    int low, high;
};

struct ModeTexts {
    const char* caption;
    const char* labels[3];
    Range ranges[3];
};

// Indexed by mode - 1. Each row carries a label and a slider range; modes 6 and 7 leave the labels
// of their hidden rows empty.
const ModeTexts kModes[] = {
    {"カラーバランス", {"シアン～赤", "マゼンダ～緑", "黄色～青"}, {{-255, 255}, {-255, 255}, {-255, 255}}},
    {"シアン・マゼンダ・イエロー　カラー調整", {"   C", "   M", "   Y"}, {{-100, 100}, {-100, 100}, {-100, 100}}},
    {"色相・彩度・輝度", {"色相", "彩度", "輝度"}, {{-180, 180}, {-255, 255}, {-255, 255}}},
    {"平均色調整", {"   R", "   G", "   B"}, {{0, 255}, {0, 255}, {0, 255}}},
    {"ガンマ補正", {"   R", "   G", "   B"}, {{5, 50}, {5, 50}, {5, 50}}},
    {"明るさ", {"", "", "効果"}, {{-180, 180}, {-255, 255}, {-50, 50}}},
    {"鮮やかさ", {"", "効果", ""}, {{-180, 180}, {-25, 25}, {-25, 25}}},
};

const ModeTexts* modeTexts(int mode)
{
    // Null for a mode outside 1 to 7. The sliders then keep the constructor's 0 to 100.
    return mode >= 1 && mode <= 7 ? &kModes[mode - 1] : nullptr;
}

// The widest range a row may take in modes 1 to 4 (the detail buttons'
// limit and the extend buttons' range); false in the other modes.
bool wideRange(int mode, int row, Range& range)
{
    switch (mode) {
    case 1:
    case 2:
        // Modes 1 and 2 widen to -255 to 255, although mode 2 opens at -100 to 100.
        range = {-255, 255};
        return true;
    case 3:
        range = row == 0 ? Range{-180, 180} : Range{-255, 255};
        return true;
    case 4:
        range = {0, 255};
        return true;
    default:
        return false;
    }
}

// The mean colour (blue, green, red) of the current picture's display, each
// sum divided by width x height with truncation; false without pixels.
bool meanOfPicture(const CFwImage* image, int mean[3])
{
    if (!image || image->width < 1 || image->height < 1 || !image->hasPlane(image->dispPixels))
        return false;
    // 64-bit sums, since a channel total over a large picture passes the int range.
    std::uint64_t sum[3] = {0, 0, 0};
    for (int y = 0; y < image->height; ++y) {
        const BYTE* row = image->dispPixels.row(y);
        for (int x = 0; x < image->width; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += row[3 * x + c];
    }
    const std::uint64_t count = static_cast<std::uint64_t>(image->width) * static_cast<std::uint64_t>(image->height);
    for (int c = 0; c < 3; ++c)
        mean[c] = static_cast<int>(sum[c] / count);
    return true;
}

tone::ChannelTable shiftTable(int shift)
{
    tone::ChannelTable t{};
    for (int v = 0; v < 256; ++v)
        t[v] = platform::clampByte(v + shift);
    return t;
}

// Gamma p / 10 with 1/255 as the double 0.00392156862745098.
tone::ChannelTable gammaTable(int p)
{
    const double k = 0.00392156862745098;
    // Raises v / 255 to 1 / gamma(p), so gammas above 1 lighten the mid tones. With gamma(p) = 2,
    // the value 64 maps to about 128.
    const double exponent = p != 0 ? 1 / ColourAdjustValues::gamma(p) : std::numeric_limits<double>::infinity();
    tone::ChannelTable t{};
    for (int v = 0; v < 256; ++v)
        t[v] = platform::toByte(255 * std::pow(v * k, exponent));
    return t;
}

// Hue (degrees), saturation and brightness through the luminance and the two
// colour differences; this dialog takes the circle constant as 3.141592654.
void turnHsb(int p1, int p2, int p3, const PreviewPixels& src, PreviewPixels& dst)
{
    constexpr double pi = 3.141592654;
    for (std::size_t i = 0; i + 2 < src.bgr.size(); i += 3) {
        const double B = src.bgr[i], G = src.bgr[i + 1], R = src.bgr[i + 2];
        // Luminance from weights 0.30, 0.59 and 0.11 plus the brightness shift, clamped to 0 to
        // 255.
        double y = 0.30 * R + 0.59 * G + 0.11 * B + p3;
        y = y > 255 ? 255 : (y < 0 ? 0 : y);
        const double c1 = 0.7 * R - 0.59 * G - 0.11 * B;
        const double c2 = 0.89 * B - (0.30 * R + 0.59 * G);
        // The length of the two colour differences is the chroma, which the saturation shift
        // moves.
        const double c = std::sqrt(c1 * c1 + c2 * c2);
        double strength = 0;
        // A shift that would take the chroma to 0 or below leaves it at 0; otherwise the result is
        // clamped to 255.
        if (p2 + c > 0) {
            strength = c + p2;
            strength = strength > 255 ? 255 : (strength < 0 ? 0 : strength);
        }
        double h = std::atan2(c1, c2) * 180 / pi + p1;
        // atan2 gives -180 to 180 degrees and the hue slider -180 to 180, so one turn either way
        // brings the hue into 0 to 360.
        if (h < 0)
            h += 360;
        if (h > 360)
            h -= 360;
        // 0.005555... is 1/180, turning degrees back into radians.
        const double radians = h * pi * 0.005555555555555556;
        tone::turnedColour(y, strength, std::sin(radians), std::cos(radians), &dst.bgr[i]);
    }
}

} // namespace

CColorAdjustDlg::CColorAdjustDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setFixedSize(tone::dluX(315), tone::dluY(249));
    auto* group = new QGroupBox(this);
    group->setGeometry(dluRect(7, 123, 301, 98));
    setUpStatics(Variant::Area, dluRect(181, 7, 127, 106), dluRect(7, 7, 168, 107));

    // Each row's widget ids, in order: label, slider, detail, extend, edit, range label.
    const int rowY[3] = {139, 160, 180};
    const char* ids[3][6] = {{"1069", "1066", "1073", "1076", "1055", "1079"},
                             {"1070", "1067", "1074", "1077", "1056", "1080"},
                             {"1071", "1068", "1075", "1078", "1057", "1081"}};
    QLabel* labels[3];
    QSlider* sliders[3];
    QPushButton *details[3], *extends[3];
    QLineEdit* edits[3];
    QLabel* ranges[3];
    for (int r = 0; r < 3; ++r) {
        const int y = rowY[r];
        labels[r] = new QLabel(QStringLiteral("1234"), this);
        labels[r]->setObjectName(QString::fromLatin1(ids[r][0]));
        labels[r]->setGeometry(dluRect(14, y + 2, 40, 10));
        edits[r] = addEdit(ids[r][4], dluRect(222, y, 26, 14));
        edits[r]->setAlignment(Qt::AlignRight);
        sliders[r] = addSlider(ids[r][1], dluRect(56, y, 110, 14), edits[r]);
        // A placeholder range. OnInitDialog sets the mode's own range before the value.
        sliders[r]->setRange(0, 100);
        // Every move of any slider leaves its position as text in m_strValue.
        connect(sliders[r], &QSlider::valueChanged, this, [this](int value) { m_strValue = QString::number(value); });
        details[r] = new QPushButton(QStringLiteral("詳細"), this);
        details[r]->setObjectName(QString::fromLatin1(ids[r][2]));
        details[r]->setGeometry(dluRect(168, y, 25, 14));
        details[r]->hide();
        connect(details[r], &QPushButton::clicked, this, [this, r] { OnDetail(r); });
        extends[r] = new QPushButton(QStringLiteral("拡張"), this);
        extends[r]->setObjectName(QString::fromLatin1(ids[r][3]));
        extends[r]->setGeometry(dluRect(195, y, 25, 14));
        extends[r]->hide();
        connect(extends[r], &QPushButton::clicked, this, [this, r] { OnExtend(r); });
        ranges[r] = new QLabel(this);
        ranges[r]->setObjectName(QString::fromLatin1(ids[r][5]));
        ranges[r]->setGeometry(dluRect(250, y + 2, 56, 10));
        ranges[r]->hide();
    }
    // Copied to the numbered members, which slider(), rangeLabel() and the button lookups choose
    // between by row.
    m_staticLabel1 = labels[0], m_staticLabel2 = labels[1], m_staticLabel3 = labels[2];
    m_slider1 = sliders[0], m_slider2 = sliders[1], m_slider3 = sliders[2];
    m_edit1 = edits[0], m_edit2 = edits[1], m_edit3 = edits[2];
    m_btnDetail1 = details[0], m_btnDetail2 = details[1], m_btnDetail3 = details[2];
    m_btnExtend1 = extends[0], m_btnExtend2 = extends[1], m_btnExtend3 = extends[2];
    m_staticRange1 = ranges[0], m_staticRange2 = ranges[1], m_staticRange3 = ranges[2];

    m_btnReset = new QPushButton(QStringLiteral("リセット"), this);
    m_btnReset->setObjectName(QStringLiteral("1072"));
    m_btnReset->setGeometry(dluRect(222, 199, 50, 14));
    m_btnReset->hide();
    connect(m_btnReset, &QPushButton::clicked, this, [this] { OnReset(); });
    addOkCancel(dluRect(200, 228, 50, 14), dluRect(258, 228, 50, 14));
}

QSlider* CColorAdjustDlg::slider(int row) const
{
    // Any row other than 0 or 1 falls to the third row's control.
    return row == 0 ? m_slider1 : row == 1 ? m_slider2 : m_slider3;
}

QLabel* CColorAdjustDlg::rangeLabel(int row) const
{
    return row == 0 ? m_staticRange1 : row == 1 ? m_staticRange2 : m_staticRange3;
}

QPushButton* CColorAdjustDlg::detailButton(int row) const
{
    return row == 0 ? m_btnDetail1 : row == 1 ? m_btnDetail2 : m_btnDetail3;
}

QPushButton* CColorAdjustDlg::extendButton(int row) const
{
    return row == 0 ? m_btnExtend1 : row == 1 ? m_btnExtend2 : m_btnExtend3;
}

void CColorAdjustDlg::FormatInputRange(QLabel* label, int minimum, int maximum)
{
    label->setText(QStringLiteral("( 入力範囲 %1～%2 )").arg(minimum).arg(maximum));
}

void CColorAdjustDlg::refillRanges()
{
    for (int r = 0; r < 3; ++r)
        FormatInputRange(rangeLabel(r), slider(r)->minimum(), slider(r)->maximum());
}

void CColorAdjustDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    if (const ModeTexts* m = modeTexts(m_nMode)) {
        QLabel* labels[3] = {m_staticLabel1, m_staticLabel2, m_staticLabel3};
        const ColourAdjustValues opening = ColourAdjustValues::start(m_nMode);
        const int start[3] = {opening.value1, opening.value2, opening.value3};
        for (int r = 0; r < 3; ++r) {
            // The range goes first, so an opening value outside the constructor's 0 to 100 is
            // kept.
            slider(r)->setRange(m->ranges[r].low, m->ranges[r].high);
            slider(r)->setValue(start[r]);
            labels[r]->setText(QString::fromUtf8(m->labels[r]));
        }
        setWindowTitle(QString::fromUtf8(m->caption));
        // The one-row forms keep the row of their own value.
        const int kept = m_nMode == 6 ? 2 : m_nMode == 7 ? 1 : -1;
        if (kept >= 0) {
            QLineEdit* edits[3] = {m_edit1, m_edit2, m_edit3};
            for (int r = 0; r < 3; ++r) {
                if (r == kept)
                    continue;
                slider(r)->hide();
                labels[r]->hide();
                edits[r]->hide();
            }
        }
    }
    // Runs for every mode, so the labels show whatever range each slider now has.
    refillRanges();
    // Extend stays off until a detail press narrows its row.
    for (int r = 0; r < 3; ++r)
        extendButton(r)->setEnabled(false);
}

void CColorAdjustDlg::accept()
{
    m_nValue1 = m_slider1->value();
    m_nValue2 = m_slider2->value();
    m_nValue3 = m_slider3->value();
    CPreviewFilterDlg::accept();
}

QString CColorAdjustDlg::sliderEchoText(const QSlider*, int position) const
{
    const QString plain = QString::number(position);
    if (m_nMode != 5)
        return plain;
    // Tenths of a gamma.
    if (position < 10)
        return QStringLiteral("0.") + plain;
    // Position 5 echoes as 0.5, and 25 as 2.5.
    return plain.left(1) + QLatin1Char('.') + plain.mid(1);
}

void CColorAdjustDlg::OnReset()
{
    const ModeTexts* m = modeTexts(m_nMode);
    // Only modes 1 to 5 restore ranges and opening values. Modes 6 and 7 just redraw with the
    // current ones.
    if (m && m_nMode <= 5) {
        const ColourAdjustValues opening = ColourAdjustValues::start(m_nMode);
        const int start[3] = {opening.value1, opening.value2, opening.value3};
        for (int r = 0; r < 3; ++r) {
            slider(r)->setRange(m->ranges[r].low, m->ranges[r].high);
            slider(r)->setValue(start[r]);
        }
    }
    RedrawPreview();
    // Relabels after the restore, so the labels show the restored ranges.
    refillRanges();
}

void CColorAdjustDlg::OnDetail(int row)
{
    QSlider* s = slider(row);
    // Ten either side of the value. In modes 1 to 4 it is clipped to the row's wide range: value
    // 250 in mode 1 gives 240 to 255.
    Range range{s->value() - 10, s->value() + 10};
    Range limit{};
    if (wideRange(m_nMode, row, limit)) {
        range.low = std::max(range.low, limit.low);
        range.high = std::min(range.high, limit.high);
    }
    s->setRange(range.low, range.high);
    FormatInputRange(rangeLabel(row), s->minimum(), s->maximum());
    // Detail and extend swap their enabled states, so each row offers only the change it can take.
    detailButton(row)->setEnabled(false);
    extendButton(row)->setEnabled(true);
}

void CColorAdjustDlg::OnExtend(int row)
{
    QSlider* s = slider(row);
    Range range{};
    // In modes 5 to 7 the narrowed range is kept; only the buttons change.
    if (wideRange(m_nMode, row, range))
        s->setRange(range.low, range.high);
    FormatInputRange(rangeLabel(row), s->minimum(), s->maximum());
    detailButton(row)->setEnabled(true);
    extendButton(row)->setEnabled(false);
}

bool CColorAdjustDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return AdjustArea(m_nMode, m_slider1->value(), m_slider2->value(), m_slider3->value(), src, dst);
}

bool CColorAdjustDlg::AdjustArea(int mode, int p1, int p2, int p3, const PreviewPixels& src, PreviewPixels& dst)
{
    switch (mode) {
    case 1:
        // Tables run blue, green, red, the bytes' order, so p1 (cyan to red) moves red and p3
        // (yellow to blue) moves blue.
        tone::mapPixels(src, dst, {shiftTable(p3), shiftTable(p2), shiftTable(p1)});
        return true;
    case 2:
        // Each channel moves by the other two sliders minus three times its own: C = 10 alone
        // gives red -30, green +10 and blue +10.
        tone::mapPixels(src, dst,
                        {shiftTable(p1 + p2 - 3 * p3), shiftTable(p1 + p3 - 3 * p2), shiftTable(p2 + p3 - 3 * p1)});
        return true;
    case 3:
    case 6:
    case 7:
        // dst takes src's size, then every whole pixel is rewritten. Modes 6 and 7 use their
        // hidden rows' values as they stand.
        dst = src;
        turnHsb(p1, p2, p3, src, dst);
        return true;
    case 4: {
        int mean[3];
        // Each channel is shifted by its slider minus the whole picture's mean: a red mean of 100
        // with R at 128 adds 28 to red. Without a picture, nothing is computed.
        if (!meanOfPicture(currentImage(), mean))
            return false;
        tone::mapPixels(src, dst, {shiftTable(p3 - mean[0]), shiftTable(p2 - mean[1]), shiftTable(p1 - mean[2])});
        return true;
    }
    case 5:
        // Each channel gets its own gamma table, from p1 for red to p3 for blue.
        tone::mapPixels(src, dst, {gammaTable(p3), gammaTable(p2), gammaTable(p1)});
        return true;
    default:
        return false;
    }
}
