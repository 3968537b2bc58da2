/*
 * Draws the glass preview and builds the dialog for its width, length and shape. PreviewGlass
 * walks a lattice of cells. For each cell it gathers a block of source pixels, taking a mirrored
 * position when one falls outside the area, then sorts each colour channel on its own. It paints
 * the cell's two regions from the sorted values, region A in rising order and region B in falling
 * order. rowsOf gives each shape's row layout and buffer size, regionsOf the two polygons, and
 * contains tests a pixel against a polygon's row spans.
 */
#include "CGlassDlg.h"

#include "KernelDialogs.h"
#include "ToneFamily.h"

#include "effects/CellPolygon.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <array>
#include <vector>

using effects::CellPolygon;
using platform::Point;
using tone::dluRect;

namespace {

// The rows of one shape, relative to the cell row cy.
struct GlassRows {
    // Cell rows start at firstCellRow and advance by cellRowStep; gathering covers gatherCount
    // rows from gatherFirst, and painting covers paintCount rows from the cell row.
    int firstCellRow, cellRowStep;
    int gatherFirst, gatherCount;
    int paintCount;
    std::size_t slotCount;  // N
};

GlassRows rowsOf(int shape, int w, int l)
{
    const int l2 = l / 2, l3 = l / 3, l23 = (2 * l) / 3, l43 = (4 * l) / 3;
    const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(l);
    // slotCount is always gatherCount * 2w and paintCount never exceeds gatherCount, so each
    // painted index p and its mirror slotCount - 1 - p stay in the buffer. For w = 4 and l = 6,
    // shape 0 gives {0, 6, 0, 6, 6, 48} and shape 2 gives {-2, 7, -6, 12, 10, 96}.
    switch (shape) {
    case 0: return {0, l, 0, l, l, 2 * n};
    case 1: return {-l, l, -2 * l, 2 * l, l + l2, 4 * n};
    default: return {-l3, l43 - 1, -l, 2 * l, l + l23, 4 * n};
    }
}

// Regions A (rising values) and B (falling) of the cell at (cx, cy).
std::array<CellPolygon, 2> regionsOf(int shape, int w, int l, int cx, int cy)
{
    const int w2 = w / 2, l2 = l / 2, l3 = l / 3, l23 = (2 * l) / 3;
    // Shape 0 has A as a downward triangle with its top edge from cx to cx + w, and B as the
    // upward triangle to its left. Shape 1 has two diamonds, with B w/2 left of A and l/2 lower.
    // Shape 2 has two hexagons, with B w/2 left and 2l/3 down.
    switch (shape) {
    case 0:
        return {CellPolygon{Point{cx, cy}, Point{cx + w, cy}, Point{cx + w2, cy + l}},
                CellPolygon{Point{cx, cy}, Point{cx + w2, cy + l}, Point{cx - w2, cy + l}}};
    case 1:
        return {CellPolygon{Point{cx + w2, cy}, Point{cx + w, cy + l2}, Point{cx + w2, cy + l}, Point{cx, cy + l2}},
                CellPolygon{Point{cx, cy + l2}, Point{cx + w2, cy + l}, Point{cx, cy + l + l2}, Point{cx - w2, cy + l}}};
    default: {
        const auto hexagon = [&](int x, int y) {
            return CellPolygon{Point{x + w2, y},      Point{x + w, y + l3}, Point{x + w, y + l23},
                               Point{x + w2, y + l}, Point{x, y + l23},    Point{x, y + l3}};
        };
        return {hexagon(cx, cy), hexagon(cx - w2, cy + l23)};
    }
    }
}

bool contains(const CellPolygon& polygon, int x, int y)
{
    platform::Span spans[CellPolygon::kMaxSpans];
    // Spans are half open: x0 is inside and x1 is not.
    const int count = polygon.rowSpans(y, spans);
    for (int i = 0; i < count; ++i)
        if (x >= spans[i].x0 && x < spans[i].x1)
            return true;
    return false;
}

} // namespace

