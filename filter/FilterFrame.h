// Velloq's main frame: a click on a row of the history list jumps to that
// step, and the view's initial update also runs the document's hand-over
// import.
#pragma once

#include "CMainFrame.h"

class CFilterFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

    // The shared initial update of the view, then CFilterDoc::OnViewInitialUpdate.
    void OnInitialUpdate() override;

protected:
    void OnSelchangeList() override;
};
