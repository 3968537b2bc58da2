/*
 * Builds the beads dialog and draws its preview, where each bead takes the mean of the source
 * under a disc and repaints a patch around its centre with that mean plus light minus shade times
 * distance. The constructor lays out four slider rows, each tied to an edit box, and a two-button
 * overlap group whose clicks recompute the preview; OnInitDialog sets the slider ranges and the
 * BeadsValues defaults. RunPreview reads the widgets live, while accept copies the slider values
 * and the checked id into the members values() returns. Beads are painted in grid order, so later
 * beads cover earlier ones where they overlap.
 */
#include "CBeadsDlg.h"

#include "KernelDialogs.h"
#include "ToneFamily.h"

#include "Numeric.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <array>
#include <cmath>

using tone::dluRect;

namespace {

// Paints the bead centred at (cx, cy): the mean of the source under the disc
// of radius r, then every offset of the square within the paint limit
// (dx^2 + dy^2 < limit2) with mean + light - shade x distance. Only positions
// inside the area are read or written.
void bead(const PreviewPixels& src, PreviewPixels& dst, int cx, int cy, int r, long long limit2, double light,
          double shade)
{
    const int w = src.width, h = src.height;
    long long sums[3] = {0, 0, 0};
    int count = 0;
    for (int dy = -r; dy <= r; ++dy) {
        const int y = cy + dy;
        if (y < 0 || y >= h)
            continue;
        for (int dx = -r; dx <= r; ++dx) {
            const int x = cx + dx;
            // The disc is strict, dx² + dy² < r²: for r = 3 it holds 25 pixels, leaving out (±3,
            // 0) and (0, ±3).
            if (x < 0 || x >= w || dx * dx + dy * dy >= r * r)
                continue;
            const BYTE* p = src.row(y) + 3 * x;
            sums[0] += p[0], sums[1] += p[1], sums[2] += p[2];
            ++count;
        }
    }
    double mean[3] = {0, 0, 0};
    // When no disc pixel lies inside the area, count stays 0 and the mean is 0, so the painted
    // pixels get only light minus the distance term.
    if (count > 0)
        for (int c = 0; c < 3; ++c)
            mean[c] = static_cast<double>(sums[c]) / count;
    for (int dy = -r; dy <= r; ++dy) {
        const int y = cy + dy;
        if (y < 0 || y >= h)
            continue;
        for (int dx = -r; dx <= r; ++dx) {
            const int x = cx + dx;
            const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
            // The painted part uses limit2, which widens with squareness: for r = 3 and squareness
            // 1 the limit is 16, adding offsets such as (3, 1) and (2, 3) but not (3, 3), which is
            // 18; the loops never reach past the square.
            if (x < 0 || x >= w || d2 >= limit2)
                continue;
            // The distance as the effect takes it, a power of one half.
            const double term = std::pow(static_cast<double>(d2), 0.5) * shade;
            BYTE* o = dst.row(y) + 3 * x;
            for (int c = 0; c < 3; ++c)
                o[c] = platform::toByte((mean[c] + light) - term);
        }
    }
}

} // namespace

