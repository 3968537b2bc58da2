/*
 * Draws the straight and diagonal weave previews. weaveHeight gives each type's height field, and
 * weaveCells lays cells over the area, shading each from its mean. The dialog picks its caption by
 * m_nMode, passes the checked type and the scaled shade to PreviewWeave, and copies its controls
 * into the members on accept.
 */
#include "CWeaveDlg.h"

#include "KernelDialogs.h"
#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "effects/ShadedCells.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <cstdlib>

using tone::dluRect;

namespace {

// The height of type at the offset (dx, dy) from its cell's centre, dy
// counted downward on the screen; the knit patterns give their first
// orientation (dx^2 - dy^2 for 編目１, in mode 1 dy^2 - dx^2 for 編目２).
double weaveHeight(int mode, int type, int dx, int dy)
{
    switch (type) {
    case 0: return -dx;
    case 1: return dx;
    case 2: return dy;
    case 3: return -dy;
    case 4: return std::abs(dx);
    case 5: return -std::abs(dx);
    case 6: return std::abs(dy);
    case 7: return -std::abs(dy);
    case 8: return dx * dx - dy * dy;
    case 9: return mode == 1 ? dy * dy - dx * dx : dx * dx - dy * dy;
    // Type 10 is the distance from the centre, a cone; the default serves type 11, whose level
    // lines are diamonds, and any other type, which PreviewWeave has already refused.
    case 10: return std::sqrt(static_cast<double>(dx * dx + dy * dy));
    default: return std::abs(dx) + std::abs(dy);
    }
}

// Square cells in straight rows (mode 0) or diamonds in rows r apart, every
// other row shifted by r (mode 1), on a picture stored top row first; later
// cells overwrite the pixels they share with earlier ones.
void weaveCells(CFwImage& img, int mode, int type, int r, double light, double k)
{
    using namespace shaded_cells;
    const Runs square = squareRuns(r);
    const Runs painted = mode == 0 ? square : diamondRuns(r);
    // turned holds the negated heights for the knit cells that are flipped; the mean is always
    // taken over the square, even when mode 1 paints a diamond.
    const Terms terms = makeTerms(r, [&](int dx, int dy) { return weaveHeight(mode, type, dx, dy) * k; });
    const Terms turned = makeTerms(r, [&](int dx, int dy) { return -weaveHeight(mode, type, dx, dy) * k; });
    std::vector<std::uint8_t> lut;
    const int rowStep = mode == 0 ? 2 * r : r;
    int v = 0;
    // Rows and columns run 2r past the picture's size, so cells centred beyond the last row and
    // column still cover the bottom and right border.
    for (int y = 0; y < img.height + 2 * r; y += rowStep) {
        ++v;
        // Mode 1 alternates the first centre: with r = 4, the rows at y = 0, 4 and 8 start at x =
        // 0, 4 and 0.
        const int first = mode == 0 ? r / 2 : ((y / r) % 2) * r;
        int u = 0;
        for (int x = first; x < img.width + 2 * r; x += 2 * r) {
            ++u;
            // The knit patterns of mode 0 turn every other cell (編目１, a
            // chequerboard) or the cells off the thirds (編目２).
            bool plain = true;
            // v and u count rows and columns from 1. For type 8, cell (1,1) is plain and (1,2)
            // turned. For type 9, a cell is plain when both or neither of its counts is a multiple
            // of 3, so (3,3) and (1,2) are plain and (3,1) is turned.
            if (mode == 0 && type == 8)
                plain = v % 2 == u % 2;
            else if (mode == 0 && type == 9)
                plain = (v % 3 == 0) == (u % 3 == 0);
            paintShaded(img, x, y, painted, plain ? terms : turned, cellMean(img, x, y, square), light, lut);
        }
    }
}

} // namespace

