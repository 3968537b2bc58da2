/*
 * Builds and runs the photo mosaic settings dialog: two size pairs, colour correction sliders, the
 * tile choice method with its weights and initial picture, and the tile counts. The constructor
 * only lays out widgets and wires signals. exec() first calls OnInitDialog, which copies the
 * public members into the widgets. While the dialog is open, each edit of a mosaic or tile size
 * goes through onSizeChanged, which may rewrite the partner size and then refreshes the total
 * through showTotal. Method clicks and the correction check boxes enable or disable the controls
 * they govern. accept() checks the four editable sizes before any member is written back.
 */
#include "CPhotoMosaicDlg.h"

#include "IntBoxes.h"
#include "MessageSink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <climits>
#include <cstdint>
#include <string>

namespace {

// Shown by applyMethodRules when a list-order method is chosen while frame correction is off; the
// box is then ticked for the user.
constexpr const char* kMethodRuleText =
    "色補正の「コマ画像を補正する。」をチェックします。不要ならチェックを外してください。";

QString number(int value)
{
    return QString::number(value);
}

} // namespace

// Only the first 10 characters are read, and leading blanks and the sign count toward them, so "
// 12345678901" reads "  12345678" and gives 12345678. Text with no digits gives 0.
int CPhotoMosaicDlg::TextToInt(const QString& text)
{
    const QString s = text.left(10);
    int i = 0;
    while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    // Ten digits at most reach 9999999999, which fits in 64 bits, so the loop cannot overflow.
    std::int64_t value = 0;
    for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i)
        value = value * 10 + (s[i].unicode() - '0');
    if (negative)
        value = -value;
    // Clamped into int range: "9999999999" gives INT_MAX and "-9999999999" gives INT_MIN.
    return static_cast<int>(std::max<std::int64_t>(INT_MIN, std::min<std::int64_t>(INT_MAX, value)));
}

