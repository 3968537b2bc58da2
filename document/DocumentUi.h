// What the document reaches of the windows around it: the frame's history list
// (list box 1199), the main view, the processing dialog and the modal dialogs
// of its own commands. The document core has no widgets; the frame installs a
// Qt implementation, tests install a recording one. Without an installed one a
// silent stand-in serves: no rows, no redraws, every dialog cancelled.
#pragma once

#include <string>

// The document's fill / new-canvas dialog values: they live as long as the
// document, so the last width, height and colour remain for the next use.
struct FillDialogValues {
    int m_nWidth = 100;   // 1 to 30000
    int m_nHeight = 100;  // 1 to 30000
    int m_color = 0xFF;   // COLORREF 0x00BBGGRR
    // The width and height edits are enabled (the edits stay hidden).
    bool sizeEnabled = true;
};

class DocumentUi {
public:
    virtual ~DocumentUi();

    // ---- History list -------------------------------------------------------
    virtual int listCount() = 0;
    virtual std::string listText(int row) = 0;
    virtual bool listSelected(int row) = 0;
    // An index past the end inserts nothing.
    virtual void insertListRow(const std::string& text, int row) = 0;
    virtual void deleteListRow(int row) = 0;
    // -1: no row selected. The list's own selection handler does not run.
    virtual void selectListRow(int row) = 0;

    // ---- Main view ------------------------------------------------------------
    // The current picture was replaced (its size may differ): fit zoom and
    // scroll sizes recomputed, display mode 4, the whole view invalidated.
    virtual void pictureReplaced() = 0;
    // The picture's pixels changed: display mode 4, image rectangle invalidated.
    virtual void pictureChanged() = 0;
    // The whole view invalidated (the display mode stays).
    virtual void invalidateView() = 0;
    // A timed screen capture runs.
    virtual bool captureTimerRunning() = 0;

    // ---- Processing dialog ----------------------------------------------------
    virtual void showProcessingDlg() = 0;
    // Clears the busy flag and hides the dialog.
    virtual void hideProcessingDlg() = 0;

    // ---- Modal dialogs (empty path / false: cancelled) ----------------------------
    virtual std::string openFileName(const std::string& filter) = 0;
    // Overwrite prompt included.
    virtual std::string saveFileName(const std::string& defaultExtension, const std::string& fileName,
                                     const std::string& filter) = 0;
    // The composite image dialog: true after OK with the chosen step in chosen;
    // the current image's background then holds that step's picture.
    virtual bool chooseCompositeStep(int& chosen) = 0;
    // The mask combination dialog: 0 new, 1 keep the brighter, 2 keep the
    // darker, 3 OK without a choice; -1 cancelled.
    virtual int chooseMaskCombination() = 0;
    // The fill dialog, modal, on the document's values; true after OK.
    virtual bool runFillDialog(FillDialogValues& values) = 0;

    // ---- Composite mode -----------------------------------------------------------
    // Deletes a panel left from before, then makes and shows a new one.
    virtual void openCompositePanel() = 0;
    // The frame's composite tool := 0.
    virtual void clearCompositeTool() = 0;
};

// The windows of a document without a history list: no row is read,
// inserted, deleted or selected.
class DocumentUiWithoutList : public DocumentUi {
public:
    int listCount() override { return 0; }
    std::string listText(int) override { return {}; }
    bool listSelected(int) override { return false; }
    void insertListRow(const std::string&, int) override {}
    void deleteListRow(int) override {}
    void selectListRow(int) override {}
};

// The installed interface, or the silent stand-in.
DocumentUi& documentUi();
// Installs an interface (nullptr: the silent one). The caller keeps ownership.
void setDocumentUi(DocumentUi* ui);
