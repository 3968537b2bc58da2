// Dialog 200 "魚拓の設定": two sliders whose values the gyotaku and
// illustration commands read after OK. The caller sets m_nMode (1 to 12);
// the mode decides the caption, the ranges, the texts, which group shows and
// where a slider's value is remembered in profile section "setteiti".
//
// A slider's value is remembered the moment the slider paints (in modes 1 to
// 9), so a value moved and then cancelled is still the start value next
// time. Controls are named by their resource ids ("1066").
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

// The dialog's two sliders after OK; what they mean follows the mode (see
// gyotakuModes()). A slider the dialog hands back no value for reads as 0.
struct GyotakuValues {
    int lower = 0;  // slider 1066, m_nSlider1
    int upper = 0;  // slider 1067, m_nSlider2

    // The modes that show only the upper slider read it as its profile
    // default, 2, when the dialog hands back none.
    static constexpr GyotakuValues upperOnlyStart() { return {.upper = 2}; }

    bool operator==(const GyotakuValues&) const = default;

    static constexpr std::array kFields{&GyotakuValues::lower, &GyotakuValues::upper};
};

// One slider of one mode. A null key: the slider's range and position are
// left as the resource has them; a null group text: the texts are left.
struct GyotakuSliderSpec {
    const char* key = nullptr;        // remembered value read at set-up
    int defaultValue = 0;
    int low = 0, high = 100;
    bool enabled = true;
    const char* group = nullptr;      // group box, left and right end labels
    const char* left = nullptr;
    const char* right = nullptr;
    const char* writeKey = nullptr;   // where a paint stores the position; null: nowhere
    bool hidden = false;              // group box, slider, value edit and labels
};

struct GyotakuModeSpec {
    int mode = 0;
    const char* caption = "";
    GyotakuSliderSpec upper;  // slider 1067, m_nSlider2
    GyotakuSliderSpec lower;  // slider 1066, m_nSlider1
};

// The twelve modes, mode 1 first.
const std::array<GyotakuModeSpec, 12>& gyotakuModes();
// The row of mode, or null for a mode outside 1 to 12.
const GyotakuModeSpec* gyotakuMode(int mode);

class CGyotakuSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CGyotakuSettingsDialog(QWidget* parent = nullptr);
    ~CGyotakuSettingsDialog() override;

    int exec() override;
    void accept() override;
    // The set-up of the dialog for m_nMode; exec runs it first.
    void OnInitDialog();
    // A slider painted: its value into its edit and, by mode, into the profile.
    void OnCustomDrawSlider1();  // slider 1066
    void OnCustomDrawSlider2();  // slider 1067

    int m_nSlider1 = 0;  // slider 1066 (lower)
    int m_nSlider2 = 0;  // slider 1067 (upper)
    GyotakuValues values() const { return {.lower = m_nSlider1, .upper = m_nSlider2}; }
    int m_nMode = 0;
    std::array<int, 21> m_remain_pos{};  // [1] .. [20]

    QSlider* slider1066() const { return slider1066_; }
    QSlider* slider1067() const { return slider1067_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void customDraw(QSlider* slider, QLineEdit* edit, bool upper);

    QGroupBox* group1048_;
    QSlider* slider1067_;
    QLineEdit* edit1056_;
    QLabel* static1063_;
    QLabel* static1064_;
    QGroupBox* group1065_;
    QSlider* slider1066_;
    QLineEdit* edit1055_;
    QLabel* static1229_;
    QLabel* static1230_;
    bool initialised_ = false;
};

// Registers the dialog with the effect runner's dialog seam: after OK it
// hands back its record (values(); see DialogRecord.h).
void registerGyotakuSettingsDialog();
