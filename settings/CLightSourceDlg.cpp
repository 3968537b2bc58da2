/*
 * Builds and runs the one-colour light dialog. The constructor lays out the size and spread
 * sliders with their edits, the colour group and the OK and Cancel buttons. OnInitDialog then
 * retitles these for m_nMode, loads that mode's colour and fits the slider ranges to the current
 * image. RunPreview scales the picture-space position and slider values by the overview scale and
 * hands them to one of three static routines; the sphere and the laser share the lightSource
 * template. A left press and release in the overview move the light and redraw, and accept copies
 * the sliders into m_nSize and m_nSpread, which values() reports.
 */
#include "CLightSourceDlg.h"

#include "ToneFamily.h"

#include "CFwImage.h"
#include "ColorRef.h"
#include "ColourChooser.h"
#include "Numeric.h"
#include "Profile.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <cstdlib>

using tone::dluRect;

namespace {

// Per-mode texts, indexed by m_nMode 0 to 2: the caption, the size label, the colour group's title
// and the profile key under which that mode's colour is kept.
struct ModeText {
    const char* caption;
    const char* sizeLabel;
    const char* group;
    const char* key;
};

const ModeText kModes[] = {
    {"光源を追加（球体）", "光源の大きさ", "光源の色", "Light1_kyu"},
    {"光源を追加（クロスレーザー）", "光源の大きさ", "光源の色", "Light1_cross"},
    {"額縁", "額縁の幅", "額縁の色", "Light1_gaku"},
};

// Both light routines: the squared distance the shape measures, from the
// column and row offsets.
template <class Distance2>
void lightSource(const PreviewPixels& src, PreviewPixels& dst, int cx, int cy, int spread, int size, BYTE red,
                 BYTE green, BYTE blue, Distance2 distance2)
{
    dst = src;
    // Listed blue, green, red so that colour[ch] pairs with byte ch of a pixel, which is stored in
    // that order.
    const int colour[3] = {blue, green, red};
    const int c = spread, d = size;
    // A pixel nearer than size takes the colour, one from size up to spread mixes the two, and one
    // beyond keeps the copy made above. The mix is reached only when size <= u < spread, so span
    // is positive there; if spread <= size there is no fade at all.
    const double span = c - d;
    for (int y = 0; y < src.height; ++y) {
        // Flips the row so dy counts upward from the bottom row, as cy does; long long keeps the
        // squared offsets from overflowing int.
        const long long dy = static_cast<long long>(src.height - 1 - y) - cy;
        const BYTE* a = src.row(y);
        BYTE* o = dst.row(y);
        for (int k = 0; k < src.width; ++k, a += 3, o += 3) {
            const long long dx = static_cast<long long>(k) - cx;
            const double u = std::sqrt(static_cast<double>(distance2(dx, dy)));
            if (d - u > 0) {
                for (int ch = 0; ch < 3; ++ch)
                    o[ch] = static_cast<BYTE>(colour[ch]);
            } else if (c - u > 0) {
                // Linear fade: with size 10, spread 30 and u = 20, span is 20 and each weight is
                // 0.5, so a channel of 100 under a colour of 200 becomes 150; at u = 10 the pixel
                // is all colour, and near u = 30 it is nearly all its own.
                for (int ch = 0; ch < 3; ++ch)
                    o[ch] = platform::toByte(a[ch] * (u - d) / span + colour[ch] * (c - u) / span);
            }
        }
    }
}

} // namespace

