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
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(slider), static_cast<QWidget*>(edit)})
        if (w)
            w->setVisible(visible);
}

SliderRow SliderRowsDlg::addSliderRow(const SliderRowSpec& spec)
{
    SliderRow row;
    row.label = new QLabel(QString::fromUtf8(spec.text), this);
    if (spec.labelId)
        row.label->setObjectName(QString::fromLatin1(spec.labelId));
    row.label->setGeometry(inPixels(spec.labelAt));
    row.edit = addEdit(spec.editId, inPixels(spec.editAt));
    row.edit->setAlignment(Qt::AlignRight);
    row.slider = addSlider(spec.sliderId, inPixels(spec.sliderAt), row.edit);
    row.slider->setTickPosition(QSlider::TicksBothSides);
    return row;
}

QWidget* SliderRowsDlg::button(const char* id) const
{
    return findChild<QPushButton*>(QString::fromLatin1(id));
}
