/*
 * Draws the pile, random-tile and brightness-pile previews. RunPreview reads the three sliders and
 * the gloss radio into PileValues and picks one of eight static routines by mode and direction.
 * Each routine hands a PileShape to piles, which cuts every band of rows or columns into random
 * runs and ramps their brightness. OnInitDialog sets caption, labels, ranges and starts by mode,
 * and accept copies the controls into the fields that values() returns.
 */
#include "CPileDlg.h"

#include "KernelDialogs.h"
#include "ToneFamily.h"

#include "Numeric.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

using tone::dluRect;

namespace {

enum class Axis { Rows, Columns };    // runs along rows (bands of rows) or along columns
enum class Ramp { AtFirst, AtLast };  // the run end with the ramp's largest value

struct PileShape {
    Axis axis;
    Ramp ramp;
    bool ownColour;  // brightness piles
};

// Position p along line q of the area.
BYTE* pixel(PreviewPixels& p, Axis axis, int position, int line)
{
    // For Rows, position is the x and line the row; for Columns, position is the row and line the
    // x, so piles walks either axis with one loop, three bytes a pixel.
    return axis == Axis::Rows ? p.row(line) + 3 * position : p.row(position) + 3 * line;
}
const BYTE* pixel(const PreviewPixels& p, Axis axis, int position, int line)
{
    return axis == Axis::Rows ? p.row(line) + 3 * position : p.row(position) + 3 * line;
}

// Copies src into dst, then draws runs of random length along each band. Each pixel in a run gets
// step times f added (flag 1) or taken off, with f counting down from the ramp's end. Example:
// step 2 and a run of L 5 with offset 0 and Ramp::AtFirst give f 4, 3, 2, 1, 0, so ramps 8, 6, 4,
// 2, 0 from its first pixel.
void piles(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band, int flag, PileShape shape)
{
    dst = src;
    if (len < 1 || band < 1)
        return;
    const Axis axis = shape.axis;
    const int positions = axis == Axis::Rows ? src.width : src.height;
    const int lines = axis == Axis::Rows ? src.height : src.width;
    // The generator is seeded with 0 afresh on each call, so each preview starts its run pattern
    // over instead of carrying on from the last one.
    platform::Random rng(0);
    for (int b0 = 0; b0 < lines; b0 += band) {
        const int bandEnd = std::min(lines, b0 + band);
        int g = 0;
        while (g < positions) {
            const int L = rng.next() % len;
            const int start = g;
            int colourAt = g, offset = 0;
            // The first run of each band starts partway up its ramp and takes its colour from
            // position offset instead of 0; with L 7, offset lies in 0 to 3.
            if (g == 0) {
                offset = rng.next() % (L / 2 + 1);
                colourAt = offset;
            }
            if (L > 0 && colourAt < positions) {
                // The last run can overhang the line's end; those positions are skipped.
                for (int c = start + L - 1; c >= start; --c) {
                    if (c >= positions)
                        continue;
                    // Ramp factor: the first run counts from its offset.
                    const int f = shape.ramp == Ramp::AtFirst ? offset + (start + L - 1 - c) : offset + (c - start);
                    const double ramp = step * f;
                    for (int q = b0; q < bandEnd; ++q) {
                        // Plain piles and tiles give a whole run across the band one colour, taken
                        // from the band's first line at colourAt; brightness piles ramp each
                        // pixel's own colour.
                        const BYTE* colour = shape.ownColour ? pixel(src, axis, c, q) : pixel(src, axis, colourAt, b0);
                        BYTE* out = pixel(dst, axis, c, q);
                        for (int ch = 0; ch < 3; ++ch)
                            out[ch] = platform::toByte(flag == 1 ? colour[ch] + ramp : colour[ch] - ramp);
                    }
                }
            }
            g += L;
        }
    }
}

} // namespace

