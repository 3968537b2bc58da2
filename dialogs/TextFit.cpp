#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxGap = 4;     // the gap kept before a pushed control
// A slider's groove begins at its edge: a label's text beside it keeps this
// far from it, or its last character runs into the groove.
constexpr int kSliderGap = 4;
constexpr int kBoxMargin = 6;  // between a group box's edge and its contents
constexpr int kDialogMargin = 7;
constexpr int kMaxDepth = 8;

// The controls placed in parent; the hidden ones too, which a dialog shows
// later (a progress bar) and which have to keep their places beside the
// grown controls as well.
std::vector<QWidget*> placedChildren(QWidget* parent, bool hiddenToo = false)
{
    std::vector<QWidget*> children;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && (hiddenToo || !w->isHidden()))
            children.push_back(w);
    }
    return children;
}

std::vector<QWidget*> shownChildren(QWidget* parent)
{
    return placedChildren(parent);
}

// Growing and pushing along a line (rightward) or down a column.
struct Axis {
    bool down;
    int start(const QRect& r) const { return down ? r.top() : r.left(); }
    int end(const QRect& r) const { return down ? r.bottom() : r.right(); }
    int extent(const QRect& r) const { return down ? r.height() : r.width(); }
    QSize resized(QSize size, int extent) const { return down ? QSize(size.width(), extent) : QSize(extent, size.height()); }
    QPoint offset(int d) const { return down ? QPoint(0, d) : QPoint(d, 0); }
    // r lies in the way of old: further along its line, or below it in its
    // column. What stands level with a control growing down (the slider
    // beside a label) stays where it is.
    bool inTheWay(const QRect& r, const QRect& old) const
    {
        if (down)
            return r.top() > old.bottom() && r.left() <= old.right() && old.left() <= r.right();
        return r.left() > old.left() && r.top() <= old.bottom() && old.top() <= r.bottom();
    }
};
constexpr Axis kRightward{false}, kDownward{true};

void grow(QWidget* w, int extent, int depth, Axis axis);
void pushAlong(QWidget* w, const QRect& old, int depth, Axis axis);

// Moves w by offset; a group box takes along the controls that lie in it.
void moveWithContents(QWidget* w, QPoint offset)
{
    const QRect r = w->geometry();
    if (qobject_cast<QGroupBox*>(w))
        for (QWidget* s : placedChildren(w->parentWidget(), true))
            if (s != w && r.contains(s->geometry()))
                s->move(s->pos() + offset);
    w->move(r.topLeft() + offset);
}

// s lies shift pixels too far back along the axis: it moves on, pushing
// what it reaches in turn, or gives up some of its length.
void giveWay(QWidget* s, int shift, int depth, Axis axis)
{
    QWidget* parent = s->parentWidget();
    const QRect r = s->geometry();
    if (!axis.down && qobject_cast<QSlider*>(s) && r.width() >= 3 * shift) {
        // A slider gives up some of its length instead, and so do the
        // sliders that start in the same column: the rows stay aligned.
        for (QWidget* peer : shownChildren(parent))
            if (qobject_cast<QSlider*>(peer) && peer->geometry().left() == r.left())
                peer->setGeometry(peer->geometry().adjusted(shift, 0, 0, 0));
        return;
    }
    if (!axis.down && qobject_cast<QProgressBar*>(s) && r.width() >= 2 * shift) {
        s->setGeometry(r.adjusted(shift, 0, 0, 0));  // so does a progress bar, down to half
        return;
    }
    moveWithContents(s, axis.offset(shift));
    // A hidden control is carried along, for the dialog may show it later,
    // but pushes nothing: hidden controls lying under shown ones (a radio
    // button the user never gets) would push the shown ones and each other
    // across the dialog.
    if (!s->isHidden())
        pushAlong(s, r, depth + 1, axis);
}

