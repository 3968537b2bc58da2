// Plakett's edit history. Its steps are written, undone and redone as in the
// other programs, but list box 1199 holds Plakett's shapes (their rows counted
// from the bottom, the selected row naming the current shape), so the history
// keeps no rows there: whatever records, discards or moves through steps runs
// inside a StepRowsLeftOut.
#pragma once

#include "DocumentUi.h"

#include <string>

class CDextrelDoc;
namespace platform {
class CommandTable;
}

// While it lives, the document's windows are those installed before, less the
// history list: no row is read, inserted, deleted or selected.
class StepRowsLeftOut final : public DocumentUiWithoutList {
public:
    StepRowsLeftOut();
    ~StepRowsLeftOut() override;
    StepRowsLeftOut(const StepRowsLeftOut&) = delete;
    StepRowsLeftOut& operator=(const StepRowsLeftOut&) = delete;

    void pictureReplaced() override { windows_.pictureReplaced(); }
    void pictureChanged() override { windows_.pictureChanged(); }
    void invalidateView() override { windows_.invalidateView(); }
    bool captureTimerRunning() override { return windows_.captureTimerRunning(); }
    void showProcessingDlg() override { windows_.showProcessingDlg(); }
    void hideProcessingDlg() override { windows_.hideProcessingDlg(); }
    std::string openFileName(const std::string& filter) override { return windows_.openFileName(filter); }
    std::string saveFileName(const std::string& defaultExtension, const std::string& fileName,
                             const std::string& filter) override
    {
        return windows_.saveFileName(defaultExtension, fileName, filter);
    }
    bool chooseCompositeStep(int& chosen) override { return windows_.chooseCompositeStep(chosen); }
    int chooseMaskCombination() override { return windows_.chooseMaskCombination(); }
    bool runFillDialog(FillDialogValues& values) override { return windows_.runFillDialog(values); }
    void openCompositePanel() override { windows_.openCompositePanel(); }
    void clearCompositeTool() override { windows_.clearCompositeTool(); }

private:
    DocumentUi& windows_;
};

// The history's commands on Plakett's table, each with its rows left out: the
// effect rows that record a step, undo and redo, and ダミー, whose grab becomes
// a step.
void registerLayoutHistoryCommands(platform::CommandTable& table);

// A screen capture has just replaced the current picture: it becomes the next
// step (the redo steps go), the document is changed and the view refitted to
// it. Nothing without a picture to write.
void RecordCapturedPicture(CDextrelDoc& doc, const std::string& name);

// The steps of the document before go, files and all: a new or opened
// document starts its history afresh.
void DiscardAllSteps(CDextrelDoc& doc);
