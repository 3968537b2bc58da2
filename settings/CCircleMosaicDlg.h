// CCircleMosaicDlg (dialog 149, 円形): the circle mosaic's radius R and
// squareness S. After OK the caller reads values().
#pragma once

#include "SliderRows.h"

#include "MosaicValues.h"

class CCircleMosaicDlg : public SliderRowsDlg {
    Q_OBJECT
public:
    explicit CCircleMosaicDlg(QWidget* parent = nullptr);

    int m_nRadius = 0;      // 1066
    int m_nSquareness = 0;  // 1067

    CircleMosaicValues values() const { return {.radius = m_nRadius, .squareness = m_nSquareness}; }

    // On an area whose row 0 is its top row: squares of side 2R + 1 centred
    // on rows 0, 2R, 4R, ... (every other row shifted by R), then discs of
    // radius below R + S centred half a pitch lower and to the right. Every
    // cell takes the mean of the pixels closer than R + S to its centre; a
    // square with none of those inside the area takes the mean of its own
    // part of the area instead of black. False for R below 1.
    static bool PreviewCircleMosaic(const PreviewPixels& src, PreviewPixels& dst, int R, int S);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;

private:
    SliderRow radius_, squareness_;
};
