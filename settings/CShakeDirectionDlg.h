// CShakeDirectionDlg: the direction of the five-pixel shake, each pixel the
// mean of the two or four pixels five away along the direction. Unlike the
// frame, the area moves only where the left button is let go inside the
// overview, and the preview is computed on every repaint without a wait
// cursor. After OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "KernelValues.h"

class QButtonGroup;

class CShakeDirectionDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CShakeDirectionDlg(QWidget* parent = nullptr);

    // 1059, 1060, 1061, 1062, 1187, 1188: the direction's number.
    QButtonGroup* m_pDirectionRadio = nullptr;
    QProgressBar* m_progress = nullptr;  // 1186, never shown
    int m_nDirection = -1;

    ShakeDirectionValues values() const { return {.direction = m_nDirection}; }

    // The area filtered with the direction's 11 x 11 kernel as the effect
    // applies it on the screen, inside a white band of 5 pixels; false for a
    // direction outside 0 to 5.
    static bool PreviewShake(const PreviewPixels& src, PreviewPixels& dst, int direction,
                             QProgressBar* progress = nullptr);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A release at point (dialog coordinates) inside the overview moves the
    // area's lower-left corner there, kept inside the picture.
    void OnLButtonUp(QPoint point);
};
