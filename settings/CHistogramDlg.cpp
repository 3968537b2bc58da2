/*
 * Builds the histogram-correction dialog. It shows a drawing of the picture's channel counts
 * between two sliders, four channel radios and a before/after preview of an area. OnInitDialog
 * fills the three count arrays from the current image first, then sets the sliders' 0 to 255
 * ranges and their starting positions. Each preview run repaints the drawing and maps the area
 * through the lookup tables LevelArea builds. The drawing is cached in drawing_ and rebuilt by the
 * event filter at each paint outside a drag. accept copies the slider positions and the checked
 * channel into the result fields.
 */
#include "CHistogramDlg.h"

#include "ToneFamily.h"

#include "CFwImage.h"
#include "Numeric.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <limits>

using tone::dluRect;

CHistogramDlg::CHistogramDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ヒストグラム補正"));
    setFixedSize(tone::dluX(331), tone::dluY(256));
    m_wndHistogram = new QWidget(this);
    m_wndHistogram->setObjectName(QStringLiteral("1188"));
    m_wndHistogram->setGeometry(dluRect(8, 70, 158, 128));
    m_wndHistogram->setAttribute(Qt::WA_OpaquePaintEvent);
    // The dialog's own eventFilter paints this widget from the cached image, which covers every
    // pixel, so Qt need not clear the background first.
    m_wndHistogram->installEventFilter(this);
    auto* group = new QGroupBox(this);
    group->setGeometry(dluRect(19, 3, 140, 29));
    auto* buttons = new QButtonGroup(this);
    const struct {
        const char *id, *text;
        int x;
    } radios[] = {{"1059", "RGB", 39}, {"1060", "R", 69}, {"1061", "G", 94}, {"1062", "B", 119}};
    // The group ids 0 to 3 are the channel numbers that checkedChannel returns and LevelArea
    // expects: 0 all, 1 red, 2 green, 3 blue.
    for (int i = 0; i < 4; ++i) {
        radios_[i] = new QRadioButton(QString::fromLatin1(radios[i].text), this);
        radios_[i]->setObjectName(QString::fromLatin1(radios[i].id));
        radios_[i]->setGeometry(dluRect(radios[i].x, 15, 24, 10));
        buttons->addButton(radios_[i], i);
        recomputeOnClick(radios_[i]);
        // A click also repaints the drawing, since the bars it shows depend on the checked
        // channel.
        connect(radios_[i], &QRadioButton::clicked, m_wndHistogram, [this] { m_wndHistogram->update(); });
    }
    auto* minLabel = new QLabel(QStringLiteral("最小値"), this);
    minLabel->setObjectName(QStringLiteral("1185"));
    minLabel->setGeometry(dluRect(13, 42, 22, 8));
    m_editMin = addEdit("1055", dluRect(36, 38, 23, 14));
    m_editMin->setAlignment(Qt::AlignRight);
    m_sliderMin = addSlider("1066", dluRect(8, 56, 160, 12), m_editMin);
    m_editMax = addEdit("1056", dluRect(142, 220, 23, 14));
    m_editMax->setAlignment(Qt::AlignRight);
    m_sliderMax = addSlider("1067", dluRect(8, 205, 160, 12), m_editMax);
    auto* maxLabel = new QLabel(QStringLiteral("最大値"), this);
    maxLabel->setObjectName(QStringLiteral("1184"));
    maxLabel->setGeometry(dluRect(117, 222, 22, 8));
    // The drawing's grey lines stand at the slider positions, so letting go of either slider
    // repaints it.
    for (QSlider* s : {m_sliderMin, m_sliderMax})
        onLetGo(s, m_wndHistogram, [this] { m_wndHistogram->update(); });
    setUpStatics(Variant::Area, dluRect(175, 7, 150, 106), dluRect(175, 116, 150, 106));
    addOkCancel(dluRect(216, 235, 50, 14), dluRect(274, 235, 50, 14));
}

void CHistogramDlg::OnInitDialog()
{
    // The counts are taken before the base setup runs; with no current image they stay all zero.
    if (CFwImage* image = currentImage())
        image->Histogram(m_pHistRed.data(), m_pHistGreen.data(), m_pHistBlue.data());
    CPreviewFilterDlg::OnInitDialog();
    m_sliderMin->setRange(0, 255);
    m_sliderMax->setRange(0, 255);
    // HistogramValues' defaults give the starting positions and channel.
    const HistogramValues start;
    m_sliderMin->setValue(start.min);
    m_sliderMax->setValue(start.max);
    m_editMin->setText(QStringLiteral("0"));
    m_editMax->setText(QStringLiteral("255"));
    radios_[start.channel]->setChecked(true);
}

int CHistogramDlg::checkedChannel() const
{
    for (int i = 0; i < 4; ++i)
        if (radios_[i]->isChecked())
            return i;
    // Returned only when no radio is checked; LevelArea rejects it and drawHistogram then draws no
    // bars.
    return -1;
}

