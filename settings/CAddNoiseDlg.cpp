/*
 * Builds the add-noise dialog, keeps its colour, size, roughness and type, and draws its preview.
 * The constructor lays out three group boxes, a colour swatch painted through the event filter,
 * two radio buttons and two number boxes. OnInitDialog fills these from the members, the profile's
 * "Noise" colour and the NoiseValues defaults. The preview copies the source and stamps square
 * dots with PreviewNoise from the current widget values; accept copies the checked values into the
 * members that values() returns, and OnNoiseColor changes the three colour bytes the swatch is
 * painted from.
 */
#include "CAddNoiseDlg.h"

#include "ToneFamily.h"

#include "ColorRef.h"
#include "IntBoxes.h"
#include "Numeric.h"
#include "Profile.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using tone::dluRect;

CAddNoiseDlg::CAddNoiseDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("ノイズを加える"));
    setFixedSize(tone::dluX(271), tone::dluY(268));
    const struct {
        const char* title;
        QRect rect;
    } groups[] = {{"ノイズの色", dluRect(7, 7, 112, 97)},
                  {"ノイズタイプ", dluRect(7, 114, 113, 31)},
                  {"詳細", dluRect(7, 154, 113, 86)}};
    for (const auto& g : groups)
        (new QGroupBox(QString::fromUtf8(g.title), this))->setGeometry(g.rect);

    m_wndColor = new QWidget(this);
    m_wndColor->setObjectName(QStringLiteral("1048"));
    m_wndColor->setGeometry(dluRect(40, 26, 38, 39));
    // The swatch has no paint code of its own; this filter lets eventFilter fill it with the
    // chosen colour.
    m_wndColor->installEventFilter(this);
    auto* colourButton = new QPushButton(QStringLiteral("カラー設定"), this);
    colourButton->setObjectName(QStringLiteral("1057"));
    colourButton->setGeometry(dluRect(34, 80, 50, 14));
    connect(colourButton, &QPushButton::clicked, this, [this] { OnNoiseColor(); });

    auto* types = new QButtonGroup(this);
    m_pRadioUniform = new QRadioButton(QStringLiteral("均等"), this);
    m_pRadioUniform->setObjectName(QStringLiteral("1059"));
    m_pRadioUniform->setGeometry(dluRect(17, 126, 36, 10));
    m_pRadioRandom = new QRadioButton(QStringLiteral("ランダム"), this);
    m_pRadioRandom->setObjectName(QStringLiteral("1060"));
    m_pRadioRandom->setGeometry(dluRect(56, 126, 50, 10));
    for (QRadioButton* r : {m_pRadioUniform, m_pRadioRandom}) {
        types->addButton(r);
        // A click on either radio recomputes the preview; typing in a number box does not.
        recomputeOnClick(r);
    }

    (new QLabel(QStringLiteral("大きさ(1～10)"), this))->setGeometry(dluRect(17, 170, 50, 10));
    m_spinSize = new UpDownBox(1, 10, this);
    m_spinSize->setObjectName(QStringLiteral("1055"));
    m_spinSize->setGeometry(dluRect(68, 166, 42, 14));
    (new QLabel(QStringLiteral("粗さ(10～10000)"), this))->setGeometry(dluRect(18, 192, 50, 10));
    m_spinRoughness = new UpDownBox(10, 10000, this);
    m_spinRoughness->setObjectName(QStringLiteral("1056"));
    m_spinRoughness->setGeometry(dluRect(68, 188, 42, 14));
    auto* refresh = new QPushButton(QStringLiteral("表示の更新"), this);
    refresh->setObjectName(QStringLiteral("1072"));
    refresh->setGeometry(dluRect(34, 215, 50, 14));
    // After typing a size or roughness, this button is what brings the preview up to date.
    recomputeOnClick(refresh);

    setUpStatics(Variant::Area, dluRect(129, 7, 135, 101), dluRect(128, 117, 136, 121));
    addOkCancel(dluRect(160, 247, 50, 14), dluRect(214, 247, 50, 14));
}