// Three rows of label, slider and read-only echo box, 18 dialog units apart from y 130, then the
// gloss radios and OK and Cancel.
CPileDlg::CPileDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    setFixedSize(tone::dluX(315), tone::dluY(247));
    setUpStatics(Variant::Area, dluRect(172, 7, 136, 115), dluRect(7, 7, 151, 165));
    const struct {
        const char* label;
        const char* labelId;
        const char* slider;
        const char* edit;
    } rows[] = {{"長さ", "1185", "1066", "1055"}, {"明暗", "1184", "1067", "1056"}, {"太さ", "1204", "1068", "1057"}};
    QLabel* labels[3];
    QSlider* sliders[3];
    QLineEdit* edits[3];
    for (int i = 0; i < 3; ++i) {
        const int y = 130 + 18 * i;
        labels[i] = new QLabel(QString::fromUtf8(rows[i].label), this);
        labels[i]->setObjectName(QString::fromLatin1(rows[i].labelId));
        labels[i]->setGeometry(dluRect(172, y + 2, 26, 10));
        edits[i] = addEdit(rows[i].edit, dluRect(284, y, 23, 14));
        edits[i]->setAlignment(Qt::AlignRight);
        sliders[i] = addSlider(rows[i].slider, dluRect(198, y, 84, 14), edits[i]);
        sliders[i]->setTickPosition(QSlider::TicksBothSides);
    }
    m_staticLength = labels[0], m_staticLightDark = labels[1], m_staticThickness = labels[2];
    m_sliderLength = sliders[0], m_sliderLightDark = sliders[1], m_sliderThickness = sliders[2];
    m_editLength = edits[0], m_editLightDark = edits[1], m_editThickness = edits[2];
    auto* group = new QGroupBox(QStringLiteral("光沢"), this);
    group->setGeometry(dluRect(172, 186, 136, 28));
    static const RadioSpec radios[] = {{"1059", "光沢あり", 180, 198, 50}, {"1060", "光沢なし", 240, 198, 50}};
    m_groupGloss = addRadioGroup(this, radios);
    // The radios are raised above the group box created before them, and each click queues a fresh
    // preview, since gloss changes both direction and sign.
    for (QAbstractButton* b : m_groupGloss->buttons()) {
        b->raise();
        recomputeOnClick(b);
    }
    addOkCancel(dluRect(197, 226, 50, 14), dluRect(258, 226, 50, 14));
}

void CPileDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    static const char* const kCaptions[] = {
        "パイル（左から右へ）",         "パイル（右から左へ）",         "パイル（上から下へ）",
        "パイル（下から上へ）",         "ランダムタイル（左から右へ）", "ランダムタイル（右から左へ）",
        "ランダムタイル（上から下へ）", "ランダムタイル（下から上へ）", "明るさパイル（左から右へ）",
        "明るさパイル（右から左へ）",   "明るさパイル（上から下へ）",   "明るさパイル（下から上へ）",
    };
    // Another mode keeps the constructor's caption and the sliders' default ranges; only the gloss
    // radio is set.
    if (m_nMode >= 0 && m_nMode <= 11) {
        setWindowTitle(QString::fromUtf8(kCaptions[m_nMode]));
        // Tile modes use the third row and relabel the first two by direction; pile modes hide it,
        // though its slider still gets a range and start and feeds values().
        const bool tile = PileValues::isTile(m_nMode);
        if (tile) {
            const bool across = m_nMode <= 5;  // runs along rows: the first slider is the width
            m_staticLength->setText(QString::fromUtf8(across ? "幅" : "高さ"));
            m_staticLightDark->setText(QString::fromUtf8(across ? "高さ" : "幅"));
            m_staticThickness->setText(QStringLiteral("明暗"));
        } else {
            m_editThickness->hide();
            m_staticThickness->hide();
            m_sliderThickness->hide();
        }
        m_sliderLength->setRange(2, 100);
        m_sliderLightDark->setRange(tile ? 2 : 0, tile ? 100 : 255);
        m_sliderThickness->setRange(1, 255);
        const PileValues start = PileValues::start(m_nMode);
        m_sliderLength->setValue(start.length);
        m_sliderLightDark->setValue(start.lightDark);
        m_sliderThickness->setValue(start.thickness);
    }
    m_groupGloss->button(PileValues().gloss)->setChecked(true);
}

