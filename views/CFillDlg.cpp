/*
 * Shows the fill dialog over a FillDialogValues record that it edits in place. The constructor
 * lays the controls out in dialog units and then loads the values. OK checks the hidden width and
 * height edits before it closes the dialog. The colour button writes the chosen colour into both
 * the record and the profile's color/NewSolid key. The colour shown on opening is read from that
 * key, so the last colour chosen carries over to the next dialog. runFillDialog wraps all of this
 * as one modal call.
 */
#include "CFillDlg.h"

#include "ColorRef.h"
#include "ColourChooser.h"
#include "DialogUnits.h"
#include "MessageSink.h"
#include "Profile.h"
#include "TextFit.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

// Accepts only a whole number from 1 to 30000 after trimming; " 640 " gives 640, while "0",
// "30001" and "abc" fail. On failure value is left untouched.
bool parseSide(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 30000)
        return false;
    value = v;
    return true;
}

} // namespace

std::function<std::optional<int>(int)>& CFillDlg::colorChooser()
{
    // The function is a static one handed out by reference, so a test can assign its own chooser.
    // A negative result from chooseColorRef counts as a cancel and becomes nullopt.
    static std::function<std::optional<int>(int)> choose = [](int colorRef) -> std::optional<int> {
        const long chosen = chooseColorRef(colorRef);
        if (chosen < 0)
            return std::nullopt;
        return static_cast<int>(chosen);
    };
    return choose;
}

CFillDlg::CFillDlg(FillDialogValues& values, QWidget* parent) : QDialog(parent), values_(values)
{
    setWindowTitle(QStringLiteral("塗りつぶし"));
    setFixedSize(dluX(121), dluY(64));
    // The width and height edits and their labels exist but are hidden.
    m_wndWidth = new QLineEdit(this);
    m_wndWidth->setObjectName(QStringLiteral("1055"));
    m_wndHeight = new QLineEdit(this);
    m_wndHeight->setObjectName(QStringLiteral("1056"));
    for (const char* text : {"Width", "Length", "pixels"})
        (new QLabel(QString::fromUtf8(text), this))->hide();
    m_wndWidth->hide();
    m_wndHeight->hide();

    m_wndSwatch = new QLabel(this);
    m_wndSwatch->setObjectName(QStringLiteral("1058"));
    m_wndSwatch->setFrameShape(QFrame::Box);
    m_wndSwatch->setGeometry(dluX(7), dluY(7), dluX(45), dluY(50));

    m_wndColorButton = new QPushButton(QStringLiteral("カラー設定"), this);
    m_wndColorButton->setObjectName(QStringLiteral("1057"));
    m_wndColorButton->setGeometry(dluX(60), dluY(7), dluX(54), dluY(14));
    m_wndColorButton->setAutoDefault(false);
    // Auto-default is off here and on Cancel, so Enter reaches only the OK button.
    connect(m_wndColorButton, &QPushButton::clicked, this, [this] { OnColorButton(); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(dluX(60), dluY(25), dluX(54), dluY(14));
    ok->setDefault(true);
    // The connection calls accept through a pointer to a virtual member, so CFillDlg::accept runs
    // and validates before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(dluX(60), dluY(43), dluX(54), dluY(14));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // OnInitDialog must follow the control creation because it writes into the edits and the
    // swatch.
    OnInitDialog();
    fitTextControls(this);
}

void CFillDlg::OnInitDialog()
{
    // The colour is reloaded from the profile on every opening, so any colour the caller left in
    // values is replaced.
    values_.m_color = platform::profile().getInt("color", "NewSolid", 0xFF);
    m_wndWidth->setEnabled(values_.sizeEnabled);
    m_wndHeight->setEnabled(values_.sizeEnabled);
    // Both edits are filled before the swatch is painted. The save direction later reads these
    // same texts back.
    DoDataExchange(false);
    paintSwatch(values_.m_color);
}

bool CFillDlg::DoDataExchange(bool save)
{
    if (!save) {
        m_wndWidth->setText(QString::number(values_.m_nWidth));
        m_wndHeight->setText(QString::number(values_.m_nHeight));
        return true;
    }
    int w = 0, h = 0;
    // The edits are checked in order and the first bad one is reported and focused. Neither value
    // is stored unless both pass, so a bad height leaves the old width in place too.
    for (auto [edit, target] : {std::pair{m_wndWidth, &w}, std::pair{m_wndHeight, &h}}) {
        if (!parseSide(edit->text(), *target)) {
            platform::messageSink().message("1 から 30000 までの整数を入力してください。");
            edit->setFocus();
            return false;
        }
    }
    values_.m_nWidth = w;
    values_.m_nHeight = h;
    return true;
}

void CFillDlg::accept()
{
    if (DoDataExchange(true))
        QDialog::accept();
}

void CFillDlg::OnColorButton()
{
    // The button starts from white, not from the dialog's red default.
    values_.m_color = platform::profile().getInt("color", "NewSolid", 0xFFFFFF);
    // On cancel, m_color keeps the profile value read just above, and neither the profile nor the
    // swatch changes.
    const std::optional<int> chosen = colorChooser()(values_.m_color);
    if (!chosen)
        return;
    values_.m_color = *chosen;
    platform::profile().writeInt("color", "NewSolid", values_.m_color);
    paintSwatch(values_.m_color);
}

void CFillDlg::paintSwatch(int colorRef)
{
    // The pixmap takes the swatch label's current size, so the colour fills the whole box.
    QPixmap pixels(m_wndSwatch->size());
    const auto bits = static_cast<std::uint32_t>(colorRef);
    pixels.fill(QColor(platform::redOf(bits), platform::greenOf(bits), platform::blueOf(bits)));
    m_wndSwatch->setPixmap(pixels);
}

bool runFillDialog(FillDialogValues& values)
{
    // The dialog has no parent and lives on the stack, so it is destroyed when exec returns.
    CFillDlg dialog(values);
    return dialog.exec() == QDialog::Accepted;
}
