// Scalmark's frame list in list box 1199 (one row per photo-mosaic frame,
// the newest on top) and the remainder pane's tracking of the mosaic cell
// under the mouse.
#include "CCutoutFrame.h"
#include "CFwImage.h"
#include "CPaneView.h"
#include "Numeric.h"
#include "PhotoMosaicRun.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>

namespace {

bool isFrame(const CDextrelDoc* doc, int i)
{
    return doc && i >= 0 && i < doc->FrameCount();
}

// A frame row carries its frame index; the other rows of list box 1199 (the
// photo's "ファイルを開く ( … )") carry none.
constexpr int kFrameRole = Qt::UserRole + 1;

int frameOfItem(const QListWidgetItem* item)
{
    const QVariant v = item ? item->data(kFrameRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

} // namespace

// The frame rows are one block, the newest on top; rows other commands add
// later lie above it, earlier ones below it.
int CCutoutFrame::frameListTop() const
{
    const QListWidget* list = listBox();
    for (int row = 0; row < list->count(); ++row)
        if (frameOfItem(list->item(row)) >= 0)
            return row;
    return -1;
}

int CCutoutFrame::FrameListRow(int i) const
{
    const int top = frameListTop();
    if (top < 0)
        return -1;
    const int row = top + frameOfItem(listBox()->item(top)) - i;
    return row >= top && row < GetListItemCount() && frameOfItem(listBox()->item(row)) == i ? row : -1;
}

int CCutoutFrame::FrameListRowCount() const
{
    // The block holds one row per frame, from 0 to the newest on top.
    const int top = frameListTop();
    return top < 0 ? 0 : frameOfItem(listBox()->item(top)) + 1;
}

void CCutoutFrame::putFrameRow(int row, int i, int mark)
{
    InsertListItem(MakeListEntryText(row, i, mark), row);
    if (QListWidgetItem* item = listBox()->item(row))
        item->setData(kFrameRole, i);
}

QString CCutoutFrame::MakeListEntryText(int, int i, int mark) const
{
    const CDextrelDoc* doc = g_pDoc;
    const int number = isFrame(doc, i) ? doc->m_aFrameValues[static_cast<std::size_t>(i)] : 0;
    const QString name = isFrame(doc, i) ? QString::fromStdString(doc->m_aFrameNames[static_cast<std::size_t>(i)])
                                         : QString();
    return (mark ? QStringLiteral("○") : QStringLiteral("×")) + QStringLiteral("   ") +
           QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')) + QStringLiteral("   ") + name;
}

void CCutoutFrame::InsertListEntry(int i)
{
    putFrameRow(std::max(0, frameListTop()), i, 1);
}

void CCutoutFrame::RefreshListEntry(int i)
{
    const int row = FrameListRow(i);
    if (!isFrame(g_pDoc, i) || row < 0)
        return;
    DeleteListItem(row);
    putFrameRow(row, i, g_pDoc->m_aFrameUsable[static_cast<std::size_t>(i)]);
    SetListSel(row);
}

void CCutoutFrame::SelectFrameListRow(int frame)
{
    const int row = FrameListRow(frame);
    if (row >= 0)
        SetListSel(row);
}

void CCutoutFrame::OnDblclkList()
{
    if (!g_pDoc || g_pDoc->m_bBusy)
        return;
    const int row = listBox()->currentRow();
    const int i = row < 0 ? -1 : frameOfItem(listBox()->item(row));
    if (!isFrame(g_pDoc, i))
        return;
    int& mark = g_pDoc->m_aFrameUsable[static_cast<std::size_t>(i)];
    mark = mark == 0 ? 1 : 0;
    DeleteListItem(row);
    putFrameRow(row, i, mark);
    SetListSel(row);
}

void CCutoutFrame::ShowMosaicCellPosition()
{
    if (!g_pDKPView || !g_pDoc)
        return;
    const int rowFromBottom = photoMosaic().m_nCellRows - 1 - g_pDKPView->m_nMosaicRow;
    idleTextStatic()->setText(QStringLiteral("x=") + QString::number(g_pDKPView->m_nMosaicCol) +
                              QStringLiteral(" , ") + QStringLiteral("y=") + QString::number(rowFromBottom));
}

// ---- Cell tracking ---------------------------------------------------------------------

void CDKPView::TrackMosaicCell(QPoint c)
{
    CDextrelDoc* doc = g_pDoc;
    // Only while the mosaic is there: a photo opened since has taken its step
    // files, and the remainder pane shows that photo, not the mosaic's cells.
    if (!m_bHoldsMouse || !doc || doc->m_bShowingBefore || !doc->m_bStepFile1 || m_bTrackingCell ||
        !doc->m_pWorkImage)
        return;
    // The cells of the mosaic the run made, whatever the settings say since.
    const PhotoMosaic& mosaic = photoMosaic();
    const int cellW = mosaic.m_nCellWidth, cellH = mosaic.m_nCellHeight, columns = mosaic.m_nCellColumns;
    if (cellW < 1 || cellH < 1 || columns < 1)
        return;
    m_bTrackingCell = 1;
    const int W = doc->m_pWorkImage->width, H = doc->m_pWorkImage->height;
    int column = 0, row = 0;
    bool inside = false;
    if (m_bFit) {
        const float z = m_fZoom;
        inside = c.x() >= 0 && c.y() >= 0 && c.x() < platform::truncToInt(W * z) && c.y() < platform::truncToInt(H * z);
        if (inside) {
            column = platform::truncToInt(c.x() / (cellW * z));
            row = platform::truncToInt(c.y() / (cellH * z));
        }
    } else {
        const QPoint s = GetScrollPosition();
        inside = c.x() >= 0 && c.y() >= 0 && c.x() < W && c.y() < H;
        column = (c.x() + s.x()) / cellW;
        row = (c.y() + s.y()) / cellH;
    }
    const std::vector<int>& cells = mosaic.m_cellFrame;
    const long long index = static_cast<long long>(row) * columns + column;
    if (inside && column < columns && index >= 0 && index < static_cast<long long>(cells.size())) {
        m_nMosaicCol = column;
        m_nMosaicRow = row;
        if (index != m_nMosaicCell) {
            if (auto* frame = dynamic_cast<CCutoutFrame*>(g_pMainFrame)) {
                frame->SelectFrameListRow(cells[static_cast<std::size_t>(index)]);
                frame->ShowMosaicCellPosition();
            }
        }
        m_nMosaicCell = static_cast<int>(index);
    }
    m_bTrackingCell = 0;
}

void CDKPView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bHoldsMouse = true;
    CPaneView::mousePressEvent(event);
}

void CDKPView::mouseMoveEvent(QMouseEvent* event)
{
    CPaneView::mouseMoveEvent(event);
    TrackMosaicCell(event->position().toPoint());
}

void CDKPView::mouseReleaseEvent(QMouseEvent* event)
{
    CPaneView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_bHoldsMouse = false;
}
