/*
 * Sets up the filter program's view: its start state, centring at each initial update, and
 * clearing the progress display on repaint.
 */
#include "FilterView.h"

#include "CDextrelDoc.h"
#include "CFilterDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "RowHost.h"

CFilterView::CFilterView(const ViewTraits& traits, QWidget* parent) : CDextrelView(traits, parent)
{
    m_bFit = 0;
    m_nDisplayMode = kDisplayBackground;
    m_ptDragStart = {0, 0};
}

QPoint CFilterView::centredScrollPosition(int imageWidth, int imageHeight, int clientWidth, int clientHeight)
{
    // Example: a picture 800 by 600 in a 500 by 400 client gives (150, 100); a client wider than
    // the picture gives a negative coordinate.
    return {(imageWidth - clientWidth) / 2, (imageHeight - clientHeight) / 2};
}

void CFilterView::OnInitialUpdate()
{
    // Placeholder sizes before the document's import; UpdateScrollSizes afterwards sizes them to
    // the imported picture, which the centring below relies on.
    SetScrollSizes(10, 10);
    m_fZoom = 1.0f;
    if (CFilterDoc* doc = CFilterDoc::of(g_pDoc))
        doc->OnViewInitialUpdate();
    UpdateScrollSizes();
    if (const CFwImage* image = currentImage()) {
        const platform::Rect client = GetClientRect();
        ScrollToPosition(centredScrollPosition(image->width, image->height, client.width(), client.height()));
    }
    Invalidate();
}

void CFilterView::OnDraw(ViewDC& dc)
{
    CDextrelView::OnDraw(dc);
    // A repaint inside a running operation's row pump must not take its
    // progress display away.
    platform::RowHost& host = platform::rowHost();
    // Any one of these conditions keeps the progress display as it is.
    if (CommandScope::running() || (g_pDoc && g_pDoc->m_bBusy) || !window()->isEnabled())
        return;
    host.endProgress();
    host.setProgressPos(0);
    host.setOperationName("");
}