// With no parent the dialog is top-level. The left column holds the two size groups and colour
// correction, the right column the method group and counts, and OK/Cancel sit below. No values are
// set here; OnInitDialog sets them on each exec().
CPhotoMosaicDlg::CPhotoMosaicDlg() : QDialog(nullptr)
{
    setWindowTitle(QStringLiteral("フォトモザイク設定"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    layout->addLayout(top);

    // A group of two size pairs (the picture's, read-only, and the one to
    // edit) and its 縦横比を保つ check box; ids in the order of the edits.
    struct SizeGroup {
        const char* title;
        const char* labels[2];
        const char* ids[4];
        const char* checkId;
        QLineEdit** edits[4];
        QCheckBox** check;
    };
    // Each entry gives the group's texts, the object names of its four edits in row order (width,
    // then height), and where to store the created edit and check box pointers.
    const SizeGroup groups[2] = {
        {"背景画像の設定", {"元の画像サイズ", "拡大後の画像サイズ"}, {"1055", "1056", "1057", "1058"}, "1247",
         {&m_editSourceW, &m_editSourceH, &m_editMosaicW, &m_editMosaicH}, &m_checkKeepMosaic},
        {"コマ画像の設定", {"コマ用の画像サイズ", "一コマの画像サイズ"}, {"1059", "1060", "1061", "1062"}, "1248",
         {&m_editFrameW, &m_editFrameH, &m_editTileW, &m_editTileH}, &m_checkKeepTile},
    };
    for (const SizeGroup& g : groups) {
        auto* box = new QGroupBox(QString::fromUtf8(g.title), this);
        auto* grid = new QGridLayout(box);
        for (int row = 0; row < 2; ++row) {
            grid->addWidget(new QLabel(QString::fromUtf8(g.labels[row]), box), row, 0);
            for (int k = 0; k < 2; ++k)
                grid->addWidget(*g.edits[2 * row + k] = addEdit(g.ids[2 * row + k], row == 0), row, 1 + 2 * k);
            grid->addWidget(new QLabel(QStringLiteral("×"), box), row, 2);
        }
        *g.check = new QCheckBox(QStringLiteral("縦横比を保つ"), box);
        (*g.check)->setObjectName(QString::fromLatin1(g.checkId));
        // The check box sits on row 2 and spans the three columns under the edits.
        grid->addWidget(*g.check, 2, 1, 1, 3);
        left->addWidget(box);
    }

    // A slider and the edit that shows its position, after a label or a check box.
    auto sliderRow = [this](QGridLayout* grid, int row, QWidget* head, const char* sliderId, const char* editId,
                            QSlider*& slider, QLineEdit*& edit) {
        // The edit is created first because addSlider connects the slider's moves to it; the edit
        // is read-only and only mirrors the slider.
        edit = addEdit(editId, true);
        slider = addSlider(sliderId, edit);
        grid->addWidget(head, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(edit, row, 2);
    };

    auto* colour = new QGroupBox(QStringLiteral("色補正"), this);
    auto* colourGrid = new QGridLayout(colour);
    m_checkFrames = new QCheckBox(QStringLiteral("コマ画像を補正する。"), colour);
    m_checkFrames->setObjectName(QStringLiteral("1249"));
    m_checkBackground = new QCheckBox(QStringLiteral("背景画像を補正する。"), colour);
    m_checkBackground->setObjectName(QStringLiteral("1250"));
    // In this group the head of each row is the check box that enables its slider and edit (see
    // OnCorrectFrames and OnCorrectBackground).
    sliderRow(colourGrid, 0, m_checkFrames, "1251", "1256", m_sliderFrameCorr, m_editFrameCorr);
    sliderRow(colourGrid, 1, m_checkBackground, "1252", "1257", m_sliderBackCorr, m_editBackCorr);
    left->addWidget(colour);

    auto* method = new QGroupBox(QStringLiteral("コマ画像選択方法"), this);
    auto* methodGrid = new QGridLayout(method);
    m_methods = new QButtonGroup(this);
    const struct {
        const char* text;
        const char* id;
    } radios[3] = {{"最適画像", "1194"}, {"リスト順全範囲", "1195"}, {"リスト順繰返し", "1072"}};
    auto* radioRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_radio[i] = new QRadioButton(QString::fromUtf8(radios[i].text), method);
        m_radio[i]->setObjectName(QString::fromLatin1(radios[i].id));
        // Button ids equal the array indices, so checkedId() in accept() maps straight to
        // m_nSelectMethod, or -1 when no button is checked.
        m_methods->addButton(m_radio[i], i);
        radioRow->addWidget(m_radio[i]);
    }
    // The hidden button stays in the group. OnInitDialog checks it when m_nSelectMethod is 1, and
    // applyMethodRules still tests it.
    m_radio[1]->hide();
    methodGrid->addLayout(radioRow, 0, 0, 1, 3);
    const struct {
        const char* text;
        const char* sliderId;
        const char* editId;
        QSlider** slider;
        QLineEdit** edit;
    } weights[4] = {{"バラバラ度", "1253", "1258", &m_sliderScatter, &m_editScatter},
                    {"赤を重視", "1254", "1259", &m_sliderRed, &m_editRed},
                    {"緑を重視", "1255", "1260", &m_sliderGreen, &m_editGreen},
                    {"青を重視", "1071", "1261", &m_sliderBlue, &m_editBlue}};
    // Weight rows take rows 1 to 4 under the radio row. applyMethodRules enables them only while
    // the first method is chosen.
    for (int i = 0; i < 4; ++i)
        sliderRow(methodGrid, i + 1, new QLabel(QString::fromUtf8(weights[i].text), method), weights[i].sliderId,
                  weights[i].editId, *weights[i].slider, *weights[i].edit);
    methodGrid->addWidget(new QLabel(QStringLiteral("初期画像"), method), 5, 0);
    m_list = new QListWidget(method);
    m_list->setObjectName(QStringLiteral("1199"));
    // The list is made wide enough for two sample file names side by side.
    m_list->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("pic_000000.jpg")) * 2);
    methodGrid->addWidget(m_list, 5, 1, 1, 2);
    right->addWidget(method);

    auto* counts = new QGroupBox(QStringLiteral("枚数の確認"), this);
    auto* countGrid = new QGridLayout(counts);
    // Both count edits are read-only: the usable count comes from m_nUsableFrames and the total
    // from showTotal.
    m_editUsable = addEdit("1063", true);
    m_editTotal = addEdit("1064", true);
    countGrid->addWidget(new QLabel(QStringLiteral("使用可能なコマ画像"), counts), 0, 0);
    countGrid->addWidget(m_editUsable, 0, 1);
    countGrid->addWidget(new QLabel(QStringLiteral("総コマ数"), counts), 1, 0);
    countGrid->addWidget(m_editTotal, 1, 1);
    right->addWidget(counts);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CPhotoMosaicDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPhotoMosaicDlg::reject);
    // Only the four editable sizes are connected; the picture's own sizes are read-only.
    connect(m_editMosaicW, &QLineEdit::textChanged, this, &CPhotoMosaicDlg::OnChangeMosaicWidth);
    connect(m_editMosaicH, &QLineEdit::textChanged, this, &CPhotoMosaicDlg::OnChangeMosaicHeight);
    connect(m_editTileW, &QLineEdit::textChanged, this, &CPhotoMosaicDlg::OnChangeTileWidth);
    connect(m_editTileH, &QLineEdit::textChanged, this, &CPhotoMosaicDlg::OnChangeTileHeight);
    // clicked is not emitted by setChecked, so OnInitDialog's programmatic checks do not reach
    // OnSelectMethod; OnInitDialog calls applyMethodRules itself.
    for (QRadioButton* radio : m_radio)
        connect(radio, &QRadioButton::clicked, this, &CPhotoMosaicDlg::OnSelectMethod);
    // For the same reason, code that ticks these boxes with setChecked must call OnCorrectFrames
    // or OnCorrectBackground itself, as applyMethodRules does.
    connect(m_checkFrames, &QCheckBox::clicked, this, &CPhotoMosaicDlg::OnCorrectFrames);
    connect(m_checkBackground, &QCheckBox::clicked, this, &CPhotoMosaicDlg::OnCorrectBackground);
}

