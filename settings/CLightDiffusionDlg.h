// The four light-diffusion dialogs (cloud, line, cross, snow). Each pixel with
// a channel at or above the threshold spreads its light up to the radius, over
// the whole disc (cloud) or along one to three streaks through it; a
// neighbour's channel takes the larger of its own value and the light, which
// falls linearly from the source's channel to the neighbour's own.
//
// They are the frame's slow dialogs: the preview runs only while "プレビュー"
// is ticked, with the controls disabled and the progress bar counting the
// area's rows. Ticking the box shows the bar but does not recompute; the next
// paint does. After OK the caller reads values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "LightValues.h"

#include <span>
#include <vector>

class CLightDiffusionDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    QProgressBar* m_progress = nullptr;  // 1186
    QCheckBox* m_chkPreview = nullptr;   // 1192
    QSlider* m_sliderRadius = nullptr;   // 1066
    QSlider* m_sliderThreshold = nullptr;  // the last slider

    // The spreading on src (rows top first). angles: the streaks in degrees
    // as the screen counts them (rows downward, so a streak rising to the
    // right has a negative angle); empty: the whole disc. The bar, when
    // given, is stepped once per row before the row's sources.
    static void SpreadLight(const PreviewPixels& src, PreviewPixels& dst, int radius, std::span<const int> angles,
                            int threshold, QProgressBar* progress = nullptr);

protected:
    struct Layout {
        const char* caption;
        int width, height;             // the dialog, in dialog units
        QRect preview, overview;       // in dialog units
        std::vector<const char*> labels;  // from 1066 upward, the threshold's last
        std::vector<int> starts;          // the angles' start positions
    };
    explicit CLightDiffusionDlg(const Layout& layout, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;

    // The angle sliders' positions, from 1067 upward.
    std::vector<int> anglePositions() const;

private:
    void OnPreviewCheck();
    void placeProgressBar();

    QRect progressPlace_;  // the template's, in pixels
    std::vector<QSlider*> angleSliders_;
    std::vector<int> angleStarts_;
};

class CCloudDlg : public CLightDiffusionDlg {
    Q_OBJECT
public:
    explicit CCloudDlg(QWidget* parent = nullptr);
    int m_nRadius = 0;
    int m_nThreshold = 0;
    CloudLightValues values() const { return {m_nRadius, m_nThreshold}; }
    static void PreviewCloud(const PreviewPixels& src, PreviewPixels& dst, int radius, int threshold,
                             QProgressBar* progress = nullptr);
    void accept() override;
};

class CLineLightDlg : public CLightDiffusionDlg {
    Q_OBJECT
public:
    explicit CLineLightDlg(QWidget* parent = nullptr);
    int m_nRadius = 0;
    int m_nAngle = 0;
    int m_nThreshold = 0;
    LineLightValues values() const { return {m_nRadius, m_nAngle, m_nThreshold}; }
    static void PreviewLine(const PreviewPixels& src, PreviewPixels& dst, int radius, int angle, int threshold,
                            QProgressBar* progress = nullptr);
    void accept() override;
};

class CCrossLightDlg : public CLightDiffusionDlg {
    Q_OBJECT
public:
    explicit CCrossLightDlg(QWidget* parent = nullptr);
    int m_nRadius = 0;
    int m_nAngle1 = 0;
    int m_nAngle2 = 0;
    int m_nThreshold = 0;
    CrossLightValues values() const { return {m_nRadius, m_nAngle1, m_nAngle2, m_nThreshold}; }
    static void PreviewCross(const PreviewPixels& src, PreviewPixels& dst, int radius, int angle1, int angle2,
                             int threshold, QProgressBar* progress = nullptr);
    void accept() override;
};

class CSnowLightDlg : public CLightDiffusionDlg {
    Q_OBJECT
public:
    explicit CSnowLightDlg(QWidget* parent = nullptr);
    int m_nRadius = 0;
    int m_nAngle1 = 0;
    int m_nAngle2 = 0;
    int m_nAngle3 = 0;
    int m_nThreshold = 0;
    SnowLightValues values() const { return {m_nRadius, m_nAngle1, m_nAngle2, m_nAngle3, m_nThreshold}; }
    static void PreviewSnow(const PreviewPixels& src, PreviewPixels& dst, int radius, int angle1, int angle2,
                            int angle3, int threshold, QProgressBar* progress = nullptr);
    void accept() override;
};
