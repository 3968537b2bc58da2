// Number boxes as a dialog's data exchange reads them at OK: the text must be
// an integer (spaces round it allowed) within the box's range; otherwise the
// user is told "整数を入力してください。" or "<low> から <high> までの整数を入力してください。",
// the box gets the focus with its text selected and the dialog stays open.
#pragma once

#include <QSpinBox>

class QLineEdit;

bool exchangeIntBox(QLineEdit* edit, int low, int high, int& value);

// An edit box with its up-down control: the arrows step within low to high,
// typing may go beyond (OK then refuses it through exchangeIntBox).
class UpDownBox final : public QSpinBox {
public:
    UpDownBox(int low, int high, QWidget* parent);
    int low() const { return low_; }
    int high() const { return high_; }
    // Sets the text as the up-down control's position does.
    void setPosition(int position);
    // The box's own text checked as OK checks it.
    bool exchange(int& value);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int low_, high_;
};
