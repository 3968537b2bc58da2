/*
 * Builds the custom filter dialog: an 11 x 11 grid of weight edits, a divisor edit, a reset
 * button, a preview check and the overview and preview areas. Any change to an edit asks for a
 * redraw, and RunPreview reads the raw texts leniently through leadingInt before PreviewCustom
 * narrows each weight and calls CBlurDlg::PreviewConvolve with an 11-wide kernel. accept instead
 * parses strictly with exchangedInt and checks ranges. It copies into m_nDivisor and m_nWeight
 * only when every text passes; a refused text shows a message and takes the focus, and the dialog
 * stays open.
 */
#include "CCustomFilterDlg.h"

#include "CBlurDlg.h"
#include "ToneFamily.h"

#include "MessageSink.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>
#include <cstdint>
#include <string>

using tone::dluRect;

namespace {

// The index of the middle cell, row 5 and column 5: 5 * 11 + 5.
constexpr int kCentre = 60;

// The grid's control ids in index order.
int weightId(int index)
{
    // Rows 1 to 9 take consecutive ids: index 12 (row 1, column 1) gives 1070 + 0 + 1 = 1071, and
    // the centre 60 gives 1070 + 44 + 5 = 1119. The top and bottom rows come from the tables, so
    // index 119 gives 1180.
    const int row = index / 11, column = index % 11;
    static constexpr int kTop[11] = {1055, 1056, 1057, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068};
    static constexpr int kBottom[11] = {1169, 1170, 1171, 1172, 1173, 1174, 1175, 1176, 1179, 1180, 1181};
    if (row == 0)
        return kTop[column];
    if (row == 10)
        return kBottom[column];
    return 1070 + 11 * (row - 1) + column;
}

std::string rangeMessage(int low, int high)
{
    return std::to_string(low) + " から " + std::to_string(high) + " までの整数を入力してください。";
}

constexpr const char* kNotAnInteger = "整数を入力してください。";

// An edit's text as an int, as the dialog's data exchange reads it: spaces
// round it allowed, nothing else.
bool exchangedInt(const QLineEdit* edit, int& value)
{
    bool ok = false;
    // toInt fails on empty text and on anything left after the number, so 12a is refused while a
    // padded 12 reads as 12.
    value = edit->text().trimmed().toInt(&ok);
    return ok;
}

void refuse(const std::string& message, QLineEdit* edit)
{
    // Callers return right after this, so accept ends without reaching the base accept.
    platform::messageSink().message(message);
    edit->setFocus();
}

} // namespace

CCustomFilterDlg::CCustomFilterDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("カスタムフィルタ"));
    setFixedSize(tone::dluX(447), tone::dluY(293));
    // Only the centre starts at 1, the identity kernel.
    m_nWeight[kCentre] = 1;
    auto* frame = new QGroupBox(this);
    frame->setGeometry(dluRect(7, 7, 299, 269));
    for (int i = 0; i < kCells; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(weightId(i)));
        // Cells sit 25 units apart across and 20 units apart down, at column i % 11 and row i /
        // 11, so the index runs row by row from the top.
        edit->setGeometry(dluRect(20 + 25 * (i % 11), 22 + 20 * (i / 11), 21, 14));
        edit->setAlignment(Qt::AlignRight);
        // Each keystroke asks for a redraw, which reads every text as it stands.
        connect(edit, &QLineEdit::textChanged, this, [this] { RedrawPreview(); });
        m_editWeight[static_cast<std::size_t>(i)] = edit;
    }
    auto* label = new QLabel(QStringLiteral("重み係数"), this);
    label->setGeometry(dluRect(24, 249, 30, 12));
    m_editDivisor = new QLineEdit(this);
    m_editDivisor->setObjectName(QStringLiteral("1182"));
    m_editDivisor->setGeometry(dluRect(55, 248, 40, 14));
    m_editDivisor->setAlignment(Qt::AlignRight);
    connect(m_editDivisor, &QLineEdit::textChanged, this, [this] { RedrawPreview(); });
    auto* reset = new QPushButton(QStringLiteral("リセット"), this);
    reset->setObjectName(QStringLiteral("1183"));
    reset->setGeometry(dluRect(133, 248, 50, 14));
    // Not auto-default, so Enter pressed in an edit does not trigger the reset.
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
    m_chkPreview = addPreviewCheck(dluRect(193, 251, 46, 10), true);
    // This dialog's overview and preview carry their own ids.
    setUpStatics(Variant::Area, dluRect(322, 7, 118, 116), dluRect(323, 132, 117, 95));
    overviewStatic()->setObjectName(QStringLiteral("1177"));
    previewStatic()->setObjectName(QStringLiteral("1178"));
    m_progress = addProgress(dluRect(165, 179, 140, 8));
    addOkCancel(dluRect(326, 264, 50, 14), dluRect(390, 264, 50, 14));
}

void CCustomFilterDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    m_editDivisor->setText(QString::number(m_nDivisor));
    for (int i = 0; i < kCells; ++i)
        m_editWeight[static_cast<std::size_t>(i)]->setText(QString::number(m_nWeight[static_cast<std::size_t>(i)]));
    m_chkPreview->setChecked(true);
}

void CCustomFilterDlg::OnReset()
{
    for (QLineEdit* edit : m_editWeight)
        edit->setText(QStringLiteral("0"));
    m_editWeight[kCentre]->setText(QStringLiteral("1"));
    m_editDivisor->setText(QStringLiteral("1"));
}

int CCustomFilterDlg::leadingInt(const QString& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    // Skips spaces and the characters from tab to carriage return, then takes at most one sign.
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(value * 10 + (text[i].unicode() - u'0'), static_cast<long long>(INT_MAX) + 1);
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min(value, static_cast<long long>(INT_MAX)));
}

bool CCustomFilterDlg::RunPreview(const PreviewPixels& src, PreviewPixels& dst)
{
    std::array<int, kCells> weights;
    for (int i = 0; i < kCells; ++i)
        weights[static_cast<std::size_t>(i)] = leadingInt(m_editWeight[static_cast<std::size_t>(i)]->text());
    return PreviewCustom(src, dst, weights, leadingInt(m_editDivisor->text()), m_progress);
}

bool CCustomFilterDlg::PreviewCustom(const PreviewPixels& src, PreviewPixels& dst,
                                     const std::array<int, kCells>& weights, int divisor, QProgressBar* progress)
{
    std::array<short, kCells> kernel;
    for (std::size_t i = 0; i < kernel.size(); ++i)
        kernel[i] = static_cast<short>(static_cast<std::uint16_t>(weights[i]));
    return CBlurDlg::PreviewConvolve(src, dst, kernel.data(), 11, divisor, progress);
}

void CCustomFilterDlg::accept()
{
    // The checks run in this order: the divisor's parse, the divisor's range, every weight's
    // parse, then every weight's range. The first failure returns.
    int divisor = 0;
    if (!exchangedInt(m_editDivisor, divisor))
        return refuse(kNotAnInteger, m_editDivisor);
    if (divisor < 1 || divisor > 3200)
        return refuse(rangeMessage(1, 3200), m_editDivisor);
    std::array<int, kCells> weights;
    for (int i = 0; i < kCells; ++i)
        if (!exchangedInt(m_editWeight[static_cast<std::size_t>(i)], weights[static_cast<std::size_t>(i)]))
            return refuse(kNotAnInteger, m_editWeight[static_cast<std::size_t>(i)]);
    // The range is checked once every weight reads as an integer; the focus
    // goes to the first weight outside it, so the user sees which one.
    for (int i = 0; i < kCells; ++i)
        if (weights[static_cast<std::size_t>(i)] < -255 || weights[static_cast<std::size_t>(i)] > 255)
            return refuse(rangeMessage(-255, 255), m_editWeight[static_cast<std::size_t>(i)]);
    // Nothing is stored until every text passes, so a refused OK leaves the earlier values in
    // place.
    m_nDivisor = divisor;
    m_nWeight = weights;
    CPreviewFilterDlg::accept();
}
