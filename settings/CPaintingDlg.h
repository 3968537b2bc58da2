// CPaintingDlg: the painting effect's settings. The radius sets a square window
// of (2 * radius + 1)^2 pixels round each pixel; the brightness is the rank
// picked from that window sorted by size, per channel (0 the smallest). The
// brightness must stay below the window's size: letting go of the radius
// slider re-derives the brightness range (a radius changed from the keyboard
// does not).
#pragma once

#include "CPreviewFilterDlg.h"

#include "ArtValues.h"

#include <QRect>
#include <QSize>

class QLineEdit;
class QSlider;

class CPaintingDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    // Where a build places the controls (pixels).
    struct Layout {
        QSize dialog;
        QRect overview, preview;
        int sliderTop;  // the radius row; the brightness row below it
        QPoint buttons; // OK's top left; Cancel beside it
    };

    explicit CPaintingDlg(QWidget* parent = nullptr);

    QSlider* m_sliderBrightness = nullptr;  // 1067
    QSlider* m_sliderRadius = nullptr;      // 1066
    QLineEdit* m_editBrightness = nullptr;  // 1056
    QLineEdit* m_editRadius = nullptr;      // 1055
    int m_nRadius = 0;
    int m_nBrightness = 0;

    PaintingValues values() const { return {.radius = m_nRadius, .rank = m_nBrightness}; }

    void accept() override;

    // Each pixel's channels become the rank-th smallest value of its window;
    // window positions outside the area take the position mirrored through
    // the centre, left to right or top to bottom, in that order. Unlike the
    // picture's painting method the picked value is shown as it is, without
    // the blend with the pixel's own value. False when the rank is not below
    // the window's size (the area then stays unprocessed).
    static bool PreviewPainting(const PreviewPixels& src, PreviewPixels& dst, int radius, int rank);

protected:
    CPaintingDlg(const Layout& layout, QWidget* parent);
    static Layout sharedLayout();

    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    // The radius slider let go: the brightness range becomes 0 to n - 1 for
    // the window size n, the brightness its median n / 2.
    virtual void OnRadiusReleased();
};
