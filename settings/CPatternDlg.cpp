/*
 * Sets up and previews the seven lattice pattern effects. The constructor builds five slider rows,
 * the colour group with its swatch and button, and OK/Cancel. OnInitDialog loads the opening
 * values and derives the radius range from the spacing; it then titles the dialog by mode and
 * hides the rows and colour controls that mode does not use. RunPreview picks one of five static
 * Preview routines by m_nMode, and each runs a picture method on the area through onArea. The
 * colour flows from the profile or chooser through takeColour into the RGB bytes, which the
 * swatch's paint filter and the previews read.
 */
#include "CPatternDlg.h"

#include "SprayPreviews.h"
#include "ToneFamily.h"

#include "CFwImage.h"
#include "ColorRef.h"
#include "ColourChooser.h"
#include "Numeric.h"
#include "Profile.h"

#include <QColor>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <cstring>

using tone::dluRect;

namespace {

// This is the fixed radius-to-size ratio of modes 5 and 6, where the radius slider sets the cell
// size.
constexpr double kHoneycombRatio = 1.1;
constexpr const char* kColourKey = "CircleNew";

// Stored row 0 is the area's top row, so the effect's "up" is the screen's
// down: its highlight toward corner pair k is the screen's 7 - k.
int storedLight(int light)
{
    // Example: 2 (上) becomes 5 (下). 0, the centre, and any value outside 1 to 6 pass through
    // unchanged.
    return light >= 1 && light <= 6 ? 7 - light : light;
}

void fillDisplay(CFwImage& image, BYTE red, BYTE green, BYTE blue)
{
    // Writes blue, green, red per pixel, the order dispPixels holds them in, over every row.
    for (int y = 0; y < image.height; ++y) {
        BYTE* p = image.dispPixels.row(y);
        for (int x = 0; x < image.width; ++x, p += 3) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
}

void onArea(const PreviewPixels& src, PreviewPixels& dst, const std::function<void(CFwImage&)>& method)
{
    // Every pattern preview goes through here, so each of them sees the area stored top row first.
    runImageMethod(src, dst, StoredRows::TopFirst, method);
}

} // namespace

CPatternDlg::CPatternDlg(QWidget* parent) : SliderRowsDlg(parent)
{
    setFixedSize(tone::dluX(315), tone::dluY(279));
    setUpStatics(Variant::Area, dluRect(172, 7, 136, 115), dluRect(7, 7, 151, 165));
    spacing_ = addSliderRow({"1185", "間隔", {174, 136, 23, 8}, "1066", {197, 136, 84, 14}, "1055", {283, 136, 23, 14}});
    radius_ = addSliderRow({"1184", "半径", {174, 160, 23, 8}, "1067", {197, 160, 84, 14}, "1056", {283, 160, 23, 14}});
    brightness_ =
        addSliderRow({"1204", "明るさ", {174, 184, 23, 8}, "1068", {197, 184, 84, 14}, "1057", {283, 184, 23, 14}});
    shading_ = addSliderRow({"1205", "陰影", {174, 208, 23, 8}, "1069", {197, 208, 84, 14}, "1061", {283, 208, 23, 14}});
    light_ = addSliderRow(
        {"1207", "光源の位置", {174, 231, 41, 8}, "1070", {215, 231, 66, 14}, "1062", {283, 231, 23, 14}});
    // One tick per step, so the seven light positions each get a mark.
    light_.slider->setTickInterval(1);
    m_grpBack = new QGroupBox(QStringLiteral("背景色"), this);
    m_grpBack->setObjectName(QStringLiteral("1206"));
    m_grpBack->setGeometry(dluRect(17, 190, 132, 64));
    m_wndColorSwatch = new QWidget(this);
    m_wndColorSwatch->setObjectName(QStringLiteral("1048"));
    m_wndColorSwatch->setGeometry(dluRect(33, 203, 38, 39));
    // The filter lets eventFilter paint the swatch.
    m_wndColorSwatch->installEventFilter(this);
    m_btnColor = new QPushButton(QStringLiteral("カラー設定"), this);
    m_btnColor->setObjectName(QStringLiteral("1059"));
    m_btnColor->setGeometry(dluRect(83, 217, 50, 14));
    connect(m_btnColor, &QPushButton::clicked, this, &CPatternDlg::OnColorSet);
    // Only the spacing release re-derives the radius range.
    onLetGo(spacing_.slider, this, [this] { OnSpacingReleased(); });
    addOkCancel(dluRect(181, 258, 50, 14), dluRect(245, 258, 50, 14));
}

void CPatternDlg::OnInitDialog()
{
    SliderRowsDlg::OnInitDialog();
    const PatternCellValues start = PatternCellValues::opening();
    takeColour(static_cast<std::uint32_t>(start.colour));
    // Ranges here come before values because setValue clamps into the current range. The radius
    // range is set only by OnSpacingReleased below, from the spacing just set.
    spacing_.slider->setRange(5, 100);
    brightness_.slider->setRange(1, 100);
    shading_.slider->setRange(1, 100);
    spacing_.slider->setValue(start.spacing);
    radius_.slider->setValue(start.radius);
    brightness_.slider->setValue(start.brightness);
    shading_.slider->setValue(start.shading);
    OnSpacingReleased();
    light_.slider->setRange(0, 6);
    light_.slider->setValue(start.light);
    // Set directly so the box shows the direction name from sliderEchoText.
    light_.edit->setText(sliderEchoText(light_.slider, start.light));

    static const char* const kCaptions[] = {"円板",         "球",     "柄入りの球",    "丸く盛上げる",
                                            "柄入りの円板", "蜂の巣", "柄入りの蜂の巣"};
    // For a mode outside 0 to 6, every control stays shown and the title stays as it was.
    if (m_nMode < 0 || m_nMode > 6)
        return;
    setWindowTitle(QString::fromUtf8(kCaptions[m_nMode]));
    const auto showColour = [this](bool shown) {
        for (QWidget* w : {static_cast<QWidget*>(m_btnColor), static_cast<QWidget*>(m_grpBack), m_wndColorSwatch})
            w->setVisible(shown);
    };
    // Modes 1 and 2 use every row and the colour, so they fall to default.
    switch (m_nMode) {
    case 0:
    case 4:
        brightness_.setVisible(false);
        shading_.setVisible(false);
        light_.setVisible(false);
        break;
    case 3:
        showColour(false);
        light_.setVisible(false);
        break;
    case 5:
    case 6:
        // Here the radius is the cell size, so it gets its own range and the spacing row is
        // hidden.
        radius_.slider->setRange(4, 100);
        spacing_.setVisible(false);
        showColour(false);
        light_.setVisible(false);
        break;
    default:
        break;
    }
}

void CPatternDlg::OnSpacingReleased()
{
    // The slider pulls its position into the new range.
    radius_.slider->setRange(4, platform::truncToInt(spacing_.slider->value() * 0.92));
    RedrawPreview();
}

QString CPatternDlg::sliderEchoText(const QSlider* slider, int position) const
{
    static const char* const kDirections[] = {"中央", "左上", "上", "右上", "右下", "下", "左下"};
    // The light row, found by object name, shows a direction name. A position outside 0 to 6 shows
    // nothing.
    if (slider && slider->objectName() == QLatin1String("1070"))
        return position >= 0 && position <= 6 ? QString::fromUtf8(kDirections[position]) : QString();
    return SliderRowsDlg::sliderEchoText(slider, position);
}

void CPatternDlg::takeColour(std::uint32_t colour)
{
    m_clrBack = colour;
    m_byRed = platform::redOf(colour);
    m_byGreen = platform::greenOf(colour);
    m_byBlue = platform::blueOf(colour);
    // Repaints the swatch through eventFilter with the new bytes.
    m_wndColorSwatch->update();
}

// The frame's colour button with black, not white, for a colour never picked.
void CPatternDlg::OnColorSet()
{
    // The stored colour, 0 when none was saved, seeds the chooser. m_clrBack takes it before the
    // chooser opens, so it holds that value even when the choice is cancelled.
    const auto initial = static_cast<std::uint32_t>(platform::profile().getInt("color", kColourKey, 0));
    m_clrBack = initial;
    const long chosen = chooseColorRef(static_cast<long>(initial), colourChooser());
    // A negative result means no colour was chosen, so nothing is written or redrawn.
    if (chosen < 0)
        return;
    // Written before OK or Cancel, so the next opening starts from it either way.
    platform::profile().writeInt("color", kColourKey, static_cast<int>(chosen));
    takeColour(static_cast<std::uint32_t>(chosen));
    RedrawPreview();
}

void CPatternDlg::accept()
{
    m_nSpacing = spacing_.slider->value();
    m_nRadius = radius_.slider->value();
    m_nBrightness = brightness_.slider->value();
    m_nShading = shading_.slider->value();
    m_nLightPos = light_.slider->value();
    SliderRowsDlg::accept();
}

bool CPatternDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_wndColorSwatch && event->type() == QEvent::Paint) {
        // A black frame round the colour.
        QPainter painter(m_wndColorSwatch);
        painter.fillRect(m_wndColorSwatch->rect(), Qt::black);
        painter.fillRect(m_wndColorSwatch->rect().adjusted(1, 1, -1, -1), QColor(m_byRed, m_byGreen, m_byBlue));
        // Returning true ends the paint event here, so the widget draws nothing over the swatch.
        return true;
    }
    return SliderRowsDlg::eventFilter(watched, event);
}

