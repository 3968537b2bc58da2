/*
 * Lays out the photo-edit settings dialog from fixed dialog-unit rectangles, then reshapes it per
 * mode from kModes: the three value rows' ranges, starts, labels and visibility, plus the colour
 * rows, the attention group and the help button. The left frame shows the scaled background with a
 * red box at the preview rectangle; the middle shows that rectangle unprocessed. The right runs
 * the mode's recipe on it through the preview twins and shows the display. Dragging in the left
 * frame moves the rectangle. exec runs OnInitDialog and fits the texts before the modal loop.
 * accept stores the sliders, and results returns twelve values in photoEditValuesFrom's order.
 */
#include "PhotoEditDialog.h"

#include "CDextrelDoc.h"
#include "CPreviewFilterDlg.h"
#include "CFwImage.h"
#include "DialogUnits.h"
#include "EffectCommandsFrame.h"
#include "Geometry.h"
#include "Numeric.h"
#include "PhotoEditCommands.h"
#include "QtDrawContext.h"
#include "TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

const auto dlu = evenDluRect;

// A slider row's range and start as a mode sets it. Rows that are not
// ranged keep the slider's own range and the position the data exchange gave.
struct SliderSpec {
    // low and high become the slider's range and start becomes its value. A start outside the
    // range is clamped by QSlider.
    int low = 0, high = 0, start = 0;
    bool shown = false;
    const char* label = nullptr;  // null: the template's label
    // False only in the default, kAbsent. OnInitDialog then leaves the slider's range and value
    // alone.
    bool ranged = false;
};
constexpr SliderSpec shown(int low, int high, int start, const char* label = nullptr)
{
    return {low, high, start, true, label, true};
}
// Hidden, but still given its range and position.
constexpr SliderSpec hidden(int low, int high, int start)
{
    return {low, high, start, false, nullptr, true};
}
// A row that is neither ranged nor shown: OnInitDialog hides it and keeps its range and its
// data-exchange value.
constexpr SliderSpec kAbsent{};

// What a mode does with the colour rows.
enum class Colours {
    Untouched,
    Shown,     // the three rows 0-255 at the light colour, and the light swatch
    RedOnly,   // the red row alone: the acceleration, 0-100 at 50
    Hidden,    // the three sliders 0-255 at the light colour, hidden
};

struct Rgb {
    int red = -1, green = -1, blue = -1;  // -1: left as it is
};

constexpr const char* kKeyGroupText = "注目色の設定";

// One mode's layout. Each builder returns a changed copy, so a kModes row can chain them in a
// constant expression.
struct ModeSpec {
    int mode;
    const char* title;
    SliderSpec top, middle, bottom;
    Colours colours = Colours::Untouched;
    Rgb light;                       // the light colour the mode fixes
    const char* keyGroup = nullptr;  // the attention group's text; null: hidden
    bool help = false;
    Rgb key;                         // the attention colour the mode fixes

    constexpr ModeSpec(int m, const char* t, SliderSpec s1, SliderSpec s2, SliderSpec s3)
        : mode(m), title(t), top(s1), middle(s2), bottom(s3)
    {
    }
    // Sets the light colour even when fixed is the default of all -1; OnInitDialog then leaves the
    // colour members unchanged.
    constexpr ModeSpec with(Colours c, Rgb fixed = {}) const
    {
        ModeSpec m = *this;
        m.colours = c;
        m.light = fixed;
        return m;
    }
    // The attention group with its text, and the help button.
    constexpr ModeSpec withKeyGroup(const char* text, Rgb fixed = {}) const
    {
        // Goes through withHelp, so every mode with an attention group also shows the help button.
        ModeSpec m = withHelp();
        m.keyGroup = text;
        m.key = fixed;
        return m;
    }
    constexpr ModeSpec withHelp() const
    {
        ModeSpec m = *this;
        m.help = true;
        return m;
    }
};

// The labels of the swimming modes' rows.
constexpr const char* kLength = "長さ";
constexpr const char* kAngle = "角度";
constexpr const char* kAngleRange = "角度誤差範囲";
constexpr const char* kColourRange = "色域の精度";
constexpr const char* kEditColour = "編集する色を指定";

// The usual row: 1 to 100, starting at 10.
constexpr SliderSpec kPercent = shown(1, 100, 10);
constexpr SliderSpec kHiddenPercent = hidden(1, 100, 10);
constexpr Rgb kWhite{255, 255, 255};

