/*
 * Builds the gyotaku settings dialog and its table of twelve modes, each giving the caption and,
 * for each of the two sliders, the range, the texts, the visibility and the profile keys. The
 * caller sets m_nMode, then exec runs OnInitDialog: it reads the remembered values from the
 * profile and applies the mode's row to the widgets. After that, every paint of a slider passes
 * through eventFilter to customDraw, which copies the position into the slider's edit and, when
 * the row names a key, into the profile. accept copies both positions into m_nSlider1 and
 * m_nSlider2, and the registered runner hands them back.
 */
#include "GyotakuSettingsDialog.h"

#include "DialogRecord.h"
#include "EffectCommandsFrame.h"
#include "Profile.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Every key read or written in this file lives in this profile section.
constexpr const char* kSection = "setteiti";

// An upper slider that shows and remembers its value in its own key.
constexpr GyotakuSliderSpec upper(const char* key, int def, int low, int high, const char* group, const char* left,
                                  const char* right)
{
    // The same key is read at set-up and written by customDraw, so the slider starts where it was
    // last painted.
    return {key, def, low, high, true, group, left, right, key, false};
}

// A lower slider set up but disabled and hidden.
constexpr GyotakuSliderSpec hiddenLower(const char* key, int def, int low, int high)
{
    return {key, def, low, high, false, nullptr, nullptr, nullptr, key, true};
}

// The lower slider of the illustration modes: not set, hidden; a paint would
// store into the upper slider's key.
constexpr GyotakuSliderSpec unsetLower(const char* writeKey)
{
    return {nullptr, 0, 0, 100, false, nullptr, nullptr, nullptr, writeKey, true};
}

// sizeof counts the terminating nul, so subtracting 1 skips exactly the prefix. For
// "m_remain_pos14", atoi reads "14", giving slot 14 of the 21-entry m_remain_pos. A null key gives
// slot 0, which no row uses.
int keyIndex(const char* key)
{
    return key ? std::atoi(key + sizeof("m_remain_pos") - 1) : 0;
}

} // namespace

const std::array<GyotakuModeSpec, 12>& gyotakuModes()
{
    // This is built once, on the first call. Row n sits at index n - 1. In modes 10 to 12, no spec
    // has a write key, so customDraw stores nothing for them.
    static const std::array<GyotakuModeSpec, 12> modes = {{
        {1, "絵画風の魚拓", upper("m_remain_pos2", 2, 1, 5, "タッチの粗さ", "小", "大"),
         {"m_remain_pos1", 2, 1, 5, true, "光沢", "小", "大", "m_remain_pos1", false}},
        {2, "透明感のある魚拓", upper("m_remain_pos4", 2, 0, 7, "ぼかし", "小", "大"), hiddenLower("m_remain_pos3", 0, 0, 7)},
        {3, "ブラックライト", upper("m_remain_pos6", 5, 1, 10, "ライトの強さ", "弱", "強"),
         hiddenLower("m_remain_pos5", 1, 1, 10)},
        {4, "クリスタル", upper("m_remain_pos8", 5, 1, 10, "ぼかし", "小", "大"), hiddenLower("m_remain_pos7", 1, 1, 10)},
        {5, "金属化", upper("m_remain_pos10", 3, 1, 7, "光沢", "小", "大"), hiddenLower("m_remain_pos9", 3, 1, 7)},
        {6, "淡い色で描いたイラスト", upper("m_remain_pos11", 2, 1, 10, "タッチのばらつき", "小", "大"),
         unsetLower("m_remain_pos11")},
        {7, "砂でで描いたイラスト", upper("m_remain_pos12", 2, 1, 10, "砂の拡散", "小", "大"), unsetLower("m_remain_pos12")},
        {8, "ぼかす", upper("m_remain_pos13", 2, 1, 5, "ぼかし範囲", "小", "大"), unsetLower("m_remain_pos13")},
        {9, "淡い鉛筆で描いたイラスト", upper("m_remain_pos14", 2, 1, 10, "タッチのばらつき", "小", "大"),
         unsetLower("m_remain_pos14")},
        // Modes 10 to 12 remember nothing: their values keep the defaults.
        {10, "彩度を強調", {"m_remain_pos16", 10, 0, 255, false, nullptr, nullptr, nullptr, nullptr, true},
         {"m_remain_pos15", 10, 1, 100, true, "効果", "小", "大", nullptr, false}},
        {11, "輝度を強調", {"m_remain_pos18", 10, 0, 255, true, "強度", "小", "大", nullptr, false},
         {"m_remain_pos17", 10, 1, 100, true, "効果", "小", "大", nullptr, false}},
        {12, "色相を強調", {"m_remain_pos20", 10, 1, 100, true, "色相", "小", "大", nullptr, false},
         {"m_remain_pos19", 10, 1, 100, true, "効果", "小", "大", nullptr, false}},
    }};
    return modes;
}