// The minimum width fits seven digits plus a 12-pixel margin.
QLineEdit* CPhotoMosaicDlg::addEdit(const char* id, bool readOnly)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setReadOnly(readOnly);
    edit->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    return edit;
}

QSlider* CPhotoMosaicDlg::addSlider(const char* id, QLineEdit* shows)
{
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::fromLatin1(id));
    slider->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0")) * 20);
    // With shows as the context object, the connection ends when that edit is destroyed. Every
    // position change writes the value as decimal text into the edit.
    connect(slider, &QSlider::valueChanged, shows, [shows](int value) { shows->setText(number(value)); });
    return slider;
}

// Widgets are refilled from the members on every run, so the caller sets the members before
// calling exec().
int CPhotoMosaicDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CPhotoMosaicDlg::OnInitDialog()
{
    // Keeps the method message from showing while the widgets are filled; the flag is cleared at
    // the end of this method.
    m_bSuppressMethodMessage = true;
    {
        // Filling the edits is not editing them: no size is rewritten.
        const QSignalBlocker blockW(m_editMosaicW), blockH(m_editMosaicH), blockTW(m_editTileW), blockTH(m_editTileH);
        m_editSourceW->setText(number(m_nSourceWidth));
        m_editSourceH->setText(number(m_nSourceHeight));
        m_editMosaicW->setText(number(m_nMosaicWidth));
        m_editMosaicH->setText(number(m_nMosaicHeight));
        m_editFrameW->setText(number(m_nFrameWidth));
        m_editFrameH->setText(number(m_nFrameHeight));
        m_editTileW->setText(number(m_nTileWidth));
        m_editTileH->setText(number(m_nTileHeight));
    }
    // The flags are ints, and any nonzero value ticks the box.
    m_checkKeepMosaic->setChecked(m_bKeepMosaicAspect != 0);
    m_checkKeepTile->setChecked(m_bKeepTileAspect != 0);
    m_checkFrames->setChecked(m_bCorrectFrames != 0);
    m_checkBackground->setChecked(m_bCorrectBackground != 0);
    // An out-of-range method, such as the default -1, leaves the radios as they are.
    if (m_nSelectMethod >= 0 && m_nSelectMethod < 3)
        m_radio[m_nSelectMethod]->setChecked(true);
    m_editUsable->setText(number(m_nUsableFrames));
    // Both guards are cleared so the first size the user types is handled.
    m_bMosaicGuard = m_bTileGuard = false;
    m_list->clear();
    // Names are added newest first, so for {a, b, c} the list shows c, b, a. Setting the last row
    // selects a, the oldest name. On an empty list the row is -1, so m_nInitialRow becomes -1.
    for (int i = static_cast<int>(m_frameNames.size()) - 1; i >= 0; --i)
        m_list->addItem(m_frameNames[i]);
    m_list->setCurrentRow(m_list->count() - 1);
    m_nInitialRow = m_list->currentRow();
    applyMethodRules(true);
    // Ranges are set before the positions, so setValue clamps: the default m_nScatter of 0 puts
    // the scatter slider at 1.
    m_sliderFrameCorr->setRange(0, 100);
    m_sliderBackCorr->setRange(0, 100);
    m_sliderScatter->setRange(1, 100);
    for (QSlider* s : {m_sliderRed, m_sliderGreen, m_sliderBlue})
        s->setRange(0, 100);
    const struct {
        QSlider* slider;
        int value;
    } positions[] = {{m_sliderFrameCorr, m_nFrameCorrection}, {m_sliderBackCorr, m_nBackgroundCorrection},
                     {m_sliderScatter, m_nScatter},           {m_sliderRed, m_nRedWeight},
                     {m_sliderGreen, m_nGreenWeight},         {m_sliderBlue, m_nBlueWeight}};
    for (const auto& p : positions) {
        p.slider->setValue(p.value);
        // The edit shows the position even when setValue changed nothing.
        emit p.slider->valueChanged(p.slider->value());
    }
    // The boxes were ticked with setChecked, which emits no clicked signal, so the enabled state
    // of the sliders and edits is brought in line here.
    OnCorrectFrames();
    OnCorrectBackground();
    // Run again now that the correction boxes and sliders hold their loaded state.
    applyMethodRules(true);
    // The size edits were filled with their signals blocked, so the total has not been computed
    // yet.
    showTotal();
    m_bSuppressMethodMessage = false;
}

