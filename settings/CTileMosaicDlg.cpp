/*
 * Holds the tile-mosaic preview routines and the dialog that drives them. The helpers clip each
 * tile to the area, average its source pixels and fill dst. PreviewMosaic, PreviewShiftedMosaic
 * and PreviewTiles lay tiles on different grids over a copy of src, so uncovered pixels keep their
 * source values. The dialog builds four labelled slider rows and a hidden feed group. OnInitDialog
 * takes the kModes row chosen by effectiveMode(m_nMode) for ranges, starts, labels and visibility,
 * RunPreview maps the same mode to a routine, and accept copies the controls into the public
 * fields.
 */
#include "CTileMosaicDlg.h"

#include "Numeric.h"
#include "Profile.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

// ---- Preview routines -------------------------------------------------------------------

namespace {

// Columns [x0, x1) of rows [y0, y1) of an area, clipped to it.
struct Span {
    int x0, x1, y0, y1;
    // True when either extent is zero or negative, which also covers a tile lying wholly outside
    // the area after clamping.
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Span clipTo(const PreviewPixels& p, long long x0, long long x1, long long y0, long long y1)
{
    // Long long inputs let tile origins lie left of or above the area and let sums such as x0 + W
    // not overflow; each bound is clamped to [0, width] or [0, height], so x0 -5 and x1 5 on a
    // width of 100 give columns [0, 5).
    return {static_cast<int>(std::clamp<long long>(x0, 0, p.width)),
            static_cast<int>(std::clamp<long long>(x1, 0, p.width)),
            static_cast<int>(std::clamp<long long>(y0, 0, p.height)),
            static_cast<int>(std::clamp<long long>(y1, 0, p.height))};
}

void fill(PreviewPixels& p, long long x0, long long x1, long long y0, long long y1, const BYTE colour[3])
{
    const Span s = clipTo(p, x0, x1, y0, y1);
    if (s.empty())
        return;
    for (int y = s.y0; y < s.y1; ++y)
        for (BYTE *q = p.row(y) + 3 * static_cast<std::size_t>(s.x0), *end = p.row(y) + 3 * static_cast<std::size_t>(s.x1);
             q < end; q += 3)
            std::copy_n(colour, 3, q);
}

// The integer mean of each channel over the tile's pixels inside the area;
// false when none lies inside.
bool tileMean(const PreviewPixels& src, long long x0, long long y0, long long W, long long L, int mean[3])
{
    // Only the part of the tile inside the area counts towards the mean.
    const Span s = clipTo(src, x0, x0 + W, y0, y0 + L);
    if (s.empty())
        return false;
    // Long long sums keep large tiles from overflowing.
    long long sum[3] = {0, 0, 0};
    for (int y = s.y0; y < s.y1; ++y) {
        const BYTE* q = src.row(y) + 3 * static_cast<std::size_t>(s.x0);
        for (int x = s.x0; x < s.x1; ++x, q += 3)
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += q[ch];
    }
    // Never zero, since the span is not empty; the division truncates, so a sum of 7 over 2 pixels
    // gives 3.
    const long long count = static_cast<long long>(s.x1 - s.x0) * (s.y1 - s.y0);
    for (int ch = 0; ch < 3; ++ch)
        mean[ch] = static_cast<int>(sum[ch] / count);
    return true;
}

// A tile of the mean of its unprocessed pixels.
void flatTile(const PreviewPixels& src, PreviewPixels& dst, long long x0, long long y0, int W, int L)
{
    int mean[3];
    // Means are read from src, never dst, so tiles that overlap already painted ones still average
    // unprocessed pixels.
    if (!tileMean(src, x0, y0, W, L, mean))
        return;
    const BYTE colour[3] = {platform::clampByte(mean[0]), platform::clampByte(mean[1]), platform::clampByte(mean[2])};
    fill(dst, x0, x0 + W, y0, y0 + L, colour);
}

// Bundles the parameters every tile of PreviewTiles shares; it holds references to src and dst, so
// it lives only inside that call.
struct BevelledTiles {
    const PreviewPixels& src;
    PreviewPixels& dst;
    long long W, L, D;
    int light, shade;

