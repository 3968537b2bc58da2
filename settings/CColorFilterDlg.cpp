/*
 * Holds the settings dialog of the two-colour effects. kModes maps each mode from 1 to 23 to a
 * caption, a family, a slider range and preview routines. OnInitDialog hides the controls the
 * family doesn't use, sets the mode's slider range and reads both colours from the profile.
 * RunPreview then picks the routine, packs the colours in blue-green-red order with the bias and a
 * centre, and runs the routine on the thumbnail. Each slider move updates m_dBias at once; accept
 * stores the base radio and the slider position for values().
 */
#include "CColorFilterDlg.h"

#include "CFwImage.h"
#include "DialogUnits.h"
#include "EffectCommandsFrame.h"
#include "Numeric.h"
#include "Profile.h"
#include "effects/TwoWeightBlend.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <vector>

using namespace effects_detail;

namespace {

// Scales a product of two 0 to 255 values back into 0 to 255; for example 200 × 128 × kOneOver255
// ≈ 100.4.
constexpr double kOneOver255 = 0.00392156862745098;

// Where a routine's centre lies, in thumbnail pixels from the top-left
// corner; the far corners lie one pixel beyond the last column and row.
enum class Centre { None, Middle, BottomRight, BottomLeft, TopRight, TopLeft };

// The family decides which controls OnInitDialog hides and whether RunPreview picks the routine by
// the base radios. Only Print gets the note over the overview.
enum class Family { TwoColour, Print, Gradation, FadeOut };

struct ModeSpec {
    const char* caption;
    Family family;
    int low, high, start;  // the slider; unused where it is hidden
    CColorFilterDlg::PreviewRoutine routine;       // the black base's in the gradations
    CColorFilterDlg::PreviewRoutine whiteRoutine;  // gradations only
    // None leaves cx and cy at zero in RunPreview, the same as TopLeft; the routines of None modes
    // never read them.
    Centre centre;
};

using D = CColorFilterDlg;

// Modes 1 to 23 in order.
const ModeSpec kModes[] = {
    {"カラーフィルタ（２色指定）", Family::TwoColour, 0, 0, 0, D::PreviewTwoColor, nullptr, Centre::None},
    {"グラデーション（左から右へ）", Family::Gradation, 0, 100, 50, D::PreviewLeftRightOnBlack,
     D::PreviewLeftRightOnWhite, Centre::None},
    {"グラデーション（上から下へ）", Family::Gradation, 0, 100, 50, D::PreviewTopBottomOnBlack,
     D::PreviewTopBottomOnWhite, Centre::None},
    {"グラデーション（中心から円周へ）", Family::Gradation, 50, 150, 100, D::PreviewCircleOnBlack,
     D::PreviewCircleOnWhite, Centre::Middle},
    {"グラデーション（右下中心の円）", Family::Gradation, 50, 150, 100, D::PreviewCircleOnBlack,
     D::PreviewCircleOnWhite, Centre::BottomRight},
    {"グラデーション（左下中心の円）", Family::Gradation, 50, 150, 100, D::PreviewCircleOnBlack,
     D::PreviewCircleOnWhite, Centre::BottomLeft},
    {"グラデーション（中心から左右へ）", Family::Gradation, 50, 150, 100, D::PreviewCenterLeftRightOnBlack,
     D::PreviewCenterLeftRightOnWhite, Centre::Middle},
    {"グラデーション（中心から上下へ）", Family::Gradation, 50, 150, 100, D::PreviewCenterTopBottomOnBlack,
     D::PreviewCenterTopBottomOnWhite, Centre::Middle},
    {"グラデーション（右上中心の円）", Family::Gradation, 50, 150, 100, D::PreviewCircleOnBlack,
     D::PreviewCircleOnWhite, Centre::TopRight},
    {"グラデーション（左上中心の円）", Family::Gradation, 50, 150, 100, D::PreviewCircleOnBlack,
     D::PreviewCircleOnWhite, Centre::TopLeft},
    {"グラデーション（右下から上と左へ）", Family::Gradation, 50, 150, 100, D::PreviewSquareOnBlack,
     D::PreviewSquareOnWhite, Centre::BottomRight},
    {"グラデーション（右上から下と左へ）", Family::Gradation, 50, 150, 100, D::PreviewSquareOnBlack,
     D::PreviewSquareOnWhite, Centre::TopRight},
    {"グラデーション（左下から上と右へ）", Family::Gradation, 50, 150, 100, D::PreviewSquareOnBlack,
     D::PreviewSquareOnWhite, Centre::BottomLeft},
    {"グラデーション（左上から下と右へ）", Family::Gradation, 50, 150, 100, D::PreviewSquareOnBlack,
     D::PreviewSquareOnWhite, Centre::TopLeft},
    {"グラデーション（中心から上下左右へ）", Family::Gradation, 50, 150, 100, D::PreviewSquareOnBlack,
     D::PreviewSquareOnWhite, Centre::Middle},
    {"２色の印刷物（組織的）", Family::Print, 0, 0, 0, D::PreviewTwoColor, nullptr, Centre::None},
    {"２色の印刷物（誤差拡散）", Family::Print, 0, 0, 0, D::PreviewTwoColor, nullptr, Centre::None},
    {"２色の印刷物（３値化）", Family::Print, 0, 0, 0, D::PreviewTwoColor, nullptr, Centre::None},
    {"フェードアウト（右へ）", Family::FadeOut, 0, 100, 50, D::PreviewFadeRight, nullptr, Centre::None},
    {"フェードアウト（下へ）", Family::FadeOut, 0, 100, 50, D::PreviewFadeDown, nullptr, Centre::None},
    {"フェードアウト（円周へ）", Family::FadeOut, 50, 150, 100, D::PreviewFadeEdge, nullptr, Centre::Middle},
    {"フェードアウト（左へ）", Family::FadeOut, 0, 100, 50, D::PreviewFadeLeft, nullptr, Centre::None},
    {"フェードアウト（上へ）", Family::FadeOut, 0, 100, 50, D::PreviewFadeUp, nullptr, Centre::None},
};

// Maps a 1-based mode to its row, so mode 23 gives kModes[22]; 0 or anything past the table gives
// nullptr, which every caller checks.
const ModeSpec* modeSpec(int mode)
{
    // Counted from the array, so a new row widens the accepted range without another edit.
    constexpr int count = static_cast<int>(sizeof kModes / sizeof kModes[0]);
    return mode >= 1 && mode <= count ? &kModes[mode - 1] : nullptr;
}

// Mode 1 keeps its colours under keys of its own; every other mode shares
// the gradations' keys.
const char* firstKey(int mode)
{
    return mode == 1 ? "ColorFilter1" : "ColorGra1";
}
const char* secondKey(int mode)
{
    return mode == 1 ? "ColorFilter2" : "ColorGra2";
}
// COLORREF keeps red in the low byte; white sets all three bytes. It is the first colour's default
// in every mode.
constexpr COLORREF kWhite = 0xFFFFFF;
// The shared default of the second colour: blue in mode 1, white otherwise.
COLORREF sharedSecondDefault(int mode)
{
    return mode == 1 ? 0xFF0000 : kWhite;
}

// Unpacks red from the low byte upwards, so 0xFF0000 gives red 0, green 0, blue 255.
void splitColour(COLORREF c, BYTE& red, BYTE& green, BYTE& blue)
{
    red = static_cast<BYTE>(c & 0xFF);
    green = static_cast<BYTE>((c >> 8) & 0xFF);
    blue = static_cast<BYTE>((c >> 16) & 0xFF);
}

// du(x, y, w, h) gives every control rectangle below; the dialog's own size comes from it as well.
const auto du = evenDluRect;

// A black-framed static filled with a colour; it shows the COLORREF member.
class ColourSwatch final : public QWidget {
public:
    // Keeps a reference to the dialog's colour member and reads it at each paint, so a new colour
    // only needs update().
    ColourSwatch(const char* id, const COLORREF& colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setObjectName(QString::fromLatin1(id));
        // paintEvent fills the whole rectangle black before the colour, so Qt needn't clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        const QColor fill(static_cast<int>(colour_ & 0xFF), static_cast<int>((colour_ >> 8) & 0xFF),
                          static_cast<int>((colour_ >> 16) & 0xFF));
        // A swatch 2 pixels or less across shows only its black frame.
        if (width() > 2 && height() > 2)
            painter.fillRect(QRect(1, 1, width() - 2, height() - 2), fill);
    }

private:
    const COLORREF& colour_;
};

