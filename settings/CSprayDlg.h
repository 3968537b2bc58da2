// CSprayDlg: the settings dialog of the 29 spray-family effects, told apart
// by m_nMode (0 to 28). The mode sets the caption, the first slider's label,
// range and start, whether the second slider or the drawing colour is
// offered, and the preview routine. After OK the command reads m_nRadius
// and, by mode, m_nAngle or m_crColor (values() gives all three as the
// command rows read them).
//
// The preview routines work on the area as the screen shows it (top row
// first) and reseed the shared generator with 0, so the same area and values
// give the same preview. Source and target may be the same object.
#pragma once

#include "CPreviewFilterDlg.h"
#include "SprayValues.h"

#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

class CSprayDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CSprayDlg(QWidget* parent = nullptr);
    ~CSprayDlg() override;

    // Drawing colour of modes 19 to 21, red in the low byte.
    std::uint32_t m_crColor = 0xFFFFFF;
    // Position of slider "1066" after OK.
    int m_nRadius = 0;
    // Position of slider "1067" after OK; 0 in the modes that hide it.
    int m_nAngle = 0;

    // m_nRadius, m_nAngle, m_crColor.
    SprayValues values() const;

    // Picks the drawing colour of modes 19 to 21 (button "1225").
    void OnColorButton();

    // ---- Preview routines, one per mode --------------------------------------
    static void PreviewSprayUniform(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewCutGlass(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewBlockGlass(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewSandPainting(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewSprayHorizontal(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewSprayVertical(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewSprayRisingRight(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewSprayRisingLeft(const PreviewPixels& src, PreviewPixels& dst, int radius);
    // angle in degrees, -90 to 90; positive slopes upwards to the right.
    static void PreviewSprayAtAngle(const PreviewPixels& src, PreviewPixels& dst, int radius, int angle);
    static void PreviewLineHorizontal(const PreviewPixels& src, PreviewPixels& dst, int longest);
    static void PreviewLineVertical(const PreviewPixels& src, PreviewPixels& dst, int longest);
    static void PreviewOilPainting(const PreviewPixels& src, PreviewPixels& dst, int radius, int roughness);
    static void PreviewRandomHorizontal(const PreviewPixels& src, PreviewPixels& dst, int longest, int band);
    static void PreviewRandomVertical(const PreviewPixels& src, PreviewPixels& dst, int longest, int band);
    static void PreviewCutGlassHorizontal(const PreviewPixels& src, PreviewPixels& dst, int size);
    static void PreviewCutGlassVertical(const PreviewPixels& src, PreviewPixels& dst, int size);
    static void PreviewNoiseColor(const PreviewPixels& src, PreviewPixels& dst, int amount);
    static void PreviewNoiseGray(const PreviewPixels& src, PreviewPixels& dst, int amount);
    static void PreviewEdgesShaded(const PreviewPixels& src, PreviewPixels& dst, int threshold, int offset);
    static void PreviewEdgesInColor(const PreviewPixels& src, PreviewPixels& dst, int threshold,
                                    std::uint32_t colour);
    static void PreviewSandOnWhite(const PreviewPixels& src, PreviewPixels& dst, int radius, std::uint32_t colour);
    static void PreviewSandOnBlack(const PreviewPixels& src, PreviewPixels& dst, int radius, std::uint32_t colour);
    static void PreviewPearl(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewHaze(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewDull(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewSoftGlow(const PreviewPixels& src, PreviewPixels& dst, int radius);
    static void PreviewSprayOutline(const PreviewPixels& src, PreviewPixels& dst, int radius, int sensitivity);
    static void PreviewEdgesInOwnColor(const PreviewPixels& src, PreviewPixels& dst, int threshold);
    static void PreviewSprayWhite(const PreviewPixels& src, PreviewPixels& dst, int radius);

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;
    void accept() override;

    QGroupBox* m_wndColorGroup = nullptr;
    QWidget* m_wndColorSwatch = nullptr;
    QLabel* m_wndRadiusLabel = nullptr;
    QLabel* m_wndAngleLabel = nullptr;
    QSlider* m_sliderAngle = nullptr;
    QLineEdit* m_editAngle = nullptr;
    QSlider* m_sliderRadius = nullptr;
    QLineEdit* m_editRadius = nullptr;
    QPushButton* m_pColorButton = nullptr;
};