    // Face, left lit strip, right shaded strip, top lit band with its mitre
    // at the right end, bottom shaded band with its mitre at the left end:
    // each over the previous.
    void paint(long long x0, long long y0)
    {
        int mean[3];
        if (!tileMean(src, x0, y0, W, L, mean))
            return;
        BYTE face[3], lit[3], dark[3];
        for (int ch = 0; ch < 3; ++ch) {
            face[ch] = platform::clampByte(mean[ch]);
            // Mean 200 with light 25 gives 225 and with shade 25 gives 175; anything past 0 or 255
            // is clamped.
            lit[ch] = platform::clampByte(mean[ch] + light);
            dark[ch] = platform::clampByte(mean[ch] - shade);
        }
        fill(dst, x0, x0 + W, y0, y0 + L, face);
        fill(dst, x0, x0 + D, y0, y0 + L, lit);
        // This strip starts at W - D - 1, so it is D + 1 columns wide: with W 10 and D 4 the lit
        // columns are 0 to 3 and the shaded ones 5 to 9.
        fill(dst, x0 + W - D - 1, x0 + W, y0, y0 + L, dark);
        // Row r of the top band ends at W - 1 - r, one column shorter per row, which cuts the
        // diagonal at its right end; D 0 draws no bands.
        for (long long r = 0; r < D; ++r)
            fill(dst, x0, x0 + W - 1 - r, y0 + r, y0 + r + 1, lit);
        // Row k of the bottom band, counted upward from the last row, starts k columns in, giving
        // the diagonal at its left end.
        for (long long k = 0; k < D; ++k)
            fill(dst, x0 + k, x0 + W, y0 + L - 1 - k, y0 + L - k, dark);
    }
};

} // namespace

bool CTileMosaicDlg::PreviewMosaic(const PreviewPixels& src, PreviewPixels& dst, int W, int L)
{
    // False means nothing was computed.
    if (W < 1 || L < 1)
        return false;
    dst = src;
    // The grid starts at the area's corner; tiles in the last column and row are clipped to the
    // area.
    for (long long y = 0; y < src.height; y += L)
        for (long long x = 0; x < src.width; x += W)
            flatTile(src, dst, x, y, W, L);
    return true;
}

bool CTileMosaicDlg::PreviewShiftedMosaic(const PreviewPixels& src, PreviewPixels& dst, int W, int L, int gx, int gy)
{
    const long long pitch = static_cast<long long>(W) + gx;
    const long long band = static_cast<long long>(L) + gy;
    // A pitch or band below 1 would make a loop step zero or negative and never end.
    if (W < 1 || L < 1 || pitch < 1 || band < 1)
        return false;
    dst = src;
    const long long w = src.width, h = src.height;
    // Even bands at y 0, 2 x band, and so on, each starting at x 0.
    for (long long y = 0; y < h; y += 2 * band)
        for (long long x = 0; x < w; x += pitch)
            flatTile(src, dst, x, y, W, L);
    // Odd bands start half a tile to the left: with W 10 and gx 4 their tiles begin at -5, 9, 23
    // while the even bands begin at 0, 14, 28; the gx columns and gy rows between tiles keep the
    // source pixels.
    for (long long y = band; y < h; y += 2 * band)
        for (long long x = -(W / 2); x < w; x += pitch)
            flatTile(src, dst, x, y, W, L);
    return true;
}

bool CTileMosaicDlg::PreviewTiles(const PreviewPixels& src, PreviewPixels& dst, int W, int L, int D, int light,
                                  int shade, int stagger, bool horizontalFeed)
{
    // A stagger of 0 would divide by zero in W / stagger and band % stagger.
    if (W < 1 || L < 1 || stagger == 0)
        return false;
    dst = src;
    BevelledTiles tiles{src, dst, W, L, D, light, shade};
    const long long w = src.width, h = src.height;
    if (horizontalFeed) {
        // Integer shift: W 10 and stagger 2 give 5, so band 0 starts at -10 and band 1 at -15;
        // with stagger -2 the shift is -5 and band 1 starts at -5.
        const long long shift = W / stagger;
        for (long long y0 = 0; y0 < h; y0 += L) {
            const long long band = y0 / L;
            for (long long x0 = -(W + (band % stagger) * shift); x0 < w; x0 += W)
                tiles.paint(x0, y0);
        }
    } else {
        // The same scheme with rows and columns swapped: bands are columns of tiles, shifted
        // upward.
        const long long shift = L / stagger;
        for (long long x0 = 0; x0 < w; x0 += W) {
            const long long band = x0 / W;
            for (long long y0 = -(L + (band % stagger) * shift); y0 < h; y0 += L)
                tiles.paint(x0, y0);
        }
    }
    return true;
}

QString feedEchoText(int position)
{
    return QString::number(position) + QStringLiteral("分の１");
}

// ---- The dialog ----------------------------------------------------------------------------

namespace {

// Profile section that every keyed slider start is read from.
constexpr const char* kSection = "mosaic";

// One row of OnInitDialog's table: the caption (null: the resource's), the
// four sliders' ranges and starts (a profile key replaces the start), the
// labels of 1262 and 1263 (null: unchanged) and whether the third and fourth
// sliders are hidden.
struct SliderStart {
    int low, high, start;
    const char* key;
};
struct ModeSpec {
    const char* caption;
    SliderStart width, length, third, fourth;
    const char* thirdLabel;
    const char* fourthLabel;
    bool hideGaps;
};

// Default values that supply the chocolate bar's slider starts.
constexpr TileMosaicValues kChocolate;

// The row index equals the effective mode. Mode 0 has no keys and keeps its own labels; modes 1
// and 2 hide the gap rows; mode 3 reads its gaps from the profile; modes 4 and 5 share one row.
const ModeSpec kModes[] = {
    {nullptr, {3, 300, kChocolate.width, nullptr}, {3, 300, kChocolate.length, nullptr},
     {0, 20, kChocolate.depth, nullptr}, {-255, 255, kChocolate.shading, nullptr}, nullptr, nullptr, false},
    {"ノーマルモザイク", {2, 100, 10, "tile_width"}, {2, 100, 10, "tile_length"}, {0, 20, 10, nullptr},
     {-255, 255, 50, nullptr}, nullptr, nullptr, true},
    {"横ずらしモザイク", {2, 100, 10, "tile_width"}, {2, 100, 10, "tile_length"}, {0, 20, 0, nullptr},
     {0, 20, 0, nullptr}, nullptr, nullptr, true},
    {"見えそうで見えないモザイク", {2, 100, 10, "tile_width"}, {2, 100, 10, "tile_length"},
     {0, 50, 4, "zurashi_width"}, {0, 50, 4, "zurashi_length"}, "横の隙間", "縦の隙間", false},
    {"板チョコモザイク", {2, 100, 10, "tile_width"}, {2, 100, 10, "tile_length"}, {1, 20, 4, "tile_depth"},
     {1, 100, 25, "tile_noutan"}, "高さ", "濃淡", false},
    {"レンガモザイク", {2, 100, 10, "tile_width"}, {2, 100, 10, "tile_length"}, {1, 20, 4, "tile_depth"},
     {1, 100, 25, "tile_noutan"}, "高さ", "濃淡", false},
};

int effectiveMode(int mode)
{
    // Any other mode, such as 6 or -1, uses row 0.
    return mode >= 1 && mode <= 5 ? mode : 0;
}

void setUp(QSlider* slider, const SliderStart& s)
{
    slider->setRange(s.low, s.high);
    // A stored profile value replaces the start; QSlider bounds the value to the range just set.
    slider->setValue(s.key ? platform::profile().getInt(kSection, s.key, s.start) : s.start);
}

QLabel* label(const QString& text, QRect rect, QWidget* parent, const char* id = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(rect);
    if (id)
        l->setObjectName(QString::fromLatin1(id));
    return l;
}

} // namespace

CTileMosaicDlg::CTileMosaicDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    // 290 x 285 dialog units; the preview 71 x 81, the overview 130 x 115.
    setWindowTitle(QStringLiteral("板チョコ"));
    resize(435, 463);
    setUpStatics(Variant::Area, QRect(10, 10, 195, 187), QRect(220, 10, 107, 132));
    addOkCancel(QRect(345, 10, 80, 26), QRect(345, 42, 80, 26));

