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

    // The composite mode's selection drags (DragComposite.cpp). A left press
    // on a picture captures the mouse at m_ptDragStart; moves while captured
    // draw the tool's rubber band in XOR; the release turns the drag into
    // the mask by the frame's m_nCompositeTool (0: nothing) and redraws.
    // Points are image points, y counted down from the top row.
    void OnLButtonDown(unsigned flags, platform::Point client);
    void OnMouseMove(unsigned flags, platform::Point client);
    void OnLButtonUp(unsigned flags, platform::Point client);
    // The rubber bands on the view's screen surface: drawing one twice
    // restores the screen. Nothing unless the view holds the capture.
    void DrawBandLine(ViewDC& dc);
    void DrawBandRectangle(ViewDC& dc);
    void DrawBandEllipse(ViewDC& dc);
    // The image point under a client point at the current zoom and scroll.
    platform::Point imagePoint(platform::Point client) const;
    bool hasCapture() const { return captured_; }

    platform::Point m_ptDragCurrent, m_ptDragEnd;
    platform::Point m_ptBandEnd{-1, -1};

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The image point's place in the view's logical (scrolled) coordinates.
    QPoint logicalPoint(platform::Point image) const;
    // Applies the drag from m_ptDragStart to m_ptDragEnd to the mask; false
    // for tool 0.
    bool applySelection(int tool);

    bool captured_ = false;
};
