/*
 * Draws the crystal preview and builds the dialog that sets its radius, light, shade and type.
 * PreviewUp and PreviewDown copy the source into the destination, then let a Crystals value paint
 * diamond cells in two passes: rows 2r apart first, then rows r apart, walked top to bottom or
 * bottom to top. Each cell takes its mean from the untouched source and writes only into the
 * destination, so the order of the passes decides only which overlapping diamond wins. RunPreview
 * picks a pass from the current controls, and accept copies the controls into the m_n fields.
 */
#include "CCrystalDlg.h"

#include "KernelDialogs.h"
#include "ToneFamily.h"

#include "Numeric.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <cstdlib>

using tone::dluRect;

namespace {

// Holds what every pass shares; src is only read, so a mean never includes pixels already painted.
struct Crystals {
    const PreviewPixels& src;
    PreviewPixels& dst;
    int r;
    double light, shade;

    bool inside(int x, int y) const { return x >= 0 && x < src.width && y >= 0 && y < src.height; }

    // The diamond of the cell at (cx, cy) in the mean of its square's pixels
    // inside the area (0 where none is).
    void cell(int cx, int cy) const
    {
        // Sums cover the whole (2r + 1) x (2r + 1) square clipped to the area: for r = 3 that is
        // up to 49 pixels, fewer at the edges.
        double sums[3] = {0, 0, 0};
        int count = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (inside(x, y)) {
                    const BYTE* px = src.row(y) + 3 * x;
                    for (int c = 0; c < 3; ++c)
                        sums[c] += px[c];
                    ++count;
                }
        double mean[3] = {0, 0, 0};
        // A square wholly outside the area gives count 0, but then no diamond pixel is inside
        // either, so nothing is written.
        if (count > 0)
            for (int c = 0; c < 3; ++c)
                mean[c] = sums[c] / count;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // d is the distance |dx| + |dy|, so r = 3 keeps 25 of the 49 pixels: the centre
                // gets mean + light and the tips mean + light - 3 * shade, each passed through
                // toByte.
                const int d = std::abs(dx) + std::abs(dy);
                if (d > r || !inside(cx + dx, cy + dy))
                    continue;
                BYTE* out = dst.row(cy + dy) + 3 * (cx + dx);
                for (int c = 0; c < 3; ++c)
                    out[c] = platform::toByte(mean[c] + light - d * shade);
            }
    }

    // One row of cells, from firstX in steps of 2r.
    void row(int cy, int firstX) const
    {
        // Centres run up to 2r past the right edge so that diamonds whose left part still lies in
        // the area are drawn.
        for (int cx = firstX; cx < src.width + 2 * r; cx += 2 * r)
            cell(cx, cy);
    }

    // Rows 2r apart from -r, starting at -r or -2r by the parity of cy / 2r.
    void firstPass() const
    {
        // Division truncates toward zero, so for r = 3 the rows cy = -3 and 3 start at x = -3, cy
        // = 9 at -6 and cy = 15 at -3 again.
        for (int cy = -r; cy < src.height + 2 * r; cy += 2 * r)
            row(cy, -((cy / (2 * r)) % 2 + 1) * r);
    }

    // For r = 3 the rows cy = -3, 0 and 3 start at x = 0, rows 6 and 9 at -3, and rows 12 and 15
    // at 0 again.
    void secondPassRow(int cy) const { row(cy, -((cy / (2 * r)) % 2) * r); }
};

} // namespace

void CCrystalDlg::PreviewUp(const PreviewPixels& src, PreviewPixels& dst, int r, double light, double shade)
{
    // Pixels that no diamond reaches keep their source colour.
    dst = src;
    const Crystals crystals{src, dst, r, light, shade};
    crystals.firstPass();
    // Walks top to bottom in steps of r, so where diamonds overlap, the lower row is drawn later
    // and stands.
    for (int cy = -r; cy < src.height + 2 * r; cy += r)
        crystals.secondPassRow(cy);
}

void CCrystalDlg::PreviewDown(const PreviewPixels& src, PreviewPixels& dst, int r, double light, double shade)
{
    dst = src;
    const Crystals crystals{src, dst, r, light, shade};
    crystals.firstPass();
    // Starts one below a multiple of r and walks upward: for r = 3 and height 10 the rows are 14,
    // 11, 8, 5, 2 and -1, so the upper rows stand.
    for (int cy = r * (src.height / r + 2) - 1; cy >= -r; cy -= r)
        crystals.secondPassRow(cy);
}

