/*
 * Previews the roll and turn effects on a thumbnail of the current picture. OnInitDialog sets the
 * caption and slider ranges from m_nMode (1 to 4). eventFilter catches the overview static's paint
 * event, and paintOverview draws the thumbnail into an image, runs RunPreview on it under a wait
 * cursor and paints the result. RunPreview turns the slider positions into per-mode parameters for
 * four static routines: the rolls resample one axis through rollSteps, and the turns rewrite each
 * line through rotateLine. accept copies the two slider positions into m_nShade and m_nAngle.
 */
#include "CRollDlg.h"

#include "ToneFamily.h"

#include "CFwImage.h"
#include "ColorRef.h"
#include "Numeric.h"
#include "Profile.h"
#include "QtDrawContext.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

using tone::dluRect;

namespace {

constexpr double kTwoPi = platform::kPi + platform::kPi;

// Along the roll's new axis j = 0 .. 2r - 1: the source position on the old
// axis of length n and the shading.
struct RollStep {
    int source;
    double shading;
};

// Builds 2r samples of a cylinder of radius r = trunc(n / 2pi). For n = 100, r = 15 and there are
// 30 steps: j = 0 gives theta 0, arc 0 and the largest shading 15 / s x shadeFactor; j = 15 gives
// theta pi/2, arc trunc(25 + 0.5) = 25 and shading 0; j = 29 gives arc 44. The double modulo wraps
// arc plus offset into 0 .. n - 1 even for a negative offset.
std::vector<RollStep> rollSteps(int n, double s, double shadeFactor, int angleOffset)
{
    const int r = platform::truncToInt(n / kTwoPi);
    std::vector<RollStep> steps;
    // Any n below 7 gives r = 0 and an empty list, which the callers turn into an empty block.
    if (r < 1 || n < 1)
        return steps;
    // The offset arrives in picture pixels; multiplying by the thumbnail scale s puts it in
    // thumbnail pixels.
    const int o = platform::truncToInt(angleOffset * s);
    for (int j = 0; j < 2 * r; ++j) {
        const double theta = std::acos(1.0 - static_cast<double>(j) / r);
        const int arc = platform::truncToInt(n * theta / kTwoPi + 0.5);
        const int source = ((arc + o) % n + n) % n;
        steps.push_back({source, (r - r * std::sin(theta)) / s * shadeFactor});
    }
    return steps;
}

// Subtracts the shading from each of the three channels: a positive shading darkens, a negative
// one lightens.
void shaded(const BYTE* in, BYTE* out, double shading)
{
    for (int c = 0; c < 3; ++c)
        out[c] = platform::toByte(in[c] - shading);
}

// One line of the turned panel: count pixels, pixel i at in(i) and out(i).
// The far halves come from the positions the foreshortening maps them to.
template <class In, class Out>
void rotateLine(int count, double k, double sinT, double cosT, const BYTE background[3], In in, Out out)
{
    // For count 100 at 60 degrees: c = 50, a = 25 and m = 25. Any x below 25 or from 75 on takes
    // the background. x = 25 reads u = 0 and x = 49 reads u = 48, so each half is squeezed into a
    // quarter. The left half is raised and the right half lowered by the distance from the centre
    // times sinT x k, and a negative angle swaps the two.
    const int c = count / 2;
    const int a = platform::truncToInt(c * cosT);
    const int m = c - a;
    const auto clampPos = [count](int u) { return std::clamp(u, 0, count - 1); };
    for (int x = 0; x < count; ++x) {
        BYTE* o = out(x);
        if (x < m || x >= count - m) {
            std::copy_n(background, 3, o);
        } else if (x < c) {
            const int u = clampPos(platform::truncToInt(c - (c - x) / cosT));
            const BYTE* p = in(u);
            for (int ch = 0; ch < 3; ++ch)
                o[ch] = platform::toByte(p[ch] + (c - u) * sinT * k);
        } else if (x == c) {
            std::copy_n(in(c), 3, o);
        } else {
            const int u = clampPos(platform::truncToInt(c + (x - c) / cosT));
            const BYTE* p = in(u);
            for (int ch = 0; ch < 3; ++ch)
                o[ch] = platform::toByte(p[ch] - (u - c) * sinT * k);
        }
    }
}

struct Turn {
    double sinT, cosT;
    BYTE background[3];
    // Precomputes the sine and cosine of the angle in degrees. It splits the colour into bytes,
    // putting bits 16-23 in channel 0 and the lowest byte in channel 2; rotateLine copies those
    // three bytes as they stand into uncovered pixels.
    Turn(int angle, CRollDlg::COLORREF colour)
    {
        const double theta = angle * platform::kPi * (1.0 / 180);
        sinT = std::sin(theta);
        cosT = std::cos(theta);
        background[0] = static_cast<BYTE>((colour >> 16) & 0xFF);
        background[1] = static_cast<BYTE>((colour >> 8) & 0xFF);
        background[2] = static_cast<BYTE>(colour & 0xFF);
    }
};

const char* colourKey(int mode)
{
    // Only the turn modes 3 and 4 have a profile key; the null returned for the other modes makes
    // OnColorSet return at once.
    return mode == 3 ? "kaiten_h" : mode == 4 ? "kaiten_v" : nullptr;
}

} // namespace