// Returns when the picture's size in the changed direction reads 0, since it is the divisor, and
// then the total is not refreshed either. It also returns while the pair's guard is set. Writing
// `other` fires that edit's textChanged, which comes back here for the same pair and stops at the
// guard, so the two edits do not keep rewriting each other.
void CPhotoMosaicDlg::onSizeChanged(bool& guard, QLineEdit* changed, QLineEdit* other, QLineEdit* source,
                                    QLineEdit* sourceOther, QCheckBox* keep)
{
    const int sourceSize = TextToInt(source->text());
    if (sourceSize == 0 || guard)
        return;
    guard = true;
    if (keep->isChecked()) {
        // The product is taken in 64 bits and then truncated. With a 800 × 600 source, typing a
        // width of 1000 gives a height of 1000 × 600 / 800 = 750.
        const std::int64_t size = static_cast<std::int64_t>(TextToInt(changed->text())) * TextToInt(sourceOther->text()) /
                                  sourceSize;
        other->setText(QString::number(size));
    }
    // The total is refreshed whether or not the aspect box is ticked.
    showTotal();
    guard = false;
}

void CPhotoMosaicDlg::OnChangeMosaicWidth()
{
    // Width is the changed edit, so the source width is the divisor and the source height the
    // multiplier.
    onSizeChanged(m_bMosaicGuard, m_editMosaicW, m_editMosaicH, m_editSourceW, m_editSourceH, m_checkKeepMosaic);
}

void CPhotoMosaicDlg::OnChangeMosaicHeight()
{
    onSizeChanged(m_bMosaicGuard, m_editMosaicH, m_editMosaicW, m_editSourceH, m_editSourceW, m_checkKeepMosaic);
}

void CPhotoMosaicDlg::OnChangeTileWidth()
{
    onSizeChanged(m_bTileGuard, m_editTileW, m_editTileH, m_editFrameW, m_editFrameH, m_checkKeepTile);
}

void CPhotoMosaicDlg::OnChangeTileHeight()
{
    onSizeChanged(m_bTileGuard, m_editTileH, m_editTileW, m_editFrameH, m_editFrameW, m_checkKeepTile);
}