using M = ModeSpec;
// The mode numbers match kRecipes in PhotoEditCommands.cpp. Modes listed here without a recipe
// there open with an empty right frame.
const ModeSpec kModes[] = {
    M(1, "フラッシュ", kPercent, kPercent, kAbsent),
    M(2, "ピント修正", kPercent, kPercent, kAbsent),
    M(3, "ビビットカラー", kHiddenPercent, kPercent, kAbsent),
    M(4, "ソフトフォーカス", kPercent, kPercent, kAbsent),
    M(5, "HDR", shown(1, 10, 10), kPercent, kAbsent).withHelp(),
    M(6, "濃く（コントラスト）", kHiddenPercent, kPercent, kAbsent),
    M(7, "白黒くっきり", kPercent, kPercent, kAbsent),
    M(8, "くっきり", kPercent, kPercent, kAbsent),
    M(9, "なめらか", shown(1, 10, 10), kPercent, kAbsent).withHelp(),
    M(10, "美肌", shown(1, 10, 10), shown(1, 100, 100), kPercent).withKeyGroup(kKeyGroupText, {250, 214, 186}),
    M(11, "指定色をぼかす", shown(1, 10, 10), shown(1, 100, 100), shown(1, 100, 10, kColourRange))
        .withKeyGroup(kEditColour),
    M(12, "指定色をくっきり", shown(0, 255, 10), shown(0, 255, 10), shown(0, 255, 10)).withKeyGroup(kKeyGroupText),
    M(13, "指定色を強く、弱く", hidden(1, 10, 10), shown(-100, 100, 100), shown(1, 100, 100, kColourRange))
        .withKeyGroup(kEditColour),
    M(14, "指定色をくっきりフラッシュ", shown(1, 10, 10), shown(1, 100, 100), shown(1, 100, 10, kColourRange))
        .withKeyGroup(kEditColour),
    M(15, "カラーライト", kAbsent, shown(1, 100, 50), kAbsent).with(Colours::Shown),
    M(16, "ウォーム", kAbsent, kPercent, kAbsent).with(Colours::Hidden, {255, 87, 0}),
    M(17, "クール", kAbsent, kPercent, kAbsent).with(Colours::Hidden, {0, 169, 255}),
    M(18, "白色補正", kAbsent, kPercent, kAbsent).with(Colours::Hidden).withKeyGroup("白くする指定"),
    M(19, "全体的に明るく", kAbsent, kPercent, kAbsent).with(Colours::Hidden, kWhite),
    M(20, "明るいところをより明るく", kAbsent, kPercent, kAbsent).with(Colours::Hidden, kWhite),
    M(21, "暗いところをより明るく", kAbsent, kPercent, kAbsent).with(Colours::Hidden, kWhite),
    M(22, "明るいところを濃く", kHiddenPercent, kPercent, kAbsent),
    M(23, "暗いところを濃く", kHiddenPercent, kPercent, kAbsent),
    M(24, "明るいところをビビットに", kHiddenPercent, kPercent, kAbsent),
    M(25, "暗いところをビビットに", kHiddenPercent, kPercent, kAbsent),
    M(26, "全体的に暗く", kAbsent, kPercent, kAbsent).with(Colours::Hidden, {0, 0, 0}),
    M(27, "クリアカラー", kAbsent, kPercent, kAbsent).with(Colours::Hidden),
    M(28, "明るくくっきり", kPercent, kPercent, kAbsent),
    M(29, "暗くくっきり", kPercent, kPercent, kAbsent),
    M(30, "特定色の強調", hidden(1, 10, 10), shown(1, 100, 50), shown(1, 100, 50, kColourRange))
        .withKeyGroup("編集する色域を指定", {128, 128, 128}),
    M(31, "影を濃く（墨入れ）", kPercent, kPercent, kAbsent),
    M(32, "光を強く（銀鱗）", kPercent, kPercent, kAbsent),
    M(33, "彩度の強調", hidden(0, 255, 10), kPercent, kAbsent),
    M(34, "光と影を強調", kHiddenPercent, kPercent, kAbsent),
    M(35, "輝度の強調", shown(0, 255, 10), kPercent, kAbsent),
    M(36, "色相の強調", shown(1, 100, 50, "色相"), kPercent, kAbsent),
    M(37, "明るいところをソフトに", kPercent, kPercent, kAbsent),
    M(38, "暗いところをソフトに", kPercent, kPercent, kAbsent),
    M(39, "もやをかける", kPercent, kAbsent, kAbsent),
    M(40, "水彩画", kPercent, kAbsent, kAbsent),
    M(41, "彩度を下げる", kHiddenPercent, kPercent, kAbsent),
    // The length starts at 0, which the slider shows as its minimum 1.
    M(42, "泳ぐ水彩画", shown(1, 100, 0, kLength), shown(0, 360, 30, kAngle), shown(1, 25, 15, kAngleRange)),
    M(43, "泳ぐ魚拓（左向き）", shown(1, 100, 50, kLength), shown(-45, 45, 0, kAngle),
      shown(1, 25, 15, kAngleRange))
        .with(Colours::RedOnly),
    M(44, "泳ぐ魚拓（右向き）", shown(1, 100, 50, kLength), shown(135, 225, 180, kAngle),
      shown(1, 25, 15, kAngleRange))
        .with(Colours::RedOnly),
    M(45, "泳ぐ魚拓（下向き）", shown(1, 100, 50, kLength), shown(45, 135, 90, kAngle),
      shown(1, 25, 15, kAngleRange))
        .with(Colours::RedOnly),
    M(46, "泳ぐ魚拓（上向き）", shown(1, 100, 50, kLength), shown(225, 315, 270, kAngle),
      shown(1, 25, 15, kAngleRange))
        .with(Colours::RedOnly),
};

