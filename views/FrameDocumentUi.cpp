/*
 * Implements the document's window interface by forwarding each call to the main frame (list bar,
 * composite tool), the main view (repaints, processing dialog, capture timer) or a dialog built
 * for that one call. Every method checks its global first. With no frame or view a call does
 * nothing, and a query answers 0, an empty string or false. The only state is panel_, the modeless
 * composite panel this object deletes: opening a new one deletes the previous one, and the
 * destructor deletes the last.
 */
#include "FrameDocumentUi.h"

#include "CCompositeImageDlg.h"
#include "CCompositePanelDlg.h"
#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CFillDlg.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "CustomFileDialog.h"
#include "OptionDialogs.h"

FrameDocumentUi::~FrameDocumentUi()
{
    // QPointer turns null once the panel is destroyed elsewhere, so the delete then acts on
    // nullptr.
    delete panel_.data();
}

int FrameDocumentUi::listCount()
{
    return g_pMainFrame ? g_pMainFrame->GetListItemCount() : 0;
}

std::string FrameDocumentUi::listText(int row)
{
    return g_pMainFrame ? g_pMainFrame->GetListItemText(row).toStdString() : std::string();
}

bool FrameDocumentUi::listSelected(int row)
{
    return g_pMainFrame && g_pMainFrame->IsListItemSelected(row);
}

void FrameDocumentUi::insertListRow(const std::string& text, int row)
{
    if (g_pMainFrame)
        g_pMainFrame->InsertListItem(QString::fromStdString(text), row);
}

void FrameDocumentUi::deleteListRow(int row)
{
    if (g_pMainFrame)
        g_pMainFrame->DeleteListItem(row);
}

void FrameDocumentUi::selectListRow(int row)
{
    if (g_pMainFrame)
        g_pMainFrame->SetListSel(row);
}

void FrameDocumentUi::pictureReplaced()
{
    if (!g_pView)
        return;
    // A replaced picture may have another size, so the fit zoom and scroll sizes are recomputed
    // before the whole view repaints. pictureChanged keeps the size and repaints only the image
    // rectangle.
    g_pView->UpdateFitZoom();
    g_pView->UpdateScrollSizes();
    g_pView->m_nDisplayMode = kDisplayComposed;
    g_pView->Invalidate(true);
}

void FrameDocumentUi::pictureChanged()
{
    if (!g_pView)
        return;
    g_pView->m_nDisplayMode = kDisplayComposed;
    g_pView->InvalidateRect(g_pView->GetImageRect(), true);
}

void FrameDocumentUi::invalidateView()
{
    if (g_pView)
        g_pView->Invalidate(true);
}

bool FrameDocumentUi::captureTimerRunning()
{
    return g_pView && g_pView->m_bCaptureTimer != 0;
}

void FrameDocumentUi::showProcessingDlg()
{
    if (g_pView)
        g_pView->ShowProcessingDlg();
}

void FrameDocumentUi::hideProcessingDlg()
{
    // Without a view the document's busy flag is cleared directly, so the document does not stay
    // busy.
    if (g_pView)
        g_pView->HideProcessingDlg(0, 0);
    else if (g_pDoc)
        g_pDoc->m_bBusy = 0;
}

namespace {

std::string runFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                          const std::string& filter)
{
    // The dialog gets the current picture's size, or 0 × 0 when there is no document or picture.
    const CFwImage* image = g_pDoc ? g_pDoc->m_pImage.get() : nullptr;
    QString extension = QString::fromStdString(defaultExtension);
    // A leading dot is dropped, so ".jpg" is passed as "jpg".
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    CCustomFileDialog dialog(open, extension, QString::fromStdString(fileName), QString::fromStdString(filter),
                             image ? image->width : 0, image ? image->height : 0, g_pMainFrame);
    // Cancel or an empty selection gives an empty string; otherwise only the first selected file
    // is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

std::string FrameDocumentUi::openFileName(const std::string& filter)
{
    return runFileDialog(true, "", "", filter);
}

std::string FrameDocumentUi::saveFileName(const std::string& defaultExtension, const std::string& fileName,
                                          const std::string& filter)
{
    return runFileDialog(false, defaultExtension, fileName, filter);
}

bool FrameDocumentUi::chooseCompositeStep(int& chosen)
{
    CCompositeImageDlg dialog;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // chosen is written only after OK; on Cancel it keeps the caller's value.
    chosen = dialog.m_nChosenRow;
    return true;
}

int FrameDocumentUi::chooseMaskCombination()
{
    COpenMaskDlg dialog(g_pMainFrame);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // Cancel gives -1 and modes 0 to 2 pass through; any other accepted mode becomes 3. For
    // example, a mode of 5 returns 3.
    return dialog.m_combineMode >= 0 && dialog.m_combineMode <= 2 ? dialog.m_combineMode : 3;
}

bool FrameDocumentUi::runFillDialog(FillDialogValues& values)
{
    // The qualified name calls the free function, not this member, which would call itself.
    return ::runFillDialog(values);
}

void FrameDocumentUi::openCompositePanel()
{
    // The previous panel is deleted before the new one is made. The new panel is parented to the
    // main frame, and the document is pointed at it too when one exists.
    delete panel_.data();
    auto* panel = new CCompositePanelDlg(g_pMainFrame);
    panel->CreateModeless();
    panel->show();
    panel_ = panel;
    if (g_pDoc)
        g_pDoc->m_pCompositePanel = panel;
}

void FrameDocumentUi::clearCompositeTool()
{
    if (g_pMainFrame)
        g_pMainFrame->m_nCompositeTool = 0;
}
