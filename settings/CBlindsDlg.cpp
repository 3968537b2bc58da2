/*
 * Builds the blinds dialog on the slider-row base, sets its caption and visible rows from m_nMode,
 * and draws its preview through applyBlinds. The constructor adds three slider rows, the stripe
 * width and two strengths; OnInitDialog sets their ranges and BlindsValues defaults, then picks
 * the caption and labels. RunPreview hands the live slider values to PreviewBlinds, which runs
 * applyBlinds on an image built by runImageMethod, while accept copies the values into the members
 * values() returns. m_nMode is read in OnInitDialog and in every preview, so it must hold the mode
 * before the dialog opens.
 */
#include "CBlindsDlg.h"

#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"

#include <QLabel>
#include <QSlider>

using tone::dluRect;

CBlindsDlg::CBlindsDlg(QWidget* parent) : SliderRowsDlg(parent)
{
    setFixedSize(tone::dluX(315), tone::dluY(238));
    setUpStatics(Variant::Area, dluRect(172, 7, 136, 115), dluRect(7, 7, 151, 165));
    width_ = addSliderRow({"1185", "幅", {176, 139, 20, 8}, "1066", {199, 139, 84, 14}, "1055", {285, 139, 23, 14}});
    lightDark1_ =
        addSliderRow({"1184", "明暗", {176, 163, 23, 8}, "1067", {199, 163, 84, 14}, "1056", {285, 163, 23, 14}});
    lightDark2_ =
        addSliderRow({"1204", "明暗", {176, 188, 23, 8}, "1068", {199, 188, 84, 14}, "1057", {285, 188, 23, 14}});
    addOkCancel(dluRect(189, 217, 50, 14), dluRect(248, 217, 50, 14));
    setWaitCursor(false);
}

void CBlindsDlg::OnInitDialog()
{
    SliderRowsDlg::OnInitDialog();
    // Ranges first: a slider's default range would clip a strength below 0 or a width above 99.
    width_.slider->setRange(10, 150);
    lightDark1_.slider->setRange(-255, 255);
    lightDark2_.slider->setRange(-255, 255);
    const BlindsValues start;
    width_.slider->setValue(start.stripeWidth);
    lightDark1_.slider->setValue(start.lightDark1);
    lightDark2_.slider->setValue(start.lightDark2);
    // The single diagonals close with a half-width bracket.
    static const char* const kCaptions[] = {"ブラインド（横方向）", "ブラインド（縦方向）", "ブラインド（左斜め)",
                                            "ブラインド（右斜め)",  "ブラインド（縦横)",    "ブラインド（両斜め)"};
    // A mode outside 0 to 5 keeps the default caption, both rows and their labels.
    if (m_nMode < 0 || m_nMode > 5)
        return;
    setWindowTitle(QString::fromUtf8(kCaptions[m_nMode]));
    // Modes 0 to 3 have one stripe direction, so the second row is hidden, though accept and the
    // preview still read its slider.
    if (m_nMode <= 3) {
        lightDark2_.setVisible(false);
        lightDark1_.label->setText(QStringLiteral("明暗"));
    } else {
        lightDark1_.label->setText(QStringLiteral("明暗１"));
        lightDark2_.label->setText(QStringLiteral("明暗２"));
    }
}

void CBlindsDlg::accept()
{
    m_nStripeWidth = width_.slider->value();
    m_nLightDark1 = lightDark1_.slider->value();
    m_nLightDark2 = lightDark2_.slider->value();
    SliderRowsDlg::accept();
}

bool CBlindsDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // Reads the sliders, not the members, so the preview shows values before OK.
    return PreviewBlinds(m_nMode, src, dst,
                         {width_.slider->value(), lightDark1_.slider->value(), lightDark2_.slider->value()});
}

bool CBlindsDlg::PreviewBlinds(int mode, const PreviewPixels& src, PreviewPixels& dst, const BlindsValues& values)
{
    // On false, dst is left untouched.
    if (mode < 0 || mode > 5 || values.stripeWidth < 1)
        return false;
    // Stored bottom row first, the effects' phases are the preview's.
    runImageMethod(src, dst, StoredRows::BottomFirst, [&](CFwImage& i) { applyBlinds(i, mode, values); });
    return true;
}