// The total is whole rows times whole columns. A 1000 × 750 mosaic with 40 × 30 tiles gives 750/30
// = 25 rows and 1000/40 = 25 columns, so 625. If either tile size reads 0, the total edit keeps
// its previous text.
void CPhotoMosaicDlg::showTotal()
{
    const int tileW = TextToInt(m_editTileW->text()), tileH = TextToInt(m_editTileH->text());
    if (tileW == 0 || tileH == 0)
        return;
    const std::int64_t total = static_cast<std::int64_t>(TextToInt(m_editMosaicH->text()) / tileH) *
                               (TextToInt(m_editMosaicW->text()) / tileW);
    m_editTotal->setText(QString::number(total));
}

void CPhotoMosaicDlg::applyMethodRules(bool suppressMessage)
{
    // The initial-picture list is usable only with the third method.
    m_list->setEnabled(m_radio[2]->isChecked());
    // Both list-order methods require frame correction. Unless suppressed, the message is shown
    // and the box is ticked. setChecked emits no clicked signal, so OnCorrectFrames is called to
    // enable the frame slider.
    if (!suppressMessage && (m_radio[1]->isChecked() || m_radio[2]->isChecked()) && !m_checkFrames->isChecked()) {
        platform::messageSink().message(kMethodRuleText);
        m_checkFrames->setChecked(true);
        OnCorrectFrames();
    }
    // When no button is checked, the list and all weight controls end up disabled.
    const bool best = m_radio[0]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_sliderScatter, m_sliderRed, m_sliderGreen, m_sliderBlue,
                                                      m_editScatter, m_editRed, m_editGreen, m_editBlue})
        w->setEnabled(best);
}

void CPhotoMosaicDlg::OnSelectMethod()
{
    // While OnInitDialog runs, the flag keeps the message away.
    applyMethodRules(m_bSuppressMethodMessage);
}

void CPhotoMosaicDlg::OnCorrectFrames()
{
    m_sliderFrameCorr->setEnabled(m_checkFrames->isChecked());
    m_editFrameCorr->setEnabled(m_checkFrames->isChecked());
}

void CPhotoMosaicDlg::OnCorrectBackground()
{
    m_sliderBackCorr->setEnabled(m_checkBackground->isChecked());
    m_editBackCorr->setEnabled(m_checkBackground->isChecked());
}

void CPhotoMosaicDlg::accept()
{
    // Read into copies: a refused size leaves every member as it was.
    const struct {
        QLineEdit* edit;
        int low, high;
    } sizes[] = {{m_editMosaicW, 500, 10000}, {m_editMosaicH, 500, 10000}, {m_editTileW, 10, 500}, {m_editTileH, 10, 500}};
    int values[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!exchangeIntBox(sizes[i].edit, sizes[i].low, sizes[i].high, values[i]))
            return;
    // The picture and frame sizes are never written back; they are read-only in the dialog.
    m_nMosaicWidth = values[0];
    m_nMosaicHeight = values[1];
    m_nTileWidth = values[2];
    m_nTileHeight = values[3];
    m_bKeepMosaicAspect = m_checkKeepMosaic->isChecked() ? 1 : 0;
    m_bKeepTileAspect = m_checkKeepTile->isChecked() ? 1 : 0;
    m_bCorrectFrames = m_checkFrames->isChecked() ? 1 : 0;
    m_nFrameCorrection = m_sliderFrameCorr->value();
    m_bCorrectBackground = m_checkBackground->isChecked() ? 1 : 0;
    m_nBackgroundCorrection = m_sliderBackCorr->value();
    // -1 when no method button is checked.
    m_nSelectMethod = m_methods->checkedId();
    m_nScatter = m_sliderScatter->value();
    m_nRedWeight = m_sliderRed->value();
    m_nGreenWeight = m_sliderGreen->value();
    m_nBlueWeight = m_sliderBlue->value();
    // The row counts from the top of the reversed list, so row r names m_frameNames[size - 1 - r].
    m_nInitialRow = m_list->currentRow();
    // The dialog closes as accepted only after every member has been written.
    QDialog::accept();
}
