// CLightSourceDlg: the dialog of the effects that paint with one colour: a
// light added as a sphere (mode 0) or as a cross laser (mode 1), placed by a
// press in the overview and the release where the light goes, and a picture
// frame (mode 2). Each mode's colour lives in the profile ("color"/
// "Light1_kyu", "Light1_cross", "Light1_gaku", white by default). The effect
// is shown on the whole thumbnail. After OK the caller reads
// values().
#pragma once

#include "CPreviewFilterDlg.h"

#include "ArtValues.h"
#include "LightFamily.h"

class QGroupBox;
class QLabel;
class QPushButton;

class CLightSourceDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    using COLORREF = light_family::COLORREF;

    explicit CLightSourceDlg(QWidget* parent = nullptr);

    int m_nLightX = 0;  // picture column of the light's centre
    int m_nLightY = 0;  // picture row, counted upward from the bottom row
    BYTE m_byRed = 0, m_byGreen = 0, m_byBlue = 0;
    QGroupBox* m_groupColor = nullptr;   // 1204
    QLabel* m_staticSize = nullptr;      // 1185
    QLabel* m_staticSpread = nullptr;    // 1184
    QLineEdit* m_editSize = nullptr;     // 1055
    QLineEdit* m_editSpread = nullptr;   // 1056
    QWidget* m_wndColorSwatch = nullptr; // 1048
    QSlider* m_sliderSpread = nullptr;   // 1067
    QSlider* m_sliderSize = nullptr;     // 1066
    QPushButton* m_buttonColor = nullptr;  // 1057
    int m_nSize = 0;    // core radius, or the frame's width in mode 2
    int m_nSpread = 0;  // where the light has faded into the picture
    COLORREF m_clrLight = 0;

    LightSourceValues values() const
    {
        return {.size = m_nSize,
                .spread = m_nSpread,
                .x = m_nLightX,
                .y = m_nLightY,
                .colour = m_byRed | (m_byGreen << 8) | (m_byBlue << 16)};
    }

    // The routines on a block whose rows are stored top first; (cx, cy) and
    // the rows they count run upward from the block's bottom row. Pixels
    // nearer than size take the colour; up to spread the colour fades into
    // the pixel's own.
    static void PreviewLightSphere(const PreviewPixels& src, PreviewPixels& dst, int cx, int cy, int spread, int size,
                                   BYTE red, BYTE green, BYTE blue);
    // As the sphere with the distance sqrt|dx^2 - dy^2|: an X along the
    // diagonals.
    static void PreviewLightCrossLaser(const PreviewPixels& src, PreviewPixels& dst, int cx, int cy, int spread,
                                       int size, BYTE red, BYTE green, BYTE blue);
    // Bands of the colour: f columns on the left, f rows at the bottom, f - 1
    // on the right and at the top.
    static void PreviewPictureFrame(const PreviewPixels& src, PreviewPixels& dst, int f, BYTE red, BYTE green,
                                    BYTE blue);

    void OnColorSet();
    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setColour(COLORREF colour);
    bool pressed_ = false;
};
