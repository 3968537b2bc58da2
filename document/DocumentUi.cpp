/*
 * Chooses the document's interface, falling back to a silent one, and implements both scope
 * guards. CommandScope counts open scopes in a file-level counter, so nested scopes keep running()
 * true until the outermost closes. BusyScope sets the flag and shows the dialog on entry, then
 * hides it and clears the flag on exit.
 */
#include "DocumentUi.h"

#include "CDextrelDoc.h"
#include "CommandScope.h"
#include "RowHost.h"

DocumentUi::~DocumentUi() = default;

namespace {

class SilentDocumentUi final : public DocumentUiWithoutList {
public:
    void pictureReplaced() override {}
    void pictureChanged() override {}
    void invalidateView() override {}
    bool captureTimerRunning() override { return false; }
    void showProcessingDlg() override {}
    void hideProcessingDlg() override
    {
        // Even the silent interface keeps hideProcessingDlg's rule of clearing the busy flag, when
        // a document exists.
        if (g_pDoc)
            g_pDoc->m_bBusy = 0;
    }
    std::string openFileName(const std::string&) override { return {}; }
    std::string saveFileName(const std::string&, const std::string&, const std::string&) override { return {}; }
    bool chooseCompositeStep(int&) override { return false; }
    int chooseMaskCombination() override { return -1; }
    bool runFillDialog(FillDialogValues&) override { return false; }
    void openCompositePanel() override {}
    void clearCompositeTool() override {}
};

SilentDocumentUi g_silentUi;
DocumentUi* g_ui = nullptr;
int g_runningCommands = 0;

} // namespace

DocumentUi& documentUi()
{
    // With nothing installed, calls reach the silent interface, so callers need no null check.
    return g_ui ? *g_ui : g_silentUi;
}

void setDocumentUi(DocumentUi* ui)
{
    g_ui = ui;
}

// ---- Scope guards -----------------------------------------------------------

CommandScope::CommandScope()
{
    // Counted first, so running() is already true while the cursor and frame change.
    ++g_runningCommands;
    platform::RowHost& host = platform::rowHost();
    host.beginWaitCursor();
    host.enableFrame(false);
}

CommandScope::~CommandScope()
{
    // The frame is enabled here on every exit, whether or not enableFrame was called earlier.
    enableFrame();
    platform::rowHost().endWaitCursor();
    --g_runningCommands;
}

void CommandScope::enableFrame()
{
    platform::rowHost().enableFrame(true);
}

bool CommandScope::running()
{
    return g_runningCommands > 0;
}

BusyScope::BusyScope(CDextrelDoc& doc) : doc_(doc)
{
    doc_.m_bBusy = 1;
    documentUi().showProcessingDlg();
}

BusyScope::~BusyScope()
{
    documentUi().hideProcessingDlg();
    // The flag is the document's own: cleared also where no view hides it.
    doc_.m_bBusy = 0;
}