void CAddNoiseDlg::OnInitDialog()
{
    m_spinSize->setPosition(m_nSize);
    // The stored colour is a COLORREF with red in the low byte, so 0x0000FF gives red 255, green
    // 0, blue 0; white when the profile holds none.
    m_clrNoise = static_cast<std::uint32_t>(platform::profile().getInt("color", "Noise", 0xFFFFFF));
    m_byRed = static_cast<BYTE>(m_clrNoise & 0xFF);
    m_byGreen = static_cast<BYTE>((m_clrNoise >> 8) & 0xFF);
    m_byBlue = static_cast<BYTE>((m_clrNoise >> 16) & 0xFF);
    CPreviewFilterDlg::OnInitDialog();
    // The roughness box opens at 100, not at the member's 10.
    const NoiseValues start;
    m_spinRoughness->setPosition(start.roughness);
    (start.type == 0 ? m_pRadioUniform : m_pRadioRandom)->setChecked(true);
}

void CAddNoiseDlg::OnNoiseColor()
{
    // When chooseColour reports false, the bytes, m_clrNoise and the swatch all stay as they were.
    if (!chooseColour("Noise", m_byRed, m_byGreen, m_byBlue))
        return;
    // The swatch is painted from the three bytes, not from m_clrNoise, so the bytes must be set
    // before this repaint.
    m_clrNoise = platform::colorRef(m_byRed, m_byGreen, m_byBlue);
    m_wndColor->update();
}

void CAddNoiseDlg::accept()
{
    // Out-of-range numbers are refused here and the dialog stays open.
    int size = 0, roughness = 0;
    // The size box is checked first; when it refuses, the roughness box is not read and no member
    // changes.
    if (!m_spinSize->exchange(size) || !m_spinRoughness->exchange(roughness))
        return;
    m_nSize = size;
    m_nRoughness = roughness;
    // -1 only when neither radio is checked.
    m_nNoiseType = m_pRadioUniform->isChecked() ? 0 : m_pRadioRandom->isChecked() ? 1 : -1;
    CPreviewFilterDlg::accept();
}

bool CAddNoiseDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    dst = src;
    // Pixels hold blue, green, red, and PreviewNoise copies these three bytes straight into each
    // one.
    const BYTE colour[3] = {m_byBlue, m_byGreen, m_byRed};
    // The preview reads the widgets, not the members, so it shows values that OK has not yet
    // checked.
    PreviewNoise(dst, m_pRadioUniform->isChecked(), m_spinSize->value(), m_spinRoughness->value(), colour);
    return true;
}

void CAddNoiseDlg::PreviewNoise(PreviewPixels& dst, bool uniform, int size, int roughness, const BYTE colour[3])
{
    // A roughness of 0 would stall the uniform loops and divide by zero in the random test, so the
    // plain copy stays.
    if (size < 1 || roughness < 1)
        return;
    // Each dot is clipped at the right and bottom edges: with size 3 at x = width - 1 only one
    // column is painted.
    auto dot = [&](int x, int y) {
        const int right = std::min(x + size, dst.width), bottom = std::min(y + size, dst.height);
        for (int v = y; v < bottom; ++v)
            for (int u = x; u < right; ++u)
                std::copy_n(colour, 3, dst.row(v) + 3 * u);
    };
    if (uniform) {
        // With roughness 10 and size 1 the dots fall at (0,0), (10,0), (20,0) and so on; a size
        // above the roughness merges them into solid cover.
        for (int y = 0; y < dst.height; y += roughness)
            for (int x = 0; x < dst.width; x += roughness)
                dot(x, y);
        return;
    }
    // Seeded 0 on every preview, with one draw per pixel in row order, so the same area and
    // roughness always give the same dots.
    platform::Random random(0);
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x)
            if (random.next() % roughness == 0)
                dot(x, y);
}

bool CAddNoiseDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only the swatch's paint is taken over: a one-pixel black frame with the colour inside, and
    // true stops the swatch's own painting.
    if (watched == m_wndColor && event->type() == QEvent::Paint) {
        QPainter p(m_wndColor);
        p.fillRect(m_wndColor->rect(), Qt::black);
        p.fillRect(m_wndColor->rect().adjusted(1, 1, -1, -1), QColor(m_byRed, m_byGreen, m_byBlue));
        return true;
    }
    return CPreviewFilterDlg::eventFilter(watched, event);
}
