/*
 * Builds the labelled slider rows of the pattern dialogs from their dialog-unit specs, and finds
 * their OK and Cancel buttons by id.
 */
#include "SliderRows.h"

#include "ToneFamily.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using tone::dluRect;

namespace {

QRect inPixels(QRect dlu)
{
    return dluRect(dlu.x(), dlu.y(), dlu.width(), dlu.height());
}

} // namespace

void SliderRow::setVisible(bool visible) const
{
    // Null members are skipped, so a row left at its defaults does nothing.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(slider), static_cast<QWidget*>(edit)})
        if (w)
            w->setVisible(visible);
}

SliderRow SliderRowsDlg::addSliderRow(const SliderRowSpec& desc)
{
    SliderRow row;
    row.label = new QLabel(QString::fromUtf8(desc.text), this);
    if (desc.labelId)
        row.label->setObjectName(QString::fromLatin1(desc.labelId));
    row.label->setGeometry(inPixels(desc.labelAt));
    // The echo box is made first because addSlider is handed it to echo into.
    row.edit = addEdit(desc.editId, inPixels(desc.editAt));
    row.edit->setAlignment(Qt::AlignRight);
    row.slider = addSlider(desc.sliderId, inPixels(desc.sliderAt), row.edit);
    row.slider->setTickPosition(QSlider::TicksBothSides);
    return row;
}

QWidget* SliderRowsDlg::button(const char* id) const
{
    // Null when no push button has that object name.
    return findChild<QPushButton*>(QString::fromLatin1(id));
}
