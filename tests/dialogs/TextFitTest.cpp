// Widening a fixed layout's text controls to their texts: what moves, what
// grows and what stays.
#include "TextFit.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

QLabel* label(QWidget* parent, const char* text, QRect rect)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(rect);
    return l;
}

template <class W>
W* placed(QWidget* parent, QRect rect)
{
    auto* w = new W(parent);
    w->setGeometry(rect);
    return w;
}

// A group box with a label and a box on one line, a picture right of the
// group: the label pushes the box, the group grows round it, the picture
// moves only as far as the group now reaches, and nothing runs away.
TEST(TextFit, AGrownLabelPushesItsLineAndItsGroupBoxAlong)
{
    QDialog dialog;
    dialog.setFixedSize(300, 200);
    auto* group = placed<QGroupBox>(&dialog, QRect(10, 10, 100, 80));
    QLabel* text = label(&dialog, "とても長いラベルの文字", QRect(20, 30, 20, 16));
    auto* edit = placed<QLineEdit>(&dialog, QRect(42, 30, 40, 20));
    auto* picture = placed<QWidget>(&dialog, QRect(130, 10, 100, 100));
    fitTextControls(&dialog);
    const int needed = textWidthNeeded(text);
    ASSERT_GT(needed, 20);
    EXPECT_EQ(text->geometry(), QRect(20, 30, needed, 16));
    EXPECT_EQ(edit->geometry(), QRect(20 + needed + 2, 30, 40, 20));  // the 2-pixel gap kept
    EXPECT_GE(group->geometry().right(), edit->geometry().right() + 1);
    EXPECT_EQ(group->geometry().left(), 10);
    EXPECT_GT(picture->x(), group->geometry().right());
    EXPECT_EQ(picture->y(), 10);
    EXPECT_LE(dialog.width(), picture->geometry().right() + 1 + 7);
    EXPECT_GE(dialog.width(), picture->geometry().right() + 1);
}

// Rows of label and slider: one long label takes room from the sliders of
// its column, which keep their right ends, its text 4 pixels clear of the
// groove; a control that already fits and what lies far away stay as they
// were.
TEST(TextFit, SlidersOfAColumnGiveUpLengthTogether)
{
    QDialog dialog;
    dialog.resize(400, 120);
    QLabel* longLabel = label(&dialog, "マゼンダ～緑", QRect(10, 10, 30, 16));
    QLabel* shortLabel = label(&dialog, "R", QRect(10, 40, 30, 16));
    auto* first = placed<QSlider>(&dialog, QRect(42, 10, 200, 16));
    auto* second = placed<QSlider>(&dialog, QRect(42, 40, 200, 16));
    auto* far = placed<QLineEdit>(&dialog, QRect(300, 10, 40, 16));
    fitTextControls(&dialog);
    const int shift = 10 + textWidthNeeded(longLabel) + 4 - 42;
    ASSERT_GT(shift, 0);
    ASSERT_LE(3 * shift, 200);
    EXPECT_EQ(first->geometry(), QRect(42 + shift, 10, 200 - shift, 16));
    EXPECT_EQ(second->geometry(), QRect(42 + shift, 40, 200 - shift, 16));
    EXPECT_EQ(shortLabel->geometry(), QRect(10, 40, 30, 16));
    EXPECT_EQ(far->geometry(), QRect(300, 10, 40, 16));
    EXPECT_EQ(dialog.width(), 400);
}

// A wrapped text taller than its label grows it down: the group box below
// moves down with what lies in it, keeping the gap (at most 4 pixels); what
// stands beside the label stays, and the dialog grows to hold it all.
TEST(TextFit, ATallerTextPushesTheGroupBelowItDownWithItsContents)
{
    QDialog dialog;
    dialog.setFixedSize(200, 100);
    QLabel* text = label(&dialog, "このフィルタは条件により処理時間が非常に長くかかる場合があります。", QRect(10, 10, 100, 20));
    text->setWordWrap(true);
    auto* beside = placed<QSlider>(&dialog, QRect(120, 12, 60, 16));
    auto* group = placed<QGroupBox>(&dialog, QRect(10, 40, 120, 50));
    auto* inside = placed<QCheckBox>(&dialog, QRect(20, 60, 80, 16));
    fitTextControls(&dialog);
    const int tall = text->heightForWidth(100);
    ASSERT_GT(tall, 20);
    EXPECT_EQ(text->geometry(), QRect(10, 10, 100, tall));
    const int top = 10 + tall + 4;
    EXPECT_EQ(group->geometry(), QRect(10, top, 120, 50));
    EXPECT_EQ(inside->geometry(), QRect(20, top + 20, 80, 16));
    EXPECT_EQ(beside->geometry(), QRect(120, 12, 60, 16));
    EXPECT_EQ(dialog.height(), top + 50 + 7);
}

// A value box makes room for the widest text its slider will put there, and
// a hidden progress bar beside a grown check box gives up length so that it
// stands beside the text once shown.
TEST(TextFit, AValueBoxHoldsItsWidestTextAndAHiddenBarStaysBesideTheText)
{
    QDialog dialog;
    dialog.resize(400, 100);
    auto* slider = placed<QSlider>(&dialog, QRect(10, 10, 100, 16));
    slider->setRange(-1000, 5);
    auto* box = placed<QLineEdit>(&dialog, QRect(112, 10, 10, 20));
    box->setText(QStringLiteral("0%"));
    reserveSliderTexts(box, *slider, [](int p) { return QString::number(p) + QLatin1Char('%'); });
    auto* check = new QCheckBox(QStringLiteral("プレビュー"), &dialog);
    check->setGeometry(10, 50, 30, 16);
    auto* bar = placed<QProgressBar>(&dialog, QRect(44, 52, 240, 10));
    bar->hide();
    fitTextControls(&dialog);
    EXPECT_GE(box->width(), textWidthNeeded(box));
    EXPECT_GT(textWidthNeeded(box), box->fontMetrics().horizontalAdvance(QStringLiteral("-1000%")));
    EXPECT_GE(box->height(), textHeightNeeded(box));
    EXPECT_EQ(box->pos(), QPoint(112, 10));
    const int checkRight = 10 + textWidthNeeded(check) - 1;
    ASSERT_GT(checkRight, 39);
    EXPECT_EQ(bar->geometry(), QRect(QPoint(checkRight + 1 + 4, 52), QPoint(283, 61)));
}

} // namespace