// Geometry is given in dialog units through tone::dluX, dluY and dluRect, and each slider is
// created together with the edit beside it. The title and labels set here are replaced in
// OnInitDialog when m_nMode is 0, 1 or 2.
CLightSourceDlg::CLightSourceDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("光源"));
    setFixedSize(tone::dluX(337), tone::dluY(216));
    setUpStatics(Variant::WholeOverview, dluRect(7, 7, 150, 168));
    m_staticSize = new QLabel(QStringLiteral("光源の大きさ"), this);
    m_staticSize->setObjectName(QStringLiteral("1185"));
    m_staticSize->setGeometry(dluRect(175, 20, 80, 10));
    m_editSize = addEdit("1055", dluRect(300, 32, 30, 14));
    m_editSize->setAlignment(Qt::AlignRight);
    m_sliderSize = addSlider("1066", dluRect(175, 32, 120, 14), m_editSize);
    m_staticSpread = new QLabel(QStringLiteral("拡散範囲"), this);
    m_staticSpread->setObjectName(QStringLiteral("1184"));
    m_staticSpread->setGeometry(dluRect(175, 56, 80, 10));
    m_editSpread = addEdit("1056", dluRect(300, 68, 30, 14));
    m_editSpread->setAlignment(Qt::AlignRight);
    m_sliderSpread = addSlider("1067", dluRect(175, 68, 120, 14), m_editSpread);
    m_groupColor = new QGroupBox(QStringLiteral("光源の色"), this);
    m_groupColor->setObjectName(QStringLiteral("1204"));
    m_groupColor->setGeometry(dluRect(175, 94, 150, 62));
    m_wndColorSwatch = new light_family::ColourSwatch(m_clrLight, this);
    m_wndColorSwatch->setGeometry(dluRect(185, 108, 38, 39));
    m_buttonColor = new QPushButton(QStringLiteral("カラー設定"), this);
    m_buttonColor->setObjectName(QStringLiteral("1057"));
    m_buttonColor->setGeometry(dluRect(240, 120, 60, 14));
    connect(m_buttonColor, &QPushButton::clicked, this, [this] { OnColorSet(); });
    addOkCancel(dluRect(220, 195, 50, 14), dluRect(276, 195, 50, 14));
}

void CLightSourceDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // An m_nMode outside 0 to 2 keeps the constructor's texts and colour and shows both sliders.
    const bool known = m_nMode >= 0 && m_nMode <= 2;
    if (known) {
        const ModeText& t = kModes[m_nMode];
        setWindowTitle(QString::fromUtf8(t.caption));
        m_staticSize->setText(QString::fromUtf8(t.sizeLabel));
        m_groupColor->setTitle(QString::fromUtf8(t.group));
        // The frame has no fade, so its spread controls are hidden; the spread slider still exists
        // and accept still reads it.
        if (m_nMode == 2) {
            m_sliderSpread->hide();
            m_editSpread->hide();
            m_staticSpread->hide();
        }
        // The stored value goes through setColour, which drops everything above the low 24 bits.
        setColour(static_cast<COLORREF>(platform::profile().getInt("color", t.key, 0xFFFFFF)));
    }
    const CFwImage* image = currentImage();
    // Without a current image, the light position and the slider ranges keep their defaults.
    if (!image)
        return;
    const int W = image->width, H = image->height;
    const LightSourceValues start = LightSourceValues::start(m_nMode, W, H);
    m_nLightX = start.x;
    m_nLightY = start.y;
    moveOverview(light_family::fittedOverview(overviewStatic()->size(), 30, W, H));
    // The diagonal bounds both ranges: a 300 x 400 image gives 500, so size runs 0 to 50 and
    // spread 0 to 500. The squares are taken in long long so large images don't overflow int, and
    // ranges are set before values because QSlider clamps a value into its current range.
    if (m_nMode == 0 || m_nMode == 1) {
        const int diag = static_cast<int>(std::sqrt(static_cast<double>(static_cast<long long>(W) * W +
                                                                        static_cast<long long>(H) * H)));
        m_sliderSize->setRange(0, diag / 10);
        m_sliderSpread->setRange(0, diag);
        m_sliderSize->setValue(start.size);
        m_sliderSpread->setValue(start.spread);
    } else if (m_nMode == 2) {
        // The frame can be at most half the shorter side, 150 for a 300 x 400 image; the hidden
        // spread slider keeps whatever value it had.
        const int m = std::min(W, H);
        m_sliderSize->setRange(0, m / 2);
        m_sliderSize->setValue(start.size);
    }
}

void CLightSourceDlg::setColour(COLORREF colour)
{
    // The three byte members are what the preview routines and values() read.
    m_clrLight = colour & 0xFFFFFF;
    m_byRed = platform::redOf(colour);
    m_byGreen = platform::greenOf(colour);
    m_byBlue = platform::blueOf(colour);
    m_wndColorSwatch->update();
}

