/*
 * Builds the chocolate-bar dialog in code on the shared preview base: four labelled slider and
 * edit pairs, a feed group with a slider, its edit and two radio buttons, and OK and Cancel.
 * OnInitDialog sets each slider's range and start from a default TileMosaicValues. Letting go of 幅
 * or 長さ narrows the depth range and redraws the preview, and RunPreview reads every control live.
 * accept copies the controls into the m_n fields that values() packs for the caller.
 */
#include "VelloqTileDialog.h"

#include "CTileMosaicDlg.h"
#include "SettingsDialogs.h"
#include "VelloqSettingsDialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

namespace velloq {

CTileMosaicDlg::CTileMosaicDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    // 357 x 273 dialog units; the preview 194 x 213.
    setWindowTitle(QStringLiteral("板チョコ"));
    resize(536, 444);
    setUpStatics(Variant::Area, QRect(10, 10, 200, 180), QRect(235, 10, 291, 346));
    addOkCancel(QRect(336, 400, 90, 28), QRect(436, 400, 90, 28));

    // Rows are 32 pixels apart from y 205: row(0) is 205, row(3) is 301 and row(4), where the feed
    // group starts, is 333.
    const auto row = [](int i) { return 205 + 32 * i; };
    const auto label = [this](const char* text, QRect rect) {
        (new QLabel(QString::fromUtf8(text), this))->setGeometry(rect);
    };
    label("幅", QRect(10, row(0), 40, 24));
    // Each edit is made before its slider because addSlider takes the edit the slider echoes into.
    m_editTileWidth = addEdit("1055", QRect(170, row(0), 50, 24));
    m_sliderTileWidth = addSlider("1066", QRect(50, row(0), 115, 24), m_editTileWidth);
    label("長さ", QRect(10, row(1), 40, 24));
    m_editTileLength = addEdit("1056", QRect(170, row(1), 50, 24));
    m_sliderTileLength = addSlider("1067", QRect(50, row(1), 115, 24), m_editTileLength);
    label("深さ", QRect(10, row(2), 40, 24));
    m_editDepth = addEdit("1057", QRect(170, row(2), 50, 24));
    m_sliderDepth = addSlider("1068", QRect(50, row(2), 115, 24), m_editDepth);
    label("陰陽", QRect(10, row(3), 40, 24));
    m_editShading = addEdit("1061", QRect(170, row(3), 50, 24));
    m_sliderShading = addSlider("1069", QRect(50, row(3), 115, 24), m_editShading);

    (new QGroupBox(QStringLiteral("送り"), this))->setGeometry(10, row(4), 215, 100);
    m_editFeed = addEdit("1062", QRect(150, row(4) + 22, 70, 24));
    m_sliderFeed = addSlider("1070", QRect(20, row(4) + 22, 125, 24), m_editFeed);
    m_pRadioHorizontalFeed = new QRadioButton(QStringLiteral("横送り"), this);
    m_pRadioHorizontalFeed->setObjectName(QStringLiteral("1059"));
    m_pRadioHorizontalFeed->setGeometry(20, row(4) + 58, 90, 24);
    m_pRadioVerticalFeed = new QRadioButton(QStringLiteral("縦送り"), this);
    m_pRadioVerticalFeed->setObjectName(QStringLiteral("1060"));
    m_pRadioVerticalFeed->setGeometry(115, row(4) + 58, 90, 24);
    // Switching the feed direction recomputes the preview, just as moving a slider does.
    recomputeOnClick(m_pRadioHorizontalFeed);
    recomputeOnClick(m_pRadioVerticalFeed);

    onLetGo(m_sliderTileWidth, this, [this] { OnTileSizeReleased(); });
    onLetGo(m_sliderTileLength, this, [this] { OnTileSizeReleased(); });
}

CTileMosaicDlg::~CTileMosaicDlg() = default;

void CTileMosaicDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // The starts come from a default-constructed TileMosaicValues, so the dialog and the values
    // type share one set of defaults.
    constexpr TileMosaicValues start;
    const struct {
        QSlider* slider;
        int low, high, start;
    } starts[] = {
        {m_sliderTileWidth, 3, 300, start.width},     {m_sliderTileLength, 3, 300, start.length},
        {m_sliderDepth, 0, 20, start.depth},          {m_sliderShading, -255, 255, start.shading},
        {m_sliderFeed, 1, 10, start.feedCount},
    };
    for (const auto& s : starts) {
        // The range is set before the value so the start is clamped into the new range; set first,
        // a shading of -255 would be clamped by the slider's default range.
        s.slider->setRange(s.low, s.high);
        s.slider->setValue(s.start);
    }
    m_pRadioHorizontalFeed->setChecked(true);
}

void CTileMosaicDlg::OnTileSizeReleased()
{
    // Example: width 40 and length 25 give a depth range of 0 to 12, and QSlider pulls any larger
    // depth down to 12.
    const int smaller = std::min(m_sliderTileWidth->value(), m_sliderTileLength->value());
    m_sliderDepth->setRange(0, smaller / 2);
    RedrawPreview();
}

bool CTileMosaicDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // The single shading value is read once and passed for both shading parameters of
    // PreviewTiles.
    const int shading = m_sliderShading->value();
    return ::CTileMosaicDlg::PreviewTiles(src, dst, m_sliderTileWidth->value(), m_sliderTileLength->value(),
                                          m_sliderDepth->value(), shading, shading, -m_sliderFeed->value(),
                                          m_pRadioHorizontalFeed->isChecked());
}

QString CTileMosaicDlg::sliderEchoText(const QSlider* slider, int position) const
{
    // Only the feed slider gets feedEchoText; every other slider, and a null one, echoes its plain
    // number.
    return slider && slider == m_sliderFeed ? feedEchoText(position) : QString::number(position);
}

void CTileMosaicDlg::accept()
{
    m_nTileWidth = m_sliderTileWidth->value();
    m_nTileLength = m_sliderTileLength->value();
    m_nDepth = m_sliderDepth->value();
    m_nShading = m_sliderShading->value();
    m_nFeedCount = m_sliderFeed->value();
    // Yields -1 when neither radio button is checked; OnInitDialog checks 横送り, so it is normally 0
    // or 1.
    m_nFeed = m_pRadioHorizontalFeed->isChecked() ? 0 : m_pRadioVerticalFeed->isChecked() ? 1 : -1;
    CPreviewFilterDlg::accept();
}

} // namespace velloq

void registerVelloqTileDialogs()
{
    // Registered as a record dialog under the shared class name, in its place.
    registerRecordDialog<velloq::CTileMosaicDlg>("CTileMosaicDlg");
}