// The fields are filled before the base accept runs, so values() holds them after exec returns.
void CPileDlg::accept()
{
    m_nLength = m_sliderLength->value();
    m_nLightDark = m_sliderLightDark->value();
    m_nThickness = m_sliderThickness->value();
    m_nGloss = m_groupGloss->checkedId();
    CPreviewFilterDlg::accept();
}

bool CPileDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    using Routine = void (*)(const PreviewPixels&, PreviewPixels&, int, double, int, int);
    // By direction: left to right, right to left, top to bottom, bottom to top.
    static const Routine kPiles[] = {PreviewPileLeftToRight, PreviewPileRightToLeft, PreviewPileTopToBottom,
                                     PreviewPileBottomToTop};
    static const Routine kBrightness[] = {PreviewBrightnessPileLeftToRight, PreviewBrightnessPileRightToLeft,
                                          PreviewBrightnessPileTopToBottom, PreviewBrightnessPileBottomToTop};
    // Another mode leaves the preview unprocessed.
    if (m_nMode < 0 || m_nMode > 11)
        return false;
    const PileValues v{m_sliderLength->value(), m_sliderLightDark->value(), m_sliderThickness->value(),
                       m_groupGloss->checkedId()};
    const bool glossOn = v.glossOn();
    // Gloss flips the direction within its pair. Mode 0 with gloss on gives direction 1, the
    // right-to-left routine, which lightens most at a run's last pixel. With gloss off it keeps
    // direction 0, which darkens most at the first pixel. Either way the right end is the lighter
    // one.
    const int direction = (m_nMode % 4) ^ (glossOn ? 1 : 0);
    // Modes 0 to 7, piles and tiles alike, take the run-colour routines; 8 to 11 take the
    // brightness ones.
    const Routine routine = m_nMode >= 8 ? kBrightness[direction] : kPiles[direction];
    const bool tile = PileValues::isTile(m_nMode);
    routine(src, dst, v.length, v.step(tile), v.band(tile), glossOn ? 1 : 0);
    return true;
}

// Each of the eight routines only names its shape: the axis, the ramp's largest end and whether
// pixels keep their own colour.
void CPileDlg::PreviewPileLeftToRight(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band,
                                      int flag)
{
    piles(src, dst, len, step, band, flag, {Axis::Rows, Ramp::AtFirst, false});
}

void CPileDlg::PreviewPileRightToLeft(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band,
                                      int flag)
{
    piles(src, dst, len, step, band, flag, {Axis::Rows, Ramp::AtLast, false});
}

void CPileDlg::PreviewPileTopToBottom(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band,
                                      int flag)
{
    piles(src, dst, len, step, band, flag, {Axis::Columns, Ramp::AtFirst, false});
}

void CPileDlg::PreviewPileBottomToTop(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band,
                                      int flag)
{
    piles(src, dst, len, step, band, flag, {Axis::Columns, Ramp::AtLast, false});
}

void CPileDlg::PreviewBrightnessPileLeftToRight(const PreviewPixels& src, PreviewPixels& dst, int len, double step,
                                                int band, int flag)
{
    piles(src, dst, len, step, band, flag, {Axis::Rows, Ramp::AtFirst, true});
}

void CPileDlg::PreviewBrightnessPileRightToLeft(const PreviewPixels& src, PreviewPixels& dst, int len, double step,
                                                int band, int flag)
{
    piles(src, dst, len, step, band, flag, {Axis::Rows, Ramp::AtLast, true});
}

void CPileDlg::PreviewBrightnessPileTopToBottom(const PreviewPixels& src, PreviewPixels& dst, int len, double step,
                                                int band, int flag)
{
    piles(src, dst, len, step, band, flag, {Axis::Columns, Ramp::AtFirst, true});
}

void CPileDlg::PreviewBrightnessPileBottomToTop(const PreviewPixels& src, PreviewPixels& dst, int len, double step,
                                                int band, int flag)
{
    piles(src, dst, len, step, band, flag, {Axis::Columns, Ramp::AtLast, true});
}
