// CPatternDlg (dialog 185): the seven pattern effects in the hexagon cells of
// the triangular lattice. Modes: 0 円板, 1 球, 2 柄入りの球, 3 丸く盛上げる,
// 4 柄入りの円板, 5 蜂の巣 (spheres with the radius as the cell size, ratio
// 1.1, light at the centre), 6 柄入りの蜂の巣 (raised discs likewise). The
// colour lives in the profile ("color"/"CircleNew", black by default) and is
// written there as soon as it is picked, even when the dialog is then
// cancelled. After OK the caller reads values().
//
// The preview lattice starts at the area's top-left corner, where the
// effect's starts at the picture's bottom-left: the previews run the effects
// on the area stored top row first.
#pragma once

#include "SliderRows.h"

#include "PatternValues.h"

#include <cstdint>

class QGroupBox;
class QPushButton;

class CPatternDlg : public SliderRowsDlg {
    Q_OBJECT
public:
    explicit CPatternDlg(QWidget* parent = nullptr);

    BYTE m_byRed = 0, m_byGreen = 0, m_byBlue = 0;
    int m_nSpacing = 0;     // 1066
    int m_nRadius = 0;      // 1067: the disc radius; the cell size in modes 5 and 6
    int m_nBrightness = 0;  // 1068
    int m_nShading = 0;     // 1069
    int m_nLightPos = 0;    // 1070: 0 中央, 1 左上, 2 上, 3 右上, 4 右下, 5 下, 6 左下 (on the screen)
    std::uint32_t m_clrBack = 0;  // COLORREF, red in the low byte

    PatternCellValues values() const
    {
        return {.red = m_byRed,
                .green = m_byGreen,
                .blue = m_byBlue,
                .spacing = m_nSpacing,
                .radius = m_nRadius,
                .brightness = m_nBrightness,
                .shading = m_nShading,
                .light = m_nLightPos,
                .colour = static_cast<int>(m_clrBack)};
    }

    // The preview routines on an area whose row 0 is its top row. Discs and
    // spheres start from the colour, the others from the area; pixels in no
    // cell keep that start.
    static void PreviewDiscs(const PreviewPixels& src, PreviewPixels& dst, int size, double ratio, BYTE red,
                             BYTE green, BYTE blue);
    static void PreviewSpheres(const PreviewPixels& src, PreviewPixels& dst, int size, int shading, int brightness,
                               double ratio, BYTE red, BYTE green, BYTE blue, int light);
    static void PreviewPatternedSpheres(const PreviewPixels& src, PreviewPixels& dst, int size, int shading,
                                        int brightness, double ratio, BYTE red, BYTE green, BYTE blue, int light);
    static void PreviewRaisedDiscs(const PreviewPixels& src, PreviewPixels& dst, int size, int shading,
                                   int brightness, double ratio);
    static void PreviewPatternedDiscs(const PreviewPixels& src, PreviewPixels& dst, int size, double ratio,
                                      BYTE red, BYTE green, BYTE blue);

    QWidget* colourSwatch() const { return m_wndColorSwatch; }
    void OnColorSet();
    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSpacingReleased();
    void takeColour(std::uint32_t colour);

    SliderRow spacing_, radius_, brightness_, shading_, light_;
    QGroupBox* m_grpBack = nullptr;         // 1206
    QWidget* m_wndColorSwatch = nullptr;    // 1048
    QPushButton* m_btnColor = nullptr;      // 1059
};