    // Rows are 32 pixels apart from y 215, so row(4) is 343.
    const auto row = [](int i) { return 215 + 32 * i; };
    label(QStringLiteral("タイルの幅"), QRect(10, row(0), 100, 24), this);
    m_editTileWidth = addEdit("1055", QRect(325, row(0), 50, 24));
    m_sliderTileWidth = addSlider("1066", QRect(115, row(0), 200, 24), m_editTileWidth);
    label(QStringLiteral("タイルの長さ"), QRect(10, row(1), 100, 24), this);
    m_editTileLength = addEdit("1056", QRect(325, row(1), 50, 24));
    m_sliderTileLength = addSlider("1067", QRect(115, row(1), 200, 24), m_editTileLength);
    m_staticGapWidth = label(QStringLiteral("横の隙間"), QRect(10, row(2), 100, 24), this, "1262");
    m_editGapWidth = addEdit("1057", QRect(325, row(2), 50, 24));
    m_sliderGapWidth = addSlider("1068", QRect(115, row(2), 200, 24), m_editGapWidth);
    m_staticGapLength = label(QStringLiteral("縦の隙間"), QRect(10, row(3), 100, 24), this, "1263");
    m_editGapLength = addEdit("1061", QRect(325, row(3), 50, 24));
    m_sliderGapLength = addSlider("1069", QRect(115, row(3), 200, 24), m_editGapLength);