// Dialog 152, 339 x 245 units.
CCrystalDlg::CCrystalDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("結晶"));
    setFixedSize(tone::dluX(339), tone::dluY(245));
    setUpStatics(Variant::Area, dluRect(202, 7, 130, 115), dluRect(7, 7, 179, 188));
    const struct {
        const char *label, *slider, *edit;
        int top;
    } rows[] = {{"半径", "1066", "1055", 140}, {"光源", "1067", "1056", 162}, {"陰影", "1068", "1057", 184}};
    QSlider* sliders[3];
    QLineEdit* edits[3];
    for (int i = 0; i < 3; ++i) {
        (new QLabel(QString::fromUtf8(rows[i].label), this))->setGeometry(dluRect(194, rows[i].top, 24, 12));
        edits[i] = addEdit(rows[i].edit, dluRect(309, rows[i].top, 23, 14));
        edits[i]->setAlignment(Qt::AlignRight);
        sliders[i] = addSlider(rows[i].slider, dluRect(219, rows[i].top, 84, 14), edits[i]);
        sliders[i]->setTickPosition(QSlider::TicksBothSides);
    }
    m_sliderRadius = sliders[0];
    m_sliderLight = sliders[1];
    m_sliderShade = sliders[2];
    m_editRadius = edits[0];
    m_editLight = edits[1];
    m_editShade = edits[2];
    (new QGroupBox(QStringLiteral("タイプ"), this))->setGeometry(dluRect(46, 202, 90, 36));
    // タイプ１ and タイプ４ are in the template, hidden and disabled: the user
    // can never pick them.
    static constexpr RadioSpec kTypeOne[] = {{"1059", "タイプ１", 63, 211, 38}};
    auto* typeOne = addRadioGroup(this, kTypeOne);
    // タイプ１ is in a group of its own, so it never changes the type group's checkedId.
    m_pTypeOne = static_cast<QRadioButton*>(typeOne->button(0));
    static constexpr RadioSpec kTypes[] = {
        {"1060", "上向き", 58, 218, 35}, {"1061", "下向き", 96, 218, 35}, {"1062", "タイプ４", 95, 209, 38}};
    m_pTypeButtons = addRadioGroup(this, kTypes);
    for (QAbstractButton* radio : std::initializer_list<QAbstractButton*>{m_pTypeOne, m_pTypeButtons->button(2)}) {
        radio->hide();
        radio->setEnabled(false);
    }
    for (QAbstractButton* radio : m_pTypeButtons->buttons())
        recomputeOnClick(radio);
    addOkCancel(dluRect(207, 224, 50, 14), dluRect(268, 224, 50, 14));
}

void CCrystalDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // Each range is set before its value because QSlider::setValue clamps to the range in force.
    m_sliderRadius->setRange(3, 100);
    const CrystalValues start;
    m_sliderRadius->setValue(start.radius);
    m_sliderLight->setRange(0, 255);
    m_sliderLight->setValue(start.light);
    m_sliderShade->setRange(0, 255);
    m_sliderShade->setValue(start.shade);
    m_pTypeButtons->button(start.type)->setChecked(true);
}

bool CCrystalDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // checkedId is -1 when no type is checked, which ends in the default case.
    const CrystalValues v{m_sliderRadius->value(), m_sliderLight->value(), m_sliderShade->value(),
                          m_pTypeButtons->checkedId()};
    const int r = v.radius;
    const double light = v.light, shade = v.shadeAmount();
    if (r < 1)
        return false;
    // The hidden types have no preview: the dialog never selects them.
    switch (v.type) {
    case 0: PreviewUp(src, dst, r, light, shade); return true;
    case 1: PreviewDown(src, dst, r, light, shade); return true;
    default: return false;
    }
}

void CCrystalDlg::accept()
{
    // The values are stored before the base accept so the caller can read them once the dialog
    // closes.
    m_nRadius = m_sliderRadius->value();
    m_nLight = m_sliderLight->value();
    m_nShade = m_sliderShade->value();
    m_nType = m_pTypeButtons->checkedId();
    CPreviewFilterDlg::accept();
}