// ---- Preview arithmetic ---------------------------------------------------------------

// The grey of a thumbnail pixel (blue, green, red bytes), blue's product first.
double greyOf(const BYTE* p)
{
    return platform::greySum(p[2], p[1], p[0], platform::GreyOrder::BGR);
}

// The gradations: mix(x, y, first, second, g) gives the gradation colour of
// a pixel from the two colours, which the white base inverts first; the
// colour is then laid over the pixel's grey.
template <class Mix>
void overGrey(const PreviewPixels& src, PreviewPixels& dst, const D::PreviewArgs& a, bool white, Mix mix)
{
    // The white base works on inverted colours: a component of 200 becomes 55 before mixing.
    double first[3], second[3];
    for (int c = 0; c < 3; ++c) {
        first[c] = white ? 255 - a.first[c] : a.first[c];
        second[c] = white ? 255 - a.second[c] : a.second[c];
    }
    for (int y = 0; y < src.height; ++y) {
        const BYTE* s = src.row(y);
        BYTE* d = dst.row(y);
        for (int x = 0; x < src.width; ++x, s += 3, d += 3) {
            double g[3];
            mix(x, y, first, second, g);
            const double grey = greyOf(s);
            for (int c = 0; c < 3; ++c)
                d[c] = white ? platform::toByte(255 - g[c] * (255 - grey) * kOneOver255)
                             : platform::toByte(g[c] * grey * kOneOver255);
        }
    }
}

