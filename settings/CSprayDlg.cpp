/*
 * Drives the spray dialog from a table of 29 modes. Each row holds a caption, the first slider's
 * label, range and start, an optional second slider and colour profile key, and a captureless
 * lambda that calls the mode's static preview routine. The constructor builds both sliders with
 * their echo edits and hides the second slider and the colour controls. OnInitDialog finds row
 * m_nMode, retitles and reconfigures the controls, and shows only what the row offers. RunPreview
 * hands the live positions and colour to the row's routine, and accept copies the positions out.
 */
#include "CSprayDlg.h"

#include "ColorRef.h"
#include "DialogUnits.h"
#include "Profile.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <initializer_list>
#include <iterator>

namespace {

// The swatch "1224": the drawing colour inside the black frame of its style.
class ColourSwatch final : public QWidget {
public:
    // Holds a reference to the owner's colour and reads it at every paint, so the owner only has
    // to call update() after changing it.
    ColourSwatch(const std::uint32_t& colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setObjectName(QStringLiteral("1224"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        const QColor c(static_cast<int>(colour_ & 0xFF), static_cast<int>((colour_ >> 8) & 0xFF),
                       static_cast<int>((colour_ >> 16) & 0xFF));
        // Shrinking by one pixel on each side leaves a one-pixel black frame around the colour.
        painter.fillRect(rect().adjusted(1, 1, -1, -1), c);
    }

private:
    const std::uint32_t& colour_;
};

// What a preview routine is handed: the two sliders' positions as they stand
// and the drawing colour.
struct Settings {
    // The first slider's position, whatever the mode labels it.
    int first;
    // The second slider's position, read even in modes that hide it.
    int second;
    // The drawing colour, red in the low byte; only the colour modes' lambdas use it.
    std::uint32_t colour;
};
using Routine = void (*)(const PreviewPixels& src, PreviewPixels& dst, const Settings& s);

// One mode of the dialog: caption, the first slider's label, range and
// start, the second slider (no label: hidden), the colour's profile key (null:
// no colour controls) and the preview routine.
struct Mode {
    const char* caption;
    const char* firstLabel;
    int firstMin, firstMax, firstStart;
    const char* secondLabel;
    int secondMin, secondMax, secondStart;
    const char* colourKey;
    Routine preview;
};

using D = CSprayDlg;
using P = const PreviewPixels&;
using Q = PreviewPixels&;
using S = const Settings&;

// The row index is the mode number, so the order must match m_nMode's values: row 8 is the angle
// mode and rows 19 to 21 carry colour keys.
const Mode kModes[] = {
    // 0: the start comes from the profile ("spray" / "delta").
    {"スプレー", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSprayUniform(a, b, s.first); }},
    {"カットガラス（縦横）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewCutGlass(a, b, s.first); }},
    {"ブロックガラス", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewBlockGlass(a, b, s.first); }},
    {"砂絵", "半径", 2, 300, 100, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSandPainting(a, b, s.first); }},
    {"スプレー（水平）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSprayHorizontal(a, b, s.first); }},
    {"スプレー（垂直）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSprayVertical(a, b, s.first); }},
    {"スプレー（右上がり）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSprayRisingRight(a, b, s.first); }},
    {"スプレー（左上がり）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSprayRisingLeft(a, b, s.first); }},
    {"スプレー（任意の角度）", "半径", 2, 300, 10, "角度", -90, 90, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSprayAtAngle(a, b, s.first, s.second); }},
    {"ライン（水平）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewLineHorizontal(a, b, s.first); }},
    {"ライン（垂直）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewLineVertical(a, b, s.first); }},
    {"油絵", "半径", 1, 5, 1, "粗さ", 1, 50, 10, nullptr,
     [](P a, Q b, S s) { D::PreviewOilPainting(a, b, s.first, s.second); }},
    {"ランダム（横）", "幅", 2, 300, 10, "高さ", 1, 50, 10, nullptr,
     [](P a, Q b, S s) { D::PreviewRandomHorizontal(a, b, s.first, s.second); }},
    {"ランダム（縦）", "高さ", 2, 300, 10, "幅", 1, 50, 10, nullptr,
     [](P a, Q b, S s) { D::PreviewRandomVertical(a, b, s.first, s.second); }},
    {"カットガラス（水平）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewCutGlassHorizontal(a, b, s.first); }},
    {"カットガラス（垂直）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewCutGlassVertical(a, b, s.first); }},
    {"ノイズ（全面カラー）", "効果", 1, 255, 50, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewNoiseColor(a, b, s.first); }},
    {"ノイズ（全面グレー）", "効果", 1, 255, 50, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewNoiseGray(a, b, s.first); }},
    {"エッジ（濃淡で描く）", "閾値", 1, 254, 1, "濃淡", -255, 255, -50, nullptr,
     [](P a, Q b, S s) { D::PreviewEdgesShaded(a, b, s.first, s.second); }},
    {"エッジ（指定色で描く）", "閾値", 1, 254, 1, nullptr, 0, 0, 0, "edge_color",
     [](P a, Q b, S s) { D::PreviewEdgesInColor(a, b, s.first, s.colour); }},
    {"砂絵（単一色・白ベース）", "半径", 2, 300, 100, nullptr, 0, 0, 0, "sand2_color",
     [](P a, Q b, S s) { D::PreviewSandOnWhite(a, b, s.first, s.colour); }},
    {"砂絵（単一色・黒ベース）", "半径", 2, 300, 100, nullptr, 0, 0, 0, "sand3_color",
     [](P a, Q b, S s) { D::PreviewSandOnBlack(a, b, s.first, s.colour); }},
    {"パール", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewPearl(a, b, s.first); }},
    {"もやをかける", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewHaze(a, b, s.first); }},
    {"くすませる", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewDull(a, b, s.first); }},
    {"ほんのり光る", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSoftGlow(a, b, s.first); }},
    {"スプレー（輪郭）", "半径", 2, 300, 10, "感度", 0, 50, 10, nullptr,
     [](P a, Q b, S s) { D::PreviewSprayOutline(a, b, s.first, s.second); }},
    // The threshold, though its label reads "半径".
    {"エッジ（カラーで描く）", "半径", 1, 255, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewEdgesInOwnColor(a, b, s.first); }},
    {"スプレー（白く）", "半径", 2, 300, 10, nullptr, 0, 0, 0, nullptr,
     [](P a, Q b, S s) { D::PreviewSprayWhite(a, b, s.first); }},
};

// The mode's row, or null outside 0 to 28.
const Mode* modeOf(int mode)
{
    // Bounds-checks against the table's size; -1 or 29 give null.
    return mode >= 0 && mode < static_cast<int>(std::size(kModes)) ? &kModes[mode] : nullptr;
}

// The row "スプレー（任意の角度）", the only one whose second slider echoes with a degree sign.
constexpr int kAngleMode = 8;

void showAll(std::initializer_list<QWidget*> widgets, bool shown)
{
    for (QWidget* w : widgets)
        w->setVisible(shown);
}

} // namespace

