/*
 * Builds the brightness maximum/minimum dialog and computes its preview: a per-channel maximum or
 * minimum over a chosen neighbourhood. Each shape radio recomputes the preview when clicked.
 * RunPreview reads the radius slider and the checked shape id and hands them to PreviewMaxMin.
 * accept copies both into m_nRadius and m_nShape before the base accept, for values().
 */
#include "CBrightnessMaxMinDlg.h"

#include "KernelDialogs.h"
#include "ToneFamily.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cstdlib>
#include <vector>

using tone::dluRect;

namespace {

// Every shape holds the centre (0, 0), so each pixel compares at least its own value. Only the
// circle and diamond use r here; the other shapes are bounded by the offsets the caller tries.
bool inShape(int shape, int dx, int dy, int r)
{
    switch (shape) {
    case 0: return dx * dx + dy * dy <= r * r;
    case 1: return true;
    case 2: return std::abs(dx) + std::abs(dy) <= r;
    case 3: return dy == 0;
    case 4: return dx == 0;
    case 5: return dy == -dx;
    case 6: return dy == dx;
    case 7: return dx == 0 || dy == 0;
    case 8: return std::abs(dx) == std::abs(dy);
    default: return false;
    }
}

} // namespace

CBrightnessMaxMinDlg::CBrightnessMaxMinDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setFixedSize(tone::dluX(314), tone::dluY(226));
    setUpStatics(Variant::Area, dluRect(177, 7, 130, 115), dluRect(7, 7, 158, 115));
    auto* group = new QGroupBox(QStringLiteral("形状"), this);
    group->setGeometry(dluRect(7, 137, 136, 82));
    static constexpr RadioSpec kShapes[] = {
        {"1059", "円形", 19, 152, 30},   {"1060", "矩形", 57, 152, 30}, {"1061", "ひし形", 95, 152, 35},
        {"1062", "水平", 19, 172, 30},   {"1187", "垂直", 57, 172, 30}, {"1188", "右斜め", 95, 172, 37},
        {"1193", "左斜め", 19, 192, 37}, {"1194", "十字", 57, 192, 30}, {"1195", "斜め十時", 95, 192, 43},
    };
    m_pShapeRadio = addRadioGroup(this, kShapes);
    for (QAbstractButton* radio : m_pShapeRadio->buttons())
        recomputeOnClick(radio);
    auto* label = new QLabel(QStringLiteral("半径"), this);
    label->setGeometry(dluRect(150, 161, 19, 12));
    m_editRadius = addEdit("1055", dluRect(284, 163, 23, 14));
    m_editRadius->setAlignment(Qt::AlignRight);
    m_sliderRadius = addSlider("1066", dluRect(171, 163, 107, 14), m_editRadius);
    addOkCancel(dluRect(194, 205, 50, 14), dluRect(254, 205, 50, 14));
}

void CBrightnessMaxMinDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    if (m_nMode == 0)
        setWindowTitle(QStringLiteral("明るさの最大値"));
    else if (m_nMode == 1)
        setWindowTitle(QStringLiteral("明るさの最小値"));
    // The range is set before the opening radius, so the default is not clamped to a former range.
    m_sliderRadius->setRange(1, 20);
    const BrightnessMaxMinValues start;
    m_sliderRadius->setValue(start.radius);
    m_pShapeRadio->button(start.shape)->setChecked(true);
}

bool CBrightnessMaxMinDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const BrightnessMaxMinValues v{m_sliderRadius->value(), m_pShapeRadio->checkedId()};
    return PreviewMaxMin(src, dst, m_nMode == 0, v.radius, v.shape);
}

bool CBrightnessMaxMinDlg::PreviewMaxMin(const PreviewPixels& src, PreviewPixels& dst, bool maximum, int r,
                                         int shape)
{
    // A radius of 0 leaves only the centre offset, so every pixel keeps its own value.
    if (r < 0 || shape < 0 || shape > 8)
        return false;
    const int aw = src.width, ah = src.height;
    // Offsets beyond the area's sides never meet a pixel inside it.
    const int reachX = std::min(r, std::max(aw - 1, 0)), reachY = std::min(r, std::max(ah - 1, 0));
    // Per row offset dy, the column offsets of the shape.
    std::vector<std::vector<int>> columns(static_cast<std::size_t>(2 * reachY + 1));
    // The circle test still uses the full r. With r = 20 on a 5-pixel-wide area, reachX is 4 and
    // every dx from -4 to 4 passes.
    for (int dy = -reachY; dy <= reachY; ++dy)
        for (int dx = -reachX; dx <= reachX; ++dx)
            if (inShape(shape, dx, dy, r))
                columns[static_cast<std::size_t>(dy + reachY)].push_back(dx);
    dst = PreviewPixels(aw, ah);
    // 0 for the maximum and 255 for the minimum leave any byte they meet unchanged, so the first
    // offset compared sets the value.
    std::fill(dst.bgr.begin(), dst.bgr.end(), BYTE(maximum ? 0 : 255));
    for (int y = 0; y < ah; ++y) {
        BYTE* out = dst.row(y);
        // dy is clipped so y + dy stays inside the area: on row 0, no offset above is tried.
        for (int dy = std::max(-reachY, -y); dy <= std::min(reachY, ah - 1 - y); ++dy) {
            const BYTE* row = src.row(y + dy);
            for (const int dx : columns[static_cast<std::size_t>(dy + reachY)]) {
                // Columns x with x + dx inside the area.
                const int first = 3 * std::max(0, -dx), last = 3 * std::min(aw, aw - dx);
                // Works byte by byte, so each channel takes its own extreme. For dx = 2 and aw =
                // 5, bytes 0 to 8 are columns 0 to 2, read from columns 2 to 4.
                const BYTE* in = row + 3 * dx;
                for (int i = first; i < last; ++i)
                    out[i] = maximum ? std::max(out[i], in[i]) : std::min(out[i], in[i]);
            }
        }
    }
    return true;
}

void CBrightnessMaxMinDlg::accept()
{
    m_nRadius = m_sliderRadius->value();
    m_nShape = m_pShapeRadio->checkedId();
    CPreviewFilterDlg::accept();
}