CBeadsDlg::CBeadsDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ビーズ"));
    setFixedSize(tone::dluX(339), tone::dluY(266));
    setUpStatics(Variant::Area, dluRect(200, 7, 130, 115), dluRect(7, 7, 179, 188));
    const struct {
        const char* slider;
        const char* edit;
        const char* label;
    } rows[] = {{"1066", "1055", "半径"}, {"1067", "1056", "光源"}, {"1068", "1057", "陰影"}, {"1069", "1061", "四角さ"}};
    QSlider* sliders[4];
    QLineEdit* edits[4];
    for (int i = 0; i < 4; ++i) {
        // Rows sit 18 dialog units apart from 130; addSlider is given the row's edit box.
        const int y = 130 + 18 * i;
        auto* label = new QLabel(QString::fromUtf8(rows[i].label), this);
        label->setGeometry(dluRect(200, y + 2, 28, 10));
        edits[i] = addEdit(rows[i].edit, dluRect(310, y, 23, 14));
        edits[i]->setAlignment(Qt::AlignRight);
        sliders[i] = addSlider(rows[i].slider, dluRect(228, y, 80, 14), edits[i]);
        sliders[i]->setTickPosition(QSlider::TicksBothSides);
    }
    m_sliderRadius = sliders[0], m_sliderLight = sliders[1], m_sliderShade = sliders[2], m_sliderSquareness = sliders[3];
    m_editRadius = edits[0], m_editLight = edits[1], m_editShade = edits[2], m_editSquareness = edits[3];
    auto* group = new QGroupBox(QStringLiteral("重なり"), this);
    group->setGeometry(dluRect(7, 202, 179, 28));
    static const RadioSpec radios[] = {{"1059", "シングル", 20, 214, 50}, {"1060", "ダブル", 100, 214, 50}};
    m_groupOverlap = addRadioGroup(this, radios);
    for (QAbstractButton* b : m_groupOverlap->buttons()) {
        b->raise();
        // A click on either overlap button recomputes the preview.
        recomputeOnClick(b);
    }
    addOkCancel(dluRect(221, 245, 50, 14), dluRect(282, 245, 50, 14));
}

void CBeadsDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // The ranges go in before the values: a slider's default range would otherwise clip a default
    // such as light above 99.
    m_sliderRadius->setRange(3, 100);
    m_sliderLight->setRange(0, 255);
    m_sliderShade->setRange(0, 255);
    m_sliderSquareness->setRange(0, 50);
    const BeadsValues start;
    m_sliderRadius->setValue(start.radius);
    m_sliderLight->setValue(start.light);
    m_sliderShade->setValue(start.shade);
    m_sliderSquareness->setValue(start.squareness);
    // The overlap default is a button id, 0 for "シングル" and 1 for "ダブル".
    m_groupOverlap->button(start.overlap)->setChecked(true);
}

void CBeadsDlg::accept()
{
    m_nRadius = m_sliderRadius->value();
    m_nLight = m_sliderLight->value();
    m_nShade = m_sliderShade->value();
    m_nSquareness = m_sliderSquareness->value();
    // -1 when neither button is checked.
    m_nOverlap = m_groupOverlap->checkedId();
    CPreviewFilterDlg::accept();
}

bool CBeadsDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const BeadsValues v{m_sliderRadius->value(), m_sliderLight->value(), m_sliderShade->value(),
                        m_sliderSquareness->value(), m_groupOverlap->checkedId()};
    // shadeAmount() turns the shade slider's tenths into the per-pixel factor bead multiplies by
    // the distance.
    PreviewBeads(src, dst, v.radius, v.light, v.shadeAmount(), v.squareness, v.overlap == 1);
    return true;
}

void CBeadsDlg::PreviewBeads(const PreviewPixels& src, PreviewPixels& dst, int radius, double light, double shade,
                             int squareness, bool twoGrids)
{
    // Pixels no bead reaches keep the source.
    dst = src;
    const int r = radius, w = src.width, h = src.height;
    // A radius below 1 would give a step of 0 and loops that never advance.
    if (r < 1)
        return;
    // Centres are 2r apart, so neighbouring discs of radius r just touch.
    const int step = 2 * r;
    // The second grid is painted first, with the plain disc as its limit, so the main grid covers
    // it; for r = 10 its centres are x = 5, 25, 45 on rows 0, 20, 40.
    if (twoGrids)
        for (int cy = 0; cy < h + step; cy += step)
            for (int cx = r / 2; cx < w + step; cx += step)
                bead(src, dst, cx, cy, r, static_cast<long long>(r) * r, light, shade);
    const long long reach = static_cast<long long>(r) + squareness;
    // The loops run to h + step and w + step so beads partly past the right and bottom edges still
    // cover them; a row is shifted right by r when cy / step is odd, so for r = 10 the row at 30
    // starts at x = 10 and the row at 50 at x = 0.
    for (int cy = -r; cy < h + step; cy += step)
        for (int cx = r * ((cy / step) % 2); cx < w + step; cx += step)
            bead(src, dst, cx, cy, r, reach * reach, light, shade);
}
