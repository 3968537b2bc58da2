/*
 * Asks for a picture's new width and height and an interpolation choice. The constructor lays out
 * fixed controls in dialog units, and exec runs OnInitDialog just before the modal loop, so the
 * caller sets m_nMode, m_nWidth and m_nHeight between construction and exec. OnInitDialog hands
 * the two sizes, the OK button and an acceptance predicate to SizeBoxes. accept reads the sizes
 * back through SizeBoxes and keeps the dialog open when that read fails.
 */
#include "CResizeDlg.h"

#include "TextFit.h"

#include "SizeBoxes.h"
#include "ToneFamily.h"

#include "MessageSink.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using tone::dluRect;

// Dialog 193, 251 x 117 units.
CResizeDlg::CResizeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    setFixedSize(tone::dluX(251), tone::dluY(117));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setGeometry(dluRect(194, 7, 50, 14));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(dluRect(194, 29, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    (new QLabel(QStringLiteral("幅（ピクセル数）"), this))->setGeometry(dluRect(25, 18, 62, 10));
    (new QLabel(QStringLiteral("高さ（ピクセル数）"), this))->setGeometry(dluRect(20, 41, 67, 10));
    m_sizes = new SizeBoxes(this, dluRect(91, 17, 40, 14), dluRect(91, 41, 40, 14), dluRect(91, 67, 80, 10));
    m_comboInterpolation = new QComboBox(this);
    m_comboInterpolation->setObjectName(QStringLiteral("1214"));
    m_comboInterpolation->setGeometry(dluRect(90, 96, 86, 14));
    m_comboInterpolation->addItems({QStringLiteral("ニアレストネイバー法"), QStringLiteral("バイリニア法")});
    m_labelInterpolation = new QLabel(QStringLiteral("補間アルゴリズム"), this);
    m_labelInterpolation->setObjectName(QStringLiteral("1048"));
    m_labelInterpolation->setGeometry(dluRect(20, 97, 66, 10));
    auto* advice = new QPushButton(QStringLiteral("アドバイス"), this);
    advice->setObjectName(QStringLiteral("1057"));
    advice->setGeometry(dluRect(194, 96, 50, 14));
    connect(advice, &QPushButton::clicked, this, [this] { OnAdvice(); });
}

int CResizeDlg::exec()
{
    // Runs here rather than in the constructor because the mode and sizes are assigned after
    // construction; the title and the hidden controls are settled before the texts are fitted.
    OnInitDialog();
    fitTextControls(this);
    return QDialog::exec();
}

void CResizeDlg::OnInitDialog()
{
    // Mode 1 only shrinks: OK waits for both sides to be below the picture's.
    const bool shrinkOnly = m_nMode == 1;
    // The predicate passes any size outside mode 1; in mode 1 both sides must be strictly smaller,
    // so for a 640 x 480 picture 320 x 240 passes but 640 x 240 does not.
    m_sizes->open(m_nWidth, m_nHeight, ok_, [shrinkOnly](int w, int h, int iw, int ih) {
        return !shrinkOnly || (w < iw && h < ih);
    });
    if (m_nMode == 0) {
        setWindowTitle(QStringLiteral("拡大・縮小"));
    } else if (shrinkOnly) {
        setWindowTitle(QStringLiteral("綺麗に縮小"));
        m_comboInterpolation->hide();
        m_labelInterpolation->hide();
    }
    // Index 1 is the second item added in the constructor; it is set in mode 1 too, so the hidden
    // combo still reports 1 to accept.
    m_comboInterpolation->setCurrentIndex(1);
}

void CResizeDlg::accept()
{
    if (!m_sizes->read(m_nWidth, m_nHeight))
        return;
    m_nInterpolation = m_comboInterpolation->currentIndex();
    QDialog::accept();
}

void CResizeDlg::OnAdvice()
{
    platform::messageSink().message(
        "「補間アルゴリズム」は「バイリニア法」と「ニアレストネイバー法」の２種類から選択できます。\n"
        "「バイリニア法」では元画像の色を平均して拡大縮小後の画像の色を決めます。\n"
        "「ニアレストネイバー法」では拡大縮小後の画像の色は元画像に使われている色の中から選ばれます。\n\n"
        "一般的には「バイリニア法」の方が綺麗に拡大縮小できますが、元画像の色をそのまま使う必要がある場合は"
        "「ニアレストネイバー法」を選択してください。");
}