// A linear gradation along the columns or the rows. The blend weights are the
// full-size method's, so both agree also where the weights vanish.
void linearGradation(const PreviewPixels& src, PreviewPixels& dst, const D::PreviewArgs& a, bool white,
                     bool alongColumns)
{
    // One blend per column or per row, indexed by x or y below; the vector's length matches that
    // dimension.
    const std::vector<LinearBlend> blends = linearBlends(alongColumns ? src.width : src.height, a.bias, true);
    overGrey(src, dst, a, white, [&](int x, int y, const double* c1, const double* c2, double* g) {
        const LinearBlend& w = blends[static_cast<std::size_t>(alongColumns ? x : y)];
        for (int c = 0; c < 3; ++c)
            g[c] = (c1[c] * w.nearWeight + c2[c] * w.farWeight) / w.divisor;
    });
}

// A gradation by the distance from the centre: colour 1 there, colour 2 at
// bias x the largest distance, extrapolated beyond.
template <class Distance>
void distanceGradation(const PreviewPixels& src, PreviewPixels& dst, const D::PreviewArgs& a, bool white,
                       Distance distance)
{
    // `largest` is the denominator below. Dividing the distance by the bias moves where colour 2
    // is reached. With bias 1.0 a pixel at half of `largest` gets the plain mean of the colours;
    // with bias 0.5 it already reaches colour 2. These modes' slider runs 50 to 150, so the bias
    // never reaches zero here.
    const int largest = largestCornerDistance(src.width, src.height, a.cx, a.cy, distance);
    overGrey(src, dst, a, white, [&](int x, int y, const double* c1, const double* c2, double* g) {
        // Widened to long long before subtracting, so a far corner's centre of W or H gives at
        // most a distance of W or H.
        const double e = distance(a.cx - static_cast<long long>(x), a.cy - static_cast<long long>(y)) / a.bias;
        for (int c = 0; c < 3; ++c)
            g[c] = (c1[c] * (largest - e) + c2[c] * e) / largest;
    });
}