bool CPatternDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const int size = spacing_.slider->value(), radius = radius_.slider->value();
    const int shading = shading_.slider->value(), brightness = brightness_.slider->value();
    // Example: radius 20 at spacing 40 gives a ratio of 0.5.
    const double ratio = static_cast<double>(radius) / size;
    const BYTE r = m_byRed, g = m_byGreen, b = m_byBlue;
    switch (m_nMode) {
    case 0: PreviewDiscs(src, dst, size, ratio, r, g, b); return true;
    case 1: PreviewSpheres(src, dst, size, shading, brightness, ratio, r, g, b, light_.slider->value()); return true;
    case 2:
        PreviewPatternedSpheres(src, dst, size, shading, brightness, ratio, r, g, b, light_.slider->value());
        return true;
    case 3: PreviewRaisedDiscs(src, dst, size, shading, brightness, ratio); return true;
    case 4: PreviewPatternedDiscs(src, dst, size, ratio, r, g, b); return true;
    // Modes 5 and 6 pass the radius as the cell size with the fixed honeycomb ratio. Mode 5 lights
    // from the centre.
    case 5: PreviewSpheres(src, dst, radius, shading, brightness, kHoneycombRatio, r, g, b, 0); return true;
    case 6: PreviewRaisedDiscs(src, dst, radius, shading, brightness, kHoneycombRatio); return true;
    // An unknown mode gives no preview.
    default: return false;
    }
}