CSprayDlg::CSprayDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    const auto dlu = dluRect;
    setWindowTitle(QStringLiteral("スプレー"));
    // Converts the dialog-unit box to a pixel size.
    setFixedSize(dlu(0, 0, 315, 211).size());

    // The group box first, so the swatch and the button lie above it.
    m_wndColorGroup = new QGroupBox(QStringLiteral("Static"), this);
    m_wndColorGroup->setObjectName(QStringLiteral("1226"));
    m_wndColorGroup->setGeometry(dlu(173, 133, 135, 40));

    addOkCancel(dlu(183, 190, 50, 14), dlu(245, 190, 50, 14));

    m_editRadius = addEdit("1055", dlu(141, 135, 23, 14));
    m_editRadius->setAlignment(Qt::AlignRight);
    m_sliderRadius = addSlider("1066", dlu(28, 135, 107, 14), m_editRadius);
    m_sliderRadius->setTickPosition(QSlider::TicksBothSides);
    m_wndRadiusLabel = new QLabel(QStringLiteral("半径"), this);
    m_wndRadiusLabel->setObjectName(QStringLiteral("1217"));
    m_wndRadiusLabel->setGeometry(dlu(7, 135, 15, 8));

    setUpStatics(Variant::Area, dlu(177, 7, 130, 115), dlu(43, 21, 78, 83));

    m_editAngle = addEdit("1056", dlu(141, 157, 23, 14));
    m_editAngle->setAlignment(Qt::AlignRight);
    m_sliderAngle = addSlider("1067", dlu(28, 157, 107, 14), m_editAngle);
    m_sliderAngle->setTickPosition(QSlider::TicksBothSides);
    m_wndAngleLabel = new QLabel(QStringLiteral("角度"), this);
    m_wndAngleLabel->setObjectName(QStringLiteral("1212"));
    m_wndAngleLabel->setGeometry(dlu(7, 157, 15, 8));

    m_pColorButton = new QPushButton(QStringLiteral("カラー設定"), this);
    m_pColorButton->setObjectName(QStringLiteral("1225"));
    m_pColorButton->setGeometry(dlu(242, 148, 50, 14));
    m_pColorButton->setAutoDefault(false);
    connect(m_pColorButton, &QPushButton::clicked, this, [this] { OnColorButton(); });
    // The swatch binds to m_crColor by reference, so the member must stay in place for the
    // swatch's lifetime.
    m_wndColorSwatch = new ColourSwatch(m_crColor, this);
    m_wndColorSwatch->setGeometry(dlu(192, 146, 38, 18));

    // Hidden until OnInitDialog shows what the mode's row offers.
    showAll({m_sliderAngle, m_editAngle, m_wndAngleLabel, m_pColorButton, m_wndColorSwatch, m_wndColorGroup}, false);
}