// The fades to an edge: the picture's weight is the near one (right, down)
// or the far one (left, up) of the linear blend, colour 2 takes the other.
void linearFade(const PreviewPixels& src, PreviewPixels& dst, const D::PreviewArgs& a, bool alongColumns,
                bool ownIsNear)
{
    // ownIsNear goes to linearBlends too, so the left and up fades get weights built the other way
    // round.
    const std::vector<LinearBlend> blends = linearBlends(alongColumns ? src.width : src.height, a.bias, ownIsNear);
    for (int y = 0; y < src.height; ++y) {
        const BYTE* s = src.row(y);
        BYTE* d = dst.row(y);
        for (int x = 0; x < src.width; ++x, s += 3, d += 3) {
            const LinearBlend& w = blends[static_cast<std::size_t>(alongColumns ? x : y)];
            const double own = ownIsNear ? w.nearWeight : w.farWeight;
            const double tint = ownIsNear ? w.farWeight : w.nearWeight;
            for (int c = 0; c < 3; ++c)
                d[c] = platform::toByte((s[c] * own + a.second[c] * tint) / w.divisor);
        }
    }
}

} // namespace

// ---- Preview routines -----------------------------------------------------------------

void CColorFilterDlg::PreviewTwoColor(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    // Maps grey onto the two colours linearly: white pixels become colour 1, black ones colour 2,
    // and grey 128 about an even mix. The print modes use this smooth form too.
    for (int y = 0; y < src.height; ++y) {
        const BYTE* s = src.row(y);
        BYTE* d = dst.row(y);
        for (int x = 0; x < src.width; ++x, s += 3, d += 3) {
            const double grey = greyOf(s);
            for (int c = 0; c < 3; ++c)
                d[c] = platform::toByte((a.first[c] * grey + a.second[c] * (255 - grey)) * kOneOver255);
        }
    }
}

void CColorFilterDlg::PreviewLeftRightOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    linearGradation(src, dst, a, false, true);
}

void CColorFilterDlg::PreviewLeftRightOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    linearGradation(src, dst, a, true, true);
}

void CColorFilterDlg::PreviewTopBottomOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    linearGradation(src, dst, a, false, false);
}

void CColorFilterDlg::PreviewTopBottomOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    linearGradation(src, dst, a, true, false);
}

void CColorFilterDlg::PreviewCircleOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    distanceGradation(src, dst, a, false, circleDistance);
}

void CColorFilterDlg::PreviewCircleOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    distanceGradation(src, dst, a, true, circleDistance);
}

void CColorFilterDlg::PreviewCenterLeftRightOnBlack(const PreviewPixels& src, PreviewPixels& dst,
                                                    const PreviewArgs& a)
{
    distanceGradation(src, dst, a, false, columnDistance);
}

void CColorFilterDlg::PreviewCenterLeftRightOnWhite(const PreviewPixels& src, PreviewPixels& dst,
                                                    const PreviewArgs& a)
{
    distanceGradation(src, dst, a, true, columnDistance);
}

void CColorFilterDlg::PreviewCenterTopBottomOnBlack(const PreviewPixels& src, PreviewPixels& dst,
                                                    const PreviewArgs& a)
{
    distanceGradation(src, dst, a, false, rowDistance);
}

void CColorFilterDlg::PreviewCenterTopBottomOnWhite(const PreviewPixels& src, PreviewPixels& dst,
                                                    const PreviewArgs& a)
{
    distanceGradation(src, dst, a, true, rowDistance);
}

void CColorFilterDlg::PreviewSquareOnBlack(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    distanceGradation(src, dst, a, false, squareDistance);
}

void CColorFilterDlg::PreviewSquareOnWhite(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    distanceGradation(src, dst, a, true, squareDistance);
}

void CColorFilterDlg::PreviewFadeRight(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    linearFade(src, dst, a, true, true);
}

void CColorFilterDlg::PreviewFadeLeft(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    linearFade(src, dst, a, true, false);
}

void CColorFilterDlg::PreviewFadeDown(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    linearFade(src, dst, a, false, true);
}

void CColorFilterDlg::PreviewFadeUp(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    linearFade(src, dst, a, false, false);
}

