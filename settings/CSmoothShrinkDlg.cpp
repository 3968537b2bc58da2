/*
 * Builds the smooth-shrink dialog: a size group whose SizeBoxes hold the target width and height,
 * and an ignore-colour group with a sample swatch, a tick box and an advice button. OnInitDialog
 * resets the ignore colour to white and clears the tick, then gives the boxes the picture's size
 * and the rule that both sides be strictly smaller. The event filter watches left presses and
 * releases on the preview static. A press counts only on the picture part, and the matching
 * release samples the colour under the pointer only while the box is ticked. accept keeps the
 * dialog open until the boxes yield a size.
 */
#include "CSmoothShrinkDlg.h"

#include "SizeBoxes.h"
#include "ToneFamily.h"

#include "CFwImage.h"
#include "ColorRef.h"
#include "MessageSink.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

using tone::dluRect;

namespace {

// Unpacks a COLORREF-style value with red in the low byte, green in the next and blue in bits 16
// to 23; 0xFFFFFF gives (255, 255, 255).
QColor fromColorRef(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

// Dialog 196, 291 x 243 units.
CSmoothShrinkDlg::CSmoothShrinkDlg(QWidget* parent) : CPreviewFilterDlg(parent)
{
    setWindowTitle(QStringLiteral("綺麗に縮小"));
    setFixedSize(tone::dluX(291), tone::dluY(243));
    setUpStatics(Variant::Area, dluRect(154, 7, 130, 129), dluRect(7, 7, 135, 129));
    // The preview shows the area unprocessed, without the wait cursor.
    setWaitCursor(false);

    (new QGroupBox(QStringLiteral("サイズ設定"), this))->setGeometry(dluRect(7, 145, 134, 84));
    m_groupIgnore = new QGroupBox(QStringLiteral("無視する色"), this);
    m_groupIgnore->setGeometry(dluRect(155, 145, 124, 67));
    (new QLabel(QStringLiteral("幅（ピクセル数）"), this))->setGeometry(dluRect(10, 161, 58, 10));
    (new QLabel(QStringLiteral("高さ（ピクセル数）"), this))->setGeometry(dluRect(10, 184, 58, 10));
    m_sizes = new SizeBoxes(this, dluRect(70, 160, 40, 14), dluRect(70, 184, 40, 14), dluRect(70, 210, 70, 10));

    m_wndColorSample = new QWidget(this);
    m_wndColorSample->setObjectName(QStringLiteral("1221"));
    m_wndColorSample->setGeometry(dluRect(172, 161, 20, 20));
    m_wndColorSample->setAutoFillBackground(true);
    m_pIgnoreColor = new QCheckBox(QStringLiteral("指定色を無視する"), this);
    m_pIgnoreColor->setObjectName(QStringLiteral("1222"));
    m_pIgnoreColor->setGeometry(dluRect(203, 167, 74, 10));
    m_buttonAdvice = new QPushButton(QStringLiteral("アドバイス"), this);
    m_buttonAdvice->setObjectName(QStringLiteral("1057"));
    m_buttonAdvice->setGeometry(dluRect(203, 189, 50, 14));
    connect(m_buttonAdvice, &QPushButton::clicked, this, [this] { OnAdvice(); });

    addOkCancel(dluRect(167, 222, 50, 14), dluRect(225, 222, 50, 14));
    // Looked up by the object name "1", so this must follow addOkCancel; findChild gives null if
    // no child has that name.
    ok_ = findChild<QPushButton*>(QStringLiteral("1"));
}

void CSmoothShrinkDlg::OnInitDialog()
{
    CPreviewFilterDlg::OnInitDialog();
    // Shrink only: both sides strictly below the picture's.
    m_sizes->open(m_nWidth, m_nHeight, ok_, [](int w, int h, int iw, int ih) { return w < iw && h < ih; });
    // Each opening resets the colour to white, the pending press and the tick, so nothing picked
    // before OnInitDialog carries over.
    m_crIgnore = 0xFFFFFF;
    pressedInPreview_ = false;
    m_pIgnoreColor->setChecked(false);
    QPalette sample = m_wndColorSample->palette();
    sample.setColor(QPalette::Window, fromColorRef(m_crIgnore));
    m_wndColorSample->setPalette(sample);
}

bool CSmoothShrinkDlg::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* preview = previewStatic();
    // Anything other than a press or release on the preview static goes to the base filter
    // unchanged.
    if (watched != preview || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
        return CPreviewFilterDlg::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() != Qt::LeftButton)
        return CPreviewFilterDlg::eventFilter(watched, event);
    const QPoint p = e->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        // Only the picture part of the static: a picture smaller than the
        // static leaves an empty margin that starts nothing.
        const CFwImage* image = currentImage();
        // The static's rectangle clipped to the image: an 80 x 60 image in a 200 x 180 static
        // gives (0, 0, 80, 60), and no image gives an empty rectangle, so no press counts.
        const QRect picture(0, 0, std::min(preview->width(), image ? image->width : 0),
                            std::min(preview->height(), image ? image->height : 0));
        pressedInPreview_ = picture.contains(p);
        // The left press is consumed whether or not it hit the picture.
        return true;
    }
    // The release may land in the static's empty margin and still sample, as long as the press
    // began on the picture and the box is ticked.
    if (pressedInPreview_ && m_pIgnoreColor->isChecked() && preview->rect().contains(p)) {
        // The colour is read from a grab of the static as drawn, not from the image data.
        const QColor c = preview->grab().toImage().pixelColor(p);
        m_crIgnore = platform::colorRef(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                                        static_cast<unsigned>(c.blue()));
        QPalette sample = m_wndColorSample->palette();
        sample.setColor(QPalette::Window, c);
        m_wndColorSample->setPalette(sample);
    }
    // Every left release clears the flag and redraws, whether a colour was picked or not.
    pressedInPreview_ = false;
    RedrawPreview();
    return true;
}

void CSmoothShrinkDlg::accept()
{
    // When the boxes give no size, the dialog stays open.
    if (!m_sizes->read(m_nWidth, m_nHeight))
        return;
    CPreviewFilterDlg::accept();
}

void CSmoothShrinkDlg::OnAdvice()
{
    platform::messageSink().message(
        "「綺麗に縮小」は縮小画像の各ピクセルの色を決定するのに、元画像のピクセルの色をぼかします。\n"
        "「無視する色」に設定された色はぼかす対象になりません。\n"
        "そのため「無視する色」の周囲は縮小後もシャープさが保たれます。\n\n"
        "「無視する色」の設定は「指定色を無視する」をチェックした状態で、左上の画像内をクリックすることでできます。");
}
