// Editing the document's one outline in Scalmark's three panes: append by
// double-click, select by handle, insert on an edge, drag, arrow-key moves and
// delete, each repainting only the handle rectangles and edge bands concerned
// in all three panes, and re-cutting locally in fine-tune mode.
//
// Plain C++: the panes implement EditPane (the Qt panes through CPaneView,
// the tests with recording fakes), and every handler is run on the pane that
// received the input. The mouse capture is the editor's own: one pane at a
// time holds it, from a button-down to the next button-up.
#pragma once

#include "Geometry.h"
#include "PolygonRegion.h"

#include <array>
#include <span>

class CCutoutDoc;

// Virtual-key codes of the arrow keys, as the key handlers receive them.
enum EditKey : int { kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28 };

// What the editing asks of one pane. Client coordinates are the pane's; a
// picture point is a pixel of the photo.
class EditPane {
public:
    virtual ~EditPane();
    // The 10 x 10 handle rectangle of point `index` (empty for none).
    virtual platform::Rect GetPointHandleRect(int index) const = 0;
    // Builds the band of half-width `halfWidth` around edge `edge` as this
    // pane's edge region; edgeRegion() returns it.
    virtual void SetEdgeRegion(int edge, int halfWidth) = 0;
    virtual platform::PolygonRegion edgeRegion() const = 0;
    // Invalidation, always with erase.
    virtual void invalidateRect(const platform::Rect& rect) = 0;
    virtual void invalidateRegion(const platform::PolygonRegion& region) = 0;
    virtual void invalidateAll() = 0;
    // Zoom state: with fit on the scroll position is (0, 0), with fit off the
    // zoom is 1.
    virtual bool isFit() const = 0;
    virtual float zoom() const = 0;
    virtual platform::Point scrollPosition() const = 0;
    // A white XOR line of width 1 between the drawn positions of two picture
    // points, straight onto the pane (no repaint).
    virtual void xorLine(platform::Point a, platform::Point b) = 0;
    // The pane's actual-size command.
    virtual void viewActualSize() = 0;
    virtual int& keyMove() = 0;
};

// The drag state shared by the three panes (kept in the main view).
struct OutlineEditState {
    platform::Point& m_ptOldPoint;  // the selected point when last selected, appended or inserted
    int& m_bAfterDblClk;            // double-click latch: until the next button-up
    int& m_bOutlineClosed;          // insert latch: no appends after an insert on an edge
    EditPane*& capture;             // the pane holding the mouse capture, or null
};

class OutlineEditor {
public:
    // panes: the main view, the cut-out pane and the remainder pane (null
    // where absent). Every repaint goes to all of them.
    OutlineEditor(CCutoutDoc& doc, OutlineEditState state, std::array<EditPane*, 3> panes);

    // The click-on-edge test at picture point (x, y): the edge index, or -1.
    // The hit edge's band (or the last one tried) is left in the document's
    // m_ptEdge / m_rgnEdge; a miss sets m_nBandHalfWidth to the widest
    // half-width tried + 6.
    int HitTestOutlineEdge(int x, int y);

    // Mouse and key input of pane `pane`, client coordinates.
    void OnLButtonDblClk(EditPane& pane, platform::Point client);
    void OnLButtonDown(EditPane& pane, platform::Point client);
    void OnMouseMove(EditPane& pane, platform::Point client);
    void DragSelectedPoint(EditPane& pane, platform::Point client);
    void OnLButtonUp(EditPane& pane);
    void OnKeyDown(EditPane& pane, int key);
    void OnKeyUp(EditPane& pane, int key);
    // The point menus' 削除: the selected point (nothing without one).
    void OnDeletePoint();
    // ID_POINTS_DELETE_ALL 全削除: the document's part, then every pane repainted
    // whole and both latches cleared.
    void OnClearPoints();

    // The outline's neighbours of point s among n points: (prev, next); the
    // point itself for both with a single point.
    static std::array<int, 2> Neighbours(int s, int n);
    // What a delete of point s re-cuts around: the neighbours P and N that
    // the remaining edge joins (the point itself for both below three
    // points) and their midpoint M, halves truncated toward zero.
    struct DeleteNeighbourhood {
        platform::Point P, M, N;
    };
    static DeleteNeighbourhood DeleteNeighbours(std::span<const platform::Point> outline, int s);
    // The question shown for an arrow key with a point selected in fit mode.
    static const char* const kArrowQuestion;

private:
    bool busy() const;
    bool selected(int& s) const;
    template <class F> void eachPane(F f);
    void invalidateHandle(int index);
    void invalidateBand(int edge);
    void rubberLines(int s);

    CCutoutDoc& doc_;
    OutlineEditState state_;
    std::array<EditPane*, 3> panes_;
};