void CColorFilterDlg::PreviewFadeEdge(const PreviewPixels& src, PreviewPixels& dst, const PreviewArgs& a)
{
    // Works like distanceGradation but mixes the picture itself with colour 2. At the centre the
    // pixel is unchanged, and at e equal to `largest` it is fully colour 2.
    const int largest = largestCornerDistance(src.width, src.height, a.cx, a.cy, circleDistance);
    for (int y = 0; y < src.height; ++y) {
        const BYTE* s = src.row(y);
        BYTE* d = dst.row(y);
        for (int x = 0; x < src.width; ++x, s += 3, d += 3) {
            const double e = circleDistance(a.cx - static_cast<long long>(x), a.cy - static_cast<long long>(y)) / a.bias;
            for (int c = 0; c < 3; ++c)
                d[c] = platform::toByte((s[c] * (largest - e) + a.second[c] * e) / largest);
        }
    }
}

// ---- The dialog -----------------------------------------------------------------------

CColorFilterDlg::CColorFilterDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    // Mode 1's caption; OnInitDialog swaps in the caption of any mode found in kModes.
    setWindowTitle(QStringLiteral("カラーフィルタ（２色指定）"));
    const QRect dialog = du(0, 0, 339, 243);
    setFixedSize(dialog.size());
    setUpStatics(Variant::WholeOverview, du(7, 7, 142, 173));

    m_groupFirstColor = new QGroupBox(this);
    m_groupFirstColor->setObjectName(QStringLiteral("1228"));
    m_groupFirstColor->setGeometry(du(178, 7, 73, 120));
    m_wndSwatchFirst = new ColourSwatch("1048", m_clrFirst, this);
    m_wndSwatchFirst->setGeometry(du(197, 31, 38, 39));
    buttonFirst_ = new QPushButton(QStringLiteral("カラー設定"), this);
    buttonFirst_->setObjectName(QStringLiteral("1057"));
    buttonFirst_->setGeometry(du(190, 92, 50, 14));
    connect(buttonFirst_, &QPushButton::clicked, this, [this] { OnFirstColor(); });

    groupSecondColor_ = new QGroupBox(this);
    groupSecondColor_->setGeometry(du(259, 7, 73, 120));
    m_wndSwatchSecond = new ColourSwatch("1063", m_clrSecond, this);
    m_wndSwatchSecond->setGeometry(du(277, 31, 38, 39));
    buttonSecond_ = new QPushButton(QStringLiteral("カラー設定"), this);
    buttonSecond_->setObjectName(QStringLiteral("1072"));
    buttonSecond_->setGeometry(du(270, 92, 50, 14));
    connect(buttonSecond_, &QPushButton::clicked, this, [this] { OnSecondColor(); });

    m_groupBase = new QGroupBox(QStringLiteral("ベース設定"), this);
    m_groupBase->setObjectName(QStringLiteral("1227"));
    m_groupBase->setGeometry(du(179, 137, 153, 40));
    // Parented to the dialog, as in the resource: one exclusive group.
    radioWhite_ = new QRadioButton(QStringLiteral("白ベース"), this);
    radioWhite_->setObjectName(QStringLiteral("1059"));
    radioWhite_->setGeometry(du(205, 156, 50, 10));
    recomputeOnClick(radioWhite_);
    radioBlack_ = new QRadioButton(QStringLiteral("黒ベース"), this);
    radioBlack_->setObjectName(QStringLiteral("1060"));
    radioBlack_->setGeometry(du(266, 156, 50, 10));
    recomputeOnClick(radioBlack_);

    m_staticBias = new QLabel(QStringLiteral("色の片寄り"), this);
    m_staticBias->setObjectName(QStringLiteral("1185"));
    m_staticBias->setGeometry(du(178, 195, 38, 14));
    m_editBias = addEdit("1055", du(303, 195, 23, 14));
    m_editBias->setAlignment(Qt::AlignRight);
    m_sliderBias = addSlider("1066", du(217, 195, 84, 14), m_editBias);
    m_sliderBias->setTickPosition(QSlider::TicksBothSides);
    // Stays in force only for modes without their own range; OnInitDialog gives gradations and
    // fades theirs.
    m_sliderBias->setRange(0, 100);  // the control's own default range
    // Each move updates the scaled bias at once so the next preview uses it; the raw position
    // reaches m_nBias only in accept.
    connect(m_sliderBias, &QSlider::valueChanged, this,
            [this](int position) { m_dBias = ColourFilterValues::bias(position); });

    addOkCancel(du(221, 222, 50, 14), du(282, 222, 50, 14));
    // Looked up by object name; if no child has that name, the text stays as addOkCancel set it.
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("2")))
        cancel->setText(QStringLiteral("ｷｬﾝｾﾙ"));
}

