/*
 * Builds the button-relief dialog with three slider rows and previews the relief on the whole
 * overview. OnInitDialog fits the overview to the picture and sizes the edge slider from it.
 * RunPreview scales the edge to overview pixels, and PreviewButton runs the image's Button effect
 * on the thumbnail. accept copies all three sliders for values().
 */
#include "CButtonReliefDlg.h"

#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"
#include "Numeric.h"

#include <QSlider>

using tone::dluRect;

CButtonReliefDlg::CButtonReliefDlg(QWidget* parent) : SliderRowsDlg(parent)
{
    setWindowTitle(QStringLiteral("ボタン"));
    setFixedSize(tone::dluX(335), tone::dluY(190));
    setUpStatics(Variant::WholeOverview, dluRect(18, 17, 144, 165));
    height_ = addSliderRow(
        {nullptr, "ボタンの高さ", {168, 52, 48, 8}, "1066", {218, 49, 84, 14}, "1055", {304, 49, 23, 14}});
    leftRight_ = addSliderRow(
        {nullptr, "左右の明るさ", {168, 76, 48, 8}, "1067", {218, 73, 84, 14}, "1056", {304, 73, 23, 14}});
    topBottom_ = addSliderRow(
        {nullptr, "上下の明るさ", {168, 98, 48, 8}, "1068", {218, 95, 84, 14}, "1057", {304, 95, 23, 14}});
    addOkCancel(dluRect(218, 169, 50, 14), dluRect(277, 169, 50, 14));
}

void CButtonReliefDlg::OnInitDialog()
{
    SliderRowsDlg::OnInitDialog();
    const CFwImage* image = currentImage();
    // Without a picture, the overview and the sliders keep their constructed sizes and ranges.
    if (!image || image->width < 1 || image->height < 1)
        return;
    // The picture's proportions: products first, then the division.
    const long long W = image->width, H = image->height;
    const long long w = overviewStatic()->width(), h = overviewStatic()->height();
    // The longer side fills the overview: a 400 x 200 picture in a 144-wide overview gets a height
    // of 144 x 200 / 400 = 72.
    if (W > H)
        moveOverview(QRect(15, 15, static_cast<int>(w), static_cast<int>(H * w / W)));
    else
        moveOverview(QRect(15, 15, static_cast<int>(W * h / H), static_cast<int>(h)));
    const int shorter = W > H ? image->height : image->width;
    // The edge can reach half the shorter side: 0 to 100 for that 400 x 200 picture.
    height_.slider->setRange(0, shorter / 2);
    leftRight_.slider->setRange(-255, 255);
    topBottom_.slider->setRange(-255, 255);
    const auto start = ButtonReliefValues::openingFor(image->width, image->height);
    height_.slider->setValue(start.edge);
    leftRight_.slider->setValue(start.leftRight);
    topBottom_.slider->setValue(start.topBottom);
}

void CButtonReliefDlg::accept()
{
    m_nHeight = height_.slider->value();
    m_nLeftRight = leftRight_.slider->value();
    m_nTopBottom = topBottom_.slider->value();
    SliderRowsDlg::accept();
}

bool CButtonReliefDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // The edge in overview pixels: the product in double, truncated.
    const int edge = platform::truncToInt(height_.slider->value() * static_cast<double>(overviewScale()));
    // Only the edge is scaled. The two brightness amounts pass through as set.
    PreviewButton(src, dst, {edge, leftRight_.slider->value(), topBottom_.slider->value()});
    return true;
}

void CButtonReliefDlg::PreviewButton(const PreviewPixels& src, PreviewPixels& dst, const ButtonReliefValues& values)
{
    runImageMethod(src, dst, StoredRows::BottomFirst,
                   [&](CFwImage& i) { i.Button(values.edge, values.leftRight, values.topBottom); });
}
