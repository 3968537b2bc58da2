/*
 * Builds the circle-mosaic dialog with radius and squareness rows and previews the mosaic on the
 * area. RunPreview passes the live sliders to PreviewCircleMosaic. It paints a grid of flat
 * squares, then a shifted grid of flat discs. accept copies both sliders for values().
 */
#include "CCircleMosaicDlg.h"

#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"
#include "effects/ShadedCells.h"

#include <QSlider>

using tone::dluRect;

CCircleMosaicDlg::CCircleMosaicDlg(QWidget* parent) : SliderRowsDlg(parent)
{
    setWindowTitle(QStringLiteral("円形"));
    setFixedSize(tone::dluX(354), tone::dluY(246));
    setUpStatics(Variant::Area, dluRect(193, 7, 154, 138), dluRect(7, 7, 174, 199));
    radius_ = addSliderRow({nullptr, "半径", {184, 164, 20, 8}, "1066", {206, 161, 114, 14}, "1055", {324, 161, 23, 14}});
    squareness_ =
        addSliderRow({nullptr, "四角さ", {237, 189, 24, 8}, "1067", {262, 186, 58, 14}, "1056", {324, 186, 23, 14}});
    addOkCancel(dluRect(239, 225, 50, 14), dluRect(297, 225, 50, 14));
}

void CCircleMosaicDlg::OnInitDialog()
{
    SliderRowsDlg::OnInitDialog();
    radius_.slider->setRange(3, 100);
    squareness_.slider->setRange(0, 50);
    const CircleMosaicValues start;
    radius_.slider->setValue(start.radius);
    squareness_.slider->setValue(start.squareness);
}

void CCircleMosaicDlg::accept()
{
    m_nRadius = radius_.slider->value();
    m_nSquareness = squareness_.slider->value();
    SliderRowsDlg::accept();
}

bool CCircleMosaicDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    return PreviewCircleMosaic(src, dst, radius_.slider->value(), squareness_.slider->value());
}

bool CCircleMosaicDlg::PreviewCircleMosaic(const PreviewPixels& src, PreviewPixels& dst, int R, int S)
{
    using namespace shaded_cells;
    if (R < 1)
        return false;
    // Stored top row first: a stored row is the area's row on the screen,
    // the cells' means read the background and paint the display.
    runImageMethod(src, dst, StoredRows::TopFirst, [R, S](CFwImage& image) {
        const int P = 2 * R;
        // Kept in long long so reach x reach is not formed in int.
        const long long reach = static_cast<long long>(R) + S;
        const Runs disc = discRuns(R, reach * reach);
        const Runs square = squareRuns(R);
        // Centres run a pitch past the far edges, so cells that only overlap the area still get
        // painted. With R = 4, P = 8: square rows are 0, 8, 16, and every other row starts at x =
        // -4 instead of 0.
        for (int cy = 0; cy < image.height + P; cy += P)
            for (int cx = (cy / P) % 2 == 0 ? -R : 0; cx < image.width + P; cx += P) {
                Mean mean = cellMean(image, cx, cy, disc);
                // A disc with no pixel inside the area falls back to the square's own mean.
                if (mean.count == 0)
                    mean = cellMean(image, cx, cy, square);
                paintFlat(image, cx, cy, square, mean);
            }
        // Discs sit half a pitch lower, on rows R, 3R and so on. For R = 4, row 4 starts at x = 0
        // and row 12 at x = 4.
        for (int cy = R; cy < image.height + P; cy += P)
            for (int cx = (cy / P) % 2 == 0 ? 0 : R; cx < image.width + P; cx += P)
                paintFlat(image, cx, cy, disc, cellMean(image, cx, cy, disc));
    });
    return true;
}
