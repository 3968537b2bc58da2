// Velloq's mouse-drag composite: マウスドラッグで合成 lays another history
// step under the current picture; each drag in the view with the frame's
// selection tool (m_nCompositeTool) turns a ramp, a rectangle or an ellipse
// into the mask (0 shows the chosen step, 255 the current picture);
// 初期表示に戻す clears the selection, the panel's 確定 records the blend as
// a step and its キャンセル (the shared one) restores the current picture.
// The view's drag handlers are CFilterView's (defined in DragComposite.cpp).
#pragma once

#include "CCompositePanelDlg.h"
#include "Geometry.h"
#include "PolygonRegion.h"

class CDextrelDoc;
class QPushButton;

namespace platform {
class CommandTable;
}

namespace velloq {

// Velloq's panel (template 165): a captioned window with a system menu, not
// on top, moved by its caption, saying how to select; 確定 commits, ｷｬﾝｾﾙ
// and closing the window are the shared キャンセル.
class CCompositePanelDlg final : public ::CCompositePanelDlg {
    Q_OBJECT
public:
    explicit CCompositePanelDlg(QWidget* parent);

    // Creates the window as a child window of the parent with a caption.
    void CreateModeless();
    // 確定: CommitDragComposite on the document, composite mode off, the
    // frame's tool 0, the picture redrawn, the window destroyed.
    void OnOK();
    void accept() override { OnOK(); }

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    // The shared panel's drag by its client area is not Velloq's.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* parent_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace velloq

// ID_COMPOSITE_MODE: the composite-image dialog; on a step other than the
// current one the mask is 255 everywhere, the current picture becomes the over
// plane, the panel opens and composite mode is on. The same step: a message,
// nothing.
void OnDragComposite(CDextrelDoc& doc);
// ID_MASK_RESET: the mask back to 255 everywhere (the current picture); the
// tool and composite mode stay.
void OnResetCompositeMask(CDextrelDoc& doc);
// The panel's 確定: the composed display recorded as the step
// "マウスドラッグで合成"; the background, over and mask planes freed.
void CommitDragComposite(CDextrelDoc& doc);
// Leaves composite mode as the panel's 確定 does (the composed picture a
// history step, the panel gone, the tool 0); nothing outside composite mode.
void ConfirmDragComposite(CDextrelDoc& doc);
// Deletes the panel an earlier マウスドラッグで合成 left (its window may be gone
// already) and clears m_pCompositePanel.
void DestroyCompositePanel(CDextrelDoc& doc);
// ID_COMPOSITE_MODE's update handler: at least two history rows, composite mode
// off.
bool OnUpdateCompositeCommands(const CDextrelDoc& doc);

// The ellipse inscribed in box (right and bottom excluded; corners in any
// order): the pixels whose centres lie inside or on it. Only rows from
// firstRow up to, not including, endRow are made.
platform::PolygonRegion ellipticRegion(platform::Rect box, int firstRow, int endRow);

// ID_COMPOSITE_MODE and ID_MASK_RESET with their update handlers, over the
// shared composite mode.
void registerDragCompositeCommands(platform::CommandTable& commands);