bool CGlassDlg::PreviewGlass(int shape, const PreviewPixels& src, PreviewPixels& dst, int w, int l)
{
    // Any other shape, including the -1 from an empty group, or sizes below 1 leave dst untouched.
    if (shape < 0 || shape > 2 || w < 1 || l < 1)
        return false;
    const int W = src.width, H = src.height;
    const GlassRows rows = rowsOf(shape, w, l);
    // Zero at the start; later cells find the previous cell's sorted bytes in
    // the slotCount no candidate fills.
    std::array<std::vector<BYTE>, 3> buffers;
    for (auto& b : buffers)
        b.assign(rows.slotCount, 0);
    const auto inside = [W, H](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; };
    dst = src;
    // Cells run up to one cell past the right and bottom edges so that partial cells are painted.
    for (int cy = rows.firstCellRow; cy < H + l; cy += rows.cellRowStep) {
        for (int cx = 0; cx < W + w; cx += w) {
            for (int t = rows.gatherFirst; t < rows.gatherFirst + rows.gatherCount; ++t)
                for (int dx = -w; dx < w; ++dx) {
                    // The first inside point wins: at cy = 0 with t = -3, the point (cx + dx, -3)
                    // is out, so (cx - dx, 3) is tried next.
                    const Point candidates[4] = {{cx + dx, cy + t}, {cx - dx, cy - t}, {cx - dx, cy + t}, {cx + dx, cy - t}};
                    for (const Point& c : candidates) {
                        if (!inside(c.x, c.y))
                            continue;
                        // Slots go row by row, 2w to a gathered row: for w = 4, the row t =
                        // gatherFirst + 1 with dx = -4 fills slot 8.
                        const std::size_t s = static_cast<std::size_t>(t - rows.gatherFirst) * 2 * w + dx + w;
                        const BYTE* px = src.row(c.y) + 3 * c.x;
                        for (int ch = 0; ch < 3; ++ch)
                            buffers[ch][s] = px[ch];
                        break;
                    }
                }
            // Each channel is sorted separately, so one painted pixel's three bytes may come from
            // different source pixels.
            for (auto& b : buffers)
                std::sort(b.begin(), b.end());
            const std::array<CellPolygon, 2> regions = regionsOf(shape, w, l, cx, cy);
            for (int t = 0; t < rows.paintCount; ++t)
                for (int dx = -w; dx < w; ++dx) {
                    const int x = cx + dx, y = cy + t;
                    if (!inside(x, y))
                        continue;
                    // For w = 4 and l = 6 in shape 0, t = 1 and dx = 2 give p = 8 + 2 + 4 = 14: a
                    // pixel in region A takes slot 14, and a pixel in region B takes slot 48 - 1 -
                    // 14 = 33.
                    const std::size_t p = static_cast<std::size_t>(t) * 2 * w + dx + w;
                    std::size_t from;
                    // A is tested first, so a pixel in both regions takes the rising value; a
                    // pixel in neither keeps what dst already holds, from the source or from an
                    // earlier cell.
                    if (contains(regions[0], x, y))
                        from = p;
                    else if (contains(regions[1], x, y))
                        from = rows.slotCount - 1 - p;
                    else
                        continue;
                    BYTE* out = dst.row(y) + 3 * x;
                    for (int ch = 0; ch < 3; ++ch)
                        out[ch] = buffers[ch][from];
                }
        }
    }
    return true;
}

// Dialog 156, 331 x 221 units.
CGlassDlg::CGlassDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ガラス効果"));
    setFixedSize(tone::dluX(331), tone::dluY(221));
    setUpStatics(Variant::Area, dluRect(191, 7, 133, 115), dluRect(7, 7, 169, 171));
    const struct {
        const char *label, *slider, *edit;
        int top;
    } rows[] = {{"幅", "1066", "1055", 135}, {"長さ", "1067", "1056", 159}};
    QSlider* sliders[2];
    QLineEdit* edits[2];
    for (int i = 0; i < 2; ++i) {
        (new QLabel(QString::fromUtf8(rows[i].label), this))->setGeometry(dluRect(190, rows[i].top, 20, 12));
        edits[i] = addEdit(rows[i].edit, dluRect(301, rows[i].top, 23, 14));
        edits[i]->setAlignment(Qt::AlignRight);
        sliders[i] = addSlider(rows[i].slider, dluRect(212, rows[i].top, 84, 14), edits[i]);
        sliders[i]->setTickPosition(QSlider::TicksBothSides);
    }
    m_sliderWidth = sliders[0];
    m_editWidth = edits[0];
    m_sliderLength = sliders[1];
    m_editLength = edits[1];
    (new QGroupBox(QStringLiteral("形状"), this))->setGeometry(dluRect(7, 184, 169, 30));
    static constexpr RadioSpec kShapes[] = {
        {"1059", "三角形", 34, 196, 37}, {"1060", "ひし形", 82, 196, 35}, {"1061", "六角形", 129, 196, 37}};
    // checkedId goes straight to PreviewGlass, whose shapes 0, 1 and 2 draw triangles, diamonds
    // and hexagons.
    m_pShapeButtons = addRadioGroup(this, kShapes);
    for (QAbstractButton* radio : m_pShapeButtons->buttons())
        recomputeOnClick(radio);
    addOkCancel(dluRect(210, 200, 50, 14), dluRect(267, 200, 50, 14));
}

void CGlassDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    const GlassValues start;
    for (QSlider* slider : {m_sliderWidth, m_sliderLength})
        slider->setRange(3, 30);
    m_sliderWidth->setValue(start.width);
    m_sliderLength->setValue(start.length);
    m_pShapeButtons->button(start.shape)->setChecked(true);
}

bool CGlassDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // With no shape checked, checkedId is -1 and PreviewGlass returns false.
    return PreviewGlass(m_pShapeButtons->checkedId(), src, dst, m_sliderWidth->value(), m_sliderLength->value());
}

void CGlassDlg::accept()
{
    m_nWidth = m_sliderWidth->value();
    m_nLength = m_sliderLength->value();
    m_nShape = m_pShapeButtons->checkedId();
    CPreviewFilterDlg::accept();
}
