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

// Context menu 229 (its first pop-up): 33191 "編集の確定", 33208 "編集のキャンセル".
MenuSpec layoutContextMenu();

// Puts a figure list on an image whose pixel (0, 0) is the figures' (ox, oy),
// changing only pixels inside clip (target pixels; null: the whole image).
void paintOverlayFigures(QImage& target, const OverlayFigures& figures, int ox = 0, int oy = 0, QRect clip = QRect());

class CLayoutView : public CDextrelView {
    Q_OBJECT
public:
    explicit CLayoutView(const ViewTraits& traits = ViewTraits(), QWidget* parent = nullptr);

    void registerCommands(platform::CommandTable& commands) override;

    // ---- Mode commands -------------------------------------------------------
    void OnModeDrag();         // 33188
    void OnModeRotate();       // 33187
    void OnModeZoom();         // 33190
    void OnModeZoomH();        // 33192
    void OnModeZoomV();        // 33193
    void OnModeRotateFixed();  // 33207
    void OnModePoints();       // 33189
    void OnModeFix();          // 33211
    void OnModeDelete();       // 33212
    void OnModeGradient();     // 33219
    void OnModeSelect();       // 33196

    // 33191 / 33208; the second entries serve the document and the frame.
    void OnConfirmEdit();
    void ConfirmEdit() { OnConfirmEdit(); }
    void OnCancelEdit();
    void CancelEdit() override { OnCancelEdit(); }
    // 33125: the selected outline point.
    void OnDeletePoint();
    // 33165: a quarter of the actual size.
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
