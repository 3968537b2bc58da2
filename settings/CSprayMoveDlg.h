// CSprayMoveDlg: the settings dialog of the moving spray. The user picks a
// radius and one of six directions in which the spray's reach grows; in the
// sixth ("指定ポイントから周辺へ") a click into the overview sets the centre.
// The dialog spreads over nearly the whole desktop and previews the effect on
// the scaled thumbnail of the whole picture; it has no 1:1 area.
//
// After OK the command reads values(): m_nRadius, m_nDirection (0 to
// 5), m_nCentreX, m_nCentreY (picture pixels, y from the bottom row; not
// clamped, so a release outside the overview gives a centre outside the
// picture).
#pragma once

#include "CPreviewFilterDlg.h"
#include "SprayValues.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

class CSprayMoveDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CSprayMoveDlg(QWidget* parent = nullptr);
    ~CSprayMoveDlg() override;

    int m_nCentreX = 0;
    int m_nCentreY = 0;
    int m_nDirection = 0;
    int m_nRadius = 0;

    SprayMoveValues values() const;

    // The moving spray on the W x H thumbnail, rows as the image planes hold
    // them (bottom row first), with the centre (a, b) in thumbnail pixels and
    // the thumbnail's radius R. A radius below 1 leaves the thumbnail as it is.
    static void PreviewSprayMove(int direction, int a, int b, const PreviewPixels& src, PreviewPixels& dst, int R);

    // The prompt of the sixth direction.
    static QString centrePrompt();

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* m_wndDirectionLabel = nullptr;
    QComboBox* m_comboDirection = nullptr;
    QSlider* m_sliderRadius = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLabel* m_wndRadiusLabel = nullptr;
    QLineEdit* m_editRadius = nullptr;

private:
    void layOutOverDesktop();
    bool picksCentre() const;
    // True between a press in the overview and its release (sixth direction).
    bool picking_ = false;
};