void CPatternDlg::PreviewDiscs(const PreviewPixels& src, PreviewPixels& dst, int size, double ratio, BYTE red,
                               BYTE green, BYTE blue)
{
    // The colour fill comes first, so pixels outside every disc show the colour.
    onArea(src, dst, [=](CFwImage& i) {
        fillDisplay(i, red, green, blue);
        i.Discs(size, ratio, red, green, blue);
    });
}

void CPatternDlg::PreviewSpheres(const PreviewPixels& src, PreviewPixels& dst, int size, int shading, int brightness,
                                 double ratio, BYTE red, BYTE green, BYTE blue, int light)
{
    onArea(src, dst, [=](CFwImage& i) {
        fillDisplay(i, red, green, blue);
        i.Spheres(size, shading, brightness, ratio, red, green, blue, storedLight(light));
    });
}

void CPatternDlg::PreviewPatternedSpheres(const PreviewPixels& src, PreviewPixels& dst, int size, int shading,
                                          int brightness, double ratio, BYTE red, BYTE green, BYTE blue, int light)
{
    onArea(src, dst, [=](CFwImage& i) {
        // No fill here: the patterned spheres start from the area itself.
        i.PatternedSpheres(size, shading, brightness, ratio, red, green, blue, storedLight(light));
    });
}

void CPatternDlg::PreviewRaisedDiscs(const PreviewPixels& src, PreviewPixels& dst, int size, int shading,
                                     int brightness, double ratio)
{
    onArea(src, dst, [=](CFwImage& i) { i.RaisedDiscs(size, shading, brightness, ratio); });
}

void CPatternDlg::PreviewPatternedDiscs(const PreviewPixels& src, PreviewPixels& dst, int size, double ratio,
                                        BYTE red, BYTE green, BYTE blue)
{
    onArea(src, dst, [=](CFwImage& i) { i.PatternedDiscs(size, ratio, red, green, blue); });
}
