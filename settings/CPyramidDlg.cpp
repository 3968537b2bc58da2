/*
 * Builds the pyramid dialog on the shared slider-row frame and turns its four slider positions
 * into the arguments of the preview routine. The two block-size sliders drive the apex sliders.
 * Their values set the apex ranges at set-up and again each time a size slider is let go, and the
 * preview is recomputed after that. RunPreview passes the positions through PyramidValues and
 * hands the result to PreviewPyramids, which runs the picture's own method on the area. accept
 * copies the positions into the public members the caller reads.
 */
#include "CPyramidDlg.h"

#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"

#include <QGroupBox>
#include <QLabel>
#include <QSlider>

using tone::dluRect;

namespace {

// Adds a static text at a rectangle given in dialog units. The parent owns the label and deletes
// it.
void addLabel(QWidget* parent, const char* text, QRect dlu)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(dluRect(dlu.x(), dlu.y(), dlu.width(), dlu.height()));
}

} // namespace

CPyramidDlg::CPyramidDlg(QWidget* parent) : SliderRowsDlg(parent)
{
    setWindowTitle(QStringLiteral("四角錘"));
    setFixedSize(tone::dluX(301), tone::dluY(229));
    setUpStatics(Variant::Area, dluRect(159, 7, 130, 114), dluRect(7, 7, 144, 114));
    auto* size = new QGroupBox(QStringLiteral("ブロックサイズ"), this);
    size->setGeometry(dluRect(7, 134, 138, 60));
    auto* apex = new QGroupBox(QStringLiteral("中心点"), this);
    apex->setGeometry(dluRect(149, 135, 138, 60));
    width_ = addSliderRow({nullptr, "幅", {13, 150, 14, 8}, "1066", {29, 150, 84, 14}, "1055", {115, 150, 23, 14}});
    length_ = addSliderRow({nullptr, "長さ", {13, 170, 16, 8}, "1067", {29, 170, 84, 14}, "1056", {115, 170, 23, 14}});
    centerX_ = addSliderRow({nullptr, "左", {164, 148, 10, 8}, "1068", {174, 148, 60, 14}, "1057", {248, 148, 23, 14}});
    centerY_ = addSliderRow({nullptr, "下", {164, 168, 10, 8}, "1069", {174, 168, 60, 14}, "1061", {248, 168, 23, 14}});
    // These labels name the right-hand end of the apex sliders; the left-hand labels come with the
    // rows.
    addLabel(this, "右", {236, 148, 10, 8});
    addLabel(this, "上", {236, 168, 10, 8});
    addOkCancel(dluRect(171, 208, 50, 14), dluRect(230, 208, 50, 14));
    // Only a mouse release re-ranges the apex. A keyboard or wheel change to a size slider leaves
    // the apex range as it was.
    onLetGo(width_.slider, this, [this] { OnBlockSizeReleased(); });
    onLetGo(length_.slider, this, [this] { OnBlockSizeReleased(); });
    setEnableControls({button("2"), button("1"), width_.slider, length_.slider, centerX_.slider, centerY_.slider,
                       previewStatic(), overviewStatic()});
}

void CPyramidDlg::OnInitDialog()
{
    SliderRowsDlg::OnInitDialog();
    width_.slider->setRange(1, 50);
    length_.slider->setRange(1, 50);
    const PyramidValues start;
    width_.slider->setValue(start.width);
    length_.slider->setValue(start.length);
    // The apex ranges are set after the size values and before the apex values, so the start apex
    // is clamped against the start block size and not against the default range.
    setApexRanges();
    centerX_.slider->setValue(start.centreX);
    centerY_.slider->setValue(start.centreY);
}

// The apex runs from a quarter to three quarters of the block.
void CPyramidDlg::setApexRanges()
{
    // QSlider clamps the current value into the new range. For example, with width 5 the apex runs
    // from 5 to 15, and an apex of 20 becomes 15.
    centerX_.slider->setRange(width_.slider->value(), 3 * width_.slider->value());
    centerY_.slider->setRange(length_.slider->value(), 3 * length_.slider->value());
}

void CPyramidDlg::OnBlockSizeReleased()
{
    setApexRanges();
    RedrawPreview();
}

void CPyramidDlg::accept()
{
    m_nWidth = width_.slider->value();
    m_nLength = length_.slider->value();
    m_nCenterX = centerX_.slider->value();
    m_nCenterY = centerY_.slider->value();
    SliderRowsDlg::accept();
}

bool CPyramidDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const PyramidValues v{width_.slider->value(), length_.slider->value(), centerX_.slider->value(),
                          centerY_.slider->value()};
    // The block size comes from PyramidValues, derived from the two size positions; the apex
    // positions pass through unchanged.
    return PreviewPyramids(src, dst, v.blockWidth(), v.blockLength(), v.centreX, v.centreY);
}

bool CPyramidDlg::PreviewPyramids(const PreviewPixels& src, PreviewPixels& dst, int BW, int BL, int cx, int cy)
{
    // Blocks narrower than one pixel or shorter than two are rejected before the image is touched.
    // Otherwise, for example, BL 40 with cy 10 puts the apex at stored row 30.
    if (BW < 1 || BL < 2)
        return false;
    // Stored top row first, the effect's bands start at the area's top and
    // its first paint pass runs downward over the upper faces; its apex,
    // counted from the block's stored first row, is BL - cy.
    runImageMethod(src, dst, StoredRows::TopFirst, [=](CFwImage& i) { i.SquarePyramid(BW, BL, cx, BL - cy); });
    return true;
}
