/*
 * Builds the hue-gradation dialog for the seven modes held in m_nMode. It has base-hue, interval
 * and side sliders and an area preview beside the overview. OnInitDialog sets ranges and start
 * values, titles the window by mode, hides the side row outside the honeycomb mode and narrows the
 * interval for the turning modes. RunPreview sends mode 6 to PreviewHueHexagon and modes 0 to 5 to
 * PreviewHueGradient. Both recolour each pixel through hueColour, with a hue taken from the
 * pixel's position. accept stores the three slider positions.
 */
#include "CHueGradientDlg.h"

#include "ToneFamily.h"

#include "CFwImage.h"
#include "Numeric.h"
#include "PolygonRegion.h"
#include "effects/TriangleLattice.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

using tone::dluRect;

namespace {

// The hue h (whole degrees) for pixel (blue, green, red) at in, into out.
// The gradients sum the luminance as (0.59 G + 0.11 B) + 0.30 R, the
// honeycomb as (0.30 R + 0.59 G) + 0.11 B.
void hueColour(const BYTE* in, BYTE* out, int h, bool honeycombSum)
{
    const double B = in[0], G = in[1], R = in[2];
    double y = honeycombSum ? 0.30 * R + 0.59 * G + 0.11 * B : 0.59 * G + 0.11 * B + 0.30 * R;
    y = y > 255 ? 255 : (y < 0 ? 0 : y);
    const double cr = 0.7 * R - 0.59 * G - 0.11 * B;
    const double cb = 0.89 * B - (0.59 * G + 0.30 * R);
    double a = std::sqrt(cb * cb + cr * cr);
    a = a > 255 ? 255 : a;
    const double phi = h * platform::kPi * 0.005555555555555556;
    tone::turnedColour(y, a, std::sin(phi), std::cos(phi), out);
}

// trunc(t x a x 0.1 + b), the products left to right.
int hueAt(double t, int a, int b)
{
    // With t = 37, a = 20 and b = -10 this gives trunc(37 x 20 x 0.1 - 10) = 64.
    return platform::truncToInt(t * a * 0.1 + b);
}

// Twice the angle of the centre seen from the pixel, in degrees; 0 at the centre.
double turnAngle(int u, int v)
{
    // The centre pixel takes 0 directly instead of atan2(0, 0).
    if (u == 0 && v == 0)
        return 0;
    // atan2 lies between -pi and pi, so the result runs from -360 to 360; u = v = 1 gives pi/4 x
    // 360/pi = 90.
    return std::atan2(static_cast<double>(u), static_cast<double>(v)) * 360 / platform::kPi;
}

// Indexed by mode 0 to 6; OnInitDialog checks the range before it reads an entry.
const char* const kCaptions[] = {
    "色相グラデーション（水平）",         "色相グラデーション（垂直）", "色相グラデーション（左斜め）",
    "色相グラデーション（同心円）",       "色相グラデーション（回転）", "色相グラデーション（右斜め）",
    "色相グラデーション（正六角形回転）",
};

} // namespace

CHueGradientDlg::CHueGradientDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("色相グラデーション"));
    setFixedSize(tone::dluX(263), tone::dluY(231));
    setUpStatics(Variant::Area, dluRect(126, 7, 130, 115), dluRect(7, 7, 107, 115));
    setWaitCursor(false);
    const struct {
        const char *label, *slider, *edit;
        int y, width;
    } rows[] = {{"基準色相", "1066", "1055", 138, 140}, {"間隔", "1067", "1056", 162, 84}, {"一辺の長さ", "1068", "1057", 184, 84}};
    QSlider* sliders[3];
    QLineEdit* edits[3];
    QLabel* labels[3];
    for (int r = 0; r < 3; ++r) {
        labels[r] = new QLabel(QString::fromUtf8(rows[r].label), this);
        labels[r]->setGeometry(dluRect(7, rows[r].y, 36, 10));
        edits[r] = addEdit(rows[r].edit, dluRect(44 + rows[r].width, rows[r].y, 23, 14));
        edits[r]->setAlignment(Qt::AlignRight);
        sliders[r] = addSlider(rows[r].slider, dluRect(44, rows[r].y, rows[r].width, 14), edits[r]);
        sliders[r]->setTickPosition(QSlider::TicksBothSides);
    }
    labels[2]->setObjectName(QStringLiteral("1211"));
    m_sliderBaseHue = sliders[0], m_sliderInterval = sliders[1], m_sliderSide = sliders[2];
    m_editBaseHue = edits[0], m_editInterval = edits[1], m_editSide = edits[2];
    // The side row's label is kept so OnInitDialog can blank it when the side slider is hidden.
    m_staticSide = labels[2];
    addOkCancel(dluRect(147, 210, 50, 14), dluRect(206, 210, 50, 14));
}

void CHueGradientDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // start(m_nMode) gives the mode's own starting values; the interval first takes the shared
    // default and is replaced below for the turning modes.
    const HueGradientValues start = HueGradientValues::start(m_nMode);
    m_sliderBaseHue->setRange(-180, 180);
    m_sliderBaseHue->setValue(start.baseHue);
    m_sliderInterval->setRange(1, 30);
    m_sliderInterval->setValue(HueGradientValues().interval);
    m_sliderSide->setRange(5, 100);
    m_sliderSide->setValue(start.side);
    // An out-of-range mode keeps the generic title and every row, and RunPreview returns false for
    // it.
    if (m_nMode < 0 || m_nMode > 6)
        return;
    setWindowTitle(QString::fromUtf8(kCaptions[m_nMode]));
    if (m_nMode != 6) {
        m_sliderSide->hide();
        m_editSide->hide();
        // The label's text is cleared while the label itself stays in place.
        m_staticSide->setText(QString());
    }
    // The turning kinds' interval runs 1 to 6.
    if (HueGradientValues::turns(m_nMode)) {
        // The range is set before the value, because a slider clamps its value to the range it has
        // at that moment.
        m_sliderInterval->setRange(1, 6);
        m_sliderInterval->setValue(start.interval);
    }
}

