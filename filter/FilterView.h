// Velloq's main view: starts at actual size showing the background plane
// until the first change, centres the picture (the screen-sized canvas) at
// every initial update, and every repaint outside a running operation ends
// the progress display.
#pragma once

#include "CDextrelView.h"

class CFilterView : public CDextrelView {
    Q_OBJECT
public:
    explicit CFilterView(const ViewTraits& traits, QWidget* parent = nullptr);

    // Scroll sizes (10, 10), zoom 1.0, the document's hand-over import, then
    // the scroll position (picture - client) / 2 in both directions.
    void OnInitialUpdate() override;
    // The shared drawing, then (no operation running) the progress bar hidden,
    // its position 0 and the operation name empty.
    void OnDraw(ViewDC& dc) override;

    // The scroll position that centres a picture in a client area (truncated
    // toward zero; the scroll bars clamp it).
    static QPoint centredScrollPosition(int imageWidth, int imageHeight, int clientWidth, int clientHeight);

    // The composite mode's selection drags.
    platform::Point m_ptDragCurrent, m_ptDragEnd;
    platform::Point m_ptBandEnd{-1, -1};
};
