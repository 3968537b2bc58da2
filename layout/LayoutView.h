// Plakett's main view: the mouse and the wheel edit the document's current
// shape. One editing mode at a time (tool-bar commands switch it): drag the
// shape, turn or scale it with the wheel as a pending transform confirmed or
// cancelled through context menu 229, move outline and gradient points, fix
// points. Overlays are XOR figures on the screen surface (LayoutViewOverlays).
#pragma once

#include "CDextrelView.h"
#include "LayoutViewOverlays.h"

#include <QImage>
#include <QRect>

#include <optional>

class QMenu;
class ShapeModel;

// Context menu 229 (its first pop-up): ID_EDIT_CONFIRM "編集の確定", ID_EDIT_CANCEL
// "編集のキャンセル".
MenuSpec layoutContextMenu();

// Puts a figure list on an image whose pixel (0, 0) is the figures' (ox, oy),
// changing only pixels inside clip (target pixels; null: the whole image).
void paintOverlayFigures(QImage& target, const OverlayFigures& figures, int ox = 0, int oy = 0, QRect clip = QRect());

class CLayoutView : public CDextrelView {
    Q_OBJECT
public:
    explicit CLayoutView(const ViewTraits& traits = ViewTraits(), QWidget* parent = nullptr);

    void registerCommands(platform::CommandTable& commands) override;
    // The capture-range window's 試し撮り and 範囲設定: the grab becomes a step.
    void CaptureRangePreview() override;

    // ---- Mode commands -------------------------------------------------------
    void OnModeDrag();         // ID_MODE_DRAG
    void OnModeRotate();       // ID_MODE_ROTATE
    void OnModeZoom();         // ID_MODE_ZOOM
    void OnModeZoomH();        // ID_MODE_ZOOM_H
    void OnModeZoomV();        // ID_MODE_ZOOM_V
    void OnModeRotateFixed();  // ID_MODE_ROTATE_FIXED
    void OnModePoints();       // ID_MODE_POINTS
    void OnModeFix();          // ID_MODE_FIX
    void OnModeDelete();       // ID_MODE_DELETE
    void OnModeGradient();     // ID_MODE_GRADIENT
    void OnModeSelect();       // ID_MODE_SELECT

    // ID_EDIT_CONFIRM / ID_EDIT_CANCEL; the second entries serve the document
    // and the frame.
    void OnConfirmEdit();
    void ConfirmEdit() { OnConfirmEdit(); }
    void OnCancelEdit();
    void CancelEdit() override { OnCancelEdit(); }
    // ID_POINT_DELETE: the selected outline point.
    void OnDeletePoint();
    // ID_VIEW_ZOOM_QUARTER: a quarter of the actual size.
    void OnViewZoomQuarter();

    // ---- What the document asks the view to repaint --------------------------
    // Client rectangle of outline point i's handle (empty for no point).
    platform::Rect GetPointHandleRect(int i) const;
    void InvalidatePointHandle(int i);
    void InvalidatePointHandles();
    // With three gradient points and a gradient type > 0: the three gradient
    // handles and the bar's band.
    void InvalidateGradientBar();
    // The area around the current outline's edges, taken before the outline
    // is replaced, and its repaint.
    void collectOutlineArea();
    void repaintOutlineArea();

    // A transform is pending: the condition of the context menu.
    bool transformPending() const;
    bool anyWheelMode() const;
    // The context menu of the last right click (null before the first).
    QMenu* contextMenu() const { return contextMenu_; }

protected:
    void DrawOverlays(ViewDC& dc) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ShapeModel* model() const;
    // Mode command precondition A (needVisibleNonBase) or B.
    bool selectedRowAllows(bool baseAllowed) const;
    void setMode(int& flag);
    platform::Point clampToCanvas(platform::Point client) const;
    platform::Point toImage(platform::Point client) const;
    // Draws figures in XOR onto the screen surface (client coordinates).
    void drawOnSurface(const OverlayFigures& figures);
    OverlayFigures wheelFigures() const;
    OverlayFigures dragFigures(platform::Point offset) const;
    platform::Rect handleRect(platform::Point image) const;
    void invalidateHandle(int i);
    void onLeftDown(platform::Point pos);
    void onMove(platform::Point pos);
    void onLeftUp(platform::Point pos);
    // Select mode's release: the shape under the position becomes current.
    void selectShapeAtRelease(platform::Point pos);
    void onWheel(int delta);
    void onRightDown(platform::Point pos, QPoint global);

    platform::CommandTable* commands_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    bool captured_ = false;
    std::optional<platform::Rect> outlineArea_;
};
