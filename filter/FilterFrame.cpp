#include "FilterFrame.h"

#include "CFilterDoc.h"

#include <QListWidget>

void CFilterFrame::OnInitialUpdate()
{
    CMainFrame::OnInitialUpdate();
    if (CFilterDoc* doc = CFilterDoc::of(g_pDoc))
        doc->OnViewInitialUpdate();
}

void CFilterFrame::OnSelchangeList()
{
    if (CFilterDoc* doc = CFilterDoc::of(g_pDoc))
        doc->OnJumpToStep(listBox()->currentRow());
}