CColorFilterDlg::~CColorFilterDlg() = default;

// m_nBias and m_nBase are written by accept, so these values mean something only after OK.
ColourFilterValues CColorFilterDlg::values() const
{
    return {.biasPosition = m_nBias,
            .first = static_cast<int>(m_clrFirst),
            .second = static_cast<int>(m_clrSecond),
            .base = m_nBase};
}

QString CColorFilterDlg::note() const
{
    const ModeSpec* desc = modeSpec(m_nMode);
    // Only the Print modes (16 to 18) get text; an unknown mode gets none.
    return desc && desc->family == Family::Print ? QStringLiteral("実際はプレビューより粗い画像になります") : QString();
}

void CColorFilterDlg::accept()
{
    // OnInitDialog checks white in the gradation and fade modes, so -1 comes only from the
    // two-colour and print modes, where no radio is ever checked.
    m_nBase = radioWhite_->isChecked() ? 0 : (radioBlack_->isChecked() ? 1 : -1);
    // Stores the position, not the bias; for example position 120 stands for a bias of 1.2.
    m_nBias = m_sliderBias->value();
    CPreviewFilterDlg::accept();
}

void CColorFilterDlg::OnInitDialog()
{
    // The base runs first; then the caller's m_nBias goes onto the 0 to 100 slider, and in
    // gradation and fade modes the mode's start value replaces it.
    CPreviewFilterDlg::OnInitDialog();
    m_sliderBias->setValue(m_nBias);
    if (const ModeSpec* desc = modeSpec(m_nMode)) {
        setWindowTitle(QString::fromUtf8(desc->caption));
        std::vector<QWidget*> hidden;
        // The two-colour and print modes drop the base radios and the whole bias row. The other
        // families fall through to the else branch.
        if (desc->family == Family::TwoColour || desc->family == Family::Print) {
            hidden = {m_groupBase, radioWhite_, radioBlack_, m_sliderBias, m_editBias, m_staticBias};
        } else {
            // Gradations thus start with the white-base routine. The fades get the check too,
            // though their radios are hidden.
            radioWhite_->setChecked(true);
            m_sliderBias->setRange(desc->low, desc->high);
            m_sliderBias->setValue(desc->start);
            // Set here as well, because setValue emits valueChanged only when the position
            // changes, so an equal earlier position would leave m_dBias stale.
            m_dBias = ColourFilterValues::bias(desc->start);
        }
        // Fades keep the bias row under a new label and lose the base radios and first colour.
        // This list replaces the empty one from the else branch.
        if (desc->family == Family::FadeOut) {
            hidden = {m_groupBase, radioWhite_, radioBlack_, buttonFirst_, m_wndSwatchFirst, m_groupFirstColor};
            m_staticBias->setText(QStringLiteral("ぼかし位置"));
        }
        for (QWidget* w : hidden)
            w->hide();
    }
    // Runs after the mode is known, so the keys match it; an unknown mode still reads the
    // gradations' keys.
    readColours(kWhite, sharedSecondDefault(m_nMode));

    // The overview takes the picture's shape at a fixed point: the full width
    // for a landscape picture, the full height otherwise.
    const CFwImage* image = currentImage();
    // A missing or empty picture leaves the overview where it is, and the divisions below never
    // see a zero.
    if (image && image->width > 0 && image->height > 0) {
        // 64-bit products keep H × cw from overflowing int. For example, an 800 × 600 picture in
        // an overview 280 wide gets a height of 600 × 280 / 800 = 210; a square picture takes the
        // full height.
        const long long cw = overviewStatic()->width(), ch = overviewStatic()->height();
        const long long W = image->width, H = image->height;
        if (W > H)
            moveOverview(QRect(24, 24, static_cast<int>(cw), static_cast<int>(H * cw / W)));
        else
            moveOverview(QRect(24, 24, static_cast<int>(W * ch / H), static_cast<int>(ch)));
    }
}