// w was at old and now ends further along the axis: moves the siblings it
// reaches. depth bounds the chain of pushes.
void pushAlong(QWidget* w, const QRect& old, int depth, Axis axis)
{
    if (depth > kMaxDepth)
        return;
    QWidget* parent = w->parentWidget();
    const QRect now = w->geometry();
    const bool box = qobject_cast<QGroupBox*>(w) != nullptr;
    for (QWidget* s : placedChildren(parent, true)) {
        if (s == w)
            continue;
        const QRect r = s->geometry();
        if (r.contains(old) && qobject_cast<QGroupBox*>(s)) {
            // The box round w grows with it.
            if (axis.end(r) < axis.end(now) + kBoxMargin)
                grow(s, axis.end(now) + kBoxMargin - axis.start(r) + 1, depth + 1, axis);
            continue;
        }
        // A group box moves nothing that lies in it or across its edge, nor
        // the contents it took along; no control moves what lies inside it.
        const bool tookAlong = box && now.topLeft() != old.topLeft() &&
                               old.translated(now.topLeft() - old.topLeft()).contains(r);
        if ((box && r.intersects(old)) || tookAlong || old.contains(r) || !axis.inTheWay(r, old))
            continue;
        const int gap = std::clamp(axis.start(r) - axis.end(old) - 1, 0, kMaxGap);
        const int shift = axis.end(now) + 1 + gap - axis.start(r);
        if (shift > 0)
            giveWay(s, shift, depth, axis);
    }
}

void grow(QWidget* w, int extent, int depth, Axis axis)
{
    const QRect old = w->geometry();
    if (extent <= axis.extent(old))
        return;
    w->resize(axis.resized(old.size(), extent));
    pushAlong(w, old, depth, axis);
}

// A larger font's title takes more of a group box's top and lowers its
// frame line: the controls in the box (its own, or those lying over it) move
// down into its contents area, clear of the line, and the box grows by as
// much, pushing what lies below it.
void clearTitle(QGroupBox* box)
{
    if (box->layout())
        return;  // its layout keeps its contents clear of the title
    const int contentsTop = groupBoxContents(box).top();
    const QRect area = box->geometry();
    std::vector<QWidget*> inside;
    int top = area.bottom();
    const auto take = [&](QWidget* w, int y) {
        inside.push_back(w);
        if (!w->isHidden())
            top = std::min(top, y);
    };
    for (QWidget* w : placedChildren(box, true))
        take(w, w->y());
    for (QWidget* s : placedChildren(box->parentWidget(), true))
        if (s != box && area.contains(s->geometry()))
            take(s, s->y() - area.y());
    const int shift = contentsTop - top;
    if (shift <= 0 || top == area.bottom())
        return;
    for (QWidget* w : inside)
        w->move(w->pos() + QPoint(0, shift));
    grow(box, area.height() + shift, 0, kDownward);
}

void clearTitles(QWidget* parent)
{
    for (QWidget* w : shownChildren(parent))
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            clearTitles(box);
            clearTitle(box);
        }
}

// Where the label's text ends, by its alignment.
int textEnd(const QLabel* label)
{
    const int width = std::min(textWidthNeeded(label), label->width());
    const Qt::Alignment a = label->alignment();
    const int left = a & Qt::AlignRight ? label->width() - width : a & Qt::AlignHCenter ? (label->width() - width) / 2 : 0;
    return label->x() + left + width - 1;
}

void clearSliders(QLabel* label)
{
    const QRect r = label->geometry();
    for (QWidget* s : shownChildren(label->parentWidget()))
        if (qobject_cast<QSlider*>(s) && kRightward.inTheWay(s->geometry(), r)) {
            const int shift = textEnd(label) + 1 + kSliderGap - s->x();
            if (shift > 0)
                giveWay(s, shift, 0, kRightward);
        }
}

void fitChildren(QWidget* parent)
{
    for (QWidget* w : shownChildren(parent)) {
        if (qobject_cast<QGroupBox*>(w))
            fitChildren(w);
        grow(w, textWidthNeeded(w), 0, kRightward);
        // Heights once the width is settled: a wrapped text needs fewer
        // lines at a greater width.
        grow(w, textHeightNeeded(w), 0, kDownward);
        if (auto* label = qobject_cast<QLabel*>(w); label && textWidthNeeded(label) > 0)
            clearSliders(label);
    }
    // Contents a group box (as parent) no longer holds widen it.
    if (auto* box = qobject_cast<QGroupBox*>(parent)) {
        int right = 0, bottom = 0;
        for (QWidget* w : shownChildren(parent)) {
            right = std::max(right, w->geometry().right());
            bottom = std::max(bottom, w->geometry().bottom());
        }
        grow(box, right + kBoxMargin + 1, 0, kRightward);
        grow(box, bottom + kBoxMargin + 1, 0, kDownward);
    }
}

