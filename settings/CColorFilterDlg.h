// CColorFilterDlg: the settings dialog of the effects that map the picture
// onto two colours: the two-colour filter (mode 1), the gradations (2 to 15),
// the two-colour prints (16 to 18) and the fade-outs (19 to 23).
//
// The whole thumbnail in the overview is the preview; the control "1063" is
// here the second colour's swatch. A colour is written to the profile the
// moment it is chosen, so it stays even when the dialog is cancelled.
#pragma once

#include "CPreviewFilterDlg.h"

#include "FilterValues.h"

#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

using COLORREF = std::uint32_t;

class CColorFilterDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CColorFilterDlg(QWidget* parent = nullptr);
    ~CColorFilterDlg() override;

    double m_dBias = 0.0;  // slider position x 0.01
    COLORREF m_clrFirst = 0;
    COLORREF m_clrSecond = 0;
    BYTE m_byRed1 = 0, m_byGreen1 = 0, m_byBlue1 = 0;
    BYTE m_byRed2 = 0, m_byGreen2 = 0, m_byBlue2 = 0;
    int m_nBase = -1;  // 0 white base, 1 black base, -1 neither radio checked
    int m_nBias = 0;   // slider position, exchanged on OK

    // What the effect commands read after OK.
    ColourFilterValues values() const;

    // The note over the overview (modes 16 to 18), empty in the other modes.
    QString note() const;

    // The preview routines. Colours are given as blue, green, red components
    // (the pixel byte order); the centre is in thumbnail pixels from the
    // top-left corner. Each writes every pixel of dst, of src's size.
    struct PreviewArgs {
        int first[3] = {0, 0, 0};
        int second[3] = {0, 0, 0};
        int cx = 0, cy = 0;
        double bias = 0.0;
    };
    using PreviewRoutine = void (*)(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewTwoColor(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewLeftRightOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewLeftRightOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewTopBottomOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewTopBottomOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewCircleOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewCircleOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewCenterLeftRightOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewCenterLeftRightOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewCenterTopBottomOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewCenterTopBottomOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewSquareOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewSquareOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewFadeRight(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewFadeLeft(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewFadeDown(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewFadeUp(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);
    static void PreviewFadeEdge(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& args);

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    void paintEvent(QPaintEvent* event) override;

    // Reads both colours from the profile, section "color", with the mode's
    // keys and the given defaults, into the COLORREFs and their bytes.
    void readColours(COLORREF firstDefault, COLORREF secondDefault);

    void OnFirstColor();
    void OnSecondColor();

private:
    // The colour button of one side: the picker starts from the profile's
    // value (the shared defaults); after OK the colour goes into the member,
    // its bytes and the profile. A cancelled picker changes nothing.
    void chooseSideColour(bool first);

    QGroupBox* m_groupFirstColor = nullptr;
    QLabel* m_staticBias = nullptr;
    QLineEdit* m_editBias = nullptr;
    QSlider* m_sliderBias = nullptr;
    QGroupBox* m_groupBase = nullptr;
    QWidget* m_wndSwatchSecond = nullptr;
    QWidget* m_wndSwatchFirst = nullptr;
    QGroupBox* groupSecondColor_ = nullptr;
    QPushButton* buttonFirst_ = nullptr;
    QPushButton* buttonSecond_ = nullptr;
    QRadioButton* radioWhite_ = nullptr;
    QRadioButton* radioBlack_ = nullptr;
};