CRollDlg::CRollDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setFixedSize(tone::dluX(355), tone::dluY(215));
    setUpStatics(Variant::WholeOverviewOnly, dluRect(7, 7, 170, 200));
    auto* shadeLabel = new QLabel(QStringLiteral("陰影"), this);
    shadeLabel->setGeometry(dluRect(190, 22, 24, 10));
    m_editShade = addEdit("1055", dluRect(304, 20, 25, 14));
    m_editShade->setAlignment(Qt::AlignRight);
    m_sliderShade = addSlider("1066", dluRect(214, 20, 88, 14), m_editShade);
    auto* angleLabel = new QLabel(QStringLiteral("角度"), this);
    angleLabel->setGeometry(dluRect(190, 46, 24, 10));
    m_editAngle = addEdit("1056", dluRect(304, 44, 25, 14));
    m_editAngle->setAlignment(Qt::AlignRight);
    m_sliderAngle = addSlider("1067", dluRect(214, 44, 88, 14), m_editAngle);
    auto* degrees = new QLabel(QStringLiteral("度"), this);
    degrees->setGeometry(dluRect(332, 46, 12, 10));
    m_groupColor = new QGroupBox(QStringLiteral("背景色"), this);
    m_groupColor->setObjectName(QStringLiteral("1206"));
    m_groupColor->setGeometry(dluRect(190, 72, 150, 62));
    m_wndColorSwatch = new light_family::ColourSwatch(m_clrBack, this);
    m_wndColorSwatch->setGeometry(dluRect(200, 86, 38, 39));
    m_pColorButton = new QPushButton(QStringLiteral("カラー設定"), this);
    m_pColorButton->setObjectName(QStringLiteral("1059"));
    m_pColorButton->setGeometry(dluRect(255, 98, 60, 14));
    connect(m_pColorButton, &QPushButton::clicked, this, [this] { OnColorSet(); });
    addOkCancel(dluRect(238, 194, 50, 14), dluRect(296, 194, 50, 14));
}

void CRollDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    if (const CFwImage* image = currentImage())
        moveOverview(light_family::fittedOverview(overviewStatic()->size(), 12, image->width, image->height));
    static const char* const kCaptions[] = {"ロール（水平）", "ロール（垂直）", "回転（水平）", "回転（垂直）"};
    // Any other mode keeps the constructor's title and the sliders' default ranges.
    if (m_nMode < 1 || m_nMode > 4)
        return;
    setWindowTitle(QString::fromUtf8(kCaptions[m_nMode - 1]));
    // The rolls open at RollValues' starting positions and hide the background colour controls,
    // since a roll writes only its own block.
    if (m_nMode <= 2) {
        const RollValues start;
        m_sliderShade->setRange(-100, 100);
        m_sliderShade->setValue(start.shade);
        m_sliderAngle->setRange(0, 360);
        m_sliderAngle->setValue(start.angle);
        m_pColorButton->hide();
        m_groupColor->hide();
        m_wndColorSwatch->hide();
        return;
    }
    // The turn range stops at plus or minus 89 degrees, so cosT stays positive and rotateLine
    // never divides by zero.
    m_sliderShade->setRange(0, 100);
    m_sliderShade->setValue(30);
    m_sliderAngle->setRange(-89, 89);
    m_sliderAngle->setValue(45);
    // The background is read only here, where colourKey is non-null; white is used when the
    // profile has no entry.
    m_clrBack = static_cast<COLORREF>(platform::profile().getInt("color", colourKey(m_nMode), 0xFFFFFF));
}

void CRollDlg::OnColorSet()
{
    const char* key = colourKey(m_nMode);
    BYTE r = 0, g = 0, b = 0;
    if (!key || !chooseColour(key, r, g, b))
        return;
    m_clrBack = platform::colorRef(r, g, b);
    m_wndColorSwatch->update();
}

void CRollDlg::accept()
{
    m_nShade = m_sliderShade->value();
    m_nAngle = m_sliderAngle->value();
    CPreviewFilterDlg::accept();
}