void CHistogramDlg::accept()
{
    // The results are copied before the base accept closes the dialog.
    m_nMin = m_sliderMin->value();
    m_nMax = m_sliderMax->value();
    m_nChannel = checkedChannel();
    CPreviewFilterDlg::accept();
}

bool CHistogramDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // The drawing is painted with the preview, from the same positions.
    m_wndHistogram->update();
    // The sliders are read live, so the minimum may exceed the maximum; the factor is then
    // negative and the ramp falls.
    return LevelArea(m_sliderMin->value(), m_sliderMax->value(), checkedChannel(), src, dst);
}

bool CHistogramDlg::LevelArea(int low, int high, int channel, const PreviewPixels& src, PreviewPixels& dst)
{
    if (channel < 0 || channel > 3)
        return false;
    // Equal ends make the factor infinite: above the minimum 255, else 0.
    const double factor =
        high != low ? 255.0 / (high - low) : std::numeric_limits<double>::infinity();
    // Each table has 256 entries; the identity table leaves a channel unchanged.
    tone::ChannelTable identity{}, stretched{}, single{};
    for (int v = 0; v < 256; ++v) {
        identity[v] = static_cast<BYTE>(v);
        // With low = 50 and high = 200 the factor is 1.7: v = 50 gives 0, v = 125 gives 127.5, v =
        // 200 gives 255, and v = 250 gives 340, each handed to toByte.
        const double value = (v - low) * factor;
        stretched[v] = platform::toByte(value);
        single[v] = platform::toByte(static_cast<float>(value));
    }
    // The tables are in blue, green, red order, matching the bgr bytes of the pixels, so channel 1
    // (red) lands in tables[2] and channel 3 (blue) in tables[0].
    tone::ChannelTables tables{identity, identity, identity};
    if (channel == 0)
        tables = {stretched, single, single};  // red and green pass through single precision
    else
        tables[3 - channel] = stretched;
    tone::mapPixels(src, dst, tables);
    return true;
}

void CHistogramDlg::drawHistogram()
{
    const int w = m_wndHistogram->width(), h = m_wndHistogram->height();
    // The image is rebuilt at the widget's current size: a one-pixel black frame round a white
    // field.
    drawing_ = QImage(w, h, QImage::Format_RGB32);
    drawing_.fill(Qt::black);
    QPainter p(&drawing_);
    p.fillRect(1, 1, w - 2, h - 2, Qt::white);
    // m centres the 256 columns: in a 318-wide widget m = (318 - 255) / 2 = 31, and bin i is drawn
    // at x = 31 + i.
    const int m = (w - 255) / 2;
    int largest = 0;
    // Bins 0 and 255 are left out of the scale; a larger count there gives a negative top, which
    // the max with 0 clips to the frame. The scale is always the three channels' sum, so
    // single-channel bars are measured against that total.
    for (int i = 1; i <= 254; ++i)
        largest = std::max(largest, m_pHistRed[i] + m_pHistGreen[i] + m_pHistBlue[i]);
    const float scale = static_cast<float>(largest);
    const int channel = checkedChannel();
    if (channel >= 0) {
        p.setPen(QPen(Qt::black, 0));
        // Bars rise from row h - 2. With h = 200 the field is 198 tall, and a count of half the
        // largest gives top = trunc(198 - 99) = 99, a line from row 198 to row 100.
        const float height = static_cast<float>(h - 2);
        for (int i = 0; i < 256; ++i) {
            const int count = channel == 1   ? m_pHistRed[i]
                              : channel == 2 ? m_pHistGreen[i]
                              : channel == 3 ? m_pHistBlue[i]
                                             : m_pHistRed[i] + m_pHistGreen[i] + m_pHistBlue[i];
            // Without counts in bins 1 to 254 every bar reaches the top.
            const int top =
                scale > 0 ? std::max(platform::truncToInt(height - static_cast<float>(count) / scale * height), 0) : 0;
            // A line from the bottom row up to, not including, its end point.
            if (top < h - 2)
                p.drawLine(m + i, h - 2, m + i, top + 1);
        }
    }
    // The grey dotted lines cross the whole field at each slider's value and are drawn after the
    // bars, so they lie on top.
    QPen dotted(QColor(128, 128, 128), 0);
    dotted.setDashPattern({1, 1});
    p.setPen(dotted);
    for (const QSlider* s : {m_sliderMin, m_sliderMax})
        p.drawLine(m + s->value(), h - 2, m + s->value(), 1);
}

bool CHistogramDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_wndHistogram && event->type() == QEvent::Paint) {
        // Drawn afresh at every paint outside a drag, so the grey lines
        // stand where the sliders are, however they got there.
        if (!dragging() || drawing_.size() != m_wndHistogram->size())
            drawHistogram();
        // The cached image is painted; during a drag the old one is reused unless the widget's
        // size has changed.
        QPainter(m_wndHistogram).drawImage(0, 0, drawing_);
        // Returning true keeps the widget's own paint handling from also running.
        return true;
    }
    return CPreviewFilterDlg::eventFilter(watched, event);
}
