/*
 * Picks one of six shake directions and previews the shake on a movable area of the picture. Each
 * radio button's id is a direction from 0 to 5, and a click on any of them recomputes the preview.
 * RunPreview passes the checked id to PreviewShake, which builds an 11 x 11 kernel and hands it to
 * CBlurDlg's convolution. The area moves through OnLButtonUp, which mouseReleaseEvent calls for
 * the left button, and accept copies the checked id into m_nDirection.
 */
#include "CShakeDirectionDlg.h"

#include "CBlurDlg.h"
#include "KernelDialogs.h"
#include "ToneFamily.h"

#include "CFwImage.h"
#include "Numeric.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QMouseEvent>

#include <algorithm>
#include <array>

using tone::dluRect;

CShakeDirectionDlg::CShakeDirectionDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ぶれ"));
    setFixedSize(tone::dluX(294), tone::dluY(185));
    setUpStatics(Variant::Area, dluRect(147, 7, 138, 134), dluRect(7, 7, 124, 115));
    setDragEnabled(false);
    setWaitCursor(false);
    auto* group = new QGroupBox(QStringLiteral("方向"), this);
    group->setGeometry(dluRect(7, 125, 125, 53));
    static constexpr RadioSpec kDirections[] = {
        {"1059", "水平", 13, 142, 30},   {"1060", "垂直", 12, 161, 30},     {"1061", "右斜め", 48, 161, 37},
        {"1062", "左斜め", 48, 141, 37}, {"1187", "縦横四方", 88, 141, 43}, {"1188", "斜め四方", 87, 161, 38},
    };
    m_pDirectionRadio = addRadioGroup(this, kDirections);
    for (QAbstractButton* radio : m_pDirectionRadio->buttons())
        recomputeOnClick(radio);
    m_progress = addProgress(dluRect(7, 170, 150, 8));
    addOkCancel(dluRect(179, 164, 50, 14), dluRect(235, 164, 50, 14));
}

void CShakeDirectionDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // Opens at the default direction of ShakeDirectionValues.
    m_pDirectionRadio->button(ShakeDirectionValues().direction)->setChecked(true);
}

bool CShakeDirectionDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return PreviewShake(src, dst, m_pDirectionRadio->checkedId(), m_progress);
}

bool CShakeDirectionDlg::PreviewShake(const PreviewPixels& src, PreviewPixels& dst, int direction,
                                      QProgressBar* progress)
{
    // The effect's kernels, row 0 weighting the row five below the pixel on
    // the screen (the picture's rows are stored from the bottom up).
    struct Cell {
        int row, column;
    };
    static constexpr Cell kCells[6][4] = {
        {{5, 0}, {5, 10}},                     // 水平
        {{0, 5}, {10, 5}},                     // 垂直
        {{0, 0}, {10, 10}},                    // 右斜め: lower left and upper right on the screen
        {{0, 10}, {10, 0}},                    // 左斜め
        {{0, 0}, {0, 10}, {10, 0}, {10, 10}},  // 縦横四方
        {{0, 5}, {5, 0}, {5, 10}, {10, 5}},    // 斜め四方
    };
    if (direction < 0 || direction > 5)
        return false;
    // The two four-cell patterns use four weights and the rest use two; the count is also the
    // divisor, so each pixel becomes the mean of the marked pixels.
    const int cells = direction >= 4 ? 4 : 2;
    std::array<short, 121> kernel{};
    for (int i = 0; i < cells; ++i) {
        const Cell c = kCells[direction][i];
        // Rows are flipped into the kernel: {5, 0} lands at (10 - 5) x 11 + 0 = 55 and {0, 0} at
        // 110, the first cell of the last row.
        kernel[static_cast<std::size_t>((10 - c.row) * 11 + c.column)] = 1;
    }
    return CBlurDlg::PreviewConvolve(src, dst, kernel.data(), 11, cells, progress);
}

void CShakeDirectionDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
    CPreviewFilterDlg::mouseReleaseEvent(event);
}

void CShakeDirectionDlg::OnLButtonUp(QPoint point)
{
    const CFwImage* image = currentImage();
    const double scale = overviewScale();
    const QRect overview = overviewStatic()->geometry();
    if (!image || scale <= 0 || !overview.contains(point))
        return;
    const int W = image->width, H = image->height;
    int x = platform::truncToInt((point.x() - overview.left()) / scale);
    // Rows are counted from the bottom, so the click's distance down the overview is subtracted
    // from H.
    int y = H - platform::truncToInt((point.y() - overview.top()) / scale);
    // The corner is held so the area fits: on a 400-pixel-wide picture with a 200-pixel-wide
    // preview, x stays in 0 .. 200.
    x = std::max(std::min(x, W - previewStatic()->width()), 0);
    y = std::max(std::min(y, H - previewStatic()->height()), 0);
    if (x == m_nPreviewX && y == m_nPreviewY)
        return;
    m_nPreviewX = x;
    m_nPreviewY = y;
    RedrawPreview();
}

void CShakeDirectionDlg::accept()
{
    m_nDirection = m_pDirectionRadio->checkedId();
    CPreviewFilterDlg::accept();
}