void CColorFilterDlg::readColours(COLORREF firstDefault, COLORREF secondDefault)
{
    platform::Profile& profile = platform::profile();
    // The profile stores ints, so the colour goes through int both ways.
    m_clrFirst = static_cast<COLORREF>(profile.getInt("color", firstKey(m_nMode), static_cast<int>(firstDefault)));
    m_clrSecond = static_cast<COLORREF>(profile.getInt("color", secondKey(m_nMode), static_cast<int>(secondDefault)));
    splitColour(m_clrFirst, m_byRed1, m_byGreen1, m_byBlue1);
    splitColour(m_clrSecond, m_byRed2, m_byGreen2, m_byBlue2);
}

void CColorFilterDlg::OnFirstColor()
{
    chooseSideColour(true);
}

void CColorFilterDlg::OnSecondColor()
{
    chooseSideColour(false);
}

void CColorFilterDlg::chooseSideColour(bool first)
{
    // The same keys as readColours, so a colour picked in any mode but 1 is the one every other
    // mode but 1 reads next.
    const char* key = first ? firstKey(m_nMode) : secondKey(m_nMode);
    const COLORREF fallback = first ? kWhite : sharedSecondDefault(m_nMode);
    DialogValues values;
    values.values = {platform::profile().getInt("color", key, static_cast<int>(fallback))};
    // The framework's colour dialog, as the colour commands open it.
    if (!FrameEffectUi().runSettingsDialog({"CColorDialog", 0}, values))
        return;
    // The picker hands the chosen colour back as the first value.
    const COLORREF chosen = static_cast<COLORREF>(values.at(0));
    platform::profile().writeInt("color", key, static_cast<int>(chosen));
    if (first) {
        m_clrFirst = chosen;
        splitColour(chosen, m_byRed1, m_byGreen1, m_byBlue1);
    } else {
        m_clrSecond = chosen;
        splitColour(chosen, m_byRed2, m_byGreen2, m_byBlue2);
    }
    // Both swatches are repainted, and each reads its member through the reference.
    m_wndSwatchFirst->update();
    m_wndSwatchSecond->update();
    // The preview runs again with the new bytes.
    RedrawPreview();
}

bool CColorFilterDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // False both for an unknown mode and below for a gradation with neither radio checked.
    const ModeSpec* desc = modeSpec(m_nMode);
    if (!desc)
        return false;
    PreviewRoutine routine = desc->routine;
    if (desc->family == Family::Gradation)
        routine = radioBlack_->isChecked() ? desc->routine : (radioWhite_->isChecked() ? desc->whiteRoutine : nullptr);
    if (!routine)
        return false;
    PreviewArgs args;
    // Blue first to match the pixel bytes: pure red, with red 255, lands as {0, 0, 255}.
    const BYTE first[3] = {m_byBlue1, m_byGreen1, m_byRed1};
    const BYTE second[3] = {m_byBlue2, m_byGreen2, m_byRed2};
    for (int c = 0; c < 3; ++c)
        args.first[c] = first[c], args.second[c] = second[c];
    args.bias = m_dBias;
    const int W = src.width, H = src.height;
    // In thumbnail pixels: for 120 × 90, Middle gives (60, 45), BottomRight (120, 90) and TopRight
    // (120, 0).
    switch (desc->centre) {
    case Centre::Middle:
        args.cx = W / 2, args.cy = H / 2;
        break;
    case Centre::BottomRight:
        args.cx = W, args.cy = H;
        break;
    case Centre::BottomLeft:
        args.cx = 0, args.cy = H;
        break;
    case Centre::TopRight:
        args.cx = W, args.cy = 0;
        break;
    case Centre::TopLeft:
    case Centre::None:
        break;
    }
    routine(src, dst, args);
    return true;
}

void CColorFilterDlg::paintEvent(QPaintEvent* event)
{
    // The base paints first, so the note lands on top at the dialog's top-left.
    CPreviewFilterDlg::paintEvent(event);
    const QString text = note();
    if (text.isEmpty())
        return;
    // The two-colour prints preview the smooth filter: the note says the
    // result will be coarser.
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, text);
}
