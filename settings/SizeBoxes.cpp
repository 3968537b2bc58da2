/*
 * Keeps the width and height boxes in step. Each text change rereads the leading number of up to
 * nine characters and, while keep-aspect is checked, rewrites the other box in the picture's
 * proportion. It then asks the rule whether OK may be enabled. open sets the rule and the button
 * before any editing, and read checks both boxes on OK.
 */
#include "SizeBoxes.h"

#include "CCustomFilterDlg.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "IntBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <climits>
#include <string>

namespace {

// The range that read accepts on OK.
constexpr int kLowest = 1;
constexpr int kHighest = 30000;

// The picture's size, or 0 x 0 without a picture.
void pictureSize(int& w, int& h)
{
    const CFwImage* image = g_pDoc ? g_pDoc->m_pImage.get() : nullptr;
    w = image ? image->width : 0;
    h = image ? image->height : 0;
}

// typed x to / from, computed wide: a 9-digit number times a picture side
// passes the int range, and the box shows the true proportion (refused on OK).
QString proportional(int typed, int to, int from)
{
    if (from == 0)
        return QString::number(0);
    // Typing 800 into the width box of a 1600 x 1200 picture writes 600 into the height box.
    return QString::number(static_cast<long long>(typed) * to / from);
}

bool readBox(QLineEdit* edit, int& value)
{
    return exchangeIntBox(edit, kLowest, kHighest, value);
}

} // namespace

SizeBoxes::SizeBoxes(QWidget* dialog, const QRect& widthRect, const QRect& heightRect, const QRect& keepAspectRect)
    : QObject(dialog)
{
    width_ = new QLineEdit(dialog);
    width_->setObjectName(QStringLiteral("1218"));
    width_->setGeometry(widthRect);
    height_ = new QLineEdit(dialog);
    height_->setObjectName(QStringLiteral("1219"));
    height_->setGeometry(heightRect);
    keepAspect_ = new QCheckBox(QStringLiteral("アスペクト比を保つ"), dialog);
    keepAspect_->setObjectName(QStringLiteral("1192"));
    keepAspect_->setGeometry(keepAspectRect);
    connect(width_, &QLineEdit::textChanged, this, [this] { changed(true); });
    connect(height_, &QLineEdit::textChanged, this, [this] { changed(false); });
}

void SizeBoxes::open(int width, int height, QPushButton* ok, OkRule rule)
{
    // The box stays unchecked and ok_ stays cleared while the opening size is written, so the two
    // writes neither rewrite each other nor run the rule.
    keepAspect_->setChecked(false);
    ok_ = nullptr;
    height_->setText(QString::number(height));
    width_->setText(QString::number(width));
    typedHeight_ = CCustomFilterDlg::leadingInt(height_->text().left(9));
    typedWidth_ = CCustomFilterDlg::leadingInt(width_->text().left(9));
    keepAspect_->setChecked(true);
    ok_ = ok;
    rule_ = std::move(rule);
    syncing_ = false;
    if (ok_)
        ok_->setEnabled(false);
}

void SizeBoxes::changed(bool widthBox)
{
    QLineEdit* box = widthBox ? width_ : height_;
    int& typed = widthBox ? typedWidth_ : typedHeight_;
    // At most nine characters are read, as the system's buffer holds.
    typed = CCustomFilterDlg::leadingInt(box->text().left(9));
    int iw = 0, ih = 0;
    pictureSize(iw, ih);
    // syncing_ stops the write below from echoing back: the other box's change runs this method
    // again, and that call only records its number and asks the rule.
    if (!syncing_ && keepAspect_->isChecked()) {
        syncing_ = true;
        if (widthBox)
            height_->setText(proportional(typed, ih, iw));
        else
            width_->setText(proportional(typed, iw, ih));
        syncing_ = false;
    }
    if (ok_ && rule_)
        ok_->setEnabled(rule_(typedWidth_, typedHeight_, iw, ih));
}

bool SizeBoxes::read(int& width, int& height) const
{
    int h = 0, w = 0;
    // The height box is checked first, so when both boxes are bad its message and focus come
    // first.
    if (!readBox(height_, h) || !readBox(width_, w))
        return false;
    width = w;
    height = h;
    return true;
}
