// CWashiDlg (dialog 181): the washi paper. After OK the caller reads
// values() (the rank is the hidden rank slider's).
//
// The rank slider is not shown; it follows the radius: every change of the
// radius (by mouse or keyboard) sets its range to the window's 0 to n - 1 and
// its position to the median n / 2, so the rank always indexes the window.
#pragma once

#include "CPreviewFilterDlg.h"

#include "ArtValues.h"

class CWashiDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CWashiDlg(QWidget* parent = nullptr);

    QSlider* m_sliderRoughness = nullptr;  // 1068
    QSlider* m_sliderRank = nullptr;       // 1067, hidden
    QSlider* m_sliderRadius = nullptr;     // 1066
    QLineEdit* m_editRoughness = nullptr;  // 1057
    QLineEdit* m_editRank = nullptr;       // 1056, hidden
    QLineEdit* m_editRadius = nullptr;     // 1055
    int m_nRadius = 0;
    int m_nRank = 0;
    int m_nRoughness = 0;

    WashiValues values() const { return {.radius = m_nRadius, .rank = m_nRank, .roughness = m_nRoughness}; }

    // The uniform scatter of roughness a (the random draws from the area's
    // top-left pixel), then per channel the rank-th value of the sorted
    // (2r + 1)^2 window. False (area unprocessed) when the rank lies outside
    // the window or a is below 1.
    static bool PreviewWashi(const PreviewPixels& src, PreviewPixels& dst, int r, int rank, int a);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;

private:
    void followRadius();
};