    // The feed group of the resource, hidden in this build.
    auto* group = new QGroupBox(QStringLiteral("送り"), this);
    group->setGeometry(10, row(4), 415, 100);
    m_editFeed = addEdit("1062", QRect(325, row(4) + 20, 60, 24));
    m_sliderFeed = addSlider("1070", QRect(115, row(4) + 20, 200, 24), m_editFeed);
    m_pRadioHorizontalFeed = new QRadioButton(QStringLiteral("横送り"), this);
    m_pRadioHorizontalFeed->setObjectName(QStringLiteral("1059"));
    m_pRadioHorizontalFeed->setGeometry(20, row(4) + 56, 100, 24);
    m_pRadioVerticalFeed = new QRadioButton(QStringLiteral("縦送り"), this);
    m_pRadioVerticalFeed->setObjectName(QStringLiteral("1060"));
    m_pRadioVerticalFeed->setGeometry(130, row(4) + 56, 100, 24);
    recomputeOnClick(m_pRadioHorizontalFeed);
    recomputeOnClick(m_pRadioVerticalFeed);
    // Hidden but still created, because OnInitDialog, RunPreview and accept read them.
    for (QWidget* w : std::initializer_list<QWidget*>{group, m_sliderFeed, m_editFeed, m_pRadioHorizontalFeed,
                                                      m_pRadioVerticalFeed})
        w->hide();
}

CTileMosaicDlg::~CTileMosaicDlg() = default;

void CTileMosaicDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // m_nMode is read only here and in RunPreview, so ranges and labels follow the mode held at
    // initialisation.
    const ModeSpec& desc = kModes[effectiveMode(m_nMode)];
    if (desc.caption)
        setWindowTitle(QString::fromUtf8(desc.caption));
    setUp(m_sliderTileWidth, desc.width);
    setUp(m_sliderTileLength, desc.length);
    setUp(m_sliderGapWidth, desc.third);
    setUp(m_sliderGapLength, desc.fourth);
    if (desc.thirdLabel)
        m_staticGapWidth->setText(QString::fromUtf8(desc.thirdLabel));
    if (desc.fourthLabel)
        m_staticGapLength->setText(QString::fromUtf8(desc.fourthLabel));
    // Hidden only for modes 1 and 2.
    for (QWidget* w : std::initializer_list<QWidget*>{m_sliderGapWidth, m_sliderGapLength, m_staticGapWidth,
                                                      m_staticGapLength, m_editGapWidth, m_editGapLength})
        w->setHidden(desc.hideGaps);
    // With the controls hidden these fix the feed at 1 and 横送り for every preview and OK.
    setUp(m_sliderFeed, {1, 10, 1, nullptr});
    m_pRadioHorizontalFeed->setChecked(true);
}

bool CTileMosaicDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    // Read live at every preview, not from the fields accept fills.
    const int W = m_sliderTileWidth->value(), L = m_sliderTileLength->value();
    const int third = m_sliderGapWidth->value(), fourth = m_sliderGapLength->value();
    const bool horizontal = m_pRadioHorizontalFeed->isChecked();
    switch (effectiveMode(m_nMode)) {
    case 1:
        return PreviewMosaic(src, dst, W, L);
    case 2:
        // Zero gaps, so the tiles abut and only every other band is offset.
        return PreviewShiftedMosaic(src, dst, W, L, 0, 0);
    case 3:
        return PreviewShiftedMosaic(src, dst, W, L, third, fourth);
    case 4:
        // The third slider is the bevel depth and the fourth serves as both light and shade; the
        // stagger is 1 here and 2 for the bricks of mode 5.
        return PreviewTiles(src, dst, W, L, third, fourth, fourth, 1, horizontal);
    case 5:
        return PreviewTiles(src, dst, W, L, third, fourth, fourth, 2, horizontal);
    default:
        return false;
    }
}

QString CTileMosaicDlg::sliderEchoText(const QSlider* slider, int position) const
{
    // A null slider gets the plain number.
    return slider && slider == m_sliderFeed ? feedEchoText(position) : QString::number(position);
}

void CTileMosaicDlg::accept()
{
    m_nTileWidth = m_sliderTileWidth->value();
    m_nTileLength = m_sliderTileLength->value();
    m_nGapWidth = m_sliderGapWidth->value();
    m_nGapLength = m_sliderGapLength->value();
    m_nFeed = m_sliderFeed->value();
    // -1 when neither button is checked.
    m_nFeedDirection = m_pRadioHorizontalFeed->isChecked() ? 0 : m_pRadioVerticalFeed->isChecked() ? 1 : -1;
    CPreviewFilterDlg::accept();
}