const GyotakuModeSpec* gyotakuMode(int mode)
{
    // Mode 3 maps to index 2. Mode 0 or mode 13 gives null, and callers then leave the dialog as
    // it was constructed.
    return mode >= 1 && mode <= 12 ? &gyotakuModes()[static_cast<std::size_t>(mode - 1)] : nullptr;
}

namespace {

QSlider* makeSlider(QWidget* parent, const char* id)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    // The object name is the resource id, so a control can be found by that id.
    s->setObjectName(QString::fromLatin1(id));
    s->setAccessibleName(QStringLiteral("Slider"));
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    return s;
}

QLineEdit* makeEdit(QWidget* parent, const char* id)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(id));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    e->setMaximumWidth(60);
    return e;
}

QLabel* makeLabel(const QString& text, QWidget* parent, const char* id)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(id));
    return l;
}

// The left label, the slider and the right label fill row 0, and the value edit sits centred under
// the slider in row 1.
QGroupBox* makeGroup(const QString& title, QWidget* parent, const char* id, QSlider* slider, QLineEdit* edit,
                     QLabel* left, QLabel* right)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(id));
    auto* grid = new QGridLayout(g);
    grid->addWidget(left, 0, 0);
    grid->addWidget(slider, 0, 1);
    grid->addWidget(right, 0, 2);
    grid->addWidget(edit, 1, 1, Qt::AlignHCenter);
    return g;
}

} // namespace

CGyotakuSettingsDialog::CGyotakuSettingsDialog(QWidget* parent) : QDialog(parent)
{
    // The group titles and end labels set here stay only for a spec whose group text is null.
    // Otherwise OnInitDialog replaces them.
    setObjectName(QStringLiteral("200"));
    setWindowTitle(QStringLiteral("魚拓の設定"));
    slider1067_ = makeSlider(this, "1067");
    slider1067_->setAccessibleName(QStringLiteral("Slider2"));
    edit1056_ = makeEdit(this, "1056");
    static1063_ = makeLabel(QStringLiteral("細い"), this, "1063");
    static1064_ = makeLabel(QStringLiteral("太い"), this, "1064");
    group1048_ = makeGroup(QStringLiteral("筆の太さ"), this, "1048", slider1067_, edit1056_, static1063_, static1064_);
    slider1066_ = makeSlider(this, "1066");
    slider1066_->setAccessibleName(QStringLiteral("Slider1"));
    edit1055_ = makeEdit(this, "1055");
    static1229_ = makeLabel(QStringLiteral("小"), this, "1229");
    static1230_ = makeLabel(QStringLiteral("大"), this, "1230");
    group1065_ = makeGroup(QStringLiteral("光沢"), this, "1065", slider1066_, edit1055_, static1229_, static1230_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group1048_);
    layout->addWidget(group1065_);
    layout->addWidget(buttons);
    // A slider's custom-draw notification: sent whenever it paints.
    slider1066_->installEventFilter(this);
    slider1067_->installEventFilter(this);
    // 267 x 204 dialog units.
    resize(400, 330);
}

CGyotakuSettingsDialog::~CGyotakuSettingsDialog() = default;

bool CGyotakuSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Before OnInitDialog, a slider still has its construction-time position. Passing that paint
    // to customDraw would overwrite the remembered value, so paints are ignored until set-up.
    if (event->type() == QEvent::Paint && initialised_) {
        if (watched == slider1066_)
            OnCustomDrawSlider1();
        else if (watched == slider1067_)
            OnCustomDrawSlider2();
    }
    // The event is passed on, so the slider still paints itself.
    return QDialog::eventFilter(watched, event);
}

