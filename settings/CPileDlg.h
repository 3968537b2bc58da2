// CPileDlg: the pile (modes 0 to 3), random tile (4 to 7) and brightness pile
// (8 to 11) dialog, each in the directions left to right, right to left, top
// to bottom and bottom to top. Every row (or column) is cut into runs of
// random length with a brightness ramp along each run; "光沢あり" lightens,
// "光沢なし" darkens, and either way the lighter end lies where the caption's
// direction points. After OK the caller reads values(); in the random-tile
// modes slider 1067 holds the tile thickness and 1068 the light-dark step.
#pragma once

#include "CPreviewFilterDlg.h"

#include "FilterValues.h"

class QButtonGroup;
class QLabel;

class CPileDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CPileDlg(QWidget* parent = nullptr);

    QLabel* m_staticLength = nullptr;     // 1185
    QLabel* m_staticLightDark = nullptr;  // 1184
    QLabel* m_staticThickness = nullptr;  // 1204
    QLineEdit* m_editThickness = nullptr; // 1057
    QLineEdit* m_editLightDark = nullptr; // 1056
    QLineEdit* m_editLength = nullptr;    // 1055
    QSlider* m_sliderThickness = nullptr; // 1068
    QSlider* m_sliderLightDark = nullptr; // 1067
    QSlider* m_sliderLength = nullptr;    // 1066
    int m_nLength = 0;
    int m_nLightDark = 0;
    int m_nThickness = 0;
    int m_nGloss = -1;

    PileValues values() const
    {
        return {.length = m_nLength, .lightDark = m_nLightDark, .thickness = m_nThickness, .gloss = m_nGloss};
    }
    QButtonGroup* m_groupGloss = nullptr;  // 1059 "光沢あり", 1060 "光沢なし"

    // The routines on src (rows top first), the runs starting at the area's
    // top-left corner after a fresh seed: len the run length bound, step the
    // ramp per pixel, band the rows (or columns) that share one run pattern
    // and take the colour of its first row (or column), flag 1 lightens and 0
    // darkens. Left to right and top to bottom have the ramp's largest value
    // at a run's first pixel, the other two at its last.
    static void PreviewPileLeftToRight(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band,
                                       int flag);
    static void PreviewPileRightToLeft(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band,
                                       int flag);
    static void PreviewPileTopToBottom(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band,
                                       int flag);
    static void PreviewPileBottomToTop(const PreviewPixels& src, PreviewPixels& dst, int len, double step, int band,
                                       int flag);
    // The same with every pixel keeping its own colour.
    static void PreviewBrightnessPileLeftToRight(const PreviewPixels& src, PreviewPixels& dst, int len, double step,
                                                 int band, int flag);
    static void PreviewBrightnessPileRightToLeft(const PreviewPixels& src, PreviewPixels& dst, int len, double step,
                                                 int band, int flag);
    static void PreviewBrightnessPileTopToBottom(const PreviewPixels& src, PreviewPixels& dst, int len, double step,
                                                 int band, int flag);
    static void PreviewBrightnessPileBottomToTop(const PreviewPixels& src, PreviewPixels& dst, int len, double step,
                                                 int band, int flag);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
