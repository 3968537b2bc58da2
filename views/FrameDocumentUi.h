// The document's view of the windows (DocumentUi) on the main frame and the
// main view of the running program, reached through g_pMainFrame and g_pView.
#pragma once

#include "DocumentUi.h"

#include <QPointer>

class CCompositePanelDlg;

class FrameDocumentUi final : public DocumentUi {
public:
    ~FrameDocumentUi() override;

    int listCount() override;
    std::string listText(int row) override;
    bool listSelected(int row) override;
    void insertListRow(const std::string& text, int row) override;
    void deleteListRow(int row) override;
    void selectListRow(int row) override;
    void pictureReplaced() override;
    void pictureChanged() override;
    void invalidateView() override;
    bool captureTimerRunning() override;
    void showProcessingDlg() override;
    void hideProcessingDlg() override;
    std::string openFileName(const std::string& filter) override;
    std::string saveFileName(const std::string& defaultExtension, const std::string& fileName,
                             const std::string& filter) override;
    bool chooseCompositeStep(int& chosen) override;
    int chooseMaskCombination() override;
    bool runFillDialog(FillDialogValues& values) override;
    void openCompositePanel() override;
    void clearCompositeTool() override;

private:
    QPointer<CCompositePanelDlg> panel_;
};