CSprayDlg::~CSprayDlg() = default;

SprayValues CSprayDlg::values() const
{
    return {.first = m_nRadius, .second = m_nAngle, .colour = static_cast<int>(m_crColor)};
}

void CSprayDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // These defaults stand for a mode outside the table, which gets no retitling and no preview.
    m_sliderRadius->setRange(2, 300);
    m_sliderRadius->setValue(10);
    if (const Mode* mode = modeOf(m_nMode)) {
        setWindowTitle(QString::fromUtf8(mode->caption));
        m_wndRadiusLabel->setText(QString::fromUtf8(mode->firstLabel));
        m_sliderRadius->setRange(mode->firstMin, mode->firstMax);
        m_sliderRadius->setValue(mode->firstStart);
        // A row without a second label leaves the angle slider hidden, with whatever position it
        // already holds.
        if (mode->secondLabel) {
            m_wndAngleLabel->setText(QString::fromUtf8(mode->secondLabel));
            m_sliderAngle->setRange(mode->secondMin, mode->secondMax);
            m_sliderAngle->setValue(mode->secondStart);
            showAll({m_sliderAngle, m_editAngle, m_wndAngleLabel}, true);
        }
        if (mode->colourKey) {
            m_wndColorGroup->setTitle(QStringLiteral("描画色"));
            // Read from the profile section "color" under the row's key, white when absent.
            m_crColor = static_cast<std::uint32_t>(platform::profile().getInt("color", mode->colourKey, 0xFFFFFF));
            showAll({m_wndColorGroup, m_pColorButton, m_wndColorSwatch}, true);
        }
        // Mode 0's start comes from the profile after setRange, so the slider clamps it into 2 to
        // 300.
        if (m_nMode == 0)
            m_sliderRadius->setValue(platform::profile().getInt("spray", "delta", 10));
    }
    // The echoes follow the mode's texts even where a position did not move.
    m_editRadius->setText(sliderEchoText(m_sliderRadius, m_sliderRadius->value()));
    // Both echoes are rewritten so they match the mode's range and suffix.
    m_editAngle->setText(sliderEchoText(m_sliderAngle, m_sliderAngle->value()));
}

bool CSprayDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    const Mode* mode = modeOf(m_nMode);
    if (!mode)
        return false;
    // Positions are read afresh at every preview, not taken from m_nRadius and m_nAngle, which are
    // set only on accept.
    mode->preview(src, dst, Settings{m_sliderRadius->value(), m_sliderAngle->value(), m_crColor});
    return true;
}

QString CSprayDlg::sliderEchoText(const QSlider* slider, int position) const
{
    QString text = QString::number(position);
    // For example, position -45 echoes "-45°" in mode 8, but only "-45" in any other mode.
    if (slider && slider == m_sliderAngle && m_nMode == kAngleMode)
        text += QStringLiteral("°");
    return text;
}

void CSprayDlg::accept()
{
    // The colour needs no copy here: OnColorButton already writes m_crColor.
    m_nRadius = m_sliderRadius->value();
    m_nAngle = m_sliderAngle->value();
    CPreviewFilterDlg::accept();
}

void CSprayDlg::OnColorButton()
{
    const Mode* mode = modeOf(m_nMode);
    if (mode && mode->colourKey) {
        // The stored colour is reloaded before the chooser opens; if the chooser is cancelled, the
        // method returns with that reloaded value and no redraw.
        m_crColor = static_cast<std::uint32_t>(platform::profile().getInt("color", mode->colourKey, 0xFFFFFF));
        BYTE red = 0, green = 0, blue = 0;
        if (!chooseColour(mode->colourKey, red, green, blue))
            return;
        m_crColor = platform::colorRef(red, green, blue);
    }
    // In a mode without a colour key, the button only repaints the swatch and the preview.
    m_wndColorSwatch->update();
    RedrawPreview();
}
