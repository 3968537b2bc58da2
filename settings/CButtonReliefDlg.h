// CButtonReliefDlg (dialog 180): the raised-button relief. Bands along the
// edges: the left one lightened by the left-right amount and the right one
// darkened by it, the top one lightened by the top-bottom amount and the
// bottom one darkened, each corner split on its diagonal. The effect is shown
// on the whole overview, which takes the picture's proportions at (15, 15);
// the band there is the edge scaled to the overview. After OK the caller
// reads values() (the edge in image pixels).
#pragma once

#include "SliderRows.h"

#include "PatternValues.h"

class CButtonReliefDlg : public SliderRowsDlg {
    Q_OBJECT
public:
    explicit CButtonReliefDlg(QWidget* parent = nullptr);

    int m_nHeight = 0;     // 1066
    int m_nLeftRight = 0;  // 1067
    int m_nTopBottom = 0;  // 1068

    ButtonReliefValues values() const
    {
        return {.edge = m_nHeight, .leftRight = m_nLeftRight, .topBottom = m_nTopBottom};
    }

    // The relief with an edge of e pixels on a thumbnail whose row 0 is its
    // top row: e columns on the left and e rows at the bottom, e - 1 on the
    // right and at the top, as the full-size effect has them.
    static void PreviewButton(const PreviewPixels& src, PreviewPixels& dst, const ButtonReliefValues& values);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;

private:
    SliderRow height_, leftRight_, topBottom_;
};