CWeaveDlg::CWeaveDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ツイル"));
    setFixedSize(tone::dluX(339), tone::dluY(245));
    setUpStatics(Variant::Area, dluRect(202, 7, 130, 115), dluRect(7, 7, 179, 118));
    auto* group = new QGroupBox(QStringLiteral("タイプ"), this);
    group->setGeometry(dluRect(7, 137, 167, 101));
    // Keeps the group box behind the type buttons created after it.
    group->lower();
    // The array order gives the button ids, which are weaveHeight's type indices: 右から is 0 (height
    // -dx), 球面 is 10 and 四角錘 is 11.
    static const RadioSpec kTypes[] = {
        {"1187", "右から", 13, 163, 35}, {"1062", "左から", 52, 163, 35}, {"1195", "上から", 90, 163, 35},
        {"1072", "下から", 128, 163, 35}, {"1060", "左右１", 13, 187, 34}, {"1061", "左右２", 52, 187, 34},
        {"1193", "上下１", 90, 187, 34}, {"1194", "上下２", 128, 187, 34}, {"1059", "編目１", 13, 209, 34},
        {"1188", "編目２", 52, 209, 34}, {"1073", "球面", 90, 209, 30},  {"1075", "四角錘", 128, 209, 37},
    };
    m_pTypeButtons = addRadioGroup(this, kTypes);
    for (QAbstractButton* b : m_pTypeButtons->buttons())
        recomputeOnClick(b);
    const char* const labels[] = {"半径", "光源", "陰影"};
    const char* const edits[] = {"1055", "1056", "1057"};
    const char* const sliders[] = {"1066", "1067", "1068"};
    QSlider* made[3];
    QLineEdit* echoes[3];
    for (int i = 0; i < 3; ++i) {
        // The rows are 23 units apart, at y = 140, 163 and 186.
        const int y = 140 + 23 * i;
        (new QLabel(QString::fromUtf8(labels[i]), this))->setGeometry(dluRect(196, y, 20, 10));
        echoes[i] = addEdit(edits[i], dluRect(306, y, 23, 14));
        echoes[i]->setAlignment(Qt::AlignRight);
        made[i] = addSlider(sliders[i], dluRect(219, y, 84, 14), echoes[i]);
        made[i]->setTickPosition(QSlider::TicksBothSides);
    }
    m_sliderRadius = made[0];
    m_sliderLight = made[1];
    m_sliderShade = made[2];
    m_editRadius = echoes[0];
    m_editLight = echoes[1];
    m_editShade = echoes[2];
    addOkCancel(dluRect(222, 224, 50, 14), dluRect(282, 224, 50, 14));
}

void CWeaveDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // The caller sets m_nMode before exec, so the caption is chosen here and not in the
    // constructor.
    if (m_nMode == 0)
        setWindowTitle(QStringLiteral("縦横組織"));
    else if (m_nMode == 1)
        setWindowTitle(QStringLiteral("斜め組織"));
    m_sliderRadius->setRange(3, 100);
    m_sliderLight->setRange(0, 255);
    m_sliderShade->setRange(0, 255);
    const WeaveValues start;
    m_sliderRadius->setValue(start.radius);
    m_sliderLight->setValue(start.light);
    m_sliderShade->setValue(start.shade);
    m_pTypeButtons->button(start.type)->setChecked(true);
}

double CWeaveDlg::shadeFactor(int type)
{
    // Type 8 with shade 255 gives k = 1.0; type 0 with shade 128 gives k = 12.8.
    return type == 8 || type == 9 ? 0.00392156862745098 : 0.1;
}

bool CWeaveDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // With no button checked the id is -1, which PreviewWeave refuses.
    const int type = m_pTypeButtons->checkedId();
    return PreviewWeave(src, dst, m_nMode, type, m_sliderRadius->value(), m_sliderLight->value(),
                        m_sliderShade->value() * shadeFactor(type));
}

bool CWeaveDlg::PreviewWeave(const PreviewPixels& src, PreviewPixels& dst, int mode, int type, int r, double light,
                             double k)
{
    if ((mode != 0 && mode != 1) || type < 0 || type > 11 || r < 1)
        return false;
    // Rows are stored top first, so the method's y counts down the screen as the height function
    // expects.
    runImageMethod(src, dst, StoredRows::TopFirst,
                   [=](CFwImage& img) { weaveCells(img, mode, type, r, light, k); });
    return true;
}

void CWeaveDlg::accept()
{
    m_nRadius = m_sliderRadius->value();
    m_nLight = m_sliderLight->value();
    m_nShade = m_sliderShade->value();
    m_nType = m_pTypeButtons->checkedId();
    CPreviewFilterDlg::accept();
}
