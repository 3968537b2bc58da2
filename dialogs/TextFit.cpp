#include "TextFit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxGap = 4;     // the gap kept before a pushed control
constexpr int kBoxMargin = 6;  // between a group box's edge and its contents
constexpr int kDialogMargin = 7;
constexpr int kMaxDepth = 8;

std::vector<QWidget*> shownChildren(QWidget* parent)
{
    std::vector<QWidget*> children;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->isHidden())
            children.push_back(w);
    }
    return children;
}

bool sameLine(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

void grow(QWidget* w, int width, int depth);

// w was at old and now ends further right: moves the siblings it reaches.
// depth bounds the chain of pushes.
void pushAlong(QWidget* w, const QRect& old, int depth)
{
    if (depth > kMaxDepth)
        return;
    QWidget* parent = w->parentWidget();
    const QRect now = w->geometry();
    const bool box = qobject_cast<QGroupBox*>(w) != nullptr;
    for (QWidget* s : shownChildren(parent)) {
        if (s == w)
            continue;
        const QRect r = s->geometry();
        if (r.contains(old) && qobject_cast<QGroupBox*>(s)) {
            // The box round w grows with it.
            if (r.right() < now.right() + kBoxMargin)
                grow(s, now.right() + kBoxMargin - r.left() + 1, depth + 1);
            continue;
        }
        // A group box moves nothing that lies in it or across its edge; no
        // control moves what lies inside it.
        if ((box && r.intersects(old)) || old.contains(r))
            continue;
        if (r.left() <= old.left() || !sameLine(r, old))
            continue;
        const int gap = std::clamp(r.left() - old.right() - 1, 0, kMaxGap);
        const int wantedLeft = now.right() + 1 + gap;
        if (r.left() >= wantedLeft)
            continue;
        const int shift = wantedLeft - r.left();
        if (qobject_cast<QSlider*>(s) && r.width() >= 3 * shift) {
            // A slider gives up some of its length instead, and so do the
            // sliders that start in the same column: the rows stay aligned.
            for (QWidget* peer : shownChildren(parent))
                if (qobject_cast<QSlider*>(peer) && peer->geometry().left() == r.left())
                    peer->setGeometry(peer->geometry().adjusted(shift, 0, 0, 0));
            continue;
        }
        s->move(wantedLeft, r.top());
        pushAlong(s, r, depth + 1);
    }
}

void grow(QWidget* w, int width, int depth)
{
    const QRect old = w->geometry();
    if (width <= old.width())
        return;
    w->resize(width, old.height());
    pushAlong(w, old, depth);
}

void fitChildren(QWidget* parent)
{
    for (QWidget* w : shownChildren(parent)) {
        if (qobject_cast<QGroupBox*>(w))
            fitChildren(w);
        const int needed = textWidthNeeded(w);
        if (needed > w->width())
            grow(w, needed, 0);
    }
    // Contents a group box (as parent) no longer holds widen it.
    if (auto* box = qobject_cast<QGroupBox*>(parent)) {
        int right = 0;
        for (QWidget* w : shownChildren(parent))
            right = std::max(right, w->geometry().right());
        if (right + kBoxMargin >= box->width())
            grow(box, right + kBoxMargin + 1, 0);
    }
}

} // namespace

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
    return 0;
}

void fitTextControls(QWidget* dialog)
{
    if (!dialog)
        return;
    fitChildren(dialog);
    int right = 0;
    for (QWidget* w : shownChildren(dialog))
        right = std::max(right, w->geometry().right());
    const int width = right + 1 + kDialogMargin;
    if (width <= dialog->width())
        return;
    if (dialog->minimumWidth() == dialog->maximumWidth())
        dialog->setFixedWidth(width);
    else
        dialog->resize(width, dialog->height());
}