void CLightSourceDlg::OnColorSet()
{
    BYTE r = m_byRed, g = m_byGreen, b = m_byBlue;
    // In modes 0 to 2, chooseColour works with the mode's profile key, and the bytes change only
    // when it returns true.
    if (m_nMode >= 0 && m_nMode <= 2) {
        if (chooseColour(kModes[m_nMode].key, r, g, b))
            setColour(platform::colorRef(r, g, b));
        return;
    }
    // A mode without a key: the colour starts from the member and is kept
    // only in the dialog.
    const long chosen = chooseColorRef(static_cast<long>(m_clrLight), colourChooser());
    // A negative result means no colour was chosen, and nothing changes.
    if (chosen < 0)
        return;
    setColour(static_cast<COLORREF>(chosen));
    RedrawPreview();
}

void CLightSourceDlg::accept()
{
    // Copied before the base accept so that values() sees the final positions; in mode 2 the
    // hidden spread slider's value is copied too.
    m_nSize = m_sliderSize->value();
    m_nSpread = m_sliderSpread->value();
    CPreviewFilterDlg::accept();
}

bool CLightSourceDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const double s = overviewScale();
    // The light's position and the slider values are in picture pixels, while the overview shows
    // the picture at scale s, so each value is multiplied and truncated; with s = 0.25, a light at
    // column 401 lands at column 100.
    const auto scaled = [s](int v) { return platform::truncToInt(v * s); };
    const int size = m_sliderSize->value(), spread = m_sliderSpread->value();
    switch (m_nMode) {
    case 0:
        PreviewLightSphere(src, dst, scaled(m_nLightX), scaled(m_nLightY), scaled(spread), scaled(size), m_byRed,
                           m_byGreen, m_byBlue);
        return true;
    case 1:
        PreviewLightCrossLaser(src, dst, scaled(m_nLightX), scaled(m_nLightY), scaled(spread), scaled(size), m_byRed,
                               m_byGreen, m_byBlue);
        return true;
    case 2:
        PreviewPictureFrame(src, dst, scaled(size), m_byRed, m_byGreen, m_byBlue);
        return true;
    default:
        // For an unknown mode no routine runs and false is returned.
        return false;
    }
}

bool CLightSourceDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Presses and releases on the overview are both swallowed, so the base filter never sees them;
    // all other events and widgets go to the base.
    if (watched == overviewStatic()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            // Only a left press inside the overview arms the release.
            if (e->button() == Qt::LeftButton && overviewStatic()->rect().contains(e->position().toPoint()))
                pressed_ = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // The light goes where the button is let go, inside the picture or
            // not.
            const CFwImage* image = currentImage();
            const double s = overviewScale();
            // A release with no armed press, no image or a zero scale changes nothing but still
            // disarms; s > 0 also guards the division below.
            if (pressed_ && image && s > 0) {
                const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
                // Overview pixels are divided by the scale back to picture pixels, and the row is
                // turned to count upward: with s = 0.5 and a release at (40, 30) on a 400-row
                // image, the light goes to (80, 340).
                m_nLightX = platform::truncToInt(p.x() / s);
                m_nLightY = image->height - platform::truncToInt(p.y() / s);
                RedrawPreview();
            }
            pressed_ = false;
            return true;
        }
    }
    return CPreviewFilterDlg::eventFilter(watched, event);
}

void CLightSourceDlg::PreviewLightSphere(const PreviewPixels& src, PreviewPixels& dst, int cx, int cy, int spread,
                                         int size, BYTE red, BYTE green, BYTE blue)
{
    // Plain Euclidean distance, so the core and the fade are discs around (cx, cy).
    lightSource(src, dst, cx, cy, spread, size, red, green, blue,
                [](long long dx, long long dy) { return dx * dx + dy * dy; });
}

void CLightSourceDlg::PreviewLightCrossLaser(const PreviewPixels& src, PreviewPixels& dst, int cx, int cy,
                                             int spread, int size, BYTE red, BYTE green, BYTE blue)
{
    lightSource(src, dst, cx, cy, spread, size, red, green, blue,
                [](long long dx, long long dy) { return std::llabs(dx * dx - dy * dy); });
}

void CLightSourceDlg::PreviewPictureFrame(const PreviewPixels& src, PreviewPixels& dst, int f, BYTE red, BYTE green,
                                          BYTE blue)
{
    dst = src;
    const int w = src.width, h = src.height;
    for (int y = 0; y < h; ++y) {
        const int i = h - 1 - y;  // counted from the bottom row
        BYTE* o = dst.row(y);
        for (int j = 0; j < w; ++j, o += 3)
            if (j < f || i < f || h - i < f || w - j < f) {
                o[0] = blue;
                o[1] = green;
                o[2] = red;
            }
    }
}