const ModeSpec* modeSpec(int mode)
{
    // Linear search. A null result makes OnInitDialog build a mode with all three rows hidden.
    for (const ModeSpec& m : kModes)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

// The modes whose preview fills the light swatch (only mode 15 shows it).
bool fillsLightSwatch(int mode)
{
    return mode == 15 || mode == 19 || mode == 20 || mode == 21 || mode == 26;
}

constexpr int kLabelGap = 3;  // between a row's label and its slider

// The leftmost place a row's label may reach: past the shown controls that
// stand left of its slider on its line.
int leftLimit(const QLabel* label, const QSlider* slider)
{
    const QWidget* dialog = label->parentWidget();
    const QRect r = label->geometry();
    int limit = 0;
    for (const QObject* o : dialog->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        // Top-level windows are skipped, because their geometry is not in the dialog's
        // coordinates.
        if (!w || w == label || w == slider || w->isWindow() || !w->isVisibleTo(dialog))
            continue;
        const QRect g = w->geometry();
        // A control counts when it overlaps the label's rows vertically and ends left of the
        // slider's x. Example: a control ending at x 180 sets a limit of 184.
        if (g.top() <= r.bottom() && r.top() <= g.bottom() && g.right() < slider->x())
            limit = std::max(limit, g.right() + 1 + kLabelGap);
    }
    return limit;
}

// A column of rows whose right-aligned labels end a few pixels before their
// sliders (the template lets the two overlap). A text wider than its label
// grows it leftward as far as the controls left of it allow; beyond that the
// column's sliders give up length together, so they stay aligned.
void fitRowLabels(std::initializer_list<std::pair<QLabel*, QSlider*>> rows)
{
    // The label's width with its right edge at right and its left edge kept, but never less than
    // its text's size hint.
    const auto widthAt = [](const QLabel* label, int right) {
        return std::max(right - label->x() + 1, label->sizeHint().width());
    };
    // excess is the furthest any visible label would pass its limit. Example: a slider at x 200
    // gives right 196, so a label at x 180 with a hint of 30 starts at 167; with a limit of 175
    // the excess is 8.
    int excess = 0;
    for (const auto& [label, slider] : rows) {
        if (!label->isVisibleTo(label->parentWidget()))
            continue;
        const int right = slider->x() - kLabelGap - 1;
        excess = std::max(excess, leftLimit(label, slider) - (right + 1 - widthAt(label, right)));
    }
    for (const auto& [label, slider] : rows) {
        // adjusted moves only the left edge, so each slider keeps its right end and loses excess
        // pixels. Hidden rows move too, to keep the column aligned. In the example the slider
        // starts at 208 and the label spans 175 to 204.
        if (excess > 0)
            slider->setGeometry(slider->geometry().adjusted(excess, 0, 0, 0));
        const int right = slider->x() - kLabelGap - 1;
        const int width = widthAt(label, right);
        label->setGeometry(right + 1 - width, label->y(), width, label->height());
    }
}

} // namespace

const char* const CPhotoEditDialog::kSlowModeLines[3] = {
    "プレビューするには「プレビューする」をチェックしてください。",
    "マウスドラッグ中に表示が遅れる場合は「プレビューする」のチェックを外してドラッグし、表示位置を調整してください。",
    "表示位置を確定した後で「プレビューする」をチェックしてください。",
};

// A picture frame: a black frame the dialog paints into.
class CPhotoEditDialog::Picture final : public QWidget {
public:
    using Paint = std::function<void(QPainter&)>;
    // The id becomes the object name, as for every control here. paint_ runs after the frame's
    // fill and border.
    Picture(const char* id, QRect rect, QWidget* parent, Paint paint) : QWidget(parent), paint_(std::move(paint))
    {
        setObjectName(QString::fromLatin1(id));
        setGeometry(rect);
        // Presses and drags belong to the dialog, in its own coordinates.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(Qt::black);
        // Shrinking by one pixel keeps the 1-pixel pen's right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (paint_)
            paint_(painter);
    }

private:
    Paint paint_;
};

