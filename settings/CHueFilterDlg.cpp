/*
 * Builds the single-hue filter dialog: a whole-picture overview that carries the preview, and one
 * hue slider from -180 to 180 echoed in an edit. OnInitDialog fits the overview to the picture's
 * proportions. RunPreview recolours the overview's pixels through PreviewHue, and accept stores
 * the slider's position.
 */
#include "CHueFilterDlg.h"

#include "ToneFamily.h"

#include "CFwImage.h"
#include "Numeric.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

using tone::dluRect;

CHueFilterDlg::CHueFilterDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("カラーフィルタ（単一色相）"));
    setFixedSize(tone::dluX(179), tone::dluY(267));
    setUpStatics(Variant::WholeOverview, dluRect(14, 7, 142, 168));
    auto* label = new QLabel(QStringLiteral("色相"), this);
    label->setGeometry(dluRect(18, 213, 18, 10));
    m_editHue = addEdit("1055", dluRect(127, 213, 23, 14));
    m_editHue->setAlignment(Qt::AlignRight);
    m_sliderHue = addSlider("1066", dluRect(37, 213, 89, 14), m_editHue);
    addOkCancel(dluRect(38, 246, 50, 14), dluRect(96, 246, 50, 14));
}

void CHueFilterDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    m_sliderHue->setRange(-180, 180);
    m_sliderHue->setValue(HueFilterValues().hue);
    const CFwImage* image = currentImage();
    QWidget* overview = overviewStatic();
    // With no image, or with an empty one, the overview keeps its frame, and no division by a zero
    // size happens.
    if (!image || image->width < 1 || image->height < 1)
        return;
    // The picture's proportions at (30, 30): products first, then the division.
    const long long W = image->width, H = image->height, w = overview->width(), h = overview->height();
    // The longer side fills the frame. A 400 x 300 picture in a 140 x 160 frame gets 140 x (300 x
    // 140 / 400) = 140 x 105.
    if (H < W)
        moveOverview(QRect(30, 30, static_cast<int>(w), static_cast<int>(H * w / W)));
    else
        moveOverview(QRect(30, 30, static_cast<int>(W * h / H), static_cast<int>(h)));
}

void CHueFilterDlg::accept()
{
    m_nHue = m_sliderHue->value();
    CPreviewFilterDlg::accept();
}

bool CHueFilterDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    PreviewHue(src, dst, m_sliderHue->value());
    return true;
}

void CHueFilterDlg::PreviewHue(const PreviewPixels& src, PreviewPixels& dst, int p)
{
    // pi x p / 180 turns the slider's degrees into radians; the sine and cosine are taken once for
    // all pixels.
    const double a = platform::kPi * p * 0.005555555555555556;
    const double sinA = std::sin(a), cosA = std::cos(a);
    dst = src;
    // Pixels are three bytes in blue, green, red order; a trailing partial pixel keeps its copied
    // value.
    for (std::size_t i = 0; i + 2 < src.bgr.size(); i += 3) {
        const double B = src.bgr[i], G = src.bgr[i + 1], R = src.bgr[i + 2];
        double y = 0.30 * R + (0.59 * G + 0.11 * B);
        y = y > 255 ? 255 : (y < 0 ? 0 : y);
        const double c1 = 0.7 * R - 0.59 * G - 0.11 * B;
        const double c2 = 0.89 * B - (0.59 * G + 0.30 * R);
        // Only the luminance y and the colourfulness c reach turnedColour, together with the
        // slider's angle, so the pixel's own hue plays no part in the output.
        double c = std::sqrt(c2 * c2 + c1 * c1);
        c = c > 255 ? 255 : c;
        tone::turnedColour(y, c, sinA, cosA, &dst.bgr[i]);
    }
}
