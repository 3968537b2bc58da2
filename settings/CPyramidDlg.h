// CPyramidDlg (dialog 161, 四角錘): diamond blocks in offset rows, each cut
// into four faces at the apex and every face refilled with its own sorted
// values. Width and length count in quarters of the block's pixels; the apex
// sliders run from a quarter to three quarters of the block, from the left
// and from the bottom, and follow the block size when it is let go. The
// controls are disabled while the preview computes. After OK the caller reads
// values().
#pragma once

#include "SliderRows.h"

#include "MosaicValues.h"

class CPyramidDlg : public SliderRowsDlg {
    Q_OBJECT
public:
    explicit CPyramidDlg(QWidget* parent = nullptr);

    int m_nWidth = 0;    // 1066
    int m_nLength = 0;   // 1067
    int m_nCenterX = 0;  // 1068
    int m_nCenterY = 0;  // 1069

    PyramidValues values() const
    {
        return {.width = m_nWidth, .length = m_nLength, .centreX = m_nCenterX, .centreY = m_nCenterY};
    }

    // Blocks BW x BL pixels with the apex cx from the block's left and cy up
    // from its bottom, on an area whose row 0 is its top row; the rows of
    // blocks start at the area's top. False (nothing computed) for a block
    // under 1 x 2 pixels.
    static bool PreviewPyramids(const PreviewPixels& src, PreviewPixels& dst, int BW, int BL, int cx, int cy);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;

private:
    void OnBlockSizeReleased();
    void setApexRanges();

    SliderRow width_, length_, centerX_, centerY_;
};