void CHueGradientDlg::accept()
{
    m_nBaseHue = m_sliderBaseHue->value();
    m_nInterval = m_sliderInterval->value();
    m_nSide = m_sliderSide->value();
    CPreviewFilterDlg::accept();
}

bool CHueGradientDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // The sliders are read live; step converts the interval into the rate a for the mode.
    const HueGradientValues v{m_sliderBaseHue->value(), m_sliderInterval->value(), m_sliderSide->value()};
    const int b = v.baseHue;
    if (m_nMode == 6) {
        PreviewHueHexagon(v.step(m_nMode), b, v.side, src, dst);
        return true;
    }
    const CFwImage* image = currentImage();
    if (!image || m_nMode < 0 || m_nMode > 5)
        return false;
    // The area's offset in the picture and the picture's size are passed, so the preview shows its
    // slice of the whole-picture gradation.
    PreviewHueGradient(m_nMode, v.step(m_nMode), b, {m_nPreviewX, m_nPreviewY, image->width, image->height}, src, dst);
    return true;
}

void CHueGradientDlg::PreviewHueGradient(int mode, int a, int b, const Placement& at, const PreviewPixels& src,
                                         PreviewPixels& dst)
{
    dst = src;
    const int halfW = at.width / 2, halfH = at.height / 2;
    for (int y = 0; y < src.height; ++y) {
        // Yb counts picture rows from the bottom and Yt from the top. With height 100, previewY 20
        // and a 30-row area, area row 0 has Yb = 20 + 29 = 49 and Yt = 50.
        const int Yb = at.previewY + (src.height - 1 - y);
        const int Yt = at.height - 1 - Yb;
        for (int x = 0; x < src.width; ++x) {
            const int X = at.previewX + x;
            int h = 0;
            switch (mode) {
            case 0: h = hueAt(Yb, a, b); break;
            case 1: h = hueAt(X, a, b); break;
            // The diagonals add or subtract the two coordinates in double, so large coordinates
            // cannot overflow int.
            case 2: h = hueAt(static_cast<double>(X) + Yb, a, b); break;
            case 5: h = hueAt(static_cast<double>(X) - Yb, a, b); break;
            case 3: {
                // The 64-bit differences keep the squares from overflowing; the distance is then
                // truncated to whole pixels.
                const long long dx = halfW - X, dy = halfH - Yt;
                h = hueAt(platform::truncToInt(std::sqrt(static_cast<double>(dx * dx + dy * dy))), a, b);
                break;
            }
            // Mode 4 turns round the picture's centre: the hue grows with twice the angle, so one
            // full turn spans 720 x a x 0.1 degrees of hue.
            default: h = hueAt(turnAngle(halfW - X, Yt - halfH), a, b); break;
            }
            // false selects the gradients' order of summing the luminance.
            hueColour(src.row(y) + 3 * x, dst.row(y) + 3 * x, h, false);
        }
    }
}

void CHueGradientDlg::PreviewHueHexagon(int a, int b, int e, const PreviewPixels& src, PreviewPixels& dst)
{
    // dst starts as a copy, so pixels outside every cell keep their colour, and so does every
    // pixel when e < 2 or the area is empty.
    dst = src;
    const int aw = src.width, ah = src.height;
    if (e < 2 || aw < 1 || ah < 1)
        return;
    // The lattice of the area itself: rows yb from the bottom.
    const effects::TriangleLattice t(e, aw, ah, 2, 2);
    auto paintCell = [&](int r, int k) {
        const effects::LatticeCell cell = effects::hexagonCell(t, r, k);
        const platform::PolygonRegion region(std::span<const platform::Point>(cell.corners, 6));
        const platform::Point centre = t.rt(r, k);
        // The cell's rows run from corner 0's y to corner 2's y and its columns from corner 1's x
        // to corner 4's x, clipped to the area; region.contains keeps only the pixels inside the
        // six corners.
        for (int yb = cell.corners[0].y; yb <= cell.corners[2].y; ++yb) {
            if (yb < 0 || yb >= ah)
                continue;
            // yb counts from the area's bottom; y is the matching top-down row in the pixel
            // buffers.
            const int y = ah - 1 - yb;
            for (int x = std::max(cell.corners[1].x, 0); x <= cell.corners[4].x && x < aw; ++x) {
                if (!region.contains(x, yb))
                    continue;
                // The hue turns round the cell's centre; true selects the honeycomb's order of
                // summing the luminance.
                const int h = hueAt(turnAngle(centre.x - x, centre.y - yb), a, b);
                hueColour(src.row(y) + 3 * x, dst.row(y) + 3 * x, h, true);
            }
        }
    };
    // Even rows 2n take cells k = 0, 3, 6 and so on; odd rows 2n + 1 take k = 1, 4, 7 and so on.
    if (t.f - 2 > 0)
        for (int n = 0; n < (t.f - 1) / 2; ++n)
            for (int k = 0; k < t.n - 2; k += 3)
                paintCell(2 * n, k);
    if (t.f - 2 > 1)
        for (int n = 0; n < (t.f - 2) / 2; ++n)
            for (int k = 1; k < t.n - 2; k += 3)
                paintCell(2 * n + 1, k);
}
