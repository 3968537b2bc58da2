#include "IntBoxes.h"

#include "MessageSink.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>
#include <string>

bool exchangeIntBox(QLineEdit* edit, int low, int high, int& value)
{
    bool ok = false;
    value = edit->text().trimmed().toInt(&ok);
    std::string refusal;
    if (!ok)
        refusal = "整数を入力してください。";
    else if (value < low || value > high)
        refusal = std::to_string(low) + " から " + std::to_string(high) + " までの整数を入力してください。";
    if (refusal.empty())
        return true;
    platform::messageSink().message(refusal);
    edit->setFocus();
    edit->selectAll();
    return false;
}

UpDownBox::UpDownBox(int low, int high, QWidget* parent) : QSpinBox(parent), low_(low), high_(high)
{
    // The box keeps what is typed; only the arrows keep to the range.
    setRange(-99999999, 999999999);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setValue(low);
}

void UpDownBox::setPosition(int position)
{
    setValue(std::clamp(position, low_, high_));
}

bool UpDownBox::exchange(int& value)
{
    return exchangeIntBox(lineEdit(), low_, high_, value);
}

void UpDownBox::stepBy(int steps)
{
    setValue(std::clamp(value() + steps, low_, high_));
    selectAll();
}

QAbstractSpinBox::StepEnabled UpDownBox::stepEnabled() const
{
    // Typed beyond the range, either arrow brings the number back into it.
    StepEnabled enabled = StepNone;
    if (value() != high_)
        enabled |= StepUpEnabled;
    if (value() != low_)
        enabled |= StepDownEnabled;
    return enabled;
}