void CGyotakuSettingsDialog::OnInitDialog()
{
    platform::Profile& profile = platform::profile();
    // Slots 1 and 2 are read for every mode, even one without a row. For mode 1, setUp reads the
    // same keys again.
    m_remain_pos[1] = profile.getInt(kSection, "m_remain_pos1", 2);
    m_remain_pos[2] = profile.getInt(kSection, "m_remain_pos2", 2);
    // This is set before ranges and values are applied, so any paint from here on stores whatever
    // position the slider shows at that moment.
    initialised_ = true;
    const GyotakuModeSpec* desc = gyotakuMode(m_nMode);
    // An unknown mode keeps the constructed title and texts, and both sliders stay enabled and
    // visible.
    if (!desc)
        return;
    setWindowTitle(QString::fromUtf8(desc->caption));
    auto setUp = [&](const GyotakuSliderSpec& s, QSlider* slider, QGroupBox* group, QLabel* left, QLabel* right,
                     QLineEdit* edit) {
        if (s.key) {
            const int i = keyIndex(s.key);
            // Take mode 3, upper slider: key "m_remain_pos6" gives slot 6, and the value defaults
            // to 5 when the profile has no entry. setRange comes before setValue, so a stored 12
            // shows as 10 in the range 1 to 10.
            m_remain_pos[static_cast<std::size_t>(i)] = profile.getInt(kSection, s.key, s.defaultValue);
            slider->setRange(s.low, s.high);
            slider->setValue(m_remain_pos[static_cast<std::size_t>(i)]);
        }
        if (s.group) {
            group->setTitle(QString::fromUtf8(s.group));
            left->setText(QString::fromUtf8(s.left));
            right->setText(QString::fromUtf8(s.right));
        }
        // Enabling and hiding apply even when the spec has no key. Hiding covers the group box and
        // all four controls.
        slider->setEnabled(s.enabled);
        if (s.hidden)
            for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(slider), static_cast<QWidget*>(edit),
                               static_cast<QWidget*>(left), static_cast<QWidget*>(right)})
                w->hide();
    };
    setUp(desc->upper, slider1067_, group1048_, static1063_, static1064_, edit1056_);
    setUp(desc->lower, slider1066_, group1065_, static1229_, static1230_, edit1055_);
}

void CGyotakuSettingsDialog::customDraw(QSlider* slider, QLineEdit* edit, bool upperSlider)
{
    // This runs on every repaint, not only when the slider moves. The edit always shows the
    // current position, and the profile is rewritten on each paint.
    const int pos = slider->value();
    edit->setText(QString::number(pos));
    const GyotakuModeSpec* desc = gyotakuMode(m_nMode);
    if (!desc)
        return;
    // With no write key, the edit is still updated, but nothing is stored.
    const char* key = upperSlider ? desc->upper.writeKey : desc->lower.writeKey;
    if (!key)
        return;
    // The slot and the profile key always change together. In modes 6 to 9, the lower spec's write
    // key is the upper slider's key.
    m_remain_pos[static_cast<std::size_t>(keyIndex(key))] = pos;
    platform::profile().writeInt(kSection, key, pos);
}

void CGyotakuSettingsDialog::OnCustomDrawSlider1()
{
    // Slider1 is 1066, the lower slider; Slider2 is 1067, the upper one.
    customDraw(slider1066_, edit1055_, false);
}

void CGyotakuSettingsDialog::OnCustomDrawSlider2()
{
    customDraw(slider1067_, edit1056_, true);
}

int CGyotakuSettingsDialog::exec()
{
    // Set-up needs m_nMode, so the caller must set it before calling exec.
    OnInitDialog();
    return QDialog::exec();
}

void CGyotakuSettingsDialog::accept()
{
    // The positions are copied only on OK. After Cancel, both fields keep 0.
    m_nSlider1 = slider1066_->value();
    m_nSlider2 = slider1067_->value();
    QDialog::accept();
}

void registerGyotakuSettingsDialog()
{
    // The runner's mode selects the row. After Cancel it returns false without writing a record;
    // after OK the two positions are written into values.
    registerSettingsDialog("CGyotakuSettingsDialog", [](DialogValues& values) {
        CGyotakuSettingsDialog dialog;
        dialog.m_nMode = values.mode;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        writeRecord(dialog.values(), values);
        return true;
    });
}
