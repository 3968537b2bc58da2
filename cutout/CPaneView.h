// Scalmark's three panes: the main view (the photo), CCenterView (the cut-out:
// the work image's over plane) and CDKPView (the remainder: the work image's
// display). One design with a table of differences (PaneSpec); each pane
// draws its picture at fit or at actual size, the document's one outline over
// it (point handles in each point's colour, the edges in XOR) and has its own
// fit, actual-size, point and refresh commands and right-click menus.
//
// A pane is never both zoomed and scrolled: with fit on the scroll position is
// (0, 0), with fit off the zoom is 1.0. Client point (cx, cy) is picture pixel
// (trunc(cx / zoom + sx), trunc(cy / zoom + sy)); picture pixel (x, y) is drawn
// at (x * zoom, y * zoom) in the scrolled coordinates, all in single precision.
#pragma once

#include "CDextrelView.h"
#include "Geometry.h"
#include "OutlineEditor.h"

#include <QPoint>

#include <array>
#include <memory>

class CFwImage;
class CCutoutDoc;
class QMenu;

struct PaneSpec {
    enum class Kind { Photo, Cut, Remainder };
    Kind kind = Kind::Photo;
    int fitId = 0, actualId = 0;
    int showPointsId = 0, hidePointsId = 0;
    int refreshId = 0;
    int viewMenuId = 0, pointMenuId = 0;
    int deleteId = 0, colourId = 0;
    // The point menu lists 削除 before 色変更 (else 色変更 first).
    bool deleteFirst = false;

    static const PaneSpec& photo();
    static const PaneSpec& cut();
    static const PaneSpec& remainder();
};

class CPaneView : public CDextrelView {
    Q_OBJECT
public:
    // The main view of the program (g_pView, the view's dialogs).
    CPaneView(const PaneSpec& desc, const ViewTraits& traits, QWidget* parent);
    // A further pane: panes made this way set their own global pointer.
    CPaneView(const PaneSpec& desc, const ViewTraits& traits, QWidget* parent, PaneTag tag);
    ~CPaneView() override;

    const PaneSpec& desc() const { return desc_; }

    // ---- Coordinates ----------------------------------------------------------
    // The handle rectangle of a point in client coordinates: 10 x 10 around
    // (trunc(x * zoom), trunc(y * zoom)) with fit on, around (x - sx, y - sy)
    // with fit off (right and bottom excluded).
    static platform::Rect HandleRect(platform::Point p, bool fit, float zoom, QPoint scroll);
    // Client point to picture pixel, and picture pixel to client point.
    static platform::Point ClientToImage(QPoint client, float zoom, QPoint scroll);
    static QPoint ImageToClient(platform::Point p, float zoom, QPoint scroll);

    platform::Rect GetPointHandleRect(int index) const;
    // The band of half-width `halfWidth` around edge `edge` (built into the
    // document's m_ptEdge) in this pane's client coordinates, and its region.
    void SetEdgeRegion(int edge, int halfWidth);
    bool HitSelectedPoint(int x, int y, int selected) const;
    // (0, 0, photo width * zoom, photo height * zoom) within the client area.
    platform::Rect GetVisibleImageRect() const;

    // ---- Zoom and scrolling ---------------------------------------------------
    void UpdateFitZoom() override;
    void UpdateScrollSizes() override;
    void OnInitialUpdate() override;

    // ---- Drawing --------------------------------------------------------------
    void OnDraw(ViewDC& dc) override;
    void DrawOutline(ViewDC& dc);
    void DrawPointHandle(ViewDC& dc, int index);

    // ---- Commands ---------------------------------------------------------------
    void OnViewFit();
    void OnViewActualSize();
    void OnShowPoints();
    void OnHidePoints();
    void OnRefreshDisplay();
    void registerCommands(platform::CommandTable& commands) override;
    // The menu a right-click at client point c shows: the point menu over the
    // selected point's handle, else the view menu; 0 for none (busy, no photo).
    int ContextMenuAt(QPoint c) const;
    // The pane's menu `menuId` with its items, made from the frame's commands.
    QMenu* MakePaneMenu(int menuId, QWidget* parent) const;
    // Right button down at client point c: the menu, tracked at c.
    void OnRButtonDown(QPoint c);
    // A scroll-bar move on one bar: a thumb position other than 0 moves the
    // other panes that are at actual size to the same position (line and page
    // scrolling pass 0 and move only this pane).
    void OnHScroll(int position);
    void OnVScroll(int position);

    // The picture this pane shows and the one its fit zoom is taken from
    // (nullptr: nothing to draw).
    CFwImage* zoomImage() const;
    CFwImage* scrollImage() const;

    // ---- Point editing (OutlineEditor on this pane) ----------------------------
    void OnLButtonDblClk(QPoint c);
    void OnLButtonDown(QPoint c);
    void OnMouseMove(QPoint c);
    void DragSelectedPoint(QPoint c);
    void OnLButtonUp();
    void OnKeyDown(int key);
    void OnKeyUp(int key);
    void OnDeletePoint();
    // This pane as the editing sees it.
    EditPane& editPane() { return *editPane_; }
    // Whether this pane draws the outline over a picture now.
    bool drawsOutline() const;

    int m_bShowPoints = 1;
    int m_bKeyMove = 0;
    // The drag state shared by the panes; only the main view's is used.
    platform::Point m_ptOldPoint{};
    EditPane* m_pCapture = nullptr;
    // The last edge band in this pane's client coordinates (m_rgnEdgeClient
    // holds its region).
    std::array<platform::Point, 6> m_ptEdgeClient{};

protected:
    void OnSize() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void init();
    bool hasPicture() const;
    void syncScroll(Qt::Orientation bar, int position);
    void invalidateAllHandles();

    PaneSpec desc_;
    std::unique_ptr<EditPane> editPane_;
};

// Scalmark's main view: the photo in display mode 4.
class CCutoutView final : public CPaneView {
    Q_OBJECT
public:
    explicit CCutoutView(QWidget* parent = nullptr);
    ~CCutoutView() override;
};

class CCenterView final : public CPaneView {
    Q_OBJECT
public:
    explicit CCenterView(QWidget* parent = nullptr);
    ~CCenterView() override;
};

class CDKPView final : public CPaneView {
    Q_OBJECT
public:
    explicit CDKPView(QWidget* parent = nullptr);
    ~CDKPView() override;
    void OnInitialUpdate() override;

    // While the pane holds the mouse (a button pressed in it) over the mosaic
    // after a run: the cell under client point c, its column and row (from
    // the picture's top) kept, and on a new cell the frame placed there
    // selected in the frame list and the cell's position shown.
    void TrackMosaicCell(QPoint c);

    // The photo-mosaic cell under the mouse.
    int m_nMosaicCol = 0, m_nMosaicRow = 0;
    int m_nMosaicCell = -1;
    int m_bTrackingCell = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bHoldsMouse = false;
};

extern CCenterView* g_pCenterView;
extern CDKPView* g_pDKPView;

// Scalmark's main view, the cut-out pane and the remainder pane, in this
// order; absent ones are null.
std::array<CPaneView*, 3> cutoutPanes();

// XORs white onto the target along the segment from a to b (logical
// coordinates of dc), the end point excluded, inside the clip.
void XorSegment(ViewDC& dc, platform::Point a, platform::Point b);