CPhotoEditDialog::CPhotoEditDialog(CFwImage* image, int mode, QWidget* parent)
    : QDialog(parent), m_nMode(mode), m_pEditImage(image), m_rcMarker(0, 0, 10, 10)
{
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    // The size is fixed first, because the slow-mode lines below take their widths from width().
    setFixedSize(dlu(0, 0, 542, 316).size());

    // The three frames paint through these callbacks into the dialog's members; mouse handling
    // stays with the dialog.
    overview_ = new Picture("1048", dlu(7, 7, 170, 143), this, [this](QPainter& p) { paintOverview(p); });
    before_ = new Picture("1063", dlu(191, 7, 170, 143), this, [this](QPainter& p) { paintBefore(p); });
    after_ = new Picture("1064", dlu(365, 7, 170, 143), this, [this](QPainter& p) { paintAfter(p); });
    check_ = new QCheckBox(QStringLiteral("プレビューする"), this);
    check_->setObjectName(QStringLiteral("1192"));
    check_->setGeometry(dlu(365, 151, 59, 10));
    // Widened to the text's size hint when the dialog-unit width is narrower; never narrowed.
    check_->resize(std::max(check_->width(), check_->sizeHint().width()), check_->height());
    // The box only asks for a redraw; paintAfter reads its state.
    connect(check_, &QCheckBox::clicked, this, [this] { redrawRequest(); });

    // Each row is a label, a slider and a read-only value box. The red, green and blue rows form
    // the second column.
    top_ = addRow("1065", "強度", dlu(127, 217, 15, 8), "1066", dlu(143, 217, 91, 15), "1055", dlu(239, 217, 25, 14));
    middle_ =
        addRow("1229", "効果", dlu(127, 239, 15, 8), "1067", dlu(143, 239, 91, 15), "1056", dlu(239, 239, 25, 14));
    bottom_ = addRow("1230", "注目色の精度", dlu(99, 263, 42, 8), "1068", dlu(143, 263, 91, 15), "1057",
                     dlu(239, 263, 25, 14));
    red_ = addRow("1070", "red", dlu(291, 217, 26, 8), "1073", dlu(315, 217, 91, 15), "1061", dlu(411, 217, 25, 14));
    green_ =
        addRow("1071", "green", dlu(291, 239, 25, 8), "1074", dlu(315, 239, 91, 15), "1062", dlu(411, 239, 25, 14));
    blue_ = addRow("1072", "blue", dlu(291, 263, 23, 8), "1075", dlu(315, 263, 91, 15), "1119", dlu(411, 263, 25, 14));
    // A colour slider updates the light colour and its swatch on every value change.
    for (QSlider* s : {red_.slider, green_.slider, blue_.slider})
        connect(s, &QSlider::valueChanged, this, [this] { followColourSliders(); });
    // The fill stays inside the black border. Each channel is masked to its low byte.
    lightSwatch_ = new Picture("1232", dlu(318, 193, 119, 18), this, [this](QPainter& p) {
        if (fillsLightSwatch(m_nMode))
            p.fillRect(lightSwatch_->rect().adjusted(1, 1, -1, -1),
                       QColor(m_nLightRed & 0xFF, m_nLightGreen & 0xFF, m_nLightBlue & 0xFF));
    });

    // A line every 18 pixels from (10, 235): the first ends before the check
    // box, the last above the attention group. A taller font pushes the
    // lines and the group down, a wider one widens the dialog.
    const QRect lines[] = {{10, 235, 530, 18}, {10, 253, width() - 20, 18}, {10, 271, width() - 20, 10}};
    for (int i = 0; i < 3; ++i) {
        slowModeText_[i] = new QLabel(QString::fromUtf8(kSlowModeLines[i]), this);
        slowModeText_[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        slowModeText_[i]->setGeometry(lines[i]);
    }

    keyGroup_ = new QGroupBox(QString::fromUtf8(kKeyGroupText), this);
    keyGroup_->setObjectName(QStringLiteral("1237"));
    keyGroup_->setGeometry(dlu(7, 189, 86, 120));
    // Filled only in mode 10, with the attention colour. Other modes with a group show just the
    // border.
    keySwatch_ = new Picture("1049", dlu(35, 205, 29, 25), this, [this](QPainter& p) {
        if (m_nMode == 10)
            p.fillRect(keySwatch_->rect().adjusted(1, 1, -1, -1), QColor(m_nKeyRed, m_nKeyGreen, m_nKeyBlue));
    });
    rangeSmall_ = new QLabel(QStringLiteral("範囲小"), this);
    rangeSmall_->setObjectName(QStringLiteral("1234"));
    rangeSmall_->setGeometry(dlu(19, 247, 22, 8));
    range_ = new QSlider(Qt::Horizontal, this);
    range_->setObjectName(QStringLiteral("1069"));
    range_->setGeometry(dlu(25, 259, 53, 14));
    // 0 to 100, until a mode with an attention group sets it to 10 to 100 at 50.
    range_->setRange(0, 100);
    // Like the value rows, this slider asks for a redraw through onLetGo.
    CPreviewFilterDlg::onLetGo(range_, this, [this] { redrawRequest(); });
    rangeLarge_ = new QLabel(QStringLiteral("範囲大"), this);
    rangeLarge_->setObjectName(QStringLiteral("1235"));
    rangeLarge_->setGeometry(dlu(59, 247, 22, 8));
    // Neither button has an action.
    pickColour_ = new QPushButton(QStringLiteral("色を取得"), this);
    pickColour_->setObjectName(QStringLiteral("1236"));
    pickColour_->setGeometry(dlu(31, 277, 39, 15));
    help_ = new QPushButton(QStringLiteral("ヘルプ"), this);
    help_->setObjectName(QStringLiteral("1238"));
    help_->setGeometry(dlu(460, 262, 50, 14));

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setGeometry(dlu(460, 220, 50, 14));
    // The default button, so Enter accepts.
    ok_->setDefault(true);
    // QDialog::accept is virtual, so this reaches CPhotoEditDialog::accept, which stores the
    // sliders first.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setGeometry(dlu(460, 240, 50, 14));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

CPhotoEditDialog::~CPhotoEditDialog() = default;

CPhotoEditDialog::Row CPhotoEditDialog::addRow(const char* labelId, const char* text, QRect labelRect,
                                               const char* sliderId, QRect sliderRect, const char* echoId,
                                               QRect echoRect)
{
    Row row{};
    row.label = new QLabel(QString::fromUtf8(text), this);
    row.label->setObjectName(QString::fromLatin1(labelId));
    row.label->setGeometry(labelRect);
    row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.slider = new QSlider(Qt::Horizontal, this);
    row.slider->setObjectName(QString::fromLatin1(sliderId));
    row.slider->setGeometry(sliderRect);
    // A fresh trackbar's range.
    row.slider->setRange(0, 100);
    row.echo = new QLineEdit(this);
    row.echo->setObjectName(QString::fromLatin1(echoId));
    row.echo->setGeometry(echoRect);
    row.echo->setReadOnly(true);
    QLineEdit* echo = row.echo;
    // The box follows every value change, including those OnInitDialog makes in code.
    connect(row.slider, &QSlider::valueChanged, echo, [echo](int value) { echo->setText(QString::number(value)); });
    // No valueChanged is emitted for the starting value, so the text is set once here.
    echo->setText(QString::number(row.slider->value()));
    CPreviewFilterDlg::onLetGo(row.slider, this, [this] { redrawRequest(); });
    return row;
}

void CPhotoEditDialog::showRow(const Row& row, bool shown)
{
    row.label->setVisible(shown);
    row.slider->setVisible(shown);
    row.echo->setVisible(shown);
}

int CPhotoEditDialog::exec()
{
    // OnInitDialog runs first, so ranges, labels and visibility are final before the texts are
    // measured.
    OnInitDialog();
    // The texts of the mode whole at the font in use, the value boxes over
    // their sliders' ranges. The boxes of a column keep one width: each
    // makes room for the texts of every slider in its column.
    const Row* const columns[2][3] = {{&top_, &middle_, &bottom_}, {&red_, &green_, &blue_}};
    // Nine calls per column. For example, when mode 13 gives the middle row -100 to 100, all three
    // boxes of the left column make room for -100.
    for (const auto& column : columns)
        for (const Row* box : column)
            for (const Row* row : column)
                reserveSliderTexts(box->echo, *row->slider, [](int value) { return QString::number(value); });
    fitTextControls(this);
    return QDialog::exec();
}

void CPhotoEditDialog::OnInitDialog()
{
    // The data exchange: the six bound sliders take their members.
    const std::pair<QSlider*, int> bound[] = {{top_.slider, m_nStrength}, {middle_.slider, m_nEffect},
                                              {bottom_.slider, m_nPrecision}, {red_.slider, m_nRed},
                                              {green_.slider, m_nGreen}, {blue_.slider, m_nBlue}};
    // The members go into the sliders. Ranged rows then override the top three with their start
    // values, so for those rows the members' values do not reach the dialog.
    for (const auto& [slider, value] : bound)
        slider->setValue(value);
    for (const Row* row : {&top_, &middle_, &bottom_, &red_, &green_, &blue_})
        row->echo->setEnabled(false);

    const ModeSpec* desc = modeSpec(m_nMode);
    // For an unknown mode, all three rows are hidden and the constructor's title stays.
    const ModeSpec none(m_nMode, "", kAbsent, kAbsent, kAbsent);
    const ModeSpec& m = desc ? *desc : none;
    if (desc)
        setWindowTitle(QString::fromUtf8(m.title));
    const std::pair<const Row*, const SliderSpec*> rows[] = {
        {&top_, &m.top}, {&middle_, &m.middle}, {&bottom_, &m.bottom}};
    for (const auto& [row, s] : rows) {
        // setRange comes before setValue, so the start is clamped to the mode's range rather than
        // to the fresh 0 to 100.
        if (s->ranged) {
            row->slider->setRange(s->low, s->high);
            row->slider->setValue(s->start);
        }
        if (s->label)
            row->label->setText(QString::fromUtf8(s->label));
        showRow(*row, s->shown);
    }

    // Only red is tested: an Rgb here is either all -1 or a full colour from the table.
    if (m.light.red >= 0) {
        m_nLightRed = m.light.red;
        m_nLightGreen = m.light.green;
        m_nLightBlue = m.light.blue;
    }
    if (m.key.red >= 0) {
        m_nKeyRed = m.key.red;
        m_nKeyGreen = m.key.green;
        m_nKeyBlue = m.key.blue;
    }
    // Set before the sliders are shown, so the light colour is read back
    // unchanged.
    const int light[] = {m_nLightRed, m_nLightGreen, m_nLightBlue};
    const Row* colourRows[] = {&red_, &green_, &blue_};
    for (int i = 0; i < 3; ++i)
        showRow(*colourRows[i], false);
    switch (m.colours) {
    case Colours::Untouched:
        break;
    case Colours::Shown:
    case Colours::Hidden:
        // Shown and Hidden both put the light colour into the sliders, so the accepted red, green
        // and blue carry it too. A Hidden mode such as 19 stays white.
        for (int i = 0; i < 3; ++i) {
            colourRows[i]->slider->setRange(0, 255);
            colourRows[i]->slider->setValue(light[i]);
        }
        if (m.colours == Colours::Shown)
            for (const Row* row : colourRows)
                showRow(*row, true);
        break;
    // Green and blue stay hidden with their data-exchange values. Red becomes the swimming
    // acceleration, at 50 on each open.
    case Colours::RedOnly:
        red_.slider->setRange(0, 100);
        red_.slider->setValue(50);
        red_.label->setText(QStringLiteral("加速度"));
        showRow(red_, true);
        break;
    }
    lightSwatch_->setVisible(m.colours == Colours::Shown);

    const bool keyGroup = m.keyGroup != nullptr;
    if (keyGroup) {
        keyGroup_->setTitle(QString::fromUtf8(m.keyGroup));
        // Set to 50 on each open of a mode with a group.
        range_->setRange(10, 100);
        range_->setValue(50);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{keyGroup_, keySwatch_, rangeSmall_, range_, rangeLarge_,
                                                      pickColour_})
        w->setVisible(keyGroup);
    help_->setVisible(m.help);
    // The three instruction lines appear only in the slow modes 5, 9 and 10.
    for (QLabel* line : slowModeText_)
        line->setVisible(slowMode());
    // For Shown modes this reads back the values just set and repaints the swatch.
    followColourSliders();
    // Fitted after visibility is final, because hidden rows add nothing to the excess.
    fitRowLabels({{top_.label, top_.slider}, {middle_.label, middle_.slider}, {bottom_.label, bottom_.slider}});
    fitRowLabels({{red_.label, red_.slider}, {green_.label, green_.slider}, {blue_.label, blue_.slider}});

    // Mode 34's preview means come from the picture as it stands when the dialog opens.
    if (m_nMode == 34 && m_pEditImage) {
        m_dMeanLuma = m_pEditImage->MeanLuma();
        m_dMeanChroma = m_pEditImage->MeanChroma();
    }

    // A picture smaller than the 1:1 frames: they shrink to it.
    if (m_pEditImage)
        for (Picture* frame : {before_, after_})
            frame->resize(std::min(frame->width(), m_pEditImage->width),
                          std::min(frame->height(), m_pEditImage->height));

    // In fast modes the box is checked and locked, so paintAfter always runs the recipe. In slow
    // modes it starts unchecked and can be toggled.
    check_->setChecked(!slowMode());
    check_->setEnabled(slowMode());
    // Each open starts the preview rectangle at corner 0, 0.
    m_nPreviewX = 0;
    m_nPreviewY = 0;
}

bool CPhotoEditDialog::slowMode() const
{
    return m_nMode == 5 || m_nMode == 9 || m_nMode == 10;
}

void CPhotoEditDialog::followColourSliders()
{
    // Only visible sliders write the light colour. A mode whose colour rows are hidden or
    // untouched keeps the colour OnInitDialog gave it.
    if (red_.slider->isVisibleTo(this))
        m_nLightRed = red_.slider->value();
    if (green_.slider->isVisibleTo(this))
        m_nLightGreen = green_.slider->value();
    if (blue_.slider->isVisibleTo(this))
        m_nLightBlue = blue_.slider->value();
    lightSwatch_->update();
}

void CPhotoEditDialog::accept()
{
    // Only on OK; Cancel leaves the members as OnInitDialog found them.
    m_nStrength = top_.slider->value();
    m_nEffect = middle_.slider->value();
    m_nPrecision = bottom_.slider->value();
    m_nRed = red_.slider->value();
    m_nGreen = green_.slider->value();
    m_nBlue = blue_.slider->value();
    QDialog::accept();
}

std::vector<int> CPhotoEditDialog::results() const
{
    // Twelve values, in the order photoEditValuesFrom assigns them. The means are not among them.
    return {m_nStrength, m_nEffect,     m_nPrecision, m_nRed,   m_nGreen,    m_nBlue,
            m_nLightRed, m_nLightGreen, m_nLightBlue, m_nKeyRed, m_nKeyGreen, m_nKeyBlue};
}

PhotoEditValues CPhotoEditDialog::liveValues() const
{
    PhotoEditValues v;
    // Read straight from the sliders, so the preview follows positions not yet accepted.
    v.strength = top_.slider->value();
    v.effect = middle_.slider->value();
    v.precision = bottom_.slider->value();
    v.red = red_.slider->value();
    v.green = green_.slider->value();
    v.blue = blue_.slider->value();
    v.lightRed = m_nLightRed;
    v.lightGreen = m_nLightGreen;
    v.lightBlue = m_nLightBlue;
    v.keyRed = m_nKeyRed;
    v.keyGreen = m_nKeyGreen;
    v.keyBlue = m_nKeyBlue;
    // Zero unless mode 34 measured them at open.
    v.meanLuma = m_dMeanLuma;
    v.meanChroma = m_dMeanChroma;
    return v;
}

// ---- Geometry -------------------------------------------------------------------------

double CPhotoEditDialog::GetOverviewScale() const
{
    // 0 with no picture or an empty one; paintOverview then draws nothing.
    if (!m_pEditImage || m_pEditImage->width < 1 || m_pEditImage->height < 1)
        return 0.0;
    const double sx = static_cast<double>(overview_->width()) / m_pEditImage->width;
    const double sy = static_cast<double>(overview_->height()) / m_pEditImage->height;
    // The smaller ratio fits the whole picture: a 340 by 286 frame and a 1000 by 500 picture give
    // 0.34 and 0.572, so 0.34.
    return std::min(sx, sy);
}

QRect CPhotoEditDialog::previewFrame() const
{
    if (!m_pEditImage)
        return {};
    // The preview corner, the before frame's size and the picture height become the box's edges in
    // overview pixels at this scale.
    const platform::FrameLines f = platform::previewFrame({m_nPreviewX, m_nPreviewY}, before_->width(),
                                                          before_->height(), m_pEditImage->height, GetOverviewScale());
    // Built from two corner points, so right and bottom are the inclusive edges the polyline
    // draws.
    return QRect(QPoint(f.left, f.top), QPoint(f.right, f.bottom));
}

QRect CPhotoEditDialog::previewArea() const
{
    // In picture coordinates: the dragged corner plus the after frame's size, which OnInitDialog
    // may have shrunk to the picture.
    return QRect(m_nPreviewX, m_nPreviewY, after_->width(), after_->height());
}

// ---- Painting ---------------------------------------------------------------------------

void CPhotoEditDialog::redrawRequest()
{
    // The dialog and all five frames repaint. The right frame's repaint reruns the recipe.
    update();
    for (Picture* p : {overview_, before_, after_, keySwatch_, lightSwatch_})
        p->update();
}

void CPhotoEditDialog::paintOverview(QPainter& painter)
{
    m_dOverviewScale = GetOverviewScale();
    if (!m_pEditImage || !(m_dOverviewScale > 0.0))
        return;
    // Transparent outside the scaled picture, so the frame's fill and border show there.
    QImage thumb(overview_->size(), QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    platform::QImageDrawContext dc(thumb);
    m_pEditImage->DrawBack(dc, static_cast<float>(m_dOverviewScale));
    painter.drawImage(0, 0, thumb);
    const QRect f = previewFrame();
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    // Five points close the box.
    const QPoint corners[] = {f.topLeft(), f.bottomLeft(), f.bottomRight(), f.topRight(), f.topLeft()};
    painter.drawPolyline(corners, 5);
}

void CPhotoEditDialog::drawMarker(QPainter& painter) const
{
    // m_rcMarker is in the middle frame's coordinates; only mode 10 draws it.
    const int left = m_rcMarker.x(), top = m_rcMarker.y();
    const int right = left + m_rcMarker.width(), bottom = top + m_rcMarker.height();
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    const QPoint corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    painter.drawPolyline(corners, 5);
}

void CPhotoEditDialog::drawArea(QPainter& painter, DrawRect draw, int x, int y, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    platform::QImageDrawContext dc(picture);
    (m_pEditImage->*draw)(dc, x, y, size.width(), size.height());
    painter.drawImage(0, 0, picture);
}

void CPhotoEditDialog::paintBefore(QPainter& painter)
{
    if (!m_pEditImage)
        return;
    // The unprocessed background at the preview corner.
    drawArea(painter, &CFwImage::DrawBackRect, m_nPreviewX, m_nPreviewY, before_->size());
    if (m_nMode == 10)
        drawMarker(painter);
}

bool CPhotoEditDialog::runPreview()
{
    const PhotoEditRecipe recipe = photoEditRecipe(m_nMode);
    if (!recipe || !m_pEditImage)
        return false;
    // The recipe runs synchronously inside a paint event. OK and Cancel are disabled and a wait
    // cursor is shown while it runs, and restoreOverrideCursor balances the override.
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QRect area = previewArea();
    // The twins write into the display over this picture-coordinate area, which paintAfter then
    // draws.
    recipe(*m_pEditImage, liveValues(), PhotoEditArea{false, area.x(), area.y(), area.width(), area.height()});
    QApplication::restoreOverrideCursor();
    ok_->setEnabled(true);
    cancel_->setEnabled(true);
    return true;
}

void CPhotoEditDialog::paintAfter(QPainter& painter)
{
    if (!m_pEditImage)
        return;
    // A slow mode with the box unchecked shows the unprocessed background instead, so a drag does
    // not rerun the recipe.
    if (slowMode() && !check_->isChecked()) {
        drawArea(painter, &CFwImage::DrawBackRect, m_nPreviewX, m_nPreviewY, before_->size());
        return;
    }
    // With no recipe, the frame keeps only its fill and border.
    if (!runPreview())
        return;
    const QRect area = previewArea();
    // The display rectangle, now holding the preview.
    drawArea(painter, &CFwImage::DrawDispRect, area.x(), area.y(), area.size());
}

// ---- Dragging ---------------------------------------------------------------------------

void CPhotoEditDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        // Both tests use the dialog's coordinates; the frames pass presses through to the dialog.
        m_bDragOverview = overview_->geometry().contains(p);
        m_bDragMarker = before_->geometry().contains(p);
        // A left press outside both frames ends any drag until the next press.
        captured_ = m_bDragOverview || m_bDragMarker;
    }
    QDialog::mousePressEvent(event);
}

void CPhotoEditDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (!captured_ || !m_pEditImage)
        return;
    const QPoint p = event->position().toPoint();
    if (m_bDragOverview) {
        const QRect o = overview_->geometry();
        // Maps the point, relative to the overview, to the preview's corner in picture
        // coordinates, given the middle frame's size, the picture size and the scale.
        const platform::Point c =
            platform::previewCornerAt({p.x() - o.left(), p.y() - o.top()}, before_->width(), before_->height(),
                                      m_pEditImage->width, m_pEditImage->height, GetOverviewScale());
        m_nPreviewX = c.x;
        m_nPreviewY = c.y;
    }
    if (m_bDragMarker) {
        const QRect b = before_->geometry();
        // Kept inside the middle picture, whatever the marker's size.
        auto inside = [](int at, int size, int room) { return at < 0 ? 0 : at + size > room ? room - size - 1 : at; };
        m_rcMarker.moveTo(inside(p.x() - b.left(), m_rcMarker.width(), b.width()),
                          inside(p.y() - b.top(), m_rcMarker.height(), b.height()));
    }
    // Each move repaints every frame, so outside the unchecked slow modes each move reruns the
    // recipe.
    redrawRequest();
    QDialog::mouseMoveEvent(event);
}

void CPhotoEditDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // Any released button ends both drags.
    captured_ = false;
    m_bDragOverview = false;
    m_bDragMarker = false;
    QDialog::mouseReleaseEvent(event);
}

void registerPhotoEditDialog()
{
    registerSettingsDialog("CPhotoEditDialog", [](DialogValues& values) {
        // The dialog edits the global document's picture. Without one it refuses, as Cancel would.
        CFwImage* image = g_pDoc ? g_pDoc->m_pImage.get() : nullptr;
        if (!image)
            return false;
        // No parent widget; exec makes it modal.
        CPhotoEditDialog dialog(image, values.mode, nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Only OK writes the values. mode stays as the caller set it.
        values.values = dialog.results();
        return true;
    });
}
