#include "LayoutFrame.h"

#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CustomFileDialog.h"
#include "LayoutView.h"
#include "ShapeModel.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QListWidget>

void CLayoutFrame::OnSelchangeList()
{
    if (ShapeModel* model = ShapeModel::of(g_pDoc))
        model->OnSelchangeList();
}

// ---- List box 1199 ----------------------------------------------------------------

int FrameShapeHost::GetListItemCount() const
{
    return g_pMainFrame ? g_pMainFrame->GetListItemCount() : 0;
}

void FrameShapeHost::InsertListItem(const std::string& text, int row)
{
    if (g_pMainFrame)
        g_pMainFrame->InsertListItem(QString::fromStdString(text), row);
}

void FrameShapeHost::DeleteListItem(int row)
{
    if (g_pMainFrame)
        g_pMainFrame->DeleteListItem(row);
}

void FrameShapeHost::ResetList()
{
    if (g_pMainFrame)
        g_pMainFrame->ResetList();
}

void FrameShapeHost::SetListSel(int row)
{
    if (g_pMainFrame)
        g_pMainFrame->SetListSel(row);
}

int FrameShapeHost::GetListSel() const
{
    return g_pMainFrame ? g_pMainFrame->listBox()->currentRow() : -1;
}

void FrameShapeHost::SelectShapeFromList()
{
    if (g_pMainFrame)
        g_pMainFrame->SelectShapeFromList();
}

// ---- The view -----------------------------------------------------------------------
// The point-handle and gradient-bar invalidations keep the defaults until the
// view's editing overlays exist.

int FrameShapeHost::canvasWidth() const
{
    return g_pView ? g_pView->m_nCanvasWidth : 0;
}

int FrameShapeHost::canvasHeight() const
{
    return g_pView ? g_pView->m_nCanvasHeight : 0;
}

platform::Rect FrameShapeHost::clientRect() const
{
    return g_pView ? g_pView->GetClientRect() : platform::Rect{};
}

platform::Point FrameShapeHost::scrollPosition() const
{
    if (!g_pView)
        return {};
    const QPoint p = g_pView->GetScrollPosition();
    return {p.x(), p.y()};
}

int FrameShapeHost::handleHalf() const
{
    return g_pView ? g_pView->m_nHandleHalf : 5;
}

float FrameShapeHost::zoom() const
{
    return g_pView ? g_pView->m_fZoom : 1.0f;
}

void FrameShapeHost::setDisplayMode(int mode)
{
    if (g_pView)
        g_pView->m_nDisplayMode = mode;
}

void FrameShapeHost::setOutlineClosed(int closed)
{
    if (g_pView)
        g_pView->m_bOutlineClosed = closed;
}

void FrameShapeHost::setGradientBarLengths(double len01, double len12)
{
    if (g_pView) {
        g_pView->m_dGradLen01 = len01;
        g_pView->m_dGradLen12 = len12;
    }
}

void FrameShapeHost::canvasSizeChanged()
{
    if (g_pView) {
        g_pView->UpdateFitZoom();
        g_pView->UpdateScrollSizes();
    }
}

void FrameShapeHost::InvalidateRect(const platform::Rect& rect, bool erase)
{
    if (g_pView)
        g_pView->InvalidateRect(rect, erase);
}

void FrameShapeHost::Invalidate(bool erase)
{
    if (g_pView)
        g_pView->Invalidate(erase);
}

// ---- Dialogs ----------------------------------------------------------------------------

std::optional<DocColor> FrameShapeHost::chooseColor(const DocColor& initial)
{
    const QColor c = QColorDialog::getColor(QColor(initial.red, initial.green, initial.blue), g_pMainFrame);
    if (!c.isValid())
        return std::nullopt;
    return DocColor{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                    static_cast<std::uint8_t>(c.blue())};
}

namespace {

std::optional<std::string> runFileDialog(bool open, const std::string& defaultExtension, const std::string& name,
                                         const std::string& filter, bool overwritePrompt)
{
    QFileDialog dlg(g_pMainFrame);
    dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setNameFilters(nameFiltersFrom(QString::fromStdString(filter)));
    QString ext = QString::fromStdString(defaultExtension);
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    dlg.setDefaultSuffix(ext);
    if (!name.empty())
        dlg.selectFile(QString::fromStdString(name));
    if (!overwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

} // namespace

std::optional<std::string> FrameShapeHost::askSaveFileName(const std::string& defaultExtension,
                                                           const std::string& initialName, const std::string& filter,
                                                           bool overwritePrompt)
{
    return runFileDialog(false, defaultExtension, initialName, filter, overwritePrompt);
}

std::optional<std::string> FrameShapeHost::askOpenFileName(const std::string& defaultExtension,
                                                           const std::string& filter)
{
    return runFileDialog(true, defaultExtension, std::string(), filter, false);
}

bool CLayoutFrame::OnCreateClient()
{
    m_pView = new CLayoutView(traits().view, this);
    setCentralWidget(m_pView);
    return true;
}

void FrameShapeHost::confirmPendingWheelEdit()
{
    if (auto* view = dynamic_cast<CLayoutView*>(g_pView))
        view->ConfirmEdit();
}