bool CRollDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const CFwImage* image = currentImage();
    const double s = overviewScale();
    if (!image || !(s > 0))
        return false;
    const int shade = m_sliderShade->value(), angle = m_sliderAngle->value();
    const int W = image->width, H = image->height;
    switch (m_nMode) {
    case 1:
        // The shade is scaled to picture pixels and negated: shade 50 on a 600-pixel-wide picture
        // gives -2.5, a negative shading, so positive shades lighten the cylinder's edges. The
        // angle becomes a share of the width, so 90 degrees of 600 pixels is an offset of 150.
        PreviewRollHorizontal(src, dst, s, -shade / static_cast<double>(W) * 30.0,
                              platform::truncToInt(angle * static_cast<double>(W) * (1.0 / 360)));
        return true;
    case 2:
        PreviewRollVertical(src, dst, s, -shade / static_cast<double>(H) * 30.0,
                            platform::truncToInt(angle * static_cast<double>(H) * (1.0 / 360)));
        return true;
    case 3:
        // The turn strength is ten times the shade; the vertical turn negates it.
        PreviewRotateHorizontal(src, dst, 10.0 * shade, angle, m_clrBack);
        return true;
    case 4:
        PreviewRotateVertical(src, dst, -10.0 * shade, angle, m_clrBack);
        return true;
    default:
        return false;
    }
}

bool CRollDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Painting the overview here and returning true stops the static's own paint.
    if (watched == overviewStatic() && event->type() == QEvent::Paint) {
        paintOverview();
        return true;
    }
    return CPreviewFilterDlg::eventFilter(watched, event);
}

// Only the block the routine writes is drawn: a roll is narrower (or lower)
// than the thumbnail, and the rest of the static keeps its background.
void CRollDlg::paintOverview()
{
    QWidget* target = overviewStatic();
    QPainter painter(target);
    painter.fillRect(target->rect(), palette().window());
    CFwImage* image = currentImage();
    const float s = overviewScale();
    if (!image || s <= 0.0f)
        return;
    QImage canvas(target->size(), QImage::Format_RGB32);
    // The picture is drawn at scale s onto a black canvas the size of the static, and only its
    // top-left w x h block, the scaled picture, is passed to the routine.
    canvas.fill(Qt::black);
    platform::QImageDrawContext dc(canvas);
    image->Draw(dc, s);
    const int w = platform::truncToInt(static_cast<double>(s) * image->width);
    const int h = platform::truncToInt(static_cast<double>(s) * image->height);
    const QImage thumb = canvas.copy(0, 0, w, h);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PreviewPixels dst;
    const bool done = RunPreview(previewPixelsFrom(thumb), dst);
    QApplication::restoreOverrideCursor();
    if (done && dst.width > 0 && dst.height > 0)
        painter.drawImage(0, 0, imageFrom(dst));
}

void CRollDlg::PreviewRollHorizontal(const PreviewPixels& src, PreviewPixels& dst, double s, double shadeFactor,
                                     int angleOffset)
{
    const std::vector<RollStep> steps = rollSteps(src.width, s, shadeFactor, angleOffset);
    // The height is forced to 0 for an empty step list, so the loops do nothing and dst is empty.
    dst = PreviewPixels(static_cast<int>(steps.size()), steps.empty() ? 0 : src.height);
    for (int y = 0; y < dst.height; ++y)
        for (int k = 0; k < dst.width; ++k)
            shaded(src.row(y) + 3 * steps[static_cast<std::size_t>(k)].source, dst.row(y) + 3 * k,
                   steps[static_cast<std::size_t>(k)].shading);
}

void CRollDlg::PreviewRollVertical(const PreviewPixels& src, PreviewPixels& dst, double s, double shadeFactor,
                                   int angleOffset)
{
    const std::vector<RollStep> steps = rollSteps(src.height, s, shadeFactor, angleOffset);
    dst = PreviewPixels(steps.empty() ? 0 : src.width, static_cast<int>(steps.size()));
    for (int j = 0; j < dst.height; ++j)
        for (int x = 0; x < dst.width; ++x)
            shaded(src.row(steps[static_cast<std::size_t>(j)].source) + 3 * x, dst.row(j) + 3 * x,
                   steps[static_cast<std::size_t>(j)].shading);
}

void CRollDlg::PreviewRotateHorizontal(const PreviewPixels& src, PreviewPixels& dst, double strength, int angle,
                                       COLORREF background)
{
    // Copying src sizes dst; rotateLine then overwrites every pixel of each row.
    dst = src;
    if (src.width < 1)
        return;
    const Turn t(angle, background);
    // k is the brightness change per pixel of distance at sinT = 1: strength 300 on a 100-pixel
    // line gives k = 3, so at 45 degrees a pixel read 10 from the centre shifts by about 21.
    const double k = strength / src.width;
    for (int y = 0; y < src.height; ++y)
        rotateLine(
            src.width, k, t.sinT, t.cosT, t.background, [&](int x) { return src.row(y) + 3 * x; },
            [&](int x) { return dst.row(y) + 3 * x; });
}

void CRollDlg::PreviewRotateVertical(const PreviewPixels& src, PreviewPixels& dst, double strength, int angle,
                                     COLORREF background)
{
    dst = src;
    if (src.height < 1)
        return;
    const Turn t(angle, background);
    const double k = strength / src.height;
    for (int x = 0; x < src.width; ++x)
        rotateLine(
            src.height, k, t.sinT, t.cosT, t.background, [&](int y) { return src.row(y) + 3 * x; },
            [&](int y) { return dst.row(y) + 3 * x; });
}