// What a line edit's frame, margins and cursor take of its width and height.
QSize lineEditChrome(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, 200, 200);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // The edit keeps 2 pixels either side and 1 above and below its text,
    // and a pixel for the cursor; glyphs that overhang their advance add
    // their bearings.
    const QFontMetrics fm = edit->fontMetrics();
    const int bearings = std::max(0, -fm.minLeftBearing()) + std::max(0, -fm.minRightBearing());
    return {200 - contents.width() + margins.left() + margins.right() + 4 + 1 + bearings,
            200 - contents.height() + margins.top() + margins.bottom() + 2};
}

const char* const kReservedText = "reservedText";
const char* const kTemplateSize = "templateSize";

} // namespace

QRect groupBoxContents(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box);
}

QSize templateSize(const QWidget* dialog)
{
    return dialog->property(kTemplateSize).toSize();
}

int textWidthNeeded(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return 0;
        return label->sizeHint().width();
    }
    if (const auto* push = qobject_cast<const QPushButton*>(control)) {
        // The text and the button's margins and frame; not the style's
        // least button width, which a short text does not need.
        if (push->text().isEmpty())
            return 0;
        const QStyle* style = push->style();
        return push->fontMetrics().horizontalAdvance(push->text()) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (button->text().isEmpty())
            return 0;
        return button->sizeHint().width();
    }
    // A spin box makes room for the widest number of its range.
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->sizeHint().width();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        const QFontMetrics fm = edit->fontMetrics();
        const int text = std::max(fm.horizontalAdvance(edit->displayText()),
                                  fm.horizontalAdvance(edit->property(kReservedText).toString()));
        return text > 0 ? text + lineEditChrome(edit).width() : 0;
    }
    return 0;
}

int textHeightNeeded(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return 0;
        return label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    }
    if (const auto* push = qobject_cast<const QPushButton*>(control)) {
        if (push->text().isEmpty())
            return 0;
        return push->fontMetrics().height() + 2 * push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (button->text().isEmpty())
            return 0;
        return button->fontMetrics().height();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        if (edit->displayText().isEmpty() && edit->property(kReservedText).toString().isEmpty())
            return 0;
        return edit->fontMetrics().height() + lineEditChrome(edit).height();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->sizeHint().height();
    return 0;
}

void reserveText(QLineEdit* box, const QString& text)
{
    const QFontMetrics fm = box->fontMetrics();
    if (fm.horizontalAdvance(text) > fm.horizontalAdvance(box->property(kReservedText).toString()))
        box->setProperty(kReservedText, text);
}

void reserveSliderTexts(QLineEdit* box, const QSlider& slider, const std::function<QString(int)>& echo)
{
    // Every position of a usual range; the ends of a very long one, where
    // the widest numbers lie.
    constexpr int kEveryUpTo = 4096, kEnds = 64;
    const long long low = slider.minimum(), high = slider.maximum();
    for (long long p = low; p <= high; ++p) {
        if (high - low > kEveryUpTo && p == low + kEnds)
            p = std::max(p, high - kEnds);
        reserveText(box, echo(static_cast<int>(p)));
    }
}

void fitTextControls(QWidget* dialog)
{
    if (!dialog)
        return;
    if (!dialog->property(kTemplateSize).isValid())
        dialog->setProperty(kTemplateSize, dialog->size());
    clearTitles(dialog);
    fitChildren(dialog);
    int right = 0, bottom = 0;
    for (QWidget* w : shownChildren(dialog)) {
        right = std::max(right, w->geometry().right());
        bottom = std::max(bottom, w->geometry().bottom());
    }
    const int width = right + 1 + kDialogMargin;
    if (width > dialog->width()) {
        if (dialog->minimumWidth() == dialog->maximumWidth())
            dialog->setFixedWidth(width);
        else
            dialog->resize(width, dialog->height());
    }
    const int height = bottom + 1 + kDialogMargin;
    if (height > dialog->height()) {
        if (dialog->minimumHeight() == dialog->maximumHeight())
            dialog->setFixedHeight(height);
        else
            dialog->resize(dialog->width(), height);
    }
}
